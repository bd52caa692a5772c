#include "femcrack/crack_mesh.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "femcrack/crack_mesh_checks.h"
#include "model/fem_crack_mesh.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

using model::Model;
using model::ThermalMesh;
using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// The division and priority data as the chain's dialogs leave them. The defaults are the
// worked example: two sections, ND 4, one rock and one old-concrete row, one inner row of
// the new lift, one rebar row on the lower cover line, one crack (section 1, priority 5, y).
struct Division {
  int nb = 2, nd = 4, lg = 1, lc = 1, nlc = 1;
  std::vector<float> heights{2.0f, 1.0f};  // H1 rock, H2 old concrete (m)
  float hh1 = 0.1f, hh2 = 0.8f;
  std::vector<float> widths{0.3f, 0.2f, 0.2f, 0.3f};  // section width 1 m
  std::vector<float> rebar{1};
  int cn = 1;
  std::vector<int> priorities{5, 7};
  int direction = 1;
  int steps = 120;
  bool vertical = true, horizontal = true;

  void Apply() const {
    ThermalMesh& m = Model();
    m.SectionCount = static_cast<int16_t>(nb);
    m.HalfWidthDivisions = static_cast<int16_t>(nd);
    m.RockLayerCount = static_cast<int16_t>(lg);
    m.OldConcreteLayerCount = static_cast<int16_t>(lc);
    m.LowerLayerCount = static_cast<int16_t>(lg + lc);
    m.NewLayerCount = static_cast<int16_t>(nlc);
    m.LowerLayerHeights.ReDim(static_cast<int>(heights.size()));
    for (size_t k = 0; k < heights.size(); ++k) m.LowerLayerHeights(static_cast<int>(k) + 1) = heights[k];
    m.CoverHeight = hh1;
    m.NewLayerHeight = hh2;
    m.DivisionWidths.ReDim(static_cast<int>(widths.size()));
    for (size_t k = 0; k < widths.size(); ++k) m.DivisionWidths(static_cast<int>(k) + 1) = widths[k];
    m.RebarRowCount = static_cast<int16_t>(rebar.size());
    m.RebarRows.ReDim(static_cast<int>(rebar.size()));
    for (size_t k = 0; k < rebar.size(); ++k) m.RebarRows(static_cast<int>(k) + 1) = rebar[k];
    m.CrackCount = static_cast<int16_t>(cn);
    const int slots = std::max<int>(nb, static_cast<int>(priorities.size()));
    m.CrackSection.ReDim(slots);
    m.CrackPriority.ReDim(slots);
    for (size_t k = 0; k < priorities.size(); ++k) {
      m.CrackSection(static_cast<int>(k) + 1) = static_cast<int16_t>(k + 1);
      m.CrackPriority(static_cast<int>(k) + 1) = static_cast<int16_t>(priorities[k]);
    }
    m.CrackDirectionFlag = static_cast<int16_t>(direction);
    m.CrackStepCount = static_cast<int16_t>(steps);
    m.VerticalDivisionLoaded = vertical;
    m.HorizontalDivisionLoaded = horizontal;
  }
};

class CrackMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    Model().BasePath = dir.file("dam");
  }
  std::string File(const char* ext) const { return dir.file(std::string("dam") + ext); }

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
};

// ---------------------------------------------------------------- the worked example

TEST_F(CrackMeshTest, WorkedExampleNodesAndComputationalNumbers) {
  Division().Apply();
  ASSERT_TRUE(femcrack::GenerateCrackMesh());
  EXPECT_TRUE(ui->messages.empty());
  const ThermalMesh& m = Model();
  // R = 1 + 1 + 1 + 3 = 6 rows of 2 x 4 + 1 = 9 nodes.
  ASSERT_EQ(m.CrackNodeX.UBound(), 54);
  // The centre columns (3 and 7 of each row) of rows 4 to 6 are the crack-line nodes.
  const std::set<int> crackLine{30, 34, 39, 43, 48, 52};
  for (int n = 1; n <= 54; ++n) {
    const bool onLine = crackLine.count(n) > 0;
    EXPECT_EQ(m.CrackNodeSplit(n), onLine ? 2 : 1) << n;
    EXPECT_EQ(m.CrackNodeLinks(n, 1), onLine ? 1 : 0) << n;
    EXPECT_EQ(m.CrackNodeLinks(n, 3) != 0, onLine) << n;
    EXPECT_EQ(m.CrackNodeLinks(n, 4), 0) << n;
    // Section 1 (nodes 30, 39, 48) carries the crack; section 2's line stays without one.
    const bool prioritised = n == 30 || n == 39 || n == 48;
    EXPECT_EQ(m.CrackNodePriority(n), prioritised ? 5 : 0) << n;
    EXPECT_EQ(m.CrackNodeDirection(n), prioritised ? 1 : 0) << n;
    EXPECT_EQ(m.CrackNodeCracked(n), 0);
  }
  // Rows 1 to 3 keep their geometric numbers; row 4 numbers 28 ... 33 in section 1 (the
  // centre twice) and 34 ... 38 in section 2.
  EXPECT_EQ(m.CrackNodeLinks(27, 2), 27);
  EXPECT_EQ(m.CrackNodeLinks(29, 2), 29);
  EXPECT_EQ(m.CrackNodeLinks(30, 2), 30);
  EXPECT_EQ(m.CrackNodeLinks(30, 3), 31);
  EXPECT_EQ(m.CrackNodeLinks(31, 2), 32);
  // Section 2's centre: its node 33 on the left is number 34 (after the second copy 31 of
  // node 30 the numbers run one ahead), so its copies are 35 and 36.
  EXPECT_EQ(m.CrackNodeLinks(33, 2), 34);
  EXPECT_EQ(m.CrackNodeLinks(34, 2), 35);
  EXPECT_EQ(m.CrackNodeLinks(34, 3), 36);
  EXPECT_EQ(m.CrackNodeLinks(54, 2), 60);
  EXPECT_EQ(m.ComputationalNodeCount, 60);
  // Coordinates in cm: node 30 is x = 0.3 + 0.2 m, y = 2 + 1 + 0.1 m; node 34 one section
  // width (1 m) further; node 54 the top right corner at 2 m, 4 m.
  EXPECT_FLOAT_EQ(m.CrackNodeX(30), 50.0f);
  EXPECT_FLOAT_EQ(m.CrackNodeY(30), 310.0f);
  EXPECT_FLOAT_EQ(m.CrackNodeX(34), 150.0f);
  EXPECT_FLOAT_EQ(m.CrackNodeX(10), 0.0f);
  EXPECT_FLOAT_EQ(m.CrackNodeY(10), 200.0f);
  EXPECT_FLOAT_EQ(m.CrackNodeX(54), 200.0f);
  EXPECT_FLOAT_EQ(m.CrackNodeY(54), 400.0f);
}

TEST_F(CrackMeshTest, WorkedExampleElements) {
  Division().Apply();
  ASSERT_TRUE(femcrack::GenerateCrackMesh());
  const auto& t = Model().CrackElementTable;
  // Q = 2 x 4 x 5 = 40, B = 2 x 3 x 1 = 6, J = 2 x 3 = 6.
  for (int e = 1; e <= 52; ++e) EXPECT_EQ(t(e, 1), e <= 40 ? 0 : e <= 46 ? 1 : 2) << e;
  // Element row 1 rock, row 2 old concrete, rows 3 to 5 new concrete.
  for (int e = 1; e <= 40; ++e) EXPECT_EQ(t(e, 10), e <= 8 ? 1 : e <= 16 ? 2 : 3) << e;
  auto row = [&](int e, int from) {
    std::vector<int> v;
    for (int k = from; k < from + 4; ++k) v.push_back(t(e, k));
    return v;
  };
  // Element 1: the lower left quadrilateral, counter-clockwise from the lower left.
  EXPECT_EQ(row(1, 2), (std::vector<int>{1, 2, 11, 10}));
  EXPECT_EQ(row(1, 6), (std::vector<int>{1, 2, 11, 10}));
  // Lower cover row, left and right of section 1's crack line.
  EXPECT_EQ(row(18, 2), (std::vector<int>{20, 21, 30, 29}));
  EXPECT_EQ(row(18, 6), (std::vector<int>{20, 21, 30, 29}));
  EXPECT_EQ(row(19, 2), (std::vector<int>{21, 22, 31, 30}));
  EXPECT_EQ(row(19, 6), (std::vector<int>{21, 22, 32, 31}));
  // Bar 42 spans both divisions next to the crack line, over node 30.
  EXPECT_EQ(row(42, 2), (std::vector<int>{31, 29, 0, 0}));
  EXPECT_EQ(row(42, 6), (std::vector<int>{32, 29, 0, 0}));
  EXPECT_EQ(t(42, 10), 4);
  // Joint 47 ties the right copy (31) to the left copy (30) of node 30.
  EXPECT_EQ(row(47, 2), (std::vector<int>{30, 0, 0, 0}));
  EXPECT_EQ(row(47, 6), (std::vector<int>{31, 30, 0, 0}));
  EXPECT_EQ(t(47, 10), 5);
  // The last joint is section 2's top node 52; row 6 numbers 50 ... 60, section 2's centre
  // copies being its 8th and 9th: 57 and 58.
  EXPECT_EQ(row(52, 2), (std::vector<int>{52, 0, 0, 0}));
  EXPECT_EQ(row(52, 6), (std::vector<int>{58, 57, 0, 0}));
}

TEST_F(CrackMeshTest, WorkedExampleFilesAndReadBack) {
  Division().Apply();
  ASSERT_TRUE(femcrack::GenerateCrackMesh());
  EXPECT_EQ(ReadBytes(File(".cns")),
            "    2    2    1    4  120    1   54   52    3    1    1   60\r\n"
            "  1\r\n");
  const std::vector<std::string> lines = CrlfLines(ReadBytes(File(".f15")));
  ASSERT_EQ(lines.size(), 56u);  // 54 node lines, the element line, the step line
  EXPECT_EQ(lines[0], "    1    0.000    0.000  0  0  0  0  0  0  1  0    1    0    0  0  0  0");
  EXPECT_EQ(lines[29], "   30   50.000  310.000  0  0  0  0  0  0  2  1   30   31    0  0  1  5");
  EXPECT_EQ(lines[33], "   34  150.000  310.000  0  0  0  0  0  0  2  1   35   36    0  0  0  0");
  EXPECT_EQ(lines[54].size(), 55u * 52u);
  EXPECT_EQ(lines[54].substr(41 * 55, 55), "   42    1   31   29    0    0   32   29    0    0    4");
  EXPECT_EQ(lines[55], "  120");

  // The loader gives back the same mesh (coordinates to 0.001 cm).
  ThermalMesh generated = Model();
  ThermalMesh& m = Model();
  m.CrackNodeX.Erase();
  m.CrackElementTable.Erase();
  m.CrackNodeLinks.Erase();
  m.CrackNodePriority.Erase();
  ASSERT_TRUE(model::ReadFEMCrackMesh());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(m.NodeCount, 54);
  EXPECT_EQ(m.ElementCount, 40);
  EXPECT_EQ(m.CrackNodeCount, 54);
  EXPECT_EQ(m.CrackElementCount, 52);
  EXPECT_EQ(m.DisplacementNodeCount, 60);
  EXPECT_EQ(m.CrackStepCount, 120);
  EXPECT_EQ(m.StepCounter, 120);
  for (int n = 1; n <= 54; ++n) {
    EXPECT_NEAR(m.CrackNodeX(n), generated.CrackNodeX(n), 0.001) << n;
    EXPECT_NEAR(m.CrackNodeY(n), generated.CrackNodeY(n), 0.001) << n;
    EXPECT_EQ(m.CrackNodeSplit(n), generated.CrackNodeSplit(n));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.CrackNodeLinks(n, k), generated.CrackNodeLinks(n, k));
    EXPECT_EQ(m.CrackNodeDirection(n), generated.CrackNodeDirection(n));
    EXPECT_EQ(m.CrackNodePriority(n), generated.CrackNodePriority(n));
  }
  for (int e = 1; e <= 52; ++e)
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.CrackElementTable(e, k), generated.CrackElementTable(e, k)) << e;
}

// ---------------------------------------------------------------- other shapes

// One section, ND 2, no lower rows, no inner row, no bar, no crack: worked by hand.
// Rows y 0, 10, 20 cm (HH1 0.1 m); columns x 0, 50, 100 cm. Nodes 5 and 8 are doubled:
// row 2 numbers 4, 5 | 6, 7 and row 3 numbers 8, 9 | 10, 11.
TEST_F(CrackMeshTest, SmallestMeshByHand) {
  Division d;
  d.nb = 1, d.nd = 2, d.lg = 0, d.lc = 0, d.nlc = 0;
  d.heights = {};
  d.widths = {0.5f, 0.5f};
  d.rebar = {};
  d.cn = 0;
  d.priorities = {};
  d.Apply();
  ASSERT_TRUE(femcrack::GenerateCrackMesh());
  const ThermalMesh& m = Model();
  EXPECT_EQ(ReadBytes(File(".cns")), "    1    0    0    2  120    0    9    6    0    0    0   11\r\n");
  const int links[10][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 6}, {7, 0}, {8, 0}, {9, 10}, {11, 0}};
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(m.CrackNodeLinks(n, 2), links[n][0]) << n;
    EXPECT_EQ(m.CrackNodeLinks(n, 3), links[n][1]) << n;
    EXPECT_EQ(m.CrackNodePriority(n), 0);
  }
  EXPECT_FLOAT_EQ(m.CrackNodeY(9), 20.0f);
  EXPECT_FLOAT_EQ(m.CrackNodeX(9), 100.0f);
  const int table[6][10] = {{0, 1, 2, 5, 4, 1, 2, 5, 4, 3}, {0, 2, 3, 6, 5, 2, 3, 7, 6, 3},
                            {0, 4, 5, 8, 7, 4, 5, 9, 8, 3}, {0, 5, 6, 9, 8, 6, 7, 11, 10, 3},
                            {2, 5, 0, 0, 0, 6, 5, 0, 0, 5}, {2, 8, 0, 0, 0, 10, 9, 0, 0, 5}};
  for (int e = 1; e <= 6; ++e)
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.CrackElementTable(e, k), table[e - 1][k - 1]) << e << "," << k;
}

// Properties every generated mesh has, over shapes at the edges of the ranges.
TEST_F(CrackMeshTest, EveryShapeIsConsistent) {
  struct Shape {
    const char* name;
    int nb, nd, lg, lc, nlc;
    std::vector<float> rebar;
    int cn;
  };
  const Shape shapes[] = {
      {"no rock", 3, 6, 0, 2, 2, {1, 3}, 2},
      {"no lower rows", 2, 4, 0, 0, 1, {2}, 2},
      {"two cover rows only", 2, 8, 2, 1, 0, {1}, 0},
      {"ND 2, a bar row on the top", 4, 2, 1, 1, 2, {4}, 3},
      {"no bars", 1, 10, 3, 3, 4, {}, 1},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    Division d;
    d.nb = s.nb, d.nd = s.nd, d.lg = s.lg, d.lc = s.lc, d.nlc = s.nlc;
    d.heights.assign(s.lg + s.lc, 1.5f);
    d.widths.assign(s.nd, 0.25f);
    d.rebar = s.rebar;
    d.cn = s.cn;
    d.priorities.assign(s.nb, 3);
    d.Apply();
    ASSERT_TRUE(femcrack::GenerateCrackMesh());
    ASSERT_TRUE(ui->messages.empty()) << ui->messages.front().text;
    const ThermalMesh& m = Model();
    const int rows = s.lg + s.lc + s.nlc + 3, n = rows * (s.nb * s.nd + 1);
    const int q = s.nb * s.nd * (rows - 1), b = s.nb * (s.nd - 1) * static_cast<int>(s.rebar.size());
    const int j = s.nb * (s.nlc + 2), ncn = n + j;
    EXPECT_EQ(m.ComputationalNodeCount, ncn);
    // Every slot's computational node is one of its geometric node's copies, and every
    // computational node is used.
    std::vector<int> used(ncn + 1, 0);
    auto owns = [&](int geo, int comp) {
      return comp == m.CrackNodeLinks(geo, 2) || (comp != 0 && comp == m.CrackNodeLinks(geo, 3));
    };
    for (int e = 1; e <= q + b + j; ++e) {
      const int kind = m.CrackElementTable(e, 1);
      EXPECT_EQ(kind, e <= q ? 0 : e <= q + b ? 1 : 2) << e;
      if (kind == 2) {
        const int geo = m.CrackElementTable(e, 2);
        EXPECT_EQ(m.CrackElementTable(e, 6), m.CrackNodeLinks(geo, 3)) << e;
        EXPECT_EQ(m.CrackElementTable(e, 7), m.CrackNodeLinks(geo, 2)) << e;
        continue;
      }
      const int slots = kind == 0 ? 4 : 2;
      for (int k = 0; k < slots; ++k) {
        const int geo = m.CrackElementTable(e, 2 + k), comp = m.CrackElementTable(e, 6 + k);
        EXPECT_TRUE(owns(geo, comp)) << "element " << e << " slot " << k + 1;
        ++used[comp];
        // An element right of a crack line takes the right copy.
        if (kind == 0 && m.CrackNodeLinks(geo, 1) == 1) {
          const float centre = m.CrackNodeX(geo);
          const float middle = (m.CrackNodeX(m.CrackElementTable(e, 2)) + m.CrackNodeX(m.CrackElementTable(e, 3))) / 2;
          EXPECT_EQ(comp, m.CrackNodeLinks(geo, middle > centre ? 3 : 2)) << "element " << e;
        }
      }
      if (kind == 1) {
        // Bars lie on their row and never touch a crack-line node.
        EXPECT_EQ(m.CrackNodeY(m.CrackElementTable(e, 2)), m.CrackNodeY(m.CrackElementTable(e, 3)));
        EXPECT_EQ(m.CrackNodeLinks(m.CrackElementTable(e, 2), 1), 0);
        EXPECT_EQ(m.CrackNodeLinks(m.CrackElementTable(e, 3), 1), 0);
        EXPECT_EQ(m.CrackElementTable(e, 10), 4);
      }
    }
    for (int c = 1; c <= ncn; ++c) EXPECT_GT(used[c], 0) << "computational node " << c;
    // The cracks lie in the first CN sections.
    int prioritised = 0;
    for (int node = 1; node <= n; ++node) prioritised += m.CrackNodePriority(node) != 0;
    EXPECT_EQ(prioritised, s.cn * (s.nlc + 2));
    // ND 2: each section's single bar per row runs from its right edge to its left edge.
    if (s.nd == 2 && b > 0) {
      EXPECT_FLOAT_EQ(m.CrackNodeX(m.CrackElementTable(q + 1, 2)) - m.CrackNodeX(m.CrackElementTable(q + 1, 3)), 50.0f);
    }
  }
}

// A priority of 1000 is accepted; the three-character field cannot hold it, so it gets a
// blank of its own and reads back whole (the direction before it stays 1).
TEST_F(CrackMeshTest, PriorityOfAThousandReadsBack) {
  Division d;
  d.priorities = {1000, 1};
  d.cn = 2;
  d.Apply();
  ASSERT_TRUE(femcrack::GenerateCrackMesh());
  const std::vector<std::string> lines = CrlfLines(ReadBytes(File(".f15")));
  EXPECT_EQ(lines[29], "   30   50.000  310.000  0  0  0  0  0  0  2  1   30   31    0  0  1 1000");
  EXPECT_EQ(lines[33], "   34  150.000  310.000  0  0  0  0  0  0  2  1   35   36    0  0  1  1");
  ASSERT_TRUE(model::ReadFEMCrackMesh());
  EXPECT_EQ(Model().CrackNodePriority(30), 1000);
  EXPECT_EQ(Model().CrackNodeDirection(30), 1);
  EXPECT_EQ(Model().CrackNodePriority(34), 1);
  EXPECT_EQ(Model().CrackStepCount, 120);
}

// ---------------------------------------------------------------- refusals

TEST_F(CrackMeshTest, RefusesEveryValueOutOfItsRangeAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(Division&)> change;
    std::vector<std::string> said;  // parts of the message: the value and its range
  };
  const Case cases[] = {
      {"LG + LC above 15", [](Division& d) { d.lg = 9, d.lc = 7, d.heights.assign(16, 0.5f); }, {"（16）", "0 ～ 15"}},
      {"L below 2", [](Division& d) { d.nlc = -1, d.rebar = {}; }, {"L（1）", "2 以上"}},
      {"ND odd", [](Division& d) { d.nd = 5, d.widths.assign(5, 0.2f); }, {"ND（5）", "2 ～ 30 の偶数"}},
      {"ND above 30", [](Division& d) { d.nd = 32, d.widths.assign(32, 0.1f); }, {"ND（32）", "2 ～ 30"}},
      {"ND 0", [](Division& d) { d.nd = 0, d.widths = {}; }, {"ND（0）"}},
      {"NB 0", [](Division& d) { d.nb = 0, d.cn = 0; }, {"NB（0）", "1 ～ 12"}},
      {"NB above 12", [](Division& d) { d.nb = 13; }, {"NB（13）", "1 ～ 12"}},
      {"CN above NB",
       [](Division& d) {
         d.cn = 3, d.priorities = {1, 2, 3};
       },
       {"CN（3）", "0 ～ 2"}},
      {"NR above NLC + 1",
       [](Division& d) {
         d.rebar = {1, 2, 2};
       },
       {"NR（3）", "0 ～ 2"}},
      {"NR above 10", [](Division& d) { d.nlc = 12, d.rebar.assign(11, 1.0f); }, {"NR（11）", "0 ～ 10"}},
      {"rebar row 0", [](Division& d) { d.rebar = {0}; }, {"鉄筋 1 段目", "（0）", "1 ～ 3"}},
      {"rebar row above NLC + 2", [](Division& d) { d.rebar = {4}; }, {"（4）", "1 ～ 3"}},
      {"rebar row rounding to 0", [](Division& d) { d.rebar = {0.5f}; }, {"（0.5）", "1 ～ 3"}},
      {"height 0",
       [](Division& d) {
         d.heights = {2.0f, 0.0f};
       },
       {"H2（0）", "0 より大きい"}},
      {"negative cover", [](Division& d) { d.hh1 = -0.1f; }, {"HH1（-0.1）"}},
      {"inner height 0", [](Division& d) { d.hh2 = 0; }, {"HH2（0）"}},
      {"width 0",
       [](Division& d) {
         d.widths = {0.3f, 0.0f, 0.0f, 0.3f};
       },
       {"W2（0）"}},
      {"priority 0",
       [](Division& d) {
         d.priorities = {0, 1};
       },
       {"セクション 1 の優先順位（0）", "1 ～ 1000"}},
      {"priority above 1000",
       [](Division& d) {
         d.priorities = {1001, 1};
       },
       {"（1001）", "1 ～ 1000"}},
      {"no vertical division", [](Division& d) { d.vertical = false; }, {"要素分割（縦方向）"}},
      {"no horizontal division", [](Division& d) { d.horizontal = false; }, {"要素分割（横方向）"}},
      {"no steps", [](Division& d) { d.steps = 0; }, {"ステップ数（0）", "1 ～ 9999"}},
      // 12 x 30 + 1 = 361 nodes a row: 28 rows are 10108 nodes.
      {"nodes above 9999",
       [](Division& d) { d.nb = 12, d.nd = 30, d.widths.assign(30, 0.01f), d.nlc = 23; },
       {"節点数（10108）", "9999"}},
      // 27 rows x 361 = 9747 nodes; 9360 + 3480 + 288 = 13128 elements.
      {"elements above 9999",
       [](Division& d) { d.nb = 12, d.nd = 30, d.widths.assign(30, 0.01f), d.nlc = 22, d.rebar.assign(10, 2.0f); },
       {"要素数（13128）", "9999"}},
      // 9747 nodes and 9360 + 348 + 288 = 9996 elements fit; 9747 + 12 x 24 = 10035
      // computational nodes do not.
      {"computational nodes above 9999",
       [](Division& d) { d.nb = 12, d.nd = 30, d.widths.assign(30, 0.01f), d.nlc = 22; },
       {"計算節点数（10035）", "9999"}},
      // 2 sections of 50 m: 10000.000 cm.
      {"width of 100 m",
       [](Division& d) {
         d.widths = {12.5f, 12.5f, 12.5f, 12.5f};
       },
       {"断面の幅", "10000.000 cm"}},
      {"height of 100 m",
       [](Division& d) {
         d.heights = {90.0f, 9.0f}, d.hh1 = 0.5f;
       },
       {"断面の高さ", "10000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(".f15"), "old mesh");
    WriteBytes(File(".cns"), "old header");
    ui->messages.clear();
    model::ResetModel();
    model::InitConstants();
    Model().BasePath = dir.file("dam");
    Division d;
    c.change(d);
    d.Apply();
    EXPECT_FALSE(femcrack::GenerateCrackMesh());
    ASSERT_EQ(ui->messages.size(), 1u);
    for (const std::string& part : c.said)
      EXPECT_NE(ui->messages[0].text.find(part), std::string::npos) << ui->messages[0].text;
    EXPECT_NE(ui->messages[0].text.find("作成されていません"), std::string::npos);
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(ReadBytes(File(".f15")), "old mesh");
    EXPECT_EQ(ReadBytes(File(".cns")), "old header");
    // Nothing of the mesh in memory was replaced either.
    EXPECT_FALSE(Model().CrackNodeX.Allocated());
  }
}

// The largest accepted shapes sit right at the limits.
TEST_F(CrackMeshTest, AcceptsTheLimits) {
  Division d;
  d.nb = 12, d.nd = 30, d.widths.assign(30, 0.01f), d.nlc = 21, d.lg = 1, d.lc = 0, d.heights = {1.0f};
  d.priorities.assign(12, 1000);
  d.cn = 12;
  d.rebar.assign(10, 3.0f);
  d.Apply();
  // 25 rows x 361 = 9025 nodes, + 12 x 23 = 9301 computational nodes; 8640 + 3480 + 276 = 12396
  // elements would be too many, so with ten bar rows this is refused...
  EXPECT_FALSE(femcrack::GenerateCrackMesh());
  // ...and with one bar row (8640 + 348 + 276 = 9264 elements) accepted.
  ui->messages.clear();
  d.rebar = {3.0f};
  d.Apply();
  EXPECT_TRUE(femcrack::GenerateCrackMesh());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(Model().ComputationalNodeCount, 9301);
  ASSERT_TRUE(model::ReadFEMCrackMesh());
  EXPECT_EQ(Model().CrackElementCount, 9264);
  EXPECT_EQ(Model().NodeCount, 9025);  // beyond the thermal capacity of 3000
}

TEST_F(CrackMeshTest, AFailedWriteIsReportedAndLeavesTheOldPair) {
  WriteBytes(File(".f15"), "old mesh");
  WriteBytes(File(".cns"), "old header");
  ASSERT_EQ(::chmod(File(".cns").c_str(), 0444), 0);
  Division().Apply();
  EXPECT_FALSE(femcrack::GenerateCrackMesh());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  70", 0), 0u) << ui->messages[0].text;
  // The mesh file had been replaced before the header failed: it is put back.
  EXPECT_EQ(ReadBytes(File(".f15")), "old mesh");
  EXPECT_EQ(ReadBytes(File(".cns")), "old header");
  ::chmod(File(".cns").c_str(), 0644);

  // Without an old mesh file the new one does not stay alone either.
  ui->messages.clear();
  std::filesystem::remove(File(".f15"));
  ASSERT_EQ(::chmod(File(".cns").c_str(), 0444), 0);
  EXPECT_FALSE(femcrack::GenerateCrackMesh());
  EXPECT_FALSE(std::filesystem::exists(File(".f15")));
  ::chmod(File(".cns").c_str(), 0644);

  // A missing folder: failure 76, nothing written.
  ui->messages.clear();
  Model().BasePath = dir.file("gone/dam");
  EXPECT_FALSE(femcrack::GenerateCrackMesh());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  76", 0), 0u);
}

// A FIFO in the mesh file's place is not read for the bytes to put back (it would wait for a
// writer for good): the new mesh replaces it as it would a missing file.
TEST_F(CrackMeshTest, AFifoInTheMeshFilesPlaceDoesNotBlockTheGeneration) {
  testsupport::MakeFifo(File(".f15"));
  Division().Apply();
  bool generated = false;
  EXPECT_TRUE(testsupport::ReturnsInTime([&] { generated = femcrack::GenerateCrackMesh(); },
                                         [&] { testsupport::ReleaseFifo(File(".f15")); }))
      << "the generation waited on the FIFO";
  EXPECT_TRUE(generated);
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(File(".f15")));
  EXPECT_EQ(CrlfLines(ReadBytes(File(".f15"))).size(), 56u);  // the worked example's mesh
}

// ---------------------------------------------------------------- the checks the dialogs call

TEST(CrackMeshChecks, DialogValues) {
  femcrack::VerticalDivision v{1, 1, 3, {2.0, 1.0}, 0.1, 0.8};
  EXPECT_EQ(femcrack::CheckVerticalDivision(v), "");
  v.LowerLayerHeights = {2.0};
  EXPECT_EQ(femcrack::CheckVerticalDivision(v), "高さ H2が入力されていません。");
  v = {1, 1, 2, {2.0, 1.0}, 0.1, 0};  // HH2 is not used without inner rows
  EXPECT_EQ(femcrack::CheckVerticalDivision(v), "");
  v.RockLayerCount = -1;
  EXPECT_EQ(femcrack::CheckVerticalDivision(v), "岩盤の分割数 LG（-1）は 0 ～ 15 の範囲で入力してください。");

  femcrack::HorizontalDivision h{4, {0.3, 0.2}, 2, {1, 3}, 1};  // the dialog's two width boxes
  EXPECT_EQ(femcrack::CheckHorizontalDivision(h), "");
  h.RebarRows = {1, 3.5};  // 3.5 rounds to 4, above NLC + 2
  EXPECT_EQ(femcrack::CheckHorizontalDivision(h), "鉄筋 2 段目の位置（3.5）は 1 ～ 3 の範囲で入力してください。");
  h.RebarRows = {1, 2.5};  // to 2
  EXPECT_EQ(femcrack::CheckHorizontalDivision(h), "");
  h.DivisionWidths = {0.3};
  EXPECT_EQ(femcrack::CheckHorizontalDivision(h), "幅 W2が入力されていません。");

  femcrack::CrackPriorities p{3, 2, {1000, 1}};
  EXPECT_EQ(femcrack::CheckCrackPriorities(p), "");
  p.CrackCount = 0;  // a crack count of 0 is taken
  EXPECT_EQ(femcrack::CheckCrackPriorities(p), "");
  p = {3, 3, {1, 2}};
  EXPECT_EQ(femcrack::CheckCrackPriorities(p), "セクション 3 の優先順位が入力されていません。");

  EXPECT_EQ(femcrack::CheckCrackStepCount(9999), "");
  EXPECT_NE(femcrack::CheckCrackStepCount(10000), "");
  // 99.99999 m across: 9999.999 cm still fits its field of nine.
  EXPECT_EQ(femcrack::CheckMeshExtent(1, 2, 0, 0, 0, 99.99999), "");
  EXPECT_NE(femcrack::CheckMeshExtent(1, 2, 0, 0, 0, 100.0), "");
}

}  // namespace
