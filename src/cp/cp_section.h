#pragma once
// Working state of one CP run: the lift sections (areas, centroids, tributary areas of the
// nodes), the bar temperatures, and what the step loop carries from step to step. Sized by
// the run from the data-set counts; PrepareLiftSections fills the section quantities.
#include <vector>

#include "cp/cp_data.h"

namespace cp {

using model::Array1;
using model::Array2;
using model::Array3;

// A node of a lift as the step loop walks it: node number, level Y, tributary area, and
// whether it is shared with the lift below (n <= LiftMaxNode(j - 1)).
struct LiftNode {
  int n = 0;
  int g = 0;  // node group within the lift
  double y = 0;
  double a = 0;
  bool shared = false;
};
// A bar of a lift: bar number, level Y, area.
struct LiftBar {
  int b = 0;
  double ys = 0;
  double as = 0;
};

struct CPRunState {
  // ---- section quantities (filled once per run)
  Array1<float> BarArea, BarCentroidY;           // (lift)
  Array2<double> LiftSteelModulus;               // (lift, step)
  Array1<double> LiftBaseY, LiftCentroidY;       // (lift)
  Array1<double> LiftArea;                       // (lift)
  Array2<double> GroupHeight;                    // (lift, group)
  Array3<double> NodeWidth, NodeArea;            // (lift, group, k)
  Array2<double> BarTemperature;                 // (bar, step)
  std::vector<std::vector<LiftNode>> LiftNodes;  // [lift] the nodes in group and position order
  std::vector<std::vector<LiftBar>> LiftBars;    // [lift] the bars in group and position order

  // ---- carried through the steps
  Array1<float> NodeStress;                                // (node)
  Array1<double> BarTotalStrain;                           // (bar)
  Array1<double> Curvature;                                // (step)
  Array2<double> LiftRestraintForce, LiftRestraintMoment;  // (lift, step)
  int TopLift = 1;
  int RM2Active = 0;
  int RefStep = 1;
  double RNuse = 0, RMuse = 0;
  int LastPlacedLift = 0, LastNode = 0, LastBar = 0;

  // ---- per step
  Array1<float> NodeTempIncrement;  // (node)
  Array1<double> BarTempIncrement;  // (bar)
  double AxialStiffness = 0, StiffnessMoment = 0, ThermalForce = 0, ThermalMoment = 0, BendingStiffness = 0;
  double AxialStrain = 0, NeutralAxisY = 0;
  Array1<double> IntStressInc, ExtStressInc;  // (node)
  Array1<double> BarExtStressInc;             // (bar)
  Array1<double> BarStressStrain;             // (bar)

  // ---- the cracked state
  int FirstCrackNode = 0, FirstCrackLift = 0;
  int SecondCrackNode = 0, SecondCrackLift = 0;
  int SingleWall = 0;
  int ReleaseExcessLength = 0;                                              // mm
  Array1<double> BarCrackStrain, ReleasedBarStrain, CrackSectionBarStrain;  // (bar)
  double CrackStrain = 0, CrackCurvature = 0, SectionCentroidY = 0;
};

// The state of the current (or last) run.
CPRunState& RunState();
void ResetRunState();

// Sizes every working array of the run (all 0) from the engine's counts.
void AllocRunState(CPRunState& st);

// The lift sections and the bar temperatures from the engine's data set; recounts
// LiftMaxNode and LiftMaxBar (bars of lifts 1..L) and sets the starting state of the step
// loop. Sets the progress window's first label. Raises a platform::FileError naming the
// data-set file at fault: 9 for a bar that lies above every node level of its lift (".-pl"),
// or for bar counts beyond BarCount (".-ph"); 11 for a bar between two levels of the same
// height (".-pl").
void PrepareLiftSections(CPRunState& st);

}  // namespace cp
