#include "femcrack/crack_mesh.h"

#include <cmath>
#include <optional>
#include <vector>

#include "femcrack/crack_mesh_checks.h"
#include "femcrack/crack_mesh_grid.h"
#include "model/errorbox.h"
#include "model/fem_crack_mesh_records.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/regular_file.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/text_writer.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace femcrack {
namespace {

using model::int16;
using model::ThermalMesh;

constexpr const char* kTitle = "ひび割れ解析用の要素分割";
constexpr const char* kNothingWritten = "\r\rひび割れ解析用の要素分割のファイル（.cns、.f15）は作成されていません。";

// Element kinds and materials of the mesh.
enum : int16 { kQuadrilateral = 0, kBar = 1, kJoint = 2 };
enum : int16 { kRock = 1, kOldConcrete = 2, kNewConcrete = 3, kRebar = 4, kCrackJoint = 5 };

// A node grid by column and node row, both from 1.
class Grid {
 public:
  Grid(int columns, int rows) : columns_(columns), cells_(static_cast<std::size_t>(columns + 1) * (rows + 1), 0) {}
  int& operator()(int column, int row) { return cells_[static_cast<std::size_t>(row) * (columns_ + 1) + column]; }

 private:
  int columns_;
  std::vector<int> cells_;
};

// The rebar row as the mesh places it: nearest whole number, halves to the even one.
int RebarRowIndex(float row) { return static_cast<int>(std::nearbyint(row)); }

struct Counts {
  int nb, nd, half, lg, llc, nlc, nr, cn;
  int rows;      // R
  int columns;   // NB x ND + 1 geometric columns
  int nodes;     // N
  int quads;     // Q
  int elements;  // E
};

Counts CountsOf(const ThermalMesh& m) {
  Counts c{};
  c.nb = m.SectionCount;
  c.nd = m.HalfWidthDivisions;
  c.half = c.nd / 2;
  c.lg = m.RockLayerCount;
  c.llc = m.LowerLayerCount;
  c.nlc = m.NewLayerCount;
  c.nr = m.RebarRowCount;
  c.cn = m.CrackCount;
  c.rows = c.llc + c.nlc + 3;
  c.columns = c.nb * c.nd + 1;
  c.nodes = c.rows * c.columns;
  c.quads = c.nb * c.nd * (c.rows - 1);
  c.elements = c.quads + c.nb * (c.nd - 1) * c.nr + c.nb * (c.nlc + 2);
  return c;
}

// Fills the crack-mesh arrays of m from its division and priority data, which the checks
// have accepted. Every table index below stays within the sizes made here.
void BuildMesh(ThermalMesh& m, const Counts& c) {
  const int n = c.nodes;
  m.CrackNodeX.ReDim(n);
  m.CrackNodeY.ReDim(n);
  m.CrackNodeFixX.ReDim(n, 3);
  m.CrackNodeFixY.ReDim(n, 3);
  m.CrackNodeSplit.ReDim(n);
  m.CrackNodeLinks.ReDim(n, 4);
  m.CrackNodeCracked.ReDim(n);
  m.CrackNodePriority.ReDim(n);
  m.CrackNodeDirection.ReDim(n);
  // Room for one bar row on each node line of the new lift, as the readers size the table.
  m.CrackElementTable.ReDim(c.quads + c.nb * (c.nd - 1) * (c.nlc + 1) + c.nb * (c.nlc + 3), 10);

  // Column positions of one section and row levels (m, single precision).
  std::vector<float> x(c.nd + 2, 0.0f);
  for (int k = 2; k <= c.nd + 1; ++k) x[k] = x[k - 1] + m.DivisionWidths(k - 1);
  const float width = x[c.nd + 1];
  std::vector<float> y(c.rows + 1, 0.0f);
  for (int r = 2; r <= c.llc + 1; ++r) y[r] = y[r - 1] + m.LowerLayerHeights(r - 1);
  y[c.llc + 2] = y[c.llc + 1] + m.CoverHeight;
  for (int j = 1; j <= c.nlc; ++j) y[c.llc + 2 + j] = grid::InnerLevel(y[c.llc + 2], j, m.NewLayerHeight);
  y[c.rows] = y[c.rows - 1] + m.CoverHeight;

  // Geometric nodes, row by row from the bottom, left to right; a section shares its left
  // column with the one before.
  const int computationalColumns = c.nb * (c.nd + 1) + 1;
  Grid g(computationalColumns, c.rows);
  int next = 0;
  for (int r = 1; r <= c.rows; ++r)
    for (int s = 1; s <= c.nb; ++s)
      for (int k = s == 1 ? 1 : 2; k <= c.nd + 1; ++k) {
        const int node = ++next;
        g((s - 1) * c.nd + k, r) = node;
        m.CrackNodeX(node) = (static_cast<float>(s - 1) * width + x[k]) * 100.0f;
        m.CrackNodeY(node) = y[r] * 100.0f;
        m.CrackNodeSplit(node) = 1;
      }

  // The centre line of every section over the new lift is doubled; the first CN sections
  // carry their crack's priority and direction.
  const int16 direction = m.CrackDirectionFlag != 0 ? 1 : 0;
  for (int r = c.llc + 2; r <= c.rows; ++r)
    for (int s = 1; s <= c.nb; ++s) {
      const int node = g((s - 1) * c.nd + c.half + 1, r);
      m.CrackNodeSplit(node) = 2;
      m.CrackNodeLinks(node, 1) = 1;
      for (int k = 1; k <= c.cn; ++k)
        if (m.CrackSection(k) == s) {
          m.CrackNodePriority(node) = m.CrackPriority(k);
          m.CrackNodeDirection(node) = direction;
        }
    }

  // Geometric connectivity: quadrilaterals counter-clockwise from the lower left, then bars
  // (one over both divisions next to the crack line), then joints.
  auto& t = m.CrackElementTable;
  int e = 0;
  for (int r = 1; r <= c.rows - 1; ++r)
    for (int col = 1; col <= c.nb * c.nd; ++col) {
      ++e;
      t(e, 1) = kQuadrilateral;
      t(e, 2) = static_cast<int16>(g(col, r));
      t(e, 3) = static_cast<int16>(g(col + 1, r));
      t(e, 4) = static_cast<int16>(g(col + 1, r + 1));
      t(e, 5) = static_cast<int16>(g(col, r + 1));
    }
  for (int k = 1; k <= c.nr; ++k) {
    const int rho = c.llc + 1 + RebarRowIndex(m.RebarRows(k));
    for (int s = 1; s <= c.nb; ++s) {
      const int a = (s - 1) * c.nd;
      for (int i = 1; i <= c.nd - 1; ++i) {
        ++e;
        const int right = i < c.half ? a + i + 1 : a + i + 2;
        const int left = i < c.half ? a + i : (i == c.half ? a + c.half : a + i + 1);
        t(e, 1) = kBar;
        t(e, 2) = static_cast<int16>(g(right, rho));
        t(e, 3) = static_cast<int16>(g(left, rho));
      }
    }
  }
  for (int r = c.llc + 2; r <= c.rows; ++r)
    for (int s = 1; s <= c.nb; ++s) {
      ++e;
      t(e, 1) = kJoint;
      t(e, 2) = static_cast<int16>(g((s - 1) * c.nd + c.half + 1, r));
    }

  // Computational numbering: one node per geometric node up to the top of the old concrete;
  // above it every section has ND + 2 columns, the centre column twice (left copy first).
  Grid cg(computationalColumns, c.rows);
  next = 0;
  for (int r = 1; r <= c.llc + 1; ++r)
    for (int col = 1; col <= c.columns; ++col) cg(col, r) = ++next;
  for (int r = c.llc + 2; r <= c.rows; ++r)
    for (int s = 1; s <= c.nb; ++s)
      for (int i = s == 1 ? 1 : 2; i <= c.nd + 2; ++i) cg((s - 1) * (c.nd + 1) + i, r) = ++next;
  for (int r = 1; r <= c.rows; ++r)
    for (int s = 1; s <= c.nb; ++s)
      for (int k = s == 1 ? 1 : 2; k <= c.nd + 1; ++k) {
        const int node = g((s - 1) * c.nd + k, r);
        if (r <= c.llc + 1) {
          m.CrackNodeLinks(node, 2) = static_cast<int16>(cg((s - 1) * c.nd + k, r));
          continue;
        }
        const int b = (s - 1) * (c.nd + 1);
        m.CrackNodeLinks(node, 2) = static_cast<int16>(cg(b + (k <= c.half + 1 ? k : k + 1), r));
        if (k == c.half + 1) m.CrackNodeLinks(node, 3) = static_cast<int16>(cg(b + k + 1, r));
      }

  // Computational corners and materials, in the element order above.
  e = 0;
  auto corners = [&](int ll, int lr, int ur, int ul, int16 material) {
    ++e;
    t(e, 6) = static_cast<int16>(ll);
    t(e, 7) = static_cast<int16>(lr);
    t(e, 8) = static_cast<int16>(ur);
    t(e, 9) = static_cast<int16>(ul);
    t(e, 10) = material;
  };
  for (int r = 1; r <= c.llc; ++r)
    for (int col = 1; col <= c.nb * c.nd; ++col)
      corners(cg(col, r), cg(col + 1, r), cg(col + 1, r + 1), cg(col, r + 1), r <= c.lg ? kRock : kOldConcrete);
  {
    const int r = c.llc + 1;  // the lower cover row: old-concrete layout below, doubled layout above
    for (int s = 1; s <= c.nb; ++s)
      for (int i = 1; i <= c.nd; ++i) {
        const int a = (s - 1) * c.nd, b = (s - 1) * (c.nd + 1), o = i <= c.half ? 0 : 1;
        corners(cg(a + i, r), cg(a + i + 1, r), cg(b + i + 1 + o, r + 1), cg(b + i + o, r + 1), kNewConcrete);
      }
  }
  for (int r = c.llc + 2; r <= c.rows - 1; ++r)
    for (int s = 1; s <= c.nb; ++s)
      for (int i = 1; i <= c.nd; ++i) {
        const int b = (s - 1) * (c.nd + 1), o = i <= c.half ? 0 : 1;
        corners(cg(b + i + o, r), cg(b + i + 1 + o, r), cg(b + i + 1 + o, r + 1), cg(b + i + o, r + 1), kNewConcrete);
      }
  for (int k = 1; k <= c.nr; ++k) {
    const int rho = c.llc + 1 + RebarRowIndex(m.RebarRows(k));
    for (int s = 1; s <= c.nb; ++s) {
      const int b = (s - 1) * (c.nd + 1);
      for (int i = 1; i <= c.nd - 1; ++i) {
        ++e;
        // The bar across the crack line joins the section's left part to its right part.
        const int first = i < c.half ? b + i + 1 : b + i + 3;
        const int second = i < c.half ? b + i : (i == c.half ? b + i : b + i + 2);
        t(e, 6) = static_cast<int16>(cg(first, rho));
        t(e, 7) = static_cast<int16>(cg(second, rho));
        t(e, 10) = kRebar;
      }
    }
  }
  for (int r = c.llc + 2; r <= c.rows; ++r)
    for (int s = 1; s <= c.nb; ++s) {
      ++e;
      const int b = (s - 1) * (c.nd + 1);
      t(e, 6) = static_cast<int16>(cg(b + c.half + 2, r));  // the right copy
      t(e, 7) = static_cast<int16>(cg(b + c.half + 1, r));  // the left copy
      t(e, 10) = kCrackJoint;
    }
}

// The mesh file: node lines, every element record on one line, the step count.
std::string MeshText(ThermalMesh& m, const Counts& c) {
  std::string text;
  text.reserve(static_cast<std::size_t>(c.nodes) * 80 + static_cast<std::size_t>(c.elements) * 55 + 16);
  int computational = 0;
  for (int n = 1; n <= c.nodes; ++n) {
    model::AppendCrackNodeRecord(text, m, n);
    text += "\r\n";
    computational += m.CrackNodeSplit(n);
  }
  m.ComputationalNodeCount = static_cast<int16>(computational);
  for (int e = 1; e <= c.elements; ++e) model::AppendCrackElementRecord(text, m, e);
  text += "\r\n";
  model::AppendField(text, m.CrackStepCount, "0", 5);
  text += "\r\n";
  return text;
}

std::string ControlHeaderText(const ThermalMesh& m, const Counts& c) {
  std::string text;
  const int fields[12] = {m.SectionCount,
                          m.LowerLayerCount,
                          m.NewLayerCount,
                          m.HalfWidthDivisions,
                          m.CrackStepCount,
                          m.RebarRowCount,
                          c.nodes,
                          c.elements,
                          c.cn * (c.nlc + 2),
                          m.RockLayerCount,
                          m.OldConcreteLayerCount,
                          m.ComputationalNodeCount};
  for (const int v : fields) model::AppendField(text, v, "0", 5);
  text += "\r\n";
  // The row the bars were placed on, so that the header never disagrees with the mesh.
  for (int k = 1; k <= c.nr; ++k) {
    model::AppendField(text, RebarRowIndex(m.RebarRows(k)), "0", 3);
    text += "\r\n";
  }
  return text;
}

void WriteAscii(const std::string& path, const std::string& text) {
  resultfiles::TextWriter out(path);
  out.AsciiBuffer() = text;
  out.Close();
}

// The bytes of an existing file, to put back when its partner cannot be written. Only a
// regular file has any: a FIFO or a device in its place is not read (it could block the
// generation for good or never end), and the new mesh replaces it as a missing file.
std::optional<std::string> OldBytes(const std::string& path) {
  std::string bytes;
  if (!platform::ReadRegularFile(platform::ResolveCaseInsensitive(path), bytes)) return std::nullopt;
  return bytes;
}

// Writes both files or, as far as the disk allows, neither: a header that cannot be written
// puts the old mesh file back, so that the pair on disk never mixes two meshes.
void WriteFiles(const std::string& base, const std::string& mesh, const std::string& header) {
  const std::string meshPath = base + kCrackMeshExt;
  const std::optional<std::string> oldMesh = OldBytes(meshPath);
  WriteAscii(meshPath, mesh);
  try {
    WriteAscii(base + kControlHeaderExt, header);
  } catch (const platform::PlatformError&) {
    try {
      if (oldMesh) {
        resultfiles::TextWriter back(meshPath);
        back.Buffer() = platform::Cp932ToUtf8(*oldMesh);
        back.Close();
      } else {
        resultfiles::RemoveFile(meshPath);
      }
    } catch (const platform::PlatformError&) {
      // The header's failure is the one to report.
    }
    throw;
  }
}

}  // namespace

bool GenerateCrackMesh() {
  ThermalMesh& m = model::Model();
  if (const std::string refusal = CheckDivisionInputs(m); !refusal.empty()) {
    platform::UI().MessageBox(refusal + kNothingWritten, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                              kTitle);
    return false;
  }
  return model::WithErrorNumberBox([&] {
    const Counts c = CountsOf(m);
    BuildMesh(m, c);
    const std::string mesh = MeshText(m, c);
    const std::string header = ControlHeaderText(m, c);
    WriteFiles(m.BasePath, mesh, header);
  });
}

}  // namespace femcrack
