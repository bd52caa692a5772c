#pragma once
// The crack-analysis mesh of the FEM crack-width analysis: its control header (".cns") and
// mesh file (".f15", and the restrained copy ".nes" of the same layout), and the generator
// that builds the mesh from the division and priority data of the chain's dialogs.
#include <string>

namespace femcrack {

inline constexpr const char* kControlHeaderExt = ".cns";
inline constexpr const char* kCrackMeshExt = ".f15";
inline constexpr const char* kRestrainedMeshExt = ".nes";

// Builds the mesh from the model's division and priority data (SectionCount ...,
// CrackPriority) and writes BasePath & ".f15" and ".cns". Every count is checked first
// (also: division data not loaded in this program run, a step count of 0, numbers or
// coordinates too wide for their fields); on a refusal the reason is shown, nothing is
// written and false is returned. A failed write is shown in the error-number box.
bool GenerateCrackMesh();

}  // namespace femcrack
