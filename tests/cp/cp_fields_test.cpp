// The quick fields of the CP run against the general formatter, over values of every size,
// both signs, and values right at the rounding halves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cp/cp_fields.h"
#include "model/format.h"

namespace {

std::vector<double> Values() {
  std::vector<double> v = {0.0,    -0.0,     1.0,     -1.0,    2.0005, 2.0015, -2.0005,   0.0005,    -0.0005,
                           0.0004, 999.9995, 9.995,   -9.995,  0.995,  7.5e-1, 0.125,     1e-5,      123456.7895,
                           1e11,   1e13,     -3.4e38, 1.5e100, 1e-100, 99.95,  0.00995,   1234567.0, 0.05,
                           0.15,   0.25,     2.675,   1.005,   -1.005, 0.45,   9999.9995, 0.0095,    0.00095};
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

TEST(CPFieldsTest, QuickFieldsEqualTheGeneralFormatter) {
  struct Fixed {
    const char* pattern;
    int decimals, width;
  };
  const Fixed fixed[] = {{"0", 0, 5}, {"0.0", 1, 10}, {"0.00", 2, 15}, {"0.000", 3, 10}, {"##0.000", 3, 10}};
  int checked = 0;
  for (double v : Values()) {
    for (const Fixed& f : fixed) {
      std::string quick, general;
      cp::AppendFixedField(quick, v, f.pattern, f.decimals, f.width);
      model::AppendField(general, v, f.pattern, f.width);
      ASSERT_EQ(quick, general) << v << " " << f.pattern;
    }
    std::string quick, general;
    cp::AppendScientificField(quick, v, 10);
    model::AppendField(general, v, "0.00E+00", 10);
    ASSERT_EQ(quick, general) << v;
    ++checked;
  }
  EXPECT_GT(checked, 200000);
}

}  // namespace
