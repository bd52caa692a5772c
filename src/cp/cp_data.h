#pragma once
// Private state of the CP-method engine: the table of the data-set files, the control values
// and the data-set arrays that the reader fills and the run computes from, and the crack
// state of the run. One instance lives for the process (Engine()); tests start from a fresh
// one (ResetEngine()).
//
// Every array has lower bound 0 in every dimension and is used from index 1, sized by
// AllocCPData from the control values. The reader checks every count against the
// capacities below before anything is sized, and every count and index it takes from a
// file against the bounds it is used with, so the counts and the arrays always agree.
//
// The data set keeps its own node coordinates (NodeX, NodeY) and result rows: the mesh
// of the shared model and the result sets of open windows stay as they are.
#include <memory>
#include <string>

#include "model/arrays.h"
#include "model/model.h"

namespace cp {

using model::Array1;
using model::Array2;
using model::Array3;
using model::int16;

// Capacities of the data set.
inline constexpr int kCPMaxNodes = 3000;
inline constexpr int kCPMaxBars = 500;
inline constexpr int kCPMaxLifts = 20;
// A region of every step of a full thermal run holds its steps 0..10000.
inline constexpr int kCPMaxSteps = 10001;
inline constexpr int kCPMaxGroups = 500;  // levels, groups, groups of a lift, members of a group

// Indexes of the file table.
inline constexpr int kCPControlIndex = 0;       // .-pj
inline constexpr int kCPNodeXIndex = 1;         // .-px
inline constexpr int kCPNodeLevelsIndex = 2;    // .-py
inline constexpr int kCPRebarIndex = 3;         // .-pz
inline constexpr int kCPLiftIndex = 4;          // .-pn, then .-ps
inline constexpr int kCPRebarLevelIndex = 5;    // .-pl, then .-ph
inline constexpr int kCPStepAgeIndex = 6;       // .-pt
inline constexpr int kCPTemperatureIndex = 7;   // .-po
inline constexpr int kCPStrengthIndex = 8;      // .-pf
inline constexpr int kCPYoungIndex = 9;         // .-pe
inline constexpr int kCPRestraintIndex = 10;    // .-pr
inline constexpr int kCPCrackStateIndex = 11;   // .-pa
inline constexpr int kCPLastDataSetIndex = 10;  // 0..10 are the data set; 11 is the run's own

// Rows of the result arrays (0..2): row 1 holds the step being computed.
inline constexpr int kCPResultRows = 2;

// Used when the control file holds no steel modulus.
inline constexpr double kDefaultSteelYoungModulus = 210000;

struct CPEngine {
  // ---- the file table (0..12, 0..11 used)
  Array1<std::string> CPFileExtension{12};
  Array1<int16> CPFileLoaded{12};  // 1 once every value of the index has been read

  // ---- control values, in the order of the control file
  int16 CPNodeCount = 0;
  int16 CPNodeGroupCount = 0;
  int16 BarCount = 0;
  int16 CPBarGroupCount = 0;
  int16 CPMaxBarsPerGroup = 0;
  int16 CPLiftCount = 0;
  int16 CPMaxGroupsPerLift = 0;
  int16 CPMaxNodesPerGroup = 0;
  int16 CPStepCount = 0;
  float CPExpansionCoefficient = 0;
  double StressReleaseLength = 0;  // mm
  double BondLossLength = 0;       // mm
  int16 CrackWidthAnalysis = 0;    // 1: analyse crack widths once a crack occurs
  double SteelYoungModulus = 0;    // N/mm²

  // ---- the data set
  Array1<double> NodeX;          // (node) X of each CP node, mm
  Array1<double> NodeY;          // (level) Y of each node level, mm
  Array1<float> XS, ASS;         // (bar) X (mm) and cross-section area (mm²)
  Array1<int16> N1, N2, N3, N4;  // (bar) nodes around the bar: lower left, lower right, upper left, upper right
  Array1<float> H, B, FF;        // (lift) height, width (mm), 28/91-day compressive strength (N/mm²)
  Array1<int16> NL, MK, SL;      // (lift) node groups, placing step, rebar groups
  Array2<int16> IY, NX;          // (lift, group) level (index into NodeY) and node count
  Array3<int16> IX;              // (lift, group, position) node number
  Array1<int16> LiftMaxNode;     // (lift) largest node number of the lift's groups, 0 for none
  Array1<float> YS;              // (rebar level) Y, mm
  Array2<int16> IYS, NXS;        // (lift, rebar group) level (index into YS) and bar count
  Array3<int16> IXS;             // (lift, rebar group, position) bar number
  Array1<int16> LiftMaxBar;      // (lift) largest bar number of the lift's groups, 0 for none
  Array1<float> TIM;             // (0..CPStepCount + 2) age of each step, days
  Array2<float> CPTemperature;   // (node, step) °C
  Array2<float> FC, FT, EC;      // (lift, step) compressive, tensile strength, Young's modulus, N/mm²
  Array1<float> RN, RM1, RM2;    // (lift) restraint coefficients: axial, bending before / after reversal

  // ---- result rows of the run: (0..CPStepCount + 2, node) and (0..CPStepCount + 2, bar)
  Array2<double> StressHistory, CrackIndexHistory;
  Array2<double> SteelStressHistory, CrackWidthHistory;

  // ---- crack state of the run (.-pa)
  int16 FirstCrackFlag = 0;
  int16 FirstCrackStep = 0;
  int16 SecondCrackFlag = 0;
  int16 SecondCrackStep = 0;
};

namespace detail {
inline std::unique_ptr<CPEngine>& EngineInstance() {
  static std::unique_ptr<CPEngine> instance = std::make_unique<CPEngine>();
  return instance;
}
}  // namespace detail

// The engine's one instance; ResetEngine() replaces it with a fresh one.
inline CPEngine& Engine() { return *detail::EngineInstance(); }
inline void ResetEngine() { detail::EngineInstance() = std::make_unique<CPEngine>(); }

}  // namespace cp
