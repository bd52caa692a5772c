#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/errors.h"
#include "platform/textfile.h"

namespace {

template <typename F>
int FailureNumber(F&& f) {
  try {
    f();
  } catch (const platform::PlatformError& e) {
    return e.number();
  }
  return 0;
}

TEST(GeneralText, DoubleUsesFifteenDigitsAndNoLeadingZero) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {0.5, ".5"},
      {-0.25, "-.25"},
      {100, "100"},
      {2.5, "2.5"},
      {-3.5, "-3.5"},
      {0.1 + 0.2, ".3"},  // 15 digits, not the shortest round trip
      {1.0 / 3.0, ".333333333333333"},
      {0.0001, ".0001"},
      {0.00001, "1E-05"},
      {1.5e-5, "1.5E-05"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {999999999999999.9, "1E+15"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {-2.5e20, "-2.5E+20"},
      {1e100, "1E+100"},
      {-1e-100, "-1E-100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::GeneralText(c.value), c.expected);
  }
}

TEST(GeneralText, SingleUsesSevenDigits) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {0.1f, ".1"},       {1.0f / 3.0f, ".3333333"},     {2.5f, "2.5"},
      {-0.001f, "-.001"}, {3.14159265f, "3.141593"},     {1234567.0f, "1234567"},
      {1e7f, "1E+07"},    {12345678.0f, "1.234568E+07"}, {1e-5f, "1E-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::GeneralText(c.value), c.expected);
  }
}

TEST(StrText, BlankInPlaceOfPlus) {
  EXPECT_EQ(platform::StrText(0.5), " .5");
  EXPECT_EQ(platform::StrText(-0.25), "-.25");
  EXPECT_EQ(platform::StrText(1e15), " 1E+15");
  EXPECT_EQ(platform::StrText(123456789012345.0), " 123456789012345");
  EXPECT_EQ(platform::StrText(0.00001), " 1E-05");
  EXPECT_EQ(platform::StrText(100.0), " 100");
  EXPECT_EQ(platform::StrText(0.0), " 0");
  EXPECT_EQ(platform::StrText(0.1f), " .1");
  EXPECT_EQ(platform::StrText(-1.0f / 3.0f), "-.3333333");
  EXPECT_EQ(platform::StrText(12), " 12");
  EXPECT_EQ(platform::StrText(-3), "-3");
}

TEST(PlainNumber, SignBlankAndOneTrailingBlank) {
  EXPECT_EQ(platform::PlainNumber(12), " 12 ");
  EXPECT_EQ(platform::PlainNumber(-3.5), "-3.5 ");
  EXPECT_EQ(platform::PlainNumber(0.5), " .5 ");
  EXPECT_EQ(platform::PlainNumber(0.0), " 0 ");
  EXPECT_EQ(platform::PlainNumber(0.1f), " .1 ");
  EXPECT_EQ(platform::PlainNumber(-2.5e20), "-2.5E+20 ");
}

TEST(CommaRecord, AttributeFileRecordsReadBackValueForValue) {
  // The records of the initial-temperature, lift-parameter and material files.
  const std::string records[] = {
      platform::CommaRecord(int16_t{12}, 20.5, int16_t{0}),
      platform::CommaRecord(int16_t{1}, 2004.0, 5.0, 10.0, 45.3, 1.2),
      platform::CommaRecord(int16_t{5}, 2.7, 2400.0, 1.15, 1.0),
      platform::CommaRecord(int16_t{7}, -1.5, 0.25f),
      platform::CommaRecord("節点番号", "初期温度", "温度固定"),
  };
  EXPECT_EQ(records[0], " 12 , 20.5 , 0 ");
  EXPECT_EQ(records[1], " 1 , 2004 , 5 , 10 , 45.3 , 1.2 ");
  EXPECT_EQ(records[2], " 5 , 2.7 , 2400 , 1.15 , 1 ");
  EXPECT_EQ(records[3], " 7 ,-1.5 , .25 ");
  EXPECT_EQ(records[4], "節点番号,初期温度,温度固定");
  platform::TextReader in = platform::TextReader::FromText(records[1] + "\r\n" + records[3] + "\r\n");
  const double expected[] = {1, 2004, 5, 10, 45.3, 1.2, 7, -1.5, 0.25};
  for (double v : expected) EXPECT_EQ(in.ReadDouble(), v);
}

TEST(Val, TakesTheLeadingNumber) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"12abc", 12},    {" 1 2 3", 123},
      {"1\t2\n3", 123}, {"-.5e1x", -5},
      {"abc", 0},       {"", 0},
      {"1e", 1},        {"1e+x", 1},
      {"+3", 3},        {"  -  4", -4},
      {"1.5.3", 1.5},   {"1e3", 1000},
      {"2E-2", 0.02},   {".5", 0.5},
      {"5.", 5},        {"-", 0},
      {".", 0},         {"1\r2", 1},  // only blanks, tabs and line feeds are removed
      {"1e-400", 0},    {"3.14159265358979", 3.14159265358979},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::Val(c.text), c.expected);
  }
  EXPECT_EQ(FailureNumber([] { platform::Val("1e400"); }), 6);
}

TEST(CInt, RoundsHalfToEvenWithinSixteenBits) {
  const struct {
    double value;
    int expected;
  } cases[] = {
      {2.5, 2}, {3.5, 4},    {-2.5, -2},  {-3.5, -4},       {0.5, 0},
      {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.5, -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(platform::CInt(c.value), c.expected);
  }
  for (double bad : {32767.5, 32768.0, -32768.6, 1e10, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(FailureNumber([bad] { platform::CInt(bad); }), 6);
  }
}

TEST(CLng, RoundsHalfToEvenWithinThirtyTwoBits) {
  EXPECT_EQ(platform::CLng(2.5), 2);
  EXPECT_EQ(platform::CLng(-7.5), -8);
  EXPECT_EQ(platform::CLng(2147483647.4), 2147483647);
  EXPECT_EQ(platform::CLng(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(FailureNumber([] { platform::CLng(2147483647.5); }), 6);
  EXPECT_EQ(FailureNumber([] { platform::CLng(-2147483649.0); }), 6);
}

TEST(RoundHalfEven, OnlyExactHalvesGoToEven) {
  EXPECT_EQ(platform::RoundHalfEven(0.49999999999999994), 0.0);
  EXPECT_EQ(platform::RoundHalfEven(-0.5), 0.0);
  EXPECT_EQ(platform::RoundHalfEven(4.5), 4.0);
  EXPECT_EQ(platform::RoundHalfEven(5.5), 6.0);
  EXPECT_EQ(platform::RoundHalfEven(-1.2), -1.0);
  EXPECT_EQ(platform::RoundHalfEven(4503599627370497.0), 4503599627370497.0);
}

TEST(ParseNumber, WholeTextMustBeOneNumber) {
  double v = -1;
  EXPECT_TRUE(platform::ParseNumber(" 12 ", v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(platform::ParseNumber("-1.5E+3", v));
  EXPECT_EQ(v, -1500);
  EXPECT_TRUE(platform::ParseNumber("\t+.5", v));
  EXPECT_EQ(v, 0.5);
  EXPECT_TRUE(platform::ParseNumber("5.", v));
  EXPECT_EQ(v, 5);
  for (const char* bad : {"", "  ", "abc", "1e", "1 2", "1,2", "12abc", ".", "-", "1e+"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(platform::ParseNumber(bad, v));
  }
}

TEST(GeneralText, TheLargestValuesAreWrittenSoThatTheyReadBack) {
  // Rounded to 15 digits the largest double, 1.7976931348623157E+308, would be written as
  // 1.79769313486232E+308, above it, and refused as an overflow on reading: the digits are
  // cut toward zero there, one unit of the last digit (1E+294) below at most.
  const double largest = std::numeric_limits<double>::max();
  const struct {
    double value;
    const char* expected;
  } doubles[] = {
      {largest, "1.79769313486231E+308"},
      {-largest, "-1.79769313486231E+308"},
      {std::nextafter(largest, 0.0), "1.79769313486231E+308"},  // 1.7976931348623155E+308
      {1.2345e308, "1.2345E+308"},
  };
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::GeneralText(c.value), c.expected);
    double val = 0, read = 0;
    EXPECT_EQ(FailureNumber([&] { val = platform::Val(platform::StrText(c.value)); }), 0);
    platform::TextReader r = platform::TextReader::FromText(platform::CommaRecord(c.value) + "\r\n");
    EXPECT_EQ(FailureNumber([&] { read = r.ReadDouble(); }), 0);
    EXPECT_LE(std::fabs(val - c.value), 1e294);
    EXPECT_EQ(read, val);
  }
  // The largest single's 7 digits, 3.402823E+38, stay below it and read back as a single.
  const float single = std::numeric_limits<float>::max();
  EXPECT_EQ(platform::GeneralText(single), "3.402823E+38");
  platform::TextReader r = platform::TextReader::FromText(platform::CommaRecord(single, -single) + "\r\n");
  float a = 0, b = 0;
  EXPECT_EQ(FailureNumber([&] { a = r.ReadSingle(), b = r.ReadSingle(); }), 0);
  EXPECT_LE(std::fabs(a - single), 1e32f);
  EXPECT_EQ(b, -a);
}

TEST(ToDecimalDigits, RoundsToTheTypesDigits) {
  const platform::DecimalDigits d = platform::ToDecimalDigits(2.675);
  EXPECT_EQ(std::string(d.digits, static_cast<size_t>(d.count)), "2675");
  EXPECT_EQ(d.exponent, 0);
  const platform::DecimalDigits f = platform::ToDecimalDigits(-0.1f);
  EXPECT_EQ(std::string(f.digits, static_cast<size_t>(f.count)), "1");
  EXPECT_EQ(f.exponent, -1);
  EXPECT_TRUE(f.negative);
}

}  // namespace
