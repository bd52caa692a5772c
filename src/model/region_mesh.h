#pragma once
// The region mesh of the CP, hybrid and surface methods, as the shared model holds it:
// the mesh (".cm"), the age of every analysis step (".-pt") and the registered bars
// (".bar"). The exporter of the attribute editor writes the first two; the CP mesh window
// writes the bar file.
#include <cstdint>
#include <string>

#include "model/arrays.h"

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

// A region mesh held apart from the shared model, for a window that shows it without
// touching what the editors and engines work on. Members as in the shared model.
struct RegionMeshData {
  int16_t LiftCount = 0;
  int16_t StressStepCount = 0;
  Array1<int16_t> StressLiftSteps;  // (0..LiftCount)
  int16_t NodeCount = 0;
  int16_t ElementCount = 0;
  Array1<double> NodeX, NodeY;   // (0..MaxNodes), millimetres
  Array2<int16_t> ElementNodes;  // (0..MaxElements, 0..4)
  Array1<int16_t> ElementLiftNo;
  Array1<double> StepHours;  // (0..MaxSteps, or MaxSteps + 1 for a region of every step)
  int16_t BarCount = 0;
  Array2<double> BarTable{500, 3};
};

// The same loads into `into` (emptied and sized at the capacities first) from the project
// `basePath`, with the same checks and the same error-number box.
bool ReadRegionMeshSteps(RegionMeshData& into, const std::string& basePath);
bool ReadRegionMesh(RegionMeshData& into, const std::string& basePath);

// Reads a bar file record by record into BarTable (number, X, Y, area), BarCount ending as
// the last number read. Raises at the failing record (53 missing, 62 a short record, 13 not
// a number, 9 a bar number outside 0..500); the rows read before it stay.
void ReadRebarTable(const std::string& path);

}  // namespace model
