// The FEM results of the picture window: the crack-width mesh of the FEM mesh modes, its
// displacements ("3.WJ2"), the Gauss-point principal stresses (".sre") and the nodal crack
// indices (".fem").
#include "pictures/fem_results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/format.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

using pictures::PictureData;
using pictures::PictureView;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A crack mesh of two quadrilaterals side by side (nodes 1..6, cm), computational nodes
// 1..8: element 1 has 1, 2, 3, 4 and element 2 the crack-line twins 5, 6, 7, 8.
model::FEMCrackMeshData TwoElementMesh(int steps) {
  model::FEMCrackMeshData m;
  m.NodeCount = 6;
  m.ElementCount = 2;
  m.DisplacementNodeCount = 8;
  m.CrackStepCount = static_cast<int16_t>(steps);
  m.CrackNodeX.ReDim(6);
  m.CrackNodeY.ReDim(6);
  const double xy[7][2] = {{0, 0}, {0, 0}, {10, 0}, {20, 0}, {0, 5}, {10, 5}, {20, 5}};
  for (int n = 1; n <= 6; ++n)
    m.CrackNodeX(n) = static_cast<float>(xy[n][0]), m.CrackNodeY(n) = static_cast<float>(xy[n][1]);
  m.CrackElementTable.ReDim(2, 10);
  const int rows[3][11] = {{}, {0, 1, 1, 2, 5, 4, 1, 2, 3, 4, 3}, {0, 1, 2, 3, 6, 5, 5, 6, 7, 8, 4}};
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 10; ++k) m.CrackElementTable(e, k) = static_cast<int16_t>(rows[e][k]);
  return m;
}

class FEMResults : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
  }
  std::string Base() const { return dir.file("f"); }
  void Write(const std::string& ext, const std::string& bytes) const { testsupport::WriteBytes(Base() + ext, bytes); }

  // "3.WJ2" as the FEM run writes it: the coordinate block, then the given blocks, each
  // computational node's x and y in 12 columns.
  static std::string Displacements(int ncn, const std::vector<std::function<double(int, int)>>& blocks) {
    std::string s;
    auto line = [&](double x, double y) {
      model::AppendField(s, x, "0.0000E+00", 12);
      model::AppendField(s, y, "0.0000E+00", 12);
      s += "\r\n";
    };
    for (int k = 1; k <= ncn; ++k) line(k, -k);
    for (const auto& b : blocks)
      for (int k = 1; k <= ncn; ++k) line(b(k, 1), b(k, 2));
    return s;
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  PictureData data;
  PictureView view;
};

TEST_F(FEMResults, StressMeshCornersFromTheCrackMesh) {
  model::FEMCrackMeshData m = TwoElementMesh(1);
  m.CrackElementTable(2, 4) = 9;  // beyond NodeCount
  for (const bool deformation : {true, false}) {
    data = PictureData{};
    pictures::LoadFEMStressMesh(m, deformation, data, view);
    EXPECT_EQ(data.ElementNodes(1, 0), 3);  // the material
    EXPECT_EQ(data.ElementNodes(2, 3), 9);
    EXPECT_EQ(data.PicCornerX(1, 2), 10.0);
    EXPECT_EQ(data.PicCornerY(1, 3), 5.0);
    EXPECT_EQ(data.PicCornerX(2, 3), 0.0);  // node 9 has no coordinates
    EXPECT_EQ(data.PicCornerY(2, 3), 0.0);
    EXPECT_EQ(data.PicCornerX(2, 5), data.PicCornerX(2, 1));
    EXPECT_EQ(data.PicCornerX(2, 5), 10.0);
    EXPECT_EQ(data.StageElementCount, 2);
    EXPECT_EQ(view.PicFirstElement, 1);
    EXPECT_EQ(view.PicLastElement, 2);
  }
}

TEST_F(FEMResults, CornersMoveByTheirComputationalNodes) {
  pictures::LoadFEMStressMesh(TwoElementMesh(2), true, data, view);
  data.CrackMesh = TwoElementMesh(2);
  data.DataFileName = dir.file("other.dat");  // another project's file: not read
  // Node k: x = 0.01 k s, y = -0.02 k s at step s; nodes 1..4 are no corner of element 2.
  Write("3.WJ2", Displacements(8, {[](int k, int a) { return (a == 1 ? 0.01 : -0.02) * k; },
                                   [](int k, int a) { return (a == 1 ? 0.02 : -0.04) * k; }}));
  ASSERT_TRUE(pictures::ReadDisplacement(Base(), data));
  EXPECT_TRUE(data.DisplacementLoaded);
  EXPECT_EQ(data.ResultLastStep, 2);
  EXPECT_EQ(data.ElementNodes(2, 1), 5);
  EXPECT_EQ(data.ElementGeometricNodes(2, 1), 2);
  EXPECT_FLOAT_EQ(static_cast<float>(pictures::CornerDisplacement(data, 3, 1, 2, 2)), 0.14f);  // node 7
  EXPECT_FLOAT_EQ(static_cast<float>(pictures::CornerDisplacement(data, 5, 2, 2, 1)), -0.10f);
  EXPECT_EQ(pictures::CornerDisplacement(data, 1, 1, 1, 0), 0.0);
  // Largest over every corner and step: node 8 at step 2.
  EXPECT_FLOAT_EQ(static_cast<float>(data.MaxDisplacement), 0.16f);
  EXPECT_FLOAT_EQ(static_cast<float>(data.MaxAbsDisplacement), 0.32f);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(FEMResults, DisplacementBlocksPresentAreTheResults) {
  const auto negative = [](int k, int) { return -0.5 * k; };
  const struct {
    int announced;
    int blocks;
    bool cutLast;
    bool ok;
    int last;
    double maxSigned, maxAbs;
  } cases[] = {
      {3, 1, false, true, 1, 0.0, 4.0},  // an external-load run: one block
      {2, 2, true, false, 1, 0.0, 4.0},  // the second block cut short
      {1, 1, false, true, 1, 0.0, 4.0},  // all negative: the signed maximum stays 0
      {3, 0, false, true, 0, 0.0, 0.0},  // a run stopped in its first step: no block
      {3, 1, true, false, 0, 0.0, 0.0},  // the first block cut short
  };
  for (const auto& c : cases) {
    data = PictureData{};
    pictures::LoadFEMStressMesh(TwoElementMesh(c.announced), true, data, view);
    data.CrackMesh = TwoElementMesh(c.announced);
    std::string text = Displacements(8, std::vector<std::function<double(int, int)>>(c.blocks, negative));
    if (c.cutLast) text.resize(text.size() - 60);
    Write("3.WJ2", text);
    ui->messages.clear();
    EXPECT_EQ(pictures::ReadDisplacement(Base(), data), c.ok);
    EXPECT_EQ(data.DisplacementLoaded, c.ok);
    EXPECT_EQ(data.ResultLastStep, c.last);
    EXPECT_EQ(data.MaxDisplacement, c.maxSigned);
    EXPECT_EQ(data.MaxAbsDisplacement, c.maxAbs);
    if (c.ok) {
      EXPECT_TRUE(ui->messages.empty());
    } else {
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_THAT(ui->messages[0].text, StartsWith("Error Number =  62"));
      EXPECT_THAT(ui->messages[0].text, HasSubstr("3.WJ2"));
    }
  }
}

// ".sre": the header, the lift table, then per record 2 values and per element and Gauss
// point 11: 2 unused, X, Y, 4 unused, σ1, σ2, direction.
struct SreLift {
  int firstStep, nodes, elements;
};
std::string Sre(int steps, int nodes, int elements, const std::vector<SreLift>& lifts,
                const std::function<std::vector<double>(int record, int e, int g)>& point) {
  std::string s = std::to_string(lifts.size()) + " " + std::to_string(steps) + " " + std::to_string(nodes) + " " +
                  std::to_string(elements) + "\r\n";
  for (const SreLift& l : lifts)
    s += std::to_string(l.firstStep) + " " + std::to_string(l.nodes) + " " + std::to_string(l.elements) + "\r\n";
  int record = 0;
  for (std::size_t i = 0; i < lifts.size(); ++i) {
    const int next = i + 1 < lifts.size() ? lifts[i + 1].firstStep : steps;
    for (int k = lifts[i].firstStep; k < next; ++k) {
      ++record;
      s += "9 9\r\n";
      for (int e = 1; e <= lifts[i].elements; ++e)
        for (int g = 1; g <= 9; ++g) {
          const std::vector<double> v = point(record, e, g);  // X, Y, σ1, σ2, direction
          s += "1 2 " + model::FormatNumber(v[0], "0.0###") + " " + model::FormatNumber(v[1], "0.0###") + " 3 4 5 6 ";
          s += model::FormatNumber(v[2], "0.0###") + " " + model::FormatNumber(v[3], "0.0###") + " " +
               model::FormatNumber(v[4], "0.0###") + "\r\n";
        }
    }
  }
  return s;
}

TEST_F(FEMResults, GaussStressRecordsAreNumberedFromOne) {
  // StepCount 10, the only lift from step 0: ten records at steps 1..10.
  Write(".sre", Sre(10, 4, 2, {{0, 4, 2}}, [](int r, int e, int g) {
          return std::vector<double>{r * 100.0 + g, -e - 0.5, 0.1 * r + 0.01 * g, -0.5 * e, 45.0};
        }));
  ASSERT_TRUE(pictures::ReadStress(Base(), data));
  EXPECT_TRUE(data.GaussStressLoaded);
  EXPECT_EQ(data.StepCounter, 10);
  EXPECT_EQ(data.ResultLastStep, 10);
  EXPECT_EQ(data.ElementCount, 2);
  EXPECT_EQ(data.LiftStageTable(2, 1), 10);
  EXPECT_EQ(data.PicPrincipalStress(1, 1, 1, 0), 0.0f);
  EXPECT_FLOAT_EQ(data.PicPrincipalStress(1, 3, 2, 1), 0.13f);
  EXPECT_FLOAT_EQ(data.PicPrincipalStress(1, 9, 1, 10), 1.09f);
  EXPECT_FLOAT_EQ(data.PicPrincipalStress(2, 9, 2, 10), -1.0f);
  EXPECT_FLOAT_EQ(data.PicPrincipalStress(3, 4, 2, 7), 45.0f);
  // The coordinates of the last record read.
  EXPECT_EQ(data.PicGaussPointXY(1, 5, 1), 1005.0);
  EXPECT_EQ(data.PicGaussPointXY(2, 5, 2), -2.5);
  // σ1 from 0.11 to 1.09: -> 1..2.
  EXPECT_EQ(data.StressRangeBottom, 1);
  EXPECT_EQ(data.StressRangeTop, 2);
  EXPECT_FLOAT_EQ(static_cast<float>(data.PicMaxPrincipalStress), 1.09f);
}

TEST_F(FEMResults, GaussStressRangeMovesAwayFromZero) {
  // One record: Gauss point 1 has σ1 = a, the others b.
  const struct {
    double a, b, bottom, top;
  } cases[] = {{0.4, 2.5, 1, 3}, {-3.2, -0.5, -5, -2}, {0.0, 0.0, 1, 1}, {-3.2, 2.5, -5, 3}};
  for (const auto& c : cases) {
    Write(".sre", Sre(1, 4, 1, {{0, 4, 1}}, [&](int, int, int g) {
            return std::vector<double>{0, 0, g == 1 ? c.a : c.b, 0, 0};
          }));
    data = PictureData{};
    ASSERT_TRUE(pictures::ReadStress(Base(), data));
    EXPECT_EQ(data.StressRangeBottom, c.bottom) << c.a << " " << c.b;
    EXPECT_EQ(data.StressRangeTop, c.top) << c.a << " " << c.b;
  }
  // No record: the range keeps its starting points, each moved.
  Write(".sre", Sre(0, 4, 1, {{0, 4, 1}}, nullptr));
  data = PictureData{};
  ASSERT_TRUE(pictures::ReadStress(Base(), data));
  EXPECT_EQ(data.StressRangeBottom, 101);
  EXPECT_EQ(data.StressRangeTop, -101);
}

TEST_F(FEMResults, LargestPrincipalStressOfTheLastRecordAndOfAll) {
  // Lift 1 starts where lift 2 does: no records of its own. Record 1 has |σ2| = 7, record 2
  // is all zero.
  Write(".sre", Sre(2, 4, 1, {{0, 4, 1}, {0, 4, 1}}, [](int r, int, int) {
          return r == 1 ? std::vector<double>{0, 0, 3.0, -7.0, 0} : std::vector<double>(5, 0.0);
        }));
  ASSERT_TRUE(pictures::ReadStress(Base(), data));
  EXPECT_EQ(data.StepCounter, 2);
  EXPECT_EQ(data.PicMaxPrincipalStress, 0.0);
  EXPECT_EQ(data.PicMaxPrincipalStressAllSteps, 7.0);
}

TEST_F(FEMResults, BadGaussStressFilesAreReportedWithoutHugeTables) {
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {"1 10 4 30000\r\n0 4 1\r\n", "要素数 30000"},
      {"1 10 4000 1\r\n0 4 1\r\n", "節点数 4000"},
      {"1 32000 4 1\r\n0 4 1\r\n", "ステップ数 32000"},
      {"1 10 4 1\r\n0 4 2\r\n", "リフト段階の要素数 2"},
      {"3 2 4 1\r\n0 4 1\r\n2 4 1\r\n0 4 1\r\n", "ステップの記録の数 3"},
      {"1 3 4 1\r\n0 4 1\r\n9 9 1 2 3\r\n", "Error Number =  62"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    if (std::string(c.says).starts_with("ステップの記録"))  // records enough to pass the step count
      for (int r = 0; r < 3; ++r) {
        text += "0 0\r\n";
        for (int g = 0; g < 9; ++g) text += "0 0 0 0 0 0 0 0 1 1 1\r\n";
      }
    Write(".sre", text);
    data = PictureData{};
    ui->messages.clear();
    EXPECT_FALSE(pictures::ReadStress(Base(), data));
    ASSERT_EQ(ui->messages.size(), 1u) << c.says;
    EXPECT_THAT(ui->messages[0].text, HasSubstr(c.says));
    EXPECT_LE(data.PicPrincipalStress.LastElement(), 3000);
    EXPECT_FALSE(data.GaussStressLoaded);
  }
}

// A header may count 3000 elements while its lift stage holds one: each step keeps the
// values of the elements its record holds, not a block for every element of the header.
TEST_F(FEMResults, AStepHoldsTheElementsOfItsStageOnly) {
  Write(".sre", Sre(3, 4, 3000, {{0, 4, 1}}, [](int r, int, int g) {
          return std::vector<double>{0, 0, r + 0.1 * g, 0, 0};
        }));
  ASSERT_TRUE(pictures::ReadStress(Base(), data));
  const pictures::PictureData& read = data;
  for (int step = 1; step <= 3; ++step) {
    ASSERT_NE(read.PicPrincipalStress.Element(1, step), nullptr);
    EXPECT_EQ(read.PicPrincipalStress.Element(2, step), nullptr);
    EXPECT_EQ(read.PicPrincipalStress.Element(3000, step), nullptr);
    EXPECT_EQ(read.PicPrincipalStress(1, 1, 3000, step), 0.0f);
  }
  EXPECT_FLOAT_EQ(read.PicPrincipalStress(1, 9, 1, 3), 3.9f);
}

TEST_F(FEMResults, FEMCrackIndicesOfTheNodesEachStageLists) {
  // Lift 1 (2 nodes) owns steps 1, 2; lift 2 (3 nodes) steps 3, 4. Node j at record k:
  // stress k + j / 10, strength 2, index k * j.
  std::string s = "2 4 3 6\r\n0 2 1\r\n2 3 2\r\n";
  for (int k = 1; k <= 4; ++k) {
    s += "0 " + std::to_string(10 * k) + "\r\n";
    for (int j = 1; j <= (k <= 2 ? 2 : 3); ++j)
      s += std::to_string(j) + " " + model::FormatNumber(k + j / 10.0, "0.0") + " 2 " + std::to_string(k * j) + "\r\n";
  }
  Write(".fem", s);
  ASSERT_TRUE(pictures::ReadFEMCrackIndex(Base(), data));
  EXPECT_TRUE(data.FEMCrackIndexLoaded);
  EXPECT_EQ(data.FEMResultNodeCount, 3);
  EXPECT_EQ(data.ResultLastStep, 4);
  EXPECT_EQ(data.ResultTime(3), 30.0);
  EXPECT_FLOAT_EQ(data.FEMStressHistory(2, 2), 2.2f);
  EXPECT_EQ(data.CrackIndexHistory(3, 4), 12.0f);
  // Node 3 is not listed at steps 1 and 2: 20.0, 0, 0; step 0 has no record.
  EXPECT_EQ(data.CrackIndexHistory(3, 2), 20.0f);
  EXPECT_EQ(data.FEMStressHistory(3, 2), 0.0f);
  EXPECT_EQ(data.FEMStrengthHistory(3, 2), 0.0f);
  EXPECT_EQ(data.CrackIndexHistory(1, 0), 20.0f);
  EXPECT_TRUE(ui->messages.empty());

  // Cut inside record 4: reported, records 1..3 stay.
  Write(".fem", s.substr(0, s.size() - 8));
  EXPECT_FALSE(pictures::ReadFEMCrackIndex(Base(), data));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, StartsWith("Error Number =  62"));
  EXPECT_EQ(data.ResultLastStep, 3);
  EXPECT_EQ(data.CrackIndexHistory(3, 3), 9.0f);
  EXPECT_FALSE(data.FEMCrackIndexLoaded);

  std::remove((Base() + ".fem").c_str());
  EXPECT_FALSE(pictures::ReadFEMCrackIndex(Base(), data));
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].text, "ファイルが見つかりません。");
  EXPECT_FALSE(ui->busyCursor);
}

TEST_F(FEMResults, TheRunsMeshAndItsOneExternalLoadBlock) {
  // The smallest crack mesh the generator makes: 9 nodes, 4 quadrilaterals and 2 crack
  // joints, 11 computational nodes, 12 steps announced; the run under external loads
  // wrote one block: node k moves by (0.001 k, -0.002 k).
  Write(".cns", "    1    0    0    2   12    0    9    6    0    0    0   11\r\n");
  Write(
      ".f15",
      "    1    0.000    0.000  0  0  0  0  0  0  1  0    1    0    0  0  0  0\r\n"
      "    2   25.000    0.000  0  0  0  0  0  0  1  0    2    0    0  0  0  0\r\n"
      "    3   50.000    0.000  0  0  0  0  0  0  1  0    3    0    0  0  0  0\r\n"
      "    4    0.000   10.000  0  0  0  0  0  0  1  0    4    0    0  0  0  0\r\n"
      "    5   25.000   10.000  0  0  0  0  0  0  2  1    5    6    0  0  0  0\r\n"
      "    6   50.000   10.000  0  0  0  0  0  0  1  0    7    0    0  0  0  0\r\n"
      "    7    0.000   20.000  0  0  0  0  0  0  1  0    8    0    0  0  0  0\r\n"
      "    8   25.000   20.000  0  0  0  0  0  0  2  1    9   10    0  0  0  0\r\n"
      "    9   50.000   20.000  0  0  0  0  0  0  1  0   11    0    0  0  0  0\r\n"
      "    1    0    1    2    5    4    1    2    5    4    3    2    0    2    3    6    5    2    3    7    6    3  "
      "  3    0    4    5    8    7    4    5    9    8    3    4    0    5    6    9    8    6    7   11   10    3    "
      "5    2    5    0    0    0    6    5    0    0    5    6    2    8    0    0    0   10    9    0    0    5\r\n"
      "   12\r\n");
  std::string wj2;
  for (int k = 1; k <= 11; ++k)
    wj2 += model::FormatField(k, "0.0000E+00", 12) + model::FormatField(-k, "0.0000E+00", 12) + "\r\n";
  for (int k = 1; k <= 11; ++k)
    wj2 += model::FormatField(0.001 * k, "0.0000E+00", 12) + model::FormatField(-0.002 * k, "0.0000E+00", 12) + "\r\n";
  Write("3.WJ2", wj2);
  ASSERT_TRUE(pictures::ReadFEMStressMesh(Base(), true, data, view));
  EXPECT_EQ(data.ElementCount, 4);
  EXPECT_EQ(data.PicCornerX(4, 3), 50.0);
  EXPECT_EQ(data.PicCornerY(4, 3), 20.0);
  EXPECT_EQ(view.PicLastElement, 4);
  ASSERT_TRUE(pictures::ReadDisplacement(Base(), data));
  EXPECT_EQ(data.StepCounter, 12);
  EXPECT_EQ(data.ResultLastStep, 1);
  EXPECT_EQ(data.ElementGeometricNodes(4, 1), 5);
  EXPECT_EQ(data.ElementNodes(4, 1), 6);
  EXPECT_FLOAT_EQ(static_cast<float>(pictures::CornerDisplacement(data, 1, 1, 4, 1)), 0.006f);
  EXPECT_EQ(pictures::CornerDisplacement(data, 1, 1, 4, 2), 0.0);
  EXPECT_FLOAT_EQ(static_cast<float>(data.MaxDisplacement), 0.011f);
  EXPECT_FLOAT_EQ(static_cast<float>(data.MaxAbsDisplacement), 0.022f);
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
