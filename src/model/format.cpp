#include "model/format.h"

#include <cstring>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/numtext.h"

namespace model {

namespace {

using platform::DecimalDigits;

// One element of a number pattern, in the order it appears.
enum class Token { kLiteral, kIntPlace, kPoint, kFracPlace, kExponent };

bool IsPlace(char c) { return c == '0' || c == '#'; }

// Walks the pattern and calls visit(token, position, length) for each element. The first
// "." is the decimal point; "E+"/"E-" (or "e") followed by digit places, after at least one
// mantissa place, starts the exponent, and everything after the exponent's places is text.
template <typename Visit>
void ScanPattern(std::string_view pattern, Visit&& visit) {
  bool point = false;
  bool mantissa = false;
  bool exponent_done = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (exponent_done) {
      visit(Token::kLiteral, i, size_t{1});
    } else if (IsPlace(c)) {
      mantissa = true;
      visit(point ? Token::kFracPlace : Token::kIntPlace, i, size_t{1});
    } else if (c == '.' && !point) {
      point = true;
      visit(Token::kPoint, i, size_t{1});
    } else if ((c == 'E' || c == 'e') && mantissa && i + 2 < pattern.size() &&
               (pattern[i + 1] == '+' || pattern[i + 1] == '-') && IsPlace(pattern[i + 2])) {
      size_t end = i + 2;
      while (end < pattern.size() && IsPlace(pattern[end])) ++end;
      visit(Token::kExponent, i, end - i);
      exponent_done = true;
      i = end - 1;
    } else {
      visit(Token::kLiteral, i, size_t{1});
    }
  }
}

struct Shape {
  int int_places = 0;
  int min_int = 0;  // places from the leftmost integer "0" to the point
  int frac_places = 0;
  int min_frac = 0;  // places up to the rightmost decimal "0"
  bool scientific = false;
  int exp_zeros = 0;
};

Shape ShapeOf(std::string_view pattern) {
  Shape s;
  int first_int_zero = -1;
  ScanPattern(pattern, [&](Token t, size_t i, size_t len) {
    switch (t) {
      case Token::kIntPlace:
        if (pattern[i] == '0' && first_int_zero < 0) first_int_zero = s.int_places;
        ++s.int_places;
        break;
      case Token::kFracPlace:
        ++s.frac_places;
        if (pattern[i] == '0') s.min_frac = s.frac_places;
        break;
      case Token::kExponent:
        s.scientific = true;
        for (size_t k = i + 2; k < i + len; ++k) s.exp_zeros += pattern[k] == '0';
        break;
      default: break;
    }
  });
  if (first_int_zero >= 0) s.min_int = s.int_places - first_int_zero;
  return s;
}

// Rounds half away from zero so that `keep` leading digits remain (the digits are the
// magnitude, so this is away from zero whatever the sign). Near the largest value of the
// type, where rounding up would give a text no reader accepts ("1.8E+308"), the digits are
// cut toward zero instead.
void RoundToDigits(DecimalDigits& d, int keep) {
  if (d.count == 0 || keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (!up) return;
  const DecimalDigits cut = d;
  int i = keep - 1;
  while (i >= 0 && d.digits[i] == '9') --i;
  if (i < 0) {  // 9.99 -> 10.0: one digit more in front
    d.digits[0] = '1';
    d.count = 1;
    ++d.exponent;
  } else {
    ++d.digits[i];
    d.count = i + 1;
  }
  if (platform::ExceedsLargest(d)) d = cut;
}

char DigitAt(const DecimalDigits& d, int index) { return index >= 0 && index < d.count ? d.digits[index] : '0'; }

// The formatted number without padding, appended to out.
void AppendNumber(std::string& out, DecimalDigits d, std::string_view pattern) {
  // No pattern, or nothing a pattern can show: the general text.
  if (pattern.empty() || !d.finite) {
    platform::AppendGeneralText(out, d);
    return;
  }
  const Shape s = ShapeOf(pattern);

  // Round, then lay the digits out: int_len digits before the point (int_digit(p) with
  // p = 0 for the ones), the decimals from first_frac_index on, and the exponent.
  int exponent = 0;
  int int_len = 0;
  int first_frac_index = 0;  // index in d of the first decimal
  if (s.scientific) {
    if (d.count > 0) {
      const int m = s.int_places;
      RoundToDigits(d, std::max(1, m + s.frac_places));
      exponent = d.exponent - m + 1;
      int_len = m;
      first_frac_index = m;
    }
  } else if (d.count > 0) {
    RoundToDigits(d, d.exponent + s.frac_places + 1);
    if (d.count > 0) {
      int_len = d.exponent >= 0 ? d.exponent + 1 : 0;
      first_frac_index = d.exponent + 1;
    }
  }
  const int shown_int = std::max(int_len, s.min_int);
  auto int_digit = [&](int place) { return place < int_len ? DigitAt(d, int_len - 1 - place) : '0'; };
  auto frac_digit = [&](int j) { return d.count > 0 ? DigitAt(d, first_frac_index + j) : '0'; };
  int frac_len = s.frac_places;
  while (frac_len > s.min_frac && frac_digit(frac_len - 1) == '0') --frac_len;

  // The minus sign goes just before the number, after any text that leads the pattern
  // (" -5.0", "  （材齢：-1.5日）"), so that free-format readers still see one number.
  bool sign_pending = d.negative;
  int int_index = 0;
  int frac_index = 0;
  ScanPattern(pattern, [&](Token t, size_t i, size_t /*len*/) {
    if (sign_pending && (t == Token::kIntPlace || t == Token::kPoint)) {
      out += '-';
      sign_pending = false;
    }
    switch (t) {
      case Token::kLiteral: out += pattern[i]; break;
      case Token::kIntPlace: {
        const int place = s.int_places - 1 - int_index;
        if (int_index == 0) {  // digits beyond the pattern's places all go in front
          for (int p = shown_int - 1; p > place; --p) out += int_digit(p);
        }
        if (place < shown_int) out += int_digit(place);
        ++int_index;
        break;
      }
      case Token::kPoint:
        if (s.int_places == 0) {
          for (int p = shown_int - 1; p >= 0; --p) out += int_digit(p);
        }
        out += '.';
        break;
      case Token::kFracPlace:
        if (frac_index < frac_len) out += frac_digit(frac_index);
        ++frac_index;
        break;
      case Token::kExponent: {
        out += pattern[i];
        if (exponent < 0)
          out += '-';
        else if (pattern[i + 1] == '+')
          out += '+';
        char buf[8];
        const auto r = std::to_chars(buf, buf + sizeof buf, std::abs(exponent));
        for (int k = static_cast<int>(r.ptr - buf); k < s.exp_zeros; ++k) out += '0';
        out.append(buf, r.ptr);
        break;
      }
    }
  });
}

size_t CharacterCount(const char* text, size_t bytes) {
  // UTF-8: count the bytes that start a character.
  size_t n = 0;
  for (size_t i = 0; i < bytes; ++i) n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  return n;
}

int CheckedWidth(double width) {
  const double w = platform::RoundHalfEven(width);
  if (!(w >= -16384 && w <= 16383)) platform::Raise(platform::kErrOverflow);
  return static_cast<int>(w);
}

void AppendPadded(std::string& out, const DecimalDigits& d, std::string_view pattern, int width) {
  const size_t start = out.size();
  AppendNumber(out, d, pattern);
  const size_t chars = CharacterCount(out.data() + start, out.size() - start);
  if (chars > 0 && static_cast<long>(chars) < width) {
    out.insert(start, static_cast<size_t>(width) - chars, ' ');
  }
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
  std::string out;
  AppendNumber(out, platform::ToDecimalDigits(value), pattern);
  return out;
}

std::string FormatNumber(float value, std::string_view pattern) {
  std::string out;
  AppendNumber(out, platform::ToDecimalDigits(value), pattern);
  return out;
}

std::string FormatField(double value, std::string_view pattern, double width) {
  std::string out;
  AppendPadded(out, platform::ToDecimalDigits(value), pattern, CheckedWidth(width));
  return out;
}

std::string FormatField(float value, std::string_view pattern, double width) {
  std::string out;
  AppendPadded(out, platform::ToDecimalDigits(value), pattern, CheckedWidth(width));
  return out;
}

void AppendField(std::string& out, double value, std::string_view pattern, int width) {
  AppendPadded(out, platform::ToDecimalDigits(value), pattern, CheckedWidth(width));
}

void AppendField(std::string& out, float value, std::string_view pattern, int width) {
  AppendPadded(out, platform::ToDecimalDigits(value), pattern, CheckedWidth(width));
}

void TemperatureFieldCache::Append(std::string& out, float value) {
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  Entry& e = table_[(bits * 2654435761u) >> (32 - kBits)];
  if (e.used && e.bits == bits) {
    out.append(e.text, kWidth);
    return;
  }
  const std::size_t start = out.size();
  AppendField(out, value, "##0.00", static_cast<int>(kWidth));
  if (out.size() - start != kWidth) return;  // a wider text is not kept
  e.bits = bits;
  e.used = true;
  std::memcpy(e.text, out.data() + start, kWidth);
}

}  // namespace model
