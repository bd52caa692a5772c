#pragma once
// The region mesh of the CP, hybrid and surface methods, as the shared model holds it:
// the mesh (".cm"), the age of every analysis step (".-pt") and the registered bars
// (".bar"). The exporter of the attribute editor writes the first two; the CP mesh window
// writes the bar file.
#include <string>

namespace model {

inline constexpr const char* kRegionMeshExt = ".cm";
inline constexpr const char* kRegionStepsExt = ".csp";
inline constexpr const char* kRegionTemperaturesExt = ".-po";
inline constexpr const char* kRegionStepAgesExt = ".-pt";
inline constexpr const char* kRebarTableExt = ".bar";

// Loads BasePath & ".cm", ".-pt" and ".bar" into the shared model (the caller has run
// InitModelArrays). A failure ends the load where it happened and is shown in the
// error-number box; what was read before stays. Returns false when a failure was shown.
bool ReadRegionMeshSteps();
// The same without ".-pt" (StepHours is left alone).
bool ReadRegionMesh();

// Reads a bar file record by record into BarTable (number, X, Y, area), BarCount ending as
// the last number read. Raises at the failing record (53 missing, 62 a short record, 13 not
// a number, 9 a bar number outside 0..500); the rows read before it stay.
void ReadRebarTable(const std::string& path);

}  // namespace model
