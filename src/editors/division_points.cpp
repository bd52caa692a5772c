#include "editors/division_points.h"

#include "editors/block_files.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace editors {
namespace {

struct Corner {
  double x = 0, y = 0;
};

Corner CornerOf(int b, int c) {
  const auto& p = model::Model().BlockCornerPoint;
  return {p(b, c, 1), p(b, c, 2)};
}

}  // namespace

int DirectionOfMode(int mode) { return (mode == kYEqualParts || mode == kYTypedPoints) ? 2 : 1; }

bool IsEqualPartsMode(int mode) { return mode == kXEqualParts || mode == kYEqualParts; }

DivisionTarget DivisionTargetFromModel() {
  const model::ThermalMesh& m = model::Model();
  DivisionTarget t;
  t.block = m.DivisionBlock;
  t.mode = m.DivisionMode;
  t.direction = DirectionOfMode(t.mode);
  t.count = t.direction == 1 ? m.XDivisionEntry : m.YDivisionEntry;
  return t;
}

std::optional<int16_t> DivisionCountFromAnswer(const std::string& answer) {
  try {
    return platform::CInt(platform::Val(answer));
  } catch (const platform::PlatformError&) {
    return std::nullopt;
  }
}

std::string DivisionRefusal(int block, int direction, int count) {
  const model::ThermalMesh& m = model::Model();
  if (count < 1 || count > kMaxDivisionsPerDirection) return kDivisionCountRange;
  const char* axis = direction == 1 ? "Ｘ" : "Ｙ";
  try {
    const Corner a = CornerOf(block, 1), b = CornerOf(block, 2), c = CornerOf(block, 3), d = CornerOf(block, 4);
    const bool flat = direction == 1 ? (b.x == a.x || c.x == d.x) : (d.y == a.y || c.y == b.y);
    if (flat)
      return std::string("このブロックの") + axis + "方向の辺の長さが０のため、" + axis + "方向には分割できません。";

    // The mesh before merging: every block counts its own (nx + 1)(ny + 1) nodes.
    long nodes = 0, elements = 0;
    for (int k = 1; k <= m.MeshBlockCount; ++k) {
      long nx = m.DivisionCount(k, 1);
      long ny = m.DivisionCount(k, 2);
      if (k == block) (direction == 1 ? nx : ny) = count;
      nodes += (nx + 1) * (ny + 1);
      elements += nx * ny;
    }
    if (nodes > m.MaxNodes || elements > m.MaxElements)
      return "節点数または要素数が上限（節点" + std::to_string(m.MaxNodes) + "、要素" + std::to_string(m.MaxElements) +
             "）を超えるため、この分割数では分割できません。";
  } catch (const platform::PlatformError&) {
    return "このブロックは分割できません。";
  }
  return {};
}

std::string DivisionDialogCaption(int block) {
  return platform::StrText(block) + "番目のブロックの分割座標を入力します。";
}

DivisionGridLayout DivisionGridFor(int count) {
  DivisionGridLayout g;
  g.rows = count + 2;
  if (g.rows > 12) {
    g.heightTwips = 3696;
    g.widthTwips = 2724;
    g.scrollBar = true;
  } else {
    g.heightTwips = g.rows * 308;
    g.widthTwips = 2424;
  }
  return g;
}

void StartDivision(const DivisionTarget& t) {
  model::ThermalMesh& m = model::Model();
  const int b = t.block, n = t.count, d = t.direction;
  m.DivisionCount(b, d) = static_cast<int16_t>(n);
  if (!IsEqualPartsMode(t.mode) || n < 1) return;
  const Corner A = CornerOf(b, 1), B = CornerOf(b, 2), C = CornerOf(b, 3), D = CornerOf(b, 4);
  double sA, sB, startA, startB, endA, endB;
  if (d == 1) {
    sA = (B.x - A.x) / n, sB = (C.x - D.x) / n;
    startA = A.x, startB = D.x, endA = B.x, endB = C.x;
  } else {
    sA = (D.y - A.y) / n, sB = (C.y - B.y) / n;
    startA = A.y, startB = B.y, endA = D.y, endB = C.y;
  }
  for (int k = 1; k <= n + 1; ++k) {
    m.DivisionPointA(b, k, d) = (k - 1) * sA + startA;
    m.DivisionPointB(b, k, d) = (k - 1) * sB + startB;
  }
  // n parts of (L / n) need not add up to L exactly; the last point is the corner itself.
  m.DivisionPointA(b, n + 1, d) = endA;
  m.DivisionPointB(b, n + 1, d) = endB;
}

std::string DivisionPointText(double value) { return platform::StrText(value); }

void CommitDivisionPoint(const DivisionTarget& t, int k, double v) {
  model::ThermalMesh& m = model::Model();
  const int b = t.block;
  const Corner A = CornerOf(b, 1), B = CornerOf(b, 2), C = CornerOf(b, 3), D = CornerOf(b, 4);
  if (t.direction == 1) {
    m.DivisionPointA(b, k, 1) = v;
    m.DivisionPointB(b, k, 1) = D.x + (v - A.x) * (C.x - D.x) / (B.x - A.x);
  } else {
    m.DivisionPointA(b, k, 2) = v;
    m.DivisionPointB(b, k, 2) = B.y + (v - A.y) * (C.y - B.y) / (D.y - A.y);
  }
}

bool DivisionReachesFarCorner(const DivisionTarget& t) {
  const model::ThermalMesh& m = model::Model();
  const int b = t.block;
  if (t.direction == 1) return m.DivisionPointA(b, t.count + 1, 1) == m.BlockCornerPoint(b, 2, 1);
  return m.DivisionPointA(b, t.count + 1, 2) == m.BlockCornerPoint(b, 4, 2);
}

}  // namespace editors
