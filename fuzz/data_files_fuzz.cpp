// The program's own data files and the composition files of the composite heat model:
//   FUZZ_HYDRATION_CONSTANTS  "set.dat" beside the executable, as the heat run reads it
//   FUZZ_RESTRAINT_CHARTS     "rnrm.dat" beside the executable, as the start-up reads it
//   FUZZ_CEMENT_COMPOSITION   a lift's composition file (".a01"), as the heat run reads
//                             it, and the same bytes as a preset ("*.set") loaded by the
//                             composition dialog's menu
#include "app/restraint_charts.h"
#include "fuzz_support.h"
#include "heat/cement_composition.h"
#include "heat/hydration_model.h"
#include "model/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
#if defined(FUZZ_HYDRATION_CONSTANTS)
  project.Write(heat::kHydrationConstantsFile, data, size);
  fuzz::Tolerate([] { (void)heat::ReadHydrationModelConstants(); });
#elif defined(FUZZ_RESTRAINT_CHARTS)
  project.Write(app::kRestraintChartFile, data, size);
  const app::RestraintChartLoad load = app::LoadRestraintCharts(app::RestraintChartPath());
  app::ReportRestraintChartProblem(load);
#elif defined(FUZZ_CEMENT_COMPOSITION)
  heat::ResetCompositionValues();
  project.Write(heat::CompositionFileName("", 1), data, size);
  fuzz::Tolerate([] { heat::ReadCementComposition(1); });
  project.ui().fileAnswers.push_back(project.Write("preset.set", data, size));
  heat::CompositionForm form;
  (void)heat::LoadPreset(form, heat::CompositionValues());
  (void)heat::ValidateComposition(form);
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
