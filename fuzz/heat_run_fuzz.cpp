// The heat run's readers:
//   FUZZ_HEAT_STAGES  the stages of the deck (".dat"), read and listed lift by lift as the
//                     run reads them, without solving
//   FUZZ_HEAT_RUN     the whole run of a project: ".dat" with "@@.stp" (or "@@.kis"),
//                     "@@.wk4", "@@.lf2", "@@set.dat" and "@@.a01".. for the composite
//                     model; stopped after a few steps, enough for the small decks of the
//                     seeds to pass from lift to lift (the nodes carried over, ".mtp" read
//                     back), where the stages meet
//   FUZZ_MAX_TEMPERATURES  the maxima file (".mtp") carried from one stage to the next
#include <stdexcept>

#include "fuzz_support.h"
#include "heat/heat_engine.h"
#include "heat/heat_run.h"
#include "heat/result_files.h"
#include "model/model.h"
#include "model/thermal_deck.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace {

struct StopRun : std::runtime_error {
  StopRun() : std::runtime_error("enough steps") {}
};

// The three-lift seed places its lifts at steps 0, 3 and 6.
constexpr int kStepCap = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  model::ThermalMesh& m = model::Model();
#if defined(FUZZ_HEAT_STAGES)
  const std::string path = project.Write(model::kThermalDeckExt, data, size);
  heat::ResetEngine();
  fuzz::Tolerate([&] {
    platform::TextReader deck(path);
    resultfiles::TextWriter listing(project.base() + heat::kListingExt);
    m.LiftCount = deck.ReadInt16();
    for (int k = 1; k <= m.LiftCount; ++k) {
      heat::ReadStageHeader(deck, listing);
      heat::SizeStageArrays();
      heat::ReadStageBody(deck);
      heat::SizeBandArrays();
      heat::PrintStageData(listing);
      heat::Engine().PreviousStageNodeCount = m.StageNodeCount;
    }
  });
#elif defined(FUZZ_HEAT_RUN)
  project.WriteBundle(model::kThermalDeckExt, data, size);
  heat::ResetEngine();
  int steps = 0;
  heat::Engine().StepObserver = [&steps] {
    if (++steps >= kStepCap) throw StopRun();
  };
  (void)heat::RunThermalAnalysisHeadless(project.base(), 0);
#elif defined(FUZZ_MAX_TEMPERATURES)
  const std::string path = project.Write(heat::kMaximumTemperaturesExt, data, size);
  m.NodeMaxTemperature.ReDim(m.MaxNodes, 2);
  fuzz::Tolerate([&] { heat::ReadMaximumTemperatures(path, m.MaxNodes, m.NodeMaxTemperature); });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  (void)m;
  fuzz::CheckCapacities();
  return 0;
}
