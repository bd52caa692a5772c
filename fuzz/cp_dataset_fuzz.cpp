// The "終了" of the CP mesh window over a region mesh read from its files: ".cm" (the main
// file) with "@@.-pt", "@@.bar" and "@@.yng", loaded as the CP chain's items load them, then
// the rebar pass, the strength pass by formula and the strength pass by the manual table.
//   FUZZ_CP_DATASET
#include "fuzz_support.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "stressinput/cp_dataset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
#if defined(FUZZ_CP_DATASET)
  project.WriteBundle(model::kRegionMeshExt, data, size);
  model::ThermalMesh& m = model::Model();
  m.BasePath = project.base();
  (void)model::ReadRegionMeshSteps();  // what was read before a failure stays, as in the program
  m.ExpansionCoefficient = 0.00001;
  m.StressReleaseLength = 2200;
  m.BondLossLength = 200;
  m.SteelYoungModulus = 200000;
  const double factors[8] = {0, 0.73, 0.73, 0.73, 0.865, 1, 1, 1};
  for (int j = 1; j <= 7; ++j) m.YoungAgeFactor(j) = factors[j];
  // Strength of every element: design strength and coefficients by element number, so that
  // some lifts have none (a = b = 0) and are refused.
  for (int e = 1; e <= m.StrengthCoefficient.UBound1() && e <= m.ElementProperty.UBound1(); ++e) {
    m.ElementProperty(e, 1) = 24 + e % 7;
    const double k[7] = {0, e % 11 == 0 ? 0.0 : 4.5, e % 11 == 0 ? 0.0 : 0.95, 0.44, 0.5, 4700, 0.5};
    for (int i = 1; i <= 6; ++i) m.StrengthCoefficient(e, i) = k[i];
  }
  fuzz::Tolerate([&] {
    m.InputMode = "ReinforcingBar";
    (void)stressinput::RunCPMeshEnd();
    m.InputMode = "Strength";
    m.ManualStrengthInput = 0;
    (void)stressinput::RunCPMeshEnd();
    m.ManualStrengthInput = 1;
    (void)stressinput::RunCPMeshEnd();
  });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
