#pragma once
// The files of the strength inputs: the Young's-modulus correction factors (".wc1"), the
// E / ft table typed by hand or computed for new concrete (".yng") and the surface
// method's strength parameters (".s02").
#include <array>
#include <string>
#include <vector>

#include "model/arrays.h"

namespace stressinput {

inline constexpr const char* kYoungCorrectionExt = ".wc1";
inline constexpr const char* kManualStrengthHistoryExt = ".yng";
inline constexpr const char* kSurfaceStrengthParametersExt = ".s02";

// The manual table as the CP data set takes it: rows 1..n (row 0 stays 0), single precision.
struct ManualStrengthTable {
  std::vector<float> E, ft;  // 0..rows
};
// Reads `rows` records (row number, E, ft) of a ".yng" strictly: raises 53 when the file
// is missing, 62 when it is short, 13 on a value that is not a number.
ManualStrengthTable ReadManualStrengthTable(const std::string& path, int rows);

// The Young's-modulus correction factors by age, days 1..7 (slot 0 unused).
using YoungAgeFactors = std::array<double, 8>;
inline constexpr YoungAgeFactors kDefaultYoungAgeFactors = {0, 0.73, 0.73, 0.73, 0.865, 1.0, 1.0, 1.0};

// ".wc1": seven lines, the day ("###", width 5) and its factor (" 0.000", width 10).
// Raises the writer's failures (70, 75, 76, 57); the old file stays then.
void WriteYoungCorrection(const std::string& path, const YoungAgeFactors& factors);
// Reads the seven (day, factor) pairs of a ".wc1" over `factors`, the day ignored. A value
// that cannot be read (a missing or short file, text that is not a number) is skipped and
// its factor keeps what it held; nothing is raised.
void ReadYoungCorrection(const std::string& path, YoungAgeFactors& factors);

// ".yng": rows 1..rows of `table` (step, 1 E, 2 ft), each the row number ("###", width 5)
// and E and ft ("0.0000E+00", width 15). Raises 9 when the table has fewer rows, and the
// writer's failures; the old file stays then.
void WriteManualStrengthHistory(const std::string& path, int rows, const model::Array2<double>& table);
// Reads up to `rows` records (row number, E, ft) of a ".yng" into rows 1..rows of `table`
// (grown to hold them), the row number ignored. A value that cannot be read is skipped and
// its cell keeps what it held; nothing is raised. Returns the number of rows 1..rows whose
// E is above 0 afterwards.
int ReadManualStrengthHistory(const std::string& path, int rows, model::Array2<double>& table);

// The surface method's strength parameters (".s02"), as the surface program takes them.
struct SurfaceStrengthParameters {
  double designStrength = 0;  // N/mm², the 91-day basis
  double a = 0, b = 0, c = 0, e = 0;
};
// Five lines of width 10: the strength "0.0", a "0.0", b "0.00", c "0.00", e "0".
void WriteSurfaceStrengthParameters(const std::string& path, const SurfaceStrengthParameters& p);

}  // namespace stressinput
