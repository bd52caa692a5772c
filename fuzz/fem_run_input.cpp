// The inputs of the FEM crack-width run (FUZZ_FEM_RUN_INPUT): ReadFEMRunModel over a
// project whose ".cns" leads the input and whose other files follow "@@.nes", "@@.po",
// "@@.ek", "@@.em", "@@.ten", "@@.djk", "@@.dt" and "@@.KAJ" lines. A model that is read
// holds only what the run can compute with: every number within its table, every element
// on computational nodes of the mesh, a half bandwidth that covers every element, a band
// within its limit, no element of a material without stiffness and the temperature table
// the step count asks for. Nothing is written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "femcrack/fem_run_input.h"
#include "fuzz_support.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void CheckModel(const femcrack::FEMRunModel& m) {
  if (m.nodeCount < 1 || m.nodeCount > femcrack::kFEMMaxNodes) Fault("node count beyond the limit");
  if (m.elementCount < 1 || m.elementCount > femcrack::kFEMMaxElements) Fault("element count beyond the limit");
  if (m.equationCount != 2 * m.compNodeCount) Fault("equations are not two per computational node");
  if (m.steps < 0 || m.steps > m.stepTableCount) Fault("steps beyond the step tables");
  if (static_cast<long long>(m.halfBandwidth) * m.equationCount > femcrack::kFEMMaxBandValues)
    Fault("band beyond its limit");
  for (int e = 1; e <= m.elementCount; ++e) {
    const femcrack::FEMRunElement& el = m.elements[e];
    int low = m.compNodeCount + 1, high = 0;
    for (int a = 1; a <= el.Slots(); ++a) {
      if (el.comp[a] < 1 || el.comp[a] > m.compNodeCount) Fault("an element off the computational nodes");
      low = std::min(low, el.comp[a]);
      high = std::max(high, el.comp[a]);
    }
    if (2 * (high - low) + 2 > m.halfBandwidth) Fault("an element outside the half bandwidth");
    if ((el.kind == 0 || el.kind == 1) && (el.material < 1 || el.material > 5)) Fault("a material beyond the tables");
    if (el.kind == 0 || el.kind == 1)
      for (int s = 1; s <= m.steps; ++s)
        if (m.Young(s, el.material) == 0.0f) Fault("an element of a material without stiffness");
  }
  for (int n = 1; n <= m.nodeCount; ++n) {
    const femcrack::FEMRunNode& node = m.nodes[n];
    if (node.marker != 0 && (node.quadCount < 1 || node.links[1] < 1 || node.links[2] < 1))
      Fault("a crack-line node the crack test cannot take");
  }
  if (m.loadFlag == 0 &&
      m.temperature.size() != static_cast<std::size_t>(m.steps) * static_cast<std::size_t>(m.loadedElementCount))
    Fault("a temperature table of another size");
  if (m.loadFlag == 1 && (m.steps != 1 || m.nodalLoads.size() != static_cast<std::size_t>(m.equationCount) + 1))
    Fault("an external-load model of another shape");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_FEM_RUN_INPUT)
  fuzz::Project project;
  project.WriteBundle(".cns", data, size);
  femcrack::FEMRunModel model;
  bool read = false;
  fuzz::Tolerate([&] {
    femcrack::ReadFEMRunModel(project.base(), model);
    read = true;
  });
  if (read) CheckModel(model);
  for (const char* ext : {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"})
    if (std::filesystem::exists(project.base() + ext)) Fault("the reading wrote a result file");
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
