#pragma once
// What one picture window reads and draws from: the result set it owns, and its own view
// state. The members carry the names of the shared model, but the set belongs to the
// window, so a picture, a graph and an editor open side by side never overwrite each
// other's counts, mesh or results.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "model/arrays.h"
#include "model/fem_crack_mesh.h"
#include "platform/errors.h"

namespace pictures {

using int16 = int16_t;
using model::Array1;
using model::Array2;
using model::Array3;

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

// A table of fixed-width blocks, one per step 0..LastStep(), each allocated only when a
// record of its step is stored: a header that announces many steps costs nothing until
// their records are read, so a truncated or lying file never makes a huge allocation. A
// step without a block reads as all zero. Single precision, as NodeStepTable.
template <class T>
class StepBlockTable {
 public:
  // Blocks of `width` values for steps 0..stepUpper, none allocated (negative: empty).
  void Reset(int width, int stepUpper) {
    blocks_.clear();
    if (width <= 0 || stepUpper < 0) width = 0, stepUpper = -1;
    width_ = width;
    steps_ = stepUpper;
    try {
      blocks_.resize(static_cast<std::size_t>(stepUpper + 1));
    } catch (const std::bad_alloc&) {
      platform::Raise(platform::kErrOutOfMemory);
    }
  }
  void Erase() { Reset(0, -1); }
  bool Allocated() const { return steps_ >= 0; }
  int Width() const { return width_; }
  int LastStep() const { return steps_; }
  bool HasStep(int step) const { return step >= 0 && step <= steps_ && !blocks_[step].empty(); }
  // The block of a step, allocated (all zero) on first use with at least `used` values
  // (the whole width when negative; never more), so that a step holding few values costs
  // few; failure 9 outside 0..LastStep().
  T* Block(int step, int used = -1) {
    CheckStep(step);
    std::vector<T>& b = blocks_[static_cast<std::size_t>(step)];
    const std::size_t want = static_cast<std::size_t>(used < 0 || used > width_ ? width_ : used);
    if (b.size() < want) {
      try {
        b.resize(want);
      } catch (const std::bad_alloc&) {
        platform::Raise(platform::kErrOutOfMemory);
      }
    }
    return b.data();
  }
  // Value i (0..Width() - 1) of a step; 0 where the step's block holds none.
  T At(int i, int step) const {
    CheckStep(step);
    if (i < 0 || i >= width_) platform::Raise(platform::kErrSubscript);
    const std::vector<T>& b = blocks_[static_cast<std::size_t>(step)];
    return static_cast<std::size_t>(i) < b.size() ? b[static_cast<std::size_t>(i)] : T{};
  }
  // The block of a step when it has one, else nullptr (checked step); it holds Size(step)
  // values.
  const T* Find(int step) const {
    CheckStep(step);
    const std::vector<T>& b = blocks_[static_cast<std::size_t>(step)];
    return b.empty() ? nullptr : b.data();
  }
  int Size(int step) const {
    CheckStep(step);
    return static_cast<int>(blocks_[static_cast<std::size_t>(step)].size());
  }

 private:
  void CheckStep(int step) const {
    if (step < 0 || step > steps_) platform::Raise(platform::kErrSubscript);
  }
  std::vector<std::vector<T>> blocks_;
  int width_ = 0, steps_ = -1;
};

// The principal stresses of the nine Gauss points of every element at every step:
// components 1 first principal stress, 2 second principal stress, 3 direction of the first
// in degrees. Stored compactly (27 floats per element and step), a step's block allocated
// as its record is read.
class PrincipalStressTable {
 public:
  static constexpr int kGaussPoints = 9;
  static constexpr int kComponents = 3;
  static constexpr int kPerElement = kGaussPoints * kComponents;
  // Elements 0..elementUpper, steps 0..stepUpper, nothing stored.
  void Reset(int elementUpper, int stepUpper) {
    elements_ = elementUpper < 0 || stepUpper < 0 ? -1 : elementUpper;
    table_.Reset(elements_ < 0 ? 0 : (elements_ + 1) * kPerElement, elements_ < 0 ? -1 : stepUpper);
  }
  void Erase() { Reset(-1, -1); }
  bool Allocated() const { return elements_ >= 0; }
  int LastElement() const { return elements_; }
  int LastStep() const { return table_.LastStep(); }
  bool HasStep(int step) const { return table_.HasStep(step); }
  // Component 1..3 of Gauss point 1..9 of an element at a step (0 where nothing was read;
  // component or point 0, as the arrays' unused slot, reads 0); failure 9 outside.
  float operator()(int component, int point, int element, int step) const {
    if (component == 0 || point == 0) {
      Check(1, 1, element);
      (void)table_.At(0, step);
      return 0.0f;
    }
    return table_.At(Index(component, point, element), step);
  }
  // The 27 values of one element at a step, point-major (point 1 components 1..3, point 2 …),
  // allocated on first use: a step's block reaches as far as the elements written into it.
  float* Element(int element, int step) {
    const int i = Index(1, 1, element);
    return table_.Block(step, i + kPerElement) + i;
  }
  // The same for reading; nullptr for an element without values at the step.
  const float* Element(int element, int step) const {
    const float* b = table_.Find(step);
    const int i = Index(1, 1, element);
    return b && i + kPerElement <= table_.Size(step) ? b + i : nullptr;
  }
  // Room for elements 0..lastElement at a step, so that writing them grows nothing.
  void PrepareStep(int step, int lastElement) {
    if (lastElement >= 0) (void)table_.Block(step, (std::min(lastElement, elements_) + 1) * kPerElement);
  }

 private:
  int Index(int component, int point, int element) const {
    Check(component, point, element);
    return element * kPerElement + (point - 1) * kComponents + (component - 1);
  }
  void Check(int component, int point, int element) const {
    if (component < 1 || component > kComponents || point < 1 || point > kGaussPoints || element < 0 ||
        element > elements_)
      platform::Raise(platform::kErrSubscript);
  }
  StepBlockTable<float> table_;
  int elements_ = -1;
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

  // The results read are those of a run stopped part-way (a failure of its computation, or
  // a crack it cannot compute): its files end together, each at the start of a step's
  // record, before the steps their head plans. They are read without a failure, and only
  // the steps they hold are offered (the heat and CP runs' results).
  bool PartialResults = false;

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

  // ---- all-period stress maxima (ReadMaxStressF, ReadMaxStressC)
  bool MaxStressLoaded = false;      // the maxima were read (or derived) to their end
  Array2<double> NodeMaxStress;      // (0..ResultNodeCount, 0..2): 1 stress (crack width), 2 age
  Array2<double> NodeMinCrackIndex;  // (0..ResultNodeCount, 0..2): 1 crack index, 2 age
  double MaxStressRangeTop = 0, MaxStressRangeBottom = 0;

  // ---- region results (ReadCPMStress, ReadHyCPPost) and the FEM crack index
  // (ReadFEMCrackIndex). Steps of the region results are numbered 1.. across the lifts.
  bool StressLoaded = false;  // the stress (or crack-width) history was read to its end
  // The results were refused as those of another mesh than the one read (the reader has
  // said so): nothing of them is to be shown.
  bool ResultsRefused = false;
  // (0..LiftCount, 0..3): 1 the steps of lift i, 2 the highest node and 3 the highest
  // element present once lift i is placed.
  Array2<int16> RegionLiftStageTable;
  NodeStepTable<float> StressHistory;      // (node, step): N/mm², or crack width in mm (hybrid)
  NodeStepTable<float> CrackIndexHistory;  // (node or result point, step); 20.0 where none is read
  double StressRangeBottom = 0, StressRangeTop = 0;
  // The last step whose results were read: the loaded results' step count, which the step
  // dialog offers (StepCount when complete; fewer for a short file, or a hybrid file one
  // record short; the records read of ".sre", ".fem" and the displacement blocks of "3.WJ2").
  int ResultLastStep = 0;
  // After a crack the CP files carry two rows for the crack step: the state before the crack
  // and then the state after it, which replaces it in StressHistory/CrackIndexHistory. The
  // replaced rows still count for the all-period maxima: per node, the largest stress and the
  // smallest positive crack index of those rows (0..NodeCount, 0..3): 1 the value, 2 its age,
  // 3 its step (0: no replaced row gave one).
  Array2<double> ReplacedRowMaxStress;
  Array2<double> ReplacedRowMinCrackIndex;
  int ReplacedRows = 0;  // rows of the files that replaced an earlier row of the same step

  // ---- surface crack indices (ReadSurfaceCrackIndex): CrackIndexHistory (0..points,
  // 0..StepCount + 2), negative values kept as read.
  bool SurfaceLoaded = false;
  int16 BarCount = 0;
  int16 SurfacePointCount = 0;  // result points: elements of the first lift stage

  // ---- FEM stress mesh ("FEMStressMesh", "FEMStressDeformation") and its displacements
  // (ReadDisplacement)
  model::FEMCrackMeshData CrackMesh;  // the crack mesh as ReadFEMCrackMesh left it
  // The four geometric corner nodes of each element (0..ElementCount, 0..4) as the mesh
  // gives them; ReadDisplacement puts the computational nodes in ElementNodes (the deformed
  // picture moves each corner by its computational node's displacement).
  Array2<int16> ElementGeometricNodes;
  bool DisplacementLoaded = false;  // every block announced was read
  int16 DisplacementNodeCount = 0;  // computational nodes
  int16 StepCounter = 0;            // displacement blocks announced (".sre": step records read)
  // X and Y displacement of computational node n at step s: values 2n and 2n + 1 of the
  // step's block (blocks 1..blocks read).
  StepBlockTable<float> NodeDisplacement;
  double MaxDisplacement = 0;     // largest of 0 and every corner's X and Y component (signed)
  double MaxAbsDisplacement = 0;  // largest |component| over every corner and step read

  // ---- Gauss-point stresses (ReadStress)
  bool GaussStressLoaded = false;
  Array3<double> PicGaussPointXY;            // (0..2, 0..9, 0..ElementCount): X, Y of point g
  PrincipalStressTable PicPrincipalStress;   // (component, point, element, step)
  double PicMaxPrincipalStress = 0;          // largest |σ1|, |σ2| of the last step record read
  double PicMaxPrincipalStressAllSteps = 0;  // the same over every step record read

  // ---- FEM crack index (ReadFEMCrackIndex): CrackIndexHistory (0..n, 0..StepCount)
  bool FEMCrackIndexLoaded = false;
  int16 FEMResultNodeCount = 0;  // n of the header
  NodeStepTable<float> FEMStressHistory;
  NodeStepTable<float> FEMStrengthHistory;
};

// The displacement of corner k (1..4, 5 repeating 1) of element e along axis a (1 X, 2 Y)
// at step s: that of the corner's computational node (ElementNodes after ReadDisplacement);
// 0 for a node or step without one.
inline double CornerDisplacement(const PictureData& d, int k, int a, int e, int s) {
  if (k == 5) k = 1;
  if (k < 1 || k > 4 || a < 1 || a > 2 || s < 0 || s > d.NodeDisplacement.LastStep()) return 0.0;
  const int n = d.ElementNodes(e, k);
  if (n < 1 || n > d.DisplacementNodeCount) return 0.0;
  return d.NodeDisplacement.At(2 * n + (a - 1), s);
}

// The window's own view state, kept for the whole run (also past a close of the window):
// the element range, the magnification and the running extent.
struct PictureView {
  int16 PicFirstElement = 0;
  int16 PicLastElement = 0;
  double PicMagnification = 1.0;
  // The extent of every element drawn so far in the run: it starts at the origin and is
  // only ever widened, by no loading or drawing reset.
  double PicXMin = 0, PicXMax = 0, PicYMin = 0, PicYMax = 0;
  double PicWidth = 0, PicHeight = 0, PicSize = 0;
};

}  // namespace pictures
