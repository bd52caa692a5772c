// The crack-analysis mesh of the FEM crack-width analysis:
//   FUZZ_FEM_CRACK_MESH      ReadFEMCrackMesh over ".cns" with "@@.f15": the counts it
//                            leaves stay within the tables it sized, every element read
//                            whole names nodes of the mesh, and a mesh that loads is
//                            either refused by WriteRestrainedMesh or written so that it
//                            loads again the same
//   FUZZ_FEM_MESH_GENERATOR  GenerateCrackMesh fed with division and priority data taken
//                            from the input: it refuses (and writes nothing) or writes a
//                            pair of files that loads with the counts of the data
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "femcrack/crack_mesh.h"
#include "fuzz_support.h"
#include "model/fem_crack_mesh.h"
#include "model/model.h"
#include "platform/errors.h"

namespace {

[[noreturn]] [[maybe_unused]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The tables a load sized hold what its counts say, and the elements read whole stay
// within the mesh.
[[maybe_unused]] void CheckLoadedMesh(bool loaded) {
  const model::ThermalMesh& m = model::Model();
  if (m.CrackNodeCount > m.CrackNodeX.UBound() && m.CrackNodeX.Allocated()) Fault("CrackNodeCount beyond its tables");
  if (m.CrackNodeX.UBound() > INT16_MAX || m.CrackElementTable.UBound1() > INT16_MAX) Fault("a table beyond 16 bits");
  if (!m.CrackElementTable.Allocated()) return;
  const int whole = loaded ? m.CrackElementCount : m.CrackElementCount - 1;
  if (whole > m.CrackElementTable.UBound1()) Fault("CrackElementCount beyond the element table");
  for (int e = 1; e <= whole; ++e)
    for (int k = 2; k <= 5; ++k)
      if (m.CrackElementTable(e, k) < 0 || m.CrackElementTable(e, k) > m.CrackNodeX.UBound())
        Fault("an element node beyond the nodes");
}

// Takes values from the input, then zeros once it is used up.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A count: mostly small, sometimes anything 16 bits hold.
  int Count() {
    const int b = Byte();
    if (b < 0xF0) return b % 40 - 4;
    return static_cast<int16_t>(Byte() | Byte() << 8);
  }
  // A length (m): a few hundredths to a few metres, sometimes zero, negative or not a number.
  float Length() {
    const int b = Byte();
    switch (b) {
      case 0xFF: return NAN;
      case 0xFE: return INFINITY;
      case 0xFD: return -1.0f;
      case 0xFC: {
        float f;
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(Byte()) << (8 * k);
        std::memcpy(&f, &bits, sizeof f);
        return f;
      }
      default: return static_cast<float>(b) * 0.05f;
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The division and priority variables as the dialogs may leave them, tables sized by
// counts of their own (so that a table may be shorter than its count says).
[[maybe_unused]] void FillDivision(Bytes& in) {
  model::ThermalMesh& m = model::Model();
  m.SectionCount = static_cast<int16_t>(in.Count());
  m.HalfWidthDivisions = static_cast<int16_t>(in.Count());
  m.RockLayerCount = static_cast<int16_t>(in.Count());
  m.OldConcreteLayerCount = static_cast<int16_t>(in.Count());
  m.LowerLayerCount = in.Byte() < 0xF8 ? static_cast<int16_t>(m.RockLayerCount + m.OldConcreteLayerCount)
                                       : static_cast<int16_t>(in.Count());
  m.NewLayerCount = static_cast<int16_t>(in.Count());
  m.RebarRowCount = static_cast<int16_t>(in.Count());
  m.CrackCount = static_cast<int16_t>(in.Count());
  m.CrackDirectionFlag = static_cast<int16_t>(in.Count());
  m.CrackStepCount = static_cast<int16_t>(in.Count() * 4);
  m.CoverHeight = in.Length();
  m.NewLayerHeight = in.Length();
  const int flags = in.Byte();
  m.VerticalDivisionLoaded = (flags & 1) == 0;
  m.HorizontalDivisionLoaded = (flags & 2) == 0;
  // Table bounds near their counts, at most a few hundred.
  auto bound = [&](int count) { return std::clamp(count + in.Byte() % 5 - 2, -1, 400); };
  m.LowerLayerHeights.ReDim(bound(m.LowerLayerCount));
  for (int k = 1; k <= m.LowerLayerHeights.UBound(); ++k) m.LowerLayerHeights(k) = in.Length();
  m.DivisionWidths.ReDim(bound(m.HalfWidthDivisions));
  for (int k = 1; k <= m.DivisionWidths.UBound(); ++k) m.DivisionWidths(k) = in.Length();
  m.RebarRows.ReDim(bound(m.RebarRowCount));
  for (int k = 1; k <= m.RebarRows.UBound(); ++k) m.RebarRows(k) = static_cast<float>(in.Count()) * 0.5f;
  m.CrackSection.ReDim(bound(m.SectionCount));
  m.CrackPriority.ReDim(m.CrackSection.UBound());
  for (int k = 1; k <= m.CrackSection.UBound(); ++k) {
    m.CrackSection(k) = static_cast<int16_t>(in.Byte() < 0xF0 ? k : in.Count());
    m.CrackPriority(k) = static_cast<int16_t>(in.Byte() < 0xF0 ? in.Byte() + 1 : in.Count() * 100);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_FEM_CRACK_MESH)
  fuzz::Project project;
  project.WriteBundle(".cns", data, size);
  const bool loaded = model::ReadFEMCrackMesh();
  CheckLoadedMesh(loaded);
  if (loaded) {
    model::ThermalMesh& m = model::Model();
    const int nodes = m.CrackNodeCount, elements = m.CrackElementCount, steps = m.CrackStepCount;
    bool written = false;
    fuzz::Tolerate([&] {
      model::WriteRestrainedMesh();
      written = true;
    });
    if (written) {
      // The restrained copy is a mesh file of the same mesh.
      std::filesystem::copy_file(project.base() + ".nes", project.base() + ".f15",
                                 std::filesystem::copy_options::overwrite_existing);
      if (!model::ReadFEMCrackMesh()) Fault("the restrained mesh does not load");
      if (m.CrackNodeCount != nodes || m.CrackElementCount != elements || m.CrackStepCount != steps)
        Fault("the restrained mesh loads other counts");
    }
  }
#elif defined(FUZZ_FEM_MESH_GENERATOR)
  fuzz::Project project;
  Bytes in(data, size);
  FillDivision(in);
  const model::ThermalMesh& m = model::Model();
  const int nb = m.SectionCount, nd = m.HalfWidthDivisions, llc = m.LowerLayerCount, nlc = m.NewLayerCount;
  const int nr = m.RebarRowCount;
  const bool generated = femcrack::GenerateCrackMesh();
  const bool mesh = std::filesystem::exists(project.base() + ".f15");
  const bool header = std::filesystem::exists(project.base() + ".cns");
  if (!generated) {
    if (mesh || header) Fault("a refused mesh was written");
  } else {
    if (!mesh || !header) Fault("a generated mesh lacks a file");
    if (!model::ReadFEMCrackMesh()) Fault("a generated mesh does not load");
    const int rows = llc + nlc + 3;
    if (m.CrackNodeCount != rows * (nb * nd + 1) ||
        m.CrackElementCount != (rows - 1) * nb * nd + nb * (nd - 1) * nr + nb * (nlc + 2) ||
        m.DisplacementNodeCount != m.CrackNodeCount + nb * (nlc + 2))
      Fault("a generated mesh loads other counts");
    if (m.CrackNodeCount > 9999 || m.CrackElementCount > 9999 || m.DisplacementNodeCount > 9999)
      Fault("a mesh beyond the files' numbers");
  }
  CheckLoadedMesh(true);
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
