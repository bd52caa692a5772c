#include "model/thermal_deck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "model/attribute_files.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"

namespace model {
namespace {

using platform::TextReader;
using resultfiles::TextWriter;

constexpr const char* kSectionMeshExt = ".wme";
constexpr const char* kLiftDatesExt = ".wk4";
constexpr const char* kStepScheduleExt = ".wk5";

// A step date may lie up to half an hour from its elapsed time (dates are rounded to the
// hour) plus the two decimals the step schedule keeps of the hours.
constexpr double kStepDateToleranceHours = 0.51;

constexpr const char* kSaveErrorTitle = "温度解析デ－タ保存エラ－";
constexpr const char* kNothingSaved = "温度解析デ－タは保存されていません。";

// The value as the 15 significant digits of its decimal text.
double FifteenDigits(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", v);
  return std::strtod(text, nullptr);
}

void Refuse(const std::string& reason) {
  platform::UI().MessageBox(reason + "\r\n" + kNothingSaved, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                            kSaveErrorTitle);
}

// The section mesh: counts, node coordinates and element corners.
void ReadSectionMeshFile(const std::string& path) {
  ThermalMesh& m = Model();
  TextReader in(path);
  m.NodeCount = in.ReadInt16();
  m.ElementCount = in.ReadInt16();
  for (int u = 1; u <= m.NodeCount; ++u) {
    (void)in.ReadInt16();
    m.NodeX(u) = in.ReadDouble();
    m.NodeY(u) = in.ReadDouble();
  }
  for (int e = 1; e <= m.ElementCount; ++e) {
    (void)in.ReadInt16();
    for (int k = 1; k <= 4; ++k) m.ElementNodes(e, k) = in.ReadInt16();
  }
}

// The step schedule: lift and step counts, each lift's first step, the elapsed hours.
void ReadStepSchedule(const std::string& path) {
  ThermalMesh& m = Model();
  TextReader in(path);
  m.LiftCount = in.ReadInt16();
  m.StepCount = in.ReadInt16();
  for (int j = 1; j <= m.LiftCount; ++j) {
    m.LiftStageTable(j, 1) = in.ReadInt16();
    (void)in.ReadInt16();
    (void)in.ReadInt16();
  }
  for (int k = 0; k <= m.StepCount; ++k) m.StepHours(k) = in.ReadDouble();
}

struct Stage {
  int nodes = 0;     // Nj
  int elements = 0;  // Ej
};

// Stage j holds elements 1..Ej (Ej the highest element of lifts 0..j) and nodes 1..Nj (the
// highest node those elements use).
Stage CutStage(int j) {
  const ThermalMesh& m = Model();
  Stage s;
  for (int e = 1; e <= m.ElementCount; ++e) {
    if (m.ElementLiftNo(e) > j) continue;
    s.elements = std::max(s.elements, e);
    for (int k = 1; k <= m.NodesPerElement; ++k) s.nodes = std::max<int>(s.nodes, m.ElementNodes(e, k));
  }
  return s;
}

// Why the stages cannot be written, or nothing when they can: every element of a stage must
// be a proper element of the mesh and belong to a lift placed by then. Stages are cut by
// numbering, so an element of a later lift numbered before the stage's last element would
// stand in the section before it is placed (or use nodes the stage does not have).
std::optional<std::string> CheckStages(const std::vector<Stage>& stages) {
  const ThermalMesh& m = Model();
  for (int j = 1; j < static_cast<int>(stages.size()); ++j) {
    const Stage& s = stages[j];
    for (int e = 1; e <= s.elements; ++e) {
      for (int k = 1; k <= m.NodesPerElement; ++k) {
        const int n = m.ElementNodes(e, k);
        if (n < 1 || n > m.NodeCount)
          return "要素" + std::to_string(e) + "の節点番号" + std::to_string(n) + "が、メッシュの節点（1～" +
                 std::to_string(m.NodeCount) + "）にありません。\r\nメッシュを作り直してください。";
      }
      if (m.ElementLiftNo(e) > j)
        return "要素番号がリフトの順になっていません。\r\nリフト" + std::to_string(j) + "の解析領域（要素1～" +
               std::to_string(s.elements) + "）に、まだ打設されていないリフト" + std::to_string(m.ElementLiftNo(e)) +
               "の要素" + std::to_string(e) +
               "が入ります。\r\n下のリフトのブロックから順に入力して、メッシュを作り直してください。";
    }
  }
  return std::nullopt;
}

// The step calendar and the rise table exist only in memory; they must have been built for
// this project and belong to the step table on disk, not to an earlier schedule.
std::optional<std::string> CheckStepTables() {
  const ThermalMesh& m = Model();
  const std::string again =
      "\r\n解析ステップの日時と断熱温度上昇量は、"
      "このプログラムを起動してからこのデ－タについて設定したものしか使えません。";
  bool calendarOk = m.StepDateBasePath == m.BasePath && m.StepCount >= 0 && m.StepDate.UBound() >= m.StepCount;
  for (int k = 0; calendarOk && k <= m.StepCount; ++k) {
    const double hours = (m.StepDate(k) - m.StepDate(0)) * 24.0;
    if (!(std::fabs(hours - (m.StepHours(k) - m.StepHours(0))) <= kStepDateToleranceHours)) calendarOk = false;
  }
  if (!calendarOk) return "解析ステップの設定を行った後に、温度解析デ－タの保存を行ってください。" + again;
  // The rise table is sized to the step schedule it was computed from.
  if (m.AdiabaticRiseBasePath != m.BasePath || m.AdiabaticRise.UBound1() != m.StepCount ||
      m.AdiabaticRise.UBound2() != m.LiftCount)
    return "断熱温度上昇量の設定を行った後に、温度解析デ－タの保存を行ってください。" + again;
  return std::nullopt;
}

void AppendStage(std::string& out, const Stage& s, int j) {
  ThermalMesh& m = Model();
  int fixedNodes = 0;
  for (int u = 1; u <= s.nodes; ++u)
    if (m.NodeFixedTemperature(u) == 1) ++fixedNodes;
  int heatElements = 0;
  for (int e = 1; e <= s.elements; ++e)
    if (m.ElementHeatGeneration(e) == 1) ++heatElements;
  const int records = m.BoundaryEdgeCount(j);

  for (int v : {s.nodes, s.elements, static_cast<int>(m.NodesPerElement), static_cast<int>(m.DofPerNode),
                static_cast<int>(m.GaussPointsPerAxis), static_cast<int>(m.GaussPointCount),
                static_cast<int>(m.SpaceDimensions)})
    AppendField(out, v, "##0", 5);
  out += "\r\n";
  for (int v : {fixedNodes, heatElements, records}) AppendField(out, v, "##0", 5);
  out += "\r\n";

  for (int u = 1; u <= s.nodes; ++u) {
    AppendField(out, u, "###0", 10);
    AppendField(out, m.NodeX(u), "0.0##", 10);
    AppendField(out, m.NodeY(u), "0.0##", 10);
    out += "\r\n";
  }
  for (int e = 1; e <= s.elements; ++e) {
    AppendField(out, e, "###0", 10);
    for (int k = 1; k <= m.NodesPerElement; ++k) AppendField(out, m.ElementNodes(e, k), "###0", 6);
    AppendField(out, m.ElementLiftNo(e), "###0", 8);
    for (int k = 1; k <= m.MaterialConstantCount; ++k) AppendField(out, m.ElementProperty(e, k), "0.000E+00", 16);
    out += "\r\n";
  }
  for (int u = 1; u <= s.nodes; ++u) {
    if (m.NodeFixedTemperature(u) != 1) continue;
    AppendField(out, u, "###0", 5);
    AppendField(out, m.NodeInitialTemperature(u), "##0.0##", 15);
    out += "\r\n";
  }
  for (int e = 1; e <= s.elements; ++e) {
    if (m.ElementHeatGeneration(e) != 1) continue;
    AppendField(out, e, "##0", 10);
    out += "\r\n";
  }
  for (int r = 1; r <= records; ++r) {
    for (int k = 1; k <= 5; ++k) AppendField(out, m.BoundaryEdge(j, r, k), "##0", 6);
    for (int k = 1; k <= 3; ++k) AppendField(out, m.BoundaryCoefficient(j, r, k), "0.0000", 15);
    out += "\r\n";
  }
  for (int u = 1; u <= s.nodes; ++u) {
    AppendField(out, m.NodeInitialTemperature(u), "#0.0##", 10);
    out += "\r\n";
  }

  m.StageBoundaryCount[1] = static_cast<int16_t>(fixedNodes);
  m.StageBoundaryCount[2] = static_cast<int16_t>(heatElements);
  m.StageBoundaryCount[3] = static_cast<int16_t>(records);
}

// Header and lift lines of a step table; divisor 5 gives the coarse table of the composite
// model, whose steps are every fifth fine step.
void AppendStepHeader(std::string& out, int divisor, int largestNodes, int largestElements) {
  const ThermalMesh& m = Model();
  for (int v : {static_cast<int>(m.LiftCount), m.StepCount / divisor, largestNodes, largestElements}) {
    AppendField(out, v, "###0", 5);
    out += "\r\n";
  }
  for (int j = 1; j <= m.LiftCount; ++j) {
    AppendField(out, m.LiftStageTable(j, 1) / divisor, "###0", 5);
    AppendField(out, m.LiftStageTable(j, 2), "###0", 5);
    AppendField(out, m.LiftStageTable(j, 3), "###0", 5);
    out += "\r\n";
  }
}

void AppendStepLine(std::string& out, int number, int k) {
  const ThermalMesh& m = Model();
  const platform::DateTime d = m.StepDate(k);
  AppendField(out, number, "##0", 5);
  AppendField(out, m.StepHours(k), "###0.00", 10);
  AppendField(out, platform::Year(d), "###0", 6);
  AppendField(out, platform::Month(d), "#0", 4);
  AppendField(out, platform::Day(d), "#0", 4);
  AppendField(out, platform::Hour(d), "00.00", 10);
  AppendField(out, m.StepAmbientTemperature(k), "#0.00", 8);
  for (int lift = 1; lift <= m.LiftCount; ++lift) AppendField(out, m.AdiabaticRise(k, lift), "#0.0000", 10);
  out += "\r\n";
}

// Reads a deck free-format while ignoring every failing read: the target of a read that
// fails keeps its value. Once the file is missing or used up every further read would fail
// too, so the reader stops there and the loops stop with it.
class LenientReader {
 public:
  explicit LenientReader(const std::string& path) {
    try {
      in_.emplace(path);
    } catch (const platform::PlatformError&) {
      ended_ = true;
    }
  }
  bool ended() const { return ended_; }

  template <class Store>
  void Double(Store store) {
    Step([&] {
      const double v = in_->ReadDouble();
      store(v);
    });
  }
  template <class Store>
  void Int(Store store) {
    Step([&] {
      const int16_t v = in_->ReadInt16();
      store(v);
    });
  }
  void Skip() {
    Step([&] { (void)in_->ReadDouble(); });
  }

 private:
  template <class F>
  void Step(F&& read) {
    if (ended_) return;
    try {
      read();
    } catch (const platform::PlatformError& e) {
      if (e.number() == platform::kErrPastEndOfFile) ended_ = true;
    }
  }
  std::optional<TextReader> in_;
  bool ended_ = false;
};

}  // namespace

bool IsCompositeLift(double k, double alpha) { return FifteenDigits(k) == 999.0 && FifteenDigits(alpha) == 999.0; }

void CheckCompositeHeat(int16_t& flag) {
  ThermalMesh& m = Model();
  flag = 0;
  try {
    TextReader wk4(m.BasePath + kLiftDatesExt);
    const int16_t count = wk4.ReadInt16();
    // A count the lift tables cannot hold is as unreadable as a missing file.
    if (count >= 0 && count <= m.MaxLifts) m.LiftCount = count;
  } catch (const platform::PlatformError&) {
  }
  // Nor is a table made larger than that for a count left by an earlier, failed load.
  const int lifts = std::min<int>(m.LiftCount, m.MaxLifts);
  m.LiftData.ReDim(lifts, 5);
  try {
    ReadLiftParameters(m.BasePath + kLiftParametersExt, lifts);
  } catch (const platform::PlatformError&) {
    // Lifts that could not be read stay zero and so are not composite.
  }
  for (int j = 1; j <= lifts; ++j)
    if (IsCompositeLift(m.LiftData(j, 4), m.LiftData(j, 5))) flag = 1;
}

bool WriteThermalDeck() {
  ThermalMesh& m = Model();
  const std::string base = m.BasePath;

  InitModelArrays();
  ReadSectionMeshFile(base + kSectionMeshExt);
  ReadThermalMaterials(base + kThermalMaterialsExt, m.ElementCount);
  m.LiftCount = ReadElementLifts(base + kElementLiftsExt, m.ElementCount);
  ReadLiftParameters(base + kLiftParametersExt, m.LiftCount);
  ReadInitialTemperatures(base + kInitialTemperaturesExt, m.NodeCount);
  ReadHeatGenerationFlags(base + kHeatGenerationFlagsExt, m.ElementCount);
  ReadHeatTransferBoundaries(base + kHeatTransferBoundariesExt, m.LiftCount);
  CheckCompositeHeat(m.CompositeHeatModel);
  const bool composite = m.CompositeHeatModel == 1;

  // The lift count of the lift dates (or of the element lifts) decides the stages.
  const int stageCount = m.LiftCount;
  std::vector<Stage> stages(static_cast<std::size_t>(std::max(stageCount, 0)) + 1);
  int largestNodes = 0, largestElements = 0;
  for (int j = 1; j <= stageCount; ++j) {
    stages[j] = CutStage(j);
    m.LiftStageTable(j, 2) = static_cast<int16_t>(stages[j].nodes);
    m.LiftStageTable(j, 3) = static_cast<int16_t>(stages[j].elements);
    largestNodes = std::max(largestNodes, stages[j].nodes);
    largestElements = std::max(largestElements, stages[j].elements);
  }

  ReadStepSchedule(base + kStepScheduleExt);
  ReadAmbientTemperatures(base + kAmbientTemperaturesExt, m.StepCount);

  if (auto reason = CheckStepTables()) {
    Refuse(*reason);
    return false;
  }
  if (auto reason = CheckStages(stages)) {
    Refuse(*reason);
    return false;
  }

  // The deck and its step tables are one set: all of them are replaced, or none.
  resultfiles::FileSet set;
  TextWriter& deck = set.Add(base + kThermalDeckExt);
  std::string& d = deck.Buffer();
  AppendField(d, stageCount, "###", 5);
  d += "\r\n";
  for (int j = 1; j <= stageCount; ++j) AppendStage(d, stages[j], j);

  TextWriter* fine = composite ? &set.Add(base + kFineThermalStepsExt) : nullptr;
  TextWriter& steps = set.Add(base + kThermalStepsExt);
  if (fine) {
    AppendStepHeader(fine->Buffer(), 1, largestNodes, largestElements);
    AppendStepHeader(steps.Buffer(), 5, largestNodes, largestElements);
  } else {
    AppendStepHeader(steps.Buffer(), 1, largestNodes, largestElements);
  }
  for (int k = 0; k <= m.StepCount; ++k) {
    if (fine) {
      AppendStepLine(fine->Buffer(), k, k);
      if (k % 5 == 0) AppendStepLine(steps.Buffer(), k / 5, k);
    } else {
      AppendStepLine(steps.Buffer(), k, k);
    }
  }

  set.Commit();
  return true;
}

void ReadThermalDeck() {
  ThermalMesh& m = Model();
  platform::BusyCursor busy;
  m.DataFileName = m.BasePath + kThermalDeckExt;

  int16_t stageNodes = 0, stageElements = 0;
  {
    LenientReader in(m.DataFileName);
    in.Int([&](int16_t v) { m.LiftCount = v; });
    for (int i = 1; i <= m.LiftCount && !in.ended(); ++i) {
      in.Int([&](int16_t v) { stageNodes = v; });
      in.Int([&](int16_t v) { stageElements = v; });
      in.Int([&](int16_t v) { m.NodesPerElement = v; });
      in.Int([&](int16_t v) { m.DofPerNode = v; });
      in.Int([&](int16_t v) { m.GaussPointsPerAxis = v; });
      in.Int([&](int16_t v) { m.GaussPointCount = v; });
      in.Int([&](int16_t v) { m.SpaceDimensions = v; });
      for (int k = 1; k <= 3; ++k) in.Int([&](int16_t v) { m.StageBoundaryCount[k] = v; });

      for (int u = 1; u <= stageNodes && !in.ended(); ++u) {
        in.Skip();
        in.Double([&](double v) { m.NodeX(u) = v; });
        in.Double([&](double v) { m.NodeY(u) = v; });
      }
      for (int e = 1; e <= stageElements && !in.ended(); ++e) {
        in.Skip();
        for (int k = 1; k <= m.NodesPerElement; ++k) in.Int([&](int16_t v) { m.ElementNodes(e, k) = v; });
        in.Int([&](int16_t v) { m.ElementLiftNo(e) = v; });
        for (int k = 1; k <= m.MaterialConstantCount; ++k) in.Double([&](double v) { m.ElementProperty(e, k) = v; });
      }
      // The fixed temperatures land in the first entries; the initial temperatures below
      // overwrite them.
      for (int f = 1; f <= m.StageBoundaryCount[1] && !in.ended(); ++f) {
        in.Skip();
        in.Double([&](double v) { m.NodeInitialTemperature(f) = v; });
      }
      for (int h = 1; h <= m.StageBoundaryCount[2] && !in.ended(); ++h) in.Skip();
      for (int r = 1; r <= m.StageBoundaryCount[3] && !in.ended(); ++r) {
        for (int k = 1; k <= 5; ++k) in.Int([&](int16_t v) { m.BoundaryEdge(i, r, k) = v; });
        for (int k = 1; k <= 3; ++k) in.Double([&](double v) { m.BoundaryCoefficient(i, r, k) = v; });
      }
      for (int u = 1; u <= stageNodes && !in.ended(); ++u)
        in.Double([&](double v) { m.NodeInitialTemperature(u) = v; });
    }
  }
  {
    LenientReader in(m.BasePath + kThermalStepsExt);
    in.Int([&](int16_t v) { m.LiftCount = v; });
    in.Int([&](int16_t v) { m.StepCount = v; });
    in.Skip();
    in.Skip();
    for (int i = 1; i <= m.LiftCount && !in.ended(); ++i)
      for (int k = 1; k <= 3; ++k) in.Int([&](int16_t v) { m.LiftStageTable(i, k) = v; });
    for (int k = 0; k <= m.StepCount && !in.ended(); ++k) {
      in.Skip();
      in.Double([&](double v) { m.StepHours(k) = v; });
      for (int c = 1; c <= 4; ++c) in.Int([&](int16_t v) { m.StepCalendar(k, c) = v; });
      in.Double([&](double v) { m.StepAmbientTemperature(k) = v; });
      for (int lift = 1; lift <= m.LiftCount; ++lift) in.Skip();
    }
  }
  m.NodeCount = stageNodes;
  m.ElementCount = stageElements;
}

}  // namespace model
