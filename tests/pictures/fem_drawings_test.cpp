// The FEM stress pictures: the deformed mesh, the principal-stress segments, the shape
// functions and the Gauss-point stress contour.
#include "pictures/fem_drawings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/colors.h"
#include "model/model.h"
#include "pictures/picture_test_support.h"
#include "platform/fake_ui.h"

namespace {

using editors::DrawCommand;
using editors::DrawList;
using model::PaletteColor;
using model::RGB;
using pictures::PictureData;
using pictures::PictureDrawOptions;
using pictures::PictureView;
using picturetest::OfKind;

class FEMPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
  }
  platform::ScopedFakeUI ui;
  PictureView view;  // a fresh window: PicSize 0, extent at the origin
  PictureDrawOptions options;
  DrawList out;
};

// ---- deformed mesh

// One element 400 wide and 250 high whose corners 1..4 are computational nodes 7..10;
// displacement steps 0..2, step 1 holding `ux`, `uy` at node 9 (corner 3) and nothing else.
PictureData DeformationData(float ux, float uy, double maxAbs) {
  PictureData d = picturetest::MeshData({{0, 0}, {400, 0}, {400, 250}, {0, 250}}, {{1, 2, 3, 4, 1}});
  for (int k = 1; k <= 4; ++k) d.ElementNodes(1, k) = static_cast<int16_t>(6 + k);
  d.DisplacementNodeCount = 10;
  d.NodeDisplacement.Reset(2 * (10 + 1), 2);
  float* block = d.NodeDisplacement.Block(1);
  block[2 * 9] = ux;
  block[2 * 9 + 1] = uy;
  d.MaxAbsDisplacement = maxAbs;
  return d;
}

// The deformed outline: the lines after the four of the undeformed mesh.
std::vector<DrawCommand> DeformedLines(const DrawList& l) {
  const auto lines = OfKind(l, DrawCommand::Kind::Line);
  return {lines.begin() + 4, lines.end()};
}

TEST_F(FEMPictures, DeformationMovesTheLargestDisplacementToATwentiethOfTheSize) {
  // Extent 400 x 250: size 400; the largest component 0.05 gives 400 / 0.05 / 20 = 400,
  // times the magnification. Worked by hand, on the first drawing of a fresh window.
  const struct {
    float ux, uy;
    double maxAbs, magnification, moveX, moveY;
  } cases[] = {
      {0.05f, 0.0f, 0.05, 2, 40, 0},         // d = 800: 0.05 moves 40
      {0.05f, 0.0f, 0.05, 0.5, 10, 0},       // the magnification scales the exaggeration
      {-0.05f, -0.025f, 0.05, 1, -20, -10},  // all negative: moved, no division by 0
      {0.02f, 0.01f, 0.1, 1, 4, 2},          // scaled by the largest over every step
      {0.0f, 0.0f, 0.0, 1, 0, 0},            // no displacement: on the undeformed mesh
  };
  for (const auto& c : cases) {
    PictureData d = DeformationData(c.ux, c.uy, c.maxAbs);
    view = PictureView{};
    view.PicFirstElement = view.PicLastElement = 1;
    view.PicMagnification = c.magnification;
    ASSERT_TRUE(pictures::DrawDeformation(out, d, view, options, 1));
    const auto deformed = DeformedLines(out);
    ASSERT_EQ(deformed.size(), 4u);
    // Side 2 runs from corner 2 to corner 3, side 3 from corner 3 to corner 4.
    EXPECT_NEAR(deformed[1].x1, 400, 1e-9);
    EXPECT_NEAR(deformed[1].x2, 400 + c.moveX, 1e-4) << c.ux;
    EXPECT_NEAR(deformed[1].y2, 250 + c.moveY, 1e-4) << c.uy;
    EXPECT_NEAR(deformed[2].x1, 400 + c.moveX, 1e-4);
    EXPECT_EQ(deformed[1].color, PaletteColor(5));
    EXPECT_EQ(OfKind(out, DrawCommand::Kind::Line)[0].color, PaletteColor(0));
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(FEMPictures, DeformationStepsTitleAndNumbersAtTheirCorners) {
  PictureData d = DeformationData(0.05f, 0, 0.05);
  // Geometric node coordinates that the computational numbers 7..10 would misplace.
  d.NodeCoordinate.ReDim(10, 2);
  view.PicFirstElement = view.PicLastElement = 1;
  options.plotElementNo = options.plotNodalNo = true;
  ASSERT_TRUE(pictures::DrawDeformation(out, d, view, options, 1));
  const auto texts = OfKind(out, DrawCommand::Kind::Text);
  ASSERT_EQ(texts.size(), 1u + 1 + 4);
  EXPECT_EQ(texts[0].text, "Step No.=   1");
  EXPECT_EQ(texts[0].x1, 0.95 * 400);
  EXPECT_EQ(texts[0].y1, 250 + 400.0 / 12);
  EXPECT_EQ(texts[1].text, "1");
  EXPECT_EQ(texts[1].x1, 200);
  EXPECT_EQ(texts[1].y1, 125);
  EXPECT_EQ(texts[1].color, PaletteColor(1));
  const double cornerX[] = {0, 400, 400, 0}, cornerY[] = {0, 0, 250, 250};
  for (int k = 0; k < 4; ++k) {
    const DrawCommand& t = texts[2 + k];
    EXPECT_EQ(t.text, std::to_string(7 + k));
    EXPECT_EQ(t.x1, cornerX[k]);
    EXPECT_EQ(t.y1, cornerY[k]);
    EXPECT_EQ(t.color, PaletteColor(3));
    EXPECT_TRUE(t.opaque);
  }
  // Step 0 and step 2 (announced, never read) leave the mesh undeformed; a step past the
  // displacements is drawn as the last one.
  ASSERT_TRUE(pictures::DrawDeformation(out, d, view, options, 0));
  EXPECT_EQ(DeformedLines(out)[1].x2, 400);
  options.plotElementNo = options.plotNodalNo = false;
  ASSERT_TRUE(pictures::DrawDeformation(out, d, view, options, 2));
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Line).size(), 4u);
  ASSERT_TRUE(pictures::DrawDeformation(out, d, view, options, 99));
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Text)[0].text, "Step No.=   2");
}

TEST_F(FEMPictures, MonochromeDrawsTheDeformedMeshDottedInWhite) {
  PictureData d = DeformationData(0.05f, 0, 0.05);
  view.PicFirstElement = view.PicLastElement = 1;
  model::Model().Monochrome = -1;
  ASSERT_TRUE(pictures::DrawDeformation(out, d, view, options, 1));
  const auto lines = OfKind(out, DrawCommand::Kind::Line);
  const model::Color white = RGB(255, 255, 255);
  for (const DrawCommand& l : lines) EXPECT_EQ(l.color, white);
  // Four solid sides of the undeformed mesh, then dots: every dot of the bottom side lies on
  // y = 0 and together they cover about half of its 400.
  ASSERT_GT(lines.size(), 4u + 8);
  double covered = 0;
  for (std::size_t i = 4; i < lines.size() && lines[i].y1 == 0 && lines[i].y2 == 0; ++i)
    covered += std::fabs(lines[i].x2 - lines[i].x1);
  EXPECT_NEAR(covered, 200, 20);
}

// ---- principal-stress segments

// One element 400 x 400 (size 400) with Gauss point 1 at (100, 100); steps 0..2, step 1
// holding s1, s2 and the direction at point 1, step 2 all zero (read).
PictureData ArrowData(float s1, float s2, float angle, double maxAllSteps, double rangeTop) {
  PictureData d = picturetest::MeshData({{0, 0}, {400, 0}, {400, 400}, {0, 400}}, {{1, 2, 3, 4, 1}});
  d.GaussPointCount = 9;
  d.PicGaussPointXY.ReDim(2, 9, 1);
  d.PicGaussPointXY(1, 1, 1) = 100;
  d.PicGaussPointXY(2, 1, 1) = 100;
  d.PicPrincipalStress.Reset(1, 2);
  float* p = d.PicPrincipalStress.Element(1, 1);
  p[0] = s1, p[1] = s2, p[2] = angle;
  d.PicPrincipalStress.Element(1, 2);
  d.PicMaxPrincipalStress = 0;  // the last step's own maximum
  d.PicMaxPrincipalStressAllSteps = maxAllSteps;
  d.StressRangeTop = rangeTop;
  return d;
}

TEST_F(FEMPictures, ArrowsScaledByTheLargestStressOfEveryStepAndColouredBySign) {
  const model::Color red = PaletteColor(2), cyan = PaletteColor(1);
  // Length = |s| / 4 x 400 / |top| / 5; with top 3 (or -3): 2 -> 13.333, -1 -> 6.667.
  const struct {
    float s1, s2, angle;
    double maxAll, top;
    std::size_t segments;
    double len1, len2;
    model::Color c1, c2;
  } cases[] = {
      {2, -1, 0, 4, 3, 2, 40.0 / 3, 20.0 / 3, red, cyan},
      {2, -1, 0, 4, -3, 2, 40.0 / 3, 20.0 / 3, red, cyan},  // a negative range top keeps the colours
      {-2, -1, 0, 4, -3, 2, 40.0 / 3, 20.0 / 3, cyan, cyan},
      {0, -1, 0, 4, 3, 1, 0, 20.0 / 3, cyan, cyan},  // a zero stress has no segment
      {2, -1, 0, 0, 3, 0, 0, 0, red, cyan},          // nothing anywhere: no arrows
      {2, -1, 0, 4, 0, 0, 0, 0, red, cyan},          // no range: no arrows
  };
  for (const auto& c : cases) {
    PictureData d = ArrowData(c.s1, c.s2, c.angle, c.maxAll, c.top);
    view = PictureView{};
    view.PicFirstElement = view.PicLastElement = 1;
    ASSERT_TRUE(pictures::DrawStressArrow(out, d, view, options, 1));
    const auto lines = OfKind(out, DrawCommand::Kind::Line);
    ASSERT_EQ(lines.size(), 4u + c.segments) << c.s1 << " " << c.top;
    std::vector<DrawCommand> seg(lines.begin() + 4, lines.end());
    if (seg.empty()) continue;
    const DrawCommand& last = seg.back();
    if (c.segments == 2) {
      // Direction 0: the first along X, the second along Y, both centred on the point.
      EXPECT_NEAR(seg[0].x2 - seg[0].x1, c.len1, 1e-9);
      EXPECT_NEAR(seg[0].y1, 100, 1e-9);
      EXPECT_NEAR((seg[0].x1 + seg[0].x2) / 2, 100, 1e-9);
      EXPECT_EQ(seg[0].color, c.c1);
    }
    EXPECT_NEAR(last.y2 - last.y1, c.len2, 1e-4);
    EXPECT_NEAR(std::fabs(last.x2 - last.x1), 0, 1e-4);
    EXPECT_EQ(last.color, c.c2);
  }
  EXPECT_EQ(pictures::ArrowFactor(400, -3, 2), 400.0 / 3 / 5 * 2);
}

TEST_F(FEMPictures, ArrowDirectionMagnificationAndPoints) {
  // 30 degrees, magnification 2: length 2/4 x 400/3/5 x 2 = 26.667 along (cos 30, sin 30).
  PictureData d = ArrowData(2, 0, 30, 4, 3);
  view.PicFirstElement = view.PicLastElement = 1;
  view.PicMagnification = 2;
  ASSERT_TRUE(pictures::DrawStressArrow(out, d, view, options, 1));
  const auto lines = OfKind(out, DrawCommand::Kind::Line);
  ASSERT_EQ(lines.size(), 5u);
  const double half = 80.0 / 3 / 2;
  EXPECT_NEAR(lines[4].x1, 100 - half * std::sqrt(3.0) / 2, 1e-3);
  EXPECT_NEAR(lines[4].y2, 100 + half / 2, 1e-3);
  // Step 0 and the all-zero last step draw no segment; the outline is white (colour 0).
  for (int step : {0, 2}) {
    ASSERT_TRUE(pictures::DrawStressArrow(out, d, view, options, step));
    EXPECT_EQ(OfKind(out, DrawCommand::Kind::Line).size(), 4u) << step;
  }
  EXPECT_EQ(lines[0].color, PaletteColor(0));
  // モノクロ表示: the same segments, in white.
  model::Model().Monochrome = -1;
  ASSERT_TRUE(pictures::DrawStressArrow(out, d, view, options, 1));
  const auto mono = OfKind(out, DrawCommand::Kind::Line);
  ASSERT_EQ(mono.size(), 5u);
  EXPECT_EQ(mono[4].x1, lines[4].x1);
  EXPECT_EQ(mono[4].color, RGB(255, 255, 255));
}

TEST_F(FEMPictures, ShapeFunctionsOfTheEightNodeQuadrilateral) {
  // Node i at (s, t): 1 there, 0 at the other seven.
  const double at[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  for (int i = 1; i <= 8; ++i) {
    const auto n = pictures::ShapeFunction(at[i][0], at[i][1]);
    for (int j = 1; j <= 8; ++j) EXPECT_NEAR(n[j], i == j ? 1 : 0, 1e-12) << i << "," << j;
  }
  const auto centre = pictures::ShapeFunction(0, 0);
  for (int j = 1; j <= 8; ++j) EXPECT_DOUBLE_EQ(centre[j], j % 2 == 1 ? -0.25 : 0.5);
  // (0.5, 0.25): corner 1 is (1 - s)(1 - t)(-s - t - 1)/4 = 0.5 x 0.75 x -1.75 / 4, mid-side
  // 2 is (1 - s^2)(1 - t)/2 = 0.75 x 0.75 / 2.
  const auto n = pictures::ShapeFunction(0.5, 0.25);
  EXPECT_DOUBLE_EQ(n[1], -0.1640625);
  EXPECT_DOUBLE_EQ(n[2], 0.28125);
  for (const auto& p : {std::pair{0.5, 0.25}, {-0.3, 0.9}, {0.77, -0.41}}) {
    const auto v = pictures::ShapeFunction(p.first, p.second);
    double sum = 0;
    for (int j = 1; j <= 8; ++j) sum += v[j];
    EXPECT_NEAR(sum, 1, 1e-12);
  }
  model::Array1<double> picShapeValue;  // never sized: sized by the call
  pictures::ShapeFunction(-1, -1, picShapeValue);
  ASSERT_EQ(picShapeValue.UBound(), 8);
  EXPECT_EQ(picShapeValue(1), 1);
  EXPECT_EQ(picShapeValue(5), 0);
}

// ---- Gauss-point stress contour

// Two 18 x 18 elements; lifts starting at steps 0 and 12 of 30, lift m bringing m elements;
// stress steps 0..30 with step 5 read.
PictureData GaussData() {
  PictureData d = picturetest::RowMesh(2, 0, 0, 18, 18);
  d.LiftCount = 2;
  d.StepCount = 30;
  d.LiftStageTable.ReDim(3, 3);
  d.LiftStageTable(1, 1) = 0, d.LiftStageTable(1, 3) = 1;
  d.LiftStageTable(2, 1) = 12, d.LiftStageTable(2, 3) = 2;
  d.LiftStageTable(3, 1) = 30;
  d.PicPrincipalStress.Reset(2, 30);
  d.StressRangeBottom = -5;
  d.StressRangeTop = 3;
  return d;
}

// The nine cells of element e: after the legend's eleven boxes.
std::vector<DrawCommand> GaussCells(const DrawList& l, int e) {
  const auto boxes = OfKind(l, DrawCommand::Kind::FilledBox);
  return {boxes.begin() + 11 + 9 * (e - 1), boxes.begin() + 11 + 9 * e};
}

TEST_F(FEMPictures, GaussCellsFollowTheWeightsAndThePointOrder) {
  const auto cuts = pictures::GaussCuts(0, 18);
  EXPECT_EQ(cuts[1], 0);
  EXPECT_DOUBLE_EQ(cuts[2], 5);
  EXPECT_DOUBLE_EQ(cuts[3], 13);
  EXPECT_EQ(cuts[4], 18);

  PictureData d = GaussData();
  // Range -5..3 (band 2): point 2 at -1.0 green, point 4 at -6 blue, point 9 at 3 red, the
  // others at 1.0 yellow.
  float* p = d.PicPrincipalStress.Element(1, 5);
  for (int g = 1; g <= 9; ++g) p[(g - 1) * 3] = 1.0f;
  p[(2 - 1) * 3] = -1.0f;
  p[(4 - 1) * 3] = -6.0f;
  p[(9 - 1) * 3] = 3.0f;
  view.PicFirstElement = 1, view.PicLastElement = 2;
  ASSERT_TRUE(pictures::DrawStressColor(out, d, view, options, 5));
  const auto texts = OfKind(out, DrawCommand::Kind::Text);
  EXPECT_EQ(texts[0].text, "Step No.=   5");
  const std::vector<std::string> want = {" -5.0", " -4.2", " -3.4", " -2.6", " -1.8", " -1.0",
                                         " -0.2", "  0.6", "  1.4", "  2.2", "  3.0"};
  std::vector<std::string> labels;
  for (std::size_t i = 1; i <= 11; ++i) labels.push_back(texts[i].text);
  EXPECT_EQ(labels, want);

  const auto cells = GaussCells(out, 1);
  ASSERT_EQ(OfKind(out, DrawCommand::Kind::FilledBox).size(), 11u + 9);  // step 5: lift 1's element
  const struct {
    int g;
    double x1, x2, y1, y2;
    model::Color fill;
  } want2[] = {
      {1, 0, 5, 0, 5, RGB(255, 255, 0)},   {2, 0, 5, 5, 13, RGB(0, 255, 0)},    {4, 5, 13, 0, 5, RGB(0, 0, 255)},
      {5, 5, 13, 5, 13, RGB(255, 255, 0)}, {9, 13, 18, 13, 18, RGB(255, 0, 0)},
  };
  for (const auto& c : want2) {
    const DrawCommand& cell = cells[c.g - 1];
    EXPECT_DOUBLE_EQ(cell.x1, c.x1) << c.g;
    EXPECT_DOUBLE_EQ(cell.x2, c.x2) << c.g;
    EXPECT_DOUBLE_EQ(cell.y1, c.y1) << c.g;
    EXPECT_DOUBLE_EQ(cell.y2, c.y2) << c.g;
    EXPECT_EQ(cell.fill, c.fill) << c.g;
  }
  // Black outlines on the true corners, after the legend's eleven white lines.
  const auto lines = OfKind(out, DrawCommand::Kind::Line);
  ASSERT_EQ(lines.size(), 11u + 4);
  EXPECT_EQ(lines[11].color, PaletteColor(-1));

  // A trapezoid is coloured over the rectangle of nodes 1, 2 and 4 and outlined on its corners.
  PictureData t = GaussData();
  PictureData shape = picturetest::MeshData({{0, 0}, {18, 0}, {13, 18}, {5, 18}}, {{1, 2, 3, 4, 1}});
  t.NodeCoordinate = shape.NodeCoordinate;
  t.ElementNodes = shape.ElementNodes;
  t.PicCornerX = shape.PicCornerX;
  t.PicCornerY = shape.PicCornerY;
  ASSERT_TRUE(pictures::DrawStressColor(out, t, view, options, 5));
  EXPECT_DOUBLE_EQ(GaussCells(out, 1)[8].x2, 18);  // node 2's X, not node 3's 13
  EXPECT_DOUBLE_EQ(GaussCells(out, 1)[8].y2, 18);  // node 4's Y
  EXPECT_DOUBLE_EQ(GaussCells(out, 1)[0].x1, 0);   // node 1's X, not node 4's 5
  EXPECT_EQ(OfKind(out, DrawCommand::Kind::Line)[11 + 1].x2, 13);

  // Step 0 holds zeros: 0 lies half through the band from -1 to 1, red 127.5 to even 128.
  // Magnification 2 halves the range to -2.5..1.5 (band 1): -1.0 lies half through the
  // band from -1.5 to -0.5, blue 127.5 to even 128.
  ASSERT_TRUE(pictures::DrawStressColor(out, d, view, options, 0));
  for (const DrawCommand& c : GaussCells(out, 1)) EXPECT_EQ(c.fill, RGB(128, 255, 0));
  view.PicMagnification = 2;
  ASSERT_TRUE(pictures::DrawStressColor(out, d, view, options, 5));
  EXPECT_EQ(GaussCells(out, 1)[1].fill, RGB(0, 255, 128));
}

TEST_F(FEMPictures, FEMStageRuleKeepsALiftUpToTheNextLiftsFirstStep) {
  const PictureData d = GaussData();
  const struct { int step, elements; } cases[] = {{0, 1}, {12, 1}, {13, 2}, {30, 2}, {31, 0}};
  for (const auto& c : cases) EXPECT_EQ(pictures::FEMDrawnElements(d, c.step), c.elements) << c.step;
  EXPECT_EQ(pictures::FEMDrawnElements(PictureData{}, 0), 0);
}

TEST_F(FEMPictures, ZeroExtentShowsTheMessageInEveryPicture) {
  PictureData none;
  options.caption = "ＦＥＭ応力解析（変形図）";
  EXPECT_FALSE(pictures::DrawDeformation(out, none, view, options, 1));
  EXPECT_FALSE(pictures::DrawStressArrow(out, none, view, options, 1));
  EXPECT_FALSE(pictures::DrawStressColor(out, none, view, options, 1));
  ASSERT_EQ(ui->messages.size(), 3u);
  for (const auto& m : ui->messages) {
    EXPECT_EQ(m.text, "節点のＸ座標の値が不正です");
    EXPECT_EQ(m.title, options.caption);
  }
  EXPECT_TRUE(out.Commands().empty());
}

}  // namespace
