#include "model/section_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/folder_names.h"
#include "support/test_support.h"

using namespace model;

namespace {

struct Block {
  double ax, ay, bx, by, cx, cy, dx, dy;
  std::vector<double> bottomX, topX;  // division points on A-B and D-C (X)
  std::vector<double> leftY, rightY;  // division points on A-D and B-C (Y)
};

// A rectangle divided at the given X and Y lines.
Block Rect(std::vector<double> xs, std::vector<double> ys) {
  return {xs.front(), ys.front(), xs.back(), ys.front(), xs.back(), ys.back(), xs.front(), ys.back(), xs, xs, ys, ys};
}

class SectionMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel();
    InitConstants();
    Model().BasePath = dir.file("wall");
  }

  void SetBlocks(const std::vector<Block>& blocks) {
    ThermalMesh& m = Model();
    const int n = static_cast<int>(blocks.size());
    m.MeshBlockCount = static_cast<int16>(n);
    m.BlockCornerPoint.ReDim(n, 4, 2);
    m.DivisionPointA.ReDim(n, 100, 2);
    m.DivisionPointB.ReDim(n, 100, 2);
    m.DivisionCount.ReDim(n, 2);
    for (int b = 1; b <= n; ++b) {
      const Block& k = blocks[static_cast<std::size_t>(b - 1)];
      const double corners[4][2] = {{k.ax, k.ay}, {k.bx, k.by}, {k.cx, k.cy}, {k.dx, k.dy}};
      for (int c = 1; c <= 4; ++c)
        for (int a = 1; a <= 2; ++a) m.BlockCornerPoint(b, c, a) = corners[c - 1][a - 1];
      m.DivisionCount(b, 1) = static_cast<int16>(k.bottomX.size() - 1);
      m.DivisionCount(b, 2) = static_cast<int16>(k.leftY.size() - 1);
      for (std::size_t i = 0; i < k.bottomX.size(); ++i) {
        m.DivisionPointA(b, static_cast<int>(i) + 1, 1) = k.bottomX[i];
        m.DivisionPointB(b, static_cast<int>(i) + 1, 1) = k.topX[i];
      }
      for (std::size_t j = 0; j < k.leftY.size(); ++j) {
        m.DivisionPointA(b, static_cast<int>(j) + 1, 2) = k.leftY[j];
        m.DivisionPointB(b, static_cast<int>(j) + 1, 2) = k.rightY[j];
      }
    }
  }

  std::string File(const std::string& ext) const { return testsupport::ReadBytes(dir.file("wall" + ext)); }

  // Every corner names an existing node and every node is used by some element.
  static void ExpectConsistentMesh() {
    const ThermalMesh& m = Model();
    std::set<int> used;
    for (int e = 1; e <= m.ElementCount; ++e)
      for (int c = 1; c <= 4; ++c) {
        const int n = m.ElementNodes(e, c);
        EXPECT_GE(n, 1) << "element " << e;
        EXPECT_LE(n, m.NodeCount) << "element " << e;
        used.insert(n);
      }
    if (m.ElementCount > 0) {
      EXPECT_EQ(static_cast<int>(used.size()), m.NodeCount);
    }
  }

  testsupport::TempDir dir;
};

TEST_F(SectionMeshTest, OneBlockWritesRawFilesAndMeshInTheirColumns) {
  SetBlocks({Rect({0, 50, 100}, {0, 50})});
  GenerateSectionMesh();

  const std::string nodes =
      "    1      0.00      0.00\r\n"
      "    2     50.00      0.00\r\n"
      "    3    100.00      0.00\r\n"
      "    4      0.00     50.00\r\n"
      "    5     50.00     50.00\r\n"
      "    6    100.00     50.00\r\n";
  const std::string elements =
      "    1         1         2         5         4\r\n"
      "    2         2         3         6         5\r\n";
  EXPECT_EQ(File(".wno"), "    6\r\n" + nodes);
  EXPECT_EQ(File(".wel"), "    2\r\n" + elements);
  EXPECT_EQ(File(".wme"), "    6    2\r\n" + nodes + elements);

  const ThermalMesh& m = Model();
  EXPECT_EQ(m.NodeCount, 6);
  EXPECT_EQ(m.ElementCount, 2);
  EXPECT_DOUBLE_EQ(m.NodeX(3), 100);
  EXPECT_DOUBLE_EQ(m.NodeY(6), 50);
  EXPECT_EQ(m.ElementNodes(2, 3), 6);
}

TEST_F(SectionMeshTest, SideBySideBlocksShareTheirCommonEdgeNodes) {
  SetBlocks({Rect({0, 50, 100}, {0, 50}), Rect({100, 200}, {0, 50})});
  GenerateSectionMesh();

  // Block 2's nodes on x = 100 (raw 7 and 9) become nodes 3 and 6 of block 1.
  EXPECT_EQ(File(".wme"),
            "    8    3\r\n"
            "    1      0.00      0.00\r\n"
            "    2     50.00      0.00\r\n"
            "    3    100.00      0.00\r\n"
            "    4      0.00     50.00\r\n"
            "    5     50.00     50.00\r\n"
            "    6    100.00     50.00\r\n"
            "    7    200.00      0.00\r\n"
            "    8    200.00     50.00\r\n"
            "    1         1         2         5         4\r\n"
            "    2         2         3         6         5\r\n"
            "    3         3         7         8         6\r\n");
  // The raw files keep every block's own nodes.
  EXPECT_EQ(File(".wno").substr(0, 7), "   10\r\n");
  EXPECT_EQ(File(".wel"),
            "    3\r\n"
            "    1         1         2         5         4\r\n"
            "    2         2         3         6         5\r\n"
            "    3         7         8        10         9\r\n");
  ExpectConsistentMesh();
}

TEST_F(SectionMeshTest, OnlyCoincidentPointsOfACommonEdgeMerge) {
  // Block 2's left edge has an extra point at y = 25, which stays a node of its own.
  SetBlocks({Rect({0, 100}, {0, 50}), Rect({100, 200}, {0, 25, 50})});
  GenerateSectionMesh();
  const ThermalMesh& m = Model();
  EXPECT_EQ(m.NodeCount, 4 + 6 - 2);
  EXPECT_EQ(m.ElementCount, 3);
  // Element 2 (lower half of block 2): raw 5 (100,0) -> 2, raw 6 -> 5, raw 8 -> 7, raw 7 (100,25) -> 6.
  EXPECT_EQ(m.ElementNodes(2, 1), 2);
  EXPECT_EQ(m.ElementNodes(2, 2), 5);
  EXPECT_EQ(m.ElementNodes(2, 3), 7);
  EXPECT_EQ(m.ElementNodes(2, 4), 6);
  EXPECT_DOUBLE_EQ(m.NodeX(6), 100);
  EXPECT_DOUBLE_EQ(m.NodeY(6), 25);
  ExpectConsistentMesh();
}

TEST_F(SectionMeshTest, ThirdBlockMeetingTheFirstGetsGaplessNumbers) {
  // Block 2 on top of block 1, block 3 to the right of block 1.
  SetBlocks({Rect({0, 100}, {0, 50}), Rect({0, 100}, {50, 100}), Rect({100, 200}, {0, 50})});
  GenerateSectionMesh();
  const ThermalMesh& m = Model();
  ASSERT_EQ(m.NodeCount, 8);
  const int expected[3][4] = {{1, 2, 4, 3}, {3, 4, 6, 5}, {2, 7, 8, 4}};
  for (int e = 1; e <= 3; ++e)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(m.ElementNodes(e, c), expected[e - 1][c - 1]) << e << "," << c;
  const double xy[9][2] = {{0, 0}, {0, 0}, {100, 0}, {0, 50}, {100, 50}, {0, 100}, {100, 100}, {200, 0}, {200, 50}};
  for (int n = 1; n <= 8; ++n) {
    EXPECT_DOUBLE_EQ(m.NodeX(n), xy[n][0]) << n;
    EXPECT_DOUBLE_EQ(m.NodeY(n), xy[n][1]) << n;
  }
  ExpectConsistentMesh();
}

TEST_F(SectionMeshTest, FourBlocksRoundOneCornerMergeIntoNineNodes) {
  // The common corner (100,50) is raw node of all four blocks: the later ones pair with
  // nodes that were themselves merged away and must land on the one node that is kept.
  SetBlocks(
      {Rect({0, 100}, {0, 50}), Rect({100, 200}, {0, 50}), Rect({0, 100}, {50, 100}), Rect({100, 200}, {50, 100})});
  GenerateSectionMesh();
  const ThermalMesh& m = Model();
  ASSERT_EQ(m.NodeCount, 9);
  ASSERT_EQ(m.ElementCount, 4);
  std::set<int> centre;
  for (int e = 1; e <= 4; ++e)
    for (int c = 1; c <= 4; ++c) {
      const int n = m.ElementNodes(e, c);
      if (m.NodeX(n) == 100 && m.NodeY(n) == 50) centre.insert(n);
    }
  EXPECT_EQ(centre.size(), 1u);
  ExpectConsistentMesh();
}

TEST_F(SectionMeshTest, OneBlockKeepsEvenCoincidentNodes) {
  // Two division lines start at the same bottom point (a fan): a single block is never
  // merged, so the bottom keeps two nodes at (50,0).
  Block fan{0, 0, 100, 0, 100, 50, 0, 50, {0, 50, 50, 100}, {0, 40, 60, 100}, {0, 50}, {0, 50}};
  SetBlocks({fan});
  GenerateSectionMesh();
  EXPECT_EQ(Model().NodeCount, 8);
  EXPECT_EQ(Model().ElementCount, 3);
}

TEST_F(SectionMeshTest, NodesMergeOnlyWhenEqualAsWrittenToHundredths) {
  struct Case {
    double rightStart;  // left edge of block 2; block 1 ends at 0.05
    int nodes;
  };
  // 0.05 and 0.06 are 0.00999... apart as doubles but two different hundredths.
  for (const Case& c : {Case{0.05, 6}, Case{0.054, 6}, Case{0.046, 6}, Case{0.06, 8}, Case{0.07, 8}}) {
    SetBlocks({Rect({-100, 0.05}, {0, 50}), Rect({c.rightStart, 100}, {0, 50})});
    GenerateSectionMesh();
    EXPECT_EQ(Model().NodeCount, c.nodes) << c.rightStart;
    ExpectConsistentMesh();
  }
}

TEST_F(SectionMeshTest, SlantedDivisionLinesMeetAtEveryNode) {
  // A(0,0) B(100,10) C(120,110) D(10,100)
  Block q{0, 0, 100, 10, 120, 110, 10, 100, {0, 30, 100}, {10, 80, 120}, {0, 40, 100}, {10, 70, 110}};
  SetBlocks({q});
  GenerateSectionMesh();
  const ThermalMesh& m = Model();
  ASSERT_EQ(m.NodeCount, 9);
  // Ends of the division lines, each on its edge (worked out from the corners).
  auto bottom = [](double x) { return std::pair{x, x * 10.0 / 100.0}; };
  auto top = [](double x) { return std::pair{x, 100 + (x - 10) * 10.0 / 110.0}; };
  auto left = [](double y) { return std::pair{y * 10.0 / 100.0, y}; };
  auto right = [](double y) { return std::pair{100 + (y - 10) * 20.0 / 100.0, y}; };
  auto distance = [](std::pair<double, double> p, std::pair<double, double> q1, double x, double y) {
    const double ux = q1.first - p.first, uy = q1.second - p.second;
    return std::fabs(ux * (y - p.second) - uy * (x - p.first)) / std::hypot(ux, uy);
  };
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      const int n = 3 * (j - 1) + i;
      const double x = m.NodeX(n), y = m.NodeY(n);
      EXPECT_LT(distance(bottom(q.bottomX[i - 1]), top(q.topX[i - 1]), x, y), 0.01) << n;
      EXPECT_LT(distance(left(q.leftY[j - 1]), right(q.rightY[j - 1]), x, y), 0.01) << n;
    }
  // Corners of the block are nodes 1, 3, 7 and 9.
  EXPECT_DOUBLE_EQ(m.NodeX(9), 120);
  EXPECT_DOUBLE_EQ(m.NodeY(9), 110);
  EXPECT_DOUBLE_EQ(m.NodeX(7), 10);
  EXPECT_DOUBLE_EQ(m.NodeY(3), 10);
}

TEST_F(SectionMeshTest, StraightLinesMeetingSlantedOnesTakeTheirOwnFormula) {
  struct Case {
    const char* what;
    Block block;
    std::string nodes;  // worked out from the corners by hand
  };
  const Case cases[] = {
      // Trapezoid A(0,0) B(100,0) C(80,100) D(20,100): horizontal Y lines (dh = 0) meet the
      // slanted X lines x = y/5 and x = 100 - y/5 and the vertical one at 50.
      {"horizontal meets slanted",
       Block{0, 0, 100, 0, 80, 100, 20, 100, {0, 50, 100}, {20, 50, 80}, {0, 50, 100}, {0, 50, 100}},
       "    9\r\n"
       "    1      0.00      0.00\r\n"
       "    2     50.00      0.00\r\n"
       "    3    100.00      0.00\r\n"
       "    4     10.00     50.00\r\n"
       "    5     50.00     50.00\r\n"
       "    6     90.00     50.00\r\n"
       "    7     20.00    100.00\r\n"
       "    8     50.00    100.00\r\n"
       "    9     80.00    100.00\r\n"},
      // A(0,0) B(100,20) C(100,120) D(0,100): vertical X lines (dv = 0) meet Y lines of
      // slope 0.2: y = 0.2 x, y = 50 + 0.2 x, y = 100 + 0.2 x.
      {"vertical meets slanted",
       Block{0, 0, 100, 20, 100, 120, 0, 100, {0, 50, 100}, {0, 50, 100}, {0, 50, 100}, {20, 70, 120}},
       "    9\r\n"
       "    1      0.00      0.00\r\n"
       "    2     50.00     10.00\r\n"
       "    3    100.00     20.00\r\n"
       "    4      0.00     50.00\r\n"
       "    5     50.00     60.00\r\n"
       "    6    100.00     70.00\r\n"
       "    7      0.00    100.00\r\n"
       "    8     50.00    110.00\r\n"
       "    9    100.00    120.00\r\n"},
  };
  for (const Case& c : cases) {
    SetBlocks({c.block});
    GenerateSectionMesh();
    EXPECT_EQ(File(".wno"), c.nodes) << c.what;
  }
}

TEST_F(SectionMeshTest, BlocksThatMakeNoMeshAreRefusedBeforeAnythingIsWritten) {
  // An undivided direction used to add nodes without elements, and no blocks an empty
  // mesh, which the picture then reported as bad coordinates after "done".
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    const char* says;
  };
  const Case cases[] = {
      {"no blocks", {}, "ブロックがありません。"},
      {"Y not divided", {Rect({0, 50, 100}, {0})}, "ブロック1のＹ方向が分割されていません。"},
      {"second block undivided",
       {Rect({0, 100}, {0, 50}), Rect({0}, {50})},
       "ブロック2のＸ方向とＹ方向が分割されていません。"},
  };
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file("wall.wme"), "old");
    resultfiles::RemoveFile(dir.file("wall.wno"));
    Model().NodeCount = 77;
    SetBlocks(c.blocks);
    EXPECT_EQ(MeshGenerationRefusal().rfind(c.says, 0), 0u) << c.what;
    try {
      GenerateSectionMesh();
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), platform::kErrInvalidCall) << c.what;
      EXPECT_EQ(e.description(), MeshGenerationRefusal()) << c.what;
    }
    EXPECT_EQ(File(".wme"), "old") << c.what;
    EXPECT_FALSE(platform::FileExists(dir.file("wall.wno"))) << c.what;
    EXPECT_EQ(Model().NodeCount, 77) << c.what;
  }
}

TEST_F(SectionMeshTest, GenerationClearsLiftAssignments) {
  ThermalMesh& m = Model();
  m.ElementLiftNo.ReDim(m.MaxElements);
  m.ElementLiftNo(1) = 3;
  m.LiftData.ReDim(m.MaxLifts, 5);
  m.LiftData(1, 1) = 2004;
  SetBlocks({Rect({0, 100}, {0, 50})});
  GenerateSectionMesh();
  EXPECT_EQ(m.ElementLiftNo(1), 0);
  EXPECT_EQ(m.LiftData(1, 1), 0);
  EXPECT_EQ(m.ElementLiftNo.UBound(), m.MaxElements);
}

TEST_F(SectionMeshTest, RefusedBlocksWriteNothingAndKeepTheModel) {
  struct Case {
    const char* what;
    Block block;
    int error;
  };
  std::vector<double> fifty;
  for (int k = 0; k <= 50; ++k) fifty.push_back(2.0 * k);
  const Case cases[] = {
      {"zero-width edge", Block{0, 0, 0, 0, 0, 50, 0, 50, {0, 0}, {0, 0}, {0, 50}, {0, 50}}, 11},
      {"50 divisions", Rect(fifty, {0, 50}), 9},
  };
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file("wall.wme"), "old");
    resultfiles::RemoveFile(dir.file("wall.wno"));
    Model().NodeCount = 77;
    SetBlocks({c.block});
    try {
      GenerateSectionMesh();
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), c.error) << c.what;
      EXPECT_NE(e.description().find("ブロック1"), std::string::npos) << c.what;
    }
    EXPECT_EQ(File(".wme"), "old") << c.what;
    EXPECT_FALSE(platform::FileExists(dir.file("wall.wno"))) << c.what;
    EXPECT_EQ(Model().NodeCount, 77) << c.what;
  }
}

TEST_F(SectionMeshTest, TooManyRawNodesIsRefused) {
  ThermalMesh& m = Model();
  m.MaxNodes = 5;
  SetBlocks({Rect({0, 50, 100}, {0, 50})});
  EXPECT_THROW(GenerateSectionMesh(), platform::PlatformError);
  EXPECT_FALSE(platform::FileExists(dir.file("wall.wno")));
}

// ---------------------------------------------------------------- ReadSectionMesh

class ReadSectionMeshTest : public SectionMeshTest {
 protected:
  void SetUp() override {
    SectionMeshTest::SetUp();
    Model().MeshFileName = dir.file("wall.wme");
  }
  void WriteMesh(const std::string& text) { testsupport::WriteBytes(dir.file("wall.wme"), text); }
  const std::string nodes =
      "    1      0.00      0.00\r\n"
      "    2     50.00      0.00\r\n"
      "    3    100.00      0.00\r\n"
      "    4      0.00     50.00\r\n"
      "    5     50.00     50.00\r\n"
      "    6   1100.25    -12.50\r\n";
};

TEST_F(ReadSectionMeshTest, LoadsNodesAndElementsAndClearsAttributes) {
  WriteMesh("    6    2\r\n" + nodes +
            "    1         1         2         5         4\r\n"
            "    2         2         3         6         5\r\n");
  platform::ScopedFakeUI ui;
  ThermalMesh& m = Model();
  m.ElementLiftNo.ReDim(10);
  m.ElementLiftNo(1) = 4;
  EXPECT_TRUE(ReadSectionMesh());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(m.NodeCount, 6);
  EXPECT_EQ(m.ElementCount, 2);
  EXPECT_DOUBLE_EQ(m.NodeX(6), 1100.25);
  EXPECT_DOUBLE_EQ(m.NodeY(6), -12.5);
  EXPECT_EQ(m.ElementNodes(2, 1), 2);
  EXPECT_EQ(m.ElementNodes(2, 4), 5);
  EXPECT_EQ(m.NodeX.UBound(), 6);
  EXPECT_EQ(m.ElementLiftNo.UBound(), 2);
  EXPECT_EQ(m.ElementLiftNo(1), 0);
  EXPECT_EQ(m.ElementProperty.UBound1(), 2);
  EXPECT_EQ(m.LiftData.UBound1(), m.MaxLifts);
}

TEST_F(ReadSectionMeshTest, GeneratedMeshLoadsBack) {
  SetBlocks({Rect({0, 100}, {0, 50}), Rect({0, 100}, {50, 100}), Rect({100, 200}, {0, 50})});
  GenerateSectionMesh();
  const ThermalMesh before = Model();
  platform::ScopedFakeUI ui;
  ASSERT_TRUE(ReadSectionMesh());
  const ThermalMesh& m = Model();
  ASSERT_EQ(m.NodeCount, before.NodeCount);
  ASSERT_EQ(m.ElementCount, before.ElementCount);
  for (int n = 1; n <= m.NodeCount; ++n) EXPECT_EQ(m.NodeX(n), before.NodeX(n));
  for (int e = 1; e <= m.ElementCount; ++e)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(m.ElementNodes(e, c), before.ElementNodes(e, c));
}

TEST_F(ReadSectionMeshTest, FailuresShowTheErrorNumberBoxAndKeepWhatWasRead) {
  struct Case {
    const char* what;
    std::string text;
    std::string box;
    int elements;
  };
  const Case cases[] = {
      {"cut element part", "    6    2\r\n" + nodes + "    1         1         2\r\n",
       "Error Number =  62\rファイルにこれ以上データがありません。", 2},
      {"corner beyond the nodes", "    6    1\r\n" + nodes + "    1         1         2         7         4\r\n",
       "Error Number =  9\r要素1の節点番号7はメッシュファイルの節点にありません。", 1},
      // Counts beyond the capacities are refused before the tables are sized, so the mesh of
      // the case before stays whole.
      {"counts beyond the capacities", " 3001    1\r\n" + nodes,
       "Error Number =  9\rメッシュファイルの節点数（3001）または要素数（1）が上限を超えています。", 1},
  };
  for (const Case& c : cases) {
    WriteMesh(c.text);
    platform::ScopedFakeUI ui;
    EXPECT_FALSE(ReadSectionMesh()) << c.what;
    ASSERT_EQ(ui->messages.size(), 1u) << c.what;
    EXPECT_EQ(ui->messages[0].text, c.box) << c.what;
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(Model().NodeCount, 6) << c.what;
    EXPECT_EQ(Model().ElementCount, c.elements) << c.what;
    EXPECT_DOUBLE_EQ(Model().NodeX(6), 1100.25) << c.what;
  }

  resultfiles::RemoveFile(dir.file("wall.wme"));
  platform::ScopedFakeUI ui;
  EXPECT_FALSE(ReadSectionMesh());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Error Number =  53\rファイルが見つかりません。");
}

}  // namespace
