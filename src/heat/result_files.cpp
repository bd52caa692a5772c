#include "heat/result_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/arrays.h"
#include "model/format.h"
#include "platform/numtext.h"
#include "platform/textfile.h"

namespace heat {

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

struct FieldTables {
  char pairs[200] = {};  // "00" .. "99"
  // By the biased binary exponent of a value: the decimal exponent floor(log10) of the
  // smallest value of that binade, and the power of ten from which it is one more.
  signed char exponent[2048] = {};
  double nextPower[2048] = {};
  constexpr FieldTables() {
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    for (int b = 0; b < 2048; ++b) {
      // 78913 / 2^18 = log10(2): exact floor for every binary exponent of a double
      int e = ((b - 1023) * 78913) >> 18;
      e = e < -20 ? -20 : e > 20 ? 20 : e;
      exponent[b] = static_cast<signed char>(e);
      nextPower[b] = e + 1 >= 0 ? kPow10[e + 1] : 1.0 / kPow10[-(e + 1)];
    }
  }
};
constexpr FieldTables kTables;

// The platform formats from the value's 15-digit decimal text, rounded half away from zero
// at the pattern's last place. Four significant digits taken straight from the double
// give the same digits unless the value lies within a hair of a rounding tie; those few
// (and values too large or too small to scale exactly) are left to the general formatter.
// Writes the 12 characters at dst and returns true, or returns false for such a value.
bool WriteExponentField(char* dst, double value) {
  const double a = std::fabs(value);
  if (!(a >= 1e-18 && a < 1e18)) {
    if (a == 0.0) {
      std::memcpy(dst, "   0.000E+00", 12);
      return true;
    }
    return false;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int binade = static_cast<int>(bits >> 52);
  int e = kTables.exponent[binade] + (a >= kTables.nextPower[binade] ? 1 : 0);
  // a x 10^(3 - e) in [1000, 10000), with one rounding (powers up to 1e22 are exact)
  const int k = 3 - e;
  const double x = k >= 0 ? a * kPow10[k] : a / kPow10[-k];
  if (!(x >= 1000.0 && x < 10000.0)) return false;
  const double shifted = x + 0.5;
  unsigned digits = static_cast<unsigned>(shifted);
  const double past = shifted - digits;
  if (past < 1e-7 || past > 1 - 1e-7) return false;  // within a hair of a tie
  if (digits == 10000) {
    digits = 1000;
    ++e;
  }
  const unsigned high = digits / 100, low = digits % 100;
  const unsigned ae = static_cast<unsigned>(e < 0 ? -e : e);
  char field[12];
  field[0] = ' ';
  field[1] = ' ';
  field[2] = value >= 0 ? ' ' : '-';
  field[3] = kTables.pairs[2 * high];
  field[4] = '.';
  field[5] = kTables.pairs[2 * high + 1];
  field[6] = kTables.pairs[2 * low];
  field[7] = kTables.pairs[2 * low + 1];
  field[8] = 'E';
  field[9] = e < 0 ? '-' : '+';
  field[10] = kTables.pairs[2 * ae];
  field[11] = kTables.pairs[2 * ae + 1];
  std::memcpy(dst, field, sizeof field);
  return true;
}

}  // namespace

void AppendExponentField(std::string& out, double value) {
  char field[12];
  if (WriteExponentField(field, value))
    out.append(field, sizeof field);
  else
    model::AppendField(out, value, "0.000E+00", 12);
}

void AppendTemperatureRecord(std::string& out, int recordNumber, int numberWidth, double ageDays, const double* values,
                             int n) {
  model::AppendField(out, recordNumber, "###0", numberWidth);
  model::AppendField(out, ageDays, "#0.0##", 10);
  out.append("\r\n");
  // The values, ten to a line, go through a local buffer that is appended a few thousand
  // characters at a time: these files are most of what the run writes.
  char buffer[4096];
  std::size_t used = 0;
  constexpr std::size_t kLine = 10 * 12 + 2;
  for (int i = 1; i <= n; ++i) {
    if (used + kLine > sizeof buffer) {
      out.append(buffer, used);
      used = 0;
    }
    if (WriteExponentField(buffer + used, values[i])) {
      used += 12;
    } else {
      // A rare value for the general formatter: what is in the buffer goes first.
      out.append(buffer, used);
      used = 0;
      model::AppendField(out, values[i], "0.000E+00", 12);
    }
    if (i % 10 == 0 || i == n) {
      buffer[used++] = '\r';
      buffer[used++] = '\n';
    }
  }
  out.append(buffer, used);
}

std::string MaximumTemperaturesText(int nodeCount, int elementCount, const model::Array2<double>& maxima) {
  // The counts are printed in print zones of 14 columns, as the plain print list writes them.
  std::string text = platform::PlainNumber(nodeCount);
  text.append(static_cast<size_t>(14 - static_cast<int>(text.size()) % 14), ' ');
  text += platform::PlainNumber(elementCount);
  text += "\r\n";
  text.reserve(text.size() + static_cast<size_t>(std::max(nodeCount, 0)) * 27);
  for (int node = 1; node <= nodeCount; ++node) {
    model::AppendField(text, node, "#####", 5);
    model::AppendField(text, maxima(node, 1), "##0.00", 10);
    model::AppendField(text, maxima(node, 2), "##0.00", 10);
    text += "\r\n";
  }
  return text;
}

void WriteMaximumTemperatures(const std::string& path, int nodeCount, int elementCount,
                              const model::Array2<double>& maxima) {
  platform::TextWriter out(path);
  out.AsciiBuffer() = MaximumTemperaturesText(nodeCount, elementCount, maxima);
  out.Close();
}

void ReadMaximumTemperatures(const std::string& path, int n, model::Array2<double>& maxima) {
  platform::TextReader in(path);
  ReadMaximumTemperatures(in, n, maxima);
}

void ReadMaximumTemperatures(platform::TextReader& in, int n, model::Array2<double>& maxima) {
  (void)in.ReadDouble();
  (void)in.ReadDouble();
  for (int node = 1; node <= n; ++node) {
    (void)in.ReadDouble();
    maxima(node, 1) = in.ReadDouble();
    maxima(node, 2) = in.ReadDouble();
  }
}

}  // namespace heat
