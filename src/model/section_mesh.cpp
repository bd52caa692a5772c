#include "model/section_mesh.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace model {
namespace {

using platform::Raise;

// Edge-point tables hold points 0..50, so a block direction carries at most 49 divisions.
constexpr int kLastEdgePoint = 50;
constexpr int kMaxDivisions = kLastEdgePoint - 1;
// Below this a division line counts as horizontal (dh) or vertical (dv).
constexpr double kStraightTolerance = 0.001;

std::string BlockName(int block) { return "ブロック" + std::to_string(block); }

// Floating division that fails as the platform does instead of yielding inf/NaN, so a
// degenerate block never reaches the mesh file.
double Divide(double a, double b, int block) {
  if (b == 0.0)
    Raise(platform::kErrDivisionByZero,
          BlockName(block) + "の節点を求められません。辺の幅か高さが0であるか、分割線が平行です。");
  return a / b;
}

// Coordinates as the files carry them: hundredths of a millimetre.
std::int64_t Hundredths(double mm) { return std::llround(mm * 100.0); }

// The first line of a raw file: one count, which "###" writes as an empty line for 0.
int ReadCountLine(platform::TextReader& in) { return platform::CInt(platform::Val(in.ReadLine())); }

struct Point {
  double x = 0, y = 0;
};

// Nodes and elements of one block, appended to the raw files in local order.
void GenerateBlock(int b, int nodeOffset, int elementOffset, std::string& nodes, std::string& elements) {
  const ThermalMesh& m = Model();
  const int nx = m.DivisionCount(b, 1);
  const int ny = m.DivisionCount(b, 2);
  Point corner[5];
  for (int c = 1; c <= 4; ++c) corner[c] = {m.BlockCornerPoint(b, c, 1), m.BlockCornerPoint(b, c, 2)};
  const Point &A = corner[1], &B = corner[2], &C = corner[3], &D = corner[4];

  // Edge points: the stored coordinate of each division point and the other one on its edge.
  double bottomY[kLastEdgePoint + 1] = {}, topY[kLastEdgePoint + 1] = {};
  double leftX[kLastEdgePoint + 1] = {}, rightX[kLastEdgePoint + 1] = {};
  for (int i = 1; i <= nx + 1; ++i) {
    const double xa = m.DivisionPointA(b, i, 1), xa1 = m.DivisionPointA(b, 1, 1);
    const double xd = m.DivisionPointB(b, i, 1), xd1 = m.DivisionPointB(b, 1, 1);
    bottomY[i] = i == 1 ? A.y : A.y + Divide((xa - xa1) * (B.y - A.y), B.x - A.x, b);
    topY[i] = i == 1 ? D.y : D.y + Divide((xd - xd1) * (C.y - D.y), C.x - D.x, b);
  }
  for (int j = 1; j <= ny + 1; ++j) {
    const double ya = m.DivisionPointA(b, j, 2), ya1 = m.DivisionPointA(b, 1, 2);
    const double yb = m.DivisionPointB(b, j, 2), yb1 = m.DivisionPointB(b, 1, 2);
    leftX[j] = j == 1 ? A.x : A.x + Divide((ya - ya1) * (D.x - A.x), D.y - A.y, b);
    rightX[j] = j == 1 ? B.x : B.x + Divide((yb - yb1) * (C.x - B.x), C.y - B.y, b);
  }

  // A node where division line j (left to right) meets division line i (bottom to top).
  for (int j = 1; j <= ny + 1; ++j) {
    const double xl = leftX[j], yl = m.DivisionPointA(b, j, 2);
    const double xr = rightX[j], yr = m.DivisionPointB(b, j, 2);
    for (int i = 1; i <= nx + 1; ++i) {
      const double xb = m.DivisionPointA(b, i, 1), yb = bottomY[i];
      const double xt = m.DivisionPointB(b, i, 1), yt = topY[i];
      const double dh = std::fabs(yr - yl);
      const double dv = std::fabs(xt - xb);
      const double m1 = Divide(yr - yl, xr - xl, b);
      const double c1 = yl - m1 * xl;
      // A line within the tolerance of vertical takes its bottom X; exactly 0.001 counts as slanted.
      const bool vertical = dv < kStraightTolerance;
      double m2 = 0, c2 = 0;
      if (!vertical) {
        m2 = Divide(yt - yb, xt - xb, b);
        c2 = yb - m2 * xb;
      }
      double x, y;
      if (dh < kStraightTolerance) {
        x = vertical ? xb : Divide(c1 - c2, m2, b);
        y = c1;
      } else if (vertical) {
        x = xb;
        y = m1 * xb + c1;
      } else {
        x = Divide(c2 - c1, m1 - m2, b);
        y = m1 * x + c1;
      }
      const int raw = (nx + 1) * (j - 1) + i + nodeOffset;
      AppendField(nodes, raw, "###", 5);
      AppendField(nodes, x, "#0.00", 10);
      AppendField(nodes, y, "#0.00", 10);
      nodes += "\r\n";
    }
  }

  for (int j = 1; j <= ny; ++j) {
    for (int i = 1; i <= nx; ++i) {
      const int n = (nx + 1) * (j - 1) + i + nodeOffset;
      AppendField(elements, nx * (j - 1) + i + elementOffset, "###", 5);
      for (const int corner : {n, n + 1, n + nx + 2, n + nx + 1}) AppendField(elements, corner, "###", 10);
      elements += "\r\n";
    }
  }
}

}  // namespace

std::string MeshGenerationRefusal() {
  const ThermalMesh& m = Model();
  if (m.MeshBlockCount < 1) return "ブロックがありません。ブロックの数とコ－ナ－の座標を入力してください。";
  for (int b = 1; b <= m.MeshBlockCount && b <= m.MaxBlocks; ++b) {
    const bool x = m.DivisionCount(b, 1) > 0, y = m.DivisionCount(b, 2) > 0;
    if (x && y) continue;
    const std::string which = !x && !y ? "Ｘ方向とＹ方向" : !x ? "Ｘ方向" : "Ｙ方向";
    return BlockName(b) + "の" + which +
           "が分割されていません。\rすべてのブロックをＸ、Ｙ方向とも分割してから、メッシュを作成してください。";
  }
  return {};
}

void GenerateSectionMesh() {
  ThermalMesh& m = Model();
  const int blocks = m.MeshBlockCount;

  // Limits first, so that a refused block description writes nothing and keeps the old mesh.
  if (blocks < 0 || blocks > m.MaxBlocks)
    Raise(platform::kErrSubscript,
          "ブロックの数（" + std::to_string(blocks) + "）が上限の" + std::to_string(m.MaxBlocks) + "を超えています。");
  if (const std::string refusal = MeshGenerationRefusal(); !refusal.empty()) Raise(platform::kErrInvalidCall, refusal);
  int rawNodes = 0, rawElements = 0;
  for (int b = 1; b <= blocks; ++b) {
    const int nx = m.DivisionCount(b, 1), ny = m.DivisionCount(b, 2);
    if (nx < 0 || ny < 0 || nx > kMaxDivisions || ny > kMaxDivisions)
      Raise(platform::kErrSubscript,
            BlockName(b) + "の分割数は、X、Y方向とも0から" + std::to_string(kMaxDivisions) + "までにしてください。");
    rawNodes += (nx + 1) * (ny + 1);
    rawElements += nx * ny;
    if (rawNodes > INT16_MAX || rawElements > INT16_MAX)
      Raise(platform::kErrOverflow, "節点数または要素数が多すぎます。");
  }
  if (rawNodes > m.MaxNodes)
    Raise(platform::kErrSubscript,
          "節点数（" + std::to_string(rawNodes) + "）が上限の" + std::to_string(m.MaxNodes) + "を超えています。");
  if (rawElements > m.MaxElements)
    Raise(platform::kErrSubscript,
          "要素数（" + std::to_string(rawElements) + "）が上限の" + std::to_string(m.MaxElements) + "を超えています。");

  const std::string nodeFile = m.BasePath + ".wno";
  const std::string elementFile = m.BasePath + ".wel";
  {
    resultfiles::TextWriter wno(nodeFile), wel(elementFile);
    wno.PutLine(FormatField(rawNodes, "###", 5));
    wel.PutLine(FormatField(rawElements, "###", 5));
    int nodeOffset = 0, elementOffset = 0;
    for (int b = 1; b <= blocks; ++b) {
      GenerateBlock(b, nodeOffset, elementOffset, wno.Buffer(), wel.Buffer());
      nodeOffset += (m.DivisionCount(b, 1) + 1) * (m.DivisionCount(b, 2) + 1);
      elementOffset += m.DivisionCount(b, 1) * m.DivisionCount(b, 2);
    }
    wno.Close();
    wel.Close();
  }

  m.NodeX.ReDim(m.MaxNodes);
  m.NodeY.ReDim(m.MaxNodes);
  m.ElementNodes.ReDim(m.MaxElements, 4);
  m.ElementLiftNo.ReDim(m.MaxElements);
  m.LiftData.ReDim(m.MaxLifts, 5);

  // Read back, so that the mesh carries the coordinates exactly as the files hold them.
  platform::TextReader rno(nodeFile), rel(elementFile);
  const int n = ReadCountLine(rno);
  const int e = ReadCountLine(rel);
  for (int k = 1; k <= n; ++k) {
    (void)rno.ReadDouble();  // the raw number is the line's position
    m.NodeX(k) = rno.ReadDouble();
    m.NodeY(k) = rno.ReadDouble();
  }
  for (int k = 1; k <= e; ++k) {
    (void)rel.ReadDouble();
    for (int c = 1; c <= 4; ++c) m.ElementNodes(k, c) = rel.ReadInt16();
  }

  // Merge coincident nodes into the lowest-numbered node at the same place. Comparing
  // whole hundredths (the files' resolution) makes "closer than 0.01 mm" mean "equal as
  // written", and every removed node points straight at the node it finally joins, so no
  // element corner can be left on a removed node.
  std::vector<int> newNumber(static_cast<std::size_t>(n) + 1, 0);
  int kept = 0;
  if (blocks != 1) {
    std::vector<int> target(static_cast<std::size_t>(n) + 1, 0);
    std::map<std::pair<std::int64_t, std::int64_t>, int> first;
    for (int k = 1; k <= n; ++k) {
      const auto [it, inserted] = first.emplace(std::make_pair(Hundredths(m.NodeX(k)), Hundredths(m.NodeY(k))), k);
      target[static_cast<std::size_t>(k)] = it->second;
      if (inserted) {
        newNumber[static_cast<std::size_t>(k)] = ++kept;
        m.NodeX(kept) = m.NodeX(k);  // kept <= k: moving down in ascending order is safe
        m.NodeY(kept) = m.NodeY(k);
      }
    }
    for (int k = 1; k <= n; ++k)
      newNumber[static_cast<std::size_t>(k)] = newNumber[static_cast<std::size_t>(target[static_cast<std::size_t>(k)])];
    for (int k = n; k > kept; --k) {
      m.NodeX(k) = 0;
      m.NodeY(k) = 0;
    }
  } else {
    for (int k = 1; k <= n; ++k) newNumber[static_cast<std::size_t>(k)] = k;
    kept = n;
  }
  for (int k = 1; k <= e; ++k)
    for (int c = 1; c <= 4; ++c) {
      const int raw = m.ElementNodes(k, c);
      if (raw < 1 || raw > n) Raise(platform::kErrSubscript);
      m.ElementNodes(k, c) = static_cast<int16>(newNumber[static_cast<std::size_t>(raw)]);
    }

  m.NodeCount = static_cast<int16>(kept);
  m.ElementCount = static_cast<int16>(e);

  if (kept > 0 && e > 0) {
    resultfiles::TextWriter wme(m.BasePath + ".wme");
    std::string& out = wme.Buffer();
    AppendField(out, kept, "###", 5);
    AppendField(out, e, "###", 5);
    out += "\r\n";
    for (int k = 1; k <= kept; ++k) {
      AppendField(out, k, "###", 5);
      AppendField(out, m.NodeX(k), "#0.00", 10);
      AppendField(out, m.NodeY(k), "#0.00", 10);
      out += "\r\n";
    }
    for (int k = 1; k <= e; ++k) {
      AppendField(out, k, "###", 5);
      for (int c = 1; c <= 4; ++c) AppendField(out, m.ElementNodes(k, c), "###", 10);
      out += "\r\n";
    }
    wme.Close();
  }
}

bool ReadSectionMesh() {
  ThermalMesh& m = Model();
  return WithErrorNumberBox([&m] {
    platform::TextReader in(m.MeshFileName);
    const int16 nodes = in.ReadInt16();
    const int16 elements = in.ReadInt16();
    // The counts size the mesh tables: no more than the model holds.
    if (nodes < 0 || nodes > m.MaxNodes || elements < 0 || elements > m.MaxElements)
      Raise(platform::kErrSubscript, "メッシュファイルの節点数（" + std::to_string(nodes) + "）または要素数（" +
                                         std::to_string(elements) + "）が上限を超えています。");
    m.NodeCount = nodes;
    m.ElementCount = elements;
    m.NodeX.ReDim(m.NodeCount);
    m.NodeY.ReDim(m.NodeCount);
    m.ElementNodes.ReDim(m.ElementCount, 4);
    m.ElementLiftNo.ReDim(m.ElementCount);
    m.ElementProperty.ReDim(m.ElementCount, 4);
    m.LiftData.ReDim(m.MaxLifts, 5);
    for (int u = 1; u <= m.NodeCount; ++u) {
      (void)in.ReadDouble();
      m.NodeX(u) = in.ReadDouble();
      m.NodeY(u) = in.ReadDouble();
    }
    for (int e = 1; e <= m.ElementCount; ++e) {
      (void)in.ReadDouble();
      for (int c = 1; c <= 4; ++c) {
        const int16 node = in.ReadInt16();
        // Every later step indexes the node tables with it.
        if (node < 1 || node > m.NodeCount)
          Raise(platform::kErrSubscript, "要素" + std::to_string(e) + "の節点番号" + std::to_string(node) +
                                             "はメッシュファイルの節点にありません。");
        m.ElementNodes(e, c) = node;
      }
    }
  });
}

}  // namespace model
