// The sketches of the division and crack-priority dialogs as drawing commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "femcrack/division_input.h"
#include "femcrack/section_sketch.h"
#include "model/model.h"

using editors::DrawCommand;
using editors::DrawList;
using namespace femcrack;

namespace {

constexpr double kTol = 1e-4;

struct Seg {
  double x1, y1, x2, y2;
  model::Color color;
  int width;
};

std::vector<Seg> Lines(const DrawList& list) {
  std::vector<Seg> out;
  for (const DrawCommand& c : list.Commands())
    if (c.kind == DrawCommand::Kind::Line) out.push_back({c.x1, c.y1, c.x2, c.y2, c.color, c.lineWidth});
  return out;
}

// The horizontal lines across the section (x 420 ... 570) of one colour, by height.
std::vector<double> LevelsAcross(const DrawList& list, model::Color color) {
  std::vector<double> ys;
  for (const Seg& s : Lines(list))
    if (s.x1 == 420 && s.x2 == 570 && s.y1 == s.y2 && s.color == color) ys.push_back(s.y1);
  std::sort(ys.begin(), ys.end());
  return ys;
}

// The vertical lines down the whole section or the upper band of the priority sketch.
std::vector<Seg> Verticals(const DrawList& list, double top, double bottom) {
  std::vector<Seg> out;
  for (const Seg& s : Lines(list))
    if (s.x1 == s.x2 && s.y1 == top && s.y2 == bottom) out.push_back(s);
  return out;
}

std::vector<std::string> Texts(const DrawList& list) {
  std::vector<std::string> out;
  for (const DrawCommand& c : list.Commands())
    if (c.kind == DrawCommand::Kind::Text) out.push_back(c.text);
  return out;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], kTol) << i;
}

class Sketches : public ::testing::Test {
 protected:
  void SetUp() override { model::ResetModel(); }
};

}  // namespace

TEST(SketchToPicture, MapsTheFrameOntoThePictureStretchingEachDirection) {
  // Division frame x 350 ... 580, y 10 ... 370 onto a 385 x 529 picture.
  const SketchPoint a = SketchToPicture(kDivisionSketch, 385, 529, 350, 10);
  EXPECT_NEAR(a.x, 0, 1e-5);  // (single precision)
  EXPECT_NEAR(a.y, 0, 1e-5);
  const SketchPoint b = SketchToPicture(kDivisionSketch, 385, 529, 580, 370);
  EXPECT_NEAR(b.x, 385, 1e-3);
  EXPECT_NEAR(b.y, 529, 1e-3);
  // (495 - 350) / 230 * 385 = 242.72; (240 - 10) / 360 * 529 = 337.97.
  const SketchPoint c = SketchToPicture(kDivisionSketch, 385, 529, 495, 240);
  EXPECT_NEAR(c.x, 242.717, 1e-3);
  EXPECT_NEAR(c.y, 337.972, 1e-3);
  // The priority frame has no offset: 320 of 640 is the middle of 569 pixels.
  const SketchPoint d = SketchToPicture(kPrioritySketch, 569, 265, 320, 140);
  EXPECT_FLOAT_EQ(d.x, 284.5f);
  EXPECT_FLOAT_EQ(d.y, 132.5f);
  // The scale of the drawing commands puts a point where SketchToPicture does.
  const editors::PixelPoint p = editors::ToPixels(SketchScale(kDivisionSketch), 385, 529, 495, 240);
  EXPECT_NEAR(p.x, c.x, 1e-3);
  EXPECT_NEAR(p.y, c.y, 1e-3);
}

TEST(DrawSectionFrame, OutlineJointDimensionLineAndMarginLabels) {
  DrawList list;
  DrawSectionFrame(list);
  const std::vector<Seg> lines = Lines(list);
  ASSERT_EQ(lines.size(), 11u);
  // Outline 2 wide, the joint 4 wide, the dimension line and its ticks 1 wide.
  const int widths[] = {2, 2, 4, 2, 2, 1, 1, 1, 1, 1, 1};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].width, widths[i]) << i;
    EXPECT_EQ(lines[i].color, kSketchForeground) << i;
  }
  EXPECT_EQ(lines[2].y1, 240);
  EXPECT_EQ(lines[6].x1, 388);  // the dimension line from y 16 to 320
  EXPECT_EQ(lines[6].y2, 320);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"HH1", "HH1", "HH2", " × ", " L2"}));
  EXPECT_EQ(list.LineWidth(), 1);
}

TEST(DrawVerticalDivision, EqualBandsOfTheCountsRedInTheVerticalDialog) {
  // LG 2, LC 1, L 5: n = 3 lower rows, L2 = 3 inner rows.
  DrawList list;
  DrawVerticalDivision(list, 3, 3, DivisionStyle::Vertical);
  ExpectNear(LevelsAcross(list, kSketchForeground), {240 + 80.0 / 3, 240 + 160.0 / 3});
  // Cover edges at 32 and 224, inner lines at 32 + 192 / 3 = 96 and 32 + 384 / 3 = 160.
  ExpectNear(LevelsAcross(list, kSketchLightRed), {32, 96, 160, 224});
  EXPECT_EQ(Texts(list), (std::vector<std::string>{" HX", " ・", " H1"}));
  // Each lower line has its tick on the dimension line.
  int ticks = 0;
  for (const Seg& s : Lines(list)) ticks += s.x1 == 384 && s.x2 == 416;
  EXPECT_EQ(ticks, 2);
}

TEST(DrawVerticalDivision, NoLowerOrInnerLinesForSingleRowsOrNone) {
  for (const int n : {0, 1}) {
    DrawList list;
    DrawVerticalDivision(list, n, 0, DivisionStyle::Vertical);
    EXPECT_TRUE(LevelsAcross(list, kSketchForeground).empty());
    ExpectNear(LevelsAcross(list, kSketchLightRed), {32, 224});  // L = 2: the cover edges only
  }
  DrawList negative;
  DrawVerticalDivision(negative, 0, -2, DivisionStyle::Vertical);
  ExpectNear(LevelsAcross(negative, kSketchLightRed), {32, 224});
}

TEST(DrawVerticalDivision, HorizontalDialogDrawsBlueLinesAtWholeUnits) {
  DrawList list;
  DrawVerticalDivision(list, 3, 3, DivisionStyle::Horizontal);
  // 266.67 and 293.33 rounded; the blue lines are where rebar rows can lie.
  ExpectNear(LevelsAcross(list, kSketchForeground), {267, 293});
  ExpectNear(LevelsAcross(list, kSketchLightBlue), {32, 96, 160, 224});
  DrawList seven;
  DrawVerticalDivision(seven, 0, 7, DivisionStyle::Horizontal);
  // 32 + 192 j / 7: 59.43, 86.86, 114.29, 141.71, 169.14, 196.57 -> whole units.
  ExpectNear(LevelsAcross(seven, kSketchLightBlue), {32, 59, 87, 114, 142, 169, 197, 224});
}

TEST(DrawHorizontalDivision, CrackLineIsYellowOverTheNewConcreteAtTheCentre) {
  for (const int nd : {2, 30}) {
    SCOPED_TRACE(nd);
    DrawList list;
    DrawHorizontalDivision(list, nd);
    std::vector<Seg> yellow;
    for (const Seg& s : Lines(list))
      if (s.color == kSketchYellow) yellow.push_back(s);
    ASSERT_EQ(yellow.size(), 1u);
    EXPECT_NEAR(yellow[0].x1, 495, kTol);
    EXPECT_EQ(yellow[0].y1, 16);
    EXPECT_EQ(yellow[0].y2, 240);
    // Below the joint the crack line goes on in the foreground colour; the other inner
    // lines run the whole height.
    const std::vector<Seg> lower = Verticals(list, 240, 320);
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_NEAR(lower[0].x1, 495, kTol);
    EXPECT_EQ(Verticals(list, 16, 320).size(), static_cast<std::size_t>(nd - 2));
    const std::vector<Seg> ticks = Verticals(list, 324, 358);
    ASSERT_EQ(ticks.size(), static_cast<std::size_t>(nd + 1));
    EXPECT_NEAR(ticks.front().x1, 420, kTol);
    EXPECT_NEAR(ticks.back().x1, 570, kTol);
  }
  DrawList two;
  DrawHorizontalDivision(two, 2);
  const std::vector<Seg> ticks = Verticals(two, 324, 358);
  EXPECT_NEAR(ticks[1].x1, 495, kTol);
  EXPECT_EQ(Texts(two), (std::vector<std::string>{" W1", " WX"}));
}

TEST(DrawHorizontalDivision, CountsTheDialogCannotShowDrawNoBands) {
  for (const int nd : {0, -4, 31, 32000}) {
    DrawList list;
    DrawHorizontalDivision(list, nd);
    EXPECT_EQ(Lines(list).size(), 1u) << nd;  // the dimension line only
  }
  DrawList odd;
  DrawHorizontalDivision(odd, 5);
  for (const Seg& s : Lines(odd)) EXPECT_NE(s.color, kSketchYellow);
}

TEST(RowsShown, WidthAndHeightRowsFollowTheCounts) {
  EXPECT_EQ(WidthRowsShown(2), 1);
  EXPECT_EQ(WidthRowsShown(8), 4);
  EXPECT_EQ(WidthRowsShown(30), 15);
  EXPECT_EQ(WidthRowsShown(0), 0);
  EXPECT_EQ(WidthRowsShown(5), 3);  // ND / 2 - 1 = 1.5 rounds to 2, plus 1
  EXPECT_EQ(WidthRowsShown(3), 1);  // 0.5 rounds to 0
  EXPECT_EQ(WidthRowsShown(40), 15);
  EXPECT_EQ(HeightRowsShown(3), 3);
  EXPECT_EQ(HeightRowsShown(-2), 0);
  EXPECT_EQ(HeightRowsShown(20), 15);
}

TEST(DrawPrioritySections, DividersAndCrackMarksOfFourAndThreeSections) {
  const struct {
    int nb;
    std::vector<double> dividers;
    std::vector<double> marks;
  } cases[] = {
      // 608 / 4 = 152: dividers 168, 320, 472; centres 76 + 16 = 92, 244, ...
      {4, {168, 320, 472}, {92, 244, 396, 548}},
      // 608 / 3 = 202.67: dividers 218.67 -> 219, 421.33 -> 421; centres 117.33, 320, 522.67
      {3, {219, 421}, {16 + 608.0 / 6, 320, 16 + 608.0 / 6 + 2 * 608.0 / 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nb);
    DrawList list;
    DrawPrioritySections(list, c.nb);
    std::vector<double> xs;
    for (const Seg& s : Verticals(list, 16, 256))
      if (s.x1 != 16 && s.x1 != 624) xs.push_back(s.x1);
    ExpectNear(xs, c.dividers);
    for (std::size_t k = 0; k < c.marks.size(); ++k) {
      DrawList mark;
      DrawCrackMark(mark, c.nb, static_cast<int>(k) + 1, "5");
      const std::vector<Seg> lines = Lines(mark);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NEAR(lines[0].x1, c.marks[k], kTol);
      EXPECT_EQ(lines[0].y1, 16);
      EXPECT_EQ(lines[0].y2, 176);
      EXPECT_EQ(lines[0].color, kSketchLightBlue);
      const DrawCommand& text = mark.Commands().back();
      EXPECT_EQ(text.text, "5");
      EXPECT_NEAR(text.x1, c.marks[k], kTol);
      EXPECT_EQ(text.y1, 50);
    }
  }
  // The outline and the band line whatever the count; no dividers for 0 or 1 section.
  for (const int nb : {0, 1}) {
    DrawList list;
    DrawPrioritySections(list, nb);
    EXPECT_EQ(Lines(list).size(), 5u);
  }
  DrawList none;
  DrawCrackMark(none, 0, 1, "1");
  EXPECT_TRUE(none.Commands().empty());
}

TEST_F(Sketches, DialogSketchesDrawTheSharedCounts) {
  model::ThermalMesh& m = model::Model();
  m.LowerLayerCount = 3;
  m.NewLayerCount = 3;
  m.HalfWidthDivisions = 4;
  m.SectionCount = 3;
  const DrawList frameOnly = VerticalDialogSketch(true, false);
  EXPECT_TRUE(frameOnly.Clears());
  EXPECT_EQ(frameOnly.Background(), kSketchBackground);
  ASSERT_TRUE(frameOnly.Scale().has_value());
  EXPECT_EQ(frameOnly.Scale()->left, 350);
  EXPECT_EQ(frameOnly.Scale()->width, 230);
  EXPECT_TRUE(LevelsAcross(frameOnly, kSketchLightRed).empty());
  ExpectNear(LevelsAcross(VerticalDialogSketch(false, true), kSketchLightRed), {32, 96, 160, 224});
  EXPECT_FALSE(VerticalDialogSketch(false, true).Clears());

  // The horizontal dialog's frame always carries the vertical division, in blue.
  const DrawList horizontal = HorizontalDialogSketch(false, true);
  ExpectNear(LevelsAcross(horizontal, kSketchLightBlue), {32, 96, 160, 224});
  // Top, joint and width dimension line of the frame; the lower lines at whole units.
  ExpectNear(LevelsAcross(horizontal, kSketchForeground), {16, 240, 267, 293, 354});
  EXPECT_EQ(Verticals(horizontal, 324, 358).size(), 5u);
  EXPECT_TRUE(Verticals(HorizontalDialogSketch(false, false), 324, 358).empty());

  const DrawList priority = PrioritySketch(true);
  EXPECT_EQ(priority.Scale()->width, 640);
  EXPECT_EQ(priority.Scale()->height, 280);
  EXPECT_EQ(Lines(priority).size(), 7u);  // outline, band line, two dividers
  const DrawList mark = CrackMarkSketch(2, "7");
  EXPECT_FALSE(mark.Clears());
  EXPECT_NEAR(Lines(mark)[0].x1, 320, kTol);
}
