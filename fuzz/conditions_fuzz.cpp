// The surface conditions ".s01", read into the model as the surface conditions dialog
// opens, and the box texts made from what was read:
//   FUZZ_SURFACE_CONDITIONS  ".s01"
#include "fuzz_support.h"
#include "model/model.h"
#include "stressinput/conditions_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  model::Model().BasePath = project.base();
#if defined(FUZZ_SURFACE_CONDITIONS)
  (void)project.Write(stressinput::kSurfaceConditionsExt, data, size);
  fuzz::Tolerate([&] {
    const stressinput::SurfaceConditionInput boxes = stressinput::LoadSurfaceConditionBoxes();
    if (boxes.crackIndex != stressinput::kDefaultCrackIndexText) __builtin_trap();
    const int taken =
        stressinput::ReadSurfaceConditions(project.base() + stressinput::kSurfaceConditionsExt, model::Model());
    if (taken < 0 || taken > 6) __builtin_trap();
  });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
