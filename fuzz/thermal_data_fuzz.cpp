// The element temperatures of the FEM crack-width analysis:
//   FUZZ_THERMAL_DATA  the export's reading of the heat run and the crack mesh: ".del" with
//                      "@@.stp", "@@.cns" and "@@.f15", over a thermal section of 3 x 4
//                      nodes (heights 0, 500, 1000, 1500) with its left column and node 5
//                      selected, in both modes. An export that succeeds must have written
//                      every step of the crack mesh: per step, the lines of its values ten
//                      to a line and the line end that ends the step.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editors/thermal_data_export.h"
#include "fuzz_support.h"
#include "model/model.h"
#include "platform/textfile.h"
#include "resultfiles/folder_names.h"

namespace {

[[noreturn]] [[maybe_unused]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

[[maybe_unused]] void ThermalSection() {
  model::ThermalMesh& m = model::Model();
  m.NodeCount = 12;
  m.ElementCount = 6;
  for (int n = 1; n <= 12; ++n) {
    m.NodeX(n) = ((n - 1) % 3) * 1000.0;
    m.NodeY(n) = ((n - 1) / 3) * 500.0;
  }
  m.NodeSelected.ReDim(m.MaxNodes);
  for (int n : {1, 4, 5, 7, 10}) m.NodeSelected(n) = 1;
}

// Lines a complete ".dt" holds: per step, one per ten values and one that ends the step
// (so a multiple of ten, none included, is followed by an empty line).
[[maybe_unused]] void CheckWritten(const std::string& path) {
  const model::ThermalMesh& m = model::Model();
  int loaded = 0;
  for (int e = 1; e <= m.CrackElementCount; ++e)
    if (m.CrackElementTable(e, 1) == 0 || m.CrackElementTable(e, 1) == 1) ++loaded;
  const long long expected = static_cast<long long>(m.CrackStepCount) * (loaded / 10 + 1);
  const std::string text = platform::ReadTextFile(path);
  long long lines = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
  if (lines != expected) Fault("the element temperatures miss lines");
  if (m.NodeCount != 12 || m.ElementCount != 6) Fault("the shown mesh's counts changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_THERMAL_DATA)
  for (const editors::ThermalDataMode mode :
       {editors::ThermalDataMode::AsIs, editors::ThermalDataMode::SelectedAverage}) {
    fuzz::Project project;
    project.WriteBundle(".del", data, size);
    ThermalSection();
    const std::string dt = project.base() + editors::kElementTemperaturesExt;
    resultfiles::RemoveFile(dt);
    if (editors::CreateThermalData(mode))
      CheckWritten(dt);
    else if (platform::FileExists(dt))
      Fault("a refused export left a file");
    fuzz::CheckCapacities();
  }
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  return 0;
}
