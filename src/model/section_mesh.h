#pragma once
// The section mesh: quadrilateral blocks turned into the 4-node mesh of the thermal
// model, and the loader of the mesh file.
#include <string>

namespace model {

// Generates the section mesh from the block description in the shared model
// (MeshBlockCount, BlockCornerPoint, DivisionCount, DivisionPointA/B).
// Writes BasePath & ".wno" (raw nodes) and ".wel" (raw elements), reads them back, merges
// the nodes that neighbouring blocks share (same coordinates to the hundredth of a
// millimetre), renumbers the nodes and writes BasePath & ".wme" (only when the mesh has
// nodes and elements). Leaves NodeCount, ElementCount, NodeX, NodeY and ElementNodes
// holding the mesh; clears ElementLiftNo and LiftData.
// Traps nothing: a limit (too many blocks, divisions, nodes or elements), a 16-bit count
// overflow or a degenerate block raises platform::PlatformError (6, 9 or 11) with a
// description naming the block; nothing is written and the model is not touched then.
void GenerateSectionMesh();

// Why the blocks cannot be meshed as they stand: a block not divided in X or in Y would
// give nodes without elements, and an empty or broken mesh. Empty when they can.
std::string MeshGenerationRefusal();

// Loads the section mesh file named by MeshFileName into NodeCount, ElementCount, NodeX,
// NodeY and ElementNodes; re-allocates (and so clears) ElementLiftNo, ElementProperty and
// LiftData for the dialogs to fill. A failure (missing or cut file, a count outside
// 0..MaxNodes or 0..MaxElements, a corner that is not one of the file's nodes) is shown in
// the error-number box; the counts and arrays keep what was read until then. Returns false
// when a failure was shown.
bool ReadSectionMesh();

}  // namespace model
