// The section's block files, read as the block, corner and drawing windows read them:
//   FUZZ_BLOCK_COUNT      ".wk1"  the block dialog's load, then the tables the count sizes
//   FUZZ_BLOCK_CORNERS    ".wk2"  the main window's loader, then the corner dialog's load
//   FUZZ_BLOCK_DIVISIONS  ".wk3"  (with "@@.wk2" corners) the drawing window's load, then
//                                 the mesh generation that follows it
#include "editors/block_files.h"
#include "fuzz_support.h"
#include "model/attribute_files.h"
#include "model/model.h"
#include "model/section_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  model::ThermalMesh& m = model::Model();
#if defined(FUZZ_BLOCK_COUNT)
  project.Write(editors::kBlockCountExtension, data, size);
  fuzz::Tolerate([] { editors::ReadBlockCount(); });
  fuzz::Tolerate([] {
    editors::AllocateBlockCorners();
    editors::AllocateDivisionTables();
  });
#elif defined(FUZZ_BLOCK_CORNERS)
  const std::string path = project.Write(editors::kBlockCornersExtension, data, size);
  fuzz::Tolerate([&] { model::ReadBlockCorners(path); });
  fuzz::Tolerate([] { editors::ReadBlockCornersIfCountMatches([](int, int, int, double) {}); });
  fuzz::Tolerate([] { (void)editors::BlocksWithoutData(); });
#elif defined(FUZZ_BLOCK_DIVISIONS)
  project.WriteBundle(editors::kBlockDivisionsExtension, data, size);
  m.MeshBlockCount = 1;
  m.BlockCornerPoint.ReDim(1, 4, 2);
  fuzz::Tolerate([&] { model::ReadBlockCorners(project.base() + editors::kBlockCornersExtension); });
  bool read = false;
  fuzz::Tolerate([&] {
    editors::AllocateDivisionTables();
    editors::ReadBlockDivisions();
    read = true;
  });
  if (read) fuzz::Tolerate([] { model::GenerateSectionMesh(); });
#else
#error "one FUZZ_BLOCK_... reader is to be chosen"
#endif
  (void)m;
  fuzz::CheckCapacities();
  return 0;
}
