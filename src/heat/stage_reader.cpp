// Reading one lift stage of the heat-analysis deck and listing it.
#include <algorithm>
#include <charconv>
#include <string>

#include "heat/heat_engine.h"
#include "heat/result_files.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace heat {

namespace {

constexpr const char* kCountLabels[10] = {"節点の総数　－－－－－－－－－", "要素の総数　－－－－－－－－－",
                                          "１要素当りの節点数　－－－－－", "１節点当りの自由度数　－－－－",
                                          "使用するカウス積分点の数　－－", "ガウス積分点の総数  －－－－－",
                                          "次元の数　－－－－－－－－－－", "温度が規定されている節点の総数",
                                          "内部発熱を有する要素の総数－－", "熱伝達境界を有する要素の総数－"};

[[noreturn]] void OutOfRange(const std::string& what) {
  platform::Raise(platform::kErrSubscript, platform::ErrorDescription(platform::kErrSubscript) + "（" + what + "）");
}

void CheckIndex(int value, int upper, const char* what, int record) {
  if (value < 1 || value > upper)
    OutOfRange(std::string(what) + " " + std::to_string(value) + "、" + std::to_string(record) + " 行目");
}

[[noreturn]] void Unsupported(const char* what, int value) {
  throw HeatRunError(std::string("温度解析デ－タの") + what + "（" + std::to_string(value) +
                         "）には対応していません。計算を中止しました。",
                     kCalcErrorTitle);
}

// A field of the patterns "###" and "##0": a positive whole number is its digits,
// right-justified in the width. Other values (0, which "###" leaves empty) go through the
// general formatter. The listing repeats the whole mesh at every stage, so its many
// numbers are written here without it.
void AppendWholeNumber(std::string& out, int value, const char* pattern, int width) {
  if (value < 1) {
    model::AppendField(out, value, pattern, width);
    return;
  }
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const int count = static_cast<int>(end - digits);
  if (count < width) out.append(static_cast<std::size_t>(width - count), ' ');
  out.append(digits, static_cast<std::size_t>(count));
}

}  // namespace

void ReadStageHeader(platform::TextReader& deck, resultfiles::TextWriter& listing) {
  model::ThermalMesh& m = model::Model();
  int16_t* targets[10] = {&m.StageNodeCount,       &m.StageElementCount,     &m.NodesPerElement,
                          &m.DofPerNode,           &m.GaussPointsPerAxis,    &m.GaussPointCount,
                          &m.SpaceDimensions,      &m.StageBoundaryCount[1], &m.StageBoundaryCount[2],
                          &m.StageBoundaryCount[3]};
  for (int16_t* t : targets) *t = deck.ReadInt16();
  const long long first = Engine().DeckValuesRead;
  Engine().DeckValuesRead += 10;
  std::string line;
  for (int i = 0; i < 10; ++i) {
    line.assign(kCountLabels[i]);
    model::AppendField(line, *targets[i], "###", 5);
    listing.PutLine(line);
  }
  // The engine integrates 4-node quadrilaterals with one unknown per node in the plane.
  if (m.NodesPerElement != 4) Unsupported("１要素当りの節点数", m.NodesPerElement);
  if (m.DofPerNode != 1) Unsupported("１節点当りの自由度数", m.DofPerNode);
  if (m.SpaceDimensions != 2) Unsupported("次元の数", m.SpaceDimensions);
  if (m.GaussPointsPerAxis < 1 || m.GaussPointsPerAxis > 3) Unsupported("積分点の数", m.GaussPointsPerAxis);
  // The stage's tables are sized from these counts: no more than the model holds, and no
  // more boundary entries than the stage has nodes, elements and transfer records.
  const struct {
    int count, position, limit;
    const char* what;
  } limits[5] = {{m.StageNodeCount, 0, m.MaxNodes, "節点の総数"},
                 {m.StageElementCount, 1, m.MaxElements, "要素の総数"},
                 {m.StageBoundaryCount[1], 7, m.StageNodeCount, "温度が規定されている節点の総数"},
                 {m.StageBoundaryCount[2], 8, m.StageElementCount, "内部発熱を有する要素の総数"},
                 {m.StageBoundaryCount[3], 9, model::BoundaryRecordCapacity(), "熱伝達境界を有する要素の総数"}};
  for (const auto& l : limits)
    if (l.count < 0 || l.count > l.limit) RefuseCount(deck.path(), first + l.position, l.what, l.count, 0, l.limit);
  if (m.MaterialConstantCount < 4) platform::Raise(platform::kErrSubscript);
}

void SizeStageArrays() {
  HeatEngine& E = Engine();
  model::ThermalMesh& m = model::Model();
  const int n = m.StageNodeCount;
  const int ne = m.StageElementCount;
  m.ElementLiftNo.ReDim(ne);
  m.NodeCoordinate.ReDim(n, m.SpaceDimensions);
  m.ElementNodes.ReDim(ne, m.NodesPerElement);
  m.ElementProperty.ReDim(ne, m.MaterialConstantCount);
  E.NodeCoordinate.ReDim(n, 2);
  E.ElementNodes.ReDim(ne, 4);
  E.ElementLiftNo.assign(static_cast<std::size_t>(ne) + 1, 0);
  E.ElementProperty.ReDim(ne, m.MaterialConstantCount);
  E.FixedNodeNumber.assign(static_cast<std::size_t>(m.StageBoundaryCount[1]) + 1, 0);
  E.FixedNodeTemperature.assign(static_cast<std::size_t>(m.StageBoundaryCount[1]) + 1, 0.0);
  E.HeatElementNumber.assign(static_cast<std::size_t>(m.StageBoundaryCount[2]) + 1, 0);
  E.EdgeData.ReDim(m.StageBoundaryCount[3], 5);
  E.EdgeCoefficient.ReDim(m.StageBoundaryCount[3], 3);
  E.StepStartTemperature.resize(static_cast<std::size_t>(n) + 1, 0.0);
  E.SolutionTemperature.assign(static_cast<std::size_t>(n) + 1, 0.0);
}

void ReadStageBody(platform::TextReader& deck) {
  HeatEngine& E = Engine();
  model::ThermalMesh& m = model::Model();
  const int n = m.StageNodeCount;
  const int ne = m.StageElementCount;
  for (int node = 1; node <= n; ++node) {
    (void)deck.ReadDouble();
    for (int axis = 1; axis <= m.SpaceDimensions; ++axis) {
      const double v = deck.ReadDouble() / 1000;
      E.NodeCoordinate(node, axis) = v;
      m.NodeCoordinate(node, axis) = v;
    }
  }
  for (int e = 1; e <= ne; ++e) {
    (void)deck.ReadDouble();
    for (int i = 1; i <= m.NodesPerElement; ++i) {
      const int16_t node = deck.ReadInt16();
      CheckIndex(node, n, "要素の節点番号", e);
      E.ElementNodes(e, i) = node;
      m.ElementNodes(e, i) = node;
    }
    const int16_t lift = deck.ReadInt16();
    E.ElementLiftNo[e] = lift;
    m.ElementLiftNo(e) = lift;
    for (int k = 1; k <= m.MaterialConstantCount; ++k) {
      const double v = deck.ReadDouble();
      E.ElementProperty(e, k) = v;
      m.ElementProperty(e, k) = v;
    }
  }
  CalcBandWidth();
  for (int q = 1; q <= m.StageBoundaryCount[1]; ++q) {
    const int16_t node = deck.ReadInt16();
    CheckIndex(node, n, "温度規定節点", q);
    E.FixedNodeNumber[q] = node;
    E.FixedNodeTemperature[q] = deck.ReadDouble();
  }
  for (int j = 1; j <= m.StageBoundaryCount[2]; ++j) {
    const int16_t e = deck.ReadInt16();
    CheckIndex(e, ne, "内部発熱要素", j);
    E.HeatElementNumber[j] = e;
  }
  for (int k = 1; k <= m.StageBoundaryCount[3]; ++k) {
    for (int c = 1; c <= 5; ++c) E.EdgeData(k, c) = deck.ReadInt16();
    for (int c = 1; c <= 3; ++c) E.EdgeCoefficient(k, c) = deck.ReadDouble();
    CheckIndex(E.EdgeData(k, 1), ne, "熱伝達境界の要素", k);
    CheckIndex(E.EdgeData(k, 2), n, "熱伝達境界の節点", k);
    CheckIndex(E.EdgeData(k, 3), n, "熱伝達境界の節点", k);
    // Both nodes must share a band row: an edge whose nodes no element joins is outside it.
    if (std::abs(E.EdgeData(k, 2) - E.EdgeData(k, 3)) >= E.HalfBandwidth)
      OutOfRange("熱伝達境界の節点 " + std::to_string(E.EdgeData(k, 2)) + "－" + std::to_string(E.EdgeData(k, 3)));
  }
  for (int node = 1; node <= n; ++node) {
    const double v = deck.ReadDouble();
    if (node > E.PreviousStageNodeCount) {
      E.StepStartTemperature[node] = v;
      E.SolutionTemperature[node] = v;
    }
  }
  E.DeckValuesRead += static_cast<long long>(n) * (2 + m.SpaceDimensions) +
                      static_cast<long long>(ne) * (2 + m.NodesPerElement + m.MaterialConstantCount) +
                      2LL * m.StageBoundaryCount[1] + m.StageBoundaryCount[2] + 8LL * m.StageBoundaryCount[3];
}

void RefuseCount(const std::string& path, long long index, const std::string& what, int value, int low, int high) {
  long long line = 0;
  if (!path.empty()) {
    try {
      // Before a value is read, the reader stands on its line (a value that ends its line
      // takes the line end with it).
      platform::StreamReader in(path);
      in.Skip(index);
      line = in.Line();
    } catch (const platform::PlatformError&) {
    }
  }
  const std::string where = line > 0 ? std::to_string(line) + " 行目：" : std::string();
  platform::Raise(platform::kErrSubscript, where + what + "（" + std::to_string(value) + "）が " + std::to_string(low) +
                                               "～" + std::to_string(high) + " の範囲にありません。");
}

void PrintStageData(resultfiles::TextWriter& listing) {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  std::string line;
  listing.PutLine();
  listing.PutLine("***** 節点座標 ***** ");
  listing.PutLine();
  listing.PutLine("    Node No           x-directon          y-direction ");
  for (int node = 1; node <= m.StageNodeCount; ++node) {
    line.clear();
    AppendWholeNumber(line, node, "###", 10);
    model::AppendField(line, E.NodeCoordinate(node, 1), "0.0##", 20);
    model::AppendField(line, E.NodeCoordinate(node, 2), "0.0##", 20);
    listing.PutLine(line);
  }
  listing.PutLine();
  listing.PutLine("***** 要素構成節点番号と材料定数 *****");
  listing.PutLine();
  listing.PutLine("Element No.  (1)  (2)  (3)  (4)  リフト番号　　熱伝導率　　密度　　比熱　　厚さ");
  for (int e = 1; e <= m.StageElementCount; ++e) {
    line.clear();
    AppendWholeNumber(line, e, "###", 10);
    for (int i = 1; i <= m.NodesPerElement; ++i) AppendWholeNumber(line, E.ElementNodes(e, i), "###", 5);
    AppendWholeNumber(line, E.ElementLiftNo[e], "##0", 10);
    for (int k = 1; k <= m.MaterialConstantCount; ++k) AppendExponentField(line, E.ElementProperty(e, k));
    listing.PutLine(line);
  }
  listing.PutLine();
  listing.PutLine("***** 温度規定境界 *****");
  listing.PutLine();
  listing.PutLine("Node No.      Temperature");
  for (int q = 1; q <= m.StageBoundaryCount[1]; ++q) {
    line.clear();
    AppendWholeNumber(line, E.FixedNodeNumber[q], "###", 5);
    model::AppendField(line, E.FixedNodeTemperature[q], " ##0.0##", 15);
    listing.PutLine(line);
  }
  listing.PutLine();
  listing.PutLine("***** 内部発熱要素 *****");
  listing.PutLine();
  listing.PutLine("Element No.");
  for (int j = 1; j <= m.StageBoundaryCount[2]; ++j) {
    line.clear();
    AppendWholeNumber(line, E.HeatElementNumber[j], "###", 5);
    listing.PutLine(line);
  }
  listing.PutLine();
  listing.PutLine("***** 熱伝達境界 *****");
  listing.PutLine();
  listing.PutLine("Element No. 節点１　節点２　 Step1  Step2　  熱伝達率１　  熱伝達率２　  熱伝達率３");
  for (int k = 1; k <= m.StageBoundaryCount[3]; ++k) {
    line.clear();
    AppendWholeNumber(line, E.EdgeData(k, 1), "###", 7);
    for (int c = 2; c <= 5; ++c) AppendWholeNumber(line, E.EdgeData(k, c), "###", 8);
    for (int c = 1; c <= 3; ++c) model::AppendField(line, E.EdgeCoefficient(k, c), "0.0##", 15);
    listing.PutLine(line);
  }
  listing.PutLine();
}

}  // namespace heat
