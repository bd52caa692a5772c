#include "heat/result_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/arrays.h"
#include "model/format.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/vector_units.h"
#include "resultfiles/text_writer.h"

#if VARDELO_X86_UNITS
#include <immintrin.h>
#endif

// Every product and sum rounds as written, whatever flags the file is built with: the
// digits printed must not change with the processor or the build (no fused multiply-adds).
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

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

#if VARDELO_X86_UNITS
// The same fields eight at a time, where the processor has 512-bit vectors: each value
// goes through WriteExponentField's operations and tests, lane by lane. Field j is
// head[j] (its first 8 characters) then tail[j] (the last 4) when bit j of the result is
// set; a clear bit (or a lane past count) is a value for the general formatter.
struct WideFields {
  std::uint64_t head[8];
  std::uint32_t tail[8];
};

// (GCC 12's vector headers warn about their own placeholder operands.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"

// x / 10 for x below 2^16, as x * 0xCCCD / 2^19.
[[gnu::always_inline]] VARDELO_TARGET_AVX512 inline __m512i Tenth(__m512i x) {
  return _mm512_srli_epi64(_mm512_mul_epu32(x, _mm512_set1_epi64(0xCCCD)), 19);
}

VARDELO_TARGET_AVX512 unsigned WriteExponentFieldsWide(const double* values, int count, WideFields& f) {
  const __mmask8 live = static_cast<__mmask8>((1u << count) - 1);
  const __m512d v = _mm512_maskz_loadu_pd(live, values);
  const __m512d a = _mm512_abs_pd(v);
  const __m512i one = _mm512_set1_epi64(1);
  const __mmask8 zero = _mm512_cmp_pd_mask(a, _mm512_setzero_pd(), _CMP_EQ_OQ);
  const __mmask8 inRange = _mm512_cmp_pd_mask(a, _mm512_set1_pd(1e-18), _CMP_GE_OQ) &
                           _mm512_cmp_pd_mask(a, _mm512_set1_pd(1e18), _CMP_LT_OQ);
  const __m512i binade = _mm512_srli_epi64(_mm512_castpd_si512(a), 52);
  __m512i e = _mm512_srai_epi64(
      _mm512_mul_epi32(_mm512_sub_epi64(binade, _mm512_set1_epi64(1023)), _mm512_set1_epi64(78913)), 18);
  e = _mm512_min_epi64(_mm512_max_epi64(e, _mm512_set1_epi64(-20)), _mm512_set1_epi64(20));
  const __m512d next = _mm512_i64gather_pd(binade, kTables.nextPower, 8);
  e = _mm512_mask_add_epi64(e, _mm512_cmp_pd_mask(a, next, _CMP_GE_OQ), e, one);
  const __m512i k = _mm512_sub_epi64(_mm512_set1_epi64(3), e);
  const __mmask8 divide = _mm512_cmpgt_epi64_mask(_mm512_setzero_si512(), k) & inRange;
  const __m512i power = _mm512_min_epi64(_mm512_abs_epi64(k), _mm512_set1_epi64(22));
  const __m512d scale = _mm512_mask_i64gather_pd(_mm512_set1_pd(1.0), inRange, power, kPow10, 8);
  __m512d x = _mm512_mul_pd(a, scale);
  if (divide) x = _mm512_mask_div_pd(x, divide, a, scale);
  const __mmask8 scaled = _mm512_cmp_pd_mask(x, _mm512_set1_pd(1000.0), _CMP_GE_OQ) &
                          _mm512_cmp_pd_mask(x, _mm512_set1_pd(10000.0), _CMP_LT_OQ);
  const __m512d shifted = _mm512_add_pd(x, _mm512_set1_pd(0.5));
  const __m256i whole = _mm512_cvttpd_epi32(shifted);
  const __m512d past = _mm512_sub_pd(shifted, _mm512_cvtepi32_pd(whole));
  const __mmask8 clear = _mm512_cmp_pd_mask(past, _mm512_set1_pd(1e-7), _CMP_GE_OQ) &
                         _mm512_cmp_pd_mask(past, _mm512_set1_pd(1 - 1e-7), _CMP_LE_OQ);
  const __mmask8 done = static_cast<__mmask8>((zero | (inRange & scaled & clear)) & live);
  __m512i d = _mm512_cvtepi32_epi64(whole);
  const __mmask8 rolled = _mm512_cmpeq_epi64_mask(d, _mm512_set1_epi64(10000));
  d = _mm512_mask_mov_epi64(d, rolled, _mm512_set1_epi64(1000));
  e = _mm512_mask_add_epi64(e, rolled, e, one);
  d = _mm512_maskz_mov_epi64(static_cast<__mmask8>(~zero), d);
  e = _mm512_maskz_mov_epi64(static_cast<__mmask8>(~zero), e);
  const __m512i ten = _mm512_set1_epi64(10);
  const __m512i q1 = Tenth(d), q2 = Tenth(q1), q3 = Tenth(q2);
  const __m512i c0 = _mm512_sub_epi64(d, _mm512_mul_epu32(q1, ten));
  const __m512i c1 = _mm512_sub_epi64(q1, _mm512_mul_epu32(q2, ten));
  const __m512i c2 = _mm512_sub_epi64(q2, _mm512_mul_epu32(q3, ten));
  const __m512i ae = _mm512_abs_epi64(e);
  const __m512i e1 = Tenth(ae);
  const __m512i e0 = _mm512_sub_epi64(ae, _mm512_mul_epu32(e1, ten));
  const __m512i sign = _mm512_mask_mov_epi64(
      _mm512_set1_epi64(' '), _mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_LT_OQ), _mm512_set1_epi64('-'));
  const __m512i exponentSign = _mm512_mask_mov_epi64(
      _mm512_set1_epi64('+'), _mm512_cmpgt_epi64_mask(_mm512_setzero_si512(), e), _mm512_set1_epi64('-'));
  // "  s0.000" and "E+00" with the sign, digits and exponent put in
  __m512i head = _mm512_set1_epi64(0x3030302E30002020LL);
  head = _mm512_or_si512(head, _mm512_slli_epi64(sign, 16));
  head = _mm512_or_si512(head, _mm512_slli_epi64(q3, 24));
  head = _mm512_or_si512(head, _mm512_slli_epi64(c2, 40));
  head = _mm512_or_si512(head, _mm512_slli_epi64(c1, 48));
  head = _mm512_or_si512(head, _mm512_slli_epi64(c0, 56));
  __m512i tail = _mm512_set1_epi64(0x30300045LL);
  tail = _mm512_or_si512(tail, _mm512_slli_epi64(exponentSign, 8));
  tail = _mm512_or_si512(tail, _mm512_slli_epi64(e1, 16));
  tail = _mm512_or_si512(tail, _mm512_slli_epi64(e0, 24));
  _mm512_storeu_si512(f.head, head);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(f.tail), _mm512_cvtepi64_epi32(tail));
  return done;
}

#pragma GCC diagnostic pop

// The values of a record, ten to a line, eight at a time straight into the text. False,
// with the text as it was, when a value needs the general formatter.
bool AppendValuesWide(std::string& out, const double* values, int n) {
  const std::size_t start = out.size();
  const std::size_t lines = static_cast<std::size_t>((n + 9) / 10);
  out.resize(start + static_cast<std::size_t>(n) * 12 + 2 * lines);
  char* p = out.data() + start;
  int column = 0;
  WideFields f;
  for (int i = 1; i <= n; i += 8) {
    const int count = std::min(8, n - i + 1);
    if (WriteExponentFieldsWide(values + i, count, f) != (1u << count) - 1) {
      out.resize(start);
      return false;
    }
    for (int j = 0; j < count; ++j) {
      std::memcpy(p, &f.head[j], 8);
      std::memcpy(p + 8, &f.tail[j], 4);
      p += 12;
      if (++column == 10) {
        p[0] = '\r';
        p[1] = '\n';
        p += 2;
        column = 0;
      }
    }
  }
  if (column != 0) {
    p[0] = '\r';
    p[1] = '\n';
  }
  return true;
}
#endif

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
#if VARDELO_X86_UNITS
  // Eight at a time with the AVX-512 unit (the narrower units have no wide body).
  if (n > 0 && platform::ActiveVectorUnit() == platform::VectorUnit::Avx512 && AppendValuesWide(out, values, n)) return;
#endif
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
  resultfiles::TextWriter out(path);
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
