#include "stressinput/restraint_input.h"

#include <exception>

#include "model/errorbox.h"
#include "model/format.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"

namespace stressinput {
namespace {

bool OutOfRange(const std::string& text) {
  const double v = platform::Val(text);
  return v < kRestraintLowest || v > kRestraintHighest;
}

void AppendLine3(std::string& out, const RestraintTexts& t, const char* pattern, int width) {
  model::AppendField(out, platform::Val(t.rn), pattern, width);
  model::AppendField(out, platform::Val(t.rm1), pattern, width);
  model::AppendField(out, platform::Val(t.rm2), pattern, width);
  out += "\r\n";
}

// True at a record's start, false at the end of the text (blank lines after the last record).
bool NextRecord(platform::TextReader& in, int16_t& number) {
  if (in.Eof()) return false;
  try {
    number = in.ReadInt16();
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrPastEndOfFile) return false;
    throw;
  }
  return true;
}

std::vector<SurfaceBar> ReadBars(platform::TextReader& in) {
  std::vector<SurfaceBar> bars;
  SurfaceBar b;
  while (NextRecord(in, b.number)) {
    b.x = in.ReadSingle();
    b.y = in.ReadSingle();
    b.area = in.ReadSingle();
    bars.push_back(b);
  }
  return bars;
}

void WriteText(const std::string& path, const std::string& text) {
  resultfiles::TextWriter out(path);
  out.AsciiBuffer() = text;
  out.Close();
}

}  // namespace

RestraintProblem CheckRestraint(const std::vector<RestraintTexts>& lifts) {
  RestraintProblem problem = kRestraintFine;
  for (const RestraintTexts& t : lifts) {
    for (const std::string* box : {&t.rn, &t.rm1, &t.rm2})
      if (box->empty()) problem = kRestraintEmptyBox;
    for (const std::string* box : {&t.rn, &t.rm1, &t.rm2})
      if (OutOfRange(*box)) problem = kRestraintOutOfRange;
  }
  return problem;
}

const char* RestraintProblemMessage(RestraintProblem problem) {
  switch (problem) {
    case kRestraintEmptyBox: return kRestraintEmptyMessage;
    case kRestraintOutOfRange: return kRestraintRangeMessage;
    default: return "";
  }
}

std::string RestraintLiftCountProblem(int liftCount) {
  if (liftCount <= kMaxRestraintLifts) return {};
  return "リフト数が " + std::to_string(liftCount) + " あります。外部拘束係数の入力は " +
         std::to_string(kMaxRestraintLifts) + " リフトまでです。\r\r領域のデ－タを確認してください。";
}

std::string RestraintFileText(const std::vector<RestraintTexts>& lifts) {
  std::string s;
  for (const RestraintTexts& t : lifts) AppendLine3(s, t, "#0.00", 10);
  return s;
}

std::vector<SurfaceBar> ReadSurfaceBars(const std::string& path) {
  platform::TextReader in(path);
  return ReadBars(in);
}

std::vector<SurfaceBar> ReadSurfaceBarsFromText(const std::string& text) {
  platform::TextReader in = platform::TextReader::FromText(text);
  return ReadBars(in);
}

std::string SurfaceInputText(const model::ThermalMesh& m, const RestraintTexts& lastLift,
                             const std::vector<SurfaceBar>& bars) {
  std::string s;
  model::AppendField(s, 0, "0", 5);
  model::AppendField(s, 0, "0", 5);
  s += "\r\n";
  model::AppendField(s, static_cast<int>(m.BarCount), "0", 5);
  s += "\r\n";
  model::AppendField(s, m.SurfaceDesignStrength, "0.0E+00", 12);
  for (int i = 1; i <= 4; ++i) model::AppendField(s, m.SurfaceCoefficients[i], "0.0E+00", 12);
  model::AppendField(s, m.ExpansionCoefficient, "0.00E+00", 12);
  s += "\r\n";
  for (float v : {m.TipReleaseLength, m.SurfaceReleaseLength, m.TipBondLossLength, m.SurfaceBondLossLength})
    model::AppendField(s, v, "0.0E+00", 12);
  s += "\r\n";
  model::AppendField(s, m.SteelYoungModulus, "0.0E+00", 12);
  model::AppendField(s, m.CrackIndexLimit, "0.0E+00", 12);
  s += "\r\n";
  AppendLine3(s, lastLift, "0.0E+00", 12);
  for (const SurfaceBar& b : bars) {
    model::AppendField(s, static_cast<int>(b.number), "0", 5);
    model::AppendField(s, b.x, "0.0", 15);
    model::AppendField(s, b.y, "0.0", 15);
    model::AppendField(s, b.area, "0.0", 15);
    s += "\r\n";
  }
  return s;
}

bool SaveRestraint(const model::ThermalMesh& m, const std::vector<RestraintTexts>& lifts) {
  const std::string& base = m.BasePath;
  const std::string restraint = RestraintFileText(lifts);
  if (m.InputMode != kSurfaceRestraintMode)
    return model::WithErrorNumberBox([&] { WriteText(base + kCPRestraintExt, restraint); });

  // The bars first: without them no surface file is touched.
  const std::string barPath = base + kRestraintBarExt;
  std::vector<SurfaceBar> bars;
  try {
    bars = ReadSurfaceBars(barPath);
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrFileNotFound) {
      platform::UI().MessageBox(
          "鉄筋デ－タのファイルが見つかりません。\r" + barPath + "\r\r表面ひび割れ解析の入力ファイルを作成できません。",
          platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    } else {
      model::ErrorNumberBox(e.number(), barPath + "\r" + platform::ErrorDescription(e.number()));
    }
    return false;
  }
  const RestraintTexts last = lifts.empty() ? RestraintTexts{"0", "0", "0"} : lifts.back();
  const std::string input = SurfaceInputText(m, last, bars);
  return model::WithErrorNumberBox([&] {
    WriteText(base + kSurfaceRestraintExt, restraint);
    WriteText(base + kSurfaceInputExt, input);
  });
}

}  // namespace stressinput
