// The quick fields of the CP files against the general formatter: tricky values one by one
// (halves at every rounding place, carries, powers of ten, signed and unsigned zeros,
// subnormals, the ends of the range, NaN and infinities), values of every size at random,
// rows of many fields written in place, and the CP932 headings converted once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cp/cp_fields.h"
#include "model/format.h"
#include "platform/textfile.h"

namespace {

struct Fixed {
  const char* pattern;
  int decimals, width;
};
// The patterns and widths the CP files use.
constexpr Fixed kDoubleFixed[] = {{"0", 0, 5},       {"0.0", 1, 10},     {"0.00", 2, 15},
                                  {"0.000", 3, 10},  {"0.000", 3, 15},   {"##0.000", 3, 10},
                                  {"###0.0", 1, 10}, {"####0.0", 1, 10}, {"0.000", 3, 3}};
constexpr Fixed kSingleFixed[] = {{"##0.00", 2, 8}, {"##0.00", 2, 10}, {"##0.00", 2, 7},  {"#0.00", 2, 10},
                                  {"0.0", 1, 10},   {"#0.0", 1, 10},   {"###0.0", 1, 10}, {"##0.0", 1, 10},
                                  {"0.00", 2, 10},  {"0.00", 2, 4}};

std::vector<double> TrickyValues() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v = {
      // zeros, values that round to a signed zero
      0.0, -0.0, 0.0004, -0.0004, -0.0005, -0.0006, -0.04, -0.05, -0.4, -0.5, -1e-300,
      // halves at three, two, one and no decimals, and at three significant digits
      0.0005, 0.0015, 1.0005, 2.0005, -2.0005, 2.0015, 0.005, 0.015, 1.005, -1.005, 2.675, 0.05, 0.15, 0.25, 0.35, 0.45,
      0.5, 1.5, 2.5, -2.5, 1.125, 1.015, 1.125e5, 2.675e-3, 9.995e10, 1.005e-7,
      // carries into a new digit
      9.995, -9.995, 99.995, 9.9995, 0.9995, 999.9995, 9999.9995, 9.95, 9.5, 99.5, 0.0995, 0.00995, 0.995, 99.95,
      999.9999999999999, 9.999999999999999e2, 0.0095, 0.00095, 999.5, 9995.0, 99950.0,
      // powers of ten
      1e-20, 1e-19, 1e-7, 1e-5, 1e-3, 0.01, 0.1, 1, 10, 100, 1e3, 1e4, 1e6, 1e7, 1e9, 1e11, 1e12, 1e13, 1e15, 1e21,
      1e22, 1e23, -1e22,
      // subnormals, the ends of the range, not finite
      4.9406564584124654e-324, -4.9406564584124654e-324, 2.2250738585072009e-308, 2.2250738585072014e-308,
      1.7976931348623157e308, -1.7976931348623157e308, 3.4028234663852886e38, 1.401298464324817e-45,
      std::numeric_limits<double>::quiet_NaN(), inf, -inf,
      // wide integers for the whole numbers' field
      123456.7895, 1234567.0, 99999.0, 100000.0, -99999.0, 2147483647.0};
  for (int k = 0; k <= 20; ++k) {  // 10^k ± half a unit at each place
    const double p = std::pow(10.0, k - 8);
    v.push_back(p * 5);
    v.push_back(p * 9.995);
    v.push_back(-p * 1.005);
  }
  return v;
}

std::vector<double> RandomValues() {
  std::vector<double> v;
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-8, 8);
  for (int i = 0; i < 200000; ++i) v.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  // Halves at three, two and one decimals and at three significant digits.
  for (int k = -3000; k <= 3000; ++k) {
    v.push_back((k + 0.5) / 1000);
    v.push_back((k + 0.5) / 100);
    v.push_back((k + 0.5) / 10);
    v.push_back((k + 0.5) * 1e-5);
  }
  for (int i = 0; i < 20000; ++i) v.push_back(static_cast<float>(mantissa(random)));  // values once single
  return v;
}

std::string General(double v, const char* pattern, int width) {
  std::string s;
  model::AppendField(s, v, pattern, width);
  return s;
}
std::string General(float v, const char* pattern, int width) {
  std::string s;
  model::AppendField(s, v, pattern, width);
  return s;
}

// Every field of one value, each by itself, against the general formatter.
void ExpectEveryFieldAsTheGeneralFormatter(double v) {
  for (const Fixed& f : kDoubleFixed) {
    std::string quick;
    cp::AppendFixedField(quick, v, f.pattern, f.decimals, f.width);
    ASSERT_EQ(quick, General(v, f.pattern, f.width)) << v << " " << f.pattern << " " << f.width;
  }
  std::string quick;
  cp::AppendScientificField(quick, v, 10);
  ASSERT_EQ(quick, General(v, "0.00E+00", 10)) << v;
  const float single = static_cast<float>(v);
  for (const Fixed& f : kSingleFixed) {
    std::string text;
    {
      cp::FieldWriter w(text);
      w.Fixed(single, f.pattern, f.decimals, f.width);
    }
    ASSERT_EQ(text, General(single, f.pattern, f.width)) << single << " " << f.pattern << " " << f.width;
  }
  if (std::fabs(v) < 2147483647.5) {
    const int whole = static_cast<int>(std::trunc(v));
    for (int width : {3, 4, 5}) {
      std::string text;
      {
        cp::FieldWriter w(text);
        w.Whole(whole, width);
      }
      ASSERT_EQ(text, General(static_cast<double>(whole), "0", width)) << whole;
      ASSERT_EQ(text, General(static_cast<double>(whole), "##0", width)) << whole;
    }
  }
}

TEST(CPFieldsTest, TrickyValuesGiveTheGeneralFormattersText) {
  for (double v : TrickyValues()) ExpectEveryFieldAsTheGeneralFormatter(v);
  // The single's own neighbours of its halves: 7 digits decide, not the value.
  for (float f : {12.345f, 12.355f, 0.125f, 0.375f, 99.995f, 999.995f, 9999.995f, 99999.995f, 1234567.8f, 16777216.0f,
                  std::nextafter(12.345f, 0.0f), std::nextafter(12.345f, 100.0f), std::nextafter(0.125f, 0.0f),
                  std::nextafter(0.125f, 1.0f), 1.4e-45f, std::numeric_limits<float>::max()})
    ExpectEveryFieldAsTheGeneralFormatter(f);
}

TEST(CPFieldsTest, RandomValuesGiveTheGeneralFormattersText) {
  for (double v : RandomValues()) ExpectEveryFieldAsTheGeneralFormatter(v);
}

// Long rows written in place, with fields wider than their width and values handed to the
// general formatter in between, are the fields one after another, and nothing more.
TEST(CPFieldsTest, RowsWrittenInPlaceAreTheFieldsInTurn) {
  const std::vector<double> tricky = TrickyValues();
  std::string written = "head\r\n";
  std::string expected = written;
  std::mt19937 random(5);
  for (int row = 0; row < 300; ++row) {
    {
      cp::FieldWriter w(written);
      const int fields = static_cast<int>(random() % 4000);
      for (int i = 0; i < fields; ++i) {
        const double v = tricky[random() % tricky.size()] * (row % 3 == 0 ? 1 : 1e-3 * (i % 7));
        switch (i % 5) {
          case 0:
            w.Fixed(v, "##0.000", 3, 10);
            expected += General(v, "##0.000", 10);
            break;
          case 1:
            w.Scientific(v, 10);
            expected += General(v, "0.00E+00", 10);
            break;
          case 2:
            w.Fixed(static_cast<float>(v), "##0.00", 2, 8);
            expected += General(static_cast<float>(v), "##0.00", 8);
            break;
          case 3:
            w.Whole(i * 37 - 500, 5);
            expected += General(static_cast<double>(i * 37 - 500), "0", 5);
            break;
          default: w.Text("  "); expected += "  ";
        }
      }
      w.Text("\r\n");
      expected += "\r\n";
    }
    ASSERT_EQ(written, expected) << row;
  }
}

// Whether a field can be read back value by value, against the general formatter's text
// before padding: a text as wide as its field or wider runs into the field before it (none
// at the start of a line), and a NaN or an infinity is no value at all.
TEST(CPFieldsTest, FieldsThatCannotBeReadBackAreTold) {
  std::vector<double> values = TrickyValues();
  const std::vector<double> random = RandomValues();
  for (std::size_t i = 0; i < random.size(); i += 97) values.push_back(random[i] * 1e4);
  for (const double v : values) {
    // before: what precedes the field on its line ("" for a field that starts a line).
    for (const char* before : {"", "\r\n", "  1.00"}) {
      const bool lineStart = std::string(before).find_first_not_of("\r\n") == std::string::npos;
      auto expect = [&](const std::string& text, int width, const cp::FieldWriter& w, const std::string& what) {
        EXPECT_EQ(w.NotFinite(), !std::isfinite(v)) << v << " " << what;
        EXPECT_EQ(w.Crowded(), !lineStart && text.size() >= static_cast<std::size_t>(width))
            << v << " " << what << " '" << text << "' after '" << before << "'";
      };
      for (const Fixed& f : kDoubleFixed) {
        std::string out = before;
        cp::FieldWriter w(out);
        w.Fixed(v, f.pattern, f.decimals, f.width);
        expect(model::FormatNumber(v, f.pattern), f.width, w, f.pattern);
      }
      for (const Fixed& f : kSingleFixed) {
        const float single = static_cast<float>(v);
        if (std::isfinite(v) && !std::isfinite(single)) continue;
        std::string out = before;
        cp::FieldWriter w(out);
        w.Fixed(single, f.pattern, f.decimals, f.width);
        expect(model::FormatNumber(single, f.pattern), f.width, w, f.pattern);
      }
      for (const int width : {9, 10}) {
        std::string out = before;
        cp::FieldWriter w(out);
        w.Scientific(v, width);
        expect(model::FormatNumber(v, "0.00E+00"), width, w, "0.00E+00");
      }
      if (std::fabs(v) < 2147483647.5) {
        const int whole = static_cast<int>(std::trunc(v));
        std::string out = before;
        cp::FieldWriter w(out);
        w.Whole(whole, 5);
        const std::string text = model::FormatNumber(whole, "0");
        EXPECT_FALSE(w.NotFinite());
        EXPECT_EQ(w.Crowded(), !lineStart && text.size() >= 5u) << whole;
      }
    }
  }
  // Once told, it stays told for the rest of the writer's fields.
  std::string row;
  cp::FieldWriter w(row);
  w.Fixed(std::nan(""), "##0.000", 3, 10);
  w.Fixed(-12345.678, "##0.000", 3, 10);
  w.Fixed(1.0, "##0.000", 3, 10);
  EXPECT_TRUE(w.NotFinite());
  EXPECT_TRUE(w.Crowded());
}

TEST(CPFieldsTest, Cp932TextConvertsEachRunOnceAsTheWholeTextWouldBe) {
  cp::Cp932Text text;
  std::string out;
  std::string utf8;
  for (int s = 1; s <= 3; ++s) {
    const std::string heading =
        "\r\nステップ番号：  " + std::to_string(s) + "  （材齢：1." + std::to_string(s) + "日）\r\n";
    text.Append(out, heading);
    utf8 += heading;
  }
  text.Append(out, "　データ名：/tmp/壁\r\n");
  utf8 += "　データ名：/tmp/壁\r\n";
  EXPECT_EQ(out, platform::Utf8ToCp932(utf8));
  EXPECT_EQ(out.substr(0, 8), "\r\n\x83\x58\x83\x65\x83\x62");  // "ステッ"
}

}  // namespace
