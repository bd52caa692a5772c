#include "editors/element_mesh_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editors/section_fixture.h"
#include "model/colors.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/fake_ui.h"

namespace editors {
namespace {

using Kind = DrawCommand::Kind;
using model::RGB;

constexpr Color kBlack = RGB(0, 0, 0);
constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kCyan = RGB(0, 255, 255);
constexpr Color kRed = RGB(255, 0, 0);
constexpr Color kGreen = RGB(0, 255, 0);
constexpr Color kBlue = RGB(0, 0, 255);

std::vector<DrawCommand> Of(const DrawList& list, Kind kind) {
  std::vector<DrawCommand> out;
  for (const DrawCommand& c : list.Commands())
    if (c.kind == kind) out.push_back(c);
  return out;
}

// The outline of element e: its four lines (no blocks in these pictures, so the elements'
// outlines come first, four lines each, in element order).
std::vector<DrawCommand> OutlineOf(const DrawList& list, int e) {
  const auto lines = Of(list, Kind::Line);
  return {lines.begin() + 4 * (e - 1), lines.begin() + 4 * e};
}

bool HasLine(const DrawList& list, double x1, double y1, double x2, double y2, Color color) {
  for (const DrawCommand& c : Of(list, Kind::Line)) {
    const bool same = (c.x1 == x1 && c.y1 == y1 && c.x2 == x2 && c.y2 == y2) ||
                      (c.x1 == x2 && c.y1 == y2 && c.x2 == x1 && c.y2 == y1);
    if (same && c.color == color) return true;
  }
  return false;
}

class ElementMeshViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    // 3 x 1 elements of 1000 x 1000: range 3000, mark unit 20.
    editorstest::SetGridMesh(3, 1, 1000, 1000);
  }
  DrawList Full(bool elementNo = false, bool nodalNo = false) {
    DrawList list;
    EXPECT_TRUE(DrawElementMeshFull(list, {elementNo, nodalNo, "t"}));
    return list;
  }
  platform::ScopedFakeUI ui;
};

TEST_F(ElementMeshViewTest, MarkedElementsAreGreenAndWider) {
  model::Model().InputMode = "Lift";
  model::Model().ElementMark(2) = 1;
  const DrawList list = Full();
  EXPECT_TRUE(list.Clears());
  EXPECT_EQ(list.Background(), kBlack);
  int green = 0, white = 0;
  for (const DrawCommand& c : Of(list, Kind::Line)) {
    if (c.color == kGreen) {
      ++green;
      EXPECT_EQ(c.lineWidth, 2);
      EXPECT_GE(std::min(c.x1, c.x2), 1000);
      EXPECT_LE(std::max(c.x1, c.x2), 2000);
    } else {
      ++white;
      EXPECT_EQ(c.color, kWhite);
      EXPECT_EQ(c.lineWidth, 1);
    }
  }
  EXPECT_EQ(green, 4);
  EXPECT_EQ(white, 8);
}

TEST_F(ElementMeshViewTest, GroupColoursInTheRestraintMode) {
  model::ThermalMesh& m = model::Model();
  m.InputMode = "Fix";
  m.ElementNodes(1, 0) = 3;  // red
  m.ElementNodes(2, 0) = 1;  // white
  m.ElementNodes(3, 0) = 0;  // black, invisible
  DrawList list = Full();
  for (const DrawCommand& c : OutlineOf(list, 1)) EXPECT_EQ(c.color, kRed);
  for (const DrawCommand& c : OutlineOf(list, 2)) EXPECT_EQ(c.color, kWhite);
  for (const DrawCommand& c : OutlineOf(list, 3)) EXPECT_EQ(c.color, kBlack);
  m.ElementMark(1) = 1;
  list = Full();
  EXPECT_EQ(OutlineOf(list, 1)[0].color, kGreen);
  EXPECT_EQ(OutlineOf(list, 1)[0].lineWidth, 2);
  // outside the restraint and stress-material modes the group is not a colour
  m.InputMode = "Lift";
  list = Full();
  EXPECT_EQ(OutlineOf(list, 3)[0].color, kWhite);
}

TEST_F(ElementMeshViewTest, SupportSymbolsSizedByThisDrawingsRange) {
  // one element 15000 wide: range 15000, r = 100, a = 400, h = 200
  editorstest::SetMesh({{0, 0}, {15000, 0}, {15000, 5000}, {0, 5000}}, {{1, 2, 3, 4}});
  model::ThermalMesh& m = model::Model();
  m.InputMode = "Fix";
  ASSERT_EQ(m.DrawingRange, 0);  // the first drawing has marks of full size all the same
  m.NodeMark(3) = 1;
  m.NodeSupport(3) = 2;
  const double x = 15000, y = 5000;
  DrawList list = Full();
  EXPECT_TRUE(HasLine(list, x, y, x - 200, y - 400, kGreen));
  EXPECT_TRUE(HasLine(list, x - 200, y - 400, x + 200, y - 400, kGreen));
  EXPECT_TRUE(HasLine(list, x + 200, y - 400, x, y, kGreen));
  EXPECT_TRUE(HasLine(list, x - 200, y - 600, x + 200, y - 600, kGreen));

  m.NodeSupport(3) = 1;
  list = Full();
  EXPECT_TRUE(HasLine(list, x, y, x - 400, y + 200, kGreen));
  EXPECT_TRUE(HasLine(list, x - 400, y + 200, x - 400, y - 200, kGreen));
  EXPECT_TRUE(HasLine(list, x - 600, y + 200, x - 600, y - 200, kGreen));

  m.NodeSupport(3) = 3;
  list = Full();
  EXPECT_TRUE(HasLine(list, x - 200, y - 400, x + 200, y - 400, kGreen));
  EXPECT_FALSE(HasLine(list, x - 200, y - 600, x + 200, y - 600, kGreen));

  const std::size_t plain = Of(Full(), Kind::Line).size() - 3;  // the triangle of support 3
  m.NodeSupport(3) = 0;
  EXPECT_EQ(Of(Full(), Kind::Line).size(), plain);
}

TEST_F(ElementMeshViewTest, InitialTemperatureMarksFollowTheContourScale) {
  model::ThermalMesh& m = model::Model();
  m.InputMode = "InitialTemp";
  m.NodeInitialTemperature.ReDim(m.MaxNodes);
  m.NodeFixedTemperature.ReDim(m.MaxNodes);
  struct {
    int node;
    double t;
    int fixed;
    Color colour;
  } marks[] = {{1, 25, 0, kGreen}, {2, 5, 0, kBlue}, {3, 45, 0, kRed}, {6, 25, 1, kGreen}};
  for (auto& k : marks) {
    m.NodeMark(k.node) = 1;
    m.NodeInitialTemperature(k.node) = k.t;
    m.NodeFixedTemperature(k.node) = static_cast<int16_t>(k.fixed);
  }
  m.Monochrome = -1;  // the contour colours stay
  const DrawList list = Full();
  const auto circles = Of(list, Kind::Circle);
  ASSERT_EQ(circles.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(circles[i].filled);
    EXPECT_EQ(circles[i].fill, marks[i].colour);
    EXPECT_EQ(circles[i].color, marks[i].colour);
    EXPECT_DOUBLE_EQ(circles[i].radius, 3000.0 / 150);
    EXPECT_EQ(circles[i].x1, m.NodeX(marks[i].node));
  }
  const auto boxes = Of(list, Kind::FilledBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].fill, kGreen);
  // node 6 at (1000, 1000); side 3.2r = 64
  EXPECT_DOUBLE_EQ(boxes[0].x1, 1000 - 32);
  EXPECT_DOUBLE_EQ(boxes[0].x2, 1000 + 32);
  EXPECT_DOUBLE_EQ(boxes[0].y1, 1000 - 32);
  EXPECT_DOUBLE_EQ(boxes[0].y2, 1000 + 32);
  // monochrome: every outline white
  for (const DrawCommand& c : Of(list, Kind::Line)) EXPECT_EQ(c.color, kWhite);
}

TEST_F(ElementMeshViewTest, OtherModesMarkNodesWithGreenDiscs) {
  model::ThermalMesh& m = model::Model();
  m.InputMode = "CPMMesh";
  m.NodeMark(5) = 2;
  m.ElementMark(3) = 1;  // the last element marked: marks drawn with width 2
  const auto circles = Of(Full(), Kind::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].fill, kGreen);
  EXPECT_TRUE(circles[0].filled);
  EXPECT_EQ(circles[0].lineWidth, 2);
  EXPECT_EQ(circles[0].x1, m.NodeX(5));
  m.ElementMark(3) = 0;
  EXPECT_EQ(Of(Full(), Kind::Circle)[0].lineWidth, 1);
  m.NodeMark(5) = 0;
  EXPECT_TRUE(Of(Full(), Kind::Circle).empty());
}

TEST_F(ElementMeshViewTest, NumbersCentredElementsOnTopNodesOnBoxes) {
  editorstest::SetGridMesh(2, 2, 1000, 1000);  // node 5 is shared by four elements
  DrawList list = Full(true, true);
  int node5 = 0;
  for (const DrawCommand& t : Of(list, Kind::Text)) {
    EXPECT_EQ(t.anchor, TextAnchor::Center);
    if (t.color == kCyan) {
      EXPECT_FALSE(t.opaque);
    } else {
      EXPECT_EQ(t.color, kGreen);
      EXPECT_TRUE(t.opaque);
      EXPECT_EQ(t.fill, kBlack);
      if (t.text == "5") {
        ++node5;
        EXPECT_EQ(t.x1, 1000);
        EXPECT_EQ(t.y1, 1000);
      }
    }
  }
  EXPECT_EQ(node5, 4);
  const auto texts = Of(list, Kind::Text);
  ASSERT_EQ(texts.size(), 4u * 5);
  EXPECT_EQ(texts[0].text, "1");  // element 1 at its centre, then its corners
  EXPECT_EQ(texts[0].x1, 500);
  EXPECT_EQ(texts[0].y1, 500);
  EXPECT_TRUE(Of(Full(), Kind::Text).empty());
}

TEST_F(ElementMeshViewTest, NumbersReadAsTheFormatterWritesThem) {
  // 12 x 10 elements of 100 x 100 numbered along x (numbers of one to three figures):
  // element (i, j) from 0 is number j·12 + i + 1 at (100 i + 50, 100 j + 50), node (i, j) is
  // number j·13 + i + 1 at (100 i, 100 j). Each element's number stands once at its centre,
  // each node's once for every element it is a corner of.
  constexpr int nx = 12, ny = 10;
  editorstest::SetGridMesh(nx, ny, 100, 100);
  std::vector<int> elementLabels(nx * ny + 1, 0), nodeLabels((nx + 1) * (ny + 1) + 1, 0);
  for (const DrawCommand& t : Of(Full(true, true), Kind::Text)) {
    const bool element = t.color == kCyan;
    const double offset = element ? 50 : 0;  // a centre lies half an element from its corner
    const int i = static_cast<int>(std::lround((t.x1 - offset) / 100)),
              j = static_cast<int>(std::lround((t.y1 - offset) / 100));
    ASSERT_EQ(t.x1, 100 * i + offset) << t.text;
    ASSERT_EQ(t.y1, 100 * j + offset) << t.text;
    ASSERT_TRUE(i >= 0 && j >= 0 && i <= (element ? nx - 1 : nx) && j <= (element ? ny - 1 : ny)) << t.text;
    const int number = element ? j * nx + i + 1 : j * (nx + 1) + i + 1;
    EXPECT_EQ(t.text, model::FormatNumber(number, "0"))
        << (element ? "element" : "node") << " at " << t.x1 << ", " << t.y1;
    ++(element ? elementLabels : nodeLabels)[number];
  }
  for (int e = 1; e <= nx * ny; ++e) EXPECT_EQ(elementLabels[e], 1) << "element " << e;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int corners = (i > 0 && i < nx ? 2 : 1) * (j > 0 && j < ny ? 2 : 1);
      EXPECT_EQ(nodeLabels[j * (nx + 1) + i + 1], corners) << "node (" << i << ", " << j << ")";
    }
}

TEST_F(ElementMeshViewTest, PlainVariantIgnoresMarksAndKeepsTheSharedRange) {
  model::ThermalMesh& m = model::Model();
  editorstest::SetBlocks({editorstest::Rect(0, 0, 3000, 1000)});
  m.InputMode = "Fix";
  m.NodeMark(1) = 1;
  m.NodeSupport(1) = 3;
  m.ElementMark(1) = 1;
  m.ElementNodes(2, 0) = 3;
  m.DrawingRange = 777;
  DrawList list;
  double range = 0;
  ASSERT_TRUE(DrawElementMeshPlain(list, {false, false, "メッシュの表示"}, &range));
  EXPECT_EQ(range, 3000);
  EXPECT_EQ(m.DrawingRange, 777);
  int blockLines = 0;
  for (const DrawCommand& c : Of(list, Kind::Line)) {
    if (c.lineWidth == 3) {
      ++blockLines;
      EXPECT_EQ(c.color, kCyan);
    } else {
      EXPECT_EQ(c.lineWidth, 1);
      EXPECT_EQ(c.color, kWhite);
    }
  }
  EXPECT_EQ(blockLines, 4);
  EXPECT_EQ(Of(list, Kind::Line).size(), 4u + 12u);
  EXPECT_TRUE(Of(list, Kind::Circle).empty());
}

TEST_F(ElementMeshViewTest, ABadCornerIsPassedOverAndTheRestIsDrawn) {
  model::ThermalMesh& m = model::Model();
  m.ElementNodes(2, 3) = 9999;  // no such node
  m.NodeMark.Erase();           // marks not allocated in this mode
  m.InputMode = "Lift";
  const DrawList list = Full(true, true);
  // every outline is drawn (the unreadable corner stays at the origin of the corner
  // table) and every number but that of the missing node
  EXPECT_EQ(Of(list, Kind::Line).size(), 12u);
  EXPECT_EQ(Of(list, Kind::Text).size(), 3u + 11u);
  EXPECT_TRUE(Of(list, Kind::Circle).empty());
}

TEST_F(ElementMeshViewTest, HighlightsAreYellowAndSizedByTheRange) {
  model::ThermalMesh& m = model::Model();
  m.DrawingRange = 3000;
  DrawList list;
  DrawNodeHighlight(list, 2);
  DrawElementHighlight(list, 3);
  const auto circles = Of(list, Kind::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].fill, RGB(255, 255, 0));
  EXPECT_DOUBLE_EQ(circles[0].radius, 20);
  const auto lines = Of(list, Kind::Line);
  ASSERT_EQ(lines.size(), 4u);
  for (const DrawCommand& c : lines) {
    EXPECT_EQ(c.lineWidth, 4);
    EXPECT_EQ(c.color, RGB(255, 255, 0));
  }
  EXPECT_EQ(list.LineWidth(), 2);
  m.ReverseColours = -1;
  DrawList reversed;
  DrawNodeHighlight(reversed, 2);
  EXPECT_EQ(reversed.Commands()[0].fill, RGB(0, 0, 255));
}

}  // namespace
}  // namespace editors
