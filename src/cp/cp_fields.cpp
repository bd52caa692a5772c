#include "cp/cp_fields.h"

#include <cmath>
#include <cstdint>

#include "model/format.h"

namespace cp {

namespace {

constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

void Pad(std::string& out, const char* text, int length, int width) {
  if (width > length) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(text, static_cast<std::size_t>(length));
}

// True when the decimal text of 15 significant digits could round the other way than the
// value itself: the scaled value lies within its error of a half.
bool NearHalf(double scaled, double fraction) { return std::fabs(fraction - 0.5) < scaled * 1e-13 + 1e-9; }

}  // namespace

void AppendFixedField(std::string& out, double value, std::string_view pattern, int decimals, int width) {
  const double scaled = std::fabs(value) * kPow10[decimals];
  if (!(scaled < 1e12) || value == 0) {
    model::AppendField(out, value, pattern, width);
    return;
  }
  double whole = 0;
  const double fraction = std::modf(scaled, &whole);
  if (NearHalf(scaled, fraction)) {
    model::AppendField(out, value, pattern, width);
    return;
  }
  std::uint64_t r = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  if (r == 0) {  // a value that rounds to zero keeps whatever sign the pattern gives it
    model::AppendField(out, value, pattern, width);
    return;
  }
  char buf[40];
  int p = sizeof buf;
  for (int d = 0; d < decimals; ++d) {
    buf[--p] = static_cast<char>('0' + r % 10);
    r /= 10;
  }
  if (decimals > 0) buf[--p] = '.';
  do {
    buf[--p] = static_cast<char>('0' + r % 10);
    r /= 10;
  } while (r != 0);
  if (value < 0) buf[--p] = '-';
  Pad(out, buf + p, static_cast<int>(sizeof buf) - p, width);
}

void AppendScientificField(std::string& out, double value, int width) {
  const double a = std::fabs(value);
  if (!(a >= 1e-90 && a < 1e90)) {
    model::AppendField(out, value, "0.00E+00", width);
    return;
  }
  int e = static_cast<int>(std::floor(std::log10(a)));
  double scaled = a * std::pow(10.0, 2 - e);
  if (scaled < 100) {
    --e;
    scaled = a * std::pow(10.0, 2 - e);
  } else if (scaled >= 1000) {
    ++e;
    scaled = a * std::pow(10.0, 2 - e);
  }
  double whole = 0;
  const double fraction = std::modf(scaled, &whole);
  if (!(scaled >= 100 && scaled < 1000) || NearHalf(scaled * 1e3, fraction)) {
    model::AppendField(out, value, "0.00E+00", width);
    return;
  }
  int r = static_cast<int>(whole) + (fraction > 0.5 ? 1 : 0);
  if (r == 1000) {
    r = 100;
    ++e;
  }
  char buf[16];
  int p = 0;
  if (value < 0) buf[p++] = '-';
  buf[p++] = static_cast<char>('0' + r / 100);
  buf[p++] = '.';
  buf[p++] = static_cast<char>('0' + r / 10 % 10);
  buf[p++] = static_cast<char>('0' + r % 10);
  buf[p++] = 'E';
  buf[p++] = e < 0 ? '-' : '+';
  const int ae = e < 0 ? -e : e;
  buf[p++] = static_cast<char>('0' + ae / 10);
  buf[p++] = static_cast<char>('0' + ae % 10);
  Pad(out, buf, p, width);
}

}  // namespace cp
