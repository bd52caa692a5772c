// The CP, hybrid and FEM stress and crack-index pictures and their all-period maps: which
// elements a step shows, the colours of cells and legend, titles and ranges. Every colour
// below is worked out by hand from the contour colour's bands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/colors.h"
#include "model/model.h"
#include "pictures/picture_test_support.h"
#include "pictures/stress_contours.h"
#include "platform/fake_ui.h"

namespace {

using editors::DrawCommand;
using editors::DrawList;
using model::RGB;
using pictures::PictureData;
using pictures::PictureDrawOptions;
using pictures::PictureView;
using picturetest::OfKind;

constexpr model::Color kRed = RGB(255, 0, 0), kYellow = RGB(255, 255, 0), kGreen = RGB(0, 255, 0),
                       kCyan = RGB(0, 255, 255), kBlue = RGB(0, 0, 255);

class StressContours : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
  }
  static std::vector<std::string> Labels(const DrawList& l) {
    std::vector<std::string> out;
    const auto texts = OfKind(l, DrawCommand::Kind::Text);
    for (std::size_t i = 1; i < texts.size() && i <= 11; ++i) out.push_back(texts[i].text);
    return out;
  }
  static std::vector<DrawCommand> LegendBoxes(const DrawList& l) {
    auto boxes = OfKind(l, DrawCommand::Kind::FilledBox);
    boxes.resize(11);
    return boxes;
  }
  static std::vector<DrawCommand> Cells(const DrawList& l, int e) {
    const auto boxes = OfKind(l, DrawCommand::Kind::FilledBox);
    return {boxes.begin() + 11 + 16 * (e - 1), boxes.begin() + 11 + 16 * e};
  }
  static std::size_t ElementsFilled(const DrawList& l) {
    return (OfKind(l, DrawCommand::Kind::FilledBox).size() - 11) / 16;
  }
  static std::string Title(const DrawList& l) { return OfKind(l, DrawCommand::Kind::Text)[0].text; }

  platform::ScopedFakeUI ui;
  PictureView view;
  PictureDrawOptions options;
  DrawList out;
};

// A row of `elements` squares, lifts of the region results with the given step counts;
// lift m brings the elements up to `perLift` x m. Steps 0..last, nodes hold nothing yet.
PictureData Region(const std::vector<int>& liftSteps, int perLift) {
  const int lifts = static_cast<int>(liftSteps.size());
  PictureData d = picturetest::RowMesh(perLift * lifts, 0, 0, 100, 100);
  d.LiftCount = static_cast<int16_t>(lifts);
  int steps = 0;
  d.RegionLiftStageTable.ReDim(lifts, 3);
  for (int m = 1; m <= lifts; ++m) {
    d.RegionLiftStageTable(m, 1) = static_cast<int16_t>(liftSteps[m - 1]);
    d.RegionLiftStageTable(m, 2) = d.NodeCount;
    d.RegionLiftStageTable(m, 3) = static_cast<int16_t>(perLift * m);
    steps += liftSteps[m - 1];
  }
  d.StepCount = static_cast<int16_t>(steps);
  d.StressHistory.ReDim(d.NodeCount, steps);
  d.CrackIndexHistory.ReDim(d.NodeCount, steps);
  for (int s = 0; s <= steps; ++s)
    for (int n = 1; n <= d.NodeCount; ++n) d.CrackIndexHistory(n, s) = 20.0f;
  return d;
}

// FEM results: lifts starting at the given first steps, the last step `last`.
PictureData FEMStages(const std::vector<int>& firstSteps, int last, int perLift) {
  const int lifts = static_cast<int>(firstSteps.size());
  PictureData d = picturetest::RowMesh(perLift * lifts, 0, 0, 100, 100);
  d.LiftCount = static_cast<int16_t>(lifts);
  d.StepCount = static_cast<int16_t>(last);
  d.LiftStageTable.ReDim(lifts + 1, 3);
  for (int m = 1; m <= lifts; ++m) {
    d.LiftStageTable(m, 1) = static_cast<int16_t>(firstSteps[m - 1]);
    d.LiftStageTable(m, 2) = d.NodeCount;
    d.LiftStageTable(m, 3) = static_cast<int16_t>(perLift * m);
  }
  d.LiftStageTable(lifts + 1, 1) = static_cast<int16_t>(last);
  d.CrackIndexHistory.ReDim(d.NodeCount, last);
  for (int s = 0; s <= last; ++s)
    for (int n = 1; n <= d.NodeCount; ++n) d.CrackIndexHistory(n, s) = 20.0f;
  return d;
}

// The nodes of a one-element row: 1 lower left, 2 lower right, 3 upper left, 4 upper right.
void SetElementValues(pictures::NodeStepTable<float>& t, int step, float lower, float upper) {
  t(1, step) = t(2, step) = lower;
  t(3, step) = t(4, step) = upper;
}

TEST_F(StressContours, EachStageRuleShowsItsOwnLiftsAndTheRulesStayApart) {
  struct Case {
    int step, elements;
  };
  // Rule B: lifts of 30, 25 and 25 steps; the last step of a lift still shows it alone.
  const PictureData b = Region({30, 25, 25}, 10);
  for (const Case& c : {Case{0, 10}, {30, 10}, {31, 20}, {55, 20}, {56, 30}, {80, 30}, {81, 0}})
    EXPECT_EQ(pictures::RegionDrawnElements(b, c.step), c.elements) << "B " << c.step;
  // CP lifts of 10 and 15 steps: step 26 lies beyond both.
  const PictureData cp = Region({10, 15}, 4);
  for (const Case& c : {Case{0, 4}, {10, 4}, {11, 8}, {25, 8}, {26, 0}})
    EXPECT_EQ(pictures::CPMCrackIndexSpec(cp, c.step).DrawnElements, c.elements) << "CP " << c.step;
  // FEM: the step where lift 2 starts (12) still shows lift 1, where the thermal rule
  // would already show lift 2.
  const PictureData fem = FEMStages({0, 12}, 30, 5);
  for (const Case& c : {Case{0, 5}, {12, 5}, {13, 10}, {30, 10}, {31, 0}})
    EXPECT_EQ(pictures::FEMCrackIndexSpec(fem, c.step).DrawnElements, c.elements) << "FEM " << c.step;
  // No table read: nothing drawn, and no table sized below its lift count is read past.
  EXPECT_EQ(pictures::RegionDrawnElements(PictureData{}, 0), 0);
  EXPECT_EQ(pictures::FEMCrackIndexSpec(PictureData{}, 0).DrawnElements, 0);
  PictureData shortTable = Region({5}, 2);
  shortTable.LiftCount = 3;
  EXPECT_EQ(pictures::RegionDrawnElements(shortTable, 1), 0);
}

TEST_F(StressContours, CPStressIsFlooredAtZeroUnderItsRange) {
  PictureData d = Region({3}, 1);
  d.StressRangeBottom = -2;
  d.StressRangeTop = 3;
  SetElementValues(d.StressHistory, 2, -1.0f, -1.0f);
  view.PicFirstElement = 1, view.PicLastElement = 1;
  ASSERT_TRUE(pictures::DrawCPStressColor(out, d, view, options, 2));
  EXPECT_EQ(Title(out), "Step No.=   2");
  const std::vector<std::string> want = {" -2.0", " -1.5", " -1.0", " -0.5", "  0.0", "  0.5",
                                         "  1.0", "  1.5", "  2.0", "  2.5", "  3.0"};
  EXPECT_EQ(Labels(out), want);
  // -1 is coloured as 0: band width 1.25, 0 lies 0.75 into the second band, blue 255 - 153.
  for (const DrawCommand& c : Cells(out, 1)) EXPECT_EQ(c.fill, RGB(0, 255, 102));
  EXPECT_EQ(LegendBoxes(out)[0].fill, kBlue);  // the legend still shows the range below 0
  // Hybrid crack widths 0..0.28 under the range 0..1: 0.25 is the top of the first band.
  SetElementValues(d.StressHistory, 3, 0.25f, 0.25f);
  d.StressRangeBottom = 0;
  d.StressRangeTop = 1;
  ASSERT_TRUE(pictures::DrawCPStressColor(out, d, view, options, 3));
  EXPECT_EQ(Cells(out, 1)[0].fill, kCyan);
}

TEST_F(StressContours, CrackIndexColoursRunFromRedLowToBlueAtTheTop) {
  PictureData d = FEMStages({0}, 6, 1);
  const struct {
    float value;
    model::Color colour;
  } cases[] = {
      {0.0f, kRed},   {2.5f, kGreen},
      {5.0f, kBlue},  {7.0f, kBlue},
      {-0.3f, kRed},  {1.25f, kYellow},            // FEM keeps a negative index: red
      {3.75f, kCyan}, {0.625f, RGB(255, 128, 0)},  // halfway through the first band: 127.5 to even
  };
  view.PicFirstElement = 1, view.PicLastElement = 1;
  for (const auto& c : cases) {
    SetElementValues(d.CrackIndexHistory, 4, c.value, c.value);
    ASSERT_TRUE(pictures::DrawFEMCrackIndex(out, d, view, options, 4));
    EXPECT_EQ(Cells(out, 1)[0].fill, c.colour) << c.value;
  }
  const std::vector<std::string> want = {"  0.0", "  0.5", "  1.0", "  1.5", "  2.0", "  2.5",
                                         "  3.0", "  3.5", "  4.0", "  4.5", "  5.0"};
  EXPECT_EQ(Labels(out), want);
  EXPECT_EQ(LegendBoxes(out)[0].fill, kRed);
  EXPECT_EQ(LegendBoxes(out)[10].fill, kBlue);

  // Lower corners 1.0, upper 20: the bottom row is 1.0 (green 204 of 255 x 1 / 1.25, then
  // red and blue exchanged), the rows above (7.3, 13.7, 20) lie above the top.
  SetElementValues(d.CrackIndexHistory, 5, 1.0f, 20.0f);
  ASSERT_TRUE(pictures::DrawCPMCrackIndex(out, Region({6}, 1), view, options, 5));  // step 5: all 20
  for (const DrawCommand& c : Cells(out, 1)) EXPECT_EQ(c.fill, kBlue);
  ASSERT_TRUE(pictures::DrawFEMCrackIndex(out, d, view, options, 5));
  const auto cells = Cells(out, 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(cells[i].fill, i < 4 ? RGB(255, 204, 0) : kBlue) << i;

  // Magnification 0.5 takes the top to 10, 2 to 2.5 (where 2.5 is already blue).
  view.PicMagnification = 0.5;
  ASSERT_TRUE(pictures::DrawFEMCrackIndex(out, d, view, options, 5));
  EXPECT_EQ(Labels(out)[2], "  2.0");
  EXPECT_EQ(Labels(out)[10], " 10.0");
  view.PicMagnification = 2;
  SetElementValues(d.CrackIndexHistory, 6, 2.5f, 2.5f);
  ASSERT_TRUE(pictures::DrawFEMCrackIndex(out, d, view, options, 6));
  EXPECT_EQ(Labels(out)[10], "  2.5");
  EXPECT_EQ(Cells(out, 1)[0].fill, kBlue);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StressContours, StepZeroShowsTheFirstLiftAllBlue) {
  PictureData cp = Region({4, 4}, 3);
  view.PicFirstElement = 1, view.PicLastElement = 6;
  ASSERT_TRUE(pictures::DrawCPMCrackIndex(out, cp, view, options, 0));
  EXPECT_EQ(ElementsFilled(out), 3u);
  for (int e = 1; e <= 3; ++e)
    for (const DrawCommand& c : Cells(out, e)) EXPECT_EQ(c.fill, kBlue);
  // A step beyond every lift: title and legend only.
  ASSERT_TRUE(pictures::DrawCPMCrackIndex(out, cp, view, options, 9));
  EXPECT_EQ(ElementsFilled(out), 0u);
  EXPECT_EQ(Title(out), "Step No.=   9");
}

TEST_F(StressContours, MinimumCrackIndexMapsColourEveryResultElement) {
  // Five elements in a row: nodes 1..6 below, 7..12 above, element e on nodes e, e + 1,
  // e + 7, e + 6. The cell at corner 1 carries node e's minimum exactly.
  PictureData d = Region({2}, 5);
  const double minima[] = {0, 1.25, 2.5, 3.75, 5};
  const model::Color want[] = {kRed, kYellow, kGreen, kCyan, kBlue};
  d.NodeMinCrackIndex.ReDim(d.NodeCount, 2);
  for (int e = 1; e <= 5; ++e)
    for (int n : {e, e + 6}) d.NodeMinCrackIndex(n, 1) = minima[e - 1];
  d.ResultElementCount = 5;
  view.PicFirstElement = 1, view.PicLastElement = 1;  // the range bounds the extent only
  for (auto draw : {&pictures::DrawMaxCrackF, &pictures::DrawMaxCrackC}) {
    ASSERT_TRUE(draw(out, d, view, options));
    ASSERT_EQ(ElementsFilled(out), 5u);
    for (int e = 1; e <= 5; ++e) EXPECT_EQ(Cells(out, e)[0].fill, want[e - 1]) << e;
    const DrawCommand title = OfKind(out, DrawCommand::Kind::Text)[0];
    EXPECT_EQ(title.text, "全期間を通じての最小ひび割れ指数");
    EXPECT_DOUBLE_EQ(title.x1, view.PicXMin + 0.8 * view.PicSize);
    EXPECT_EQ(LegendBoxes(out)[0].fill, kRed);
  }
}

TEST_F(StressContours, MaximumStressMapsTheirTitlesAndFloors) {
  PictureData d = Region({2}, 1);
  d.NodeMaxStress.ReDim(d.NodeCount, 2);
  for (int n = 1; n <= 4; ++n) d.NodeMaxStress(n, 1) = -0.5;
  d.ResultElementCount = 1;
  d.MaxStressRangeBottom = -1;
  d.MaxStressRangeTop = 3;
  view.PicFirstElement = 1, view.PicLastElement = 1;
  // FEM: the value as it is, 0.5 into the first band of width 1: green 127.5, to even 128.
  ASSERT_TRUE(pictures::DrawMaxStressF(out, d, view, options));
  EXPECT_EQ(Title(out), "全期間を通じての最大応力");
  EXPECT_EQ(Cells(out, 1)[0].fill, RGB(0, 128, 255));
  EXPECT_DOUBLE_EQ(OfKind(out, DrawCommand::Kind::Text)[0].x1,
                   view.PicXMin + static_cast<double>(0.95f) * view.PicSize);
  // CP and hybrid: below 0 coloured as 0, one band up: cyan.
  const struct {
    const char* mode;
    const char* title;
  } modes[] = {{"CPMStressColor", "全期間を通じての最大応力"},
               {"HyCPStressColor", "全期間を通じての最大応力"},
               {"HyCPCrackColor", "全期間を通じての最大ひび割れ幅"}};
  for (const auto& m : modes) {
    ASSERT_TRUE(pictures::DrawMaxStressC(out, d, view, options, m.mode));
    EXPECT_EQ(Title(out), m.title);
    EXPECT_EQ(Cells(out, 1)[0].fill, kCyan) << m.mode;
    EXPECT_EQ(LegendBoxes(out)[0].fill, kBlue);
  }
  // Magnification 2 halves the range; the maxima are not divided.
  view.PicMagnification = 2;
  for (int n = 1; n <= 4; ++n) d.NodeMaxStress(n, 1) = 1.5;
  ASSERT_TRUE(pictures::DrawMaxStressC(out, d, view, options, "CPMStressColor"));
  EXPECT_EQ(Labels(out).back(), "  1.5");
  EXPECT_EQ(Cells(out, 1)[0].fill, kRed);
}

TEST_F(StressContours, ValuesMissingFromTheTablesDrawNothingOutside) {
  // Results read for fewer nodes than the mesh has, and a step past the table: no read
  // outside the tables, the picture still drawn whole.
  PictureData d = Region({3}, 2);
  d.StressHistory.ReDim(2, 1);
  d.CrackIndexHistory.Erase();
  d.NodeMinCrackIndex.Erase();
  d.ResultElementCount = 2;
  view.PicFirstElement = 1, view.PicLastElement = 2;
  EXPECT_TRUE(pictures::DrawCPStressColor(out, d, view, options, 3));
  EXPECT_EQ(ElementsFilled(out), 2u);
  EXPECT_TRUE(pictures::DrawCPMCrackIndex(out, d, view, options, 1));
  EXPECT_TRUE(pictures::DrawMaxCrackC(out, d, view, options));
  EXPECT_EQ(ElementsFilled(out), 2u);
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
