// Half bandwidth, assembly of the stage's band matrices, the Crank-Nicolson matrices,
// the right-hand side and the prescribed temperatures.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "heat/heat_engine.h"
#include "model/model.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace heat {

void CalcBandWidth() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  int b = 0;
  for (int e = 1; e <= m.StageElementCount; ++e) {
    int largest = 0, smallest = 10000;
    for (int i = 1; i <= m.NodesPerElement; ++i) {
      largest = std::max(largest, E.ElementNodes(e, i));
      smallest = std::min(smallest, E.ElementNodes(e, i));
    }
    b = std::max(b, largest - smallest);
  }
  E.HalfBandwidth = (b + 1) * m.DofPerNode;
}

void AssembleMatrices() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  const int n = m.StageNodeCount;
  for (int i = 1; i <= n; ++i) E.RightHandSide[i] = E.LoadVector[i] = 0.0;
  E.ConductivityMatrix.Clear();
  E.CapacityMatrix.Clear();
  const int dofs = m.ElementDofCount;
  int g[5] = {};
  for (int e = 1; e <= m.StageElementCount; ++e) {
    CalcElementMatrices(e);
    for (int i = 1; i <= dofs; ++i) g[i] = E.ElementNodes(e, i);
    for (int i = 1; i <= dofs; ++i) {
      for (int j = i; j <= dofs; ++j) {
        const int lo = std::min(g[i], g[j]);
        const int hi = std::max(g[i], g[j]);
        E.ConductivityMatrix(lo, hi - lo + 1) += E.ElementConductivity[i][j];
        E.CapacityMatrix(lo, hi - lo + 1) += E.ElementCapacity[i][j];
      }
    }
  }
}

void CalcEffectiveMatrices() {
  HeatEngine& E = Engine();
  const double dt = E.TimeIncrement;
  const std::vector<double>& K = E.ConductivityMatrix.values();
  const std::vector<double>& M = E.CapacityMatrix.values();
  std::vector<double>& A = E.EffectiveMatrix.values();
  std::vector<double>& B = E.StepStartMatrix.values();
  const std::size_t size = A.size();
  for (std::size_t x = 0; x < size; ++x) {
    A[x] = M[x] / dt + 0.5 * K[x];
    B[x] = M[x] / dt - 0.5 * K[x];
  }
}

// Each row's sum runs through its terms in the order the scheme states them: the diagonal
// and the upper part of the row, then the lower part read from the rows above (see
// MultiplySymmetricBand); the load is added last.
void BuildRightHandSide() {
  HeatEngine& E = Engine();
  const int n = model::Model().StageNodeCount;
  const double* F = E.LoadVector.data();
  double* R = E.RightHandSide.data();
  const double* x = E.StepStartTemperature.data();
  const std::size_t size = static_cast<std::size_t>(n) + 1;
  const bool formed =
      E.FormedProductReady && n >= 1 && E.FormedProductMatrix == E.StepStartMatrix.changes() &&
      E.FormedProduct.size() == size && E.FormedProductOf.size() == size &&
      std::memcmp(x + 1, E.FormedProductOf.data() + 1, static_cast<std::size_t>(n) * sizeof(double)) == 0;
  E.FormedProductReady = false;
  if (formed)
    std::copy(E.FormedProduct.begin() + 1, E.FormedProduct.end(), R + 1);
  else
    MultiplySymmetricBand(E.StepStartMatrix, x, R, n, E.HalfBandwidth);
  for (int i = 1; i <= n; ++i) R[i] = F[i] + R[i];
}

void ApplyFixedTemperature() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  const int n = m.StageNodeCount;
  const int w = E.HalfBandwidth;
  BandMatrix& A = E.EffectiveMatrix;
  std::vector<double>& R = E.RightHandSide;
  for (int q = 1; q <= m.StageBoundaryCount[1]; ++q) {
    const int p = E.FixedNodeNumber[q];
    const double T = E.FixedNodeTemperature[q];
    for (int j = 1; j <= w - 1; ++j) {
      if (p - j >= 1) {
        R[p - j] = R[p - j] - T * A(p - j, j + 1);
        A(p - j, j + 1) = 0.0;
      }
      if (p + j <= n) {
        R[p + j] = R[p + j] - T * A(p, j + 1);
        A(p, j + 1) = 0.0;
      }
    }
    A(p, 1) = 1.0;
    R[p] = T;
  }
}

// ---- the same operations split for an effective matrix that serves many passes

// ApplyFixedTemperature on the matrix alone; what it does to the right-hand side is
// recorded in FixedOperations and repeated by ReplayFixedTemperature.
void EliminateFixedTemperatureColumns() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  const int n = m.StageNodeCount;
  const int w = E.HalfBandwidth;
  BandMatrix& A = E.EffectiveMatrix;
  E.FixedOperations.clear();
  for (int q = 1; q <= m.StageBoundaryCount[1]; ++q) {
    const int p = E.FixedNodeNumber[q];
    for (int j = 1; j <= w - 1; ++j) {
      if (p - j >= 1) {
        E.FixedOperations.push_back({p - j, q, A(p - j, j + 1), false});
        A(p - j, j + 1) = 0.0;
      }
      if (p + j <= n) {
        E.FixedOperations.push_back({p + j, q, A(p, j + 1), false});
        A(p, j + 1) = 0.0;
      }
    }
    A(p, 1) = 1.0;
    E.FixedOperations.push_back({p, q, 0.0, true});
  }
}

void ReplayFixedTemperature() {
  HeatEngine& E = Engine();
  std::vector<double>& R = E.RightHandSide;
  for (const FixedRhsOperation& op : E.FixedOperations) {
    const double T = E.FixedNodeTemperature[op.fixedIndex];
    R[op.row] = op.assign ? T : R[op.row] - T * op.coefficient;
  }
}

}  // namespace heat
