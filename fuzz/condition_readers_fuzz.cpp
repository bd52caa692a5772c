// The files the condition windows and the step dialog of the pictures read back, read as
// those windows read them:
//   FUZZ_STEP_CALENDAR   the step calendar after "開く": ".wk4" with "@@.wk5"
//   FUZZ_END_DATE        the analysis end date of the step dialog (".wk9")
//   FUZZ_STORED_AMBIENT  "マニュアル設定" taking the stored per-step list (".wk8")
//   FUZZ_EDGE_LIFT_DATES the lift dates of the heat-transfer edge editor (".wk4")
//   FUZZ_STEP_TABLE      the step table of the picture's step dialog (".stp")
#include "conditions/ambient_input.h"
#include "conditions/step_input.h"
#include "editors/heat_transfer_edges.h"
#include "fuzz_support.h"
#include "model/model.h"
#include "model/time_steps.h"
#include "pictures/step_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
#if defined(FUZZ_STEP_CALENDAR)
  project.WriteBundle(".wk4", data, size);
  fuzz::Tolerate([] { (void)model::EnsureStepCalendar(); });
#elif defined(FUZZ_END_DATE)
  project.Write(".wk9", data, size);
  platform::DateTime end = 0;
  fuzz::Tolerate([&] { (void)conditions::ReadAnalysisEndDate(end); });
#elif defined(FUZZ_STORED_AMBIENT)
  project.Write(".wk8", data, size);
  model::Model().StepCount = 10;
  fuzz::Tolerate([] { conditions::LoadStoredAmbientList(); });
#elif defined(FUZZ_EDGE_LIFT_DATES)
  const std::string path = project.Write(".wk4", data, size);
  model::Model().ElementCount = 12;
  fuzz::Tolerate([&] { editors::ReadLiftDatesForEdges(path); });
#elif defined(FUZZ_STEP_TABLE)
  project.Write(".stp", data, size);
  pictures::StepTable table;
  fuzz::Tolerate([&] { (void)pictures::ReadStepData(project.base(), table); });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
