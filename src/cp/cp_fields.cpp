#include "cp/cp_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/format.h"
#include "platform/textfile.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace cp {

namespace {

// The powers of ten a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The grown text is written over at once, so its blocks need not be small.
constexpr std::size_t kBlock = 16384;

// True when the value's decimal text of 15 significant digits could round the other way
// than the value itself: the scaled value lies within its error of a half.
bool NearHalf(double scaled, double fraction) { return std::fabs(fraction - 0.5) < scaled * 1e-13 + 1e-9; }

// The same for a single's 7-digit text, which lies up to half a unit of its seventh digit
// away from the value (the scaled value itself is exact: 24 bits times at most 1000).
bool NearHalfSingle(double scaled, double fraction) { return std::fabs(fraction - 0.5) < scaled * 1e-6 + 1e-9; }

constexpr char kBlanks[] = "                                ";  // 32
static_assert(sizeof kBlanks - 1 == 32);

// 10^k as whole numbers, k = 0..19.
constexpr auto kPow10Whole = [] {
  std::array<std::uint64_t, 20> t{};
  t[0] = 1;
  for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
  return t;
}();

// "00", "01", ... "99": digits two at a time.
constexpr auto kPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

template <class U>
[[gnu::always_inline]] inline char* PutPair(char* b, U pair) {
  b -= 2;
  std::memcpy(b, &kPairs[static_cast<std::size_t>(2 * pair)], 2);
  return b;
}

// The text of r with `decimals` of its digits after a point and at least one before it,
// written backwards so that it ends at `end`; returns its start.
template <class U>
[[gnu::always_inline]] inline char* ScaledText(char* end, U r, int decimals, bool negative) {
  char* b = end;
  int d = decimals;
  for (; d >= 2; d -= 2) {
    const U q = r / 100;
    b = PutPair(b, r - q * 100);
    r = q;
  }
  if (d == 1) {
    *--b = static_cast<char>('0' + r % 10);
    r /= 10;
  }
  if (decimals > 0) *--b = '.';
  for (; r >= 100; r /= 100) b = PutPair(b, r % 100);
  if (r >= 10)
    b = PutPair(b, r);
  else
    *--b = static_cast<char>('0' + r);
  if (negative) *--b = '-';
  return b;
}

}  // namespace

FieldWriter::FieldWriter(std::string& out) : out_(out), start_(out.size()), p_(out.data() + out.size()), end_(p_) {}

void FieldWriter::Grow(std::size_t bytes) {
  // By as much as was written so far, up to a block: a writer of one field or one short row
  // grows by little, a writer of long rows a block at a time.
  const std::size_t used = static_cast<std::size_t>(p_ - out_.data());
  out_.resize(used + std::max(bytes, std::min(used - start_, kBlock)));
  p_ = out_.data() + used;
  end_ = out_.data() + out_.size();
}

void FieldWriter::Finish() {
  out_.resize(static_cast<std::size_t>(p_ - out_.data()));
  p_ = end_ = out_.data() + out_.size();
}

// Made aside and copied in, so that the room ahead is kept.
template <class T>
[[gnu::noinline]] void FieldWriter::General(T value, std::string_view pattern, int width) {
  std::string text;
  model::AppendField(text, value, pattern, width);
  if (!std::isfinite(value)) notFinite_ = true;
  // The text is padded on the left to the width: one as wide or wider starts without a blank.
  if (!text.empty() && text[0] != ' ') Filled();
  Text(text);
}

template <class U>
[[gnu::always_inline]] inline void FieldWriter::Scaled(U r, int decimals, bool negative, int width) {
  // The digits go straight to their place at the field's right end, after blanks copied in
  // one piece: no text is made elsewhere and copied. That needs a text no wider than the
  // field, which holds max(digits of r, decimals + 1) digits, the point and the sign.
  const int places = width - (negative ? 1 : 0) - (decimals > 0 ? 1 : 0);
  if (width <= 32 && places > decimals && places < 20 && r < kPow10Whole[places]) [[likely]] {
    Room(32);
    // The text fills the field when its digits, max(digits of r, decimals + 1), take every place.
    if (places <= decimals + 1 || r >= kPow10Whole[places - 1]) [[unlikely]]
      Filled();
    std::memcpy(p_, kBlanks, 32);
    p_ += width;
    ScaledText(p_, r, decimals, negative);
    return;
  }
  char text[32];
  char* const end = text + sizeof text;
  const char* b = ScaledText(end, r, decimals, negative);
  PaddedWide(b, static_cast<int>(end - b), width);
}

void FieldWriter::PaddedWide(const char* text, int length, int width) {
  Room(static_cast<std::size_t>(std::max(width, length)));
  if (length >= width) Filled();
  if (width > length) {
    std::memset(p_, ' ', static_cast<std::size_t>(width - length));
    p_ += width - length;
  }
  std::memcpy(p_, text, static_cast<std::size_t>(length));
  p_ += length;
}

void FieldWriter::Fixed(double value, std::string_view pattern, int decimals, int width) {
  const double scaled = std::fabs(value) * kPow10[decimals];
  // Below 1e12 the 15 digits reach past the last decimal; false for NaN.
  if (!(scaled < 1e12)) return General(value, pattern, width);
  const auto whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (NearHalf(scaled, fraction)) return General(value, pattern, width);
  // A value that rounds to zero keeps its minus sign ("-0.000"); a zero has none.
  Scaled(whole + (fraction > 0.5 ? 1 : 0), decimals, value < 0, width);
}

void FieldWriter::Fixed(float value, std::string_view pattern, int decimals, int width) {
  const double scaled = std::fabs(static_cast<double>(value)) * kPow10[decimals];
  // Below 1e7 the 7 digits reach past the last decimal; false for NaN.
  if (!(scaled < 1e7)) return General(value, pattern, width);
  const auto whole = static_cast<std::uint32_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (NearHalfSingle(scaled, fraction)) return General(value, pattern, width);
  Scaled(whole + (fraction > 0.5 ? 1u : 0u), decimals, value < 0, width);
}

void FieldWriter::Whole(int value, int width) {
  const auto magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  Scaled(magnitude, 0, value < 0, width);
}

void FieldWriter::Scientific(double value, int width) {
  const double a = std::fabs(value);
  const bool negative = value < 0;
  int r = 0;
  int e = 0;
  if (a != 0) {
    // Beyond the powers of ten held exactly the general formatter does it; false for NaN.
    if (!(a >= 1e-19 && a < 1e22)) return General(value, "0.00E+00", width);
    // floor(log10(a)) is the decimal exponent of the binary one, or one more.
    const int binary = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7FF) - 1023;
    e = (binary * 78913) >> 18;  // floor(binary * log10(2))
    auto scale = [&](int exponent) {
      const int k = 2 - exponent;
      if (k > 22 || k < -22) return -1.0;  // left to the general formatter below
      return k >= 0 ? a * kPow10[k] : a / kPow10[-k];
    };
    double scaled = scale(e);
    if (scaled >= 1000) scaled = scale(++e);
    if (scaled < 100) scaled = scale(--e);
    const auto whole = static_cast<int>(scaled);
    const double fraction = scaled - whole;
    if (!(scaled >= 100 && scaled < 1000) || NearHalf(scaled * 1e3, fraction)) return General(value, "0.00E+00", width);
    r = whole + (fraction > 0.5 ? 1 : 0);
    if (r == 1000) {
      r = 100;
      ++e;
    }
  }
  // d.ddE±ee, and the sign of a value not zero
  const int length = 8 + (negative ? 1 : 0);
  Room(static_cast<std::size_t>(std::max(32, width)) + 16);
  if (length >= width) Filled();
  if (width > length) {
    if (width <= 32)
      std::memcpy(p_, kBlanks, 32);
    else
      std::memset(p_, ' ', static_cast<std::size_t>(width - length));
    p_ += width - length;
  }
  char* t = p_;
  if (negative) *t++ = '-';
  const int ae = e < 0 ? -e : e;
  t[0] = static_cast<char>('0' + r / 100);
  t[1] = '.';
  std::memcpy(t + 2, &kPairs[static_cast<std::size_t>(2 * (r % 100))], 2);
  t[4] = 'E';
  t[5] = e < 0 ? '-' : '+';
  std::memcpy(t + 6, &kPairs[static_cast<std::size_t>(2 * ae)], 2);
  p_ += length;
}

void AppendFixedField(std::string& out, double value, std::string_view pattern, int decimals, int width) {
  FieldWriter(out).Fixed(value, pattern, decimals, width);
}

void AppendScientificField(std::string& out, double value, int width) { FieldWriter(out).Scientific(value, width); }

void Cp932Text::Append(std::string& out, std::string_view utf8) {
  auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  const char* p = utf8.data();
  const char* const end = p + utf8.size();
  while (p < end) {
    const char* run = std::find_if(p, end, high);
    out.append(p, static_cast<std::size_t>(run - p));
    if (run == end) break;
    p = std::find_if_not(run, end, high);
    const std::string_view key(run, static_cast<std::size_t>(p - run));
    auto it = runs_.find(key);
    if (it == runs_.end()) it = runs_.emplace(std::string(key), platform::Utf8ToCp932(key)).first;
    out += it->second;
  }
}

}  // namespace cp
