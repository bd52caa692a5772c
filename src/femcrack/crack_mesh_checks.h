#pragma once
// Range checks of the crack-analysis mesh data: the division dialogs refuse these values at
// OK and the mesh generator checks them again before it builds anything. Every check
// returns an empty text when the values are acceptable, else the message to show
// (Japanese, naming the value and its range). Nothing here touches the shared model
// except CheckDivisionInputs, which only reads it.
#include <string>
#include <vector>

namespace model {
struct ThermalMesh;
}

namespace femcrack {

// Limits of the mesh data and of the fixed-width mesh files.
inline constexpr int kMaxLowerLayers = 15;     // LG + LC: the vertical dialog has 15 height rows
inline constexpr int kMinNewConcreteRows = 2;  // L, both cover rows included
inline constexpr int kMaxHalfWidthDivisions = 30;
inline constexpr int kMaxSections = 12;
inline constexpr int kMaxRebarRows = 10;
inline constexpr int kMaxCrackPriority = 1000;  // a higher priority never cracks
inline constexpr int kMaxMeshNumber = 9999;     // node, element and computational-node numbers
inline constexpr int kMaxStepCount = 9999;      // a 5-digit count runs into the field before it
inline constexpr double kCoordinateLimitCm = 10000.0;

// The vertical division as the vertical-division dialog holds it.
struct VerticalDivision {
  int RockLayerCount = 0;                 // LG
  int OldConcreteLayerCount = 0;          // LC
  int NewConcreteLayerCount = 0;          // L: the new-concrete rows with both cover rows
  std::vector<double> LowerLayerHeights;  // H1 ... Hn (m), n = LG + LC, bottom row first
  double CoverHeight = 0;                 // HH1 (m)
  double NewLayerHeight = 0;              // HH2 (m); only needed when L > 2
};

// LG, LC >= 0 and LG + LC <= 15; L >= 2; H1 ... Hn and HH1 > 0 (HH2 > 0 when L > 2);
// the whole height below 10000 cm. Fewer heights than LG + LC is refused too.
std::string CheckVerticalDivision(const VerticalDivision& v);

// The horizontal division as the horizontal-division dialog holds it.
struct HorizontalDivision {
  int HalfWidthDivisions = 0;          // ND
  std::vector<double> DivisionWidths;  // W1 ... (m) from the left: at least ND / 2 of them
  int RebarRowCount = 0;               // NR
  std::vector<double> RebarRows;       // the NR rebar rows (blue lines counted from the bottom)
  int NewLayerCount = 0;               // NLC (= L - 2) of the vertical division
};

// ND even in 2 ... 30; W1 ... W(ND/2) > 0; NR in 0 ... min(10, NLC + 1); every rebar
// row, rounded to the nearest whole number (halves to even), in 1 ... NLC + 2.
std::string CheckHorizontalDivision(const HorizontalDivision& h);

// The sections and cracks as the crack-priority dialog holds them.
struct CrackPriorities {
  int SectionCount = 0;         // NB
  int CrackCount = 0;           // CN
  std::vector<int> Priorities;  // the priorities of sections 1, 2, ...: at least CN of them
};

// NB in 1 ... 12; CN in 0 ... NB; the priorities of sections 1 ... CN in 1 ... 1000.
std::string CheckCrackPriorities(const CrackPriorities& p);

// The step count written to the mesh files: 1 ... 9999.
std::string CheckCrackStepCount(int steps);

// The size of the whole mesh: node, element and computational-node numbers at most 9999
// and the whole width (NB sections) below 10000 cm. The counts are those already
// accepted by the checks above; sectionWidth is the sum of the ND widths (m).
std::string CheckMeshExtent(int sectionCount, int halfWidthDivisions, int lowerLayerCount, int newLayerCount,
                            int rebarRowCount, double sectionWidth);

// Everything the mesh generator needs, from the shared model's division and priority data
// as they stand: both division dialogs loaded in this program run, then the vertical,
// horizontal and priority checks, the step count (CrackStepCount) and the mesh extent.
std::string CheckDivisionInputs(const model::ThermalMesh& m);

}  // namespace femcrack
