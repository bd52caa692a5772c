// Reading and checking the inputs of the FEM crack-width run.
#include "femcrack/fem_run_input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "femcrack/fem_files.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace femcrack {
namespace {

using platform::PlatformError;
using platform::Raise;

[[noreturn]] void RaiseRange(const std::string& what, long long value, long long low, long long high) {
  Raise(platform::kErrSubscript, what + "（" + std::to_string(value) + "）が " + std::to_string(low) + "～" +
                                     std::to_string(high) + " の範囲にありません。");
}

void CheckRange(const std::string& what, long long value, long long low, long long high) {
  if (value < low || value > high) RaiseRange(what, value, low, high);
}

// Opens an input file; one that cannot be opened is a failure of that file.
platform::StreamReader Open(const std::string& path) {
  try {
    return platform::StreamReader(path);
  } catch (const PlatformError& e) {
    platform::RaiseOnFile(e.number(), path, e.description());
  }
}

// One input file: its failures are failures of the file (platform::FileError), with the
// file, the line and the part being read added to their text.
class Input {
 public:
  explicit Input(const std::string& path) : in_(Open(path)) {}
  template <class F>
  void Read(F&& steps) {
    try {
      steps();
    } catch (const PlatformError& e) {
      const std::string what = e.description().empty() ? platform::ErrorDescription(e.number()) : e.description();
      std::string where = in_.path() + "（" + std::to_string(line_) + " 行目";
      if (!part_.empty()) where += "、" + part_;
      where += "）";
      platform::RaiseOnFile(e.number(), in_.path(), what + "\r" + where);
    }
  }
  void Part(std::string part) { part_ = std::move(part); }
  int Int() { return At().ReadInt16(); }
  float Single() { return At().ReadSingle(); }
  double Double() { return At().ReadDouble(); }
  // True when nothing but blanks and line ends is left.
  bool AtEnd() {
    try {
      while (!in_.Eof()) {
        (void)At().ReadDouble();
        return false;
      }
    } catch (const PlatformError& e) {
      if (e.number() == platform::kErrPastEndOfFile) return true;
      return false;
    }
    return true;
  }

 private:
  // The reader's line before a read is where the value lies (a value that ends its line
  // takes the line end with it): a value checked after it is read is named by its own line.
  platform::StreamReader& At() {
    line_ = in_.Line();
    return in_;
  }

  platform::StreamReader in_;
  std::string part_;
  long long line_ = 1;
};

void Echo(std::string& out, int v) { out += platform::PlainNumber(v); }
void Echo(std::string& out, double v) { out += platform::PlainNumber(v); }
void Echo(std::string& out, float v) { out += platform::PlainNumber(v); }
void EndLine(std::string& out) { out += "\r\n"; }

std::string NodeText(int n) { return "節点 " + std::to_string(n); }
std::string ElementText(int e) { return "要素 " + std::to_string(e); }

void ReadHeader(const std::string& path, FEMRunModel& m) {
  Input in(path);
  in.Read([&] {
    in.Part("制御データ");
    for (int k = 1; k <= 12; ++k) {
      m.header[k] = in.Int();
      Echo(m.echo, m.header[k]);
    }
    EndLine(m.echo);
    CheckRange("ステップ数", m.header[5], 0, kFEMMaxSteps);
    CheckRange("節点数", m.header[7], 1, kFEMMaxNodes);
    CheckRange("要素数", m.header[8], 1, kFEMMaxElements);
    CheckRange("計算節点数", m.header[12], 1, kFEMMaxNodes);
  });
  m.stepTableCount = m.header[5];
  m.nodeCount = m.header[7];
  m.elementCount = m.header[8];
  m.compNodeCount = m.header[12];
  m.equationCount = 2 * m.compNodeCount;
}

void ReadMesh(const std::string& path, FEMRunModel& m) {
  const int nodes = m.nodeCount, elements = m.elementCount, ncn = m.compNodeCount;
  m.nodes.assign(static_cast<std::size_t>(nodes) + 1, FEMRunNode{});
  m.elements.assign(static_cast<std::size_t>(elements) + 1, FEMRunElement{});
  m.dofRestraint.assign(static_cast<std::size_t>(m.equationCount) + 1, 0);
  m.compX.assign(static_cast<std::size_t>(ncn) + 1, 0.0);
  m.compY.assign(static_cast<std::size_t>(ncn) + 1, 0.0);
  std::vector<uint8_t> nodeSeen(static_cast<std::size_t>(nodes) + 1, 0);
  std::vector<uint8_t> elementSeen(static_cast<std::size_t>(elements) + 1, 0);
  std::vector<uint8_t> compSeen(static_cast<std::size_t>(ncn) + 1, 0);
  Input in(path);
  in.Read([&] {
    for (int r = 1; r <= nodes; ++r) {
      in.Part("節点データ " + std::to_string(r) + " 件目");
      const int n = in.Int();
      const double x = in.Double(), y = in.Double();
      int fixX[3], fixY[3];
      for (int& f : fixX) f = in.Int();
      for (int& f : fixY) f = in.Int();
      const int split = in.Int();
      const int marker = in.Int();
      int links[3];
      for (int& k : links) k = in.Int();
      const int cracked = in.Int(), direction = in.Int(), priority = in.Int();
      Echo(m.echo, n);
      Echo(m.echo, x);
      Echo(m.echo, y);
      for (int f : fixX) Echo(m.echo, f);
      for (int f : fixY) Echo(m.echo, f);
      Echo(m.echo, split);
      Echo(m.echo, marker);
      for (int k : links) Echo(m.echo, k);
      Echo(m.echo, cracked);
      Echo(m.echo, direction);
      Echo(m.echo, priority);
      EndLine(m.echo);
      CheckRange("節点番号", n, 1, nodes);
      if (nodeSeen[n]) Raise(platform::kErrSubscript, NodeText(n) + " のデータが二度あります。");
      nodeSeen[n] = 1;
      FEMRunNode& node = m.nodes[n];
      node.x = x;
      node.y = y;
      node.marker = marker;
      node.cracked = cracked;
      node.direction = direction;
      node.priority = priority;
      int nth = 0;
      for (int c = 0; c < 3; ++c) {
        const int k = links[c];
        CheckRange(NodeText(n) + " の計算節点", k, 0, ncn);
        node.links[c + 1] = k;
        if (k == 0) continue;
        if (compSeen[k]) Raise(platform::kErrSubscript, "計算節点 " + std::to_string(k) + " が二つの節点にあります。");
        compSeen[k] = 1;
        m.dofRestraint[2 * k - 1] = fixX[nth] != 0;
        m.dofRestraint[2 * k] = fixY[nth] != 0;
        ++nth;
        if (c < 2) {
          m.compX[k] = x;
          m.compY[k] = y;
        }
      }
      if (marker != 0) {
        if (links[0] == 0 || links[1] == 0)
          Raise(platform::kErrSubscript, NodeText(n) + " はひび割れ線上の節点ですが、計算節点が二つありません。");
        if (direction != 0 && direction != 1) RaiseRange(NodeText(n) + " のひび割れ方向", direction, 0, 1);
      }
    }
    for (int r = 1; r <= elements; ++r) {
      in.Part("要素データ " + std::to_string(r) + " 件目");
      int v[11];
      for (int& x : v) x = in.Int();
      for (int x : v) Echo(m.echo, x);
      EndLine(m.echo);
      const int e = v[0];
      CheckRange("要素番号", e, 1, elements);
      if (elementSeen[e]) Raise(platform::kErrSubscript, ElementText(e) + " のデータが二度あります。");
      elementSeen[e] = 1;
      FEMRunElement& el = m.elements[e];
      el.kind = v[1];
      for (int a = 1; a <= 4; ++a) {
        el.geo[a] = v[1 + a];
        el.comp[a] = v[5 + a];
      }
      el.material = v[10];
      CheckRange(ElementText(e) + " の種類", el.kind, 0, 4);
      if (el.kind == 0 || el.kind == 1) ++m.loadedElementCount;
    }
    in.Part("ステップ数");
    m.meshSteps = in.Int();
    CheckRange("ステップ数", m.meshSteps, 0, m.stepTableCount);
  });
}

// The element table's rules, the half bandwidth and the quadrilaterals at each node.
void CheckElements(FEMRunModel& m) {
  for (int e = 1; e <= m.elementCount; ++e) {
    const FEMRunElement& el = m.elements[e];
    const int slots = el.Slots();
    if ((el.kind == 0 || el.kind == 1) && e > m.loadedElementCount)
      Raise(platform::kErrSubscript, ElementText(e) + "：四辺形要素と鉄筋要素は要素番号 1～" +
                                         std::to_string(m.loadedElementCount) + " に並べてください。");
    const int geoSlots = el.kind == 0 ? 4 : el.kind == 1 ? 2 : el.kind == 2 ? 1 : 0;
    for (int a = 1; a <= geoSlots; ++a)
      CheckRange(ElementText(e) + " の節点 " + std::to_string(a), el.geo[a], 1, m.nodeCount);
    for (int a = slots + 1; a <= 4; ++a)
      CheckRange(ElementText(e) + " の計算節点 " + std::to_string(a), el.comp[a], 0, m.compNodeCount);
    int low = m.compNodeCount, high = 1;
    for (int a = 1; a <= slots; ++a) {
      const int k = el.comp[a];
      if (k == 0) Raise(platform::kErrSubscript, ElementText(e) + " の計算節点 " + std::to_string(a) + " が空です。");
      CheckRange(ElementText(e) + " の計算節点 " + std::to_string(a), k, 1, m.compNodeCount);
      low = std::min(low, k);
      high = std::max(high, k);
    }
    m.halfBandwidth = std::max(m.halfBandwidth, 2 * (high - low) + 2);
    if (el.kind == 0 || el.kind == 1) CheckRange(ElementText(e) + " の材料番号", el.material, 1, kFEMMaxMaterials);
    if (el.kind == 0) {
      for (int a = 1; a <= 4; ++a) {
        FEMRunNode& node = m.nodes[el.geo[a]];
        if (node.quadCount == 4)
          Raise(platform::kErrSubscript,
                NodeText(el.geo[a]) + " に五つ以上の四辺形要素があります（" + ElementText(e) + "）。");
        node.quads[node.quadCount++] = e;
      }
    }
  }
  for (int n = 1; n <= m.nodeCount; ++n)
    if (m.nodes[n].marker != 0 && m.nodes[n].quadCount == 0)
      Raise(platform::kErrSubscript, NodeText(n) + " はひび割れ線上の節点ですが、四辺形要素がありません。");
  if (static_cast<long long>(m.halfBandwidth) * m.equationCount > kFEMMaxBandValues)
    Raise(platform::kErrOutOfMemory, "半バンド幅 " + std::to_string(m.halfBandwidth) + "、式の数 " +
                                         std::to_string(m.equationCount) + " の連立方程式は大きすぎます。");
}

// The shapes the element routines divide by: no quadrilateral with a triangle of zero
// area, no bar of zero length.
void CheckShapes(const FEMRunModel& m) {
  static constexpr int kTriangles[4][3] = {{1, 2, 3}, {1, 3, 4}, {4, 1, 2}, {4, 2, 3}};
  for (int e = 1; e <= m.elementCount; ++e) {
    const FEMRunElement& el = m.elements[e];
    if (el.kind == 0) {
      for (const auto& t : kTriangles) {
        const FEMRunNode& p1 = m.nodes[el.geo[t[0]]];
        const FEMRunNode& p2 = m.nodes[el.geo[t[1]]];
        const FEMRunNode& p3 = m.nodes[el.geo[t[2]]];
        const float area2 = static_cast<float>((p3.y - p1.y) * (p2.x - p1.x) - (p2.y - p1.y) * (p3.x - p1.x));
        if (area2 == 0.0f) Raise(platform::kErrDivisionByZero, ElementText(e) + " は面積 0 の三角形を含みます。");
      }
    } else if (el.kind == 1) {
      const FEMRunNode& p = m.nodes[el.geo[1]];
      const FEMRunNode& q = m.nodes[el.geo[2]];
      const float dx = static_cast<float>(q.x - p.x), dy = static_cast<float>(q.y - p.y);
      if (std::sqrt(dy * dy + dx * dx) == 0.0f)
        Raise(platform::kErrDivisionByZero, ElementText(e) + " は長さ 0 の鉄筋要素です。");
    }
  }
}

// Poisson's ratios that zero a denominator of the elasticity matrix of a quadrilateral, or
// turn its sign (plane strain beyond 0.5), so that the matrix is no elasticity at all.
void CheckPoisson(const FEMRunModel& m) {
  for (int e = 1; e <= m.elementCount; ++e) {
    const FEMRunElement& el = m.elements[e];
    if (el.kind != 0) continue;
    const float nu = m.poisson[el.material];
    const bool bad =
        m.planeFlag == 1 ? (1.0f - nu * nu) <= 0.0f : ((1.0f - 2.0f * nu) * (1.0f + nu)) <= 0.0f || (1.0f - nu) <= 0.0f;
    if (bad)
      Raise(platform::kErrDivisionByZero, ElementText(e) + "：材料 " + std::to_string(el.material) + " のポアソン比 " +
                                              platform::GeneralText(nu) + " では弾性係数が求められません。");
  }
}

void ReadMaterials(const std::string& base, FEMRunModel& m) {
  const int n = m.meshSteps;
  {
    Input in(base + ".po");
    in.Read([&] {
      in.Part("材料数");
      m.materialCount = in.Int();
      Echo(m.echo, n);
      Echo(m.echo, m.materialCount);
      EndLine(m.echo);
      CheckRange("材料数", m.materialCount, 0, kFEMMaxMaterials);
      for (int k = 1; k <= m.materialCount; ++k) {
        in.Part("材料 " + std::to_string(k) + " のポアソン比");
        m.poisson[k] = in.Single();
        Echo(m.echo, m.poisson[k]);
        EndLine(m.echo);
        // Beyond ±1 no elasticity matrix is positive in either plane state (at ±1 and at 0.5
        // a denominator is 0, which the elements are checked for).
        if (!(m.poisson[k] >= -1.0f && m.poisson[k] <= 1.0f))
          Raise(platform::kErrSubscript,
                "ポアソン比（" + platform::GeneralText(m.poisson[k]) + "）が -1～1 の範囲にありません。");
      }
      in.Part("線膨張係数");
      for (int k = 1; k <= m.materialCount; ++k) {
        m.expansion[k] = in.Single();
        Echo(m.echo, m.expansion[k]);
        EndLine(m.echo);
      }
    });
  }
  {
    Input in(base + ".ek");
    in.Read([&] {
      in.Part("材料数");
      const int count = in.Int();
      CheckRange("材料数", count, 0, kFEMMaxMaterials);
      in.Part("断面の値");
      for (int k = 1; k <= count; ++k) {
        m.section[k] = in.Single();
        Echo(m.echo, m.section[k]);
        EndLine(m.echo);
      }
    });
  }
  m.young.assign((static_cast<std::size_t>(m.stepTableCount) + 1) * 6, 0.0f);
  m.strength.assign(static_cast<std::size_t>(m.stepTableCount) + 1, 0.0f);
  {
    Input in(base + ".em");
    in.Read([&] {
      in.Part("材料数");
      const int count = in.Int();
      CheckRange("材料数", count, 0, kFEMMaxMaterials);
      for (int k = 1; k <= count; ++k) {
        in.Part("材料 " + std::to_string(k) + " のヤング係数");
        for (int s = 1; s <= n; ++s) {
          const float e = in.Single();
          m.young[static_cast<std::size_t>(s) * 6 + k] = e;
          Echo(m.echo, e);
          // A material not in use carries 0; a negative modulus is no material at all.
          if (e < 0)
            Raise(platform::kErrSubscript,
                  "ステップ " + std::to_string(s) + " のヤング係数（" + platform::GeneralText(e) + "）が負の値です。");
        }
        EndLine(m.echo);
      }
      in.Part("ヤング係数の数");
      if (!in.AtEnd())
        Raise(platform::kErrSubscript, "ヤング係数が材料 " + std::to_string(count) + " 種 × " + std::to_string(n) +
                                           " ステップより多くあります（別のステップ表のデータです）。");
    });
  }
  {
    Input in(base + ".ten");
    in.Read([&] {
      for (int s = 1; s <= n; ++s) {
        in.Part("ステップ " + std::to_string(s) + " の引張強度");
        m.strength[s] = in.Single();
        Echo(m.echo, m.strength[s]);
        EndLine(m.echo);
        // A strength of 0 cracks at any tension; a negative one is no strength at all.
        if (m.strength[s] < 0)
          Raise(platform::kErrSubscript, "引張強度（" + platform::GeneralText(m.strength[s]) + "）が負の値です。");
      }
    });
  }
  {
    Input in(base + ".djk");
    in.Read([&] {
      in.Part("解析条件");
      m.planeFlag = in.Int();
      m.loadFlag = in.Int();
      Echo(m.echo, m.planeFlag);
      Echo(m.echo, m.loadFlag);
      // Every value has its meaning: a plane flag other than 1 is plane strain, a load
      // flag other than 0 and 1 a run without loads.
      EndLine(m.echo);
    });
  }
}

void ReadLoads(const std::string& base, FEMRunModel& m) {
  m.steps = m.meshSteps;
  // An external-load run has one step, whose materials must be in the step tables.
  if (m.loadFlag == 1) CheckRange("ステップ数（外力）", 1, 1, m.stepTableCount);
  if (m.loadFlag == 0) {
    Input in(base + ".dt");
    const int loaded = m.loadedElementCount;
    in.Read([&] {
      for (int s = 1; s <= m.steps; ++s) {
        in.Part("ステップ " + std::to_string(s) + " の要素温度増分");
        for (int e = 1; e <= loaded; ++e) m.temperature.push_back(in.Single());
      }
    });
  } else if (m.loadFlag == 1) {
    m.steps = 1;
    m.nodalLoads.assign(static_cast<std::size_t>(m.equationCount) + 1, 0.0f);
    Input in(base + ".KAJ");
    in.Read([&] {
      in.Part("荷重の数");
      const int count = in.Int();
      CheckRange("荷重の数", count, 0, INT16_MAX);
      for (int i = 1; i <= count; ++i) {
        in.Part("荷重 " + std::to_string(i) + " 件目");
        const int q = in.Int();
        const float fx = in.Single(), fy = in.Single();
        CheckRange("荷重の節点番号", q, 1, m.nodeCount);
        const FEMRunNode& node = m.nodes[q];
        int copies = 0;
        for (int c = 1; c <= 3; ++c) copies += node.links[c] != 0;
        // A crack-line node's load is shared by its two copies.
        const float share = copies > 1 ? 1.0f / static_cast<float>(copies) : 1.0f;
        for (int c = 1; c <= 3; ++c) {
          const int k = node.links[c];
          if (k == 0) continue;
          m.nodalLoads[2 * k - 1] = fx * share;
          m.nodalLoads[2 * k] = fy * share;
        }
      }
    });
  }
}

// A project made before the placing step was written, or whose new concrete is lift 1, has
// its new concrete from the first step. External loads act on the section as it stands.
// The new concrete takes load from the step after its placing: a placing at the run's last
// step or later would leave it out of the whole run.
void ReadPlacing(const std::string& base, FEMRunModel& m) {
  const std::string path = base + kNewConcretePlacingExt;
  if (m.loadFlag == 1 || !platform::FileExists(path)) return;
  Input in(path);
  in.Read([&] {
    in.Part("新コンクリ－トの打設ステップ");
    const int step = in.Int();
    CheckRange("新コンクリ－トの打設ステップ", step, 0, std::max(0, m.steps - 1));
    m.placingStep = step;
  });
}

// A material whose modulus is 0 at a step leaves its elements without stiffness, and the
// elimination would stop at a zero diagonal that names only an equation. Materials that no
// quadrilateral or bar uses may be 0, as the material step writes them when not set.
void CheckModuliInUse(const std::string& base, const FEMRunModel& m) {
  std::array<int, kFEMMaxMaterials + 1> user{};
  for (int e = 1; e <= m.elementCount; ++e) {
    const FEMRunElement& el = m.elements[e];
    if ((el.kind == 0 || el.kind == 1) && user[el.material] == 0) user[el.material] = e;
  }
  for (int mat = 1; mat <= kFEMMaxMaterials; ++mat) {
    if (user[mat] == 0) continue;
    for (int s = 1; s <= m.steps; ++s) {
      if (m.Young(s, mat) != 0.0f) continue;
      const std::string name = std::string(kMaterialNumberTexts[mat]) + kMaterialKindTexts[mat];
      std::string text = name + "のヤング係数がステップ " + std::to_string(s) + " で 0 です。" +
                         ElementText(user[mat]) + " などがこの材料の要素です。\r";
      if (mat < kMaterialCount)
        text += "「材料の強度特性」を開いて" + std::string(kMaterialNumberTexts[mat]) +
                "の「設定」で値を入れ、O K を押してから、もう一度計算してください。";
      else
        text += "この材料は「材料の強度特性」で設定できません。要素分割を確かめてください。";
      Raise(platform::kErrDivisionByZero, text + "\r（" + base + kYoungModuliExt + "）");
    }
  }
}

}  // namespace

void ReadFEMRunModel(const std::string& basePath, FEMRunModel& m) {
  m = FEMRunModel{};
  // Every file the run reads must be there before anything is read.
  for (const char* ext : {".cns", ".nes", ".po", ".ek", ".em", ".ten", ".djk", ".dt"}) {
    const std::string path = basePath + ext;
    if (!platform::FileExists(path)) platform::RaiseOnFile(platform::kErrFileNotFound, path);
  }
  ReadHeader(basePath + ".cns", m);
  ReadMesh(basePath + ".nes", m);
  CheckElements(m);
  CheckShapes(m);
  ReadMaterials(basePath, m);
  CheckPoisson(m);
  if (m.loadFlag == 1 && !platform::FileExists(basePath + ".KAJ"))
    platform::RaiseOnFile(platform::kErrFileNotFound, basePath + ".KAJ");
  ReadLoads(basePath, m);
  ReadPlacing(basePath, m);
  CheckModuliInUse(basePath, m);
}

void AppendTemperatureEcho(std::string& out, const FEMRunModel& m) {
  if (m.loadFlag != 0) return;
  for (int s = 1; s <= m.steps; ++s) {
    for (int e = 1; e <= m.loadedElementCount; ++e) Echo(out, m.Temperature(e, s));
    EndLine(out);
  }
}

}  // namespace femcrack
