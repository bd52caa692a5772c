// The CP data set: ".-pj" (the main file) with "@@.-px", "@@.-py", "@@.-pz", "@@.-pn",
// "@@.-ps", "@@.-pl", "@@.-ph", "@@.-pt", "@@.-po", "@@.-pf", "@@.-pe", "@@.-pr", "@@.-pa".
//   FUZZ_CP_READER   the checking read of indexes 0..10 and the quiet read of 11: whatever
//                    is read, no count passes its capacity or the arrays it counts, and no
//                    index read points outside what it points into
//   FUZZ_CP_LISTING  the quiet reads 0..10 in order, then the input listing: it is written
//                    or its failure shown
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cp/cp_data.h"
#include "cp/cp_dataset_reader.h"
#include "cp/cp_listing.h"
#include "fuzz_support.h"
#include "model/model.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void AtMost(const char* what, long long value, long long limit) {
  if (value < 0 || value > limit) Fault(what);
}

// The engine's counts within the capacities and within the arrays, and every index taken
// from a file within what it points into.
[[maybe_unused]] void CheckEngine() {
  const cp::CPEngine& E = cp::Engine();
  AtMost("CPNodeCount", E.CPNodeCount, cp::kCPMaxNodes);
  AtMost("CPNodeGroupCount", E.CPNodeGroupCount, cp::kCPMaxGroups);
  AtMost("BarCount", E.BarCount, cp::kCPMaxBars);
  AtMost("CPBarGroupCount", E.CPBarGroupCount, cp::kCPMaxGroups);
  AtMost("CPMaxBarsPerGroup", E.CPMaxBarsPerGroup, cp::kCPMaxGroups);
  AtMost("CPLiftCount", E.CPLiftCount, cp::kCPMaxLifts);
  AtMost("CPMaxGroupsPerLift", E.CPMaxGroupsPerLift, cp::kCPMaxGroups);
  AtMost("CPMaxNodesPerGroup", E.CPMaxNodesPerGroup, cp::kCPMaxGroups);
  AtMost("CPStepCount", E.CPStepCount, cp::kCPMaxSteps);
  if (!E.NodeX.Allocated()) {
    // Nothing sized: nothing counted.
    if (E.CPNodeCount + E.CPLiftCount + E.CPStepCount + E.BarCount != 0) Fault("counts without arrays");
    return;
  }
  if (E.NodeX.UBound() != E.CPNodeCount || E.NodeY.UBound() != E.CPNodeGroupCount || E.XS.UBound() != E.BarCount ||
      E.H.UBound() != E.CPLiftCount || E.YS.UBound() != E.CPBarGroupCount || E.TIM.UBound() != E.CPStepCount + 2 ||
      E.CPTemperature.UBound1() != E.CPNodeCount || E.CPTemperature.UBound2() != E.CPStepCount ||
      E.IX.UBound2() != E.CPMaxGroupsPerLift || E.IX.UBound3() != E.CPMaxNodesPerGroup ||
      E.IXS.UBound2() != E.CPBarGroupCount || E.IXS.UBound3() != E.CPMaxBarsPerGroup ||
      E.EC.UBound2() != E.CPStepCount || E.StressHistory.UBound2() != E.CPNodeCount)
    Fault("arrays not sized to the counts");
  for (int b = 1; b <= E.BarCount; ++b)
    for (const auto* n : {&E.N1, &E.N2, &E.N3, &E.N4}) AtMost("N1..N4", (*n)(b), E.CPNodeCount);
  for (int L = 1; L <= E.CPLiftCount; ++L) {
    AtMost("NL", E.NL(L), E.CPMaxGroupsPerLift);
    AtMost("SL", E.SL(L), E.CPBarGroupCount);
    AtMost("MK", E.MK(L), E.CPStepCount + 1);
    AtMost("LiftMaxNode", E.LiftMaxNode(L), E.CPNodeCount);
    AtMost("LiftMaxBar", E.LiftMaxBar(L), E.BarCount);
    for (int g = 1; g <= E.NL(L); ++g) {
      AtMost("IY", E.IY(L, g), E.CPNodeGroupCount);
      AtMost("NX", E.NX(L, g), E.CPMaxNodesPerGroup);
      for (int k = 1; k <= E.NX(L, g); ++k) AtMost("IX", E.IX(L, g, k), E.CPNodeCount);
    }
    for (int g = 1; g <= E.SL(L); ++g) {
      AtMost("IYS", E.IYS(L, g), E.CPBarGroupCount);
      AtMost("NXS", E.NXS(L, g), E.CPMaxBarsPerGroup);
      for (int k = 1; k <= E.NXS(L, g); ++k) AtMost("IXS", E.IXS(L, g, k), E.BarCount);
    }
  }
  AtMost("FirstCrackStep", E.FirstCrackStep, E.CPStepCount);
  AtMost("SecondCrackStep", E.SecondCrackStep, E.CPStepCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  cp::ResetEngine();
  project.WriteBundle(".-pj", data, size);
#if defined(FUZZ_CP_READER)
  cp::InitCPFileTable();
  std::vector<cp::CPFileFault> faults;
  const bool read = cp::ReadCPDataSet(faults);
  if (read != faults.empty()) Fault("the answer and the faults disagree");
  for (const cp::CPFileFault& f : faults)
    if (f.path.empty() || f.reason.empty() || f.index < 0 || f.index > 10) Fault("a fault that names nothing");
  if (!faults.empty() && cp::CPDataSetFaultText(faults).empty()) Fault("no fault text");
  cp::ReadCPDataFile(11);
  CheckEngine();
  if (!project.ui().messages.empty()) Fault("the reader showed a message");
#elif defined(FUZZ_CP_LISTING)
  cp::InitCPFileTable();
  for (int i = 0; i <= 10; ++i) cp::ReadCPDataFile(i);
  // The listing is as long as the counts make it (30 million temperatures at the
  // capacities): declared counts far beyond what such an input can hold are left to the
  // reader's target.
  const cp::CPEngine& E = cp::Engine();
  if (static_cast<long long>(E.CPNodeCount + E.BarCount + 3 * E.CPLiftCount) * (E.CPStepCount + 1) > 200000) return 0;
  cp::WriteCPInputListing({2024, 1, 1, 0, 0});
  const bool written = std::filesystem::exists(model::Model().BasePath + ".cpi");
  if (written == !project.ui().messages.empty()) Fault("the listing neither written nor its failure shown");
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
