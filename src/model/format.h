#pragma once
// FormatField: a number as a fixed-width file column. The value is formatted with a
// numeric pattern ("##0.00", "0.000E+00", "  （材齢：#0.0日）" ...) and padded on the left
// with blanks to the width; a longer text is never cut, and a pattern that leaves the
// text empty (0 with "###") gives an empty field.
//
// A double is formatted from its 15-significant-digit decimal text and a single from its
// 7-digit text, rounded half away from zero at the pattern's last decimal place, so that
// 2.675 with "0.00" gives "2.68" and 0.1f with "0.0000" gives "0.1000".
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// Formats value with the platform's numeric pattern language (no padding).
std::string FormatNumber(double value, std::string_view pattern);
std::string FormatNumber(float value, std::string_view pattern);
template <std::integral T>
std::string FormatNumber(T value, std::string_view pattern) {
  return FormatNumber(static_cast<double>(value), pattern);
}

// The width is rounded to a whole number (halves to even); a width below -16384 or above
// 16383 is failure 6 (overflow).
std::string FormatField(double value, std::string_view pattern, double width);
std::string FormatField(float value, std::string_view pattern, double width);
template <std::integral T>
std::string FormatField(T value, std::string_view pattern, double width) {
  return FormatField(static_cast<double>(value), pattern, width);
}

// Appends FormatField(value, pattern, width) to out without a temporary string: the
// writers of large result files call this in their inner loops.
void AppendField(std::string& out, double value, std::string_view pattern, int width);
void AppendField(std::string& out, float value, std::string_view pattern, int width);
template <std::integral T>
void AppendField(std::string& out, T value, std::string_view pattern, int width) {
  AppendField(out, static_cast<double>(value), pattern, width);
}

// AppendField(out, value, "##0.00", 8) for single-precision values, remembered per value:
// temperatures carry few significant digits, so a large file repeats few texts and the
// general formatter would otherwise be most of its writing time. A text wider than the
// field is formatted each time.
class TemperatureFieldCache {
 public:
  void Append(std::string& out, float value);

 private:
  static constexpr int kBits = 16;
  static constexpr std::size_t kWidth = 8;
  struct Entry {
    std::uint32_t bits = 0;
    bool used = false;
    char text[kWidth] = {};
  };
  std::vector<Entry> table_ = std::vector<Entry>(std::size_t{1} << kBits);
};

}  // namespace model
