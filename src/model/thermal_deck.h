#pragma once
// The heat-analysis deck: the model once per lift stage (BasePath & ".dat"), the step
// table (".stp") and, with the composite hydration-heat model, the fine step table
// (".kis"); and the loader that brings the last stage and the step table back.
#include <cstdint>

namespace model {

inline constexpr const char* kThermalDeckExt = ".dat";
inline constexpr const char* kThermalStepsExt = ".stp";
inline constexpr const char* kFineThermalStepsExt = ".kis";

// True when a lift's adiabatic-rise constants select the composite hydration-heat model:
// K and alpha both 999 (each compared as its 15-digit decimal text, as the files carry it).
bool IsCompositeLift(double k, double alpha);

// Sets flag to 1 when any lift of the project's lift files uses the composite model, else 0.
// Reloads LiftCount from the first value of BasePath & ".wk4" (kept when that file cannot
// be read or its count is outside 0..MaxLifts) and LiftData, re-created as (0..LiftCount,
// 0..5) but never beyond MaxLifts, from ".lf2". Never fails: lifts that cannot be read stay
// zero.
void CheckCompositeHeat(int16_t& flag);

// Builds the heat-analysis deck from the project files (".wme", ".mat", ".lf1", ".lf2",
// ".ini", ".wk6", ".wk7", ".wk4", ".wk5", ".wk8") and the in-memory step calendar
// (StepDate) and rise table (AdiabaticRise) of this run. Leaves the thermal model loaded in
// the shared arrays, LiftStageTable(j, 1..3) and StageBoundaryCount(1..3) of the last stage.
//
// Everything is read and checked before anything is written, and the files are written
// only when the whole deck is sound: either all of them are replaced or none is.
// Returns false, after telling the user why, when the step calendar or the rise table has
// not been built for the project's step table in this run, or when the mesh is not numbered
// lift by lift (an element inside a stage refers to a node outside it). A missing or
// unreadable input file raises platform::PlatformError (53, 62, 13, 9 ...) for the caller
// to report; nothing is written then either. True: the deck is ready for the heat run.
bool WriteThermalDeck();

// Loads the last lift stage of BasePath & ".dat" and the step table BasePath & ".stp" into
// the shared model (the caller has run InitModelArrays). Sets DataFileName. Reports
// nothing: a step that fails (missing file, end of file, a value that does not fit) leaves
// its target as it was and the load goes on with the next step. NodeCount and ElementCount
// end as the counts of the last stage header read (0 when none was read).
void ReadThermalDeck();

}  // namespace model
