// The region of the CP, hybrid and surface methods:
//   FUZZ_REGION_MESH    the region loaders over ".cm" with "@@.-pt" and "@@.bar": whatever
//                       they load, the counts stay within the tables
//   FUZZ_REGION_EXPORT  the CP export's reading of the run, ".tmp" with "@@.stp", for a
//                       region of a four-lift column selected here; an export that
//                       succeeds must load again with the region loader
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editors/region_export.h"
#include "fuzz_support.h"
#include "model/model.h"
#include "model/region_mesh.h"

namespace {

[[noreturn]] [[maybe_unused]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The counts a loader leaves never reach past the tables they count.
[[maybe_unused]] void CheckRegion() {
  const model::ThermalMesh& m = model::Model();
  if (m.NodeCount > m.NodeX.UBound() || m.NodeCount > m.NodeY.UBound()) Fault("NodeCount beyond the node tables");
  if (m.ElementCount > m.ElementNodes.UBound1() || m.ElementCount > m.ElementLiftNo.UBound())
    Fault("ElementCount beyond the element tables");
  if (m.BarCount < 0 || m.BarCount > m.BarTable.UBound1()) Fault("BarCount beyond the bar table");
  if (m.StressLiftSteps.UBound() > m.MaxLifts) Fault("StressLiftSteps beyond the lifts");
  for (int e = 1; e <= m.ElementCount; ++e)
    for (int k = 1; k <= 4; ++k)
      if (m.ElementNodes(e, k) < 0 || m.ElementNodes(e, k) > m.NodeCount) Fault("a corner beyond the nodes");
}

// A column of four lifts, one element each (nodes 1..10, two to a row), lifts 2 and 3
// selected with node 10 of lift 4.
[[maybe_unused]] void SelectColumnRegion() {
  model::ThermalMesh& m = model::Model();
  m.NodeCount = 10;
  m.ElementCount = 4;
  for (int n = 1; n <= 10; ++n) {
    m.NodeX(n) = ((n - 1) % 2) * 1000.0 + n;
    m.NodeY(n) = ((n - 1) / 2) * 1000.0;
  }
  for (int e = 1; e <= 4; ++e) {
    const int n = 2 * e - 1;
    const int corners[4] = {n, n + 1, n + 3, n + 2};
    for (int k = 0; k < 4; ++k) m.ElementNodes(e, k + 1) = static_cast<int16_t>(corners[k]);
    m.ElementLiftNo(e) = static_cast<int16_t>(e);
  }
  m.NodeSelected.ReDim(m.MaxNodes);
  m.ElementSelected.ReDim(m.MaxElements);
  for (int e : {2, 3}) m.ElementSelected(e) = 1;
  for (int n : {3, 4, 5, 6, 7, 8, 10}) m.NodeSelected(n) = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_REGION_MESH)
  fuzz::Project project;
  project.WriteBundle(model::kRegionMeshExt, data, size);
  (void)model::ReadRegionMeshSteps();
  CheckRegion();
  fuzz::CheckCapacities();
  model::ResetModel();
  model::InitConstants();
  model::InitModelArrays();
  model::Model().BasePath = project.base();
  (void)model::ReadRegionMesh();
  CheckRegion();
#elif defined(FUZZ_REGION_EXPORT)
  fuzz::Project project;
  project.WriteBundle(".tmp", data, size);
  SelectColumnRegion();
  const bool exported = editors::CreateCPMMesh();
  fuzz::CheckCapacities();
  if (exported) {
    const int rows = model::Model().StrengthTableRows;
    project.Write(model::kRebarTableExt, "");
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    model::Model().BasePath = project.base();
    if (!model::ReadRegionMeshSteps()) Fault("the exported region does not load");
    if (model::Model().StressStepCount != rows || model::Model().NodeCount != 7 || model::Model().ElementCount != 2)
      Fault("the exported region loads other counts");
  }
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
