#include "platform/dates.h"

#include <gtest/gtest.h>

#include <climits>

using namespace platform;

TEST(Dates, SerialNumbersMatchThePlatformEpoch) {
  EXPECT_DOUBLE_EQ(DateSerial(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(DateSerial(2000, 1, 1), 36526.0);
  EXPECT_DOUBLE_EQ(DateSerial(2004, 5, 10), 38117.0);
  // Month and day overflow roll over as the platform's DateSerial does.
  EXPECT_DOUBLE_EQ(DateSerial(2004, 13, 1), DateSerial(2005, 1, 1));
  EXPECT_DOUBLE_EQ(DateSerial(2004, 3, 0), DateSerial(2004, 2, 29));
}

TEST(Dates, PartsShortDateAndArithmetic) {
  const DateTime d = DateSerial(2004, 2, 28) + TimeSerial(18, 0, 0);
  EXPECT_EQ(Year(d), 2004);
  EXPECT_EQ(Month(d), 2);
  EXPECT_EQ(Day(d), 28);
  EXPECT_EQ(Hour(d), 18);
  const DateTime later = DateAddHours(d, 12);
  EXPECT_EQ(ShortDate(later), "2004/02/29");
  EXPECT_EQ(Hour(later), 6);
  EXPECT_EQ(DateDiffDays(d, later), 1);
  EXPECT_EQ(DaysInMonth(2004, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(Weekday(DateSerial(2026, 12, 12)), 7);  // a Saturday
  // Many 0.24-hour additions still land on the whole hour.
  DateTime t = DateSerial(2004, 5, 10);
  for (int i = 0; i < 100; ++i) t = DateAddHours(t, 0.24);
  EXPECT_EQ(ShortDate(t), "2004/05/11");
  EXPECT_EQ(Hour(t), 0);
}

TEST(Dates, ParseShortDate) {
  DateTime d = 0;
  ASSERT_TRUE(ParseDate("2004/05/10", d));
  EXPECT_DOUBLE_EQ(d, DateSerial(2004, 5, 10));
  ASSERT_TRUE(ParseDate("2004-5-10 06:30", d));
  EXPECT_EQ(Hour(d), 6);
  EXPECT_FALSE(ParseDate("2004/02/30", d));
  EXPECT_FALSE(ParseDate("hello", d));
}

TEST(Dates, SerialsOfYearsAndMonthsAtTheLimitsOfAnInt) {
  // Every 400 years of the calendar hold 146097 days, so each case is a plain date moved by
  // whole cycles. INT_MAX months run over by 178956970 years and 6 months, INT_MIN months
  // back by 178956971 years and 9 months.
  constexpr double kCycle = 146097;
  const struct {
    const char* what;
    DateTime got;
    DateTime expected;
  } cases[] = {
      {"largest year", DateSerial(INT_MAX, 1, 1), DateSerial(2047, 1, 1) + 5368704 * kCycle},
      {"smallest year", DateSerial(INT_MIN, 1, 1), DateSerial(352, 1, 1) - 5368710 * kCycle},
      {"largest month", DateSerial(2000, INT_MAX, 1), DateSerial(2170, 7, 1) + 447392 * kCycle},
      {"smallest month", DateSerial(2000, INT_MIN, 1), DateSerial(2229, 4, 1) - 447393 * kCycle},
      {"largest day", DateSerial(2000, 1, INT_MAX), DateSerial(2000, 1, 1) + (INT_MAX - 1.0)},
      {"smallest day", DateSerial(2000, 1, INT_MIN), DateSerial(2000, 1, 1) + (INT_MIN - 1.0)},
      {"all largest", DateSerial(INT_MAX, INT_MAX, INT_MAX),
       DateSerial(217, 7, 1) + 5816101 * kCycle + (INT_MAX - 1.0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  EXPECT_EQ(DaysInMonth(2000, INT_MAX), 31);  // a July
  EXPECT_EQ(DaysInMonth(INT_MAX, 2), 28);     // an odd year
  EXPECT_EQ(DaysInMonth(INT_MIN, 2), 29);     // divisible by 400
  EXPECT_EQ(Year(DateSerial(INT_MAX, 12, 31)), INT_MAX);
  EXPECT_EQ(Year(DateSerial(INT_MIN, 1, 1)), INT_MIN);
}
