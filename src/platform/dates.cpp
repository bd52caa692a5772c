#include "platform/dates.h"

#include <cmath>
#include <cstdio>

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace platform {
namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}
void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}
constexpr long long kEpochOffset = 25569;  // serial day of 1970-01-01

// Splits into whole day and seconds of day, rounding to the nearest second as the platform does.
void Split(DateTime dt, long long& day, long long& secs) {
  double whole = std::floor(dt);
  double frac = dt - whole;
  long long s = std::llround(frac * 86400.0);
  day = static_cast<long long>(whole);
  if (s >= 86400) {
    s -= 86400;
    ++day;
  }
  secs = s;
}

// Serial day of a date whose month and day may run over. Every sum is taken in 64 bits:
// an int year or month near its limit would overflow in int arithmetic.
long long SerialDay(long long year, long long month, long long day) {
  long long y = year + (month - 1) / 12;
  long long m = (month - 1) % 12;
  if (m < 0) {
    m += 12;
    --y;
  }
  return DaysFromCivil(y, static_cast<unsigned>(m + 1), 1) + kEpochOffset + day - 1;
}
}  // namespace

DateTime DateSerial(int year, int month, int day) { return static_cast<double>(SerialDay(year, month, day)); }

DateTime TimeSerial(int hour, int minute, int second) { return (hour * 3600.0 + minute * 60.0 + second) / 86400.0; }

int Year(DateTime dt) {
  long long day, secs;
  Split(dt, day, secs);
  int y, m, d;
  CivilFromDays(day - kEpochOffset, y, m, d);
  return y;
}
int Month(DateTime dt) {
  long long day, secs;
  Split(dt, day, secs);
  int y, m, d;
  CivilFromDays(day - kEpochOffset, y, m, d);
  return m;
}
int Day(DateTime dt) {
  long long day, secs;
  Split(dt, day, secs);
  int y, m, d;
  CivilFromDays(day - kEpochOffset, y, m, d);
  return d;
}
int Hour(DateTime dt) {
  long long day, secs;
  Split(dt, day, secs);
  return static_cast<int>(secs / 3600);
}
int Minute(DateTime dt) {
  long long day, secs;
  Split(dt, day, secs);
  return static_cast<int>(secs % 3600 / 60);
}
int Second(DateTime dt) {
  long long day, secs;
  Split(dt, day, secs);
  return static_cast<int>(secs % 60);
}
int Weekday(DateTime dt) {
  long long day, secs;
  Split(dt, day, secs);
  // Serial day 1 (1899-12-31) was a Sunday.
  long long w = ((day - 1) % 7 + 7) % 7;
  return static_cast<int>(w) + 1;
}
int DateDiffDays(DateTime a, DateTime b) {
  long long da, sa, db, sb;
  Split(a, da, sa);
  Split(b, db, sb);
  return static_cast<int>(db - da);
}
DateTime DateAddHours(DateTime d, double hours) { return d + hours / 24.0; }

int DaysInMonth(int year, int month) {
  return static_cast<int>(SerialDay(year, static_cast<long long>(month) + 1, 1) - SerialDay(year, month, 1));
}

std::string ShortDate(DateTime dt) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", Year(dt), Month(dt), Day(dt));
  return buf;
}

bool ParseDate(const std::string& text, DateTime& out) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  char s1 = 0, s2 = 0;
  int n = std::sscanf(text.c_str(), " %d%c%d%c%d %d:%d:%d", &y, &s1, &m, &s2, &d, &hh, &mm, &ss);
  if (n < 5) return false;
  auto sep = [](char c) { return c == '/' || c == '-' || c == '.'; };
  if (!sep(s1) || !sep(s2) || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  out = DateSerial(y, m, d) + TimeSerial(hh, mm, ss);
  return true;
}

}  // namespace platform
