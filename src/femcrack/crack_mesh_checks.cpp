#include "femcrack/crack_mesh_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "femcrack/crack_mesh_grid.h"
#include "model/model.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace femcrack {
namespace {

// A value as the user typed it: the shortest text that reads back as the same number.
std::string Text(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
std::string Text(long long v) { return std::to_string(v); }

// A value kept in single precision, widened without the float's binary tail (0.1f stays 0.1).
double Widened(float f) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  return d;
}

std::string OutOfRange(const std::string& what, long long value, long long low, long long high) {
  return what + "（" + Text(value) + "）は " + Text(low) + " ～ " + Text(high) + " の範囲で入力してください。";
}

std::string NotPositive(const std::string& what, double value) {
  return what + "（" + Text(value) + "）は 0 より大きい値を入力してください。";
}

std::string Missing(const std::string& what) { return what + "が入力されていません。"; }

bool Positive(double v) { return std::isfinite(v) && v > 0; }

// Nearest whole number, halves to the even one, as the generator places a rebar row; values
// far outside any row stay far outside.
long long RowIndex(double v) {
  if (!std::isfinite(v)) return v > 0 ? INT32_MAX : INT32_MIN;
  if (v > 1e9) return INT32_MAX;
  if (v < -1e9) return INT32_MIN;
  return static_cast<long long>(std::nearbyint(v));
}

std::string TooLarge(const std::string& what, long long value, long long limit) {
  return what + "（" + Text(value) + "）が " + Text(limit) + " を超えます。分割数を減らしてください。";
}

std::string TooWide(const std::string& what, float cm) {
  return what + "（" + model::FormatNumber(cm, "0.000") + " cm）は 10000 cm 未満にしてください。";
}

}  // namespace

std::string CheckVerticalDivision(const VerticalDivision& v) {
  if (v.RockLayerCount < 0 || v.RockLayerCount > kMaxLowerLayers)
    return OutOfRange("岩盤の分割数 LG", v.RockLayerCount, 0, kMaxLowerLayers);
  if (v.OldConcreteLayerCount < 0 || v.OldConcreteLayerCount > kMaxLowerLayers)
    return OutOfRange("旧コンクリートの分割数 LC", v.OldConcreteLayerCount, 0, kMaxLowerLayers);
  const int llc = v.RockLayerCount + v.OldConcreteLayerCount;
  if (llc > kMaxLowerLayers) return OutOfRange("岩盤と旧コンクリートの分割数の合計 LG + LC", llc, 0, kMaxLowerLayers);
  if (v.NewConcreteLayerCount < kMinNewConcreteRows)
    return "新コンクリートの分割数 L（" + Text(static_cast<long long>(v.NewConcreteLayerCount)) + "）は " +
           Text(static_cast<long long>(kMinNewConcreteRows)) + " 以上で入力してください。";
  for (int k = 1; k <= llc; ++k) {
    const std::string name = "高さ H" + std::to_string(k);
    if (static_cast<std::size_t>(k) > v.LowerLayerHeights.size()) return Missing(name);
    if (!Positive(v.LowerLayerHeights[k - 1])) return NotPositive(name, v.LowerLayerHeights[k - 1]);
  }
  if (!Positive(v.CoverHeight)) return NotPositive("かぶりの高さ HH1", v.CoverHeight);
  const int nlc = v.NewConcreteLayerCount - 2;
  if (nlc > 0 && !Positive(v.NewLayerHeight)) return NotPositive("新コンクリートの分割高さ HH2", v.NewLayerHeight);
  // The levels as the mesh adds them up, in single precision.
  struct Heights {
    const std::vector<double>& h;
    float operator()(int k) const { return static_cast<float>(h[k - 1]); }
  } heights{v.LowerLayerHeights};
  const float cover = static_cast<float>(v.CoverHeight);
  const float inner = nlc > 0 ? static_cast<float>(v.NewLayerHeight) : 0.0f;
  const float top = grid::TopLevel(grid::LowerCoverLevel(heights, llc, cover), nlc, cover, inner) * 100.0f;
  if (!grid::CoordinateFits(top)) return TooWide("断面の高さ", top);
  return {};
}

std::string CheckHorizontalDivision(const HorizontalDivision& h) {
  const int nd = h.HalfWidthDivisions;
  if (nd < 2 || nd > kMaxHalfWidthDivisions || nd % 2 != 0)
    return "横方向の分割数 ND（" + Text(static_cast<long long>(nd)) + "）は 2 ～ " +
           Text(static_cast<long long>(kMaxHalfWidthDivisions)) + " の偶数で入力してください。";
  const std::size_t given = std::min(h.DivisionWidths.size(), static_cast<std::size_t>(nd));
  for (std::size_t k = 1; k <= std::max(given, static_cast<std::size_t>(nd / 2)); ++k) {
    const std::string name = "幅 W" + std::to_string(k);
    if (k > h.DivisionWidths.size()) return Missing(name);
    if (!Positive(h.DivisionWidths[k - 1])) return NotPositive(name, h.DivisionWidths[k - 1]);
  }
  // One bar row fits each node line from the lower to the upper cover line.
  const long long maxRows = std::max(0LL, std::min<long long>(kMaxRebarRows, h.NewLayerCount + 1LL));
  if (h.RebarRowCount < 0 || h.RebarRowCount > maxRows) return OutOfRange("鉄筋の段数 NR", h.RebarRowCount, 0, maxRows);
  for (int k = 1; k <= h.RebarRowCount; ++k) {
    const std::string name = "鉄筋 " + std::to_string(k) + " 段目の位置";
    if (static_cast<std::size_t>(k) > h.RebarRows.size()) return Missing(name);
    const double row = h.RebarRows[k - 1];
    const long long index = RowIndex(row);
    if (index < 1 || index > h.NewLayerCount + 2LL)
      return name + "（" + Text(row) + "）は 1 ～ " + Text(h.NewLayerCount + 2LL) + " の範囲で入力してください。";
  }
  return {};
}

std::string CheckCrackPriorities(const CrackPriorities& p) {
  if (p.SectionCount < 1 || p.SectionCount > kMaxSections)
    return OutOfRange("セクション数 NB", p.SectionCount, 1, kMaxSections);
  if (p.CrackCount < 0 || p.CrackCount > p.SectionCount)
    return OutOfRange("ひび割れの本数 CN", p.CrackCount, 0, p.SectionCount);
  for (int k = 1; k <= p.CrackCount; ++k) {
    const std::string name = "セクション " + std::to_string(k) + " の優先順位";
    if (static_cast<std::size_t>(k) > p.Priorities.size()) return Missing(name);
    const int priority = p.Priorities[k - 1];
    if (priority < 1 || priority > kMaxCrackPriority) return OutOfRange(name, priority, 1, kMaxCrackPriority);
  }
  return {};
}

std::string CheckCrackStepCount(int steps) {
  if (steps < 1 || steps > kMaxStepCount)
    return "ステップ数（" + Text(static_cast<long long>(steps)) + "）は 1 ～ " +
           Text(static_cast<long long>(kMaxStepCount)) +
           " の範囲でなければなりません。温度解析のステップ（.stp）を確認してください。";
  return {};
}

std::string CheckMeshExtent(int sectionCount, int halfWidthDivisions, int lowerLayerCount, int newLayerCount,
                            int rebarRowCount, double sectionWidth) {
  // Counts far beyond any mesh stay far beyond it without overflowing the products.
  const auto count = [](int c) { return std::clamp<long long>(c, 0, 1000000); };
  const long long nb = count(sectionCount), nd = count(halfWidthDivisions), nlc = count(newLayerCount);
  const long long rows = count(lowerLayerCount) + nlc + 3;
  const long long nodes = rows * (nb * nd + 1);
  const long long elements = (rows - 1) * nb * nd + nb * (nd - 1) * count(rebarRowCount) + nb * (nlc + 2);
  const long long computational = nodes + nb * (nlc + 2);
  if (nodes > kMaxMeshNumber) return TooLarge("節点数", nodes, kMaxMeshNumber);
  if (elements > kMaxMeshNumber) return TooLarge("要素数", elements, kMaxMeshNumber);
  if (computational > kMaxMeshNumber) return TooLarge("計算節点数", computational, kMaxMeshNumber);
  const float s = static_cast<float>(sectionWidth);
  const float right = (static_cast<float>(sectionCount - 1) * s + s) * 100.0f;
  if (!grid::CoordinateFits(right)) return TooWide("断面の幅の合計", right);
  return {};
}

std::string CheckDivisionInputs(const model::ThermalMesh& m) {
  if (!m.VerticalDivisionLoaded)
    return "縦方向の要素分割が入力されていません。「要素分割（縦方向）」で入力してください。";
  if (!m.HorizontalDivisionLoaded)
    return "横方向の要素分割が入力されていません。「要素分割（横方向）」で入力してください。";

  // A crack mesh loaded since sets LowerLayerCount and NewLayerCount from its header alone.
  if (m.LowerLayerCount != m.RockLayerCount + m.OldConcreteLayerCount)
    return "縦方向の要素分割が入力されていません。「要素分割（縦方向）」で入力してください。";
  VerticalDivision v;
  v.RockLayerCount = m.RockLayerCount;
  v.OldConcreteLayerCount = m.OldConcreteLayerCount;
  v.NewConcreteLayerCount = m.NewLayerCount + 2;
  for (int k = 1; k <= std::min<int>(m.LowerLayerCount, m.LowerLayerHeights.UBound()); ++k)
    v.LowerLayerHeights.push_back(Widened(m.LowerLayerHeights(k)));
  v.CoverHeight = Widened(m.CoverHeight);
  v.NewLayerHeight = Widened(m.NewLayerHeight);
  if (std::string e = CheckVerticalDivision(v); !e.empty()) return e;

  HorizontalDivision h;
  h.HalfWidthDivisions = m.HalfWidthDivisions;
  for (int k = 1; k <= std::min<int>(m.HalfWidthDivisions, m.DivisionWidths.UBound()); ++k)
    h.DivisionWidths.push_back(Widened(m.DivisionWidths(k)));
  h.RebarRowCount = m.RebarRowCount;
  for (int k = 1; k <= std::min<int>(m.RebarRowCount, m.RebarRows.UBound()); ++k)
    h.RebarRows.push_back(Widened(m.RebarRows(k)));
  h.NewLayerCount = m.NewLayerCount;
  if (std::string e = CheckHorizontalDivision(h); !e.empty()) return e;
  // The generator uses every width, not only the left half the dialog shows.
  if (h.DivisionWidths.size() < static_cast<std::size_t>(m.HalfWidthDivisions))
    return Missing("幅 W" + std::to_string(h.DivisionWidths.size() + 1));

  CrackPriorities p;
  p.SectionCount = m.SectionCount;
  p.CrackCount = m.CrackCount;
  for (int k = 1; k <= std::min<int>(m.CrackCount, m.CrackPriority.UBound()); ++k)
    p.Priorities.push_back(m.CrackPriority(k));
  if (std::string e = CheckCrackPriorities(p); !e.empty()) return e;
  for (int k = 1; k <= m.CrackCount; ++k) {
    const int section = k <= m.CrackSection.UBound() ? m.CrackSection(k) : 0;
    if (section < 1 || section > m.SectionCount)
      return OutOfRange("ひび割れ " + std::to_string(k) + " のセクション番号", section, 1, m.SectionCount);
  }

  if (std::string e = CheckCrackStepCount(m.CrackStepCount); !e.empty()) return e;

  float width = 0;  // X(ND + 1), added up as the column positions are
  for (int k = 1; k <= m.HalfWidthDivisions; ++k) width += m.DivisionWidths(k);
  return CheckMeshExtent(m.SectionCount, m.HalfWidthDivisions, m.LowerLayerCount, m.NewLayerCount, m.RebarRowCount,
                         width);
}

}  // namespace femcrack
