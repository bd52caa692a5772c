#pragma once
// What one picture window reads and draws from: the result set it owns, and its own view
// state. The members carry the names of the shared model, but the set belongs to the
// window, so a picture, a graph and an editor open side by side never overwrite each
// other's counts, mesh or results.
#include <cstdint>
#include <string>
#include <vector>

#include "model/arrays.h"
#include "platform/errors.h"

namespace pictures {

using int16 = int16_t;
using model::Array1;
using model::Array2;

// The capacities the readers check a file's counts against before they allocate.
inline constexpr int kMaxPictureNodes = 3000;
inline constexpr int kMaxPictureElements = 3000;
inline constexpr int kMaxPictureLifts = 20;
inline constexpr int kMaxPictureSteps = 10000;  // last step number; steps 0..it
inline constexpr int kCornersPerElement = 4;    // every mesh the system writes

// A (node, step) table of results, indexed as the model's tables are (every index checked,
// failure 9 outside), stored step by step so that one step's values lie together: a
// record of the file fills one row, and a contour reads one. Results are kept in single
// precision: the files carry four significant digits.
template <class T>
class NodeStepTable {
 public:
  // Allocates nodes 0..nodeUpper x steps 0..stepUpper, all zero (negative: empty).
  void ReDim(int nodeUpper, int stepUpper) {
    if (nodeUpper < 0 || stepUpper < 0) nodeUpper = stepUpper = -1;
    model::detail::Allocate(data_, nodeUpper < 0 ? 0 : model::detail::SlotCount<T>({nodeUpper, stepUpper}));
    nodes_ = nodeUpper;
    steps_ = stepUpper;
  }
  void Erase() { ReDim(-1, -1); }
  bool Allocated() const { return nodes_ >= 0; }
  int UBound1() const { return nodes_; }  // last node
  int UBound2() const { return steps_; }  // last step
  T& operator()(int node, int step) { return data_[Check(node, step)]; }
  const T& operator()(int node, int step) const { return data_[Check(node, step)]; }
  // Nodes 0..UBound1() of one step (checked).
  T* Row(int step) { return data_.data() + Check(0, step); }
  const T* Row(int step) const { return data_.data() + Check(0, step); }

 private:
  std::size_t Check(int node, int step) const {
    if (node < 0 || node > nodes_ || step < 0 || step > steps_) platform::Raise(platform::kErrSubscript);
    return static_cast<std::size_t>(step) * static_cast<std::size_t>(nodes_ + 1) + static_cast<std::size_t>(node);
  }
  std::vector<T> data_;
  int nodes_ = -1, steps_ = -1;
};

// The result set of one picture window: the mesh of its mode and the results drawn on it.
// A window loads a fresh set for each mode it shows.
struct PictureData {
  std::string LoadedMode;    // the PictureMode the set was loaded for
  std::string BasePath;      // the project it was read from
  std::string DataFileName;  // the mesh file read (".dat" or ".sdt" branch)

  // ---- mesh (ReadPictureMesh)
  bool MeshLoaded = false;  // the mesh was read to its end
  int16 LiftCount = 0;
  int16 NodeCount = 0;
  int16 ElementCount = 0;
  int16 NodesPerElement = kCornersPerElement;
  int16 DofPerNode = 0;
  int16 GaussPointsPerAxis = 0;
  int16 GaussPointCount = 0;
  int16 SpaceDimensions = 0;
  int16 MaterialConstantCount = 0;
  int16 StressHeaderValueA = 0;
  int16 StressHeaderValueB = 0;
  int16 ElementDofCount = 0;
  int16 StageNodeCount = 0;
  int16 StageElementCount = 0;  // also the element total of the element-range item
  int16 StageSupportedNodeCount = 0;
  int16 StageBoundaryCount[4] = {0, 0, 0, 0};  // 1..3
  int16 StressStepCount = 0;
  Array1<int16> StressLiftSteps;   // (0..LiftCount)
  Array2<double> NodeCoordinate;   // (0..nodes, 0..2): 1 X, 2 Y, as the file stores them
  Array2<int16> ElementNodes;      // (0..elements, 0..NodesPerElement)
  Array1<int16> ElementLiftNo;     // (0..elements)
  Array1<int16> ElementMaterial;   // (0..elements)
  Array2<double> ElementProperty;  // (0..elements, 0..constants)
  Array1<int16> SupportedNodes;    // (0..StageSupportedNodeCount)
  Array2<int16> SupportRestraint;  // (0..StageSupportedNodeCount, 0..DofPerNode)
  // Corners 1..NodesPerElement of each element and corner NodesPerElement + 1 repeating
  // corner 1, so that an outline closes: (0..elements, 0..NodesPerElement + 1).
  Array2<double> PicCornerX, PicCornerY;
  Array1<double> PicShapeValue;  // (0..8), sized by the stress-model branch

  // ---- temperature history (ReadTemperatureHistory)
  bool TemperaturesLoaded = false;  // the history was read to its end
  int16 StepCount = 0;              // last step number; steps 0..StepCount
  // (0..LiftCount + 1, 0..3): row i column 1 the first step of lift i, 2 the node and
  // 3 the element count of lift stage i; row LiftCount + 1 column 1 = StepCount.
  Array2<int16> LiftStageTable;
  Array1<double> ResultTime;             // (0..StepCount): age in days
  NodeStepTable<float> NodeTemperature;  // (node, step), °C
  int StepsRead = 0;                     // step records read (a short file holds fewer)
  double TempRangeBottom = 0, TempRangeTop = 0;

  // ---- all-period maxima (ReadMaxTemp)
  bool MaxTempLoaded = false;
  int16 ResultNodeCount = 0;
  int16 ResultElementCount = 0;
  Array2<double> NodeMaxTemperature;  // (0..ResultNodeCount, 0..2): 1 °C, 2 age in days
  double MaxTempRangeTop = 0, MaxTempRangeBottom = 0;

  // ---- results of readers still to come (CP, hybrid, FEM)
  Array2<double> NodeMaxStress;      // (0..ResultNodeCount, 0..2)
  Array2<double> NodeMinCrackIndex;  // (0..ResultNodeCount, 0..2)
  double MaxStressRangeTop = 0, MaxStressRangeBottom = 0;
  Array2<int16> RegionLiftStageTable;  // (0..LiftCount, 0..3)
  NodeStepTable<float> StressHistory;
  NodeStepTable<float> CrackIndexHistory;
  double StressRangeBottom = 0, StressRangeTop = 0;
};

// The window's own state that outlives the result set (and the window: it is kept for the
// whole run): the element range, the magnification and the running extent.
struct PictureView {
  int16 PicFirstElement = 0;
  int16 PicLastElement = 0;
  double PicMagnification = 1.0;
  // The extent of every element drawn so far in the run: it starts at the origin and is
  // only ever widened.
  double PicXMin = 0, PicXMax = 0, PicYMin = 0, PicYMax = 0;
  double PicWidth = 0, PicHeight = 0, PicSize = 0;
};

}  // namespace pictures
