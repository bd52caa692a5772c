#include "heat/hydration_heat_source.h"

#include <cstddef>

#include "heat/cement_composition.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace heat {

double HydrationHeatSource::BeginRun() {
  elements_.assign(1, ElementHydration{});
  stage_ = 0;
  compositions_ = CompositionStore(model::Model().BasePath);
  const std::string path = platform::JoinPath(platform::ExecutableFolder(), kHydrationConstantsFile);
  try {
    constants_ = ReadHydrationModelConstants(path);
  } catch (const platform::PlatformError& e) {
    // An input of the run, whatever failed in it: the box names the file with its folder
    // (set.dat is the program's, not the project's).
    platform::RaiseOnFile(e.number(), path, e.description() + "（複合水和発熱モデルの定数ファイル）");
  }
  return constants_.MeanTemperatureWeight;
}

void HydrationHeatSource::BeginStage(int stageElementCount) {
  ++stage_;
  // Stages grow by numbering; the states of the earlier stages' elements are kept.
  const std::size_t size = static_cast<std::size_t>(stageElementCount < 0 ? 0 : stageElementCount) + 1;
  if (elements_.size() < size) elements_.resize(size);
}

const CementComposition& HydrationHeatSource::CompositionOf(int lift) {
  try {
    return compositions_.ForLift(lift);
  } catch (const platform::PlatformError& e) {
    // Read when the lift's first element is computed, but a file that cannot be read is an
    // input failure, not one of the computation: the box names the file.
    platform::RaiseOnFile(e.number(), CompositionFileName(model::Model().BasePath, lift),
                          e.description() + "（リフト " + std::to_string(lift) + " のセメント組成ファイル）");
  }
}

double HydrationHeatSource::ElementHeatRate(const HydrationHeatRequest& r) {
  // An element numbered into a stage before its own lift's holds no concrete yet: like the
  // rise table before a lift's first step, it releases nothing and does not start.
  if (r.lift > stage_) return 0.0;
  if (r.element < 1 || static_cast<std::size_t>(r.element) >= elements_.size())
    platform::Raise(platform::kErrSubscript);
  ElementHydration& state = elements_[static_cast<std::size_t>(r.element)];
  const HydrationStep step =
      EvaluateHydration(state, CompositionOf(r.lift), constants_, r.meanTemperature, r.timeIncrement);
  if (r.passIndex == 2) CommitHydration(state, step);
  return CompositeHeatRate(step.HydrationHeatResult);
}

void HydrationHeatSource::EndRun() {
  // The files may be edited before the next run.
  compositions_.Clear();
}

ElementHydration HydrationHeatSource::ElementState(int element) const {
  if (element < 1 || static_cast<std::size_t>(element) >= elements_.size()) return {};
  return elements_[static_cast<std::size_t>(element)];
}

HydrationHeatSource& DefaultHydrationHeatSource() {
  static HydrationHeatSource source;
  return source;
}

}  // namespace heat
