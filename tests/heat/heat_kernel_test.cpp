// Element kernel, assembly and the three solvers of the heat engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "heat/band_solvers.h"
#include "heat/heat_engine.h"
#include "heat/iccg.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"
#include "support/vector_unit_tests.h"

namespace {

using heat::BandMatrix;
using heat::Engine;

class HeatKernel : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    heat::ResetEngine();
  }
  void TearDown() override { Engine().Listing = nullptr; }

  // Reads one stage block (header and body) as the run does.
  void LoadStage(const std::string& text) {
    auto deck = platform::TextReader::FromText(text);
    resultfiles::TextWriter scratch("unused.out");
    heat::ReadStageHeader(deck, scratch);
    heat::SizeStageArrays();
    heat::ReadStageBody(deck);
    heat::SizeBandArrays();
    heat::SetGaussPoints();
    model::Model().ElementDofCount = 4;
  }
  // One element with corners in millimetres; conductivity k, rho, cp, thickness t.
  void LoadElement(const double (&xy)[4][2], int gauss, double k = 1, double rho = 1, double cp = 1, double t = 1) {
    std::string s = "4 1 4 1 " + std::to_string(gauss) + " " + std::to_string(gauss * gauss) + " 2\n0 0 0\n";
    for (int i = 0; i < 4; ++i)
      s += std::to_string(i + 1) + " " + std::to_string(xy[i][0]) + " " + std::to_string(xy[i][1]) + "\n";
    s += "1 1 2 3 4 1 " + std::to_string(k) + " " + std::to_string(rho) + " " + std::to_string(cp) + " " +
         std::to_string(t) + "\n0\n0\n0\n0\n";
    LoadStage(s);
  }
};

constexpr double kUnitSquare[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};

// Bilinear unit square: conduction [[4,-1,-2,-1],...]/6 (times the engine's 4.0) and
// consistent capacity [[4,2,1,2],...]/36.
double UnitConduction(int i, int j) {
  const int d = (j - i + 4) % 4;
  return 4.0 * (d == 0 ? 4.0 : d == 2 ? -2.0 : -1.0) / 6.0;
}
double UnitCapacity(int i, int j) {
  const int d = (j - i + 4) % 4;
  return (d == 0 ? 4.0 : d == 2 ? 1.0 : 2.0) / 36.0;
}

TEST_F(HeatKernel, UnitSquareMatricesForTwoAndThreePointRules) {
  for (int gauss : {2, 3}) {
    LoadElement(kUnitSquare, gauss);
    heat::HeatEngine& E = Engine();
    E.ElementNodeCoordinate[1][1] = 0;  // overwritten by CalcElementMatrices
    heat::CalcElementMatrices(1);
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        EXPECT_NEAR(E.ElementConductivity[i][j], UnitConduction(i, j), 1e-13) << gauss << " " << i << j;
        EXPECT_NEAR(E.ElementCapacity[i][j], UnitCapacity(i, j), 1e-14) << gauss << " " << i << j;
      }
    }
    EXPECT_NEAR(E.ElementConductivity[1][1], 8.0 / 3.0, 1e-13);
    EXPECT_NEAR(E.ElementCapacity[1][1], 1.0 / 9.0, 1e-14);
    // detJ at a Gauss point of the unit square
    heat::QuadShapeFunction(E.GaussPoint[1], E.GaussPoint[2]);
    double detJ = 0;
    heat::CalcJacobian(detJ);
    EXPECT_DOUBLE_EQ(detJ, 0.25);
  }
}

TEST_F(HeatKernel, ClockwiseNumberingGivesTheSameMatrices) {
  LoadElement(kUnitSquare, 3);
  heat::CalcElementMatrices(1);
  double k[5][5], c[5][5];
  std::copy(&Engine().ElementConductivity[0][0], &Engine().ElementConductivity[0][0] + 25, &k[0][0]);
  std::copy(&Engine().ElementCapacity[0][0], &Engine().ElementCapacity[0][0] + 25, &c[0][0]);
  constexpr double kClockwise[4][2] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
  LoadElement(kClockwise, 3);
  heat::CalcElementMatrices(1);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_NEAR(Engine().ElementConductivity[i][j], k[i][j], 1e-14);
      EXPECT_NEAR(Engine().ElementCapacity[i][j], c[i][j], 1e-15);
    }
}

TEST_F(HeatKernel, ThicknessScalesAndZeroCountsAsOne) {
  struct Case {
    double t, factor;
  };
  for (const Case& tc : {Case{0, 1}, Case{1, 1}, Case{2, 2}}) {
    LoadElement(kUnitSquare, 2, 1, 1, 1, tc.t);
    heat::CalcElementMatrices(1);
    EXPECT_NEAR(Engine().ElementConductivity[1][3], UnitConduction(1, 3) * tc.factor, 1e-13) << tc.t;
    EXPECT_NEAR(Engine().ElementCapacity[2][3], UnitCapacity(2, 3) * tc.factor, 1e-14) << tc.t;
  }
}

TEST_F(HeatKernel, OnePointRuleWeighsFour) {
  LoadElement(kUnitSquare, 1, 1, 2, 3);
  heat::CalcElementMatrices(1);
  // N = 1/4 at the centre, detJ 0.25, weight 2 x 2: every capacity entry is 1/16 * rho * cp.
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(Engine().ElementCapacity[i][j], 6.0 / 16.0, 1e-15);
}

TEST_F(HeatKernel, CollinearElementEndsWithHaltLines) {
  constexpr double kLine[4][2] = {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}};
  LoadElement(kLine, 2);
  resultfiles::TextWriter listing("unused.out");
  Engine().Listing = &listing;
  try {
    heat::CalcElementMatrices(1);
    FAIL() << "no failure";
  } catch (const heat::HeatRunError& e) {
    EXPECT_EQ(e.title(), "計算エラ－");
    EXPECT_THAT(e.what(), ::testing::HasSubstr("要素番号 1"));
  }
  EXPECT_EQ(listing.Buffer(), "Program halted in JACOB\r\nzero or negativ area)\r\n 0 \r\n");
}

TEST_F(HeatKernel, TriangleWithCoincidentCornersIsIntegrated) {
  constexpr double kTriangle[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {1000, 1000}};
  LoadElement(kTriangle, 3);
  EXPECT_NO_THROW(heat::CalcElementMatrices(1));
  double area = 0;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) area += Engine().ElementCapacity[i][j];
  EXPECT_NEAR(area, 0.5, 1e-12);  // rho = cp = 1: the capacities sum to the area
}

TEST_F(HeatKernel, EdgeLoadAndMatrix) {
  // One element 0.5 m x 0.5 m; edge 1-2 of length 0.5 m, h1 = 10, ambient 20 °C.
  LoadStage(
      "4 1 4 1 3 9 2\n0 0 1\n1 0 0\n2 500 0\n3 500 500\n4 0 500\n1 1 2 3 4 1 1 1 1 1\n"
      "1 1 2 9999 9999 10 0 0\n0\n0\n0\n0\n");
  model::ThermalMesh& m = model::Model();
  m.StepAmbientTemperature.ReDim(1);
  m.StepAmbientTemperature(1) = 20;
  m.StepCounter = 1;
  heat::AddHeatTransfer();
  heat::HeatEngine& E = Engine();
  EXPECT_NEAR(E.LoadVector[1], 200.0, 1e-12);
  EXPECT_NEAR(E.LoadVector[2], 200.0, 1e-12);
  EXPECT_NEAR(E.ConductivityMatrix(1, 1), 20.0 / 3.0, 1e-12);
  EXPECT_NEAR(E.ConductivityMatrix(2, 1), 20.0 / 3.0, 1e-12);
  EXPECT_NEAR(E.ConductivityMatrix(1, 2), 10.0 / 3.0, 1e-12);
}

TEST_F(HeatKernel, EdgeCoefficientPeriods) {
  LoadStage(
      "4 1 4 1 2 4 2\n0 0 3\n1 0 0\n2 500 0\n3 500 500\n4 0 500\n1 1 2 3 4 1 1 1 1 1\n"
      "1 1 2 3 9999 1 2 3\n1 2 3 9999 9999 1 2 3\n1 3 4 10 5 1 2 3\n0\n0\n0\n0\n");
  model::ThermalMesh& m = model::Model();
  struct Case {
    int step;
    double h[3];
  };
  for (const Case& c : {Case{1, {1, 1, 1}}, Case{2, {1, 1, 1}}, Case{3, {2, 1, 1}}, Case{4, {2, 1, 1}},
                        Case{5, {2, 1, 3}}, Case{10, {2, 1, 3}}, Case{9998, {2, 1, 3}}}) {
    m.StepCounter = static_cast<int16_t>(c.step);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(heat::EdgeFilmCoefficient(k), c.h[k - 1]) << c.step << " " << k;
  }
}

TEST_F(HeatKernel, CoincidentEdgeNodesEndWithFourHaltLines) {
  LoadStage(
      "4 1 4 1 3 9 2\n0 0 1\n1 0 0\n2 0 0\n3 500 500\n4 0 500\n1 1 3 3 4 1 1 1 1 1\n"
      "1 1 2 9999 9999 10 0 0\n0\n0\n0\n0\n");
  model::ThermalMesh& m = model::Model();
  m.StepAmbientTemperature.ReDim(1);
  m.StepCounter = 1;
  resultfiles::TextWriter listing("unused.out");
  Engine().Listing = &listing;
  EXPECT_THROW(heat::AddHeatTransfer(), heat::HeatRunError);
  EXPECT_EQ(listing.Buffer(), "Program halted in JACOB\r\nzero or negativ area \r\n 0 \r\nKgasp     1\r\n");
}

TEST_F(HeatKernel, HeatGenerationOfAUnitSquareWithUnitRate) {
  // rho * cp * rise / dt = 1: each node gets a quarter of the area.
  LoadStage("4 1 4 1 3 9 2\n0 1 0\n1 0 0\n2 1000 0\n3 1000 1000\n4 0 1000\n1 1 2 3 4 1 1 1 1 1\n1\n0\n0\n0\n0\n");
  model::ThermalMesh& m = model::Model();
  m.AdiabaticRise.ReDim(1, 1);
  m.AdiabaticRise(1, 1) = 2.0;
  m.StepCounter = 1;
  Engine().TimeIncrement = 2.0;
  heat::AddHeatGeneration();
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(Engine().LoadVector[i], 0.25, 1e-14);
}

// ---- stage reading

TEST_F(HeatKernel, StageReaderConvertsAndChecks) {
  LoadStage(
      "4 1 4 1 2 4 2\n0 0 0\n1 2500 1000\n2 3500 1000\n3 3500 2000\n4 2500 2000\n1 1 2 3 4 1 1 1 1 1\n0\n0\n0\n0\n");
  EXPECT_DOUBLE_EQ(Engine().NodeCoordinate(1, 1), 2.5);
  EXPECT_DOUBLE_EQ(Engine().NodeCoordinate(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(model::Model().NodeCoordinate(3, 1), 3.5);
  // A node number outside the stage is refused.
  try {
    LoadStage("4 1 4 1 2 4 2\n0 0 0\n1 0 0\n2 1 0\n3 1 1\n4 0 1\n1 1 2 3 5 1 1 1 1 1\n0\n0\n0\n0\n");
    FAIL();
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrSubscript);
  }
  // Only 4-node elements in the plane are computed.
  EXPECT_THROW(LoadStage("4 1 8 1 2 4 2\n0 0 0\n"), heat::HeatRunError);
  EXPECT_THROW(LoadStage("4 1 4 1 4 16 2\n0 0 0\n"), heat::HeatRunError);
  // Counts that would size the stage's tables beyond the model, or boundary lists longer
  // than the stage, are refused before anything is sized.
  for (const char* header : {"3001 1 4 1 2 4 2\n0 0 0\n", "4 3001 4 1 2 4 2\n0 0 0\n", "4 1 4 1 2 4 2\n5 0 0\n",
                             "4 1 4 1 2 4 2\n0 2 0\n", "4 1 4 1 2 4 2\n0 0 751\n"}) {
    try {
      LoadStage(header);
      ADD_FAILURE() << header;
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), platform::kErrSubscript) << header;
    }
    EXPECT_LE(model::Model().NodeCoordinate.UBound1(), 4) << header;
  }
}

TEST_F(HeatKernel, CountLinesOfAStageWithoutBoundaries) {
  auto deck = platform::TextReader::FromText("4 1 4 1 3 9 2\n0 0 0\n");
  resultfiles::TextWriter listing("unused.out");
  heat::ReadStageHeader(deck, listing);
  const std::string text = listing.Buffer();
  // 0 with the pattern "###" is an empty text, which is not padded.
  EXPECT_NE(text.find("\r\n温度が規定されている節点の総数\r\n内部発熱を有する要素の総数－－\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "節点の総数　－－－－－－－－－    4");
}

TEST_F(HeatKernel, ListingOfZeroLiftAndZeroSwitchSteps) {
  // An element of lift 0 lists "0" ("##0"); a switch step of 0 ("###") is an empty field,
  // so the next field closes up.
  LoadStage(
      "4 1 4 1 2 4 2\n1 1 1\n12 0 0\n2 500 0\n3 500 500\n4 0 500\n1 1 2 3 4 0 2.7 2400 1.05 0\n"
      "1 12.5\n1\n1 1 2 0 9999 10 12.5 0.125\n0\n0\n0\n0\n");
  resultfiles::TextWriter listing("unused.out");
  heat::PrintStageData(listing);
  const std::string text = listing.Buffer();
  EXPECT_NE(
      text.find("\r\n         1    1    2    3    4         0   2.700E+00   2.400E+03   1.050E+00   0.000E+00\r\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n    1           12.5\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n      1       1       2    9999           10.0           12.5          0.125\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n         1                 0.0                 0.0\r\n"), std::string::npos) << text;
}

// ---- band width and assembly

TEST_F(HeatKernel, HalfBandwidth) {
  struct Case {
    std::string nodes;
    int expected;
  };
  for (const Case& c : {Case{"1 2 5 4", 5}, Case{"7 8 12 11", 6}}) {
    std::string s = "12 1 4 1 2 4 2\n0 0 0\n";
    for (int i = 1; i <= 12; ++i)
      s += std::to_string(i) + " " + std::to_string(i % 4) + " " + std::to_string(i / 4) + "\n";
    s += "1 " + c.nodes + " 1 1 1 1 1\n";
    for (int i = 1; i <= 12; ++i) s += "0\n";
    auto deck = platform::TextReader::FromText(s);
    resultfiles::TextWriter scratch("unused.out");
    heat::ReadStageHeader(deck, scratch);
    heat::SizeStageArrays();
    heat::ReadStageBody(deck);
    EXPECT_EQ(Engine().HalfBandwidth, c.expected) << c.nodes;
  }
}

// A 2 x 2 mesh of 0.5 m squares, nodes 1..9 row by row.
std::string TwoByTwoStage(const std::string& fixedLines, int fixedCount, double t0) {
  std::string s = "9 4 4 1 3 9 2\n" + std::to_string(fixedCount) + " 0 0\n";
  for (int j = 0, u = 1; j < 3; ++j)
    for (int i = 0; i < 3; ++i, ++u)
      s += std::to_string(u) + " " + std::to_string(500 * i) + " " + std::to_string(500 * j) + "\n";
  s += "1 1 2 5 4 1 2.5 2400 1 1\n2 2 3 6 5 1 2.5 2400 1 1\n3 4 5 8 7 1 2.5 2400 1 1\n4 5 6 9 8 1 2.5 2400 1 1\n";
  s += fixedLines;
  for (int u = 1; u <= 9; ++u) s += std::to_string(t0) + "\n";
  return s;
}

TEST_F(HeatKernel, UniformTemperatureStaysWithoutLoads) {
  LoadStage(TwoByTwoStage("", 0, 17.5));
  heat::HeatEngine& E = Engine();
  E.TimeIncrement = 3.0;
  heat::AssembleMatrices();
  heat::CalcEffectiveMatrices();
  heat::BuildRightHandSide();
  heat::ApplyFixedTemperature();
  std::vector<double> b = E.RightHandSide;
  heat::SolveBandGauss(E.EffectiveMatrix, b, 9, E.HalfBandwidth);
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(b[i], 17.5, 1e-11);
}

TEST_F(HeatKernel, PrescribedTemperatureIsExactAndDecoupled) {
  LoadStage(TwoByTwoStage("5 40.0\n", 1, 10.0));
  heat::HeatEngine& E = Engine();
  E.TimeIncrement = 1.0;
  heat::AssembleMatrices();
  heat::CalcEffectiveMatrices();
  heat::BuildRightHandSide();
  heat::ApplyFixedTemperature();
  const int w = E.HalfBandwidth;
  EXPECT_EQ(E.EffectiveMatrix(5, 1), 1.0);
  for (int j = 2; j <= w; ++j) {
    EXPECT_EQ(E.EffectiveMatrix(5, j), 0.0);
    if (5 - j + 1 >= 1) {
      EXPECT_EQ(E.EffectiveMatrix(5 - j + 1, j), 0.0);
    }
  }
  std::vector<double> b = E.RightHandSide;
  heat::SolveBandGauss(E.EffectiveMatrix, b, 9, w);
  EXPECT_EQ(b[5], 40.0);
  // The neighbours respond symmetrically about the prescribed centre node.
  for (int i : {4, 6, 8}) EXPECT_NEAR(b[i], b[2], 1e-9);
  for (int i : {3, 7, 9}) EXPECT_NEAR(b[i], b[1], 1e-9);
}

TEST_F(HeatKernel, HalvingTheStepDoublesTheCapacityTerms) {
  LoadStage(TwoByTwoStage("", 0, 0));
  heat::HeatEngine& E = Engine();
  heat::AssembleMatrices();
  E.TimeIncrement = 2.0;
  heat::CalcEffectiveMatrices();
  const BandMatrix a2 = E.EffectiveMatrix, b2 = E.StepStartMatrix;
  E.TimeIncrement = 1.0;
  heat::CalcEffectiveMatrices();
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= E.HalfBandwidth; ++j) {
      const double m = E.CapacityMatrix(i, j), k = E.ConductivityMatrix(i, j);
      EXPECT_NEAR(E.EffectiveMatrix(i, j) - a2(i, j), m / 2.0, 1e-9);
      EXPECT_NEAR(E.StepStartMatrix(i, j) - b2(i, j), m / 2.0, 1e-9);
      EXPECT_NEAR(E.EffectiveMatrix(i, j) - E.StepStartMatrix(i, j), k, 1e-9);
    }
}

TEST_F(HeatKernel, RightHandSideSumsEveryRowInTheStatedOrder) {
  // R(i) = F(i) + (the diagonal and upper part of row i, then the lower part read from the
  // rows above), each sum in that order: the result is the same to the last bit, rows in
  // the middle of the band included, for bands narrower and wider than the rows taken
  // together and as wide as the matrix or wider.
  for (const int w : {1, 2, 8, 9, 23, 63, 70, 75}) {
    const int n = 70;
    model::Model().StageNodeCount = static_cast<int16_t>(n);
    heat::HeatEngine& E = Engine();
    E.HalfBandwidth = w;
    E.StepStartMatrix.Resize(n, w);
    E.StepStartTemperature.assign(n + 1, 0.0);
    E.LoadVector.assign(n + 1, 0.0);
    E.RightHandSide.assign(n + 1, 0.0);
    std::mt19937 rng(w);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= w; ++j) E.StepStartMatrix(i, j) = i + j - 1 <= n ? u(rng) * 1e3 : 0.0;
      E.StepStartTemperature[i] = 20 + u(rng);
      E.LoadVector[i] = u(rng);
    }
    heat::BuildRightHandSide();
    for (int i = 1; i <= n; ++i) {
      double y = 0.0;
      for (int j = 1; j <= w && i + j - 1 <= n; ++j)
        y = y + E.StepStartMatrix(i, j) * E.StepStartTemperature[i + j - 1];
      for (int j = 1; j <= w - 1 && i - j >= 1; ++j)
        y = y + E.StepStartMatrix(i - j, j + 1) * E.StepStartTemperature[i - j];
      ASSERT_EQ(E.RightHandSide[i], E.LoadVector[i] + y) << "w " << w << " row " << i;
    }
  }
}

TEST(HeatBandProduct, ZeroEntriesChangesAndInfiniteValuesKeepEverySumToTheBit) {
  // Zero entries of either sign, zero values of x of either sign, a change to the matrix
  // after a product and an infinite x: y(i) is every term's sum in the stated order, to the
  // bit (undefined sums compared by their bits too).
  const int n = 301;
  for (const int w : {2, 9, 63}) {
    BandMatrix a;
    a.Resize(n, w);
    std::mt19937 rng(w);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= w; ++j) {
        const double v = u(rng);
        a(i, j) = v < -0.3 ? -0.0 : v < 0.3 ? 0.0 : v * 1e3;
      }
    std::vector<double> x(n + 1);
    for (int i = 1; i <= n; ++i) x[i] = i % 7 == 0 ? -0.0 : i % 5 == 0 ? 0.0 : 20 + u(rng);
    auto check = [&](const char* what) {
      std::vector<double> y(n + 1, 0.0);
      heat::MultiplySymmetricBand(a, x.data(), y.data(), n, w);
      for (int i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= w && i + j - 1 <= n; ++j) sum = sum + a(i, j) * x[i + j - 1];
        for (int j = 1; j <= w - 1 && i - j >= 1; ++j) sum = sum + a(i - j, j + 1) * x[i - j];
        ASSERT_EQ(std::memcmp(&y[i], &sum, sizeof sum), 0) << what << ", w " << w << ", row " << i;
      }
    };
    check("zeros");
    const BandMatrix& read = a;
    const double kept = read(n / 2, w);
    a(n / 2, w) = kept == 0.0 ? 3.25 : 0.0;
    a(n / 3, 1) = -a(n / 3, 1);
    check("changed");
    x[n / 3] = std::numeric_limits<double>::infinity();
    check("infinite");
  }
}

// ---- band solvers

BandMatrix ThreeByThree() {
  BandMatrix a;
  a.Resize(3, 2);
  a(1, 1) = 4;
  a(1, 2) = 1;
  a(2, 1) = 4;
  a(2, 2) = 1;
  a(3, 1) = 4;
  return a;
}

TEST(HeatBandSolvers, ThreeByThreeSystem) {
  {
    BandMatrix a = ThreeByThree();
    std::vector<double> b = {0, 5, 6, 5};
    heat::SolveBandGauss(a, b, 3, 2);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(b[i], 1.0, 1e-15);
  }
  BandMatrix a = ThreeByThree();
  std::vector<double> dinv(4), b = {0, 5, 6, 5};
  heat::DecomposeLDL(a, dinv, 3, 2);
  EXPECT_EQ(a(1, 1), 4.0);
  EXPECT_DOUBLE_EQ(a(1, 2), 0.25);
  EXPECT_DOUBLE_EQ(a(2, 1), 3.75);
  EXPECT_DOUBLE_EQ(a(2, 2), 1 / 3.75);
  EXPECT_DOUBLE_EQ(a(3, 1), 4 - 1 / 3.75);
  EXPECT_DOUBLE_EQ(dinv[1], 0.25);
  EXPECT_DOUBLE_EQ(dinv[2], 1 / 3.75);
  EXPECT_DOUBLE_EQ(dinv[3], 1 / (4 - 1 / 3.75));
  heat::SolveLDL(a, b, dinv, 3, 2);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(b[i], 1.0, 1e-15);
}

TEST(HeatBandSolvers, SingleEquationAndNoCoupling) {
  for (int n : {1, 4}) {
    BandMatrix a;
    a.Resize(n, 1);
    std::vector<double> b(n + 1), dinv(n + 1);
    for (int i = 1; i <= n; ++i) {
      a(i, 1) = i + 1.0;
      b[i] = 3.0 * (i + 1.0);
    }
    BandMatrix c = a;
    std::vector<double> d = b;
    heat::SolveBandGauss(a, b, n, 1);
    heat::DecomposeLDL(c, dinv, n, 1);
    heat::SolveLDL(c, d, dinv, n, 1);
    for (int i = 1; i <= n; ++i) {
      EXPECT_DOUBLE_EQ(b[i], 3.0);
      EXPECT_DOUBLE_EQ(d[i], 3.0);
    }
  }
}

TEST(HeatBandSolvers, ZeroPivotIsADivisionByZero) {
  BandMatrix a;
  a.Resize(2, 2);
  a(1, 1) = 1;
  a(1, 2) = 1;
  a(2, 1) = 1;  // singular: second pivot 0
  std::vector<double> b = {0, 1, 1}, dinv(3);
  BandMatrix c = a;
  try {
    heat::SolveBandGauss(a, b, 2, 2);
    FAIL();
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrDivisionByZero);
  }
  EXPECT_THROW(heat::DecomposeLDL(c, dinv, 2, 2), platform::PlatformError);
}

// A random symmetric positive definite band matrix.
BandMatrix RandomBand(int n, int w, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  BandMatrix a;
  a.Resize(n, w);
  for (int i = 1; i <= n; ++i)
    for (int j = 2; j <= w && i + j - 1 <= n; ++j) a(i, j) = u(rng);
  for (int i = 1; i <= n; ++i) a(i, 1) = 2.0 * w + u(rng);
  return a;
}

// The solves with a factored matrix run the bodies of the active vector unit: each unit the
// processor has must give the plain code's bits.
class HeatSolverBodies : public testsupport::OnEachVectorUnit {};
VARDELO_ON_EACH_VECTOR_UNIT(HeatSolverBodies);

TEST_P(HeatSolverBodies, SplitEliminationRepeatsTheCombinedOneExactly) {
  // Widths below, at and past the vectors' lengths and their unrolled groups.
  const int shapes[][2] = {{40, 1}, {40, 2}, {60, 9}, {130, 17}, {300, 75}};
  for (const auto& shape : shapes) {
    const int n = shape[0], w = shape[1];
    const BandMatrix a = RandomBand(n, w, 7 + w);
    BandMatrix eliminated = a, multiplier;
    heat::EliminateBandGauss(eliminated, multiplier, n, w);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-100, 100);
    for (int trial = 0; trial < 3; ++trial) {
      std::vector<double> b(n + 1);
      for (int i = 1; i <= n; ++i) b[i] = u(rng);
      std::vector<double> split = b;
      BandMatrix combined = a;
      heat::SolveBandGauss(combined, b, n, w);
      heat::SolveEliminatedBandGauss(eliminated, multiplier, split, n, w);
      for (int i = 1; i <= n; ++i)
        ASSERT_EQ(std::memcmp(&b[i], &split[i], sizeof b[i]), 0) << "w " << w << " trial " << trial << " row " << i;
    }
  }
}

TEST_P(HeatSolverBodies, SplitSolveKeepsEveryBitWhereRowsEndInZeros) {
  // Rows whose last entries are zeros of either sign, and right-hand sides that make the
  // sums zeros of either sign or not finite: each unknown has the bits of the combined
  // solve, which takes every term.
  for (const int w : {7, 23}) {
    const int n = 50;
    BandMatrix a = RandomBand(n, w, 11);
    for (int i = 1; i <= n; ++i)
      for (int j = 2 + i % 5; j <= w && i + j - 1 <= n; ++j) a(i, j) = j % 2 ? 0.0 : -0.0;
    BandMatrix eliminated = a, multiplier;
    heat::EliminateBandGauss(eliminated, multiplier, n, w);
    const double inf = std::numeric_limits<double>::infinity();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-100, 100);
    for (int trial = 0; trial < 4; ++trial) {
      std::vector<double> b(n + 1);
      for (int i = 1; i <= n; ++i)
        b[i] = trial == 0 ? u(rng) : i % 3 == 0 ? -0.0 : i % 3 == 1 ? 0.0 : u(rng) * (trial - 1);
      if (trial == 3) b[n - 2] = inf;
      std::vector<double> split = b;
      BandMatrix combined = a;
      heat::SolveBandGauss(combined, b, n, w);
      heat::SolveEliminatedBandGauss(eliminated, multiplier, split, n, w);
      for (int i = 1; i <= n; ++i)
        ASSERT_EQ(std::memcmp(&b[i], &split[i], sizeof b[i]), 0) << "w " << w << " trial " << trial << " row " << i;
    }
  }
}

TEST_P(HeatSolverBodies, SolveFormsTheProductOfItsSolutionToTheBit) {
  // The product formed alongside the solve is MultiplySymmetricBand's for the solution, at
  // every width (the product's matrix with zero entries of both signs); a solution that is
  // not finite forms none.
  const int n = 40;
  for (const int w : {1, 2, 9, 40}) {
    const BandMatrix a = RandomBand(n, w, 20 + w);
    BandMatrix eliminated = a, multiplier;
    heat::EliminateBandGauss(eliminated, multiplier, n, w);
    BandMatrix b = RandomBand(n, w, 40 + w);
    for (int i = 1; i <= n; ++i)
      for (int j = 2; j <= w && i + j - 1 <= n; ++j)
        if ((i + j) % 3 == 0) b(i, j) = j % 2 ? 0.0 : -0.0;
    std::vector<double> x(n + 1), y(n + 1, 7.0), expected(n + 1);
    for (int i = 1; i <= n; ++i) x[i] = 10.0 * i - 133.0;
    ASSERT_TRUE(heat::SolveEliminatedBandGauss(eliminated, multiplier, x, n, w, &b.ProductTerms(n, w), y.data()));
    heat::MultiplySymmetricBand(b, x.data(), expected.data(), n, w);
    for (int i = 1; i <= n; ++i)
      ASSERT_EQ(std::memcmp(&y[i], &expected[i], sizeof y[i]), 0) << "w " << w << " row " << i;
    x.assign(n + 1, 1.0);
    x[n / 2] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(heat::SolveEliminatedBandGauss(eliminated, multiplier, x, n, w, &b.ProductTerms(n, w), y.data()));
  }
}

TEST_P(HeatSolverBodies, CholeskySolveSubtractsInTheStatedOrder) {
  // U^T y = b with each y(i) = b(i) - u(j, i) y(j) over j from the first row of the band
  // up, then z = D^-1 y, then U x = z from the last row up, a row whose x(m) is zero
  // adding nothing: the solve gives these sums to the last bit, whatever the width.
  const int shapes[][2] = {{40, 1}, {40, 2}, {40, 5}, {40, 13}, {40, 40}, {200, 61}};
  for (const auto& shape : shapes) {
    const int n = shape[0], w = shape[1];
    BandMatrix u = RandomBand(n, w, w);
    std::vector<double> dinv(n + 1);
    heat::DecomposeLDL(u, dinv, n, w);
    std::mt19937 rng(w);
    std::uniform_real_distribution<double> value(-100, 100);
    std::vector<double> b(n + 1);
    for (int i = 1; i <= n; ++i) b[i] = i % 4 == 0 ? 0.0 : value(rng);
    std::vector<double> x = b;
    for (int i = 2; i <= n; ++i)
      for (int j = std::max(1, i - w + 1); j <= i - 1; ++j) x[i] = x[i] - u(j, i - j + 1) * x[j];
    for (int i = 1; i <= n; ++i) x[i] = dinv[i] * x[i];
    for (int m = n; m >= 2; --m)
      for (int l = std::max(1, m - w + 1); l <= m - 1 && x[m] != 0.0; ++l) x[l] = x[l] - x[m] * u(l, m - l + 1);
    heat::SolveLDL(u, b, dinv, n, w);
    for (int i = 1; i <= n; ++i)
      ASSERT_EQ(std::memcmp(&b[i], &x[i], sizeof b[i]), 0) << "n " << n << " w " << w << " row " << i;
  }
}

TEST(HeatBandSolvers, GaussAndCholeskyAgree) {
  const int n = 80, w = 12;
  const BandMatrix a = RandomBand(n, w, 11);
  std::vector<double> x(n + 1), b(n + 1, 0.0);
  for (int i = 1; i <= n; ++i) x[i] = std::sin(i);
  for (int i = 1; i <= n; ++i)  // b = a x from the symmetric band
    for (int m = std::max(1, i - w + 1); m <= std::min(n, i + w - 1); ++m)
      b[i] += (m >= i ? a(i, m - i + 1) : a(m, i - m + 1)) * x[m];
  BandMatrix g = a, c = a;
  std::vector<double> bg = b, bc = b, dinv(n + 1);
  heat::SolveBandGauss(g, bg, n, w);
  heat::DecomposeLDL(c, dinv, n, w);
  heat::SolveLDL(c, bc, dinv, n, w);
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(bg[i], x[i], 1e-12);
    EXPECT_NEAR(bc[i], x[i], 1e-12);
  }
}

// ---- ICCG

TEST(HeatIccg, CompressedRowsOfTheThreeByThree) {
  const BandMatrix a = ThreeByThree();
  std::vector<double> values;
  std::vector<int> rowStart, columns;
  int count = 0;
  heat::ConvertBandToCSR(a, values, rowStart, columns, 3, count, 2);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::vector<int>(rowStart.begin() + 1, rowStart.end()), (std::vector<int>{1, 2, 4, 6}));
  EXPECT_EQ(std::vector<int>(columns.begin() + 1, columns.end()), (std::vector<int>{1, 1, 2, 2, 3}));
  EXPECT_EQ(std::vector<double>(values.begin() + 1, values.end()), (std::vector<double>{4, 1, 4, 1, 4}));
  EXPECT_EQ(heat::FindCSREntry(rowStart, columns, 3, 2), 4);
  EXPECT_EQ(heat::FindCSREntry(rowStart, columns, 3, 1), 0);  // before the first stored column
  EXPECT_EQ(heat::FindCSREntry(rowStart, columns, 2, 3), 0);  // past the diagonal
  heat::IcFactor f;
  heat::PrepareICCG(values, rowStart, columns, 3, 2, f);
  EXPECT_EQ(std::vector<double>(values.begin() + 1, values.end()), (std::vector<double>{1, 0.25, 1, 0.25, 1}));
  EXPECT_FALSE(f.zeroPivot);
}

TEST(HeatIccg, FindsAColumnBetweenTwoStoredOnes) {
  BandMatrix a;
  a.Resize(3, 3);
  a(1, 1) = a(2, 1) = a(3, 1) = 4;
  a(1, 3) = 1;  // a(3, 1) stored, a(3, 2) not
  std::vector<double> values;
  std::vector<int> rowStart, columns;
  int count = 0;
  heat::ConvertBandToCSR(a, values, rowStart, columns, 3, count, 3);
  EXPECT_EQ(heat::FindCSREntry(rowStart, columns, 3, 2), 0);
  EXPECT_EQ(heat::FindCSREntry(rowStart, columns, 3, 1), rowStart[3]);
}

TEST(HeatIccg, SmallSystemsConvergeAndZeroRightHandSideGivesZero) {
  platform::ScopedFakeUI ui;
  const BandMatrix a = ThreeByThree();
  std::vector<double> values, x = {0, 5, 6, 5};
  std::vector<int> rowStart, columns;
  int count = 0;
  heat::IcFactor f;
  heat::ConvertBandToCSR(a, values, rowStart, columns, 3, count, 2);
  heat::SolveICCG(values, x, rowStart, columns, 3, count, 2, f);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(x[i], 1.0, 1e-6);
  std::vector<double> zero(4, 0.0);
  EXPECT_TRUE(heat::SolvePreparedICCG(values, rowStart, columns, 3, f, zero));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(zero[i], 0.0);
  EXPECT_TRUE(ui->messages.empty());
}

TEST(HeatIccg, AgreesWithTheBandSolverOnALargerSystem) {
  platform::ScopedFakeUI ui;
  const int n = 300, w = 17;
  const BandMatrix a = RandomBand(n, w, 5);
  std::vector<double> b(n + 1);
  for (int i = 1; i <= n; ++i) b[i] = 10 + std::cos(0.1 * i);
  BandMatrix g = a;
  std::vector<double> exact = b, x = b, values;
  heat::SolveBandGauss(g, exact, n, w);
  std::vector<int> rowStart, columns;
  int count = 0;
  heat::IcFactor f;
  heat::ConvertBandToCSR(a, values, rowStart, columns, n, count, w);
  heat::SolveICCG(values, x, rowStart, columns, n, count, w, f);
  double err = 0, norm = 0;
  for (int i = 1; i <= n; ++i) {
    err = std::max(err, std::fabs(x[i] - exact[i]));
    norm = std::max(norm, std::fabs(exact[i]));
  }
  EXPECT_LT(err, 1e-5 * norm);
}

// The preconditioner's two substitutions as they read plainly: L z' = r row by row, z'
// multiplied by the pivots, then L^T z = z' from the last row up, each row's terms in the
// order of its columns.
std::vector<double> PlainPreconditioner(int n, const std::vector<int>& rowStart, const std::vector<int>& columns,
                                        const heat::IcFactor& f, const std::vector<double>& r) {
  const std::vector<double>& L = f.FactorValue;
  const std::vector<double>& inv = f.FactorInversePivot;
  std::vector<double> z(static_cast<std::size_t>(n) + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    const int diag = rowStart[j + 1] - 1;
    double zj = r[j];
    for (int pos = rowStart[j]; pos < diag; ++pos) zj = zj - L[pos] * z[columns[pos]];
    z[j] = zj / L[diag];
  }
  for (int j = 1; j <= n; ++j) z[j] = z[j] / inv[j];
  for (int l = n; l >= 1; --l) {
    const int diag = rowStart[l + 1] - 1;
    z[l] = z[l] / L[diag];
    for (int pos = rowStart[l]; pos < diag; ++pos) z[columns[pos]] = z[columns[pos]] - L[pos] * z[l];
  }
  return z;
}

// The preconditioned conjugate gradients as the textbook states them, every dot product
// summed in index order and each entry of A p as its row reads: the stored entries left of
// the diagonal, the diagonal, then the entries below it, nearest row first. Returns whether
// it converged; x holds the solution then.
bool PlainICCG(const std::vector<double>& values, const std::vector<int>& rowStart, const std::vector<int>& columns,
               int n, const heat::IcFactor& f, std::vector<double>& x, int& iterations) {
  const std::size_t size = static_cast<std::size_t>(n) + 1;
  auto dot = [n](const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum = sum + a[i] * b[i];
    return sum;
  };
  std::vector<std::vector<int>> below(size);  // positions of column j's entries under the diagonal
  for (int i = 1; i <= n; ++i)
    for (int pos = rowStart[i]; pos < rowStart[i + 1] - 1; ++pos) below[columns[pos]].push_back(pos);
  std::vector<int> rowOf(values.size(), 0);
  for (int i = 1; i <= n; ++i)
    for (int pos = rowStart[i]; pos < rowStart[i + 1]; ++pos) rowOf[pos] = i;

  for (int i = 1; i <= n; ++i) x[i] = f.Scale[i] * x[i];
  const double norm = std::sqrt(dot(x, x));
  iterations = 0;
  if (norm == 0.0) {
    for (int i = 1; i <= n; ++i) x[i] = 0.0;
    return true;
  }
  const double tolerance = 1e-6 * norm;
  std::vector<double> r = x, q(size, 0.0);
  for (int i = 1; i <= n; ++i) x[i] = 0.0;
  std::vector<double> z = PlainPreconditioner(n, rowStart, columns, f, r);
  std::vector<double> p = z;
  double rho = dot(p, r);
  for (int k = 1; k <= std::max(n, 100); ++k) {
    iterations = k;
    for (int j = 1; j <= n; ++j) {
      const int diag = rowStart[j + 1] - 1;
      double sum = 0.0;
      for (int pos = rowStart[j]; pos < diag; ++pos) sum = sum + values[pos] * p[columns[pos]];
      sum = sum + values[diag] * p[j];
      for (const int pos : below[j]) sum = sum + values[pos] * p[rowOf[pos]];
      q[j] = sum;
    }
    const double pq = dot(p, q);
    const double alpha = rho / pq;
    for (int i = 1; i <= n; ++i) {
      x[i] = x[i] + alpha * p[i];
      r[i] = r[i] - alpha * q[i];
    }
    const double rr = dot(r, r);
    z = PlainPreconditioner(n, rowStart, columns, f, r);
    const double beta = -dot(q, z) / pq;
    for (int i = 1; i <= n; ++i) p[i] = z[i] + beta * p[i];
    rho = dot(p, r);
    const double residual = std::sqrt(rr);
    if (!std::isfinite(residual)) return false;
    if (residual <= tolerance) {
      for (int i = 1; i <= n; ++i) x[i] = f.Scale[i] * x[i];
      return true;
    }
  }
  return false;
}

TEST_P(HeatSolverBodies, PreconditionerAndIterationTakeThePlainStepsToTheBit) {
  platform::ScopedFakeUI ui;
  // Grids of nx by ny nodes numbered along x, each coupled to its neighbours in x and y with
  // random weights and barely diagonally dominant: a band of width nx + 1 with zeros inside,
  // as the heat run's matrices have, so that the incomplete factor is not exact and the
  // iteration takes many steps. The last node of a row has no neighbour in x: rows of the
  // matrix without their neighbour to the left take the preconditioner's other path.
  const int grids[][2] = {{5, 10}, {10, 30}, {40, 10}};
  for (const auto& grid : grids) {
    const int nx = grid[0], ny = grid[1], n = nx * ny, w = nx + 1;
    SCOPED_TRACE("grid " + std::to_string(nx) + " x " + std::to_string(ny));
    std::mt19937 weights(n);
    std::uniform_real_distribution<double> coupling(-1.0, -0.1);
    BandMatrix a;
    a.Resize(n, w);
    for (int i = 1; i <= n; ++i) {
      if (i % nx != 0) a(i, 2) = coupling(weights);
      if (i + nx <= n) a(i, w) = coupling(weights);
    }
    for (int i = 1; i <= n; ++i) {
      double off = 0.0;
      for (int j = 2; j <= w && i + j - 1 <= n; ++j) off += std::fabs(a(i, j));
      for (int k = std::max(1, i - w + 1); k < i; ++k) off += std::fabs(a(k, i - k + 1));
      a(i, 1) = off + 0.01;
    }
    std::vector<double> values;
    std::vector<int> rowStart, columns;
    int count = 0;
    heat::ConvertBandToCSR(a, values, rowStart, columns, n, count, w);
    heat::IcFactor f;
    heat::PrepareICCG(values, rowStart, columns, n, w, f);
    ASSERT_FALSE(f.zeroPivot);

    std::mt19937 rng(n + w);
    std::uniform_real_distribution<double> u(-50, 50);
    std::vector<double> r(n + 1), z(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) r[i] = u(rng);
    heat::ApplyICPreconditioner(n, rowStart, columns, f, r, z);
    const std::vector<double> plainZ = PlainPreconditioner(n, rowStart, columns, f, r);
    for (int i = 1; i <= n; ++i) ASSERT_EQ(std::memcmp(&z[i], &plainZ[i], sizeof z[i]), 0) << "z " << i;

    std::vector<double> x(n + 1), plainX(n + 1);
    for (int i = 1; i <= n; ++i) x[i] = plainX[i] = 20.0 + u(rng);
    int plainIterations = 0;
    ASSERT_TRUE(PlainICCG(values, rowStart, columns, n, f, plainX, plainIterations));
    ASSERT_TRUE(heat::SolvePreparedICCG(values, rowStart, columns, n, f, x));
    EXPECT_EQ(f.iterations, plainIterations);
    EXPECT_GT(plainIterations, 10);
    for (int i = 1; i <= n; ++i) ASSERT_EQ(std::memcmp(&x[i], &plainX[i], sizeof x[i]), 0) << "x " << i;
  }
}

// The solver's two failures carry their messages; the run's caller shows them once the
// run's files are closed, so the solver itself shows nothing.
TEST(HeatIccg, ZeroPivotAndNonConvergenceEndTheRunWithTheirMessages) {
  platform::ScopedFakeUI ui;
  std::vector<std::string> messages;
  {
    BandMatrix a;  // singular [[4, 4], [4, 4]]: the scaled pivot of row 2 is 0
    a.Resize(2, 2);
    a(1, 1) = a(1, 2) = a(2, 1) = 4;
    std::vector<double> values, x = {0, 1, 1};
    std::vector<int> rowStart, columns;
    int count = 0;
    heat::IcFactor f;
    heat::ConvertBandToCSR(a, values, rowStart, columns, 2, count, 2);
    try {
      heat::SolveICCG(values, x, rowStart, columns, 2, count, 2, f);
      FAIL();
    } catch (const heat::HeatRunError& e) {
      EXPECT_EQ(e.title(), "計算エラ－");
      messages.push_back(e.what());
    }
  }
  {
    const BandMatrix a = ThreeByThree();
    std::vector<double> values, x = {0, 1, NAN, 1};
    std::vector<int> rowStart, columns;
    int count = 0;
    heat::IcFactor f;
    heat::ConvertBandToCSR(a, values, rowStart, columns, 3, count, 2);
    try {
      heat::SolveICCG(values, x, rowStart, columns, 3, count, 2, f);
      FAIL();
    } catch (const heat::HeatRunError& e) {
      EXPECT_EQ(e.title(), "計算エラ－");
      messages.push_back(e.what());
    }
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"０で割りました！", "ソルバー計算が収束しません！"}));
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
