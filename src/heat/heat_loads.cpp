// Heat-generation and heat-transfer loads of one pass.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "heat/composite_heat_source.h"
#include "heat/heat_engine.h"
#include "heat/hydration_heat_source.h"
#include "model/model.h"
#include "model/thermal_deck.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace heat {

namespace {
CompositeHeatSource* g_compositeSource = nullptr;

// Whether the composite model heats the elements of lift `lift`; the other lifts keep their
// rise table.
bool CompositeHeated(int lift) {
  const HeatEngine& E = Engine();
  return model::Model().CompositeHeatModel == 1 && lift >= 1 &&
         static_cast<std::size_t>(lift) < E.CompositeLift.size() && E.CompositeLift[lift] != 0;
}

// Heat rate of heat-generating element e in this pass (heat per unit volume and hour).
double ElementHeatRate(int e) {
  HeatEngine& E = Engine();
  model::ThermalMesh& m = model::Model();
  const int lift = E.ElementLiftNo[e];
  const double dt = E.TimeIncrement;
  if (!CompositeHeated(lift)) {
    const int s = m.StepCounter;
    return E.ElementProperty(e, 3) * E.ElementProperty(e, 2) *
           (m.AdiabaticRise(s, lift) - m.AdiabaticRise(s - 1, lift)) / dt;
  }
  CompositeHeatSource* source = GetCompositeHeatSource();
  const double w = E.MeanTemperatureWeight;
  double sum = 0.0;
  for (int i = 1; i <= m.NodesPerElement; ++i) {
    const int node = E.ElementNodes(e, i);
    sum = sum + ((1.0 - w) * E.SolutionTemperature[node] + w * E.StepStartTemperature[node]);
  }
  E.ElementMeanTemperature = (1.0 / m.NodesPerElement) * sum;
  HydrationHeatRequest request;
  request.element = e;
  request.lift = lift;
  request.meanTemperature = E.ElementMeanTemperature;
  request.liftStepIndex = m.LiftStepIndex;
  request.timeIncrement = dt;
  request.passIndex = E.PassIndex;
  return source->ElementHeatRate(request);
}

bool SameBits(const double* a, const double* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(double)) == 0;
}

// FNV-1a over the bytes of count doubles, continuing from h.
std::uint64_t HashBits(const double* values, std::size_t count, std::uint64_t h) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(values);
  for (std::size_t b = 0; b < count * sizeof(double); ++b) h = (h ^ bytes[b]) * 0x100000001b3ULL;
  return h;
}

void LoadElementCoordinates(int e) {
  HeatEngine& E = Engine();
  for (int i = 1; i <= model::Model().NodesPerElement; ++i) {
    const int node = E.ElementNodes(e, i);
    for (int a = 1; a <= 2; ++a) E.ElementNodeCoordinate[a][i] = E.NodeCoordinate(node, a);
  }
  E.CurrentElement = e;
}

}  // namespace

void SetCompositeHeatSource(CompositeHeatSource* source) { g_compositeSource = source; }
CompositeHeatSource* GetCompositeHeatSource() {
  return g_compositeSource ? g_compositeSource : &DefaultHydrationHeatSource();
}

void SelectLiftHeatModels() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  // Lift 0 (no lift of its own) never has a composition: it keeps the table, which gives it
  // no heat.
  E.CompositeLift.assign(static_cast<std::size_t>(std::max(m.LiftData.UBound1(), 0)) + 1, 0);
  if (m.CompositeHeatModel != 1) return;
  for (int j = 1; j <= m.LiftData.UBound1(); ++j)
    if (m.LiftData.UBound2() >= 5 && model::IsCompositeLift(m.LiftData(j, 4), m.LiftData(j, 5))) E.CompositeLift[j] = 1;
}

void AddHeatGeneration() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  const int n = m.GaussPointsPerAxis;
  for (int i = 1; i <= m.StageBoundaryCount[2]; ++i) {
    const int e = E.HeatElementNumber[i];
    const double q = ElementHeatRate(e);
    LoadElementCoordinates(e);
    const double t = E.ElementProperty(e, 4);
    double fq[5] = {};
    for (int ig = 1; ig <= n; ++ig) {
      for (int jg = 1; jg <= n; ++jg) {
        QuadShapeFunction(E.GaussPoint[ig], E.GaussPoint[jg]);
        double detJ = 0;
        CalcJacobian(detJ);
        double g = detJ * E.GaussWeight[ig] * E.GaussWeight[jg];
        if (t != 0.0) g = g * t;
        for (int k = 1; k <= 4; ++k) fq[k] += g * E.ShapeValue[k] * q;
      }
    }
    for (int k = 1; k <= 4; ++k) E.LoadVector[E.ElementNodes(e, k)] += fq[k];
  }
}

void StoreHeatLoadShape() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  const int n = m.GaussPointsPerAxis;
  const int perElement = n * n * 4;
  const int count = m.StageBoundaryCount[2];
  E.HeatLoadShape.assign(static_cast<std::size_t>(count + 1) * perElement, 0.0);
  for (int i = 1; i <= count; ++i) {
    const int e = E.HeatElementNumber[i];
    LoadElementCoordinates(e);
    const double t = E.ElementProperty(e, 4);
    double* shape = E.HeatLoadShape.data() + static_cast<std::size_t>(i) * perElement;
    for (int ig = 1; ig <= n; ++ig) {
      for (int jg = 1; jg <= n; ++jg) {
        QuadShapeFunction(E.GaussPoint[ig], E.GaussPoint[jg]);
        double detJ = 0;
        CalcJacobian(detJ);
        double g = detJ * E.GaussWeight[ig] * E.GaussWeight[jg];
        if (t != 0.0) g = g * t;
        for (int k = 1; k <= 4; ++k) *shape++ = g * E.ShapeValue[k];
      }
    }
  }
  // Elements of a rise-table lift whose weights, density and specific heat are the same to
  // the bit have the same load to the bit: it is formed once per pass for all of them.
  E.HeatLoadGroup.assign(static_cast<std::size_t>(count) + 1, -1);
  E.HeatGroupElement.clear();
  std::unordered_map<std::uint64_t, std::vector<int>> groupsByKey;
  for (int i = 1; i <= count; ++i) {
    const int e = E.HeatElementNumber[i];
    const int lift = E.ElementLiftNo[e];
    if (CompositeHeated(lift)) continue;  // the composite model heats each element by its own temperature
    const double* shape = E.HeatLoadShape.data() + static_cast<std::size_t>(i) * perElement;
    const double density = E.ElementProperty(e, 2), specificHeat = E.ElementProperty(e, 3);
    auto sameLoad = [&](int other) {
      const int f = E.HeatElementNumber[other];
      return E.ElementLiftNo[f] == lift && SameBits(&E.ElementProperty(f, 2), &density, 1) &&
             SameBits(&E.ElementProperty(f, 3), &specificHeat, 1) &&
             SameBits(E.HeatLoadShape.data() + static_cast<std::size_t>(other) * perElement, shape, perElement);
    };
    std::uint64_t key = HashBits(shape, perElement, 0xcbf29ce484222325ULL ^ static_cast<std::uint64_t>(lift));
    key = HashBits(&density, 1, key);
    key = HashBits(&specificHeat, 1, key);
    std::vector<int>& candidates = groupsByKey[key];
    for (int group : candidates)
      if (sameLoad(E.HeatGroupElement[group])) {
        E.HeatLoadGroup[i] = group;
        break;
      }
    if (E.HeatLoadGroup[i] >= 0) continue;
    E.HeatLoadGroup[i] = static_cast<int>(E.HeatGroupElement.size());
    candidates.push_back(E.HeatLoadGroup[i]);
    E.HeatGroupElement.push_back(i);
  }
  E.HeatGroupLoad.assign(E.HeatGroupElement.size() * 4, 0.0);
}

void AddStoredHeatGeneration() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  const int points = m.GaussPointsPerAxis * m.GaussPointsPerAxis;
  const std::size_t perElement = static_cast<std::size_t>(points) * 4;
  // The element load fq(k) = sum over the Gauss points of weight(k) x q, in their order.
  auto elementLoad = [&](int i, double q, double* fq) {
    const double* shape = E.HeatLoadShape.data() + static_cast<std::size_t>(i) * perElement;
    double f[5] = {};
    for (int gp = 0; gp < points; ++gp, shape += 4)
      for (int k = 1; k <= 4; ++k) f[k] += shape[k - 1] * q;
    for (int k = 1; k <= 4; ++k) fq[k - 1] = f[k];
  };
  const int groups = static_cast<int>(E.HeatGroupElement.size());
  for (int group = 0; group < groups; ++group) {
    const int i = E.HeatGroupElement[group];
    elementLoad(i, ElementHeatRate(E.HeatElementNumber[i]), E.HeatGroupLoad.data() + 4 * group);
  }
  for (int i = 1; i <= m.StageBoundaryCount[2]; ++i) {
    const int e = E.HeatElementNumber[i];
    double own[4];
    const double* fq = own;
    if (E.HeatLoadGroup[i] >= 0)
      fq = E.HeatGroupLoad.data() + 4 * E.HeatLoadGroup[i];
    else
      elementLoad(i, ElementHeatRate(e), own);
    for (int k = 1; k <= 4; ++k) E.LoadVector[E.ElementNodes(e, k)] += fq[k - 1];
  }
}

double EdgeFilmCoefficient(int k) {
  HeatEngine& E = Engine();
  const int s = model::Model().StepCounter;
  double h = E.EdgeCoefficient(k, 1);
  if (s >= E.EdgeData(k, 4)) h = E.EdgeCoefficient(k, 2);
  if (s >= E.EdgeData(k, 5)) h = E.EdgeCoefficient(k, 3);
  return h;
}

namespace {
// One edge's load (and, when wanted, its matrix) with film h.
void EdgeIntegrals(int k, double h, bool addLoad, bool addMatrix) {
  HeatEngine& E = Engine();
  model::ThermalMesh& m = model::Model();
  const int e = E.EdgeData(k, 1);
  const int a = E.EdgeData(k, 2);
  const int b = E.EdgeData(k, 3);
  const double Ta = m.StepAmbientTemperature(m.StepCounter);
  const double hp = 4.0 * h;
  const double dy = E.NodeCoordinate(a, 2) - E.NodeCoordinate(b, 2);
  const double dx = E.NodeCoordinate(a, 1) - E.NodeCoordinate(b, 1);
  const double length = std::sqrt(dy * dy + dx * dx);
  E.ElementNodeCoordinate[1][1] = 0.0;
  E.ElementNodeCoordinate[1][2] = length;
  E.CurrentElement = e;
  const double t = E.ElementProperty(e, 4);
  double fe[3] = {};
  double he[3][3] = {};
  for (int g = 1; g <= m.GaussPointsPerAxis; ++g) {
    EdgeShapeFunction(E.GaussPoint[g]);
    double detJ = 0;
    CalcEdgeJacobian(g, detJ);
    double u = detJ * E.GaussWeight[g];
    if (t != 0.0) u = u * t;
    for (int j = 1; j <= 2; ++j) fe[j] += u * E.EdgeShapeValue[j] * hp * Ta;
    for (int p = 1; p <= 2; ++p)
      for (int r = 1; r <= 2; ++r) he[p][r] += E.EdgeShapeValue[p] * E.EdgeShapeValue[r] * u * hp;
  }
  if (addLoad) {
    E.LoadVector[a] += fe[1];
    E.LoadVector[b] += fe[2];
  }
  if (!addMatrix) return;
  const int node[3] = {0, a, b};
  static constexpr int kPairs[3][2] = {{1, 1}, {1, 2}, {2, 2}};
  for (const auto& pr : kPairs) {
    const int lo = std::min(node[pr[0]], node[pr[1]]);
    const int hi = std::max(node[pr[0]], node[pr[1]]);
    E.ConductivityMatrix(lo, hi - lo + 1) += he[pr[0]][pr[1]];
  }
}
}  // namespace

void AddHeatTransfer() {
  for (int k = 1; k <= model::Model().StageBoundaryCount[3]; ++k) EdgeIntegrals(k, EdgeFilmCoefficient(k), true, true);
}

void StoreEdgeIntegrals() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  const int points = m.GaussPointsPerAxis;
  const int count = m.StageBoundaryCount[3];
  E.EdgeLoadWeight.assign(static_cast<std::size_t>(count + 1) * points * 2, 0.0);
  E.EdgeMatrixWeight.assign(static_cast<std::size_t>(count + 1) * points * 3, 0.0);
  for (int k = 1; k <= count; ++k) {
    const int e = E.EdgeData(k, 1);
    const int a = E.EdgeData(k, 2);
    const int b = E.EdgeData(k, 3);
    const double dy = E.NodeCoordinate(a, 2) - E.NodeCoordinate(b, 2);
    const double dx = E.NodeCoordinate(a, 1) - E.NodeCoordinate(b, 1);
    const double length = std::sqrt(dy * dy + dx * dx);
    E.ElementNodeCoordinate[1][1] = 0.0;
    E.ElementNodeCoordinate[1][2] = length;
    E.CurrentElement = e;
    const double t = E.ElementProperty(e, 4);
    double* load = E.EdgeLoadWeight.data() + static_cast<std::size_t>(k) * points * 2;
    double* matrix = E.EdgeMatrixWeight.data() + static_cast<std::size_t>(k) * points * 3;
    for (int g = 1; g <= points; ++g) {
      EdgeShapeFunction(E.GaussPoint[g]);
      double detJ = 0;
      CalcEdgeJacobian(g, detJ);
      double u = detJ * E.GaussWeight[g];
      if (t != 0.0) u = u * t;
      const double* N = E.EdgeShapeValue;
      *load++ = u * N[1];
      *load++ = u * N[2];
      *matrix++ = N[1] * N[1] * u;
      *matrix++ = N[1] * N[2] * u;
      *matrix++ = N[2] * N[2] * u;
    }
  }
}

// From the stored integrals, each term as EdgeIntegrals forms it: u N(j) hp Ta for the load
// and N(p) N(r) u hp for the matrix.
void AddHeatTransferLoads() {
  HeatEngine& E = Engine();
  model::ThermalMesh& m = model::Model();
  const int points = m.GaussPointsPerAxis;
  const double Ta = m.StepAmbientTemperature(m.StepCounter);
  for (int k = 1; k <= m.StageBoundaryCount[3]; ++k) {
    const double hp = 4.0 * E.StepFilm[k];
    const double* load = E.EdgeLoadWeight.data() + static_cast<std::size_t>(k) * points * 2;
    double fe1 = 0.0, fe2 = 0.0;
    for (int g = 0; g < points; ++g, load += 2) {
      fe1 += load[0] * hp * Ta;
      fe2 += load[1] * hp * Ta;
    }
    E.LoadVector[E.EdgeData(k, 2)] += fe1;
    E.LoadVector[E.EdgeData(k, 3)] += fe2;
  }
}

void AddHeatTransferMatrices() {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  const int points = m.GaussPointsPerAxis;
  for (int k = 1; k <= m.StageBoundaryCount[3]; ++k) {
    const double hp = 4.0 * E.StepFilm[k];
    const double* matrix = E.EdgeMatrixWeight.data() + static_cast<std::size_t>(k) * points * 3;
    double he[3] = {};  // (1, 1), (1, 2), (2, 2)
    for (int g = 0; g < points; ++g, matrix += 3)
      for (int p = 0; p < 3; ++p) he[p] += matrix[p] * hp;
    const int node[2] = {E.EdgeData(k, 2), E.EdgeData(k, 3)};
    static constexpr int kPairs[3][2] = {{0, 0}, {0, 1}, {1, 1}};
    for (int p = 0; p < 3; ++p) {
      const int lo = std::min(node[kPairs[p][0]], node[kPairs[p][1]]);
      const int hi = std::max(node[kPairs[p][0]], node[kPairs[p][1]]);
      E.ConductivityMatrix(lo, hi - lo + 1) += he[p];
    }
  }
}

}  // namespace heat
