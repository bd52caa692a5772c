#pragma once
// What the CP data set is made of, derived from the region mesh, the registered bars and
// the strength input of the shared model: lift stages, node levels and groups, the nodes
// around each bar, bar levels and groups, and the texts of the files of the rebar and
// strength passes. Nothing here talks to the user: a model that cannot give a sound data
// set raises CPDataSetRefusal with the reason in the user's words, and nothing is written
// until WriteDataSet is given the whole pass.
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "cp/cp_dataset_reader.h"
#include "model/model.h"

namespace stressinput {

// A reason the data set is not written, as the user is to read it.
class CPDataSetRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The CP engine's tables of levels, groups and bars hold at most this many entries.
inline constexpr int kCPTableCapacity = 500;

// The data set's files are named by the reader that reads them back.
using cp::kCPControlExt;
using cp::kCPLiftDataExt;
using cp::kCPNodeGroupsExt;
using cp::kCPNodeLevelsExt;
using cp::kCPNodeXExt;
using cp::kCPRebarGroupsExt;
using cp::kCPRebarLevelsExt;
using cp::kCPRebarPlacementExt;
using cp::kCPStrengthsExt;
using cp::kCPYoungModuliExt;
inline constexpr const char* kLiftStageMeshExt = ".cpm";
inline constexpr const char* kLiftStageCountsExt = ".nnn";

// True when every element's lift lies in 1..LiftCount: a region cut out for the CP and
// hybrid methods. The surface method's whole mesh keeps the thermal lifts (0 for an
// existing body) under one lift and is no CP region.
bool IsCPRegion(const model::ThermalMesh& m);

// The lift stages of a CP region, after checking that the mesh can carry a data set
// (counts inside the model's arrays, corners among the nodes, finite coordinates, every
// element's lift in 1..LiftCount, every lift with elements and nodes of its own).
// Lift L's elements are those numbered elements(L-1)+1..elements(L), its new nodes
// nodes(L-1)+1..nodes(L).
struct LiftStages {
  int liftCount = 0;
  std::vector<int> nodes;     // (0..liftCount) stage node count; 0 at 0
  std::vector<int> elements;  // (0..liftCount) stage element count; 0 at 0
  std::vector<double> top;    // (0..liftCount) largest Y of the new nodes, never below 0; 0 at 0
  std::vector<double> width;  // (0..liftCount) largest minus smallest X of the new nodes
};
LiftStages DeriveLiftStages(const model::ThermalMesh& m);

// The lift a bar at height y belongs to: the L with top(L-1) < y < top(L); 0 for none (at
// or below the bottom, on a lift joint, at or above the top).
int BarLift(const LiftStages& stages, double y);

// The node levels (CPNodeLevels) and the node groups (CPNodeGroups) of every lift. The CP
// reader hands the groups to the lifts by perLift, which the strength pass writes as NL:
// both passes take it from here.
struct NodeGroup {
  int level = 0;           // 1-based line of levels
  std::vector<int> nodes;  // ascending
};
struct NodeGroups {
  std::vector<double> levels;     // ascending, distinct (exact) Y of nodes 1..stage nodes of the last lift
  std::vector<NodeGroup> groups;  // lift by lift, within a lift by ascending level
  std::vector<int> perLift;       // (0..liftCount) groups of each lift
  int maxGroupsPerLift = 0;
  int maxNodesPerGroup = 0;
};
NodeGroups DeriveNodeGroups(const model::ThermalMesh& m, const LiftStages& stages);

// A registered bar (mm, mm²) and its row in BarTable before the rebar pass renumbers it.
struct Bar {
  double x = 0, y = 0, area = 0;
  int row = 0;
};
// Rows 1..BarCount of BarTable; refuses a count outside 0..500.
std::vector<Bar> RegisteredBars(const model::ThermalMesh& m);

// The four nodes around a bar (N1..N4 of CPRebarPlacement), found by scanning every
// element: a bar on a node takes it four times, on a vertical edge the lower node twice
// then the upper twice, on a horizontal edge between two elements the edge's nodes in the
// corner order of the element numbered first and then of the other, inside an element its
// corners 1, 2, 4, 3. An entry left 0 means fewer than four nodes were found (outside
// every element, or on a horizontal edge of the outer boundary).
class BarNodeFinder {
 public:
  explicit BarNodeFinder(const model::ThermalMesh& m);
  std::array<int, 4> Find(double x, double y) const;

 private:
  struct Element {
    int corner[4];
    double cx[4], cy[4];
    double minX, maxX, minY, maxY;
  };
  std::vector<Element> elements_;
};

// The bar levels (CPRebarLevels) and bar groups (CPRebarGroups) of bars numbered 1.. in the
// given order. With no bar, one level of height emptyLevelY and an empty group stand in
// the files, as the CP reader expects at least one.
struct BarGroups {
  std::vector<double> levels;            // ascending, distinct (exact)
  std::vector<std::vector<int>> groups;  // per level, bar numbers ascending
  int maxBarsPerGroup = 0;
};
BarGroups DeriveBarGroups(const std::vector<Bar>& bars, double emptyLevelY);

// SL of every lift (0..liftCount): the number of distinct bar heights inside the lift.
std::vector<int> BarLevelsPerLift(const std::vector<Bar>& bars, const LiftStages& stages);

// One file of a pass: BasePath & ext, its whole text (CR LF line ends).
struct DataSetFile {
  std::string ext;
  std::string text;
  bool ascii = true;  // false when the text may hold characters to convert to CP932
};

// The rebar pass: ".bar .-px .-py .-pz .-ps .-pl .-ph .-pj" of a CP region, the bars
// renumbered lift by lift (keeping their order within a lift). Refuses unset CP
// conditions, bars the CP engine cannot place (named in one message), and tables beyond
// 500. For a mesh that is no CP region (the surface method's) only ".bar" is derived,
// with the bars as they stand.
struct RebarPass {
  std::vector<Bar> bars;  // in the order written; row = their row before
  std::vector<DataSetFile> files;
};
RebarPass DeriveRebarPass(const model::ThermalMesh& m);

// The strength pass: ".-pf .-pe .-pn .cpm .nnn". The formula values come from
// CalcCompressive, CalcTensile and CalcYoung, which read the shared model, so m is the
// shared model; with ManualStrengthInput not 0 the values come from BasePath & ".yng".
// Refuses a mesh that is no CP region, a missing or short ".yng", and coefficients that
// make a + b·t zero (naming the lift).
std::vector<DataSetFile> DeriveStrengthPass(const model::ThermalMesh& m);

// Writes the files of a pass, each whole and in order. When one cannot be written, the
// files of the pass already replaced get their earlier contents back (or are removed when
// there was none), the failure is shown in the error-number box with the file's name, and
// false is returned.
bool WriteDataSet(const std::string& basePath, std::vector<DataSetFile> files);

}  // namespace stressinput
