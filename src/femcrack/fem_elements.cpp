// Element routines of the FEM crack-width run: the quadrilateral as four constant-strain
// triangles, the rebar bar and the crack joint.
#include <cmath>
#include <string>

#include "femcrack/fem_solver.h"
#include "platform/errors.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace femcrack {

namespace {

// Local corners of the four triangles: two splits of the quadrilateral, along 1-3 and 2-4.
constexpr int kTriangleCorners[5][3] = {{0, 0, 0}, {1, 2, 3}, {1, 3, 4}, {4, 1, 2}, {4, 2, 3}};

// Scratch arrays of one triangle, reused for every element.
struct TriangleScratch {
  Matrix D{3, 3};
  Matrix B{3, 8};
  Matrix DB{3, 8};
  Matrix BtDB{8, 8};
  Vector strain{3};
  Vector initial{3};
  Vector load{8};
  Vector initialLoad{8};
};

TriangleScratch& Scratch() {
  thread_local TriangleScratch s;
  return s;
}

ElementWorkSet& TriangleResult() {
  thread_local ElementWorkSet t;
  return t;
}

[[noreturn]] void ElementFailure(const std::string& what, int element) {
  throw FEMRunError(what + "（要素番号 " + std::to_string(element) + "）。計算を中止しました。", kFEMNumericErrorTitle,
                    0, element);
}

void RequireInputs(const ElementInputs& in) {
  if (!in.CrackElementTable || !in.NodeX || !in.NodeY || !in.StepYoungModulus || !in.MaterialPoisson ||
      !in.MaterialExpansion || !in.MaterialSection || !in.CrackTempIncrement || !in.InitialStress)
    platform::Raise(platform::kErrInvalidCall);
}

// Elasticity matrix of the material; a Poisson's ratio that zeroes a denominator ends the run.
void FormElasticity(Matrix& D, float E, float nu, int planeStressFlag, int element) {
  ClearMatrix(D, 3, 3);
  if (static_cast<float>(planeStressFlag) == 1.0f) {
    const float denominator = 1.0f - nu * nu;
    if (denominator == 0.0f) ElementFailure("ポアソン比が平面応力で１または－１です", element);
    const float d = E / denominator;
    D(1, 1) = d;
    D(2, 2) = d;
    D(1, 2) = d * nu;
    D(2, 1) = d * nu;
    D(3, 3) = (1.0f - nu) * d * 0.5f;
  } else {
    const float oneMinus2Nu = 1.0f - 2.0f * nu;
    const float onePlusNu = 1.0f + nu;
    const float oneMinusNu = 1.0f - nu;
    if (oneMinus2Nu == 0.0f || onePlusNu == 0.0f || oneMinusNu == 0.0f)
      ElementFailure("ポアソン比が平面ひずみで０．５、１または－１です", element);
    const float d = E * oneMinusNu / (oneMinus2Nu * onePlusNu);
    D(1, 1) = d;
    D(2, 2) = d;
    D(1, 2) = d * nu / oneMinusNu;
    D(2, 1) = d * nu / oneMinusNu;
    D(3, 3) = oneMinus2Nu * d / (oneMinusNu * 2.0f);
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      if (!std::isfinite(D(i, j))) ElementFailure("弾性係数が計算できません", element);
}

}  // namespace

ElementWorkSet::ElementWorkSet()
    : ElementStiffness(8, 8), ElementWorkMatrix(3, 8), ElementLoad(8), ElementThermalStress(3) {}

void ElementWorkSet::Clear() {
  ClearMatrix(ElementStiffness, 8, 8);
  ClearMatrix(ElementWorkMatrix, 3, 8);
  ClearVector(ElementLoad, 8);
  ClearVector(ElementThermalStress, 3);
}

void CalcTriangleElement(const ElementInputs& in, int triangle, int element, int step, int planeStressFlag,
                         ElementWorkSet& w) {
  RequireInputs(in);
  if (triangle < 1 || triangle > 4) platform::Raise(platform::kErrSubscript);
  TriangleScratch& t = Scratch();
  const auto& table = *in.CrackElementTable;

  int local[4];
  double x[4], y[4];
  for (int k = 1; k <= 3; ++k) {
    local[k] = kTriangleCorners[triangle][k - 1];
    const int node = table(element, 1 + local[k]);
    x[k] = (*in.NodeX)(node);
    y[k] = (*in.NodeY)(node);
  }
  const int material = table(element, 10);
  const float E = (*in.StepYoungModulus)(step, material);
  const float nu = (*in.MaterialPoisson)(material);
  FormElasticity(t.D, E, nu, planeStressFlag, element);

  // Doubled area from the double coordinates, kept signed: B divided by the signed value
  // keeps the strains right whichever way the corners run.
  const float area2 = static_cast<float>((y[3] - y[1]) * (x[2] - x[1]) - (y[2] - y[1]) * (x[3] - x[1]));
  if (area2 == 0.0f) ElementFailure("三角形要素の面積が０です", element);
  const float area = std::fabs(area2) * 0.5f;
  const float volume = area * (*in.MaterialSection)(material);

  ClearMatrix(t.B, 3, 8);
  const double b[4] = {0, y[2] - y[3], y[3] - y[1], y[1] - y[2]};
  const double c[4] = {0, x[3] - x[2], x[1] - x[3], x[2] - x[1]};
  for (int k = 1; k <= 3; ++k) {
    const float bk = static_cast<float>(b[k] / area2);
    const float ck = static_cast<float>(c[k] / area2);
    t.B(1, 2 * local[k] - 1) = bk;
    t.B(2, 2 * local[k]) = ck;
    t.B(3, 2 * local[k] - 1) = ck;
    t.B(3, 2 * local[k]) = bk;
  }

  MultiplyMatrices(t.DB, t.D, t.B, 3, 3, 8);
  MultiplyTransposed(t.BtDB, t.B, t.DB, 8, 3, 8);
  ScaleMatrix(w.ElementStiffness, volume, t.BtDB, 8, 8);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 8; ++j) w.ElementWorkMatrix(i, j) = t.DB(i, j);

  float thermal = (*in.MaterialExpansion)(material) * (*in.CrackTempIncrement)(element, step);
  if (static_cast<float>(planeStressFlag) != 1.0f) thermal = thermal * (1.0f + nu);
  t.strain(1) = thermal;
  t.strain(2) = thermal;
  t.strain(3) = 0.0f;
  MatrixTimesVector(w.ElementThermalStress, t.D, t.strain, 3, 3);

  TransposedTimesVector(t.load, t.B, w.ElementThermalStress, 8, 3);
  ScaleVector(w.ElementLoad, volume, t.load, 8);

  for (int i = 1; i <= 3; ++i) t.initial(i) = (*in.InitialStress)(element, i);
  TransposedTimesVector(t.initialLoad, t.B, t.initial, 8, 3);
  ScaleVector(t.initialLoad, volume, t.initialLoad, 8);
  for (int i = 1; i <= 8; ++i) w.ElementLoad(i) = w.ElementLoad(i) - t.initialLoad(i);
}

void CalcQuadElement(const ElementInputs& in, int element, int step, int planeStressFlag, ElementWorkSet& w) {
  w.Clear();
  ElementWorkSet& tri = TriangleResult();
  for (int triangle = 1; triangle <= 4; ++triangle) {
    CalcTriangleElement(in, triangle, element, step, planeStressFlag, tri);
    AddMatrices(w.ElementStiffness, w.ElementStiffness, tri.ElementStiffness, 8, 8);
    AddMatrices(w.ElementWorkMatrix, w.ElementWorkMatrix, tri.ElementWorkMatrix, 3, 8);
    AddVectors(w.ElementLoad, w.ElementLoad, tri.ElementLoad, 8);
    AddVectors(w.ElementThermalStress, w.ElementThermalStress, tri.ElementThermalStress, 3);
  }
  ScaleMatrix(w.ElementStiffness, 0.5f, w.ElementStiffness, 8, 8);
  ScaleVector(w.ElementLoad, 0.5f, w.ElementLoad, 8);
  ScaleMatrix(w.ElementWorkMatrix, 0.25f, w.ElementWorkMatrix, 3, 8);
  ScaleVector(w.ElementThermalStress, 0.25f, w.ElementThermalStress, 3);
}

void CalcBarElement(const ElementInputs& in, int element, int step, ElementWorkSet& w) {
  RequireInputs(in);
  w.Clear();
  const auto& table = *in.CrackElementTable;
  const int p = table(element, 2);
  const int q = table(element, 3);
  const int material = table(element, 10);

  const float dx = static_cast<float>((*in.NodeX)(q) - (*in.NodeX)(p));
  const float dy = static_cast<float>((*in.NodeY)(q) - (*in.NodeY)(p));
  const float length = std::sqrt(dy * dy + dx * dx);
  if (length == 0.0f) ElementFailure("鉄筋要素の長さが０です", element);
  const float lambda = dx / length;
  const float mu = dy / length;

  const float E = (*in.StepYoungModulus)(step, material);
  const float A = (*in.MaterialSection)(material);
  const float k = A * E / length;

  const float a = lambda * lambda * k;
  const float b = mu * lambda * k;
  const float d = mu * mu * k;
  const float upper[4][4] = {{a, b, -a, -b}, {0, d, -b, -d}, {0, 0, a, b}, {0, 0, 0, d}};
  for (int i = 1; i <= 4; ++i)
    for (int j = i; j <= 4; ++j) {
      w.ElementStiffness(i, j) = upper[i - 1][j - 1];
      w.ElementStiffness(j, i) = upper[i - 1][j - 1];
    }

  const float eOverL = E / length;
  w.ElementWorkMatrix(1, 1) = eOverL * -lambda;
  w.ElementWorkMatrix(1, 2) = eOverL * -mu;
  w.ElementWorkMatrix(1, 3) = eOverL * lambda;
  w.ElementWorkMatrix(1, 4) = eOverL * mu;

  const float thermalStress = E * (*in.MaterialExpansion)(material) * (*in.CrackTempIncrement)(element, step);
  w.ElementThermalStress(1) = thermalStress;

  const float N = thermalStress * A;
  const float N0 = A * (*in.InitialStress)(element, 1);
  const float direction[5] = {0, -lambda, -mu, lambda, mu};
  for (int i = 1; i <= 4; ++i) w.ElementLoad(i) = direction[i] * N - direction[i] * N0;
}

void CalcJointElement(const ElementInputs& in, int element, ElementWorkSet& w) {
  if (!in.JointCrackFlag) platform::Raise(platform::kErrInvalidCall);
  ClearMatrix(w.ElementStiffness, 8, 8);
  ClearMatrix(w.ElementWorkMatrix, 3, 8);
  const float k = (*in.JointCrackFlag)(element) != 0 ? kJointCrackedStiffness : kJointIntactStiffness;
  for (int i = 1; i <= 4; ++i) {
    w.ElementStiffness(i, i) = k;
    if (i <= 2) {
      w.ElementStiffness(i, i + 2) = -k;
      w.ElementStiffness(i + 2, i) = -k;
    }
  }
  w.ElementWorkMatrix(1, 1) = -k;
  w.ElementWorkMatrix(1, 3) = k;
  w.ElementWorkMatrix(2, 2) = -k;
  w.ElementWorkMatrix(2, 4) = k;
}

}  // namespace femcrack
