#include "editors/region_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "heat/result_files.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "model/thermal_deck.h"
#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"

namespace editors {
namespace {

using model::AppendField;
using model::int16;
using model::ThermalMesh;
using platform::PlatformError;

// Far beyond any run (some eleven thousand years), so that every time the files carry stays
// a plain number.
constexpr double kLastHour = 1.0E8;

constexpr const char* kCPTitle = "ＣＰ法解析領域選択";
constexpr const char* kSurfaceTitle = "表面ひび割れ幅法の解析領域";
constexpr const char* kNothingWritten = "\r\r解析領域のファイルは作成されていません。";
constexpr const char* kRunAgain = "\r\r温度解析をやり直してから、解析領域を選択してください。";

void Tell(const std::string& text, const char* title) {
  platform::UI().MessageBox(text + kNothingWritten, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, title);
}

// ---------------------------------------------------------------- the region

struct Region {
  int lowestLift = 100;       // a
  int highestLift = 0;        // b
  std::vector<int> nodes;     // thermal number of region node r at r - 1, ascending
  std::vector<int> elements;  // thermal number of region element r at r - 1
  std::vector<int> numberOf;  // region number of each thermal node 0..NodeCount, 0 outside
  double smallestX = 1.0E8, smallestY = 1.0E8;
};

bool Selected(const model::Array1<int16>& flags, int i) { return i <= flags.UBound() && flags(i) == 1; }

// The selection as a region, or the reason it cannot be one: every selected element must
// stand on selected nodes only, and belong to a placed lift (the existing body below the
// lifts enters the CP method through the restraint coefficients, not as region elements).
std::string CutRegion(Region& r) {
  const ThermalMesh& m = model::Model();
  r.numberOf.assign(static_cast<std::size_t>(std::max<int>(m.NodeCount, 0)) + 1, 0);
  for (int n = 1; n <= m.NodeCount; ++n) {
    if (!Selected(m.NodeSelected, n)) continue;
    r.nodes.push_back(n);
    r.numberOf[n] = static_cast<int>(r.nodes.size());
    r.smallestX = std::min(r.smallestX, m.NodeX(n));
    r.smallestY = std::min(r.smallestY, m.NodeY(n));
  }
  for (int e = 1; e <= m.ElementCount; ++e) {
    if (!Selected(m.ElementSelected, e)) continue;
    const int lift = m.ElementLiftNo(e);
    if (lift < 1)
      return "選択した領域に、既設の部分（リフト番号" + std::to_string(lift) + "の要素" + std::to_string(e) +
             "）が入っています。\r\rＣＰ法の解析領域は、打設するリフトの要素だけを囲んで選択してください。"
             "\r既設の部分による拘束は、外部拘束係数で考慮されます。";
    for (int k = 1; k <= 4; ++k) {
      const int corner = m.ElementNodes(e, k);
      if (corner < 1 || corner > m.NodeCount || r.numberOf[corner] == 0)
        return "要素" + std::to_string(e) + "の節点" + std::to_string(corner) +
               "が選択されていません。\r\r要素の節点がすべて入るように、領域を選択し直してください。";
    }
    r.elements.push_back(e);
    r.lowestLift = std::min(r.lowestLift, lift);
    r.highestLift = std::max(r.highestLift, lift);
  }
  if (r.elements.empty())
    return "選択した領域に要素がありません。\r\rＣＰ法で計算する領域を、要素がすべて入るように囲んで選択してください。";
  return {};
}

// ---------------------------------------------------------------- the run's steps

struct StepTable {
  int lifts = 0;
  int steps = 0;                               // the last step; steps are 0..steps
  std::vector<std::array<int16, 4>> stage;     // lifts 0..lifts + 1: [1] first step, [2] nodes, [3] elements
  std::vector<double> hours;                   // 0..steps
  std::vector<std::array<int16, 5>> calendar;  // 0..steps: [1..4] year, month, day, hour
};

// The region's steps f..g, n of them, and its time origin t0.
struct RegionSteps {
  int first = 0, last = 0, count = 0;
  double origin = 0;
};

// A fault of an input file, with the line and the part being read.
struct ReadFailure {
  int number = 0;
  std::string text;
};

template <class F>
void Reading(platform::StreamReader& in, const char* const& part, F&& steps) {
  try {
    steps();
  } catch (const PlatformError& e) {
    const std::string what = e.description().empty() ? platform::ErrorDescription(e.number()) : e.description();
    throw ReadFailure{e.number(), std::to_string(in.Line()) + " 行目（" + part + "）：" + what};
  }
}

void Check(long long value, long long low, long long high, const std::string& name) {
  if (value >= low && value <= high) return;
  platform::Raise(platform::kErrSubscript, name + " " + std::to_string(value) + " が " + std::to_string(low) + "～" +
                                               std::to_string(high) + " の範囲にありません。");
}

[[noreturn]] void Mismatch(const std::string& what) {
  platform::Raise(platform::kErrSubscript, what + "が解析ステップのファイル（.stp）と合いません。");
}

StepTable ReadStepTable(const std::string& path) {
  const ThermalMesh& m = model::Model();
  platform::StreamReader in(path);
  StepTable t;
  const char* part = "見出し";
  Reading(in, part, [&] {
    t.lifts = in.ReadInt16();
    Check(t.lifts, 1, m.MaxLifts, "リフト数");
    t.steps = in.ReadInt16();
    Check(t.steps, 0, m.MaxSteps, "最終ステップ番号");
    in.Skip(2);
    part = "リフトの行";
    t.stage.assign(static_cast<std::size_t>(t.lifts) + 2, {});
    for (int l = 1; l <= t.lifts; ++l) {
      const std::string lift = "リフト" + std::to_string(l) + "の";
      const auto& below = t.stage[l - 1];
      auto& row = t.stage[l];
      for (int c = 1; c <= 3; ++c) row[c] = in.ReadInt16();
      // Lift 1 starts the run; every later lift starts no earlier, and no stage loses nodes.
      Check(row[1], below[1], l == 1 ? 0 : t.steps, lift + "最初のステップ");
      Check(row[2], below[2], m.MaxNodes, lift + "節点数");
      Check(row[3], 0, m.MaxElements, lift + "要素数");
    }
    t.stage[t.lifts + 1][1] = static_cast<int16>(t.steps);
    part = "ステップの行";
    t.hours.assign(static_cast<std::size_t>(t.steps) + 1, 0.0);
    t.calendar.assign(static_cast<std::size_t>(t.steps) + 1, {});
    for (int s = 0; s <= t.steps; ++s) {
      in.Skip();
      t.hours[s] = in.ReadDouble();
      // Time runs forward from the placing of lift 1.
      if (!(t.hours[s] >= (s == 0 ? 0.0 : t.hours[s - 1]) && t.hours[s] <= kLastHour))
        platform::Raise(platform::kErrSubscript, "ステップ" + std::to_string(s) + "の経過時間 " +
                                                     model::FormatNumber(t.hours[s], "0.0##") +
                                                     " が、前のステップから " + model::FormatNumber(kLastHour, "0") +
                                                     " 時間までの範囲にありません。");
      for (int c = 1; c <= 4; ++c) t.calendar[s][c] = in.ReadInt16();
      in.Skip(1 + t.lifts);  // the ambient temperature and the rise of each lift
    }
  });
  return t;
}

// Why the step table cannot carry the region, or nothing when it can.
std::string CheckRegionAgainstSteps(const Region& r, const StepTable& t) {
  if (r.highestLift > t.lifts)
    return "選択した要素のリフト番号（" + std::to_string(r.highestLift) + "）が、温度解析のリフト数（" +
           std::to_string(t.lifts) + "）を超えています。";
  if (r.nodes.back() > t.stage[t.lifts][2])
    return "選択した節点" + std::to_string(r.nodes.back()) + "が、温度解析の節点（1～" +
           std::to_string(t.stage[t.lifts][2]) + "）にありません。";
  return {};
}

RegionSteps StepsOf(const Region& r, const StepTable& t) {
  RegionSteps s;
  s.first = t.stage[r.lowestLift][1];
  s.last = t.stage[r.highestLift + 1][1];
  s.count = s.last - s.first + 1;
  s.origin = r.lowestLift > 1 ? t.hours[s.first] : 0.0;
  return s;
}

// ---------------------------------------------------------------- the temperatures

// The region's nodes at its steps, (step - f) * R + (region node - 1), single precision:
// the history carries four significant digits.
struct RegionTemperatures {
  std::vector<float> values;
};

class HistoryReader {
 public:
  HistoryReader(const Region& r, const StepTable& t, const RegionSteps& s, RegionTemperatures& out)
      : region_(r), table_(t), steps_(s), out_(out) {
    width_ = r.nodes.size();
    out_.values.assign(width_ * static_cast<std::size_t>(s.count), 0.0f);
    seen_.assign(width_, 0);
  }

  void Read(platform::StreamReader& in) {
    const char* part = "見出し";
    Reading(in, part, [&] {
      if (in.ReadInt16() != table_.lifts) Mismatch("リフト数");
      if (in.ReadInt16() != table_.steps) Mismatch("最終ステップ番号");
      part = "リフトの行";
      for (int l = 1; l <= table_.lifts; ++l)
        for (int c = 1; c <= 3; ++c)
          if (in.ReadInt16() != table_.stage[l][c]) Mismatch("リフト" + std::to_string(l) + "の段階");
      part = "ステップの記録";
      int step = 0;
      for (int l = 1; l <= table_.lifts; ++l) {
        const int records = table_.stage[l + 1][1] - table_.stage[l][1];
        for (int k = 0; k < records; ++k) Record(in, step++, table_.stage[l][2]);
      }
      part = "最後のステップの記録";
      Record(in, table_.steps, table_.stage[table_.lifts][2]);
    });
  }

 private:
  // One record: the step number, its age (not used) and the temperatures of nodes 1..count.
  void Record(platform::StreamReader& in, int step, int count) {
    const int16 number = in.ReadInt16();
    if (number != step)
      platform::Raise(platform::kErrSubscript, "ステップ番号 " + std::to_string(number) + " が、記録の順番（ステップ" +
                                                   std::to_string(step) + "）と合いません。");
    in.Skip();
    const bool inRegion = step >= steps_.first && step <= steps_.last;
    float* row = inRegion ? out_.values.data() + static_cast<std::size_t>(step - steps_.first) * width_ : nullptr;
    std::size_t k = 0;  // the next region node, in ascending thermal numbers
    for (int node = 1; node <= count;) {
      std::size_t got = 0;
      const double* values = in.ReadRun(static_cast<std::size_t>(count - node + 1), got);
      const int end = node + static_cast<int>(got);
      for (; k < width_ && region_.nodes[k] < end; ++k) {
        const double v = values[region_.nodes[k] - node];
        if (!(std::fabs(v) <= std::numeric_limits<float>::max())) platform::Raise(platform::kErrOverflow);
        const float t = static_cast<float>(v);
        if (row) row[k] = t;
        if (!seen_[k]) FirstRecordOf(k, step, t);
      }
      node = end;
    }
  }

  // A node enters the history with the stage of its lift; at the steps before, back to step
  // 0, it takes the temperature of that first record.
  void FirstRecordOf(std::size_t k, int step, float t) {
    seen_[k] = 1;
    const int last = std::min(step - 1, steps_.last);
    for (int s = steps_.first; s <= last; ++s) out_.values[static_cast<std::size_t>(s - steps_.first) * width_ + k] = t;
  }

  const Region& region_;
  const StepTable& table_;
  const RegionSteps& steps_;
  RegionTemperatures& out_;
  std::size_t width_ = 0;
  std::vector<char> seen_;
};

// ---------------------------------------------------------------- the files

void EndLine(std::string& out) { out += "\r\n"; }

std::string RegionMeshText(const Region& r, const StepTable& t, const RegionSteps& s) {
  const ThermalMesh& m = model::Model();
  std::string out;
  // Counts go out with "##0": a lift of no step must still leave its field.
  AppendField(out, r.highestLift - r.lowestLift + 1, "##0", 5);
  AppendField(out, s.count, "##0", 5);
  EndLine(out);
  for (int j = r.lowestLift; j <= r.highestLift; ++j) AppendField(out, t.stage[j + 1][1] - t.stage[j][1], "##0", 5);
  EndLine(out);
  AppendField(out, static_cast<int>(r.nodes.size()), "##0", 5);
  AppendField(out, static_cast<int>(r.elements.size()), "##0", 5);
  EndLine(out);
  for (std::size_t i = 0; i < r.nodes.size(); ++i) {
    const int n = r.nodes[i];
    AppendField(out, static_cast<int>(i) + 1, "####", 10);
    AppendField(out, m.NodeX(n) - r.smallestX, "0.0##", 10);
    AppendField(out, m.NodeY(n) - r.smallestY, "0.0##", 10);
    EndLine(out);
  }
  for (std::size_t i = 0; i < r.elements.size(); ++i) {
    const int e = r.elements[i];
    AppendField(out, static_cast<int>(i) + 1, "####", 10);
    for (int k = 1; k <= 4; ++k) AppendField(out, r.numberOf[m.ElementNodes(e, k)], "####", 10);
    AppendField(out, m.ElementLiftNo(e) - r.lowestLift + 1, "####", 10);
    EndLine(out);
  }
  return out;
}

std::string RegionStepsText(const StepTable& t, const RegionSteps& s) {
  std::string out;
  AppendField(out, s.count, "####", 5);
  EndLine(out);
  for (int step = s.first; step <= s.last; ++step) {
    AppendField(out, step - s.first, "###0", 5);
    AppendField(out, t.hours[step] - s.origin, "0.0##", 10);
    AppendField(out, t.calendar[step][1], "###0", 6);
    for (int c = 2; c <= 4; ++c) AppendField(out, t.calendar[step][c], "###0", 4);
    EndLine(out);
  }
  return out;
}

// The ages in days of the region's steps, counted from its time origin: the CP data set
// takes the file's values as its steps' ages, from the first.
std::string RegionAgesText(const StepTable& t, const RegionSteps& s) {
  std::string out;
  for (int step = s.first; step <= s.last; ++step) {
    AppendField(out, (t.hours[step] - s.origin) / 24, "###0.00", 10);
    EndLine(out);
  }
  return out;
}

// One record per region step, ten values to a line.
void AppendRegionTemperatures(resultfiles::TextWriter& file, const RegionTemperatures& temps, std::size_t width,
                              int steps) {
  std::string& out = file.AsciiBuffer();
  model::TemperatureFieldCache fields;
  const float* v = temps.values.data();
  for (int s = 0; s < steps; ++s) {
    for (std::size_t k = 0; k < width; ++k) {
      fields.Append(out, *v++);
      if ((k + 1) % 10 == 0) EndLine(out);
    }
    if (width % 10 != 0) EndLine(out);
    file.MaybeFlush();
  }
}

// Writes the prepared texts; each file goes in place only when complete. A failure is shown
// with the file it concerns.
template <class F>
bool WriteFiles(F&& write) {
  std::string current;
  try {
    write(current);
    return true;
  } catch (const platform::FileError& e) {
    model::ErrorNumberBox(e);
  } catch (const PlatformError& e) {
    // A failure of the file being read, named as a failure of a written file is.
    model::ErrorNumberBox(platform::FileError(e.number(), current, e.description()));
  } catch (const std::bad_alloc&) {
    model::ErrorNumberBox(platform::kErrOutOfMemory, platform::ErrorDescription(platform::kErrOutOfMemory));
  }
  return false;
}

bool ExportRegion() {
  ThermalMesh& m = model::Model();
  const std::string base = m.BasePath;

  Region region;
  if (const std::string refusal = CutRegion(region); !refusal.empty()) {
    Tell(refusal, kCPTitle);
    return false;
  }

  // Everything is read and checked before any region file is replaced.
  StepTable table;
  RegionSteps steps;
  RegionTemperatures temps;
  std::string reading = base + model::kThermalStepsExt;
  std::string fault;
  try {
    const platform::BusyCursor busy;
    table = ReadStepTable(reading);
    fault = CheckRegionAgainstSteps(region, table);
    if (fault.empty()) {
      steps = StepsOf(region, table);
      reading = base + heat::kTemperatureHistoryExt;
      platform::StreamReader history(reading);
      HistoryReader(region, table, steps, temps).Read(history);
    }
  } catch (const PlatformError& e) {
    if (e.number() == platform::kErrFileNotFound)
      Tell("ファイル " + reading + " が見つかりません。\r\r温度解析を行ってから、解析領域を選択してください。",
           kCPTitle);
    else
      Tell("ファイル " + reading + " を読み込めません。\r" + e.description() + kRunAgain, kCPTitle);
    return false;
  } catch (const ReadFailure& f) {
    Tell("ファイル " + reading + " を読み込めません。\r" + f.text + kRunAgain, kCPTitle);
    return false;
  } catch (const std::bad_alloc&) {
    model::ErrorNumberBox(platform::kErrOutOfMemory, platform::ErrorDescription(platform::kErrOutOfMemory));
    return false;
  }
  if (!fault.empty()) {
    Tell("ファイル " + reading + " の温度解析は、選択した領域と合いません。\r" + fault + kRunAgain, kCPTitle);
    return false;
  }

  const bool written = WriteFiles([&](std::string& current) {
    const platform::BusyCursor busy;
    // The region's four files are one set: all of them are replaced, or none.
    resultfiles::FileSet set;
    resultfiles::TextWriter& po = set.Add(current = base + model::kRegionTemperaturesExt);
    AppendRegionTemperatures(po, temps, region.nodes.size(), steps.count);
    set.Add(base + model::kRegionStepsExt).AsciiBuffer() = RegionStepsText(table, steps);
    set.Add(base + model::kRegionStepAgesExt).AsciiBuffer() = RegionAgesText(table, steps);
    set.Add(base + model::kRegionMeshExt).AsciiBuffer() = RegionMeshText(region, table, steps);
    set.Commit();
  });
  if (!written) return false;

  // The run's step table as read; the region's own hours went to the files only. The
  // temperatures went to the files only as well: nothing reads NodeTemperature after the
  // export, and at the capacities it would take nodes x steps values.
  const int rows = std::max<int>(m.MaxLifts, table.lifts + 1);
  m.LiftStageTable.ReDim(rows, 3);
  for (int l = 1; l <= table.lifts + 1; ++l)
    for (int c = 1; c <= 3; ++c) m.LiftStageTable(l, c) = table.stage[l][c];
  if (m.StepHours.UBound() < table.steps) m.StepHours.ReDimPreserve(table.steps);
  if (m.StepCalendar.UBound1() < table.steps || m.StepCalendar.UBound2() < 4) m.StepCalendar.ReDim(m.MaxSteps, 4);
  for (int s = 0; s <= table.steps; ++s) {
    m.StepHours(s) = table.hours[s];
    for (int c = 1; c <= 4; ++c) m.StepCalendar(s, c) = table.calendar[s][c];
  }
  m.LiftCount = static_cast<int16>(table.lifts);
  m.StepCount = static_cast<int16>(table.steps);
  m.StepCounter = static_cast<int16>(table.steps);
  m.StrengthTableRows = static_cast<int16>(steps.count);
  return true;
}

// Whether the region mesh at path is one the CP method's region export wrote. Its header
// gives the region's lift count and its step count n, then one step count per lift, and
// those add up to n - 1, the steps between the region's first and last. The whole-mesh
// export writes one lift whose one count is n itself, so its own file never reads as a CP
// region; nor does a file that is not a region mesh at all.
bool IsCPRegionMesh(const std::string& path) {
  std::string head, spans;
  try {
    platform::TextReader in(path);
    head = in.ReadLine();
    spans = in.ReadLine();
  } catch (const PlatformError&) {
    return false;
  }
  std::istringstream header(head);
  long long lifts = 0, steps = 0;
  if (!(header >> lifts >> steps) || lifts < 1) return false;
  std::istringstream counts(spans);
  long long sum = 0, count = 0, value = 0;
  // A lift of no step may have left no field at all in an older file.
  while (counts >> value) {
    sum += value;
    if (++count > lifts) return false;
  }
  return counts.eof() && sum == steps - 1;
}

// The whole-mesh export replaces the region mesh and its step ages. Those of the CP method
// are replaced only when the user agrees (the CP pictures would otherwise draw the old
// results on the new mesh); its own files, or files of no CP region, it replaces as it
// always has. Returns false when the user keeps the CP region.
bool MayReplaceRegion(const std::string& base) {
  if (!IsCPRegionMesh(base + model::kRegionMeshExt)) return true;
  std::string found;
  for (const char* ext : {model::kRegionMeshExt, model::kRegionStepAgesExt})
    if (platform::FileExists(base + ext)) found += "\r" + base + ext;
  const std::string question = "ＣＰ法の解析領域のファイルがすでにあります。" + found +
                               "\r\r温度解析領域全体を表面ひび割れ幅法の解析領域として上書きしますか？"
                               "\rＣＰ法の解析領域と結果は使えなくなります。";
  // The cautious answer is the one Enter gives.
  return platform::UI().MessageBoxWithDefault(question, platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                              kSurfaceTitle, platform::MsgDefault::Second) == platform::MsgResult::Yes;
}

SurfaceExport ExportWholeMesh() {
  const ThermalMesh& m = model::Model();
  const std::string base = m.BasePath;
  if (m.NodeCount < 1 || m.ElementCount < 1 || m.StepCount < 0) {
    Tell(
        "温度解析のデ－タ（要素分割と解析ステップ）が読み込めません。\r\r温度解析のデ－タを作成してから、もう一度選択し"
        "てください。",
        kSurfaceTitle);
    return SurfaceExport::NotWritten;
  }
  if (!MayReplaceRegion(base)) return SurfaceExport::Declined;
  const bool written = WriteFiles([&](std::string& current) {
    current = base + model::kRegionMeshExt;
    std::string mesh;
    AppendField(mesh, 1, "##0", 5);
    AppendField(mesh, m.StepCount, "##0", 5);
    EndLine(mesh);
    AppendField(mesh, m.StepCount, "##0", 5);
    EndLine(mesh);
    AppendField(mesh, m.NodeCount, "##0", 5);
    AppendField(mesh, m.ElementCount, "##0", 5);
    EndLine(mesh);
    for (int n = 1; n <= m.NodeCount; ++n) {
      AppendField(mesh, n, "###0", 10);
      AppendField(mesh, m.NodeX(n), "0.0##", 10);
      AppendField(mesh, m.NodeY(n), "0.0##", 10);
      EndLine(mesh);
    }
    for (int e = 1; e <= m.ElementCount; ++e) {
      AppendField(mesh, e, "###0", 10);
      for (int k = 1; k <= 4; ++k) AppendField(mesh, m.ElementNodes(e, k), "###0", 10);
      AppendField(mesh, m.ElementLiftNo(e), "###0", 10);
      EndLine(mesh);
    }
    std::string ages;
    for (int s = 0; s <= m.StepCount; ++s) {
      AppendField(ages, m.StepHours(s) / 24, "###0.00", 10);
      EndLine(ages);
    }
    resultfiles::FileSet set;  // both replaced, or neither
    set.Add(base + model::kRegionStepAgesExt).AsciiBuffer() = std::move(ages);
    set.Add(base + model::kRegionMeshExt).AsciiBuffer() = std::move(mesh);
    set.Commit();
  });
  return written ? SurfaceExport::Written : SurfaceExport::NotWritten;
}

}  // namespace

// A mesh in memory that its own counts overrun (a damaged deck) fails as an index failure,
// in the error-number box, like any other failure no step above has its own message for.
bool CreateCPMMesh() {
  bool written = false;
  return model::WithErrorNumberBox([&] { written = ExportRegion(); }) && written;
}

SurfaceExport CreateSurfaceMesh() {
  SurfaceExport outcome = SurfaceExport::NotWritten;
  return model::WithErrorNumberBox([&] { outcome = ExportWholeMesh(); }) ? outcome : SurfaceExport::NotWritten;
}

}  // namespace editors
