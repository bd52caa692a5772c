#include "editors/heat_transfer_edges.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "editors/section_fixture.h"
#include "model/attribute_files.h"
#include "model/colors.h"
#include "model/model.h"
#include "model/section_mesh.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

namespace editors {
namespace {

using Kind = DrawCommand::Kind;
using model::RGB;

constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kCyan = RGB(0, 255, 255);
constexpr Color kGreen = RGB(0, 255, 0);
constexpr Color kYellow = RGB(255, 255, 0);

std::vector<DrawCommand> Lines(const DrawList& list) {
  std::vector<DrawCommand> out;
  for (const DrawCommand& c : list.Commands())
    if (c.kind == Kind::Line) out.push_back(c);
  return out;
}

// Three rows of three 1000 x 1000 elements: the bottom row is existing concrete (lift 0), the
// middle row lift 1, the top row lift 2. Nodes 1..16 row by row from the bottom; element e
// has corners (n, n + 1, n + 5, n + 4) counter-clockwise from its lower left.
class HeatTransferEdgesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    editorstest::SetGridMesh(3, 3, 1000, 1000);
    model::ThermalMesh& m = model::Model();
    for (int e = 1; e <= 9; ++e) m.ElementLiftNo(e) = static_cast<int16_t>((e - 1) / 3);
    m.LiftCount = 2;
    m.BoundaryLift = 1;
    m.BasePath = dir.file("dam");
    (void)OpenConductivityEditor();
  }

  // A finished drag from one model point to another.
  int Band(double x1, double y1, double x2, double y2, DrawList* highlight = nullptr) {
    model::ThermalMesh& m = model::Model();
    m.DragStartX = x1;
    m.DragStartY = y1;
    m.DragEndX = x2;
    m.DragEndY = y2;
    m.RegionSelected = 1;
    return LineOutInCheck(highlight);
  }

  std::vector<int> Picked() const { return editorstest::PickedEdgeElements(); }

  bool PickEmpty() const {
    const model::ThermalMesh& m = model::Model();
    for (int e = 0; e <= m.ElementCount; ++e)
      for (int k = 0; k <= 4; ++k)
        if (m.EdgeSelected(e, k) != 0) return false;
    return true;
  }

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
};

TEST_F(HeatTransferEdgesTest, OpeningEmptiesEveryTableAndNamesTheLift) {
  model::ThermalMesh& m = model::Model();
  m.BoundaryEdgeCount(2) = 5;
  m.BoundaryEdge(2, 5, 1) = 7;
  m.EdgeMark(4, 3) = 1;
  EXPECT_EQ(OpenConductivityEditor(), "第 1 リフト　熱伝達率の入力");
  EXPECT_EQ(m.BoundaryEdgeCount(2), 0);
  EXPECT_EQ(m.BoundaryEdge(2, 5, 1), 0);
  EXPECT_EQ(m.EdgeMark(4, 3), 0);
  EXPECT_EQ(m.BoundaryEdge.UBound1(), 20);
  EXPECT_EQ(m.BoundaryEdge.UBound2(), 750);
  EXPECT_EQ(ConductivityCaption(12), "第 12 リフト　熱伝達率の入力");
}

// What a band picks at lift 1 (rows 0 and 1 drawn, row 2 not there yet).
TEST_F(HeatTransferEdgesTest, ABandPicksTheSidesWhoseTwoCornersItHolds) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    std::vector<int> picked;
  };
  const Case cases[] = {
      // the top of lift 1 over two elements and one corner of the third: two sides; the
      // lift-2 elements sharing those nodes are not pickable yet
      {"top of lift 1", -100, 1900, 2100, 2100, {4, 5}},
      {"the same band dragged the other way", 2100, 2100, -100, 1900, {4, 5}},
      // the internal side between a lift-0 and a lift-1 element: one side of each
      {"internal side", -100, 900, 1100, 1100, {1, 4}},
      // lift 0 is drawn and pickable at every lift
      {"bottom of the body", -100, -100, 3100, 100, {1, 2, 3}},
      // a band of zero width through a vertical line of nodes
      {"zero-width band", 3000, 1000, 3000, 2000, {6}},
      {"one corner only", 2900, 1900, 3100, 2100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Band(c.x1, c.y1, c.x2, c.y2), static_cast<int>(c.picked.size()));
    EXPECT_EQ(Picked(), c.picked);
    EXPECT_TRUE(ui->messages.empty());
  }
  // an element of a corner inside counts it, without giving a side
  Band(-100, 1900, 2100, 2100);
  EXPECT_EQ(model::Model().EdgeSelected(6, 0), 1);
  EXPECT_EQ(model::Model().EdgeSelected(6, 4), 1);
}

TEST_F(HeatTransferEdgesTest, TheHighlightJoinsTheTwoCornersLowerCornerFirst) {
  DrawList highlight;
  Band(-100, 1900, 1100, 2100, &highlight);  // element 4: corners 3 (1000, 2000) and 4 (0, 2000)
  const std::vector<DrawCommand> lines = Lines(highlight);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x1, 1000);
  EXPECT_EQ(lines[0].y1, 2000);
  EXPECT_EQ(lines[0].x2, 0);
  EXPECT_EQ(lines[0].y2, 2000);
  EXPECT_EQ(lines[0].color, kYellow);
  EXPECT_EQ(lines[0].lineWidth, 4);
}

// A band that crosses an element is no boundary: the message, and nothing of the pick
// survives it (before, the elements ahead of the crossed one stayed picked and could be
// handed over although the picture showed nothing).
TEST_F(HeatTransferEdgesTest, ABandCrossingAnElementDropsTheWholePick) {
  Band(-100, 1900, 2100, 2100);
  ASSERT_EQ(Picked(), (std::vector<int>{4, 5}));
  // the tops of the lift-0 elements 1..3, then all four corners of element 4
  DrawList highlight;
  EXPECT_EQ(Band(-100, 900, 3100, 2100, &highlight), 0);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "境界を指定してください。");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(ui->messages[0].title, "");
  EXPECT_TRUE(PickEmpty());
  EXPECT_TRUE(Lines(highlight).empty());
}

// Two opposite corners of an element are its diagonal, not one of its sides.
TEST_F(HeatTransferEdgesTest, OppositeCornersAreNoSide) {
  // one diamond-shaped element: corners bottom, right, top, left
  editorstest::SetMesh({{1000, 0}, {2000, 1000}, {1000, 2000}, {0, 1000}}, {{1, 2, 3, 4}});
  model::Model().ElementLiftNo(1) = 1;
  (void)OpenConductivityEditor();
  EXPECT_EQ(Band(-100, 900, 2100, 1100), 0);  // left and right corners
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "境界を指定してください。");
  EXPECT_TRUE(PickEmpty());
  ui->messages.clear();
  EXPECT_EQ(Band(900, -100, 2100, 1100), 1);  // bottom and right: side 1
  EXPECT_TRUE(ui->messages.empty());
}

// A click without a drag arms nothing: it clears the pick and picks nothing, instead of
// testing a band from the click point to the origin.
TEST_F(HeatTransferEdgesTest, AClickPicksNothing) {
  Band(-100, 1900, 2100, 2100);
  ASSERT_FALSE(PickEmpty());
  model::ThermalMesh& m = model::Model();
  m.DragStartX = 500;
  m.DragStartY = 500;
  m.DragEndX = 0;
  m.DragEndY = 0;
  m.RegionSelected = 0;
  EXPECT_EQ(LineOutInCheck(nullptr), 0);
  EXPECT_TRUE(PickEmpty());
  EXPECT_TRUE(ui->messages.empty());
  // and a drag is evaluated once only
  EXPECT_EQ(Band(-100, 1900, 2100, 2100), 2);
  EXPECT_EQ(m.RegionSelected, 0);
}

TEST_F(HeatTransferEdgesTest, HandingOverMarksTheSidesAndTheLiftPictureDrawsThemGreen) {
  model::ThermalMesh& m = model::Model();
  Band(-100, 900, 1100, 1100);  // element 1 side 3, element 4 side 1
  MarkHandedOverSides();
  EXPECT_EQ(m.EdgeMark(1, 0), 2);
  EXPECT_EQ(m.EdgeMark(1, 3), 1);
  EXPECT_EQ(m.EdgeMark(4, 0), 2);
  EXPECT_EQ(m.EdgeMark(4, 1), 1);
  EXPECT_EQ(m.EdgeMark(2, 0), 1);  // one corner handed over: counted, no side
  EXPECT_EQ(m.EdgeMark(2, 4), 0);

  DrawList list;
  ASSERT_TRUE(DrawConductivityMesh(list, {}));
  EXPECT_TRUE(PickEmpty());  // a redraw forgets the pick
  // the extent takes every element, lift 2 too: range 3000, top edge 3000 + 300
  EXPECT_EQ(m.DrawingRange, 3000);
  ASSERT_TRUE(list.Scale());
  EXPECT_FLOAT_EQ(list.Scale()->top, 3300);
  std::map<Color, int> byColour;
  int green = 0;
  for (const DrawCommand& c : Lines(list)) {
    EXPECT_LE(std::max(c.y1, c.y2), 2000);  // lift 2 is not drawn
    if (c.color == kGreen) {
      ++green;
      EXPECT_EQ(c.lineWidth, 2);
      EXPECT_EQ(c.y1, 1000);
      EXPECT_EQ(c.y2, 1000);
    } else {
      EXPECT_EQ(c.lineWidth, 1);
      ++byColour[c.color];
    }
  }
  EXPECT_EQ(green, 2);
  EXPECT_EQ(byColour[kWhite], 12);  // lift 0
  EXPECT_EQ(byColour[kCyan], 12);   // lift 1
  // at lift 2 the even lift is white too
  m.BoundaryLift = 2;
  DrawList two;
  ASSERT_TRUE(DrawConductivityMesh(two, {}));
  EXPECT_EQ(Lines(two).size(), 36u + 2u);
}

TEST_F(HeatTransferEdgesTest, TheLiftPictureNumbersOnlyTheElementsDrawn) {
  DrawList list;
  ASSERT_TRUE(DrawConductivityMesh(list, {true, false, ""}));
  std::vector<std::string> numbers;
  for (const DrawCommand& c : list.Commands())
    if (c.kind == Kind::Text) numbers.push_back(c.text);
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(HeatTransferEdgesTest, AMeshWithoutWidthShowsTheMessageWithoutTitle) {
  editorstest::SetMesh({{0, 0}, {0, 1000}, {0, 2000}, {0, 3000}}, {{1, 2, 3, 4}});
  DrawList list;
  EXPECT_FALSE(DrawConductivityMesh(list, {false, false, "熱伝達"}));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "節点のＸ座標の値が不正です");
  EXPECT_EQ(ui->messages[0].title, "");
}

// ---- lift by lift, the file and the workflow

class EdgeWorkflowTest : public HeatTransferEdgesTest {
 protected:
  void SetUp() override {
    HeatTransferEdgesTest::SetUp();
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { enabled[std::string(item)] = on; });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }
  std::string File() const { return platform::ReadTextFile(dir.file("dam.wk7")); }
  std::map<std::string, bool> enabled;
};

TEST_F(EdgeWorkflowTest, NextLiftKeepsTheRecordsAndPastTheLastLiftWritesTheFile) {
  model::ThermalMesh& m = model::Model();
  m.BoundaryEdgeCount(1) = 1;
  for (int k = 1; k <= 5; ++k)
    m.BoundaryEdge(1, 1, k) = static_cast<int16_t>(std::vector<int>{4, 10, 9, 12, 9999}[k - 1]);
  m.BoundaryCoefficient(1, 1, 1) = 14;
  m.BoundaryCoefficient(1, 1, 2) = 5;
  m.EdgeMark(4, 3) = 1;

  EXPECT_EQ(NextLift(), LiftStep::NextLift);
  EXPECT_EQ(m.BoundaryLift, 2);
  EXPECT_EQ(m.EdgeMark(4, 3), 0);
  EXPECT_EQ(m.BoundaryEdgeCount(1), 1);
  EXPECT_FALSE(platform::FileExists(dir.file("dam.wk7")));
  EXPECT_TRUE(enabled.empty());

  EXPECT_EQ(NextLift(), LiftStep::Finished);
  // lift 1: one record, 75 columns; lift 2: no side handed over
  EXPECT_EQ(File(), std::string(" 1 \r\n"
                                "     4    10     9    12  9999        14.0000         5.0000         0.0000\r\n"
                                " 0 \r\n"));
  EXPECT_EQ(enabled, (std::map<std::string, bool>{{"mnuTemperatureRise", true}}));
}

TEST_F(EdgeWorkflowTest, EndOnTheFirstLiftWritesEveryLift) {
  model::Model().LiftCount = 3;
  ASSERT_TRUE(EndConductivity());
  EXPECT_EQ(File(), " 0 \r\n 0 \r\n 0 \r\n");
  EXPECT_EQ(enabled, (std::map<std::string, bool>{{"mnuTemperatureRise", true}}));
}

// A file that cannot be written is reported, and the workflow does not move on as if it had
// been: the editor stays on its last lift for another try.
TEST_F(EdgeWorkflowTest, AFailedWriteIsReportedAndNothingMovesOn) {
  model::ThermalMesh& m = model::Model();
  std::filesystem::create_directory(dir.file("dam.wk7"));
  m.BoundaryLift = 2;
  EXPECT_EQ(NextLift(), LiftStep::WriteFailed);
  EXPECT_EQ(m.BoundaryLift, 2);
  EXPECT_FALSE(EndConductivity());
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  ", 0), 0u);
  EXPECT_TRUE(enabled.empty());

  std::filesystem::remove(dir.file("dam.wk7"));
  EXPECT_EQ(NextLift(), LiftStep::Finished);
  EXPECT_EQ(File(), " 0 \r\n 0 \r\n");
}

TEST_F(EdgeWorkflowTest, TheFileReadsBackAsWritten) {
  model::ThermalMesh& m = model::Model();
  m.BoundaryEdgeCount(2) = 2;
  const int16_t edges[2][5] = {{7, 12, 11, 3, 9999}, {8, 13, 12, 150, 10001}};
  const double coefficients[2][3] = {{8, 2.5, 0.125}, {14, 0, 123456.78905}};
  for (int r = 1; r <= 2; ++r) {
    for (int k = 1; k <= 5; ++k) m.BoundaryEdge(2, r, k) = edges[r - 1][k - 1];
    for (int k = 1; k <= 3; ++k) m.BoundaryCoefficient(2, r, k) = coefficients[r - 1][k - 1];
  }
  ASSERT_TRUE(EndConductivity());
  (void)OpenConductivityEditor();
  model::ReadHeatTransferBoundaries(dir.file("dam.wk7"), 2);
  EXPECT_EQ(m.BoundaryEdgeCount(1), 0);
  ASSERT_EQ(m.BoundaryEdgeCount(2), 2);
  for (int r = 1; r <= 2; ++r) {
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(m.BoundaryEdge(2, r, k), edges[r - 1][k - 1]);
    EXPECT_EQ(m.BoundaryCoefficient(2, r, 1), coefficients[r - 1][0]);
  }
  EXPECT_DOUBLE_EQ(m.BoundaryCoefficient(2, 1, 3), 0.125);  // four decimals are written
  EXPECT_DOUBLE_EQ(m.BoundaryCoefficient(2, 2, 3), 123456.7891);
}

// ---- the main window's "熱伝達境界"

class EdgeHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    model::ThermalMesh& m = model::Model();
    m.BasePath = dir.file("wall");
    editorstest::SetBlocks({editorstest::Rect(0, 0, 2000, 1000)});
    m.DivisionCount(1, 1) = 2;
    m.DivisionCount(1, 2) = 1;
    for (int k = 1; k <= 3; ++k) m.DivisionPointA(1, k, 1) = m.DivisionPointB(1, k, 1) = 1000.0 * (k - 1);
    for (int k = 1; k <= 2; ++k) m.DivisionPointA(1, k, 2) = m.DivisionPointB(1, k, 2) = 1000.0 * (k - 1);
    model::GenerateSectionMesh();  // two elements, written to wall.wme
    testsupport::WriteBytes(dir.file("wall.wk2"), " 1 \r\n 0 0 \r\n 2000 0 \r\n 2000 1000 \r\n 0 1000 \r\n");
    m.ElementCount = 0;
    m.BoundaryLift = 3;
  }
  bool Run() {
    shown = false;
    return RunConductivityHandler([this] { shown = true; });
  }
  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  bool shown = false;
};

TEST_F(EdgeHandlerTest, LoadsTheMeshTheLiftDatesAndTheBlocksThenShowsTheEditor) {
  // three lifts: three placing dates and the end date
  testsupport::WriteBytes(dir.file("wall.wk4"),
                          " 3 \r\n2004/05/10\r\n2004/05/20\r\n2004/06/01 12:00:00\r\n2004/07/01\r\n 2 \r\n 3 \r\n");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(shown);
  const model::ThermalMesh& m = model::Model();
  EXPECT_EQ(m.ElementCount, 2);
  EXPECT_EQ(m.LiftCount, 3);
  ASSERT_EQ(m.LiftPlacingDate.UBound(), 4);
  EXPECT_EQ(m.LiftPlacingDate(1), platform::DateSerial(2004, 5, 10));
  EXPECT_EQ(m.LiftPlacingDate(3), platform::DateSerial(2004, 6, 1) + 0.5);
  EXPECT_EQ(m.LiftPlacingDate(4), platform::DateSerial(2004, 7, 1));
  EXPECT_EQ(m.ElementLiftNo(1), 2);
  EXPECT_EQ(m.ElementLiftNo(2), 3);
  EXPECT_EQ(m.MeshBlockCount, 1);
  EXPECT_EQ(m.BlockCornerPoint(1, 3, 1), 2000);
  EXPECT_EQ(m.BoundaryLift, 1);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(EdgeHandlerTest, AMissingOrBadFileEndsTheHandlerBeforeTheEditorShows) {
  ASSERT_FALSE(Run());  // no lift-date file
  EXPECT_FALSE(shown);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。");
  EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
  EXPECT_EQ(model::Model().BoundaryLift, 3);

  const char* bad[] = {
      " 25 \r\n",                                      // more lifts than the tables hold
      " 1 \r\n2004/05/10\r\nlater\r\n 1 \r\n 1 \r\n",  // an end date that is no date
      " 1 \r\n2004/05/10\r\n2004/06/10\r\n 1 \r\n",    // cut short
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    ui->messages.clear();
    testsupport::WriteBytes(dir.file("wall.wk4"), text);
    EXPECT_FALSE(Run());
    EXPECT_FALSE(shown);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  ", 0), 0u);
  }
}

}  // namespace
}  // namespace editors
