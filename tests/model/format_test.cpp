#include "model/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/errors.h"
#include "platform/textfile.h"

namespace {

struct PatternCase {
  const char* pattern;
  double value;
  const char* expected;
};

// Every pattern the project files use, each with the values that exercise its rules:
// "0" places always show, "#" places only when significant, rounding half away from zero
// on the value's 15-digit decimal text, the sign kept when a negative value rounds to 0.
const PatternCase kPatternCases[] = {
    {"0", 5, "5"},
    {"0", -5, "-5"},
    {"0", 0, "0"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0", 123456.5, "123457"},
    {"0", 123456789012345678.0, "123456789012346000"},  // 15 significant digits only
    {"#0", 0, "0"},
    {"#0", 4711, "4711"},
    {"#0", -0.4, "-0"},
    {"##0", 0, "0"},
    {"##0", 123, "123"},
    {"##0", -12, "-12"},
    {"##0", 0.5, "1"},
    {"##0", 99.5, "100"},
    {"###0", 12345, "12345"},
    {"##", 0, ""},
    {"##", 7, "7"},
    {"##", 0.4, ""},
    {"###", 0, ""},
    {"###", 3, "3"},
    {"###", 1234, "1234"},
    {"###", 0.5, "1"},
    {"####", 42, "42"},
    {"####", 0, ""},
    {"#####", 42, "42"},
    {"#####", -42, "-42"},
    // The leftmost "0" fixes two integer digits.
    {"0#", 5, "05"},
    {"0#", 12, "12"},
    {"0#", 0, "00"},
    {"0#", 123, "123"},
    {"00.00", 5, "05.00"},
    {"00.00", 3.14159, "03.14"},
    {"00.00", 123.456, "123.46"},
    {"00.00", -1.005, "-01.01"},
    {"0.0", 1.25, "1.3"},
    {"0.0", -1.25, "-1.3"},
    {"0.0", 0, "0.0"},
    {"0.0", -0.04, "-0.0"},
    {"0.0", 0.05, "0.1"},
    {"0.0", 0.95, "1.0"},
    {"0.0", 9.96, "10.0"},
    {"0.00", 2.675, "2.68"},  // binary 2.67499999..., decimal text 2.675
    {"0.00", 1.005, "1.01"},
    {"0.00", -0.005, "-0.01"},
    {"0.00", 0, "0.00"},
    {"0.000", 1.0005, "1.001"},
    {"0.000", 2, "2.000"},
    {"0.0000", 0.00005, "0.0001"},
    {"0.0000", 0.00001, "0.0000"},
    {"0.0000", -0.00001, "-0.0000"},
    {"0.000000", 1.0 / 3.0, "0.333333"},
    {"0.000000", 2.0 / 3.0, "0.666667"},
    {"#0.0", 0.5, "0.5"},
    {"#0.0", 12.34, "12.3"},
    {"#0.0", -3.45, "-3.5"},
    {"##0.0", 999.95, "1000.0"},
    {"###0.0", 0, "0.0"},
    {"####0.0", -1234.56, "-1234.6"},
    {"#####0.0", 1e20, "100000000000000000000.0"},
    {"########0.0", 123456789.04, "123456789.0"},
    {"#0.00", 0, "0.00"},
    {"#0.00", -7.125, "-7.13"},
    {"##0.00", 0.125, "0.13"},
    {"###0.00", 1234.5, "1234.50"},
    {"#######0.00", 1234567.891, "1234567.89"},
    {"##0.000", 0.0005, "0.001"},
    {"#0.0000", 3.14159265, "3.1416"},
    // "#" decimals drop trailing zeros, "0" decimals stay.
    {"0.0##", 12, "12.0"},
    {"0.0##", 1.23456, "1.235"},
    {"0.0##", 1.2, "1.2"},
    {"0.0##", 1.2301, "1.23"},
    {"0.0##", -0.0004, "-0.0"},
    {"#0.0##", 0.1, "0.1"},
    {"#0.0##", 1234.56789, "1234.568"},
    {"##0.0##", 100.05, "100.05"},
    {" ##0.0##", 5, " 5.0"},
    {" ##0.0##", 123.4567, " 123.457"},
    {" ##0.0##", -5, " -5.0"},
    {"0.0###", 1.23456, "1.2346"},
    {"0.0#####", 1.5, "1.5"},
    {"0.0#####", 0.1234567, "0.123457"},
    {"0.########", 0.123456789, "0.12345679"},
    {"0.########", 2, "2."},
    // The point is written even with no digit after it.
    {"0.##", 5, "5."},
    {"0.##", 5.125, "5.13"},
    {"0.##", 0.001, "0."},
    {" 0", 5, " 5"},
    {" 0", 0, " 0"},
    {" 0", -5, " -5"},
    {" 0.00", 1.005, " 1.01"},
    {" 0.00", -2.5, " -2.50"},
    {" 0.000", 0.0005, " 0.001"},
    // Scientific: one digit before the point, signed exponent of at least two digits.
    {"0.0E+00", 12345, "1.2E+04"},
    {"0.0E+00", 0.96, "9.6E-01"},
    {"0.0E+00", 9.96, "1.0E+01"},
    {"0.00E+00", -0.000123456, "-1.23E-04"},
    {"0.000E+00", -0.05, "-5.000E-02"},
    {"0.000E+00", 0, "0.000E+00"},
    {"0.000E+00", 1.5e300, "1.500E+300"},
    {"0.000E+00", 1e-300, "1.000E-300"},
    {"0.0000E+00", 1.73245, "1.7325E+00"},
    {"0.0000E+00", 123456789, "1.2346E+08"},
    {"0.0000E+00", 9.99996, "1.0000E+01"},
    // Text around the number is copied; the number takes the place of "#0.0".
    {"  （材齢：#0.0日）", 7.25, "  （材齢：7.3日）"},
    {"  （材齢：#0.0日）", 12, "  （材齢：12.0日）"},
    {"  （材齢：#0.0日）", 0.04, "  （材齢：0.0日）"},
};

TEST(FormatNumber, EveryPatternInUse) {
  for (const auto& c : kPatternCases) {
    SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\" value " + std::to_string(c.value));
    EXPECT_EQ(model::FormatNumber(c.value, c.pattern), c.expected);
  }
}

TEST(FormatField, PadsOnTheLeftAndNeverCuts) {
  EXPECT_EQ(model::FormatField(3, "###", 5), "    3");
  EXPECT_EQ(model::FormatField(0, "##0", 5), "    0");
  EXPECT_EQ(model::FormatField(1.25, "0.0", 5), "  1.3");
  EXPECT_EQ(model::FormatField(12, "0.0##", 10), "      12.0");
  EXPECT_EQ(model::FormatField(-0.05, "0.000E+00", 16), "      -5.000E-02");
  EXPECT_EQ(model::FormatField(123, "##0", 2), "123");
  EXPECT_EQ(model::FormatField(-12345.5, "##0.0", 6), "-12345.5");
  EXPECT_EQ(model::FormatField(5, "0", 0), "5");
  EXPECT_EQ(model::FormatField(5, "0", -3), "5");
  EXPECT_EQ(model::FormatField(1, "0", 16383), std::string(16382, ' ') + "1");
}

TEST(FormatField, EmptyTextHasNoBlanks) {
  EXPECT_EQ(model::FormatField(0, "###", 5), "");
  EXPECT_EQ(model::FormatField(0.0, "####", 10), "");
  EXPECT_EQ(model::FormatField(0.3, "##", 4), "");
}

TEST(FormatField, WidthCountsCharactersNotBytes) {
  // "  （材齢：7.3日）" is 11 characters.
  EXPECT_EQ(model::FormatField(7.25, "  （材齢：#0.0日）", 12), "   （材齢：7.3日）");
  EXPECT_EQ(model::FormatField(7.25, "  （材齢：#0.0日）", 11), "  （材齢：7.3日）");
}

TEST(FormatField, WidthIsRoundedHalfToEven) {
  EXPECT_EQ(model::FormatField(7, "0", 4.5), "   7");
  EXPECT_EQ(model::FormatField(7, "0", 5.5), "     7");
}

TEST(FormatField, WidthOutsideItsRangeIsOverflow) {
  for (double width : {16384.0, 16383.5, -16385.0, 40000.0, -40000.0}) {
    SCOPED_TRACE(width);
    try {
      model::FormatField(1.0, "0", width);
      ADD_FAILURE() << "no failure";
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), 6);
    }
  }
  EXPECT_EQ(model::FormatField(1.0, "0", -16384), "1");
  EXPECT_EQ(model::FormatField(1.0, "0", 16383).size(), 16383u);
  std::string out;
  EXPECT_THROW(model::AppendField(out, 1.0, "0", 20000), platform::PlatformError);
}

TEST(FormatField, SingleUsesItsSevenDigitText) {
  EXPECT_EQ(model::FormatField(0.1f, "0.0000", 8), "  0.1000");
  EXPECT_EQ(model::FormatField(1.005f, "0.00", 6), "  1.01");
  // The same single widened to double is 1.00499999523..., which rounds down.
  EXPECT_EQ(model::FormatField(static_cast<double>(1.005f), "0.00", 6), "  1.00");
  EXPECT_EQ(model::FormatField(123456.78f, "0.00", 0), "123456.80");
  EXPECT_EQ(model::FormatField(-2.5f, "0", 3), " -3");
  EXPECT_EQ(model::FormatField(0.0f, "###", 3), "");
  EXPECT_EQ(model::FormatNumber(-0.05f, "0.000E+00"), "-5.000E-02");
}

TEST(FormatField, ScientificPatternsNearTheLargestValueStayReadable) {
  // Rounding the largest double at a pattern's last place would give 1.798E+308, above it,
  // and the largest single (3.40282347E+38) 3.403E+38, above the largest single: no reader
  // accepts those, so the digits are cut there instead. Elsewhere rounding is as always.
  const double largest = std::numeric_limits<double>::max();
  const float single = std::numeric_limits<float>::max();
  const std::string doubles = model::FormatField(largest, "0.000E+00", 11) +
                              model::FormatField(-largest, "0.0E+00", 10) +
                              model::FormatField(1.2345e308, "0.000E+00", 11);
  const std::string singles =
      model::FormatField(single, "0.000E+00", 10) + model::FormatField(single, "0.00000E+00", 12);
  EXPECT_EQ(doubles, " 1.797E+308 -1.7E+308 1.235E+308");
  EXPECT_EQ(singles, " 3.402E+38 3.40282E+38");
  platform::TextReader r = platform::TextReader::FromText(doubles + singles);
  EXPECT_NO_THROW({
    EXPECT_EQ(r.ReadDouble(), 1.797e308);
    EXPECT_EQ(r.ReadDouble(), -1.7e308);
    EXPECT_EQ(r.ReadDouble(), 1.235e308);
    EXPECT_EQ(r.ReadSingle(), 3.402e38f);
    EXPECT_EQ(r.ReadSingle(), 3.40282e38f);
  });
}

TEST(FormatField, IntegersFormatExactly) {
  EXPECT_EQ(model::FormatField(int16_t{-32768}, "#####", 7), " -32768");
  EXPECT_EQ(model::FormatField(int32_t{2147483647}, "###0", 12), "  2147483647");
  EXPECT_EQ(model::FormatField(0, "0#", 3), " 00");
}

TEST(AppendField, BuildsARecordLikeFormatField) {
  std::string line = "x";
  model::AppendField(line, 12, "###", 5);
  model::AppendField(line, 0, "###", 5);  // empty field: nothing at all
  model::AppendField(line, -1.5, "#0.00", 8);
  model::AppendField(line, 0.25f, "0.0", 4);
  model::AppendField(line, 123456.0, "##0", 3);
  model::AppendField(line, 7.25, "  （材齢：#0.0日）", 12);
  EXPECT_EQ(line, "x   12   -1.50 0.3123456   （材齢：7.3日）");

  std::string expected;
  std::string built;
  for (const auto& c : kPatternCases) {
    expected += model::FormatField(c.value, c.pattern, 9);
    model::AppendField(built, c.value, c.pattern, 9);
  }
  EXPECT_EQ(built, expected);
}

}  // namespace
