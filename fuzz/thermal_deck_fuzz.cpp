// The heat-analysis deck and the lift and step schedules, read as the program reads them:
//   FUZZ_DECK_WRITE       the deck builder over a whole project: ".wme" with "@@.mat",
//                         "@@.lf1", "@@.lf2", "@@.ini", "@@.wk6", "@@.wk7", "@@.wk4",
//                         "@@.wk5" and "@@.wk8" (it reads them all before it writes)
//   FUZZ_DECK_READ        the loader of the last stage: ".dat" with "@@.stp"
//   FUZZ_TEMP_RISE        the rise table: ".wk5" with "@@.lf2"
//   FUZZ_COMPOSITE_CHECK  the composite-model check: ".wk4" with "@@.lf2"
#include "fuzz_support.h"
#include "heat/temp_rise.h"
#include "model/model.h"
#include "model/thermal_deck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_DECK_WRITE)
  fuzz::Project project;
  project.WriteBundle(".wme", data, size);
  // The step calendar and the rise table exist only in memory: built here from the step
  // schedule as the step and rise windows build them, so that the deck is written too.
  fuzz::Tolerate([] {
    heat::CalcTempRiseTable();
    model::ThermalMesh& m = model::Model();
    m.StepDate.ReDim(m.StepCount);
    for (int k = 0; k <= m.StepCount; ++k) m.StepDate(k) = 38000 + m.StepHours(k) / 24;
    m.StepDateBasePath = m.BasePath;
  });
  fuzz::Tolerate([] { (void)model::WriteThermalDeck(); });
#elif defined(FUZZ_DECK_READ)
  fuzz::Project project;
  project.WriteBundle(model::kThermalDeckExt, data, size);
  model::ReadThermalDeck();  // reports nothing, so it must not fail either
#elif defined(FUZZ_TEMP_RISE)
  fuzz::Project project;
  project.WriteBundle(".wk5", data, size);
  fuzz::Tolerate([] { heat::CalcTempRiseTable(); });
#elif defined(FUZZ_COMPOSITE_CHECK)
  fuzz::Project project;
  project.WriteBundle(".wk4", data, size);
  int16_t flag = 0;
  model::CheckCompositeHeat(flag);  // never fails
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
