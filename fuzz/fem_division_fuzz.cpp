// The files the division and crack-priority dialogs of the FEM chain read back, read as
// those dialogs read them when they open, then sketched from what they left in the model:
//   FUZZ_F03_PREFILL   the vertical division (".f03")
//   FUZZ_F04_PREFILL   the horizontal division (".f04")
//   FUZZ_F05_PREFILL   the crack priorities (".f05")
//   FUZZ_STEP_COUNT    the step count of the thermal steps (".stp") taken at the horizontal OK
#include "femcrack/division_input.h"
#include "femcrack/section_sketch.h"
#include "fuzz_support.h"
#include "model/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  femcrack::ResetDivisionDialog();
#if defined(FUZZ_F03_PREFILL)
  project.Write(".f03", data, size);
  fuzz::Tolerate([] {
    (void)femcrack::PrefillVerticalDivision();
    (void)femcrack::VerticalDialogSketch(true, true);
  });
#elif defined(FUZZ_F04_PREFILL)
  project.Write(".f04", data, size);
  model::Model().NewLayerCount = 3;
  model::Model().VerticalDivisionLoaded = true;
  fuzz::Tolerate([] {
    (void)femcrack::PrefillHorizontalDivision();
    (void)femcrack::HorizontalDialogSketch(true, true);
  });
#elif defined(FUZZ_F05_PREFILL)
  project.Write(".f05", data, size);
  fuzz::Tolerate([] {
    (void)femcrack::PrefillCrackPriorities();
    (void)femcrack::PrioritySketch(true);
    for (int k = 1; k <= femcrack::SectionRowsShown(); ++k) (void)femcrack::CrackMarkSketch(k, "1");
    (void)femcrack::CrackCountList();
  });
#elif defined(FUZZ_STEP_COUNT)
  project.Write(".stp", data, size);
  fuzz::Tolerate([] { (void)femcrack::ReadStepCount(); });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
