#pragma once
// Private state of the heat-conduction engine and the operations of one lift stage.
//
// The engine solves the transient 2-D heat conduction of a section lift stage by lift
// stage (4-node quadrilaterals, Crank-Nicolson in time, hours as the time unit). Its work
// arrays are plain vectors indexed from 1 (index 0 unused) so that the inner loops read
// like the algorithm and need no bounds checks; every index that comes from the deck is
// checked once when the stage is read.
//
// The stage's counts (StageNodeCount, StageElementCount, StageBoundaryCount,
// NodesPerElement ...), StepCounter and LiftStepIndex live in the shared model, as the
// result windows and the hydration model read them too.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "heat/band_solvers.h"
#include "heat/iccg.h"
#include "model/errorbox.h"

namespace platform {
class TextReader;
}  // namespace platform
namespace resultfiles {
class TextWriter;
}  // namespace resultfiles

namespace heat {

// A failure that ends the heat run in an orderly way: the run's files and the progress
// window are closed first, then the caller shows `message` in an error box titled `title`.
class HeatRunError : public model::RunStop {
 public:
  using RunStop::RunStop;
};

inline constexpr const char* kCalcErrorTitle = "計算エラ－";

// Row-major table with unchecked (i, j) access, rows and columns from 0 to the given upper
// bounds inclusive.
template <class T>
class Table2 {
 public:
  void ReDim(int upper1, int upper2) {
    cols_ = static_cast<std::size_t>(upper2 + 1);
    data_.assign(static_cast<std::size_t>(upper1 + 1) * cols_, T{});
  }
  T& operator()(int i, int j) { return data_[static_cast<std::size_t>(i) * cols_ + static_cast<std::size_t>(j)]; }
  const T& operator()(int i, int j) const {
    return data_[static_cast<std::size_t>(i) * cols_ + static_cast<std::size_t>(j)];
  }

 private:
  std::vector<T> data_;
  std::size_t cols_ = 0;
};

// Time spent in the solvers, for the benchmark.
struct SolverStatistics {
  int factorisations = 0;
  int solves = 0;
  double factorSeconds = 0;
  double solveSeconds = 0;
  double outputSeconds = 0;  // formatting the records and writing the result files
  double commitSeconds = 0;  // of which putting the result set in place (its journal, syncs and renames)
};

// One operation of the prescribed-temperature elimination on the right-hand side, kept so
// that a pass with an unchanged matrix repeats exactly what the elimination did.
struct FixedRhsOperation {
  int row;         // equation changed
  int fixedIndex;  // q of FixedNodeTemperature(q)
  double coefficient;
  bool assign;  // true: R(row) = T; false: R(row) = R(row) - T * coefficient
};

struct HeatEngine {
  // ---- run state
  double CurrentHours = 0;   // elapsed hours of the step last computed
  double TimeIncrement = 0;  // hours of the current step
  int PassIndex = 1;         // 1, or 2 in the second pass of the composite model
  int PreviousStageNodeCount = 0;
  long long DeckValuesRead = 0;  // values of the deck taken so far: a faulty one is named by its line
  int OutputCounter = 0;
  int StepsInLift = 0;
  int HalfBandwidth = 0;  // including the diagonal, in equations

  // ---- temperature and load vectors (1..StageNodeCount)
  std::vector<double> StepStartTemperature;
  std::vector<double> SolutionTemperature;
  std::vector<double> RightHandSide;
  std::vector<double> LoadVector;
  std::vector<double> InverseDiagonal;

  // ---- band matrices of the stage
  BandMatrix ConductivityMatrix;  // K (+ heat-transfer terms)
  BandMatrix CapacityMatrix;      // M
  BandMatrix EffectiveMatrix;     // A = M/dt + K/2, then the prescribed temperatures
  BandMatrix StepStartMatrix;     // B = M/dt - K/2

  // ---- the stage's mesh (metres), as read from the deck
  Table2<double> NodeCoordinate;   // (node, axis 1..2)
  Table2<int> ElementNodes;        // (element, 1..NodesPerElement)
  std::vector<int> ElementLiftNo;  // (element)
  Table2<double> ElementProperty;  // (element, 1..4): conductivity, density, specific heat, thickness

  // ---- boundary lists of the stage
  std::vector<int> FixedNodeNumber;          // (1..StageBoundaryCount(1))
  std::vector<double> FixedNodeTemperature;  // (1..StageBoundaryCount(1))
  std::vector<int> HeatElementNumber;        // (1..StageBoundaryCount(2))
  Table2<int> EdgeData;                      // (1..StageBoundaryCount(3), 1..5)
  Table2<double> EdgeCoefficient;            // (1..StageBoundaryCount(3), 1..3)

  // ---- element kernel work arrays (index 0 unused)
  double GaussPoint[4] = {};
  double GaussWeight[4] = {};
  double ElementNodeCoordinate[3][6] = {};  // (axis, node)
  double ShapeValue[5] = {};
  double LocalShapeDerivative[3][5] = {};  // (direction, node)
  double Jacobian[3][3] = {};
  double InverseJacobian[3][3] = {};
  double ShapeDerivative[3][5] = {};  // (axis, node)
  double ElementConductivity[5][5] = {};
  double ElementCapacity[5][5] = {};
  double EdgeShapeValue[3] = {};
  double EdgeShapeDerivative[3] = {};

  // ---- compressed rows and the incomplete factor of the ICCG solver
  std::vector<double> SparseValue;
  std::vector<int> SparseRowStart;
  std::vector<int> SparseColumn;
  int SparseCount = 0;
  IcFactor Factor;

  // ---- composite hydration-heat model
  double MeanTemperatureWeight = 0;
  double ElementMeanTemperature = 0;
  std::vector<char> CompositeLift;  // (lift) 1 when the composite model heats the lift

  // ---- reuse of the factorised effective matrix while it does not change
  bool ReuseFactorisation = true;        // false: assemble and factor afresh in every pass
  bool StageMatricesReady = false;       // K (conduction only) and M assembled for the stage
  bool SystemReady = false;              // factor below matches the current stage, dt and films
  BandMatrix StageConductivity;          // conduction part of K
  std::vector<double> HeatLoadShape;     // per heat element, per Gauss point, per node: g * N
  std::vector<int> HeatLoadGroup;        // per heat element: its group of equal loads, -1 for a load of its own
  std::vector<int> HeatGroupElement;     // per group: the heat element whose load stands for the group's
  std::vector<double> HeatGroupLoad;     // per group, per node: the element load of the pass
  std::vector<double> EdgeLoadWeight;    // per edge, per Gauss point: u N(1), u N(2)
  std::vector<double> EdgeMatrixWeight;  // per edge, per Gauss point: N(1) N(1) u, N(1) N(2) u, N(2) N(2) u
  double SystemTimeIncrement = 0;
  int SystemSolver = -1;
  std::vector<double> SystemFilm;  // film coefficient of every edge in the factor
  std::vector<double> StepFilm;    // film coefficient of every edge in this step
  std::vector<FixedRhsOperation> FixedOperations;
  BandMatrix GaussMultiplier;  // multipliers of the band elimination
  // The next right-hand side's product B x, formed by the band elimination's solve for
  // its solution; BuildRightHandSide takes it while B and x are still those it was formed for.
  std::vector<double> FormedProduct;      // (1..n)
  std::vector<double> FormedProductOf;    // x(1..n)
  std::uint64_t FormedProductMatrix = 0;  // StepStartMatrix.changes() then
  bool FormedProductReady = false;

  // ---- run infrastructure
  resultfiles::TextWriter* Listing = nullptr;  // the open ThermalListing, for the halt lines
  int CurrentElement = 0;                      // element (or edge's element) being integrated
  std::function<void()> StepObserver;          // called after every step's solution (tests)
  SolverStatistics Statistics;
};

// The engine's one instance; ResetEngine() replaces it with a fresh one.
HeatEngine& Engine();
void ResetEngine();

// ---- element kernel
void SetGaussPoints();
void QuadShapeFunction(double xi, double eta);
void CalcJacobian(double& detJ);
void CalcElementMatrices(int element);
void EdgeShapeFunction(double xi);
void CalcEdgeJacobian(int gaussPointNumber, double& detJ);

// ---- assembly and time stepping
void CalcBandWidth();
void AssembleMatrices();
void CalcEffectiveMatrices();
void BuildRightHandSide();
void ApplyFixedTemperature();

// ---- loads
// Decides, once per run after CheckCompositeHeat, which lifts the composite model heats
// (both adiabatic-rise constants 999); the other lifts keep their rise table in the run.
void SelectLiftHeatModels();
void AddHeatGeneration();
void AddHeatTransfer();
// The film coefficient of edge k in the step StepCounter.
double EdgeFilmCoefficient(int edge);

// ---- the operations of a pass split for an effective matrix that serves many passes:
// each does exactly the arithmetic of its counterpart above, in the same order.
void EliminateFixedTemperatureColumns();  // ApplyFixedTemperature on A, recording R's part
void ReplayFixedTemperature();            // ... and R's part
void StoreHeatLoadShape();                // the Gauss-point weights of every heat element's load
void AddStoredHeatGeneration();           // AddHeatGeneration from them
void StoreEdgeIntegrals();                // the Gauss-point weights of every edge's load and matrix
void AddHeatTransferLoads();              // AddHeatTransfer's loads from them with StepFilm
void AddHeatTransferMatrices();           // AddHeatTransfer's matrices from them with StepFilm

// ---- stage input and listing (read from the open deck, listed to the open listing)
void ReadStageHeader(platform::TextReader& deck, resultfiles::TextWriter& listing);
void ReadStageBody(platform::TextReader& deck);
void PrintStageData(resultfiles::TextWriter& listing);
// A count of the deck or the step table that the run cannot take: failure 9 naming the
// line of the value (the index-th value of the file at path, from 0; no line when the file
// cannot tell), what it counts, its value and its range.
[[noreturn]] void RefuseCount(const std::string& path, long long index, const std::string& what, int value, int low,
                              int high);

// Sizes the engine's stage arrays after the header (and the band arrays once
// HalfBandwidth is known).
void SizeStageArrays();
void SizeBandArrays();

}  // namespace heat
