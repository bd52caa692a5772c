#include "stressinput/hybrid_control.h"

#include <algorithm>
#include <new>

#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"

namespace stressinput {
namespace {

constexpr const char* kLengthPattern = " 0.000";
constexpr const char* kFirstPattern = "0";
constexpr const char* kLastPattern = "###";
constexpr int kValueWidth = 10;
constexpr int kPairWidth = 5;
// The lift counts a region mesh can have.
constexpr int kMaxRegionLifts = 20;

std::string ParPath() { return model::Model().BasePath + kHybridControlExt; }

void AppendPairLine(std::string& out, int16_t first, int16_t last) {
  model::AppendField(out, first, kFirstPattern, kPairWidth);
  // A last number as wide as its field would run into the first one and the two would be
  // read back as one number: such a number gets a blank of its own.
  const std::string lastText = model::FormatField(last, kLastPattern, kPairWidth);
  if (!lastText.empty() && lastText.front() != ' ') out += ' ';
  out += lastText;
  out += "\r\n";
}

// One line of the file as numbers: at most seven (no line of the layout has more), every
// field a whole number text. `count` -1: a line that is not a line of the layout.
struct LineNumbers {
  double v[7] = {};
  int count = 0;
};

LineNumbers Numbers(std::string_view line) {
  LineNumbers out;
  std::size_t i = 0;
  const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && separator(line[i])) ++i;
    if (i >= line.size()) break;
    std::size_t j = i;
    while (j < line.size() && !separator(line[j])) ++j;
    double value = 0;
    bool number = false;
    try {
      number = out.count < 7 && platform::ParseNumber(line.substr(i, j - i), value);
    } catch (const platform::PlatformError&) {
      // A number beyond the range of a double is no number of this file either.
    }
    if (!number) {
      out.count = -1;
      return out;
    }
    out.v[out.count++] = value;
    i = j;
  }
  return out;
}

// The lines of a text that hold anything, one after another.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool Next(LineNumbers& out) {
    while (pos_ < text_.size()) {
      std::size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      const std::string_view line = text_.substr(pos_, end - pos_);
      pos_ = end + 1;
      out = Numbers(line);
      if (out.count != 0) return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A whole number of 16 bits as the platform rounds it; false beyond.
bool Whole(double value, int16_t& out) {
  try {
    out = platform::CInt(value);
    return true;
  } catch (const platform::PlatformError&) {
    return false;
  }
}

void ShowRefusal(const std::string& text) { platform::UI().MessageBox(text, platform::MsgButtons::OK); }

// The check of both saves: going down the rows, every first number must be at least 1
// until a row whose last number reaches `count`.
bool PairsReachCount(const std::vector<const std::string*>& firsts, const std::vector<const std::string*>& lasts,
                     int count) {
  for (std::size_t i = 0; i < firsts.size(); ++i) {
    if (platform::CInt(platform::Val(*firsts[i])) < 1) return false;
    if (platform::CInt(platform::Val(*lasts[i])) >= count) return true;
  }
  return false;
}

}  // namespace

HybridSectionA DefaultHybridSectionA(int liftCount) {
  HybridSectionA a;
  a.liftPairs.push_back({1, static_cast<int16_t>(liftCount), 0.2});
  return a;
}

HybridBarPair DefaultHybridBarPair(int barCount) {
  return {1, static_cast<int16_t>(barCount), {345.0, 0.005, 5.0, 1.0, 1.5, 2.0}};
}

std::string HybridControlText(const HybridSectionA& a, const std::vector<HybridBarPair>& bars) {
  std::string out;
  out.reserve(64 + a.liftPairs.size() * 24 + bars.size() * 74);
  model::AppendField(out, a.halfLength, kLengthPattern, kValueWidth);
  model::AppendField(out, a.divisions, "0", kValueWidth);
  out += "\r\n";
  model::AppendField(out, a.maxIterations, " 0", kValueWidth);
  out += "\r\n";
  model::AppendField(out, a.jointModulus, kLengthPattern, kValueWidth);
  model::AppendField(out, a.alpha2, " 0.00", kValueWidth);
  model::AppendField(out, a.alpha3, " 0.00", kValueWidth);
  out += "\r\n";
  for (const HybridLiftPair& p : a.liftPairs) {
    AppendPairLine(out, p.first, p.last);
    model::AppendField(out, p.poisson, kLengthPattern, kValueWidth);
    out += "\r\n";
  }
  for (const HybridBarPair& p : bars) {
    AppendPairLine(out, p.first, p.last);
    for (double v : p.value) model::AppendField(out, v, kLengthPattern, kValueWidth);
    out += "\r\n";
  }
  return out;
}

void WriteHybridControl(const std::string& path, const HybridSectionA& a, const std::vector<HybridBarPair>& bars) {
  resultfiles::TextWriter w(path);
  w.AsciiBuffer() += HybridControlText(a, bars);
  w.Close();
}

HybridControlRead ParseHybridControl(std::string_view utf8, int liftCount) {
  HybridControlRead r;
  r.opened = true;
  Lines lines(utf8);
  LineNumbers line;

  // The six values, however the lines hold them; the last ends its line.
  while (r.valuesRead < 6) {
    if (!lines.Next(line) || line.count < 0 || r.valuesRead + line.count > 6) return r;
    for (int k = 0; k < line.count; ++k) {
      const double v = line.v[k];
      switch (r.valuesRead) {
        case 0: r.a.halfLength = v; break;
        case 1:
          if (!Whole(v, r.a.divisions)) return r;
          break;
        case 2:
          if (!Whole(v, r.a.maxIterations)) return r;
          break;
        case 3: r.a.jointModulus = v; break;
        case 4: r.a.alpha2 = v; break;
        default: r.a.alpha3 = v; break;
      }
      ++r.valuesRead;
    }
  }

  bool inLifts = true;
  const auto endLifts = [&](bool byRule) {
    inLifts = false;
    r.sectionAComplete = byRule && !r.a.liftPairs.empty();
  };
  bool wholeFile = false;  // every line after the six values taken
  while (true) {
    if (!lines.Next(line)) {
      wholeFile = true;
      break;
    }
    // A pair: its numbers (the last one gone when it was 0), then its values.
    if (line.count != 1 && line.count != 2) break;
    int16_t first = 0, last = 0;
    if (!Whole(line.v[0], first) || (line.count == 2 && !Whole(line.v[1], last))) break;
    if (!lines.Next(line)) break;  // cut short
    if (line.count == 1) {
      if (!inLifts) {
        // Lift pairs beyond the present lift count, before the bar pairs.
        if (!r.bars.empty()) break;
        continue;
      }
      if (first < 1) {
        // The end by the rule, but short of the last lift: written back without this
        // pair, the section would no longer end at all.
        endLifts(false);
        continue;
      }
      if (static_cast<int>(r.a.liftPairs.size()) == kHybridMaxLiftPairs) break;
      r.a.liftPairs.push_back({first, last, line.v[0]});
      if (liftCount >= 1 && last >= liftCount) endLifts(true);
    } else if (line.count == 6) {
      // With the lift count unknown the lift pairs end where the bar pairs begin; otherwise
      // a bar pair here means that section A stopped short of the last lift.
      if (inLifts) endLifts(liftCount < 1);
      if (first < 1 || static_cast<int>(r.bars.size()) == kHybridBarPairRows) break;
      HybridBarPair p{first, last, {}};
      std::copy(line.v, line.v + 6, p.value.begin());
      r.bars.push_back(p);
    } else {
      break;
    }
  }
  if (inLifts && liftCount < 1 && wholeFile) endLifts(true);
  return r;
}

HybridControlRead ReadHybridControl(const std::string& path, int liftCount) {
  if (!platform::FileExists(path)) return {};
  std::string text;
  try {
    text = platform::ReadTextFile(path);
  } catch (const platform::PlatformError&) {
    return {};
  }
  return ParseHybridControl(text, liftCount);
}

std::vector<HybridBarPair> BarPairsUpToCount(std::vector<HybridBarPair> bars, int barCount) {
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (bars[i].last >= barCount) {
      bars.resize(i + 1);
      break;
    }
  }
  return bars;
}

std::string HybridBlankLed(double value) { return platform::StrText(value); }

std::string HybridValueCell(double value) { return model::FormatField(value, "##0.000", 10); }

HybridCellCommit CommitHybridCell(int col, std::string_view typed) {
  if (col < 1) {
    platform::UI().MessageBox(kHybridCellReadOnlyMessage, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return {};
  }
  HybridCellCommit c;
  if (!model::WithErrorNumberBox(
          [&] { c.cellText = model::FormatNumber(platform::Val(typed), col <= 2 ? "0" : "0.000"); }))
    return {};
  c.accepted = true;
  return c;
}

std::string HybridControlLabel5(int liftCount) {
  return "注意）最終ﾘﾌﾄNOが最大ﾘﾌﾄ数[" + platform::StrText(liftCount) + "]となるまで記入が必要！！";
}

std::string HybridLiftCheckMessage(int liftCount) {
  return "最終ﾘﾌﾄNO(" + platform::StrText(liftCount) + ")の設定が見つかりません。データを正しく設定して下さい";
}

std::string HyBarPropLabel5(int barCount) {
  return "注意）終了鉄筋NOが最大鉄筋番号[" + platform::StrText(barCount) + "]となるまで記入が必要！！";
}

std::string HybridBarCheckMessage(int barCount) {
  return "最終鉄筋NO(" + platform::StrText(barCount) + ")の設定が見つかりません。鉄筋データを正しく設定して下さい";
}

HybridControlForm LoadHybridControlForm() {
  model::ThermalMesh& m = model::Model();
  if (m.LiftCount < 1) {
    try {
      platform::TextReader cm(m.BasePath + model::kRegionMeshExt);
      const int16_t lifts = cm.ReadInt16();
      if (lifts >= 1 && lifts <= kMaxRegionLifts) m.LiftCount = lifts;
    } catch (const platform::PlatformError& e) {
      if (e.number() == platform::kErrFileNotFound)
        platform::UI().MessageBox(kHybridMeshMissingMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                                  kHybridFileErrorTitle);
    }
  }

  HybridControlForm form;
  form.label5 = HybridControlLabel5(m.LiftCount);
  form.boxes = {"5000.0", "5", "200", "1000.0", "2.0", "10.0"};
  form.pairs = DefaultHybridSectionA(m.LiftCount).liftPairs;

  m.WorkFileName = ParPath();
  const HybridControlRead read = ReadHybridControl(m.WorkFileName, m.LiftCount);
  const HybridSectionA& a = read.a;
  const double values[6] = {a.halfLength, double(a.divisions), double(a.maxIterations), a.jointModulus, a.alpha2,
                            a.alpha3};
  for (int k = 0; k < read.valuesRead; ++k) form.boxes[static_cast<std::size_t>(k)] = HybridBlankLed(values[k]);
  if (read.valuesRead > 0) m.HybridHalfLength = a.halfLength;
  if (read.valuesRead > 1) m.HybridDivisionCount = a.divisions;
  if (read.valuesRead > 2) m.HybridMaxIterations = a.maxIterations;
  if (read.valuesRead > 3) m.HybridJointModulus = a.jointModulus;
  if (read.valuesRead > 4) m.HybridAlpha2 = a.alpha2;
  if (read.valuesRead > 5) m.HybridAlpha3 = a.alpha3;
  if (!a.liftPairs.empty()) {
    const std::size_t n = std::min<std::size_t>(a.liftPairs.size(), kHybridLiftPairRows);
    form.pairs.assign(a.liftPairs.begin(), a.liftPairs.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return form;
}

bool SaveHybridControl(const std::array<std::string, 6>& boxes, const std::vector<std::array<std::string, 3>>& rows) {
  model::ThermalMesh& m = model::Model();
  const int liftCount = m.LiftCount;
  bool refused = false;
  const bool done = model::WithErrorNumberBox([&] {
    std::vector<const std::string*> firsts, lasts;
    const std::size_t n = std::min<std::size_t>(rows.size(), kHybridLiftPairRows);
    for (std::size_t i = 0; i < n; ++i) {
      firsts.push_back(&rows[i][0]);
      lasts.push_back(&rows[i][1]);
    }
    if (!PairsReachCount(firsts, lasts, liftCount)) {
      ShowRefusal(HybridLiftCheckMessage(liftCount));
      refused = true;
      return;
    }

    HybridSectionA a;
    a.halfLength = platform::Val(boxes[0]);
    a.divisions = platform::CInt(platform::Val(boxes[1]));
    a.maxIterations = platform::CInt(platform::Val(boxes[2]));
    a.jointModulus = platform::Val(boxes[3]);
    a.alpha2 = platform::Val(boxes[4]);
    a.alpha3 = platform::Val(boxes[5]);
    for (std::size_t i = 0; i < n; ++i) {
      const HybridLiftPair p{platform::CInt(platform::Val(rows[i][0])), platform::CInt(platform::Val(rows[i][1])),
                             platform::Val(rows[i][2])};
      a.liftPairs.push_back(p);
      if (p.last >= liftCount) break;
    }
    for (const HybridLiftPair& p : a.liftPairs) {
      if (p.last == 0) {
        ShowRefusal(kHybridZeroLastLiftMessage);
        refused = true;
        return;
      }
    }

    // Section B as it is on disk now, whole.
    const HybridControlRead present = ReadHybridControl(ParPath(), liftCount);
    WriteHybridControl(ParPath(), a, present.bars);
    m.HybridHalfLength = a.halfLength;
    m.HybridDivisionCount = a.divisions;
    m.HybridMaxIterations = a.maxIterations;
    m.HybridJointModulus = a.jointModulus;
    m.HybridAlpha2 = a.alpha2;
    m.HybridAlpha3 = a.alpha3;
  });
  return done && !refused;
}

HyBarPropForm LoadHyBarPropForm() {
  model::ThermalMesh& m = model::Model();
  if (m.BarCount < 1) {
    try {
      model::ReadRebarTable(m.BasePath + model::kRebarTableExt);
    } catch (const platform::PlatformError& e) {
      // The rows read before a failure stay.
      if (e.number() == platform::kErrFileNotFound)
        platform::UI().MessageBox(kHybridBarsMissingMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                                  kHybridFileErrorTitle);
    } catch (const std::bad_alloc&) {
    }
  }
  HyBarPropForm form;
  form.label5 = HyBarPropLabel5(m.BarCount);
  m.WorkFileName = ParPath();
  form.pairs = BarPairsUpToCount(ReadHybridControl(m.WorkFileName, m.LiftCount).bars, m.BarCount);
  if (form.pairs.empty()) form.pairs.push_back(DefaultHybridBarPair(m.BarCount));
  return form;
}

bool SaveHyBarProp(const std::vector<std::array<std::string, 8>>& rows) {
  model::ThermalMesh& m = model::Model();
  const int barCount = m.BarCount;
  bool refused = false;
  const auto refuse = [&](const std::string& text) {
    ShowRefusal(text);
    refused = true;
  };
  const bool done = model::WithErrorNumberBox([&] {
    std::vector<const std::string*> firsts, lasts;
    const std::size_t n = std::min<std::size_t>(rows.size(), kHybridBarPairRows);
    for (std::size_t i = 0; i < n; ++i) {
      firsts.push_back(&rows[i][0]);
      lasts.push_back(&rows[i][1]);
    }
    if (!PairsReachCount(firsts, lasts, barCount)) return refuse(HybridBarCheckMessage(barCount));

    std::vector<HybridBarPair> bars;
    for (std::size_t i = 0; i < n; ++i) {
      HybridBarPair p;
      p.first = platform::CInt(platform::Val(rows[i][0]));
      if (p.first < 1) break;
      p.last = platform::CInt(platform::Val(rows[i][1]));
      for (std::size_t k = 0; k < 6; ++k) p.value[k] = platform::Val(rows[i][k + 2]);
      bars.push_back(p);
      if (p.last >= barCount) break;
    }
    for (const HybridBarPair& p : bars)
      if (p.last == 0) return refuse(kHybridZeroLastBarMessage);

    // Section A as the file holds it now; none yet: the control dialog's defaults.
    const std::string path = ParPath();
    HybridSectionA a;
    if (platform::FileExists(path)) {
      HybridControlRead present = ReadHybridControl(path, m.LiftCount);
      if (!present.sectionAComplete) return refuse(kHybridSectionAMissingMessage);
      a = std::move(present.a);
    } else {
      if (m.LiftCount < 1) return refuse(kHybridSectionAMissingMessage);
      a = DefaultHybridSectionA(m.LiftCount);
    }
    WriteHybridControl(path, a, bars);
  });
  return done && !refused;
}

}  // namespace stressinput
