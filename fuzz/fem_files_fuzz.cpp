// The input files of the FEM crack-width chain's dialogs and run, each read as its reader
// is used (the step counts at the model's step capacity, the most a step table can ask):
//   FUZZ_FEM_CONDITIONS     ".djk" taken by the condition dialog's prefill
//   FUZZ_FEM_CROSS_SECTION  ".ek" taken by the cross-section dialog, then read for the run
//   FUZZ_FEM_POISSON        ".po" read for the run
//   FUZZ_FEM_YOUNG          ".em" read for the run
//   FUZZ_FEM_TENSILE        ".ten" read for the run
//   FUZZ_FEM_STEP_AGES      ".ti" read for the graphs
//   FUZZ_FEM_MATERIAL_LOAD  ".stp" loaded by the material dialog, whose OK then writes
#include "femcrack/fem_conditions.h"
#include "femcrack/fem_files.h"
#include "fuzz_support.h"
#include "model/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  femcrack::ResetFEMState();
  [[maybe_unused]] const int steps = model::Model().MaxSteps;
  model::Model().BasePath = project.base();
#if defined(FUZZ_FEM_CONDITIONS)
  project.Write(femcrack::kConditionsExt, data, size);
  fuzz::Tolerate([] { (void)femcrack::LoadConditionDialog(); });
#elif defined(FUZZ_FEM_CROSS_SECTION)
  const std::string path = project.Write(femcrack::kCrossSectionExt, data, size);
  fuzz::Tolerate([] {
    (void)femcrack::LoadCrossSectionDialog();
    const int count = femcrack::FEMState().CrossSectionMaterialCount;
    if (count < 0 || count > femcrack::kCrossSectionRows) __builtin_trap();
  });
  fuzz::Tolerate([&] {
    if (femcrack::ReadFEMCrossSection(path).size() > femcrack::kMaterialCount) __builtin_trap();
  });
#elif defined(FUZZ_FEM_POISSON)
  const std::string path = project.Write(femcrack::kPoissonExpansionExt, data, size);
  fuzz::Tolerate([&] {
    const femcrack::PoissonExpansion r = femcrack::ReadFEMPoissonExpansion(path);
    if (r.poisson.size() > femcrack::kMaterialCount || r.expansion.size() != r.poisson.size()) __builtin_trap();
  });
#elif defined(FUZZ_FEM_YOUNG)
  const std::string path = project.Write(femcrack::kYoungModuliExt, data, size);
  fuzz::Tolerate([&] {
    if (femcrack::ReadFEMYoungModuli(path, steps).size() > femcrack::kMaterialCount) __builtin_trap();
  });
#elif defined(FUZZ_FEM_TENSILE)
  const std::string path = project.Write(femcrack::kTensileStrengthsExt, data, size);
  fuzz::Tolerate([&] { (void)femcrack::ReadFEMTensileStrengths(path, steps); });
#elif defined(FUZZ_FEM_STEP_AGES)
  const std::string path = project.Write(femcrack::kStepAgesExt, data, size);
  fuzz::Tolerate([&] { (void)femcrack::ReadFEMStepAges(path, steps); });
#elif defined(FUZZ_FEM_MATERIAL_LOAD)
  project.Write(".stp", data, size);
  fuzz::Tolerate([] {
    const bool loaded = femcrack::LoadFEMMaterialDialog();
    const femcrack::FEMConditionState& st = femcrack::FEMState();
    if (loaded != st.MaterialStepsLoaded) __builtin_trap();
    if (loaded && st.MaterialStepCount != model::Model().StepCount) __builtin_trap();
    (void)femcrack::AcceptFEMMaterialDialog();
  });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
