#pragma once
// The element temperatures of the FEM crack-width analysis (".dt"): the nodal temperature
// increments the heat run wrote (".del") turned into one increment per quadrilateral and bar
// of the crack-analysis mesh at every step of that mesh.
//
// Two mappings of the thermal mesh onto the crack-analysis mesh:
//   - AsIs ("そのまま利用（スラブ等）"): the crack mesh's node numbers are thermal node
//     numbers; an element takes the mean of its nodes' increments.
//   - SelectedAverage ("選択した節点の平均値を利用"): the thermal mesh is cut into levels (the
//     distinct heights of its nodes, in single precision); each level's increment is the
//     mean of the nodes selected at that height; the crack mesh's node rows take the levels
//     from the lowest up, row h level h.
//
// The heat run writes one increments record per step, of the nodes of the step's lift
// stage: record s is its number s, its age, then nodes 1..(nodes of the stage) as the
// ".stp" step table gives them; nodes not yet placed have no increment (0).
#include <cstdint>

namespace editors {

inline constexpr const char* kElementTemperaturesExt = ".dt";

enum class ThermalDataMode : int16_t { AsIs = 0, SelectedAverage = 1 };

// Writes BasePath & ".dt" from ".stp", ".del", the crack-analysis mesh (".cns", ".f15")
// and, for SelectedAverage, the thermal mesh shown (NodeCount, NodeY, NodeSelected).
// Everything is read and checked before the file is replaced: a missing or short input, a
// mesh the heat run does not fit, a level used by the crack mesh without a selected node,
// more node rows than levels, more crack-mesh steps than thermal steps, an element node
// beyond the thermal mesh are explained to the user and nothing is written. The workflow
// moves on (mnuFEMCalcStart) only once the file is in place; returns true then. The shown
// mesh's NodeCount and ElementCount stay as they were.
bool CreateThermalData(ThermalDataMode mode);

}  // namespace editors
