#include "femcrack/fem_files.h"

#include <algorithm>

#include "model/format.h"
#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace femcrack {
namespace {

// Failure 9 naming a count read from a file that lies outside low..high.
void CheckCount(long long value, long long low, long long high, const char* name) {
  if (value >= low && value <= high) return;
  platform::Raise(platform::kErrSubscript, std::string(name) + " " + std::to_string(value) + " は " +
                                               std::to_string(low) + "～" + std::to_string(high) +
                                               " の範囲にありません。");
}

// Runs the reading steps of one file; a failure gets the file, the line and the part being
// read added to its description (a missing file keeps the platform's own box).
template <class F>
void ReadInFile(platform::StreamReader& in, const char* const& part, F&& steps) {
  try {
    steps();
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrFileNotFound) throw;
    std::string where = in.path() + "（" + std::to_string(in.Line()) + " 行目";
    if (part && *part) where += "、" + std::string(part);
    where += "）";
    platform::Raise(e.number(), e.description() + "\r" + where);
  }
}

void PutField(resultfiles::TextWriter& out, double value, const char* pattern, int width) {
  std::string& b = out.AsciiBuffer();
  model::AppendField(b, value, pattern, width);
  b += "\r\n";
  out.MaybeFlush();
}

void PutField(resultfiles::TextWriter& out, float value, const char* pattern, int width) {
  std::string& b = out.AsciiBuffer();
  model::AppendField(b, value, pattern, width);
  b += "\r\n";
  out.MaybeFlush();
}

int MaterialCountOf(platform::StreamReader& in) {
  const int16_t count = in.ReadInt16();
  CheckCount(count, 0, kMaterialCount, "材料数");
  return count;
}

}  // namespace

// ---------------------------------------------------------------- .djk

std::string ConditionsText(int16_t planeStress, int16_t externalLoad) {
  return model::FormatField(planeStress, "0", 5) + model::FormatField(externalLoad, "0", 5);
}

void WriteFEMConditions(const std::string& path, int16_t planeStress, int16_t externalLoad) {
  resultfiles::TextWriter out(path);
  out.AsciiBuffer() += ConditionsText(planeStress, externalLoad) + "\r\n";
  out.Close();
}

void ReadFEMConditionsPrefill(const std::string& path, int16_t& planeStress, int16_t& externalLoad) {
  platform::TextReader in;
  try {
    in = platform::TextReader(path);
  } catch (const platform::PlatformError&) {
    return;
  }
  // Value by value: one that cannot be read leaves its flag, and the next is tried.
  for (int16_t* flag : {&planeStress, &externalLoad}) {
    try {
      *flag = in.ReadInt16();
    } catch (const platform::PlatformError&) {
    }
  }
}

// ---------------------------------------------------------------- .ek

void WriteFEMCrossSection(const std::string& path, const std::vector<double>& values) {
  resultfiles::TextWriter out(path);
  PutField(out, static_cast<double>(values.size()), "0", 5);
  for (const double v : values) PutField(out, v, "0.000", 10);
  out.Close();
}

CrossSectionPrefill ReadFEMCrossSectionPrefill(const std::string& path) {
  CrossSectionPrefill p;
  try {
    platform::TextReader in(path);
    const int16_t count = in.ReadInt16();
    // More values than the dialog has boxes, or a negative count, is not a file the
    // dialog wrote: nothing of it is taken.
    if (count < 0 || count > kMaterialCount) return p;
    p.count = count;
    for (int i = 1; i <= count; ++i) p.values.push_back(in.ReadSingle());
  } catch (const platform::PlatformError&) {
  }
  return p;
}

std::vector<float> ReadFEMCrossSection(const std::string& path) {
  platform::StreamReader in(path);
  std::vector<float> values;
  const char* part = "材料数";
  ReadInFile(in, part, [&] {
    const int count = MaterialCountOf(in);
    part = "断面の値";
    for (int i = 1; i <= count; ++i) values.push_back(in.ReadSingle());
  });
  return values;
}

// ---------------------------------------------------------------- .po

void WriteFEMPoissonExpansion(const std::string& path, const float (&poisson)[kMaterialCount],
                              const float (&expansion)[kMaterialCount]) {
  resultfiles::TextWriter out(path);
  PutField(out, static_cast<double>(kMaterialCount), "0", 5);
  for (const float v : poisson) PutField(out, v, "0.000", 10);
  for (const float v : expansion) PutField(out, v, "0.000000", 10);
  out.Close();
}

PoissonExpansion ReadFEMPoissonExpansion(const std::string& path) {
  platform::StreamReader in(path);
  PoissonExpansion r;
  const char* part = "材料数";
  ReadInFile(in, part, [&] {
    const int count = MaterialCountOf(in);
    part = "ポアソン比";
    for (int m = 1; m <= count; ++m) r.poisson.push_back(in.ReadSingle());
    part = "線膨張係数";
    for (int m = 1; m <= count; ++m) r.expansion.push_back(in.ReadSingle());
  });
  return r;
}

// ---------------------------------------------------------------- .em

void WriteFEMYoungModuli(const std::string& path, int steps, const std::function<double(int, int)>& young) {
  resultfiles::TextWriter out(path);
  PutField(out, static_cast<double>(kMaterialCount), "0", 5);
  for (int m = 1; m <= kMaterialCount; ++m)
    for (int s = 1; s <= steps; ++s) PutField(out, static_cast<float>(young(m, s)), "0.00", 15);
  out.Close();
}

std::vector<std::vector<float>> ReadFEMYoungModuli(const std::string& path, int steps) {
  platform::StreamReader in(path);
  std::vector<std::vector<float>> r;
  const char* part = "材料数";
  ReadInFile(in, part, [&] {
    const int count = MaterialCountOf(in);
    part = "ヤング係数";
    for (int m = 1; m <= count; ++m) {
      r.emplace_back();
      r.back().reserve(static_cast<std::size_t>(std::max(steps, 0)));
      for (int s = 1; s <= steps; ++s) r.back().push_back(in.ReadSingle());
    }
  });
  return r;
}

// ---------------------------------------------------------------- .ten

void WriteFEMTensileStrengths(const std::string& path, int steps, const std::function<double(int)>& strength) {
  resultfiles::TextWriter out(path);
  for (int s = 1; s <= steps; ++s) PutField(out, strength(s), "0.000", 10);
  out.Close();
}

void WriteFEMNewConcretePlacing(const std::string& path, int step) {
  resultfiles::TextWriter out(path);
  out.AsciiBuffer() += model::FormatField(step, "0", 5) + "\r\n";
  out.Close();
}

std::vector<float> ReadFEMTensileStrengths(const std::string& path, int steps) {
  platform::StreamReader in(path);
  std::vector<float> r;
  r.reserve(static_cast<std::size_t>(std::max(steps, 0)));
  const char* part = "引張強度";
  ReadInFile(in, part, [&] {
    for (int s = 1; s <= steps; ++s) r.push_back(in.ReadSingle());
  });
  return r;
}

// ---------------------------------------------------------------- .ti

void WriteFEMStepAges(const std::string& path, const std::vector<double>& days) {
  resultfiles::TextWriter out(path);
  for (const double d : days) PutField(out, d, "0.000", 7);
  out.Close();
}

std::vector<float> ReadFEMStepAges(const std::string& path, int steps) {
  platform::StreamReader in(path);
  std::vector<float> r;
  r.reserve(static_cast<std::size_t>(std::max(steps, 0)));
  const char* part = "ステップ 0 の材齢";
  ReadInFile(in, part, [&] {
    in.Skip();
    part = "材齢";
    for (int s = 1; s <= steps; ++s) r.push_back(in.ReadSingle());
  });
  return r;
}

// ---------------------------------------------------------------- .stp

ThermalStepTable ReadThermalStepTable(platform::StreamReader& in, int maxLifts, int maxSteps) {
  ThermalStepTable t;
  const char* part = "ヘッダー";
  ReadInFile(in, part, [&] {
    const int16_t lifts = in.ReadInt16();
    CheckCount(lifts, 0, maxLifts, "リフト数");
    const int16_t steps = in.ReadInt16();
    CheckCount(steps, 0, maxSteps, "ステップ数");
    in.Skip(2);
    t.LiftCount = lifts;
    t.StepCount = steps;
    part = "リフトの記録";
    t.LiftStage.reserve(3u * static_cast<std::size_t>(lifts));
    for (int i = 0; i < 3 * lifts; ++i) t.LiftStage.push_back(in.ReadInt16());
    part = "ステップの記録";
    const std::size_t n = static_cast<std::size_t>(steps) + 1;
    t.StepHours.reserve(n);
    t.StepCalendar.reserve(4 * n);
    t.StepAmbient.reserve(n);
    for (int s = 0; s <= steps; ++s) {
      in.Skip();
      t.StepHours.push_back(in.ReadDouble());
      for (int k = 1; k <= 4; ++k) t.StepCalendar.push_back(in.ReadInt16());
      t.StepAmbient.push_back(in.ReadDouble());
      in.Skip(lifts);
    }
  });
  return t;
}

}  // namespace femcrack
