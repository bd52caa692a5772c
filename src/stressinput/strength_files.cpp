#include "stressinput/strength_files.h"

#include <algorithm>
#include <limits>

#include "model/format.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace stressinput {
namespace {

// Row counts are step counts, which the model keeps in 16 bits.
void CheckRows(int rows) {
  if (rows < 0 || rows > std::numeric_limits<int16_t>::max()) platform::Raise(platform::kErrSubscript);
}

// One read of a lenient reader: a failing value is passed over.
template <class Read>
void Skipping(Read&& read) {
  try {
    read();
  } catch (const platform::PlatformError&) {
  }
}

}  // namespace

ManualStrengthTable ReadManualStrengthTable(const std::string& path, int rows) {
  CheckRows(rows);
  platform::TextReader in(path);
  ManualStrengthTable table;
  table.E.assign(static_cast<std::size_t>(rows) + 1, 0.0f);
  table.ft.assign(static_cast<std::size_t>(rows) + 1, 0.0f);
  for (int i = 1; i <= rows; ++i) {
    (void)in.ReadDouble();  // the row number
    table.E[static_cast<std::size_t>(i)] = in.ReadSingle();
    table.ft[static_cast<std::size_t>(i)] = in.ReadSingle();
  }
  return table;
}

void WriteYoungCorrection(const std::string& path, const YoungAgeFactors& factors) {
  resultfiles::TextWriter out(path);
  for (int j = 1; j <= 7; ++j)
    out.PutLine(model::FormatField(j, "###", 5) +
                model::FormatField(factors[static_cast<std::size_t>(j)], " 0.000", 10));
  out.Close();
}

void ReadYoungCorrection(const std::string& path, YoungAgeFactors& factors) {
  platform::TextReader in;
  try {
    in = platform::TextReader(path);
  } catch (const platform::PlatformError&) {
    return;  // no file: every factor keeps its value
  }
  for (int j = 1; j <= 7 && !in.Eof(); ++j) {
    Skipping([&] { (void)in.ReadDouble(); });
    Skipping([&] { factors[static_cast<std::size_t>(j)] = in.ReadDouble(); });
  }
}

void WriteManualStrengthHistory(const std::string& path, int rows, const model::Array2<double>& table) {
  CheckRows(rows);
  if (rows > 0 && (table.UBound1() < rows || table.UBound2() < 2)) platform::Raise(platform::kErrSubscript);
  resultfiles::TextWriter out(path);
  std::string& text = out.AsciiBuffer();
  for (int i = 1; i <= rows; ++i) {
    model::AppendField(text, i, "###", 5);
    model::AppendField(text, table(i, 1), "0.0000E+00", 15);
    model::AppendField(text, table(i, 2), "0.0000E+00", 15);
    text += "\r\n";
    out.MaybeFlush();
  }
  out.Close();
}

int ReadManualStrengthHistory(const std::string& path, int rows, model::Array2<double>& table) {
  CheckRows(rows);
  if (table.UBound1() < rows || table.UBound2() < 2)
    table.ReDimPreserve(std::max(table.UBound1(), rows), std::max(table.UBound2(), 2));
  try {
    platform::TextReader in(path);
    for (int i = 1; i <= rows && !in.Eof(); ++i) {
      Skipping([&] { (void)in.ReadDouble(); });
      Skipping([&] { table(i, 1) = in.ReadDouble(); });
      Skipping([&] { table(i, 2) = in.ReadDouble(); });
    }
  } catch (const platform::PlatformError&) {
    // A missing file: the table keeps what it held.
  }
  int positive = 0;
  for (int i = 1; i <= rows; ++i)
    if (table(i, 1) > 0) ++positive;
  return positive;
}

void WriteSurfaceStrengthParameters(const std::string& path, const SurfaceStrengthParameters& p) {
  resultfiles::TextWriter out(path);
  out.PutLine(model::FormatField(p.designStrength, "0.0", 10));
  out.PutLine(model::FormatField(p.a, "0.0", 10));
  out.PutLine(model::FormatField(p.b, "0.00", 10));
  out.PutLine(model::FormatField(p.c, "0.00", 10));
  out.PutLine(model::FormatField(p.e, "0", 10));
  out.Close();
}

}  // namespace stressinput
