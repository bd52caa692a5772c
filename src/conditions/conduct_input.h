#pragma once
// What the heat-transfer coefficient dialog does to the shared model: up to three film
// coefficients (W/m²°C) for the sides picked in the edge editor, one per period. Period 1
// starts at the lift's placing; periods 2 and 3 start at picked dates, stored as the step
// numbers of the analysis from which they apply (9999 when a period is not used).
//
// The sides are taken from the editor's pick when the editor hands them over (EdgePick),
// not read from the editor's selection at OK: every redraw of the editor forgets its pick,
// and the sides the user saw turn green must be the ones stored.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dates.h"

namespace conditions {

// The surface conditions of the three preset lists, in list order, with the coefficient each
// puts into its box; the first item puts none (the value is typed).
struct SurfacePreset {
  const char* caption;
  const char* coefficient;  // nullptr: typed by hand
};
inline constexpr std::array<SurfacePreset, 9> kSurfacePresets = {{
    {"マニュアル入力", nullptr},
    {"コンクリ－ト露出面", "14"},
    {"メタルフォ－ム", "14"},
    {"散水（湛水深さ10mm未満）", "8"},
    {"湛水（湛水深さ10～100mm）", "8"},
    {"合板", "8"},
    {"シ－ト", "6"},
    {"養生マット", "5"},
    {"発泡スチロ－ル＋シ－ト", "2"},
}};

// Start step of a period that is not used.
inline constexpr int16_t kPeriodNotUsed = 9999;

// "第 1 リフト　熱伝達率の入力" and the heading "第 1 リフト".
std::string ConductInCaption(int lift);
std::string ConductInLiftHeading(int lift);
// The long date form the dialog shows its placing dates in: "2004年5月10日".
std::string LongDateText(platform::DateTime date);

// The first step i = 1..StepCount whose date StepDate(i) falls on the calendar day of `date`
// or later (times of day ignored); StepCount + 1 when there is none. Never step 0.
int16_t StepFromDate(platform::DateTime date);

// One picked side: its element and the nodes of its two corners in corner order.
struct PickedSide {
  int16_t element = 0;
  int16_t firstNode = 0;
  int16_t secondNode = 0;
  bool operator==(const PickedSide&) const = default;
};

// The sides handed to the dialog, for one lift.
struct EdgePick {
  int16_t lift = 0;
  std::vector<PickedSide> sides;  // in element order
  // A further hand-over of the same lift while the dialog is open: its sides join these
  // (a side already here is not taken twice), in element order.
  void Add(const EdgePick& more);
};

// The editor's current pick: lift BoundaryLift, and every element e with EdgeSelected(e, 0)
// = 2, its two flagged corners in corner order.
EdgePick TakeEdgePick();

// What the dialog holds at OK.
struct ConductEntry {
  std::array<std::string, 3> coefficient;  // the three boxes as typed
  platform::DateTime secondStart = 0;      // DTPicker2ndHeatTrans
  platform::DateTime thirdStart = 0;       // DTPicker3rdHeatTrans
};

inline constexpr const char* kTableFullTitle = "熱伝達境界の入力";

// OK: appends one record per picked side to the table of the pick's lift: the element, the
// two nodes, the start steps of periods 2 and 3 (9999 when their box is empty) and the three
// coefficients (leading-number rule; empty is 0); BoundaryEdgeCount grows by one per record.
// A table that has no room for every side (BoundaryRecordCapacity() records a lift) is
// refused with a message: nothing is stored and the result is false.
bool ApplyConductance(const EdgePick& pick, const ConductEntry& entry);

}  // namespace conditions
