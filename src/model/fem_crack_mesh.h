#pragma once
// The FEM crack-width mesh in the shared model: the loader of the generated mesh and the
// writer of its restrained copy.
#include <cstdint>
#include <string>

#include "model/arrays.h"

namespace model {

// A crack mesh held apart from the shared model, for a window that shows it without
// touching what the editors and engines work on. Members as in the shared model.
struct FEMCrackMeshData {
  int16_t SectionCount = 0, LowerLayerCount = 0, NewLayerCount = 0, HalfWidthDivisions = 0;
  int16_t CrackStepCount = 0, RebarRowCount = 0, DisplacementNodeCount = 0;
  Array1<float> RebarRows;
  int16_t NodeCount = 0;                              // geometric nodes
  int16_t ElementCount = 0;                           // quadrilaterals
  int16_t CrackNodeCount = 0, CrackElementCount = 0;  // records read
  Array1<float> CrackNodeX, CrackNodeY;               // centimetres
  Array2<int16_t> CrackElementTable;                  // (element, 1..10)
  Array2<int16_t> CrackNodeFixX, CrackNodeFixY;
  Array1<int16_t> CrackNodeSplit, CrackNodeCracked, CrackNodePriority, CrackNodeDirection;
  Array2<int16_t> CrackNodeLinks;
};

// Reads BasePath & ".cns" and ".f15" (either element layout) into the crack-mesh arrays;
// NodeCount and ElementCount become the geometric nodes and the quadrilaterals. Failures
// are shown in the error-number box; returns false then (what was read stays).
bool ReadFEMCrackMesh();
// The same load into `into` (emptied first) from the project `basePath`.
bool ReadFEMCrackMesh(FEMCrackMeshData& into, const std::string& basePath);

// Writes BasePath & ".nes", the restrained mesh, from the crack-mesh arrays: the layout
// of ".f15" with one element record per line. Raises the write's failure (the caller
// reports it).
void WriteRestrainedMesh();

}  // namespace model
