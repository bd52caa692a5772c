#include "platform/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "platform/errors.h"

namespace platform {

namespace {

// Scientific text "d.ddd...e±xx" from std::to_chars, split into digits and exponent.
template <typename T>
DecimalDigits SplitScientific(T value, int significant) {
  DecimalDigits d;
  d.precision = significant;
  if (!std::isfinite(value)) {
    d.finite = false;
    d.nan = std::isnan(value);
    d.negative = !d.nan && value < 0;
    return d;
  }
  d.negative = value < 0;
  if (value == 0) return d;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, significant - 1);
  const char* p = buf;
  int n = 0;
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p != '.') d.digits[n++] = *p;
  }
  d.count = n;
  // p is at 'e'; the exponent is always signed.
  int exponent = 0;
  std::from_chars(p + 2, r.ptr, exponent);
  d.exponent = p[1] == '-' ? -exponent : exponent;
  if (ExceedsLargest(d)) {
    // Rounded up above the largest value (1.7976931348623157E+308 gives 1.79769313486232E+308),
    // its text would no longer read back: keep the leading digits of the exact value instead.
    char exact[400];
    const auto e = std::to_chars(exact, exact + sizeof exact, std::fabs(value), std::chars_format::scientific, 340);
    n = 0;
    for (const char* q = exact; q < e.ptr && *q != 'e' && n < significant; ++q) {
      if (*q != '.') d.digits[n++] = *q;
    }
    d.count = n;
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

std::string SignBlank(std::string text) {
  if (text.empty() || text[0] != '-') text.insert(text.begin(), ' ');
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Scans a decimal number (sign, digits, one point, exponent) at the start of text and
// writes it in a form std::from_chars accepts. Returns the characters consumed, 0 when the
// text does not start with a number. With complete_exponent, an "E" without digits ends
// the scan before the "E"; the caller then sees the "E" as left over.
struct Scanned {
  size_t consumed = 0;
  bool negative = false;
  std::string normal;  // digits[.digits][e±digits], no sign
  int magnitude = 0;   // rough decimal exponent, to tell overflow from underflow
};

Scanned ScanNumber(std::string_view t) {
  Scanned s;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    s.negative = t[i] == '-';
    ++i;
  }
  int int_digits = 0;
  int lead_zeros_after_point = 0;
  bool any_nonzero = false;
  int digits = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i) {
    s.normal += t[i];
    ++digits;
    if (t[i] != '0' || any_nonzero) {
      any_nonzero = true;
      ++int_digits;
    }
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    std::string frac;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
      frac += t[i];
      ++digits;
      if (!any_nonzero) {
        if (t[i] == '0')
          ++lead_zeros_after_point;
        else
          any_nonzero = true;
      }
    }
    if (!frac.empty()) {
      if (s.normal.empty()) s.normal.push_back('0');
      s.normal += '.';
      s.normal += frac;
    }
  }
  if (digits == 0) return Scanned{};
  s.consumed = i;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    size_t j = i + 1;
    bool exp_negative = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
      exp_negative = t[j] == '-';
      ++j;
    }
    if (j < t.size() && IsDigit(t[j])) {
      long long e = 0;
      std::string exp_text;
      for (; j < t.size() && IsDigit(t[j]); ++j) {
        if (e < 100000) e = e * 10 + (t[j] - '0');
        exp_text += t[j];
      }
      s.normal += exp_negative ? "e-" : "e";
      s.normal += exp_text;
      s.consumed = j;
      s.magnitude = static_cast<int>(exp_negative ? -e : e);
    }
  }
  s.magnitude += any_nonzero ? (int_digits > 0 ? int_digits : -lead_zeros_after_point) : -100000;
  return s;
}

// Value of a scanned number: underflow gives 0, overflow failure 6.
double ValueOf(const Scanned& s) {
  double v = 0;
  const auto r = std::from_chars(s.normal.data(), s.normal.data() + s.normal.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    if (s.magnitude > 0) Raise(kErrOverflow);
    v = 0;
  }
  return s.negative ? -v : v;
}

}  // namespace

bool ExceedsLargest(const DecimalDigits& d) {
  const bool single = d.precision <= 7;
  if (!d.finite || d.count == 0 || d.exponent < (single ? 38 : 308)) return false;
  // Read the digits as the readers do: a double out of range, or above the largest single.
  char text[48];
  char* t = text;
  *t++ = d.digits[0];
  *t++ = '.';
  for (int i = 1; i < d.count; ++i) *t++ = d.digits[i];
  *t++ = 'e';
  t = std::to_chars(t, text + sizeof text, d.exponent).ptr;
  double v = 0;
  if (std::from_chars(text, t, v).ec == std::errc::result_out_of_range) return true;
  return single && v > std::numeric_limits<float>::max();
}

DecimalDigits ToDecimalDigits(double value) { return SplitScientific(value, 15); }
DecimalDigits ToDecimalDigits(float value) { return SplitScientific(value, 7); }

void AppendGeneralText(std::string& s, const DecimalDigits& d) {
  if (!d.finite) {
    s += d.nan ? "NaN" : (d.negative ? "-Inf" : "Inf");
    return;
  }
  if (d.count == 0) {
    s += '0';
    return;
  }
  if (d.negative) s += '-';
  // Plain digits while they fit the type's significant digits and the value is not too
  // small; scientific otherwise.
  if (d.exponent >= -4 && d.exponent < d.precision) {
    if (d.exponent < 0) {
      s += '.';
      s.append(static_cast<size_t>(-d.exponent - 1), '0');
      s.append(d.digits, static_cast<size_t>(d.count));
    } else {
      for (int i = 0; i <= d.exponent; ++i) s += i < d.count ? d.digits[i] : '0';
      if (d.count > d.exponent + 1) {
        s += '.';
        s.append(d.digits + d.exponent + 1, static_cast<size_t>(d.count - d.exponent - 1));
      }
    }
    return;
  }
  s += d.digits[0];
  if (d.count > 1) {
    s += '.';
    s.append(d.digits + 1, static_cast<size_t>(d.count - 1));
  }
  s += 'E';
  s += d.exponent < 0 ? '-' : '+';
  const int e = std::abs(d.exponent);
  if (e < 10) s += '0';
  char buf[8];
  const auto r = std::to_chars(buf, buf + sizeof buf, e);
  s.append(buf, r.ptr);
}

std::string GeneralText(double value) {
  std::string s;
  AppendGeneralText(s, ToDecimalDigits(value));
  return s;
}

std::string GeneralText(float value) {
  std::string s;
  AppendGeneralText(s, ToDecimalDigits(value));
  return s;
}

std::string StrText(double value) { return SignBlank(GeneralText(value)); }
std::string StrText(float value) { return SignBlank(GeneralText(value)); }
std::string StrText(int value) { return SignBlank(std::to_string(value)); }

std::string PlainNumber(double value) { return StrText(value) + ' '; }
std::string PlainNumber(float value) { return StrText(value) + ' '; }
std::string PlainNumber(int value) { return StrText(value) + ' '; }

double Val(std::string_view text) {
  std::string packed;
  packed.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') packed += c;
  }
  const Scanned s = ScanNumber(packed);
  return s.consumed == 0 ? 0.0 : ValueOf(s);
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  // std::round is independent of the rounding mode; only exact halves go to even.
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return std::round(value);
}

int16_t CInt(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max())) {
    Raise(kErrOverflow);
  }
  return static_cast<int16_t>(r);
}

int32_t CLng(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) {
    Raise(kErrOverflow);
  }
  return static_cast<int32_t>(r);
}

bool ParseNumber(std::string_view text, double& out) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const Scanned s = ScanNumber(text);
  if (s.consumed == 0 || s.consumed != text.size()) return false;
  out = ValueOf(s);
  return true;
}

}  // namespace platform
