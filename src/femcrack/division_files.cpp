#include "femcrack/division_files.h"

#include <cmath>
#include <limits>

#include "model/format.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace femcrack {

double ValueOfText(const std::string& text) {
  try {
    return platform::Val(text);
  } catch (const platform::PlatformError&) {
    // Val refuses only a number too large for a double: keep its sign.
    for (const char c : text) {
      if (c == '-') return -std::numeric_limits<double>::infinity();
      if (c >= '0' && c <= '9') break;
    }
    return std::numeric_limits<double>::infinity();
  }
}

int CountOfText(const std::string& text) {
  const double v = platform::RoundHalfEven(ValueOfText(text));
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}

namespace {

constexpr int kHeightRows = 15, kWidthRows = 15, kRebarRowBoxes = 10, kSectionRows = 12;

void PutCount(resultfiles::TextWriter& out, int value) { out.PutLine(model::FormatField(value, "0", 5)); }
void PutLength(resultfiles::TextWriter& out, double value) { out.PutLine(model::FormatField(value, "0.000", 10)); }

// The values of a prefill, read one at a time as texts: a value that cannot be read
// repeats the last one read (empty before the first) and marks the reading incomplete.
class ValueTexts {
 public:
  explicit ValueTexts(platform::TextReader& in) : in_(in) {}
  const std::string& Next() {
    try {
      last_ = in_.ReadString();
    } catch (const platform::PlatformError&) {
      complete_ = false;
    }
    return last_;
  }
  bool complete() const { return complete_; }
  void Stop() { complete_ = false; }

 private:
  platform::TextReader& in_;
  std::string last_;
  bool complete_ = true;
};

template <class Text, class Read>
Text ReadFile(const std::string& path, Read read) {
  platform::TextReader in;
  try {
    in = platform::TextReader(path);
  } catch (const platform::PlatformError&) {
    // No file (or none that can be read): the boxes stay empty.
    platform::TextReader empty = platform::TextReader::FromText({});
    Text t = read(empty);
    t.exists = false;
    t.complete = false;
    return t;
  }
  Text t = read(in);
  t.exists = true;
  return t;
}

}  // namespace

// ---------------------------------------------------------------- .f03

void WriteVerticalDivision(const std::string& path, const VerticalDivision& v) {
  resultfiles::TextWriter out(path);
  PutCount(out, v.RockLayerCount);
  PutCount(out, v.OldConcreteLayerCount);
  PutCount(out, v.NewConcreteLayerCount);
  for (const double h : v.LowerLayerHeights) PutLength(out, h);
  PutLength(out, v.CoverHeight);
  PutLength(out, v.NewLayerHeight);
  out.Close();
}

VerticalDivisionText ReadVerticalDivision(platform::TextReader& in) {
  VerticalDivisionText t;
  ValueTexts v(in);
  t.lg = v.Next();
  t.lc = v.Next();
  t.l = v.Next();
  const long long n = static_cast<long long>(CountOfText(t.lg)) + CountOfText(t.lc);
  if (n > kHeightRows) {
    v.Stop();
  } else {
    for (long long k = 1; k <= n; ++k) t.heights.push_back(v.Next());
    t.hh1 = v.Next();
    t.hh2 = v.Next();
  }
  t.exists = true;
  t.complete = v.complete();
  return t;
}

VerticalDivisionText ReadVerticalDivision(const std::string& path) {
  return ReadFile<VerticalDivisionText>(path, [](platform::TextReader& in) { return ReadVerticalDivision(in); });
}

// ---------------------------------------------------------------- .f04

void WriteHorizontalDivision(const std::string& path, const HorizontalDivision& h) {
  resultfiles::TextWriter out(path);
  PutCount(out, h.HalfWidthDivisions);
  const int m = h.HalfWidthDivisions / 2;
  for (int i = 0; i < m && i < static_cast<int>(h.DivisionWidths.size()); ++i) PutLength(out, h.DivisionWidths[i]);
  PutCount(out, h.RebarRowCount);
  for (int k = 0; k < h.RebarRowCount && k < static_cast<int>(h.RebarRows.size()); ++k)
    out.PutLine(model::FormatField(h.RebarRows[k], "0", 5));
  out.Close();
}

HorizontalDivisionText ReadHorizontalDivision(platform::TextReader& in) {
  HorizontalDivisionText t;
  ValueTexts v(in);
  t.nd = v.Next();
  const int nd = CountOfText(t.nd);
  if (nd > 2 * kWidthRows) {
    v.Stop();
  } else {
    const int m = nd < 1 ? 0 : static_cast<int>(std::nearbyint(nd / 2.0 - 1.0)) + 1;
    for (int i = 0; i < m; ++i) t.widths.push_back(v.Next());
    t.nr = v.Next();
    const int nr = CountOfText(t.nr);
    if (nr > kRebarRowBoxes)
      v.Stop();
    else
      for (int k = 0; k < nr; ++k) t.rebarRows.push_back(v.Next());
  }
  t.exists = true;
  t.complete = v.complete();
  return t;
}

HorizontalDivisionText ReadHorizontalDivision(const std::string& path) {
  return ReadFile<HorizontalDivisionText>(path, [](platform::TextReader& in) { return ReadHorizontalDivision(in); });
}

// ---------------------------------------------------------------- .f05

void WriteCrackPriorities(const std::string& path, const CrackPriorityFile& f) {
  resultfiles::TextWriter out(path);
  const CrackPriorities& p = f.priorities;
  PutCount(out, p.SectionCount);
  PutCount(out, p.CrackCount);
  for (int k = 0; k < p.SectionCount; ++k)
    PutCount(out, k < static_cast<int>(p.Priorities.size()) ? p.Priorities[k] : 0);
  PutCount(out, f.yDirection ? 1 : 0);
  out.Close();
}

CrackPriorityText ReadCrackPriorities(platform::TextReader& in) {
  CrackPriorityText t;
  ValueTexts v(in);
  t.nb = v.Next();
  t.cn = v.Next();
  const int nb = CountOfText(t.nb);
  if (nb > kSectionRows) {
    v.Stop();
  } else {
    for (int i = 0; i < nb; ++i) t.priorities.push_back(v.Next());
    t.direction = v.Next();
  }
  t.exists = true;
  t.complete = v.complete();
  return t;
}

CrackPriorityText ReadCrackPriorities(const std::string& path) {
  return ReadFile<CrackPriorityText>(path, [](platform::TextReader& in) { return ReadCrackPriorities(in); });
}

// ---------------------------------------------------------------- .stp

void ReadStepCount(platform::StreamReader& in, int16_t& steps) {
  (void)in.ReadDouble();
  steps = in.ReadInt16();
  (void)in.ReadDouble();
  (void)in.ReadDouble();
}

}  // namespace femcrack
