#pragma once
// The FEM stress analysis's results as the picture window reads them: the crack-width mesh
// of the two FEM mesh modes, its displacements ("3.WJ2"), the principal stresses at the
// Gauss points (".sre") and the nodal crack indices (".fem").
#include <string>

#include "pictures/picture_data.h"
#include "pictures/thermal_results.h"

namespace platform {
class StreamReader;
}

namespace pictures {

// The range of the Gauss-point stress picture from the smallest and largest first principal
// stress (from +100 and -100): each end floored and moved one unit away from zero
// (floor(v) - 1 below 0, floor(v) + 1 otherwise).
ColourRange GaussStressRange(double low, double high);

// The picture mesh of "FEMStressMesh" and "FEMStressDeformation" from a loaded crack mesh:
// NodeCount, ElementCount, NodeCoordinate (cm), ElementNodes (corners 1..4, column 0 the
// material), ElementGeometricNodes, PicCornerX/Y with the closing corner 5,
// StageElementCount, and the view's element range 1..ElementCount. A corner whose node lies
// outside 1..NodeCount stays at (0, 0) in either mode (`inRangeOnly` is the deformation
// mode's rule, which the mesh mode follows too: such a node has no coordinates).
void LoadFEMStressMesh(const model::FEMCrackMeshData& mesh, bool inRangeOnly, PictureData& data, PictureView& view);

// Loads the crack mesh of basePath (ReadFEMCrackMesh: ".cns", ".f15", its failures in the
// error-number box) and builds the picture mesh from it; data.CrackMesh keeps the mesh.
bool ReadFEMStressMesh(const std::string& basePath, bool inRangeOnly, PictureData& data, PictureView& view);

// Reads the displacements of "3.WJ2" after LoadFEMStressMesh: ElementNodes take the
// computational nodes, the coordinate block is skipped, then the blocks present (at most
// StepCounter, the crack mesh's step count: an external-load run writes one, a run stopped
// part-way those of the steps it computed, none when it stopped in its first) are stored
// per computational node (ResultLastStep = blocks read). A block cut short is a failure; the
// blocks before it stay. MaxDisplacement (signed) and MaxAbsDisplacement come from the
// corners of the blocks read.
void LoadDisplacement(platform::StreamReader& in, PictureData& data);

// ReadDisplacement of the window, from basePath + "3.WJ2" (the run's file, whatever file
// was last chosen): failures in the error-number box. Returns false on a failure.
bool ReadDisplacement(const std::string& basePath, PictureData& data);

// Reads ".sre": the header (LiftCount, StepCount, NodeCount, ElementCount, checked against
// the capacities), LiftStageTable, then the step records lift by lift into PicGaussPointXY
// and PicPrincipalStress (StepCounter = ResultLastStep = records read). Sets
// PicMaxPrincipalStress (last record), PicMaxPrincipalStressAllSteps and the range, the
// range also after a failure from what was read.
void LoadStress(platform::StreamReader& in, PictureData& data);

// ReadStress of the window, from basePath + ".sre": failures in the error-number box.
bool ReadStress(const std::string& basePath, PictureData& data);

// Reads ".fem": the header (LiftCount, StepCount, n, ElementCount), LiftStageTable, then the
// step records into ResultTime, FEMStressHistory, FEMStrengthHistory and CrackIndexHistory
// (20.0 where no value is given); ResultLastStep = records read.
void LoadFEMCrackIndex(platform::StreamReader& in, PictureData& data);

// ReadFEMCrackIndex of the window, from basePath + ".fem": a missing file shows
// "ファイルが見つかりません。", a bad one the error-number box naming the file.
bool ReadFEMCrackIndex(const std::string& basePath, PictureData& data);

}  // namespace pictures
