// The contour kernel and the two temperature pictures drawn with it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/colors.h"
#include "model/model.h"
#include "pictures/picture_drawing.h"
#include "pictures/picture_test_support.h"
#include "pictures/thermal_contours.h"
#include "platform/fake_ui.h"

namespace {

using editors::DrawCommand;
using editors::DrawList;
using model::RGB;
using pictures::ContourSpec;
using pictures::PictureData;
using pictures::PictureDrawOptions;
using pictures::PictureView;
using picturetest::OfKind;

constexpr model::Color kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

class Contour : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
  }
  // Nodes 1..n hold the given values.
  static ContourSpec MakeContour(std::vector<double> values, double bottom, double top, int drawn) {
    ContourSpec s;
    s.NodeValue = [values](int node, double& v) {
      if (node < 1 || node > static_cast<int>(values.size())) return false;
      v = values[node - 1];
      return true;
    };
    s.RangeBottom = bottom;
    s.RangeTop = top;
    s.DrawnElements = drawn;
    s.TitleText = "title";
    return s;
  }
  // The legend: the first eleven filled boxes, and the texts after the title.
  static std::vector<DrawCommand> LegendBoxes(const DrawList& l) {
    auto boxes = OfKind(l, DrawCommand::Kind::FilledBox);
    boxes.resize(11);
    return boxes;
  }
  static std::vector<std::string> Labels(const DrawList& l) {
    std::vector<std::string> out;
    const auto texts = OfKind(l, DrawCommand::Kind::Text);
    for (std::size_t i = 1; i < texts.size() && i <= 11; ++i) out.push_back(texts[i].text);
    return out;
  }
  // The 16 cells of element e (after the legend's 11 boxes).
  static std::vector<DrawCommand> Cells(const DrawList& l, int e) {
    const auto boxes = OfKind(l, DrawCommand::Kind::FilledBox);
    return {boxes.begin() + 11 + 16 * (e - 1), boxes.begin() + 11 + 16 * e};
  }

  platform::ScopedFakeUI ui;
  PictureView view;
  PictureDrawOptions options;
  DrawList out;
};

TEST_F(Contour, LegendLabelsAndColoursOfTheRange10To60) {
  PictureData d = picturetest::RowMesh(1, 0, 0, 1000, 500);
  view.PicFirstElement = 1, view.PicLastElement = 1;
  ASSERT_TRUE(pictures::DrawContour(out, MakeContour({35, 35, 35, 35}, 10, 60, 1), d, view, options));
  const std::vector<std::string> want = {" 10.0", " 15.0", " 20.0", " 25.0", " 30.0", " 35.0",
                                         " 40.0", " 45.0", " 50.0", " 55.0", " 60.0"};
  EXPECT_EQ(Labels(out), want);
  const auto legend = LegendBoxes(out);
  EXPECT_EQ(legend[0].fill, kBlue);
  EXPECT_EQ(legend[10].fill, kRed);
  // Box geometry: from 1.02 to 1.06 PicSize right of PicXMin, stacked over the top third.
  EXPECT_NEAR(legend[0].x1, 1.02 * 1000, 1e-3);
  EXPECT_NEAR(legend[0].x2, 1.06 * 1000, 1e-3);
  EXPECT_DOUBLE_EQ(legend[0].y1, 500 - 1000.0 / 3);
  EXPECT_DOUBLE_EQ(legend[10].y2, 500 - 1000.0 / 3 + 11 * (1000.0 / 3 / 11));
  for (const DrawCommand& c : Cells(out, 1)) EXPECT_EQ(c.fill, kGreen);

  // An eighth of the range above the bottom: green halfway between 127 and 128, to even.
  ASSERT_TRUE(pictures::DrawContour(out, MakeContour({16.25, 16.25, 16.25, 16.25}, 10, 60, 1), d, view, options));
  EXPECT_EQ(Cells(out, 1)[0].fill, RGB(0, 128, 255));
}

TEST_F(Contour, CellsSampleTheNodalValuesAtThirdsOverQuarters) {
  PictureData d = picturetest::RowMesh(1, 0, 0, 400, 400);
  view.PicFirstElement = 1, view.PicLastElement = 1;
  // Element corners 1..4 are nodes 1, 2, 4, 3 of the row: corner values 0, 3, 3, 0.
  ASSERT_TRUE(pictures::DrawContour(out, MakeContour({0, 3, 0, 3}, 0, 3, 1), d, view, options));
  // Values 0, 1, 2, 3 across; ContourColor of each over 0..3 (band 0.75) worked out by hand.
  const model::Color column[4] = {RGB(0, 0, 255), RGB(0, 255, 170), RGB(170, 255, 0), RGB(255, 0, 0)};
  const auto cells = Cells(out, 1);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      const DrawCommand& c = cells[j * 4 + i];
      EXPECT_EQ(c.fill, column[i]) << i << "," << j;
      EXPECT_DOUBLE_EQ(c.x1, 100.0 * i);
      EXPECT_DOUBLE_EQ(c.x2, 100.0 * (i + 1));
      EXPECT_DOUBLE_EQ(c.y1, 100.0 * j);
    }
  }
  // A trapezoid is coloured over the rectangle of nodes 1, 2 and 4, outlined on its corners.
  PictureData t = picturetest::MeshData({{0, 0}, {400, 0}, {300, 200}, {100, 200}}, {{1, 2, 3, 4, 1}});
  ASSERT_TRUE(pictures::DrawContour(out, MakeContour({1, 1, 1, 1}, 0, 3, 1), t, view, options));
  EXPECT_DOUBLE_EQ(Cells(out, 1)[15].x2, 400);  // node 2's X, not node 3's 300
  EXPECT_DOUBLE_EQ(Cells(out, 1)[15].y2, 200);  // node 4's Y
  const auto lines = OfKind(out, DrawCommand::Kind::Line);
  const DrawCommand& side = lines[11 + 1];  // after the 11 legend lines: node 2 to node 3
  EXPECT_EQ(side.x1, 400);
  EXPECT_EQ(side.x2, 300);
  EXPECT_EQ(side.color, model::PaletteColor(1));
}

TEST_F(Contour, FloorAtZeroAndSwappedColoursOfTheStressAndCrackPictures) {
  PictureData d = picturetest::RowMesh(1, 0, 0, 400, 400);
  view.PicFirstElement = 1, view.PicLastElement = 1;
  ContourSpec contour = MakeContour({-1, -1, -1, -1}, -2.0, 3.0, 1);
  contour.FloorAtZero = true;
  ASSERT_TRUE(pictures::DrawContour(out, contour, d, view, options));
  const std::vector<std::string> want = {" -2.0", " -1.5", " -1.0", " -0.5", "  0.0", "  0.5",
                                         "  1.0", "  1.5", "  2.0", "  2.5", "  3.0"};
  EXPECT_EQ(Labels(out), want);
  EXPECT_EQ(Cells(out, 1)[0].fill, RGB(0, 255, 102));  // coloured as 0.0, not as -1.0
  EXPECT_EQ(LegendBoxes(out)[0].fill, kBlue);          // the legend keeps the range below 0
  // A low crack index is red and one at the top of the range blue.
  contour = MakeContour({0, 0, 0, 0}, 0, 5, 1);
  contour.SwapRedBlue = true;
  ASSERT_TRUE(pictures::DrawContour(out, contour, d, view, options));
  EXPECT_EQ(Cells(out, 1)[0].fill, kRed);
  EXPECT_EQ(LegendBoxes(out)[10].fill, kBlue);
}

TEST_F(Contour, ExtentHoldsTheOriginAndOnlyWidens) {
  PictureData d = picturetest::RowMesh(1, 1000, 1000, 4000, 2000);
  view.PicFirstElement = 1, view.PicLastElement = 1;
  ASSERT_TRUE(pictures::DrawContour(out, MakeContour({1, 1, 1, 1}, 0, 2, 1), d, view, options));
  EXPECT_EQ(view.PicXMin, 0);
  EXPECT_EQ(view.PicYMin, 0);
  EXPECT_EQ(view.PicSize, 5000);
  ASSERT_TRUE(out.Scale());
  EXPECT_FLOAT_EQ(out.Scale()->width, 6500);
  EXPECT_FLOAT_EQ(out.Scale()->height, -6000);
  EXPECT_FLOAT_EQ(out.Scale()->top, 3500);
  EXPECT_FLOAT_EQ(out.Scale()->left, -500);
  // A smaller mesh later in the run is drawn at the larger extent.
  PictureData small = picturetest::RowMesh(1, 0, 0, 100, 100);
  ASSERT_TRUE(pictures::DrawContour(out, MakeContour({1, 1, 1, 1}, 0, 2, 1), small, view, options));
  EXPECT_EQ(view.PicSize, 5000);
}

TEST_F(Contour, NoElementsDrawnLeavesTitleAndLegend) {
  PictureData d = picturetest::RowMesh(2, 0, 0, 1000, 500);
  view.PicFirstElement = 1, view.PicLastElement = 2;
  ASSERT_TRUE(pictures::DrawContour(out, MakeContour({1, 1, 1, 1, 1, 1}, 0, 2, 0), d, view, options));
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::FilledBox).size(), 11u);
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Line).size(), 11u);  // the legend's white lines
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Box).size(), 1u);    // its frame
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Text).size(), 12u);  // title and labels
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Text)[0].text, "title");
}

TEST_F(Contour, MissingMeshShowsTheXMessageAndDrawsNothing) {
  PictureData none;
  options.caption = "ＦＥＭ温度解析　温度分布";
  EXPECT_FALSE(pictures::DrawContour(out, MakeContour({}, 0, 1, 3), none, view, options));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "節点のＸ座標の値が不正です");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(ui->messages[0].title, options.caption);
  EXPECT_TRUE(out.Clears());
  EXPECT_TRUE(out.Commands().empty());
}

TEST_F(Contour, NumbersAtCornerMeansAndNodes) {
  PictureData d = picturetest::RowMesh(2, 0, 0, 1000, 500);
  view.PicFirstElement = 1, view.PicLastElement = 2;
  options.plotElementNo = options.plotNodalNo = true;
  ASSERT_TRUE(pictures::DrawContour(out, MakeContour({1, 1, 1, 1, 1, 1}, 0, 2, 2), d, view, options));
  const auto texts = OfKind(out, DrawCommand::Kind::Text);
  ASSERT_EQ(texts.size(), 12u + 2 * 5);
  const DrawCommand& second = texts[12 + 5];
  EXPECT_EQ(second.text, "2");
  EXPECT_EQ(second.x1, 1500);
  EXPECT_EQ(second.y1, 250);
  EXPECT_EQ(second.anchor, editors::TextAnchor::Center);
  EXPECT_EQ(second.color, model::PaletteColor(-1));
  EXPECT_EQ(texts[12 + 6].text, "2");  // node 2, shared, printed again by element 2
  EXPECT_EQ(texts[12 + 6].color, model::PaletteColor(2));
}

// ---- the temperature pictures

PictureData ThreeLiftHistory() {
  // Lifts starting at steps 0, 30 and 55 of 80; lift m brings elements up to 10 m.
  PictureData d = picturetest::RowMesh(30, 0, 0, 100, 100);
  d.LiftCount = 3;
  d.StepCount = 80;
  d.LiftStageTable.ReDim(4, 3);
  const int first[] = {0, 0, 30, 55};
  for (int m = 1; m <= 3; ++m) {
    d.LiftStageTable(m, 1) = static_cast<int16_t>(first[m]);
    d.LiftStageTable(m, 2) = 62;
    d.LiftStageTable(m, 3) = static_cast<int16_t>(10 * m);
  }
  d.LiftStageTable(4, 1) = 80;
  d.NodeTemperature.ReDim(62, 80);
  d.TempRangeBottom = 10;
  d.TempRangeTop = 60;
  return d;
}

TEST_F(Contour, LiftRuleAShowsTheLiftThatOwnsTheStep) {
  const PictureData d = ThreeLiftHistory();
  const struct {
    int step, elements;
  } cases[] = {{0, 10}, {29, 10}, {30, 20}, {54, 20}, {55, 30}, {79, 30}, {80, 30}, {81, 0}};
  for (const auto& c : cases) EXPECT_EQ(pictures::ThermalDrawnElements(d, c.step), c.elements) << c.step;
  EXPECT_EQ(pictures::ThermalDrawnElements(PictureData{}, 0), 0);
  // A step left over from a window with more steps is drawn as the last one.
  EXPECT_EQ(pictures::ThermalColorSpec(d, 500).DrawnElements, 30);
  EXPECT_EQ(pictures::ThermalColorSpec(d, 500).TitleText, "Step No.=  80");
  EXPECT_EQ(pictures::ThermalColorSpec(d, 12).TitleText, "Step No.=  12");
}

TEST_F(Contour, ThermalColourTakesTheStepsTemperaturesAndMagnification) {
  PictureData d = ThreeLiftHistory();
  for (int j = 1; j <= 62; ++j) d.NodeTemperature(j, 40) = 35.0f;
  view.PicFirstElement = 1, view.PicLastElement = 30;
  ASSERT_TRUE(pictures::DrawThermalColor(out, d, view, options, 40));
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::FilledBox).size(), 11u + 16 * 20);
  EXPECT_EQ(Cells(out, 20)[5].fill, kGreen);
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Text)[0].x1, 0.95 * view.PicSize);

  // Magnification 2 halves the range: labels 5.0 .. 30.0, and 35 is red.
  view.PicMagnification = 2;
  ASSERT_TRUE(pictures::DrawThermalColor(out, d, view, options, 40));
  const std::vector<std::string> want = {"  5.0", "  7.5", " 10.0", " 12.5", " 15.0", " 17.5",
                                         " 20.0", " 22.5", " 25.0", " 27.5", " 30.0"};
  EXPECT_EQ(Labels(out), want);
  EXPECT_EQ(Cells(out, 1)[0].fill, kRed);
  // A magnification of 0 (or not a number) is no divisor: the range stays as loaded.
  for (double bad : {0.0, std::nan("")}) {
    view.PicMagnification = bad;
    ASSERT_TRUE(pictures::DrawThermalColor(out, d, view, options, 40));
    EXPECT_EQ(Labels(out).front(), " 10.0");
    EXPECT_EQ(Labels(out).back(), " 60.0");
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(Contour, MaxTemperatureMapDrawsEveryResultElementWithItsOwnRange) {
  PictureData d = ThreeLiftHistory();
  d.ResultElementCount = 30;
  d.NodeMaxTemperature.ReDim(62, 2);
  for (int j = 1; j <= 62; ++j) d.NodeMaxTemperature(j, 1) = 5.0;  // below the range: blue
  d.MaxTempRangeBottom = 20;
  d.MaxTempRangeTop = 60;
  view.PicFirstElement = 1, view.PicLastElement = 5;
  ASSERT_TRUE(pictures::DrawMaxTemp(out, d, view, options));
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::FilledBox).size(), 11u + 16 * 30);
  EXPECT_EQ(Cells(out, 30)[0].fill, kBlue);
  EXPECT_EQ(Labels(out).front(), " 20.0");
  const DrawCommand title = OfKind(out, DrawCommand::Kind::Text)[0];
  EXPECT_EQ(title.text, "全期間を通じての最高温度");
  EXPECT_DOUBLE_EQ(title.x1, view.PicXMin + static_cast<double>(0.95f) * view.PicSize);
}

}  // namespace
