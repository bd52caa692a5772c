#pragma once
// Number <-> text conversions of the platform.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A value as the platform sees it before printing or formatting: its decimal digits
// rounded to a fixed number of significant digits (15 for a double, 7 for a single).
// value = (negative ? -1 : 1) * 0.d[0]d[1]... * 10^(exponent + 1), i.e. d[0] stands at
// the place 10^exponent. Zero has count 0.
struct DecimalDigits {
  char digits[24] = {};  // '0'..'9', count of them used
  int count = 0;         // significant digits kept (trailing zeros may remain)
  int exponent = 0;      // place of the first digit
  bool negative = false;
  bool finite = true;
  bool nan = false;
  int precision = 15;  // significant digits of the type: 15 double, 7 single
};
DecimalDigits ToDecimalDigits(double value);  // 15 significant digits
DecimalDigits ToDecimalDigits(float value);   // 7 significant digits
// True when the digits stand for a magnitude above the largest value of their type (a
// double, or a single for 7 digits), so that a reader would refuse their text as an overflow.
// The conversions above never give such digits: where rounding to the type's digits would
// go above the largest value, the digits are cut toward zero instead.
bool ExceedsLargest(const DecimalDigits& digits);
// GeneralText of converted digits, appended to out.
void AppendGeneralText(std::string& out, const DecimalDigits& digits);

// General decimal text of a value with no sign padding: up to 15 significant digits for
// a double (7 for a single), trailing zeros dropped, no zero before the point when the
// magnitude is below 1 (".5", "-.25"), scientific form "1E+15" / "1.5E-05" outside the
// range the platform writes in plain digits.
std::string GeneralText(double value);
std::string GeneralText(float value);
inline std::string GeneralText(int value) { return std::to_string(value); }
inline std::string GeneralText(int16_t value) { return std::to_string(value); }

// Str$: a blank before a value that is not negative, then its general text (" .5", "-3").
std::string StrText(double value);
std::string StrText(float value);
std::string StrText(int value);

// A number printed plainly into a file: sign blank (or "-"), general text, one trailing blank.
std::string PlainNumber(double value);
std::string PlainNumber(float value);
std::string PlainNumber(int value);

// One record of a comma-separated project file: its items printed one after another with
// a comma item between them, numbers plainly (" 12 , 20.5 , 0 "), texts as they stand.
// A spreadsheet opens such a file; the free-format reader reads it back.
inline void AppendRecordItem(std::string& out, std::string_view text) { out.append(text); }
inline void AppendRecordItem(std::string& out, const char* text) { out.append(text); }
inline void AppendRecordItem(std::string& out, const std::string& text) { out.append(text); }
inline void AppendRecordItem(std::string& out, double value) { out.append(PlainNumber(value)); }
inline void AppendRecordItem(std::string& out, float value) { out.append(PlainNumber(value)); }
inline void AppendRecordItem(std::string& out, int value) { out.append(PlainNumber(value)); }
inline void AppendRecordItem(std::string& out, int16_t value) { out.append(PlainNumber(static_cast<int>(value))); }
template <class First, class... Rest>
std::string CommaRecord(const First& first, const Rest&... rest) {
  std::string out;
  AppendRecordItem(out, first);
  ((out.push_back(','), AppendRecordItem(out, rest)), ...);
  return out;
}

// Val: the longest decimal number at the start of the text, blanks, tabs and line feeds
// removed first; 0 when the text does not start with a number, failure 6 (overflow) when
// the number is too large for a double.
double Val(std::string_view text);

// Round half to even, as the platform's integer conversion does; raises failure 6
// (overflow) when the result does not fit 16 bits.
int16_t CInt(double value);
// Same rounding into 32 bits (failure 6 outside it).
int32_t CLng(double value);
// Round half to even to the nearest integer, as a double.
double RoundHalfEven(double value);

// True when the whole text (blanks around it allowed) is one number the platform would
// accept for a numeric variable; the value goes to out.
bool ParseNumber(std::string_view text, double& out);

}  // namespace platform
