#pragma once
// Readers of the files that the thermal model editors and condition dialogs leave beside
// the project: block corners and divisions, initial temperatures, element lifts, lift
// parameters, heat-generation flags, thermal materials, heat-transfer edges and the
// per-step ambient temperatures.
//
// Every reader takes the file's full name (BasePath followed by the extension below),
// reads it free-format (blanks, commas or line ends between values; the header line of
// the comma-separated files skipped whole) and stores the values straight into the
// shared model as it goes. A failure raises platform::PlatformError (53 missing file,
// 62 file too short, 13 not a number, 9 a value that does not fit its table); whatever
// was read before the failure stays stored, so a caller that ignores the failure gets
// "read as far as the file goes".
#include <cstdint>
#include <string>

namespace model {

inline constexpr const char* kBlockCountExt = ".wk1";
inline constexpr const char* kBlockCornersExt = ".wk2";
inline constexpr const char* kBlockDivisionsExt = ".wk3";
inline constexpr const char* kInitialTemperaturesExt = ".ini";
inline constexpr const char* kElementLiftsExt = ".lf1";
inline constexpr const char* kLiftParametersExt = ".lf2";
inline constexpr const char* kHeatGenerationFlagsExt = ".wk6";
inline constexpr const char* kThermalMaterialsExt = ".mat";
inline constexpr const char* kHeatTransferBoundariesExt = ".wk7";
inline constexpr const char* kAmbientTemperaturesExt = ".wk8";

// Block corners: the block count into MeshBlockCount (a count outside 0..MaxBlocks raises 9
// and changes nothing), BlockCornerPoint re-created as (0..MeshBlockCount, 0..4, 0..2), then
// X and Y of corners A, B, C, D of every block.
void ReadBlockCorners(const std::string& path);

// Block divisions: DivisionCount (0..MeshBlockCount, 0..2) and DivisionPointA/B
// (0..MeshBlockCount, 0..100, 0..2) are re-created (cleared) first, even when the file is
// missing; the stored block count is skipped and MeshBlockCount blocks are read, each X then
// Y: the division count n, then n + 1 pairs (point on the first edge, point on the second).
// A direction is taken only with all its points; a count outside 0..99 raises 9.
void ReadBlockDivisions(const std::string& path);

// Initial temperatures: header, then per node 1..nodeCount (number, temperature, fixed
// flag) into NodeInitialTemperature and NodeFixedTemperature (node numbers in the file are
// not used; records are taken in order).
void ReadInitialTemperatures(const std::string& path, int nodeCount);

// Element lifts: header, then per element 1..elementCount (number, lift) into
// ElementLiftNo. Returns the largest lift number read, 0 when none is positive.
int16_t ReadElementLifts(const std::string& path, int elementCount);

// Lift parameters: header, then per lift 1..liftCount (number, year, month, day, K, alpha)
// into LiftData(lift, 1..5).
void ReadLiftParameters(const std::string& path, int liftCount);

// Heat-generation flags: no header; one flag per element 1..elementCount into
// ElementHeatGeneration.
void ReadHeatGenerationFlags(const std::string& path, int elementCount);

// Thermal materials: header, then per element 1..elementCount (number, conductivity,
// density, specific heat, thickness) into ElementProperty(e, 1..4).
void ReadThermalMaterials(const std::string& path, int elementCount);

// Heat-transfer edges: no header; per lift 1..liftCount the record count into
// BoundaryEdgeCount, then per record five integers into BoundaryEdge(lift, r, 1..5) and
// three coefficients into BoundaryCoefficient(lift, r, 1..3).
void ReadHeatTransferBoundaries(const std::string& path, int liftCount);

// Ambient temperatures: the leading count is skipped; then per step 0..stepCount
// (step, temperature) into StepAmbientTemperature.
void ReadAmbientTemperatures(const std::string& path, int stepCount);

// Writers of the attribute files: CP932, CRLF, each file replaced whole (a failure raises
// platform::PlatformError and leaves the earlier file as it was). Records are the platform's
// comma-separated records: numbers printed plainly with a comma item between them
// (" 12 , 20.5 , 0 "), so a spreadsheet opens them and the readers above read them back.

// Initial temperatures (BasePath + ".ini"): header "節点番号,初期温度,温度固定", then per
// node 1..NodeCount: number, NodeInitialTemperature, NodeFixedTemperature.
void WriteInitialTemperatures(const std::string& path);

// The two lift files, always together: basePath + ".lf1" (header "要素番号,リフト番号", then
// per element 1..ElementCount: number, ElementLiftNo) and basePath + ".lf2" (header
// "リフト番号,年,月,日,Ｋ(Ｑ∞),α", then per lift 1..LiftCount: number and LiftData(lift, 1..5)).
// LiftCount is set to the largest ElementLiftNo (0 when none is positive) before the lift
// records are written. Neither file is replaced unless both could be composed.
void WriteLiftFiles(const std::string& basePath);

// Heat-generation flags (BasePath + ".wk6"): no header; ElementHeatGeneration of elements
// 1..ElementCount, one per line.
void WriteHeatGenerationFlags(const std::string& path);

// Thermal materials (BasePath + ".mat"): header "要素番号,熱伝導率,密度,比熱,数字の１", then
// per element 1..ElementCount: number and ElementProperty(e, 1..4).
void WriteThermalMaterials(const std::string& path);

// Heat-transfer edges (BasePath + ".wk7"), the layout ReadHeatTransferBoundaries reads: for
// each lift 1..LiftCount the record count BoundaryEdgeCount(lift) printed plainly on a line of
// its own, then one line per record with no separator between its fields: the five integers
// BoundaryEdge(lift, r, 1..5) each FormatField "##0" in 6 columns, then the three coefficients
// BoundaryCoefficient(lift, r, 1..3) each "0.0000" in 15 columns (75 characters a line while
// every value fits). A lift or record outside the tables raises 9 before anything is replaced.
void WriteHeatTransferBoundaries(const std::string& path);

// Writes the ambient temperatures of steps 0..StepCount from StepAmbientTemperature:
// the count printed plainly, then per step the step number printed plainly in a 14-column
// zone followed by the temperature ("##0.00", width 10).
void WriteAmbientTemperatures(const std::string& path);

}  // namespace model
