#include "histories/pickers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/crack_mesh_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

using namespace histories;

namespace {

// Two elements side by side, 100 x 100 each, and three bars:
//
//   4 ----- 5 ----- 6      y = 100        bar 3 at (150, 90)
//   |  e1   |  e2   |                     bar 1 at ( 50, 50), bar 2 at (150, 50)
//   1 ----- 2 ----- 3      y = 0
PickerMesh TwoElements() {
  PickerMesh m;
  m.NodeCount = 6;
  m.ElementCount = 2;
  m.NodeX.ReDim(6);
  m.NodeY.ReDim(6);
  const double xy[7][2] = {{0, 0}, {0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}, {200, 100}};
  for (int i = 1; i <= 6; ++i) {
    m.NodeX(i) = xy[i][0];
    m.NodeY(i) = xy[i][1];
  }
  m.ElementNodes.ReDim(2, 4);
  const int corners[3][4] = {{0, 0, 0, 0}, {1, 2, 5, 4}, {2, 3, 6, 5}};
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 4; ++k) m.ElementNodes(e, k) = static_cast<int16>(corners[e][k - 1]);
  m.BarCount = 3;
  const double bars[4][2] = {{0, 0}, {50, 50}, {150, 50}, {150, 90}};
  for (int b = 1; b <= 3; ++b) {
    m.BarTable(b, 1) = bars[b][0];
    m.BarTable(b, 2) = bars[b][1];
    m.BarTable(b, 3) = 286.5;
  }
  return m;
}

std::vector<int> Selected(const model::Array1<int16>& flags) {
  std::vector<int> out;
  for (int i = 1; i <= flags.UBound(); ++i)
    if (flags(i) != 0) out.push_back(i);
  return out;
}

std::vector<int> PointNumbers(const HistorySeries& s) {
  std::vector<int> out;
  for (int i = 1; i <= s.SeriesCount; ++i) out.push_back(s.SeriesPointNo(i));
  return out;
}

// Three steps; the value of point j at step k is 10 j + k (so each series tells its point).
HistoryData ThreeSteps(int points, int bars) {
  HistoryData d;
  d.StepCount = 3;
  d.ResultTime.ReDim(3);
  for (int k = 1; k <= 3; ++k) d.ResultTime(k) = k;
  auto fill = [](NodeStepTable<float>& t, int n) {
    t.ReDim(n, 3);
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= 3; ++k) t(j, k) = static_cast<float>(10 * j + k);
  };
  fill(d.NodeTemperature, points);
  fill(d.StressHistory, points);
  fill(d.CrackIndexHistory, points);
  fill(d.FEMStressHistory, points);
  fill(d.SteelStressHistory, bars);
  fill(d.CrackWidthHistory, bars);
  return d;
}

}  // namespace

TEST(PickerHitTest, NodesInsideTheBandEdgesIncludedEitherDirection) {
  const PickerMesh mesh = TwoElements();
  struct Case {
    const char* what;
    DragBox band;
    bool armed;
    std::vector<int> nodes;
  };
  const Case cases[] = {
      {"around the left element", {-10, -10, 110, 110}, true, {1, 2, 4, 5}},
      {"the same dragged from the upper right", {110, 110, -10, -10}, true, {1, 2, 4, 5}},
      {"the same from the lower right", {110, -10, -10, 110}, true, {1, 2, 4, 5}},
      {"edges through the nodes", {0, 0, 100, 100}, true, {1, 2, 4, 5}},
      {"the left edge just past the nodes", {0.001, 0, 100, 100}, true, {2, 5}},
      {"a line along the top row", {0, 100, 200, 100}, true, {4, 5, 6}},
      {"a click (no drag)", {-10, -10, 110, 110}, false, {}},
  };
  for (const Case& c : cases) {
    PickerMarks marks;
    marks.Size(mesh);
    NodeOutInCheck(mesh, marks, c.band, c.armed);
    EXPECT_EQ(Selected(marks.NodeSelected), c.nodes) << c.what;
  }
}

TEST(PickerHitTest, AnElementNeedsAllFourCornersInside) {
  const PickerMesh mesh = TwoElements();
  struct Case {
    DragBox band;
    std::vector<int> elements;
  };
  const Case cases[] = {
      {{0, 0, 100, 100}, {1}},       // edges through e1's corners
      {{0, 0, 199, 100}, {1}},       // e2 cut by the band
      {{200, 100, 100, 0}, {2}},     // reversed
      {{-1, -1, 201, 101}, {1, 2}},  //
      {{0, 0, 100, 99.9}, {}},       // e1's top corners outside
  };
  for (const Case& c : cases) {
    PickerMarks marks;
    marks.Size(mesh);
    ElementOutInCheck(mesh, marks, c.band, true);
    EXPECT_EQ(Selected(marks.ElementSelected), c.elements);
  }
  // A corner naming no node of the mesh is never inside.
  PickerMesh broken = mesh;
  broken.ElementNodes(1, 3) = 99;
  PickerMarks marks;
  marks.Size(broken);
  ElementOutInCheck(broken, marks, {-1, -1, 201, 101}, true);
  EXPECT_EQ(Selected(marks.ElementSelected), std::vector<int>{2});
}

TEST(PickerHitTest, HighlightsTheHitsInYellow) {
  model::ResetModel();
  const PickerMesh mesh = TwoElements();
  PickerMarks marks;
  marks.Size(mesh);
  editors::DrawList list;
  NodeOutInCheck(mesh, marks, {90, 90, 110, 110}, true, {&list, 2.0});
  ASSERT_EQ(list.Commands().size(), 1u);  // node 5 only
  const editors::DrawCommand& c = list.Commands()[0];
  EXPECT_EQ(c.kind, editors::DrawCommand::Kind::Circle);
  EXPECT_TRUE(c.filled);
  EXPECT_EQ(c.fill, model::RGB(255, 255, 0));
  EXPECT_EQ(c.x1, 100);
  EXPECT_EQ(c.radius, 2.0);
}

TEST(PickerRelease, TwoDragsOverTheSameNodesGiveOneSeriesEachInAscendingOrder) {
  const PickerMesh mesh = TwoElements();
  PickerMarks marks;
  marks.Size(mesh);
  // Right column first, then the middle and right columns again.
  EXPECT_EQ(ReleasePicks(PickKind::Nodes, mesh, marks, {190, -5, 210, 105}, true), 2);  // 3, 6
  EXPECT_EQ(ReleasePicks(PickKind::Nodes, mesh, marks, {210, 105, 90, -5}, true), 4);   // 2, 3, 5, 6
  EXPECT_EQ(marks.NodeMark(3), 2);
  // A click after them adds nothing.
  EXPECT_EQ(ReleasePicks(PickKind::Nodes, mesh, marks, {0, 0, 0, 0}, false), 4);

  const HistoryData data = ThreeSteps(6, 3);
  HistorySeries s;
  StoreNodeTemp(mesh, marks, data, s);
  EXPECT_EQ(s.SeriesCount, 4);
  EXPECT_EQ(PointNumbers(s), (std::vector<int>{2, 3, 5, 6}));
  // Series 3 is node 5: 51, 52, 53 at steps 1..3; step 0 is never filled.
  EXPECT_EQ(s.SeriesValue(0, 3), 0.0);
  EXPECT_EQ(s.SeriesValue(1, 3), 51.0);
  EXPECT_EQ(s.SeriesValue(3, 3), 53.0);
  EXPECT_EQ(s.SeriesValue(2, 1), 22.0);
}

TEST(PickerRelease, BarModesTestTheBarsOnly) {
  for (const char* mode :
       {"CPMCrackWidth", "CPMSteelStress", "SurfaceSteelStress", "SurfaceCrackWidth", "HybridCPSteelStress"}) {
    EXPECT_EQ(NodePickKind(mode), PickKind::Bars) << mode;
  }
  for (const char* mode : {"Temperature", "CPMStress", "CPMCrackIndex", "HybridCPCrackWidth", "HybridSteelDraw"})
    EXPECT_EQ(NodePickKind(mode), PickKind::Nodes) << mode;

  const PickerMesh mesh = TwoElements();
  PickerMarks marks;
  marks.Size(mesh);
  // The band holds nodes 2, 3, 5, 6 and bars 2 and 3.
  EXPECT_EQ(ReleasePicks(NodePickKind("CPMSteelStress"), mesh, marks, {90, -10, 210, 110}, true), 2);
  EXPECT_TRUE(Selected(marks.NodeMark).empty());
  EXPECT_EQ(Selected(marks.BarMark), (std::vector<int>{2, 3}));

  const HistoryData data = ThreeSteps(6, 3);
  HistorySeries s;
  NodePickerStore("CPMSteelStress")(mesh, marks, data, s);
  EXPECT_EQ(PointNumbers(s), (std::vector<int>{2, 3}));
  EXPECT_EQ(s.SeriesValue(1, 2), 31.0);  // bar 3, step 1
  NodePickerStore("CPMCrackWidth")(mesh, marks, data, s);
  EXPECT_EQ(s.SeriesValue(3, 1), 23.0);  // bar 2, step 3
}

TEST(PickerRelease, ElementPicksAndTheirStores) {
  const PickerMesh mesh = TwoElements();
  PickerMarks marks;
  marks.Size(mesh);
  EXPECT_EQ(ReleasePicks(PickKind::Elements, mesh, marks, {210, 110, 90, -10}, true), 1);
  EXPECT_EQ(ReleasePicks(PickKind::Elements, mesh, marks, {-10, -10, 210, 110}, true), 2);
  EXPECT_TRUE(Selected(marks.NodeMark).empty());
  const HistoryData data = ThreeSteps(6, 3);
  HistorySeries s;
  for (const char* mode : {"FEMStress", "FEMCrackIndex", "SurfaceStress", "SurfaceCrackIndex"}) {
    ASSERT_NE(ElementPickerStore(mode), nullptr) << mode;
    ElementPickerStore(mode)(mesh, marks, data, s);
    EXPECT_EQ(PointNumbers(s), (std::vector<int>{1, 2})) << mode;
    EXPECT_EQ(s.SeriesValue(2, 2), 22.0) << mode;
  }
}

TEST(PickerStore, AfterAClearingTheGraphHasNoSeries) {
  const PickerMesh mesh = TwoElements();
  PickerMarks marks;
  marks.Size(mesh);
  ReleasePicks(PickKind::Nodes, mesh, marks, {-10, -10, 210, 110}, true);
  const HistoryData data = ThreeSteps(6, 3);
  HistorySeries s;
  StoreCPStress(mesh, marks, data, s);
  EXPECT_EQ(s.SeriesCount, 6);

  // Re-activation clears the marks; the selection of the last band is still set but is
  // not picked again.
  marks.ClearNodeMarks();
  EXPECT_EQ(CountMarked(marks, PickKind::Nodes), 0);
  StoreCPStress(mesh, marks, data, s);
  EXPECT_EQ(s.SeriesCount, 0);
  EXPECT_EQ(s.SeriesPointNo.UBound(), 0);
  marks.ClearAll();
  EXPECT_TRUE(Selected(marks.NodeSelected).empty());
}

TEST(PickerStore, ValuesOnlyWhereTheReaderReadThem) {
  PickerMesh mesh = TwoElements();
  PickerMarks marks;
  marks.Size(mesh);
  ReleasePicks(PickKind::Nodes, mesh, marks, {-10, -10, 210, 110}, true);
  // A history of four nodes over two steps, with the graph's StepCount at 3.
  HistoryData data = ThreeSteps(6, 3);
  data.NodeTemperature.ReDim(4, 2);
  data.NodeTemperature(4, 2) = 7.5f;
  HistorySeries s;
  StoreNodeTemp(mesh, marks, data, s);
  ASSERT_EQ(s.SeriesCount, 6);
  EXPECT_EQ(s.SeriesValue.UBound1(), 3);
  EXPECT_EQ(s.SeriesValue(2, 4), 7.5);
  EXPECT_EQ(s.SeriesValue(3, 4), 0.0);  // step beyond the table
  EXPECT_EQ(s.SeriesValue(2, 6), 0.0);  // node beyond the table
  EXPECT_EQ(s.SeriesPointNo(6), 6);
  // The FEM stress of a node picker records the nodes only.
  StoreFEMStress(mesh, marks, data, s);
  EXPECT_EQ(s.SeriesCount, 6);
  EXPECT_EQ(s.SeriesValue(1, 1), 0.0);
}

TEST(PickerStore, TheMembersOfEachMode) {
  struct Case {
    const char* mode;
    StoreMember node;
    StoreMember element;
  };
  const Case cases[] = {
      {"Temperature", StoreNodeTemp, nullptr},
      {"CPMStress", StoreCPStress, nullptr},
      {"HybridCPStress", StoreCPStress, nullptr},
      {"CPMCrackIndex", StoreCPCrackIndex, nullptr},
      {"CPMSteelStress", StoreCPSteelStress, nullptr},
      {"HybridCPSteelStress", StoreCPSteelStress, nullptr},
      {"CPMCrackWidth", StoreCPCrackWidth, nullptr},
      {"HybridCPCrackWidth", StoreHyCPCrackWidth, nullptr},
      {"SurfaceSteelStress", StoreSurfaceSteelStress, nullptr},
      {"SurfaceCrackWidth", StoreSurfaceCrackWidth, nullptr},
      {"SurfaceCrackDepth", StoreSurfaceCrackDepth, nullptr},
      {"FEMCrackWidth", StoreFEMCrackWidth, StoreFEMCrackWidth},
      {"FEMStress", StoreFEMStress, StoreElementFEMStress},
      {"SurfaceCrackIndex", StoreSurfaceCrackIndex, StoreElementSurfaceCrackIndex},
      {"HybridSteelDraw", nullptr, nullptr},
      {"temperature", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NodePickerStore(c.mode), c.node) << c.mode;
    EXPECT_EQ(ElementPickerStore(c.mode), c.element) << c.mode;
  }
}

// ---- the picker's own mesh

class PickerMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    // What an open editor holds: it must still be there after a picker has loaded.
    model::ThermalMesh& m = model::Model();
    m.NodeCount = 2;
    m.ElementCount = 1;
    m.NodeX(2) = 123.5;
    m.ElementNodes(1, 3) = 2;
    m.BarCount = 1;
    m.BarTable(1, 1) = 9;
    m.DefaultStrengthCoefficient(1) = 4.5;
  }
  void ExpectSharedModelUntouched() {
    const model::ThermalMesh& m = model::Model();
    EXPECT_EQ(m.NodeCount, 2);
    EXPECT_EQ(m.ElementCount, 1);
    EXPECT_EQ(m.NodeX(2), 123.5);
    EXPECT_EQ(m.ElementNodes(1, 3), 2);
    EXPECT_EQ(m.BarCount, 1);
    EXPECT_EQ(m.BarTable(1, 1), 9);
    EXPECT_EQ(m.DefaultStrengthCoefficient(1), 4.5);
    EXPECT_EQ(m.CrackNodeCount, 0);
  }
  std::string Base() const { return dir.file("p"); }

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
};

TEST_F(PickerMeshTest, TheRegionMeshAndItsBarsGoIntoThePickersOwnMesh) {
  testsupport::WriteBytes(Base() + ".cm",
                          "    1    3\r\n    3\r\n    4    1\r\n"
                          "    1     0.0     0.0\r\n    2   500.0     0.0\r\n"
                          "    3   500.0   250.0\r\n    4     0.0   250.0\r\n"
                          "    1    1    2    3    4    1\r\n");
  testsupport::WriteBytes(Base() + ".-pt", "0.5\r\n1\r\n2\r\n");
  testsupport::WriteBytes(Base() + ".bar",
                          "    1     100.0     100.0     286.5\r\n    2     400.0     100.0     286.5\r\n");
  PickerMesh mesh;
  ASSERT_TRUE(LoadPickerMesh(NodePickerMeshOf("CPMSteelStress"), Base(), mesh));
  EXPECT_EQ(mesh.NodeCount, 4);
  EXPECT_EQ(mesh.ElementCount, 1);
  EXPECT_EQ(mesh.NodeX(3), 500.0);
  EXPECT_EQ(mesh.NodeY(3), 250.0);
  EXPECT_EQ(mesh.ElementNodes(1, 4), 4);
  EXPECT_EQ(mesh.BarCount, 2);
  EXPECT_EQ(mesh.BarTable(2, 1), 400.0);
  ExpectSharedModelUntouched();
  EXPECT_TRUE(ui->messages.empty());

  // The CP modes read the step ages as well: without them the box names the file, and
  // the mesh read before stays.
  std::filesystem::remove(Base() + ".-pt");
  ASSERT_FALSE(LoadPickerMesh(NodePickerMeshOf("CPMStress"), Base(), mesh));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("Error Number =  53"), std::string::npos);
  EXPECT_NE(ui->messages[0].text.find(".-pt"), std::string::npos);
  EXPECT_EQ(mesh.NodeCount, 4);
  EXPECT_EQ(mesh.BarCount, 0);
  // The surface modes do not.
  ASSERT_TRUE(LoadPickerMesh(NodePickerMeshOf("SurfaceCrackWidth"), Base(), mesh));
  EXPECT_EQ(mesh.BarCount, 2);
  ExpectSharedModelUntouched();
}

TEST_F(PickerMeshTest, TheThermalDeckOfTheLastStage) {
  PickerMesh mesh;
  ASSERT_TRUE(LoadPickerMesh(NodePickerMeshOf("Temperature"), testsupport::Fixture("heat-strip/strip"), mesh));
  EXPECT_EQ(mesh.NodeCount, 6);
  EXPECT_EQ(mesh.ElementCount, 2);
  EXPECT_EQ(mesh.NodeX(6), 2000.0);
  EXPECT_EQ(mesh.NodeY(6), 1000.0);
  EXPECT_EQ(mesh.ElementNodes(2, 3), 6);
  EXPECT_EQ(mesh.BarCount, 0);
  ExpectSharedModelUntouched();

  // A missing deck: the box names it and the picker has no mesh.
  ASSERT_FALSE(LoadPickerMesh(PickerMeshSource::ThermalDeck, Base(), mesh));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("p.dat"), std::string::npos);
  EXPECT_EQ(mesh.NodeCount, 0);
  EXPECT_EQ(mesh.ElementCount, 0);
}

TEST_F(PickerMeshTest, TheCrackMeshInCentimetresWithItsMaterials) {
  editorstest::CrackGrid grid;  // 5 rows of 3 nodes, 50 x 40 cm
  grid.Write(Base());
  PickerMesh mesh;
  ASSERT_TRUE(LoadPickerMesh(ElementPickerMeshOf("FEMStress"), Base(), mesh));
  EXPECT_EQ(mesh.NodeCount, grid.Nodes());
  EXPECT_EQ(mesh.ElementCount, grid.Quads());
  EXPECT_EQ(mesh.NodeX(3), 100.0);  // node 3: column 3 of row 1
  EXPECT_EQ(mesh.NodeY(4), 40.0);   // node 4: column 1 of row 2
  // Quadrilateral 3 (row 2, column 1): nodes 4, 5, 8, 7; material 3.
  EXPECT_EQ(mesh.ElementNodes(3, 1), 4);
  EXPECT_EQ(mesh.ElementNodes(3, 3), 8);
  EXPECT_EQ(mesh.ElementNodes(3, 0), 3);
  EXPECT_EQ(NodePickerMeshOf("FEMCrackWidth"), PickerMeshSource::FEMCrackMesh);
  ExpectSharedModelUntouched();
  EXPECT_EQ(ElementPickerMeshOf("HybridCPSteelStress"), PickerMeshSource::None);
}

TEST_F(PickerMeshTest, ThePictureDrawsElementsBarsAndMarks) {
  model::InitConstants();
  const PickerMesh mesh = TwoElements();
  PickerMarks marks;
  marks.Size(mesh);
  marks.ElementMark(2) = 1;
  marks.NodeMark(1) = 1;
  marks.BarMark(3) = 2;
  editors::DrawList list;
  double range = 0;
  PickerPictureOptions options;
  options.barNumbers = true;
  ASSERT_TRUE(DrawPickerMesh(list, mesh, marks, options, range));
  EXPECT_EQ(range, 200.0);
  EXPECT_EQ(list.Background(), model::RGB(77, 77, 77));
  int green2 = 0, white1 = 0, discs = 0, circles = 0, numbers = 0;
  for (const editors::DrawCommand& c : list.Commands()) {
    using K = editors::DrawCommand::Kind;
    if (c.kind == K::Line && c.color == model::RGB(0, 255, 0) && c.lineWidth == 2) ++green2;
    if (c.kind == K::Line && c.color == model::RGB(255, 255, 255) && c.lineWidth == 1) ++white1;
    if (c.kind == K::Circle && c.filled) {
      ++discs;
      EXPECT_EQ(c.fill, model::RGB(0, 255, 0));
      EXPECT_NEAR(c.radius, 200.0 / 150, 1e-12);
    }
    if (c.kind == K::Circle && !c.filled) ++circles;
    if (c.kind == K::Text) ++numbers;
  }
  EXPECT_EQ(green2, 4);   // element 2
  EXPECT_EQ(white1, 4);   // element 1
  EXPECT_EQ(discs, 2);    // node 1 and bar 3
  EXPECT_EQ(circles, 3);  // every bar
  EXPECT_EQ(numbers, 3);  // the bar view writes the bar numbers

  // No mesh: the X message and nothing drawn.
  ASSERT_FALSE(DrawPickerMesh(list, PickerMesh{}, marks, options, range));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "節点のＸ座標の値が不正です");
}
