// The band solver, the dense routines and the element routines of the FEM crack-width run,
// checked against hand-worked and analytic values.
#include "femcrack/fem_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "support/vector_unit_tests.h"

namespace {

namespace fc = femcrack;

// ---------------------------------------------------------------------------------------
// Band solver

// A band system given by its full upper rows: upper[i - 1][j - 1] = (j, i).
struct BandSystem {
  fc::BandMatrix S;
  fc::RightHandSide R;
  BandSystem(int nb, int n, const std::vector<std::vector<float>>& upper, const std::vector<float>& rhs)
      : S(nb, n), R(n) {
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= static_cast<int>(upper[i - 1].size()); ++j) S(j, i) = upper[i - 1][j - 1];
      R(i) = rhs[i - 1];
    }
  }
};

TEST(FEMBandSolver, TwoEquationExampleGivesItsFactorsAndSolution) {
  platform::ScopedFakeUI ui;
  // Rows (4, 2), (2, 3), R (2, 1).
  BandSystem single(2, 2, {{4, 2}, {3}}, {2, 1});
  fc::SolveBandEquations(2, 2, single.S, single.R);
  EXPECT_EQ(single.S(2, 1), 0.5f);
  EXPECT_EQ(single.S(1, 2), 2.0f);
  EXPECT_EQ(single.S(1, 1), 4.0f);  // the pivot itself stays
  EXPECT_EQ(single.R(1), 0.5f);
  EXPECT_EQ(single.R(2), 0.0f);
  EXPECT_EQ(ui->progress.barMax[3], 2);

  BandSystem split(2, 2, {{4, 2}, {3}}, {2, 1});
  fc::BandMatrix multipliers;
  fc::EliminateBandEquations(2, 2, split.S, multipliers);
  fc::SolveEliminatedBandEquations(2, 2, split.S, multipliers, split.R);
  EXPECT_EQ(split.S(2, 1), 0.5f);
  EXPECT_EQ(split.S(1, 2), 2.0f);
  EXPECT_EQ(split.R(1), 0.5f);
  EXPECT_EQ(split.R(2), 0.0f);
}

TEST(FEMBandSolver, SingleEquationAndUncoupledEquationsAreDivided) {
  platform::ScopedFakeUI ui;
  BandSystem one(1, 1, {{4}}, {2});
  fc::SolveBandEquations(1, 1, one.S, one.R);
  EXPECT_EQ(one.R(1), 0.5f);

  // NB = 1 in a band allocated wider: the other columns are never read.
  BandSystem diag(3, 3, {{2, 99, 99}, {4, 99, 99}, {8, 99, 99}}, {1, 1, 1});
  fc::SolveBandEquations(1, 3, diag.S, diag.R);
  EXPECT_EQ(diag.R(1), 0.5f);
  EXPECT_EQ(diag.R(2), 0.25f);
  EXPECT_EQ(diag.R(3), 0.125f);
  EXPECT_EQ(diag.S(2, 1), 99.0f);
}

TEST(FEMBandSolver, BandReachingPastTheLastEquationSolvesExactly) {
  platform::ScopedFakeUI ui;
  // Symmetric pentadiagonal 5×5 (NB 3), K = tridiag-like with (6, -2, 1) rows; u = (1, 2, 3,
  // 4, 5), f = K u worked by hand: f1 = 6 - 4 + 3 = 5, f2 = -2 + 12 - 6 + 4 = 8,
  // f3 = 1 - 4 + 18 - 8 + 5 = 12, f4 = 2 - 6 + 24 - 10 = 10, f5 = 3 - 8 + 30 = 25.
  const std::vector<std::vector<float>> upper = {{6, -2, 1}, {6, -2, 1}, {6, -2, 1}, {6, -2, 0}, {6, 0, 0}};
  BandSystem s(3, 5, upper, {5, 8, 12, 10, 25});
  fc::SolveBandEquations(3, 5, s.S, s.R);
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(s.R(i), i, 1e-5) << i;
}

TEST(FEMBandSolver, ZeroPivotNamesItsEquationAndNode) {
  platform::ScopedFakeUI ui;
  struct Case {
    int nb, n;
    std::vector<std::vector<float>> upper;
    int equation;
    const char* names;
  };
  const Case cases[] = {
      {1, 3, {{1}, {1}, {0}}, 3, "方程式 3：計算節点 2 のＸ方向"},
      // Rows (1, 1), (1, 1): the second pivot becomes 1 - 1·1 = 0.
      {2, 2, {{1, 1}, {1}}, 2, "方程式 2：計算節点 1 のＹ方向"},
      {1, 1, {{0}}, 1, "方程式 1：計算節点 1 のＸ方向"},
  };
  for (const Case& c : cases) {
    for (const bool split : {false, true}) {
      BandSystem s(c.nb, c.n, c.upper, std::vector<float>(static_cast<std::size_t>(c.n), 0.0f));
      try {
        if (split) {
          fc::BandMatrix w;
          fc::EliminateBandEquations(c.nb, c.n, s.S, w);
        } else {
          fc::SolveBandEquations(c.nb, c.n, s.S, s.R);
        }
        ADD_FAILURE() << "no failure for equation " << c.equation;
      } catch (const fc::FEMRunError& e) {
        EXPECT_EQ(e.equation(), c.equation);
        EXPECT_EQ(e.title(), "計算エラ－");
        EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
      }
    }
  }
}

TEST(FEMBandSolver, SplitEliminationAndSolveEqualTheSingleCallBitForBit) {
  platform::ScopedFakeUI ui;
  const int n = 300, nb = 23;
  std::mt19937 rng(19);
  std::uniform_real_distribution<float> off(-1.0f, 1.0f);
  fc::BandMatrix original(nb, n);
  for (int i = 1; i <= n; ++i) {
    original(1, i) = 2.0f * nb + off(rng);  // diagonally dominant: positive definite
    for (int j = 2; j <= nb && i + j - 1 <= n; ++j) original(j, i) = off(rng);
  }
  fc::BandMatrix eliminated = original, multipliers;
  fc::EliminateBandEquations(nb, n, eliminated, multipliers);
  for (int load = 0; load < 3; ++load) {
    fc::RightHandSide r(n), expected(n);
    for (int i = 1; i <= n; ++i) r(i) = expected(i) = 1000.0f * off(rng);
    fc::BandMatrix single = original;
    fc::SolveBandEquations(nb, n, single, expected);
    fc::SolveEliminatedBandEquations(nb, n, eliminated, multipliers, r);
    EXPECT_EQ(std::memcmp(r.data(), expected.data(), sizeof(float) * (n + 1)), 0) << "load " << load;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= nb; ++j) ASSERT_EQ(single(j, i), eliminated(j, i)) << j << "," << i;
  }
  // The equation bar shows the elimination, but not row by row: at most about every 30 ms.
  EXPECT_EQ(ui->progress.barMax[3], n);
  EXPECT_LT(ui->progress.barUpdates, 40);
}

// The elimination and back substitution written out entry by entry, one rounding per
// operation, as the solver's description gives them.
void ReferenceSolve(int NB, int N, std::vector<std::vector<float>>& S, std::vector<float>& R) {
  std::vector<float> W(static_cast<std::size_t>(NB) + 1, 0.0f);
  for (int i = 1; i <= N; ++i) {
    R[i] = R[i] / S[1][i];
    if (i == N) break;
    for (int j = 2; j <= NB; ++j) {
      W[j] = S[j][i];
      S[j][i] = S[j][i] / S[1][i];
    }
    for (int k = 2; k <= NB; ++k) {
      const int L = i + k - 1;
      if (L > N) continue;
      for (int m = k; m <= NB; ++m) {
        const float product = W[k] * S[m][i];
        S[m - k + 1][L] = S[m - k + 1][L] - product;
      }
      const float product = W[k] * R[i];
      R[L] = R[L] - product;
    }
  }
  for (int i = N - 1; i >= 1; --i)
    for (int j = 2; j <= NB; ++j) {
      const int L = i + j - 1;
      if (L > N) continue;
      const float product = S[j][i] * R[L];
      R[i] = R[i] - product;
    }
}

// The bodies of every vector unit the processor has must give the reference's bits.
class EliminationUnits : public testsupport::OnEachVectorUnit {};
VARDELO_ON_EACH_VECTOR_UNIT(EliminationUnits);

TEST_P(EliminationUnits, EqualsTheEntryByEntryEliminationBitForBit) {
  platform::ScopedFakeUI ui;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> off(-1.0f, 1.0f);
  // Band widths below, at and above the vector lengths and the panel of pivot rows, bands
  // that reach past N, and one wider than a column tile.
  const int shapes[][2] = {{1, 7}, {2, 9}, {3, 3}, {8, 40}, {17, 61}, {40, 41}, {75, 300}, {300, 650}};
  for (const auto& shape : shapes) {
    const int nb = shape[0], n = shape[1];
    std::vector<std::vector<float>> S(static_cast<std::size_t>(nb) + 1, std::vector<float>(n + 1, 0.0f));
    std::vector<float> R(static_cast<std::size_t>(n) + 1, 0.0f);
    fc::BandMatrix band(nb, n);
    fc::RightHandSide rhs(n);
    for (int i = 1; i <= n; ++i) {
      band(1, i) = S[1][i] = 1.5f * nb + off(rng);
      for (int j = 2; j <= nb && i + j - 1 <= n; ++j) band(j, i) = S[j][i] = off(rng);
      rhs(i) = R[i] = 100.0f * off(rng);
    }
    fc::BandMatrix split = band, multipliers;
    fc::RightHandSide splitRhs = rhs;
    ReferenceSolve(nb, n, S, R);
    fc::SolveBandEquations(nb, n, band, rhs);
    fc::EliminateBandEquations(nb, n, split, multipliers);
    fc::SolveEliminatedBandEquations(nb, n, split, multipliers, splitRhs);
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(std::memcmp(&rhs(i), &R[i], sizeof(float)), 0) << nb << " " << n << " R " << i;
      ASSERT_EQ(std::memcmp(&splitRhs(i), &R[i], sizeof(float)), 0) << nb << " " << n << " R " << i;
      for (int j = 1; j <= nb; ++j) {
        ASSERT_EQ(std::memcmp(&band(j, i), &S[j][i], sizeof(float)), 0) << nb << " " << n << " S " << j << "," << i;
        ASSERT_EQ(std::memcmp(&split(j, i), &S[j][i], sizeof(float)), 0) << nb << " " << n << " S " << j << "," << i;
      }
    }
  }
}

// A matrix changed from some row on, eliminated again from that row with the factors above
// it kept, equals its whole elimination bit for bit.
TEST_P(EliminationUnits, EliminatingAgainFromTheFirstChangedRowEqualsAWholeElimination) {
  platform::ScopedFakeUI ui;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> off(-1.0f, 1.0f);
  struct Case {
    int nb, n, first;
  };
  // The first changed row near the top (kept rows fewer than the band), in the middle, on
  // the last row, and past it; bands narrower and wider than a panel and a tile.
  const Case cases[] = {{1, 20, 7},     {2, 31, 2},     {23, 300, 5},   {23, 300, 150},
                        {40, 200, 200}, {75, 500, 260}, {75, 500, 501}, {300, 700, 333}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nb) + " " + std::to_string(c.n) + " from " + std::to_string(c.first));
    fc::BandMatrix before(c.nb, c.n);
    for (int i = 1; i <= c.n; ++i) {
      before(1, i) = 2.0f * c.nb + off(rng);
      for (int j = 2; j <= c.nb && i + j - 1 <= c.n; ++j) before(j, i) = off(rng);
    }
    // The change: rows from `first` on (as a crack joint changes the rows of its degrees).
    fc::BandMatrix after = before;
    for (int i = c.first; i <= c.n; ++i)
      for (int j = 1; j <= c.nb && i + j - 1 <= c.n; ++j)
        if ((i + j) % 3 == 0) after(j, i) = after(j, i) * 0.5f + off(rng);

    fc::BandMatrix whole = after, wholeMultipliers;
    fc::EliminateBandEquations(c.nb, c.n, whole, wholeMultipliers);

    fc::BandMatrix kept = before, keptMultipliers;
    fc::EliminateBandEquations(c.nb, c.n, kept, keptMultipliers);
    for (int i = c.first; i <= c.n; ++i)
      for (int j = 1; j <= c.nb; ++j) kept(j, i) = after(j, i);
    fc::EliminateBandEquations(c.nb, c.n, kept, keptMultipliers, c.first);

    for (int i = 1; i <= c.n; ++i)
      for (int j = 1; j <= c.nb; ++j) {
        ASSERT_EQ(std::memcmp(&kept(j, i), &whole(j, i), sizeof(float)), 0) << "S " << j << "," << i;
        ASSERT_EQ(std::memcmp(&keptMultipliers(j, i), &wholeMultipliers(j, i), sizeof(float)), 0)
            << "W " << j << "," << i;
      }
  }
}

TEST(FEMBandSolver, EliminatingAgainNeedsTheKeptMultipliersAndARowOfTheSystem) {
  platform::ScopedFakeUI ui;
  fc::BandMatrix band(2, 4), none, multipliers(2, 4);
  for (int i = 1; i <= 4; ++i) band(1, i) = 4.0f;
  for (const int first : {0, 6}) {
    try {
      fc::EliminateBandEquations(2, 4, band, multipliers, first);
      ADD_FAILURE() << "row " << first << " accepted";
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), platform::kErrSubscript);
    }
  }
  try {
    fc::EliminateBandEquations(2, 4, band, none, 3);
    ADD_FAILURE() << "no kept multipliers, yet accepted";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrSubscript);
  }
}

// ---------------------------------------------------------------------------------------
// Dense routines

TEST(FEMDenseRoutines, ProductsSumsAndClearsOnTheirOneBasedRange) {
  fc::Matrix A(2, 3), B(3, 2), P(2, 2), Q(3, 3);
  // A = [1 2 3; 4 5 6], B = [1 0; 0 1; 1 1].
  const float a[2][3] = {{1, 2, 3}, {4, 5, 6}};
  const float b[3][2] = {{1, 0}, {0, 1}, {1, 1}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) A(i, j) = a[i - 1][j - 1];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) B(i, j) = b[i - 1][j - 1];
  fc::MultiplyMatrices(P, A, B, 2, 3, 2);  // [4 5; 10 11]
  EXPECT_EQ(P(1, 1), 4);
  EXPECT_EQ(P(1, 2), 5);
  EXPECT_EQ(P(2, 1), 10);
  EXPECT_EQ(P(2, 2), 11);
  fc::MultiplyTransposed(Q, A, A, 3, 2, 3);  // AᵀA: (1,1) 17, (2,3) 2·3 + 5·6 = 36
  EXPECT_EQ(Q(1, 1), 17);
  EXPECT_EQ(Q(2, 3), 36);
  EXPECT_EQ(Q(3, 2), 36);

  fc::Vector x(3), y(3), z(2);
  x(1) = 1, x(2) = -1, x(3) = 2;
  fc::MatrixTimesVector(z, A, x, 2, 3);  // (1 - 2 + 6, 4 - 5 + 12)
  EXPECT_EQ(z(1), 5);
  EXPECT_EQ(z(2), 11);
  fc::TransposedTimesVector(y, A, z, 3, 2);  // Aᵀz = (5 + 44, 10 + 55, 15 + 66)
  EXPECT_EQ(y(1), 49);
  EXPECT_EQ(y(3), 81);
  fc::ScaleVector(y, 0.5f, y, 3);
  EXPECT_EQ(y(2), 32.5f);
  fc::AddVectors(y, y, x, 3);
  EXPECT_EQ(y(3), 42.5f);

  // Writing a product into its own operand is refused.
  try {
    fc::MultiplyMatrices(A, A, B, 2, 3, 2);
    ADD_FAILURE();
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrInvalidCall);
  }

  // A range beyond an operand is refused before anything is written.
  P.Fill(9);
  try {
    fc::MultiplyMatrices(P, A, B, 2, 4, 2);
    ADD_FAILURE();
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrSubscript);
  }
  EXPECT_EQ(P(1, 1), 9);

  // Row 0 and column 0 stay; sizes below 1 do nothing.
  fc::Matrix C(3, 8);
  C.Fill(7);
  fc::ClearMatrix(C, 3, 8);
  EXPECT_EQ(C(0, 5), 7);
  EXPECT_EQ(C(2, 0), 7);
  EXPECT_EQ(C(3, 8), 0);
  fc::Vector v(2);
  v.Fill(3);
  fc::ClearVector(v, 0);
  EXPECT_EQ(v(1), 3);
}

// ---------------------------------------------------------------------------------------
// Elements

// One element's tables, with every array the routines read.
struct ElementFixture {
  model::Array2<int16_t> table{1, 10};
  model::Array1<double> x{4}, y{4};
  model::Array2<float> young{1, 5}, temp{1, 1}, initial{1, 3};
  model::Array1<float> poisson{5}, expansion{5}, section{5};
  model::Array1<int16_t> cracked{1};
  fc::ElementInputs in;
  fc::ElementWorkSet w;

  ElementFixture() {
    in.CrackElementTable = &table;
    in.NodeX = &x;
    in.NodeY = &y;
    in.StepYoungModulus = &young;
    in.MaterialPoisson = &poisson;
    in.MaterialExpansion = &expansion;
    in.MaterialSection = &section;
    in.CrackTempIncrement = &temp;
    in.InitialStress = &initial;
    in.JointCrackFlag = &cracked;
  }
  // A quadrilateral of material 3 with corners in the order given.
  void Quad(const double (&corners)[4][2], float E, float nu, float alpha, float dT, float t = 1) {
    for (int k = 1; k <= 4; ++k) {
      table(1, 1 + k) = static_cast<int16_t>(k);
      x(k) = corners[k - 1][0];
      y(k) = corners[k - 1][1];
    }
    table(1, 1) = 0;
    table(1, 10) = 3;
    young(1, 3) = E;
    poisson(3) = nu;
    expansion(3) = alpha;
    section(3) = t;
    temp(1, 1) = dT;
  }
  // A bar of material 4 from node 1 to node 2.
  void Bar(double x1, double y1, double x2, double y2, float E, float A, float alpha, float dT) {
    table(1, 1) = 1;
    table(1, 2) = 1;
    table(1, 3) = 2;
    table(1, 10) = 4;
    x(1) = x1, y(1) = y1, x(2) = x2, y(2) = y2;
    young(1, 4) = E;
    section(4) = A;
    expansion(4) = alpha;
    temp(1, 1) = dT;
  }
  // Stress of the element's stress matrix for corner displacements u.
  float Stress(int row, const std::vector<double>& u) const {
    double s = 0;
    for (int j = 1; j <= 8; ++j) s += w.ElementWorkMatrix(row, j) * u[static_cast<std::size_t>(j - 1)];
    return static_cast<float>(s);
  }
};

constexpr double kUnitSquare[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(FEMQuadElement, UnitSquareMatchesTheHandWorkedMatrices) {
  ElementFixture f;
  f.Quad(kUnitSquare, 1, 0, 1e-4f, 1);
  fc::CalcQuadElement(f.in, 1, 1, 1, f.w);
  const float k1[8] = {0.75f, 0.125f, -0.5f, -0.125f, 0, -0.125f, -0.25f, 0.125f};
  const float b1[8] = {-0.5f, 0, 0.5f, 0, 0.5f, 0, -0.5f, 0};
  const float b3[8] = {-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f, 0.25f, -0.25f};
  // Uniform stress σ on the unit square: each corner carries half of σ on its two edges.
  const float load[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  for (int j = 1; j <= 8; ++j) {
    EXPECT_NEAR(f.w.ElementStiffness(1, j), k1[j - 1], 1e-7) << j;
    EXPECT_NEAR(f.w.ElementWorkMatrix(1, j), b1[j - 1], 1e-7) << j;
    EXPECT_NEAR(f.w.ElementWorkMatrix(3, j), b3[j - 1], 1e-7) << j;
    EXPECT_NEAR(f.w.ElementLoad(j), 0.5e-4 * load[j - 1], 1e-11) << j;
  }
  EXPECT_NEAR(f.w.ElementThermalStress(1), 1e-4, 1e-11);
  EXPECT_NEAR(f.w.ElementThermalStress(2), 1e-4, 1e-11);
  EXPECT_EQ(f.w.ElementThermalStress(3), 0.0f);

  // No temperature change: no load, no thermal stress.
  f.temp(1, 1) = 0;
  fc::CalcQuadElement(f.in, 1, 1, 1, f.w);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(f.w.ElementLoad(j), 0.0f);
  EXPECT_EQ(f.w.ElementThermalStress(1), 0.0f);
}

TEST(FEMQuadElement, ThermalStressOfFullRestraintIsAnalytic) {
  // Fully restrained: σx = σy = −(stress of the free strain) = EαΔT/(1 − ν) in plane
  // stress and EαΔT/(1 − 2ν) in plane strain (the (1 + ν) factor of the strain included).
  struct Case {
    int flag;
    float nu;
    double expected;
  };
  const double eat = 2.0e4 * 1e-5 * 10;  // EαΔT = 2
  const Case cases[] = {{1, 0.2f, eat / 0.8}, {0, 0.2f, eat / 0.6}, {0, 0.0f, eat}, {1, 0.0f, eat}};
  for (const Case& c : cases) {
    ElementFixture f;
    f.Quad(kUnitSquare, 2.0e4f, c.nu, 1e-5f, 10);
    fc::CalcQuadElement(f.in, 1, 1, c.flag, f.w);
    EXPECT_NEAR(f.w.ElementThermalStress(1), c.expected, 1e-5 * c.expected) << c.flag << " " << c.nu;
    EXPECT_NEAR(f.w.ElementThermalStress(2), c.expected, 1e-5 * c.expected);
    EXPECT_EQ(f.w.ElementThermalStress(3), 0.0f);
  }
}

TEST(FEMQuadElement, AnyQuadIsSymmetricFreeOfRigidTranslationAndStressesLinearFieldsExactly) {
  // Linear displacement field u = a x + b y, v = c x + d y: strain (a, d, b + c) in every
  // triangle, so the stress is D·ε exactly whatever the shape and the corner order.
  const double a = 1e-3, b = 2e-4, c = -3e-4, d = -5e-4;
  const float E = 3.0e4f, nu = 0.25f;
  struct Case {
    const char* name;
    double corners[4][2];
  };
  const Case cases[] = {
      {"rectangle", {{0, 0}, {40, 0}, {40, 25}, {0, 25}}},
      {"skewed", {{3, 1}, {52, 7}, {47, 33}, {-2, 30}}},
      {"clockwise", {{0, 0}, {0, 25}, {40, 25}, {40, 0}}},
      {"clockwise skewed", {{3, 1}, {-2, 30}, {47, 33}, {52, 7}}},
  };
  for (const int flag : {1, 0}) {
    // D·ε by hand.
    double d11, d12, d33;
    if (flag == 1) {
      d11 = E / (1 - nu * nu), d12 = d11 * nu, d33 = (1 - nu) * d11 / 2;
    } else {
      d11 = E * (1 - nu) / ((1 - 2 * nu) * (1 + nu)), d12 = d11 * nu / (1 - nu),
      d33 = (1 - 2 * nu) * d11 / (2 * (1 - nu));
    }
    const double sx = d11 * a + d12 * d, sy = d12 * a + d11 * d, txy = d33 * (b + c);
    for (const Case& k : cases) {
      ElementFixture f;
      f.Quad(k.corners, E, nu, 1e-5f, -15, 50);
      fc::CalcQuadElement(f.in, 1, 1, flag, f.w);
      std::vector<double> u;
      for (int n = 0; n < 4; ++n) {
        u.push_back(a * k.corners[n][0] + b * k.corners[n][1]);
        u.push_back(c * k.corners[n][0] + d * k.corners[n][1]);
      }
      EXPECT_NEAR(f.Stress(1, u), sx, 1e-4 * std::fabs(sx)) << k.name << " " << flag;
      EXPECT_NEAR(f.Stress(2, u), sy, 1e-4 * std::fabs(sy)) << k.name << " " << flag;
      EXPECT_NEAR(f.Stress(3, u), txy, 1e-4 * std::fabs(txy)) << k.name << " " << flag;

      double scale = 0, loadX = 0, loadY = 0, loadScale = 0;
      for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j)
          scale = std::max(scale, static_cast<double>(std::fabs(f.w.ElementStiffness(i, j))));
      for (int i = 1; i <= 8; ++i) {
        double rowX = 0, rowY = 0;
        for (int j = 1; j <= 8; ++j) {
          // Symmetric up to the rounding of the two products.
          EXPECT_NEAR(f.w.ElementStiffness(i, j), f.w.ElementStiffness(j, i), 1e-6 * scale) << k.name;
          (j % 2 ? rowX : rowY) += f.w.ElementStiffness(i, j);
        }
        EXPECT_NEAR(rowX, 0, 1e-5 * scale) << k.name << " row " << i;
        EXPECT_NEAR(rowY, 0, 1e-5 * scale) << k.name << " row " << i;
        (i % 2 ? loadX : loadY) += f.w.ElementLoad(i);
        loadScale = std::max(loadScale, static_cast<double>(std::fabs(f.w.ElementLoad(i))));
      }
      // A uniform thermal stress is self-balanced: the nodal loads sum to zero.
      EXPECT_GT(loadScale, 0);
      EXPECT_NEAR(loadX, 0, 1e-5 * loadScale);
      EXPECT_NEAR(loadY, 0, 1e-5 * loadScale);
    }
  }
}

TEST(FEMQuadElement, ClockwiseCornersGiveTheSameLoadsAtTheSameNodes) {
  // The unit square listed clockwise (1, 4, 3, 2): each physical corner gets the same load
  // as in the counter-clockwise listing.
  const double cw[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ElementFixture ccwF, cwF;
  ccwF.Quad(kUnitSquare, 1, 0, 1e-4f, 1);
  cwF.Quad(cw, 1, 0, 1e-4f, 1);
  ccwF.initial(1, 1) = 0.3f, ccwF.initial(1, 3) = -0.1f;
  cwF.initial(1, 1) = 0.3f, cwF.initial(1, 3) = -0.1f;
  fc::CalcQuadElement(ccwF.in, 1, 1, 1, ccwF.w);
  fc::CalcQuadElement(cwF.in, 1, 1, 1, cwF.w);
  const int slotOfCcwCorner[5] = {0, 1, 4, 3, 2};
  for (int k = 1; k <= 4; ++k)
    for (int dir = 0; dir < 2; ++dir)
      EXPECT_FLOAT_EQ(cwF.w.ElementLoad(2 * slotOfCcwCorner[k] - 1 + dir), ccwF.w.ElementLoad(2 * k - 1 + dir))
          << k << " " << dir;
  // Initial stress (0.3, 0, -0.1) on the unit square: corner 1 gets −½(σx + τ, τ + σy).
  EXPECT_NEAR(ccwF.w.ElementLoad(1), 0.5e-4 * -1 - 0.5 * (-0.3 + 0.1), 1e-6);
}

TEST(FEMElements, ImpossibleElementsEndTheRunNamingTheElement) {
  struct Case {
    const char* name;
    double corners[4][2];
    int flag;
    float nu;
  };
  const Case cases[] = {
      {"coincident corners", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, 1, 0.2f},
      {"corners on a line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1, 0.2f},
      {"plane stress nu 1", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1.0f},
      {"plane strain nu 0.5", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, 0.5f},
      {"plane strain nu -1", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, -1.0f},
  };
  for (const Case& c : cases) {
    ElementFixture f;
    f.Quad(c.corners, 1e4f, c.nu, 1e-5f, 1);
    try {
      fc::CalcQuadElement(f.in, 1, 1, c.flag, f.w);
      ADD_FAILURE() << c.name;
    } catch (const fc::FEMRunError& e) {
      EXPECT_EQ(e.element(), 1) << c.name;
      EXPECT_NE(std::string(e.what()).find("要素番号 1"), std::string::npos) << e.what();
    }
  }
  ElementFixture bar;
  bar.Bar(5, 5, 5, 5, 2e5f, 1, 1e-5f, 1);
  EXPECT_THROW(fc::CalcBarElement(bar.in, 1, 1, bar.w), fc::FEMRunError);
}

TEST(FEMBarElement, AxialStiffnessStressAndLoadFollowTheBar) {
  // E 2e5, A 2, L 50: AE/L 8000, E/L 4000. A stretch of 0.01 gives 2e5·0.01/50 = 40.
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    float lambda, mu;
    std::vector<double> stretch;  // displacements that lengthen the bar by 0.01
  };
  const Case cases[] = {
      {"left to right", 0, 0, 50, 0, 1, 0, {0, 0, 0.01, 0}},
      {"right to left", 50, 0, 0, 0, -1, 0, {0.01, 0, 0, 0}},
      {"upwards", 0, 0, 0, 50, 0, 1, {0, 0, 0, 0.01}},
      {"inclined 3-4-5", 0, 0, 30, 40, 0.6f, 0.8f, {0, 0, 0.006, 0.008}},
  };
  for (const Case& c : cases) {
    ElementFixture f;
    f.Bar(c.x1, c.y1, c.x2, c.y2, 2e5f, 2, 1e-5f, 10);
    f.initial(1, 1) = 5;
    fc::CalcBarElement(f.in, 1, 1, f.w);
    const float k = 8000;
    const float dir[4] = {-c.lambda, -c.mu, c.lambda, c.mu};
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j)
        EXPECT_NEAR(f.w.ElementStiffness(i, j), k * dir[i - 1] * dir[j - 1], 1e-3) << c.name << i << j;
      EXPECT_NEAR(f.w.ElementWorkMatrix(1, i), 4000 * dir[i - 1], 1e-3) << c.name;
      // A·(EαΔT − σ₀) = 2·(20 − 5) = 30 along the bar, ends pushed apart.
      EXPECT_NEAR(f.w.ElementLoad(i), 30 * dir[i - 1], 1e-4) << c.name;
    }
    for (int j = 5; j <= 8; ++j) {
      EXPECT_EQ(f.w.ElementStiffness(1, j), 0.0f);
      EXPECT_EQ(f.w.ElementLoad(j), 0.0f);
    }
    EXPECT_NEAR(f.Stress(1, {c.stretch[0], c.stretch[1], c.stretch[2], c.stretch[3], 0, 0, 0, 0}), 40, 1e-4) << c.name;
    EXPECT_FLOAT_EQ(f.w.ElementThermalStress(1), 20);
    EXPECT_EQ(f.w.ElementThermalStress(2), 0.0f);
    EXPECT_EQ(f.w.ElementWorkMatrix(2, 1), 0.0f);
  }
}

TEST(FEMJointElement, IntactAndCrackedSpringsLeaveTheLoadAlone) {
  for (const int16_t flag : {int16_t{0}, int16_t{1}}) {
    ElementFixture f;
    f.cracked(1) = flag;
    f.w.ElementLoad(1) = 7;  // what the run put there stays
    f.w.ElementStiffness(6, 6) = 9;
    fc::CalcJointElement(f.in, 1, f.w);
    const float k = flag ? 1.0f : 1.0e9f;
    const float expected[4][4] = {{k, 0, -k, 0}, {0, k, 0, -k}, {-k, 0, k, 0}, {0, -k, 0, k}};
    for (int i = 1; i <= 8; ++i)
      for (int j = 1; j <= 8; ++j)
        EXPECT_EQ(f.w.ElementStiffness(i, j), (i <= 4 && j <= 4) ? expected[i - 1][j - 1] : 0.0f) << i << j;
    EXPECT_EQ(f.w.ElementWorkMatrix(1, 1), -k);
    EXPECT_EQ(f.w.ElementWorkMatrix(1, 3), k);
    EXPECT_EQ(f.w.ElementWorkMatrix(2, 2), -k);
    EXPECT_EQ(f.w.ElementWorkMatrix(2, 4), k);
    EXPECT_EQ(f.w.ElementWorkMatrix(1, 2), 0.0f);
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(f.w.ElementWorkMatrix(3, j), 0.0f);
    EXPECT_EQ(f.w.ElementLoad(1), 7.0f);
  }
}

}  // namespace
