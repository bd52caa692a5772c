#include "model/time_steps.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/text_writer.h"

namespace model {
namespace {

using platform::DateTime;

constexpr const char* kRefusalTitle = "解析ステップ設定エラ－";
// A running sum of fractional increments (0.24 h) misses the interval by ~1e-14 h; a
// smaller remainder than this is no step of its own.
constexpr double kSumTolerance = 1e-6;

bool Refuse(const std::string& text) {
  platform::UI().MessageBox(text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, kRefusalTitle);
  return false;
}

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Hour boundaries crossed from a to b, as the platform's hour difference counts them.
long long WholeHours(DateTime a, DateTime b) {
  const long long sa = std::llround(a * 86400.0), sb = std::llround(b * 86400.0);
  return FloorDiv(sb, 3600) - FloorDiv(sa, 3600);
}

struct Pattern {
  std::vector<double> increments;  // 1-based: [0] unused
  double tail = 0;
  int n() const { return static_cast<int>(increments.size()) - 1; }
};

void Repeat(std::vector<double>& v, double value, int times) {
  v.insert(v.end(), static_cast<std::size_t>(times), value);
}

bool PatternFor(int mode, Pattern& p) {
  p.increments.assign(1, 0.0);
  auto& v = p.increments;
  switch (mode) {
    case 0:
      v.insert(v.end(), {1, 2, 3, 3, 3});
      Repeat(v, 6, 6);
      Repeat(v, 12, 2);
      Repeat(v, 24, 5);
      Repeat(v, 48, 6);
      p.tail = 48;
      return true;
    case 1:
      for (double h : {1.0, 2.0, 3.0, 6.0, 12.0, 24.0}) Repeat(v, h, 4);
      p.tail = 24;
      return true;
    case 2:
      Repeat(v, 1, 6);
      Repeat(v, 2, 3);
      Repeat(v, 3, 4);
      Repeat(v, 4, 3);
      Repeat(v, 6, 8);
      p.tail = 12;
      return true;
    case 3: {
      const Array1<double>& typed = Model().StepIncrement;
      for (int k = 1; k <= 24; ++k) v.push_back(k <= typed.UBound() ? typed(k) : 0.0);
      p.tail = v[24];
      return true;
    }
    case 5:
      v.push_back(0.24);
      p.tail = 0.24;
      return true;
    default: return false;
  }
}

// Puts a worked-out calendar in memory, tagged as the one on the disk.
void TakeCalendar(const Pattern& pattern, int lifts, const std::vector<DateTime>& placing,
                  const std::vector<int>& firstStep, const std::vector<double>& hours) {
  ThermalMesh& m = Model();
  const int stepCount = static_cast<int>(hours.size()) - 1;
  if (m.StepMode != 3)
    for (int k = 1; k <= pattern.n(); ++k) m.StepIncrement(k) = pattern.increments[static_cast<std::size_t>(k)];
  m.LiftPlacingDate.ReDim(lifts + 1);
  for (int i = 1; i <= lifts + 1; ++i) m.LiftPlacingDate(i) = placing[static_cast<std::size_t>(i)];
  m.StepHours.ReDim(m.MaxSteps);
  m.StepDate.ReDim(m.MaxSteps);
  m.LiftStageTable.ReDim(lifts, 3);
  for (int i = 1; i <= lifts; ++i) m.LiftStageTable(i, 1) = static_cast<int16>(firstStep[static_cast<std::size_t>(i)]);
  for (int s = 0; s <= stepCount; ++s) {
    m.StepHours(s) = hours[static_cast<std::size_t>(s)];
    // The calendar moves in whole hours (halves to even, as the platform's date addition).
    m.StepDate(s) = platform::DateAddHours(placing[1], platform::RoundHalfEven(hours[static_cast<std::size_t>(s)]));
  }
  m.StepCount = static_cast<int16>(stepCount);
  m.StepDateBasePath = m.BasePath;
  m.AdiabaticRiseBasePath.clear();  // a rise table of the old schedule no longer fits
}

}  // namespace

std::string DateFileText(DateTime d) {
  std::string text = platform::ShortDate(d);
  const int h = platform::Hour(d), mi = platform::Minute(d), s = platform::Second(d);
  if (h != 0 || mi != 0 || s != 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " %d:%02d:%02d", h, mi, s);
    text += buf;
  }
  return text;
}

bool LiftPlacingDateOf(int lift, DateTime& out) {
  const ThermalMesh& m = Model();
  if (lift < 1 || lift > m.LiftData.UBound1() || m.LiftData.UBound2() < 3) return false;
  const double y = m.LiftData(lift, 1), mo = m.LiftData(lift, 2), d = m.LiftData(lift, 3);
  if (!(y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31)) return false;
  const int yi = static_cast<int>(platform::RoundHalfEven(y));
  const int mi = static_cast<int>(platform::RoundHalfEven(mo));
  const int di = static_cast<int>(platform::RoundHalfEven(d));
  if (di > platform::DaysInMonth(yi, mi)) return false;
  out = platform::DateSerial(yi, mi, di);
  return true;
}

bool CreateTimeSteps(DateTime analysisEndDate) {
  ThermalMesh& m = Model();
  const int lifts = m.LiftCount;

  Pattern pattern;
  if (!PatternFor(m.StepMode, pattern)) return Refuse("タイムステップの設定方法が正しくありません。");
  if (lifts < 1) return Refuse("打設リフトが設定されていません。リフトの設定を行ってください。");
  if (m.LiftData.UBound1() < lifts || m.LiftData.UBound2() < 3)
    return Refuse("リフトの打設日が読み込まれていません。リフトの設定を行ってください。");
  if (m.ElementCount > 0 && m.ElementLiftNo.UBound() < m.ElementCount)
    return Refuse("要素のリフト番号が読み込まれていません。リフトの設定を行ってください。");

  std::vector<DateTime> placing(static_cast<std::size_t>(lifts) + 2, 0.0);
  for (int i = 1; i <= lifts; ++i)
    if (!LiftPlacingDateOf(i, placing[static_cast<std::size_t>(i)]))
      return Refuse("リフト" + std::to_string(i) + "の打設日が正しくありません。");
  placing[static_cast<std::size_t>(lifts) + 1] = analysisEndDate;

  std::vector<long long> interval(static_cast<std::size_t>(lifts) + 1, 0), offset(interval);
  for (int i = 1; i <= lifts; ++i) {
    interval[static_cast<std::size_t>(i)] =
        WholeHours(placing[static_cast<std::size_t>(i)], placing[static_cast<std::size_t>(i) + 1]);
    offset[static_cast<std::size_t>(i)] = WholeHours(placing[1], placing[static_cast<std::size_t>(i)]);
    if (interval[static_cast<std::size_t>(i)] < 0)
      return Refuse(i == lifts ? std::string("解析終了日が打設日よりも前になっています。")
                               : "リフト" + std::to_string(i + 1) + "の打設日がリフト" + std::to_string(i) +
                                     "の打設日よりも前になっています。");
  }

  // The whole schedule is worked out before anything is stored, so that a refusal leaves
  // the model and the files as they were.
  std::vector<double> hours{0.0};
  std::vector<int> firstStep(static_cast<std::size_t>(lifts) + 1, 0);
  for (int i = 1; i <= lifts; ++i) {
    const double H = static_cast<double>(offset[static_cast<std::size_t>(i)]);
    const double span = static_cast<double>(interval[static_cast<std::size_t>(i)]);
    firstStep[static_cast<std::size_t>(i)] = static_cast<int>(hours.size()) - 1;
    double sum = 0;
    for (int k = 1;; ++k) {
      const double increment = k <= pattern.n() ? pattern.increments[static_cast<std::size_t>(k)] : pattern.tail;
      if (increment < 0) return Refuse("時間増分に負の値があります。時間増分を設定し直してください。");
      if (k > pattern.n() && increment <= 0)
        return Refuse("最後の時間増分が0以下のため、解析終了日に到達しません。\r時間増分を設定し直してください。");
      if (static_cast<long long>(hours.size()) > m.MaxSteps)
        return Refuse("ステップ数が上限の" + std::to_string(m.MaxSteps) +
                      "を超えます。\r時間増分を大きくするか、解析終了日を早めてください。");
      sum += increment;
      if (sum < span - kSumTolerance) {
        hours.push_back(H + sum);
      } else {
        hours.push_back(H + span);  // the step lands exactly on the next placing (or the end)
        break;
      }
    }
  }
  const int stepCount = static_cast<int>(hours.size()) - 1;

  // LiftDates (.wk4): plain printing, one item a line.
  // The lift dates and the schedule are one set: both are replaced, or neither.
  resultfiles::FileSet set;
  resultfiles::TextWriter& wk4 = set.Add(m.BasePath + ".wk4");
  wk4.PutLine(platform::PlainNumber(lifts));
  for (int i = 1; i <= lifts + 1; ++i) wk4.PutLine(DateFileText(placing[static_cast<std::size_t>(i)]));
  for (int e = 1; e <= m.ElementCount; ++e) wk4.PutLine(platform::PlainNumber(static_cast<int>(m.ElementLiftNo(e))));

  // StepSchedule (.wk5): fixed-width fields.
  resultfiles::TextWriter& wk5 = set.Add(m.BasePath + ".wk5");
  {
    std::string& out = wk5.Buffer();
    AppendField(out, lifts, "###0", 5);
    out += "\r\n";
    AppendField(out, stepCount, "###0", 5);
    out += "\r\n";
    for (int i = 1; i <= lifts; ++i) {
      AppendField(out, firstStep[static_cast<std::size_t>(i)], "###0", 5);
      AppendField(out, 0, "###0", 5);
      AppendField(out, 0, "###0", 5);
      out += "\r\n";
    }
    for (const double h : hours) {
      AppendField(out, h, "##0.00", 5);
      out += "\r\n";
    }
  }
  // Memory follows the disk: a commit whose files are all in place, though that could not be
  // made sure of, leaves the new calendar in memory as well.
  try {
    set.Commit();
  } catch (const resultfiles::CommitError& e) {
    if (e.state() == resultfiles::CommitError::State::InPlace) TakeCalendar(pattern, lifts, placing, firstStep, hours);
    throw;
  }
  TakeCalendar(pattern, lifts, placing, firstStep, hours);
  return true;
}

namespace {

constexpr const char* kLoadTitle = "解析ステップ読み込みエラ－";

bool RefuseLoad(const std::string& text) {
  platform::UI().MessageBox(text + "\r解析ステップの設定を行ってください。", platform::MsgButtons::OK,
                            platform::MsgIcon::Exclamation, kLoadTitle);
  return false;
}

// The hours of the schedule are written with two decimals.
constexpr double kFileHoursTolerance = 0.0051;

struct LoadedCalendar {
  int lifts = 0;
  int steps = 0;
  std::vector<DateTime> placing;  // 1..lifts + 1
  std::vector<int> firstStep;     // 1..lifts
  std::vector<double> hours;      // 0..steps
};

// Why the two files do not make a schedule of this program, or "" when they do. Raises the
// reader's failures (53, 62, 13, 6).
std::string ReadCalendar(const std::string& base, LoadedCalendar& c, std::string& reading) {
  const ThermalMesh& m = Model();
  reading = base + ".wk4";
  platform::TextReader wk4(reading);
  c.lifts = wk4.ReadInt16();
  if (c.lifts < 1 || c.lifts > m.MaxLifts) return "打設日のファイルのリフト数が正しくありません。";
  c.placing.assign(static_cast<std::size_t>(c.lifts) + 2, 0.0);
  for (int i = 1; i <= c.lifts + 1; ++i)
    if (!platform::ParseDate(wk4.ReadString(), c.placing[static_cast<std::size_t>(i)]))
      return "打設日のファイルの日付が正しくありません。";

  reading = base + ".wk5";
  platform::TextReader wk5(reading);
  if (wk5.ReadInt16() != c.lifts) return "解析ステップのファイルのリフト数が打設日のファイルと合っていません。";
  c.steps = wk5.ReadInt16();
  if (c.steps < 0 || c.steps > m.MaxSteps) return "解析ステップのファイルのステップ数が正しくありません。";
  c.firstStep.assign(static_cast<std::size_t>(c.lifts) + 1, 0);
  for (int i = 1; i <= c.lifts; ++i) {
    c.firstStep[static_cast<std::size_t>(i)] = wk5.ReadInt16();
    (void)wk5.ReadInt16();
    (void)wk5.ReadInt16();
  }
  c.hours.assign(static_cast<std::size_t>(c.steps) + 1, 0.0);
  for (double& h : c.hours) h = wk5.ReadDouble();

  const std::string bad = "解析ステップのファイルが打設日のファイルと合っていません。";
  if (c.hours[0] != 0) return bad;
  for (int s = 1; s <= c.steps; ++s)
    if (!(c.hours[static_cast<std::size_t>(s)] >= c.hours[static_cast<std::size_t>(s) - 1])) return bad;
  const auto onHour = [&](int step, DateTime date) {
    return std::fabs(c.hours[static_cast<std::size_t>(step)] - static_cast<double>(WholeHours(c.placing[1], date))) <=
           kFileHoursTolerance;
  };
  for (int i = 1; i <= c.lifts; ++i) {
    const int first = c.firstStep[static_cast<std::size_t>(i)];
    if (first < 0 || first > c.steps || (i > 1 && first < c.firstStep[static_cast<std::size_t>(i) - 1]) ||
        !onHour(first, c.placing[static_cast<std::size_t>(i)]))
      return bad;
  }
  if (!onHour(c.steps, c.placing[static_cast<std::size_t>(c.lifts) + 1])) return bad;
  return {};
}

}  // namespace

bool LoadStepCalendar() {
  ThermalMesh& m = Model();
  if (m.BasePath.empty()) return RefuseLoad("デ－タが開かれていません。");
  LoadedCalendar c;
  std::string reading;
  try {
    const std::string reason = ReadCalendar(m.BasePath, c, reading);
    if (!reason.empty()) return RefuseLoad(reason);
  } catch (const platform::PlatformError& e) {
    const std::string file = "ファイル「" + reading + "」";
    switch (e.number()) {
      case platform::kErrFileNotFound: return RefuseLoad(file + "がありません。");
      case platform::kErrPastEndOfFile: return RefuseLoad(file + "が途中で切れています。");
      default: return RefuseLoad(file + "を読み込めません（" + platform::ErrorDescription(e.number()) + "）。");
    }
  }

  m.LiftCount = static_cast<int16>(c.lifts);
  m.LiftPlacingDate.ReDim(c.lifts + 1);
  for (int i = 1; i <= c.lifts + 1; ++i) m.LiftPlacingDate(i) = c.placing[static_cast<std::size_t>(i)];
  m.StepHours.ReDim(m.MaxSteps);
  m.StepDate.ReDim(m.MaxSteps);
  m.LiftStageTable.ReDim(c.lifts, 3);
  for (int i = 1; i <= c.lifts; ++i)
    m.LiftStageTable(i, 1) = static_cast<int16>(c.firstStep[static_cast<std::size_t>(i)]);
  for (int s = 0; s <= c.steps; ++s) {
    m.StepHours(s) = c.hours[static_cast<std::size_t>(s)];
    m.StepDate(s) = platform::DateAddHours(c.placing[1], platform::RoundHalfEven(c.hours[static_cast<std::size_t>(s)]));
  }
  m.StepCount = static_cast<int16>(c.steps);
  m.StepDateBasePath = m.BasePath;
  return true;
}

bool EnsureStepCalendar() {
  const ThermalMesh& m = Model();
  if (!m.BasePath.empty() && m.StepDateBasePath == m.BasePath && m.StepCount >= 0 &&
      m.StepDate.UBound() >= m.StepCount && m.StepHours.UBound() >= m.StepCount)
    return true;
  return LoadStepCalendar();
}

}  // namespace model
