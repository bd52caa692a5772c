#pragma once
// The stress-analysis model (BasePath & ".sdt"): the thermal section lift stage by lift
// stage, with each element's stress material and strength-development coefficients and the
// supported nodes of the stage. The FEM stress pictures read it.

namespace conditions {

inline constexpr const char* kStressModelExt = ".sdt";

// Writes the stress model from the shared model as it stands. Sets LiftStageTable(i, 2..3)
// and StageSupportedNodeCount for each stage and, once the file is in place, enables the
// FEM crack-width run. A failure (the file cannot be written, an index outside the arrays)
// raises platform::PlatformError; the earlier file then stays whole.
void WriteStressModel();

// The twin of the heat-deck save: the save prompt when no project is set, then the writer,
// under the file-error trap. Returns true when the file was written.
bool SaveStressModel();

}  // namespace conditions
