// Layouts of the heat run's result files.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "heat/result_files.h"
#include "model/arrays.h"
#include "model/format.h"
#include "support/test_support.h"
#include "support/vector_unit_tests.h"

namespace {

std::string Fast(double v) {
  std::string s;
  heat::AppendExponentField(s, v);
  return s;
}

TEST(HeatResultFiles, TemperatureFieldAsTheFormatterWritesIt) {
  EXPECT_EQ(Fast(20), "   2.000E+01");
  EXPECT_EQ(Fast(-5), "  -5.000E+00");
  EXPECT_EQ(Fast(0), "   0.000E+00");
  EXPECT_EQ(Fast(-0.0), "   0.000E+00");
  EXPECT_EQ(Fast(9999.5), "   1.000E+04");
  EXPECT_EQ(Fast(1.2345e-7), "   1.235E-07");

  // Every value, including those at and next to rounding ties, gives the general
  // formatter's text.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> exp(-19, 19);
  int checked = 0;
  auto check = [&](double v) {
    ASSERT_EQ(Fast(v), model::FormatField(v, "0.000E+00", 12)) << v;
    ++checked;
  };
  for (int i = 0; i < 200000; ++i) {
    const double v = mant(rng) * std::pow(10.0, exp(rng));
    check(v);
    check(-v);
  }
  for (int d = 1000; d < 10000; ++d) {  // ties d.ddd5 and their neighbours, at several scales
    for (int e : {-3, 0, 1, 2}) {
      const double tie = (d + 0.5) * std::pow(10.0, e - 3);
      check(tie);
      check(std::nextafter(tie, 0.0));
      check(std::nextafter(tie, 1e300));
      check(-tie);
    }
  }
  EXPECT_GT(checked, 500000);
}

// A record's values are written eight at a time by the AVX-512 unit's body, one at a time by
// the others: every value, at every place in its group of eight, gives the general
// formatter's field with each.
class HeatRecordBodies : public testsupport::OnEachVectorUnit {};
VARDELO_ON_EACH_VECTOR_UNIT(HeatRecordBodies);

TEST_P(HeatRecordBodies, RecordValuesAsTheFormatterWritesThem) {
  std::vector<double> cases = {0.0,         -0.0,    20.0,   -5.0,     9999.5,    -9999.5,     9999.4999, 999.95,
                               -0.00012345, 1e-18,   -1e-18, 9.9e-19,  1e18,      -1e18,       9.99e17,   1e-310,
                               2.5e20,      -2.5e20, 1.2345, 1.5,      1e100,     -1e-100,     3.0e-5,    65.4321,
                               1e-7,        1e7,     0.1,    HUGE_VAL, -HUGE_VAL, std::nan("")};
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> exp(-19, 19);
  for (int i = 0; i < 20000; ++i) cases.push_back((i % 2 ? -1 : 1) * mant(rng) * std::pow(10.0, exp(rng)));
  for (int d = 1000; d < 10000; d += 7) {
    for (int e : {-3, 0, 1}) {
      const double tie = (d + 0.5) * std::pow(10.0, e - 3);
      for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), -tie}) cases.push_back(v);
    }
  }
  // Each value alone among fast ones (zeros and ordinary temperatures), at places 1..11 of
  // a record of 11: every lane of both groups of eight and the line break after ten.
  for (std::size_t c = 0; c < cases.size(); ++c) {
    std::vector<double> values(12);
    for (int i = 1; i <= 11; ++i) values[i] = i % 3 ? 0.0 : 12.5 + i;
    const int place = static_cast<int>(c % 11) + 1;
    values[place] = cases[c];
    std::string expected = model::FormatField(4, "###0", 5) + model::FormatField(0.5, "#0.0##", 10) + "\r\n";
    for (int i = 1; i <= 11; ++i) {
      expected += model::FormatField(values[i], "0.000E+00", 12);
      if (i == 10 || i == 11) expected += "\r\n";
    }
    std::string s;
    heat::AppendTemperatureRecord(s, 4, 5, 0.5, values.data(), 11);
    ASSERT_EQ(s, expected) << cases[c] << " at " << place;
  }
}

TEST(HeatResultFiles, RecordLayout) {
  // Step 3 at 30 hours of a 12-node stage at 20 °C.
  std::vector<double> t(13, 20.0);
  std::string s;
  heat::AppendTemperatureRecord(s, 3, 5, 30.0 / 24, t.data(), 12);
  std::string values;
  for (int i = 0; i < 10; ++i) values += "   2.000E+01";
  EXPECT_EQ(s, "    3      1.25\r\n" + values + "\r\n   2.000E+01   2.000E+01\r\n");
  // Exactly 20 values: two full lines and no empty line; increments use a width of 10.
  std::vector<double> z(21, 0.0);
  s.clear();
  heat::AppendTemperatureRecord(s, 10000, 10, 1.0 / 3, z.data(), 20);
  std::string zeros;
  for (int i = 0; i < 10; ++i) zeros += "   0.000E+00";
  EXPECT_EQ(s, "     10000     0.333\r\n" + zeros + "\r\n" + zeros + "\r\n");
  // Values the general formatter writes (a rounding tie of the 15-digit text, one too
  // large to scale) in the middle of a line.
  std::vector<double> v = {0, 1.5, 1.2345, -2.5e20, 1.5};
  s.clear();
  heat::AppendTemperatureRecord(s, 7, 5, 2.5, v.data(), 4);
  EXPECT_EQ(s, "    7       2.5\r\n   1.500E+00   1.235E+00  -2.500E+20   1.500E+00\r\n");
  s.clear();
  heat::AppendTemperatureRecord(s, 12345, 5, 0.0, z.data(), 1);
  EXPECT_EQ(s, "12345       0.0\r\n   0.000E+00\r\n");
}

TEST(HeatResultFiles, MaximaRoundTripWithTwoDecimals) {
  testsupport::TempDir dir;
  model::Array2<double> maxima(3, 2);
  maxima(1, 1) = 25.456;
  maxima(1, 2) = 2.5;
  maxima(2, 1) = -3.0;
  maxima(2, 2) = 0;
  maxima(3, 1) = 101.004;
  maxima(3, 2) = 12.125;
  const std::string path = dir.file("p.mtp");
  heat::WriteMaximumTemperatures(path, 3, 2, maxima);
  EXPECT_EQ(testsupport::ReadBytes(path), " 3 " + std::string(11, ' ') +
                                              " 2 \r\n"
                                              "    1     25.46      2.50\r\n"
                                              "    2     -3.00      0.00\r\n"
                                              "    3    101.00     12.13\r\n");
  model::Array2<double> back(3, 2);
  heat::ReadMaximumTemperatures(path, 3, back);
  EXPECT_EQ(back(1, 1), 25.46);
  EXPECT_EQ(back(3, 2), 12.13);
  EXPECT_EQ(back(2, 1), -3.0);
}

}  // namespace
