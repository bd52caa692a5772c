#include "editors/thermal_data_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "heat/result_files.h"
#include "model/errorbox.h"
#include "model/fem_crack_mesh.h"
#include "model/format.h"
#include "model/model.h"
#include "model/thermal_deck.h"
#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"
#include "workflow/menu_chain.h"

namespace editors {
namespace {

using model::ThermalMesh;
using platform::PlatformError;

constexpr const char* kTitle = "温度デ－タの読み込み";
constexpr const char* kNothingWritten = "\r\r要素の温度デ－タ（.dt）は作成されていません。";
constexpr const char* kRunAgain = "\r\r温度解析をやり直してから、温度デ－タを読み込んでください。";

void Tell(const std::string& text) {
  platform::UI().MessageBox(text + kNothingWritten, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, kTitle);
}

// A reason to write nothing, found while the inputs are read or compared.
struct Refusal {
  std::string text;
};

std::string Str(long long v) { return std::to_string(v); }
std::string NumberText(double v) {
  if (std::fabs(v) < 1e9 && v == std::floor(v)) return Str(static_cast<long long>(v));
  return model::FormatNumber(v, "0.0##");
}

// ---------------------------------------------------------------- the thermal run

// The lift stages of the step table: lift l's records are steps first[l] + 1 .. first[l + 1]
// and carry nodes[l] nodes; first[lifts + 1] is the last step.
struct Stages {
  int lifts = 0;
  int steps = 0;
  std::vector<int> first;
  std::vector<int> nodes;
};

void CheckRange(long long value, long long low, long long high, const std::string& name) {
  if (value >= low && value <= high) return;
  platform::Raise(platform::kErrSubscript,
                  name + " " + Str(value) + " が " + Str(low) + "～" + Str(high) + " の範囲にありません。");
}

Stages ReadStages(platform::StreamReader& in) {
  const ThermalMesh& m = model::Model();
  Stages t;
  t.lifts = in.ReadInt16();
  CheckRange(t.lifts, 1, m.MaxLifts, "リフト数");
  t.steps = in.ReadInt16();
  CheckRange(t.steps, 0, m.MaxSteps, "最終ステップ番号");
  in.Skip(2);
  t.first.assign(static_cast<std::size_t>(t.lifts) + 2, 0);
  t.nodes.assign(static_cast<std::size_t>(t.lifts) + 1, 0);
  for (int l = 1; l <= t.lifts; ++l) {
    const std::string lift = "リフト" + Str(l) + "の";
    t.first[l] = in.ReadInt16();
    t.nodes[l] = in.ReadInt16();
    in.Skip();
    // Lift 1 starts the run; a later lift starts no earlier, and no stage loses nodes.
    CheckRange(t.first[l], t.first[l - 1], l == 1 ? 0 : t.steps, lift + "最初のステップ");
    CheckRange(t.nodes[l], std::max(t.nodes[l - 1], 1), m.MaxNodes, lift + "節点数");
  }
  t.first[t.lifts + 1] = t.steps;
  return t;
}

Stages ReadStepTable(const std::string& path) {
  platform::StreamReader in(path);
  try {
    return ReadStages(in);
  } catch (const PlatformError& e) {
    const std::string what = e.description().empty() ? platform::ErrorDescription(e.number()) : e.description();
    throw Refusal{"ファイル " + path + " を読み込めません。\r" + Str(in.Line()) + " 行目（見出し）：" + what +
                  kRunAgain};
  }
}

// ---------------------------------------------------------------- the crack-analysis mesh

// A quadrilateral or bar of the crack mesh: its corners, as indexes of the nodal increments
// of the mapping (thermal nodes in AsIs, node rows in SelectedAverage; 0 for a node that
// takes no increment).
struct LoadedElement {
  int count = 0;
  int node[4] = {0, 0, 0, 0};
};

// The shown thermal mesh, taken before the crack mesh is loaded over the current counts.
struct ThermalNodes {
  int count = 0;
  std::vector<float> height;  // 1..count, single precision as the levels compare them
  std::vector<char> selected;
};

ThermalNodes TakeThermalNodes() {
  const ThermalMesh& m = model::Model();
  ThermalNodes t;
  t.count = std::max<int>(m.NodeCount, 0);
  t.height.assign(static_cast<std::size_t>(t.count) + 1, 0.0f);
  t.selected.assign(static_cast<std::size_t>(t.count) + 1, 0);
  for (int n = 1; n <= t.count; ++n) {
    t.height[n] = static_cast<float>(m.NodeY(n));
    t.selected[n] = n <= m.NodeSelected.UBound() && m.NodeSelected(n) == 1;
  }
  return t;
}

// The levels of the averaging mode: the distinct heights of the thermal nodes, ascending;
// each used level (1..rows) with the number of its selected nodes.
struct Levels {
  std::vector<float> height;    // 1..L
  std::vector<int> levelOf;     // thermal node -> its level if selected and used, else 0
  std::vector<float> selected;  // 1..rows: selected nodes of the level
  int rows = 0;                 // crack-mesh node rows R
  int perRow = 0;               // nodes per row P
};

Levels MakeLevels(const ThermalNodes& t) {
  const ThermalMesh& m = model::Model();
  Levels v;
  std::vector<float> h(t.height.begin() + 1, t.height.end());
  std::sort(h.begin(), h.end());
  h.erase(std::unique(h.begin(), h.end()), h.end());
  v.height.assign(1, 0.0f);
  v.height.insert(v.height.end(), h.begin(), h.end());
  const int levels = static_cast<int>(h.size());

  v.rows = m.NewLayerCount + m.LowerLayerCount + 3;
  v.perRow = m.HalfWidthDivisions * m.SectionCount + 1;
  if (v.rows < 1 || v.perRow < 1 || static_cast<long long>(v.rows) * v.perRow > m.CrackNodeCount)
    throw Refusal{"ひび割れ解析用の要素分割の節点の並び（" + Str(v.rows) + " 段 × " + Str(v.perRow) +
                  " 節点）が、その節点数（" + Str(m.CrackNodeCount) + "）と合いません。"};
  if (v.rows > levels)
    throw Refusal{"ひび割れ解析用の要素分割の節点の段数（" + Str(v.rows) + "）が、温度解析の要素分割の高さの数（" +
                  Str(levels) + "）より多くなっています。\r\r「選択した節点の平均値を利用」は、下から順に各段の高さが" +
                  "温度解析の要素分割の高さに対応する場合に使えます。"};

  v.levelOf.assign(static_cast<std::size_t>(t.count) + 1, 0);
  v.selected.assign(static_cast<std::size_t>(v.rows) + 1, 0.0f);
  std::vector<int> count(static_cast<std::size_t>(v.rows) + 1, 0);
  for (int n = 1; n <= t.count; ++n) {
    if (!t.selected[n]) continue;
    const int level = static_cast<int>(std::lower_bound(h.begin(), h.end(), t.height[n]) - h.begin()) + 1;
    if (level > v.rows) continue;
    v.levelOf[n] = level;
    ++count[level];
  }
  std::string missing;
  int missingCount = 0;
  for (int level = 1; level <= v.rows; ++level) {
    v.selected[level] = static_cast<float>(count[level]);
    if (count[level] > 0) continue;
    if (++missingCount <= 5) missing += (missing.empty() ? "" : "、") + model::FormatNumber(v.height[level], "0.0##");
  }
  if (missingCount > 0)
    throw Refusal{"高さ " + missing + (missingCount > 5 ? " など" : "") + " mm の節点が選択されていません（" +
                  Str(missingCount) + " か所）。\r\rひび割れ解析用の要素分割の下から " + Str(v.rows) +
                  " 段の高さには、それぞれ節点を１つ以上選択してください。"};
  return v;
}

// The quadrilaterals and bars of the crack mesh, in element order, with their nodes mapped.
std::vector<LoadedElement> LoadedElements(ThermalDataMode mode, int thermalNodes, const Levels& levels) {
  const ThermalMesh& m = model::Model();
  std::vector<LoadedElement> out;
  for (int e = 1; e <= m.CrackElementCount; ++e) {
    const int kind = m.CrackElementTable(e, 1);
    if (kind != 0 && kind != 1) continue;
    LoadedElement el;
    el.count = kind == 0 ? 4 : 2;
    for (int k = 1; k <= el.count; ++k) {
      const int n = m.CrackElementTable(e, 1 + k);
      if (n < 1 || n > m.CrackNodeCount)
        throw Refusal{"ひび割れ解析用の要素分割の要素 " + Str(e) + " の節点 " + Str(n) + " が、節点 1～" +
                      Str(m.CrackNodeCount) + " にありません。"};
      if (mode == ThermalDataMode::AsIs) {
        if (n > thermalNodes)
          throw Refusal{"ひび割れ解析用の要素分割の要素 " + Str(e) + " の節点 " + Str(n) +
                        " が、温度解析の要素分割（節点 1～" + Str(thermalNodes) +
                        "）にありません。\r\r「そのまま利用（スラブ等）」は、ひび割れ解析用の要素分割の節点番号が"
                        "温度解析の節点番号と同じ場合に使えます。"};
        el.node[k - 1] = n;
      } else {
        // Rows of consecutive numbers from the bottom; a node above the rows takes 0.
        const int row = (n - 1) / levels.perRow + 1;
        el.node[k - 1] = row <= levels.rows ? row : 0;
      }
    }
    out.push_back(el);
  }
  return out;
}

// ---------------------------------------------------------------- the increments and ".dt"

float ToSingle(double v) {
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) platform::Raise(platform::kErrOverflow);
  return static_cast<float>(v);
}

class IncrementWriter {
 public:
  IncrementWriter(ThermalDataMode mode, const Stages& stages, const ThermalNodes& thermal, const Levels& levels,
                  const std::vector<LoadedElement>& elements)
      : mode_(mode), stages_(stages), thermal_(thermal), levels_(levels), elements_(elements) {
    increment_.assign(static_cast<std::size_t>(thermal.count) + 1, 0.0f);
    levelSum_.assign(static_cast<std::size_t>(levels.rows) + 1, 0.0f);
    rowValue_.assign(static_cast<std::size_t>(levels.rows) + 1, 0.0f);
  }

  // Steps 1..steps of the increments file into the element file.
  void Write(platform::StreamReader& del, resultfiles::TextWriter& dt, int steps) {
    std::string& out = dt.AsciiBuffer();
    int lift = 1;
    for (int s = 1; s <= steps; ++s) {
      while (s > stages_.first[lift + 1]) ++lift;
      ReadRecord(del, s, stages_.nodes[lift]);
      const float* value = mode_ == ThermalDataMode::AsIs ? increment_.data() : RowValues();
      int written = 0;
      for (const LoadedElement& el : elements_) {
        float sum = 0.0f;
        for (int k = 0; k < el.count; ++k) sum += value[el.node[k]];
        const float mean = sum / static_cast<float>(el.count);
        if (!std::isfinite(mean)) platform::Raise(platform::kErrOverflow);
        fields_.Append(out, mean);
        if (++written % 10 == 0) out += "\r\n";
      }
      // Every step starts on a new line, even after a full line.
      out += "\r\n";
      dt.MaybeFlush();
    }
  }

 private:
  // Record s: its number, its age (not used), the increments of nodes 1..count.
  void ReadRecord(platform::StreamReader& in, int s, int count) {
    try {
      const double number = in.ReadDouble();
      if (number != s)
        platform::Raise(platform::kErrSubscript, "記録の番号 " + NumberText(number) + " が、ステップ " + Str(s) +
                                                     " と合いません（解析ステップのファイル .stp と合っていません）。");
      in.Skip();
      for (int node = 1; node <= count;) {
        std::size_t got = 0;
        const double* v = in.ReadRun(static_cast<std::size_t>(count - node + 1), got);
        for (std::size_t i = 0; i < got; ++i) increment_[static_cast<std::size_t>(node) + i] = ToSingle(v[i]);
        node += static_cast<int>(got);
      }
    } catch (const PlatformError& e) {
      const std::string what = e.description().empty() ? platform::ErrorDescription(e.number()) : e.description();
      throw Refusal{"ファイル " + in.path() + " を読み込めません。\r" + Str(in.Line()) + " 行目（ステップ " + Str(s) +
                    " の記録）：" + what + kRunAgain};
    }
  }

  // The increment of every crack-mesh node row (index 0: the nodes above the rows, 0): the
  // mean of the selected nodes of its level, summed in node order in single precision.
  const float* RowValues() {
    std::fill(levelSum_.begin(), levelSum_.end(), 0.0f);
    for (int n = 1; n <= thermal_.count; ++n)
      if (const int level = levels_.levelOf[n]) levelSum_[level] += increment_[n];
    for (int h = 1; h <= levels_.rows; ++h) rowValue_[h] = levelSum_[h] / levels_.selected[h];
    return rowValue_.data();
  }

  ThermalDataMode mode_;
  const Stages& stages_;
  const ThermalNodes& thermal_;
  const Levels& levels_;
  const std::vector<LoadedElement>& elements_;
  std::vector<float> increment_;  // thermal nodes 1..count at the current step
  std::vector<float> levelSum_;
  std::vector<float> rowValue_;
  model::TemperatureFieldCache fields_;
};

// Reads, checks and writes; a refusal or a failure escapes to the caller, with ".dt" as it
// was.
bool Export(ThermalDataMode mode) {
  ThermalMesh& m = model::Model();
  const std::string base = m.BasePath;
  const ThermalNodes thermal = TakeThermalNodes();
  if (thermal.count < 1)
    throw Refusal{"温度解析の要素分割が読み込まれていません。\r\r「温度デ－タの読み込み」を選び直してください。"};

  std::string reading = base + model::kThermalStepsExt;
  Stages stages;
  try {
    stages = ReadStepTable(reading);
  } catch (const PlatformError& e) {
    if (e.number() != platform::kErrFileNotFound) throw;
    throw Refusal{"ファイル " + reading +
                  " が見つかりません。\r\r温度解析を行ってから、温度デ－タを読み込んでください。"};
  }
  if (stages.nodes[stages.lifts] != thermal.count)
    throw Refusal{"ファイル " + reading + " の温度解析の節点数（" + Str(stages.nodes[stages.lifts]) +
                  "）が、表示している温度解析の要素分割の節点数（" + Str(thermal.count) + "）と合いません。" +
                  kRunAgain};

  // The loader shows its own failure.
  if (!model::ReadFEMCrackMesh()) return false;
  if (m.CrackStepCount < 1)
    throw Refusal{
        "ひび割れ解析用の要素分割のステップ数が 0 です。\r\r「クラック優先度」で要素分割を作り直してください。"};
  if (m.CrackStepCount > stages.steps)
    throw Refusal{"ひび割れ解析のステップ数（" + Str(m.CrackStepCount) + "）が、温度解析のステップ数（" +
                  Str(stages.steps) + "）を超えています。"};

  Levels levels;
  if (mode == ThermalDataMode::SelectedAverage) levels = MakeLevels(thermal);
  const std::vector<LoadedElement> elements = LoadedElements(mode, thermal.count, levels);

  reading = base + heat::kTemperatureIncrementsExt;
  std::optional<platform::StreamReader> del;
  try {
    del.emplace(reading);
  } catch (const PlatformError& e) {
    if (e.number() != platform::kErrFileNotFound) throw;
    throw Refusal{"ファイル " + reading +
                  " が見つかりません。\r\r温度解析を行ってから、温度デ－タを読み込んでください。"};
  }
  // Written beside the old file and put in its place only when complete: a short
  // increments file found half-way leaves the old ".dt" as it was.
  resultfiles::TextWriter dt(base + kElementTemperaturesExt);
  IncrementWriter(mode, stages, thermal, levels, elements).Write(*del, dt, m.CrackStepCount);
  del->Close();
  try {
    dt.Close();
  } catch (const platform::FileError& e) {
    model::ErrorNumberBox(e);
    return false;
  }
  m.StepCounter = static_cast<int16_t>(stages.steps);
  return true;
}

}  // namespace

bool CreateThermalData(ThermalDataMode mode) {
  ThermalMesh& m = model::Model();
  // The crack mesh's loader sets the current counts; the editor still shows the thermal mesh.
  const int16_t shownNodes = m.NodeCount;
  const int16_t shownElements = m.ElementCount;
  bool written = false;
  std::string refusal;
  const bool ran = model::WithErrorNumberBox([&] {
    try {
      const platform::BusyCursor busy;
      written = Export(mode);
    } catch (const Refusal& r) {
      refusal = r.text;
    }
  });
  m.NodeCount = shownNodes;
  m.ElementCount = shownElements;
  if (!refusal.empty()) Tell(refusal);
  if (!ran || !written) return false;
  workflow::ApplyStepChain(workflow::StepWriter::CreateThermalData);
  return true;
}

}  // namespace editors
