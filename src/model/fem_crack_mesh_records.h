#pragma once
// The records of the crack-mesh files (".f15" and ".nes"), shared by the mesh generator
// and the restrained-mesh writer so that both write exactly one layout, and the sizes of
// a crack mesh as its readers compute them.
#include <cstdint>
#include <string>

namespace model {

struct ThermalMesh;

// The sizes of a crack mesh from its control-header counts (NB, LLC, NLC, ND, NR), in the
// 16-bit arithmetic of the files' users: failure 6 when a sum or product leaves 16 bits,
// failure 9 when a count is negative.
struct CrackMeshSizes {
  int nodes = 0;           // N = (LLC + NLC + 3) x (NB x ND + 1)
  int quadrilaterals = 0;  // Q = (LLC + NLC + 2) x NB x ND
  int records = 0;         // M = Q + (ND - 1) x NB x NR + (NLC + 2) x NB
  int tableBound = 0;      // T = Q + (ND - 1) x NB x (NLC + 1) + (NLC + 3) x NB
};
CrackMeshSizes CrackMeshSizesOf(int sections, int lowerLayers, int newLayers, int halfWidthDivisions, int rebarRows);

// Appends the node line of node n (seventeen fields, no line end) from the crack-mesh
// arrays. Every field keeps a blank before it, so that the free-format readers split the
// fields where they were written: a value too wide for that is failure 6 and nothing is
// appended. The one exception is the crack priority, whose field of three cannot hold the
// priorities 100 to 1000 the dialog accepts: such a priority is written after one more blank.
void AppendCrackNodeRecord(std::string& out, const ThermalMesh& m, int n);

// Appends the record of element e (its number and CrackElementTable(e, 1 ... 10), eleven
// fields of five, no line end); a value too wide for its field is failure 6.
void AppendCrackElementRecord(std::string& out, const ThermalMesh& m, int e);

}  // namespace model
