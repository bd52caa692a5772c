#pragma once
// The number fields of the CP run's result files and report, written many million times a
// run: the fixed patterns with a leading zero ("0", "0.0", "0.00", "0.000", "##0.000") and
// the crack index's "0.00E+00". Each gives exactly what model::AppendField gives; values
// whose text the quick way cannot be sure of (near a rounding half, very large or small,
// zero) are handed to it.
#include <string>
#include <string_view>

namespace cp {

// AppendField(out, value, pattern, width) for a pattern of `decimals` decimals (0..3) with
// one leading zero and any "#" before it.
void AppendFixedField(std::string& out, double value, std::string_view pattern, int decimals, int width);
// AppendField(out, value, "0.00E+00", width).
void AppendScientificField(std::string& out, double value, int width);

}  // namespace cp
