#include "stressinput/cp_derivation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "model/errorbox.h"
#include "model/format.h"
#include "model/region_mesh.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "resultfiles/text_writer.h"
#include "stressinput/strength_files.h"
#include "stressinput/strength_model.h"

namespace stressinput {
namespace {

using model::AppendField;
using model::ThermalMesh;

constexpr const char* kRemakeRegion = "\r解析領域を選択し直してください。";

[[noreturn]] void Refuse(const std::string& reason) { throw CPDataSetRefusal(reason); }

std::string Num(double v) { return platform::GeneralText(v); }
std::string Num(int v) { return std::to_string(v); }

void EndLine(std::string& out) { out += "\r\n"; }

// ---- the region mesh

void CheckCounts(const ThermalMesh& m) {
  if (m.LiftCount < 1) Refuse("領域メッシュにリフトがありません。" + std::string(kRemakeRegion));
  if (m.MaxLifts > 0 && m.LiftCount > m.MaxLifts)
    Refuse("領域メッシュのリフト数（" + Num(m.LiftCount) + "）が" + Num(m.MaxLifts) + "を超えています。" +
           kRemakeRegion);
  if (m.NodeCount < 1 || m.NodeCount > m.NodeX.UBound() || m.NodeCount > m.NodeY.UBound() || m.ElementCount < 1 ||
      m.ElementCount > m.ElementNodes.UBound1() || m.ElementNodes.UBound2() < 4 ||
      m.ElementCount > m.ElementLiftNo.UBound())
    Refuse("領域メッシュの節点数または要素数が不正です（節点数 " + Num(m.NodeCount) + "、要素数 " +
           Num(m.ElementCount) + "）。" + kRemakeRegion);
}

void CheckElementsAndNodes(const ThermalMesh& m) {
  for (int n = 1; n <= m.NodeCount; ++n)
    if (!std::isfinite(m.NodeX(n)) || !std::isfinite(m.NodeY(n)))
      Refuse("節点" + Num(n) + " の座標が数値ではありません。" + kRemakeRegion);
  for (int e = 1; e <= m.ElementCount; ++e) {
    for (int k = 1; k <= 4; ++k) {
      const int n = m.ElementNodes(e, k);
      if (n < 1 || n > m.NodeCount)
        Refuse("要素" + Num(e) + " の節点番号（" + Num(n) + "）が節点数 " + Num(m.NodeCount) + " の範囲外です。" +
               kRemakeRegion);
    }
    const int lift = m.ElementLiftNo(e);
    if (lift < 1 || lift > m.LiftCount)
      Refuse("要素" + Num(e) + " のリフト番号（" + Num(lift) + "）がリフト数 " + Num(m.LiftCount) + " の範囲外です。" +
             kRemakeRegion);
  }
}

// ---- CP data set texts

void AppendLine(std::string& out, double v, const char* pattern, int width) {
  AppendField(out, v, pattern, width);
  EndLine(out);
}

std::string RebarTableText(const std::vector<Bar>& bars) {
  std::string t;
  t.reserve(bars.size() * 37);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    AppendField(t, static_cast<int>(i) + 1, "###", 5);
    AppendField(t, bars[i].x, "0.0##", 10);
    AppendField(t, bars[i].y, "0.0##", 10);
    AppendField(t, bars[i].area, "0.0##", 10);
    EndLine(t);
  }
  return t;
}

[[noreturn]] void RefuseTable(const std::string& what, int count) {
  Refuse(what + "が" + Num(kCPTableCapacity) + "を超えています（" + Num(count) + "）。\rＣＰ法で扱える大きさに" +
         "解析領域または鉄筋を減らしてください。");
}

}  // namespace

// ---------------------------------------------------------------- lift stages

bool IsCPRegion(const ThermalMesh& m) {
  if (m.LiftCount < 1) return true;  // no lift at all: DeriveLiftStages explains it
  const int count = std::min<int>(m.ElementCount, m.ElementLiftNo.UBound());
  for (int e = 1; e <= count; ++e) {
    const int lift = m.ElementLiftNo(e);
    if (lift < 1 || lift > m.LiftCount) return false;
  }
  return true;
}

LiftStages DeriveLiftStages(const ThermalMesh& m) {
  CheckCounts(m);
  CheckElementsAndNodes(m);
  const int lifts = m.LiftCount;
  LiftStages s;
  s.liftCount = lifts;
  s.nodes.assign(static_cast<std::size_t>(lifts) + 1, 0);
  s.elements.assign(static_cast<std::size_t>(lifts) + 1, 0);
  s.top.assign(static_cast<std::size_t>(lifts) + 1, 0.0);
  s.width.assign(static_cast<std::size_t>(lifts) + 1, 0.0);
  // The largest element number and corner node of each lift; a stage takes the largest
  // of its lift and those below.
  for (int e = 1; e <= m.ElementCount; ++e) {
    const auto lift = static_cast<std::size_t>(m.ElementLiftNo(e));
    s.elements[lift] = std::max(s.elements[lift], e);
    for (int k = 1; k <= 4; ++k) s.nodes[lift] = std::max<int>(s.nodes[lift], m.ElementNodes(e, k));
  }
  for (std::size_t l = 1; l <= static_cast<std::size_t>(lifts); ++l) {
    s.elements[l] = std::max(s.elements[l], s.elements[l - 1]);
    s.nodes[l] = std::max(s.nodes[l], s.nodes[l - 1]);
  }
  for (int l = 1; l <= lifts; ++l) {
    const auto L = static_cast<std::size_t>(l);
    if (s.elements[L] == s.elements[L - 1]) Refuse("リフト" + Num(l) + " に要素がありません。" + kRemakeRegion);
    // The data set counts on elements numbered lift by lift, as the region export numbers them.
    for (int e = s.elements[L - 1] + 1; e <= s.elements[L]; ++e)
      if (m.ElementLiftNo(e) != l)
        Refuse("領域メッシュの要素がリフトの順に番号付けされていません（要素" + Num(e) + "、リフト" +
               Num(m.ElementLiftNo(e)) + "）。" + kRemakeRegion);
    if (s.nodes[L] == s.nodes[L - 1])
      Refuse("リフト" + Num(l) + " の要素に、下のリフトより大きな番号の節点がありません。" + kRemakeRegion);
    double top = 0, left = m.NodeX(s.nodes[L - 1] + 1), right = left;
    for (int n = s.nodes[L - 1] + 1; n <= s.nodes[L]; ++n) {
      top = std::max(top, m.NodeY(n));
      left = std::min(left, m.NodeX(n));
      right = std::max(right, m.NodeX(n));
    }
    s.top[L] = top;
    s.width[L] = right - left;
  }
  return s;
}

int BarLift(const LiftStages& s, double y) {
  for (int l = 1; l <= s.liftCount; ++l) {
    const auto L = static_cast<std::size_t>(l);
    if (s.top[L - 1] < y && y < s.top[L]) return l;
  }
  return 0;
}

// ---------------------------------------------------------------- node groups

NodeGroups DeriveNodeGroups(const ThermalMesh& m, const LiftStages& s) {
  NodeGroups g;
  const int nodeCount = s.nodes[static_cast<std::size_t>(s.liftCount)];
  g.levels.reserve(static_cast<std::size_t>(nodeCount));
  for (int n = 1; n <= nodeCount; ++n) g.levels.push_back(m.NodeY(n));
  std::sort(g.levels.begin(), g.levels.end());
  g.levels.erase(std::unique(g.levels.begin(), g.levels.end()), g.levels.end());
  // A lift's levels are compared in single precision; the lines of the level list that
  // match one (one in a regular mesh) lie side by side, since rounding keeps the order.
  std::vector<float> lineLevels(g.levels.begin(), g.levels.end());

  g.perLift.assign(static_cast<std::size_t>(s.liftCount) + 1, 0);
  std::vector<std::pair<float, int>> corners;
  for (int l = 1; l <= s.liftCount; ++l) {
    const auto L = static_cast<std::size_t>(l);
    corners.clear();
    for (int e = s.elements[L - 1] + 1; e <= s.elements[L]; ++e)
      for (int k = 1; k <= 4; ++k) {
        const int n = m.ElementNodes(e, k);
        corners.emplace_back(static_cast<float>(m.NodeY(n)), n);
      }
    // By level, and within a level by node number: the group's nodes, each once, ascending.
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    int levelsOfLift = 0;
    for (std::size_t i = 0; i < corners.size();) {
      const float level = corners[i].first;
      std::size_t j = i;
      std::vector<int> nodes;
      while (j < corners.size() && corners[j].first == level) nodes.push_back(corners[j++].second);
      if (++levelsOfLift > kCPTableCapacity)
        RefuseTable("リフト" + Num(l) + " の節点の高さ（Ｙ座標）の数", levelsOfLift);
      if (static_cast<int>(nodes.size()) > kCPTableCapacity)
        RefuseTable("リフト" + Num(l) + "、Ｙ＝" + Num(static_cast<double>(level)) + " に並ぶ節点の数",
                    static_cast<int>(nodes.size()));
      const auto [first, last] = std::equal_range(lineLevels.begin(), lineLevels.end(), level);
      for (auto it = first; it != last; ++it) {
        g.groups.push_back({static_cast<int>(it - lineLevels.begin()) + 1, nodes});
        ++g.perLift[L];
        if (static_cast<int>(g.groups.size()) > kCPTableCapacity)
          RefuseTable("節点グループ（リフトごとの節点の高さ）の数", static_cast<int>(g.groups.size()));
      }
      g.maxNodesPerGroup = std::max(g.maxNodesPerGroup, static_cast<int>(nodes.size()));
      i = j;
    }
    g.maxGroupsPerLift = std::max(g.maxGroupsPerLift, g.perLift[L]);
  }
  return g;
}

// ---------------------------------------------------------------- bars

std::vector<Bar> RegisteredBars(const ThermalMesh& m) {
  const int capacity = std::min(kCPTableCapacity, m.BarTable.UBound1());
  if (m.BarCount < 0 || m.BarCount > capacity)
    Refuse("登録された鉄筋の本数（" + Num(m.BarCount) + "）が" + Num(kCPTableCapacity) +
           "本を超えています。\r鉄筋デ－タファイルを確認してください。");
  std::vector<Bar> bars;
  bars.reserve(static_cast<std::size_t>(m.BarCount));
  for (int b = 1; b <= m.BarCount; ++b) {
    const Bar bar{m.BarTable(b, 1), m.BarTable(b, 2), m.BarTable(b, 3), b};
    if (!std::isfinite(bar.x) || !std::isfinite(bar.y) || !std::isfinite(bar.area))
      Refuse("鉄筋" + Num(b) + " の座標または断面積が数値ではありません。\r鉄筋デ－タファイルを確認してください。");
    bars.push_back(bar);
  }
  return bars;
}

BarNodeFinder::BarNodeFinder(const ThermalMesh& m) {
  elements_.resize(static_cast<std::size_t>(m.ElementCount));
  for (int e = 1; e <= m.ElementCount; ++e) {
    Element& el = elements_[static_cast<std::size_t>(e) - 1];
    for (int k = 0; k < 4; ++k) {
      el.corner[k] = m.ElementNodes(e, k + 1);
      el.cx[k] = m.NodeX(el.corner[k]);
      el.cy[k] = m.NodeY(el.corner[k]);
    }
    el.minX = std::min({el.cx[0], el.cx[1], el.cx[2], el.cx[3]});
    el.maxX = std::max({el.cx[0], el.cx[1], el.cx[2], el.cx[3]});
    el.minY = std::min({el.cy[0], el.cy[1], el.cy[2], el.cy[3]});
    el.maxY = std::max({el.cy[0], el.cy[1], el.cy[2], el.cy[3]});
  }
}

std::array<int, 4> BarNodeFinder::Find(double x, double y) const {
  // Eight places: a bar on a vertical edge between two elements fills them all.
  std::array<int, 8> found{};
  std::size_t next = 0;
  auto append = [&](int n) {
    if (next < found.size()) found[next++] = n;
  };
  for (const Element& el : elements_) {
    // Every finding below needs the bar inside the element's box, edges included.
    if (x < el.minX || x > el.maxX || y < el.minY || y > el.maxY) continue;
    for (int k = 0; k < 4; ++k) {
      if (x == el.cx[k] && y == el.cy[k]) {
        found[0] = found[1] = found[2] = found[3] = el.corner[k];
        break;
      }
      if (x == el.cx[k] && el.minY < y && y < el.maxY) {
        append(el.corner[k]);
        append(el.corner[k]);
      } else if (y == el.cy[k] && el.minX < x && x < el.maxX) {
        append(el.corner[k]);
      }
    }
    if (el.minX < x && x < el.maxX && el.minY < y && y < el.maxY) {
      found[0] = el.corner[0];
      found[1] = el.corner[1];
      found[2] = el.corner[3];
      found[3] = el.corner[2];
    }
  }
  return {found[0], found[1], found[2], found[3]};
}

BarGroups DeriveBarGroups(const std::vector<Bar>& bars, double emptyLevelY) {
  BarGroups g;
  if (bars.empty()) {
    g.levels.push_back(emptyLevelY);
    g.groups.emplace_back();
    return g;
  }
  std::vector<std::pair<double, int>> byLevel;
  byLevel.reserve(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) byLevel.emplace_back(bars[i].y, static_cast<int>(i) + 1);
  std::sort(byLevel.begin(), byLevel.end());
  for (std::size_t i = 0; i < byLevel.size();) {
    g.levels.push_back(byLevel[i].first);
    g.groups.emplace_back();
    std::size_t j = i;
    while (j < byLevel.size() && byLevel[j].first == byLevel[i].first) g.groups.back().push_back(byLevel[j++].second);
    if (static_cast<int>(g.groups.back().size()) > kCPTableCapacity)
      RefuseTable("同じ高さの鉄筋の数", static_cast<int>(g.groups.back().size()));
    g.maxBarsPerGroup = std::max(g.maxBarsPerGroup, static_cast<int>(g.groups.back().size()));
    i = j;
  }
  if (static_cast<int>(g.levels.size()) > kCPTableCapacity)
    RefuseTable("鉄筋の高さ（Ｙ座標）の数", static_cast<int>(g.levels.size()));
  return g;
}

std::vector<int> BarLevelsPerLift(const std::vector<Bar>& bars, const LiftStages& s) {
  std::vector<double> ys;
  ys.reserve(bars.size());
  for (const Bar& b : bars) ys.push_back(b.y);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<int> perLift(static_cast<std::size_t>(s.liftCount) + 1, 0);
  for (double y : ys)
    if (const int l = BarLift(s, y)) ++perLift[static_cast<std::size_t>(l)];
  return perLift;
}

// ---------------------------------------------------------------- rebar pass

namespace {

// Why the CP engine cannot take a bar, or nothing when it can.
std::string BarRefusalReason(const LiftStages& s, const std::array<int, 4>& nodes, double y) {
  if (y <= s.top[0]) return "領域の底面上またはその下にあります";
  if (y >= s.top[static_cast<std::size_t>(s.liftCount)]) return "最上リフトの天端上またはその上にあります";
  if (BarLift(s, y) == 0) return "リフトの打継目の上にあります";
  if (std::find(nodes.begin(), nodes.end(), 0) != nodes.end())
    return "どの要素の中にもないか、領域の外周の水平な辺の上にあります";
  return {};
}

std::string RebarPlacementText(const std::vector<Bar>& bars, const std::vector<std::array<int, 4>>& nodes) {
  std::string t;
  t.reserve(bars.size() * 42 + 2);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    AppendField(t, bars[i].x, "0.0###", 10);
    AppendField(t, bars[i].area, "0.0###", 10);
    for (int n : nodes[i]) AppendField(t, n, "###", 5);
    EndLine(t);
  }
  EndLine(t);
  return t;
}

std::string NodeGroupsText(const NodeGroups& g) {
  std::string t;
  for (const NodeGroup& group : g.groups) {
    AppendField(t, group.level, "##0", 5);
    AppendField(t, static_cast<int>(group.nodes.size()), "##0", 5);
    EndLine(t);
  }
  for (const NodeGroup& group : g.groups) {
    for (int n : group.nodes) AppendField(t, n, "##0", 5);
    EndLine(t);
  }
  return t;
}

std::string RebarGroupsText(const BarGroups& g) {
  std::string t;
  for (std::size_t i = 0; i < g.groups.size(); ++i) {
    AppendField(t, static_cast<int>(i) + 1, "##0", 5);
    AppendField(t, static_cast<int>(g.groups[i].size()), "##0", 5);
    EndLine(t);
  }
  for (const auto& group : g.groups) {
    for (int b : group) AppendField(t, b, "##0", 5);
    EndLine(t);
  }
  return t;
}

std::string ControlText(const ThermalMesh& m, int nodeCount, const NodeGroups& ng, int barCount, const BarGroups& bg) {
  std::string t = m.BasePath;
  EndLine(t);
  for (int v :
       {nodeCount, static_cast<int>(ng.levels.size()), barCount, static_cast<int>(bg.levels.size()), bg.maxBarsPerGroup,
        static_cast<int>(m.LiftCount), ng.maxGroupsPerLift, ng.maxNodesPerGroup, static_cast<int>(m.StressStepCount)})
    AppendLine(t, v, "###0", 5);
  AppendLine(t, m.ExpansionCoefficient, "0.########", 10);
  AppendLine(t, m.StressReleaseLength, "########0.0", 10);
  AppendLine(t, m.BondLossLength, "########0.0", 10);
  AppendLine(t, m.CrackWidthAnalysis, "###0", 5);
  AppendLine(t, m.SteelYoungModulus, "########0.0", 10);
  return t;
}

}  // namespace

RebarPass DeriveRebarPass(const ThermalMesh& m) {
  RebarPass pass;
  std::vector<Bar> bars = RegisteredBars(m);
  if (!IsCPRegion(m)) {
    // The surface method takes only the bar table; no CP data set belongs to its mesh.
    pass.files.push_back({model::kRebarTableExt, RebarTableText(bars)});
    pass.bars = std::move(bars);
    return pass;
  }
  if (m.ExpansionCoefficient == 0 || m.SteelYoungModulus == 0)
    Refuse(
        "ＣＰ法の計算条件（線膨張係数、鉄筋ヤング係数）が設定されていません。\r"
        "先に「基本条件設定」で計算条件を設定してから、鉄筋設定を終了してください。");
  const LiftStages stages = DeriveLiftStages(m);

  // Every bar must lie inside one lift and among four nodes of the mesh; the ones that do
  // not are named together, so that one correction serves them all.
  const BarNodeFinder finder(m);
  std::vector<std::array<int, 4>> nodes(bars.size());
  std::vector<int> lift(bars.size());
  std::string refused;
  int refusedCount = 0;
  constexpr int kNamed = 20;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    lift[i] = BarLift(stages, bars[i].y);
    if (lift[i] != 0) nodes[i] = finder.Find(bars[i].x, bars[i].y);
    const std::string reason = BarRefusalReason(stages, nodes[i], bars[i].y);
    if (reason.empty()) continue;
    if (++refusedCount <= kNamed)
      refused += "\r鉄筋" + Num(bars[i].row) + "（Ｘ＝" + Num(bars[i].x) + "、Ｙ＝" + Num(bars[i].y) + "）：" + reason;
  }
  if (refusedCount > 0) {
    if (refusedCount > kNamed) refused += "\rほか " + Num(refusedCount - kNamed) + " 本";
    Refuse("次の鉄筋は、ＣＰ法のデータを作成できない位置にあります。" + refused +
           "\r\r鉄筋の位置を修正してください（データは作成されていません）。");
  }

  // The CP reader gives the bar groups to the lifts in order, so the bars are numbered lift
  // by lift; within a lift they keep the user's order.
  std::vector<std::size_t> order(bars.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lift[a] < lift[b]; });
  std::vector<std::array<int, 4>> barNodes;
  barNodes.reserve(bars.size());
  for (std::size_t i : order) {
    pass.bars.push_back(bars[i]);
    barNodes.push_back(nodes[i]);
  }

  const NodeGroups nodeGroups = DeriveNodeGroups(m, stages);
  const BarGroups barGroups = DeriveBarGroups(pass.bars, m.BarTable(1, 2));
  const int nodeCount = stages.nodes[static_cast<std::size_t>(stages.liftCount)];

  std::string nodeX;
  nodeX.reserve(static_cast<std::size_t>(nodeCount) * 12);
  for (int n = 1; n <= nodeCount; ++n) AppendLine(nodeX, m.NodeX(n), "0.0##", 10);
  std::string nodeLevels;
  for (double y : nodeGroups.levels) AppendLine(nodeLevels, y, "0.0##", 10);
  std::string barLevels;
  for (double y : barGroups.levels) AppendLine(barLevels, y, "##0.0##", 10);

  pass.files.push_back({model::kRebarTableExt, RebarTableText(pass.bars)});
  pass.files.push_back({kCPNodeXExt, std::move(nodeX)});
  pass.files.push_back({kCPNodeLevelsExt, std::move(nodeLevels)});
  pass.files.push_back({kCPRebarPlacementExt, RebarPlacementText(pass.bars, barNodes)});
  pass.files.push_back({kCPNodeGroupsExt, NodeGroupsText(nodeGroups)});
  pass.files.push_back({kCPRebarLevelsExt, std::move(barLevels)});
  pass.files.push_back({kCPRebarGroupsExt, RebarGroupsText(barGroups)});
  pass.files.push_back(
      {kCPControlExt, ControlText(m, nodeCount, nodeGroups, static_cast<int>(pass.bars.size()), barGroups), false});
  return pass;
}

// ---------------------------------------------------------------- strength pass

namespace {

ManualStrengthTable ReadManualTable(const ThermalMesh& m) {
  const std::string path = m.BasePath + kManualStrengthHistoryExt;
  const std::string name = std::filesystem::path(path).filename().string();
  try {
    return ReadManualStrengthTable(path, m.StressStepCount);
  } catch (const platform::PlatformError& e) {
    const std::string head = "直接入力したヤング係数と引張強度のデータファイル（" + name + "）";
    const std::string again = "\r「強度設定」で直接入力のデータを設定し直してください。";
    if (e.number() == platform::kErrFileNotFound) Refuse(head + "がありません。" + again);
    if (e.number() == platform::kErrPastEndOfFile)
      Refuse(head + "のデータが、解析ステップ数 " + Num(m.StressStepCount) + " に足りません。" + again);
    Refuse(head + "に読めない値があります（エラー番号 " + Num(e.number()) + "）。" + again);
  }
}

struct LiftStrengths {
  std::string strengths, moduli;
};

LiftStrengths StrengthTexts(const ThermalMesh& m, const LiftStages& s, const std::vector<int>& placing) {
  const bool manual = m.ManualStrengthInput != 0;
  ManualStrengthTable table;
  if (manual) table = ReadManualTable(m);
  const int steps = m.StressStepCount;
  LiftStrengths t;
  t.strengths.reserve(static_cast<std::size_t>(s.liftCount) * static_cast<std::size_t>(steps) * 22);
  t.moduli.reserve(static_cast<std::size_t>(s.liftCount) * static_cast<std::size_t>(steps) * 17);
  for (int l = 1; l <= s.liftCount; ++l) {
    // The lift's lowest-numbered element stands for it (elements are numbered lift by lift).
    const int e = s.elements[static_cast<std::size_t>(l) - 1] + 1;
    const int mk = placing[static_cast<std::size_t>(l)];
    for (int step = 1; step <= steps; ++step) {
      if (manual) {
        // The table starts at the lift's placing: row 1 at MK (lift 1: row s at step s).
        const int r = l == 1 ? step : step - mk + 1;
        const bool inTable = r >= 1 && r <= steps;
        const float ft = inTable ? table.ft[static_cast<std::size_t>(r)] : 0.0f;
        const float ec = inTable ? table.E[static_cast<std::size_t>(r)] : 0.0f;
        AppendField(t.strengths, 0.0f, "###0.00", 10);
        AppendField(t.strengths, ft, "###0.00", 10);
        AppendField(t.moduli, ec, "#######0.00", 15);
      } else {
        double fc = 0, ft = 0, ec = 0;
        try {
          fc = CalcCompressive(e, step);
          ft = CalcTensile(e, step);
          ec = CalcYoung(e, step);
        } catch (const platform::PlatformError& err) {
          if (err.number() != platform::kErrDivisionByZero) throw;
          Refuse(
              "リフト" + Num(l) + "（要素" + Num(e) + "）の強度発現式の係数 a, b が設定されていないため、" +
              "強度を計算できません（a + b・t = 0）。\r「強度設定」でセメントの種類と設計基準強度を設定してください。");
        }
        AppendField(t.strengths, fc, "###0.00", 10);
        AppendField(t.strengths, ft, "###0.00", 10);
        AppendField(t.moduli, ec, "#######0.00", 15);
      }
      EndLine(t.strengths);
      EndLine(t.moduli);
    }
  }
  return t;
}

// ".cpm": every stage repeats the lines of the nodes and elements below it, so each line is
// formatted once and a stage takes the first lines of the whole mesh.
std::string StageMeshText(const ThermalMesh& m, const LiftStages& s) {
  const auto lifts = static_cast<std::size_t>(s.liftCount);
  std::string nodeLines, elementLines;
  std::vector<std::size_t> nodeEnd{0}, elementEnd{0};  // text length after node / element i
  for (int n = 1; n <= s.nodes[lifts]; ++n) {
    AppendField(nodeLines, n, "###", 5);
    AppendField(nodeLines, m.NodeX(n), "0.0##", 10);
    AppendField(nodeLines, m.NodeY(n), "0.0##", 10);
    EndLine(nodeLines);
    nodeEnd.push_back(nodeLines.size());
  }
  for (int e = 1; e <= s.elements[lifts]; ++e) {
    std::string& t = elementLines;
    AppendField(t, e, "###", 5);
    for (int k = 1; k <= 4; ++k) AppendField(t, m.ElementNodes(e, k), "####", 5);
    AppendField(t, m.ElementProperty(e, 1), "0.0000E+00", 15);
    AppendField(t, m.ElementProperty(e, 2), "0.0000E+00", 15);
    AppendField(t, m.ElementMaterial(e), "0", 5);
    AppendField(t, m.ElementLiftNo(e), "0", 5);
    AppendField(t, m.StrengthCoefficient(e, 1), "0.00", 8);
    AppendField(t, m.StrengthCoefficient(e, 2), "0.00", 8);
    AppendField(t, m.StrengthCoefficient(e, 3), "0.0000", 8);
    AppendField(t, m.StrengthCoefficient(e, 4), "0.00", 8);
    AppendField(t, m.StrengthCoefficient(e, 5), "0.0000E+00", 12);
    AppendField(t, m.StrengthCoefficient(e, 6), "0.00", 8);
    EndLine(t);
    elementEnd.push_back(elementLines.size());
  }
  std::size_t size = 17;
  for (std::size_t l = 1; l <= lifts; ++l)
    size += 17 + nodeEnd[static_cast<std::size_t>(s.nodes[l])] + elementEnd[static_cast<std::size_t>(s.elements[l])];
  std::string t;
  t.reserve(size);
  // Counts that can be 0 keep a "0" in their field, so that no later value shifts.
  AppendField(t, m.LiftCount, "##0", 5);
  AppendField(t, m.StressStepCount, "##0", 5);
  AppendField(t, s.nodes[lifts], "##0", 5);
  EndLine(t);
  for (int l = 1; l <= s.liftCount; ++l) {
    const auto L = static_cast<std::size_t>(l);
    AppendField(t, m.StressLiftSteps(l), "##0", 5);
    AppendField(t, s.nodes[L], "##0", 5);
    AppendField(t, s.elements[L], "##0", 5);
    EndLine(t);
    t.append(nodeLines, 0, nodeEnd[static_cast<std::size_t>(s.nodes[L])]);
    t.append(elementLines, 0, elementEnd[static_cast<std::size_t>(s.elements[L])]);
  }
  return t;
}

}  // namespace

std::vector<DataSetFile> DeriveStrengthPass(const ThermalMesh& m) {
  const LiftStages stages = DeriveLiftStages(m);
  if (m.StressLiftSteps.UBound() < m.LiftCount)
    Refuse("領域メッシュのリフトごとのステップ数が読み込まれていません。" + std::string(kRemakeRegion));
  // Every step has its hours in the step table; a count beyond it cannot be a region's.
  if (m.StressStepCount < 0 || m.StressStepCount > m.StepHours.UBound())
    Refuse("領域メッシュの解析ステップ数（" + Num(m.StressStepCount) + "）が不正です。" + kRemakeRegion);
  if (m.ElementProperty.UBound1() < m.ElementCount || m.ElementProperty.UBound2() < 2 ||
      m.ElementMaterial.UBound() < m.ElementCount || m.StrengthCoefficient.UBound1() < m.ElementCount ||
      m.StrengthCoefficient.UBound2() < 6)
    platform::Raise(platform::kErrSubscript);
  const NodeGroups nodeGroups = DeriveNodeGroups(m, stages);
  const std::vector<int> barLevels = BarLevelsPerLift(RegisteredBars(m), stages);
  std::vector<int> placing(static_cast<std::size_t>(stages.liftCount) + 1, 0);
  for (int l = 1; l <= stages.liftCount; ++l) placing[static_cast<std::size_t>(l)] = LiftPlacingStep(l);

  LiftStrengths values = StrengthTexts(m, stages, placing);

  std::string liftData;
  for (int l = 1; l <= stages.liftCount; ++l) {
    const auto L = static_cast<std::size_t>(l);
    double sum = 0;
    for (int e = stages.elements[L - 1] + 1; e <= stages.elements[L]; ++e) sum += m.ElementProperty(e, 1);
    const double mean = sum / (stages.elements[L] - stages.elements[L - 1]);
    AppendField(liftData, stages.top[L] - stages.top[L - 1], "###0.00", 10);
    AppendField(liftData, stages.width[L], "###0.00", 10);
    AppendField(liftData, mean, "##0.00", 10);
    AppendField(liftData, nodeGroups.perLift[L], "##0", 5);
    AppendField(liftData, placing[L], "##0", 5);
    AppendField(liftData, barLevels[L], "##0", 5);
    EndLine(liftData);
  }

  std::string stageMesh = StageMeshText(m, stages), stageCounts;
  for (int l = 1; l <= stages.liftCount; ++l) {
    AppendField(stageCounts, stages.nodes[static_cast<std::size_t>(l)], "###", 5);
    AppendField(stageCounts, stages.elements[static_cast<std::size_t>(l)], "###", 5);
    EndLine(stageCounts);
  }

  std::vector<DataSetFile> files;
  files.push_back({kCPStrengthsExt, std::move(values.strengths)});
  files.push_back({kCPYoungModuliExt, std::move(values.moduli)});
  files.push_back({kCPLiftDataExt, std::move(liftData)});
  files.push_back({kLiftStageMeshExt, std::move(stageMesh)});
  files.push_back({kLiftStageCountsExt, std::move(stageCounts)});
  return files;
}

// ---------------------------------------------------------------- writing

bool WriteDataSet(const std::string& basePath, std::vector<DataSetFile> files) {
  try {
    // The pass's files are one set: all of them are replaced, or none.
    resultfiles::FileSet set;
    for (DataSetFile& f : files) {
      resultfiles::TextWriter& out = set.Add(basePath + f.ext);
      (f.ascii ? out.AsciiBuffer() : out.Buffer()) = std::move(f.text);
    }
    set.Commit();
  } catch (const platform::FileError& e) {
    model::ErrorNumberBox(e);
    return false;
  } catch (const platform::PlatformError& e) {
    const std::string description = e.description().empty() ? platform::ErrorDescription(e.number()) : e.description();
    model::ErrorNumberBox(e.number(), description + "\r" + basePath);
    return false;
  }
  return true;
}

}  // namespace stressinput
