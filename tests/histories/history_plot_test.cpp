// Axes, axis prompts and the graph of the time-history window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "histories/history_data.h"
#include "model/colors.h"
#include "model/model.h"
#include "platform/fake_ui.h"

namespace {

using editors::DrawCommand;
using histories::HistoryAxes;
using histories::HistoryData;
using histories::HistorySeries;
using histories::LineStyle;
using histories::MarkerShape;
using ::testing::ElementsAre;

const histories::HistoryModeRow* Mode(const char* name) { return histories::FindHistoryMode(name); }

// Steps 1..n with the ages given; step 0 at age 0.
HistoryData Ages(const std::vector<double>& ages) {
  HistoryData d;
  d.StepCount = static_cast<int16_t>(ages.size());
  d.ResultTime.ReDim(d.StepCount);
  for (std::size_t i = 0; i < ages.size(); ++i) d.ResultTime(static_cast<int>(i) + 1) = ages[i];
  return d;
}

// Series given by their values at steps 0..n.
HistorySeries Series(const std::vector<std::vector<double>>& values, int firstPoint = 1) {
  HistorySeries s;
  const int steps = values.empty() ? 0 : static_cast<int>(values[0].size()) - 1;
  s.Reset(steps, static_cast<int>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) {
    s.SeriesPointNo(static_cast<int>(k) + 1) = static_cast<int16_t>(firstPoint + k);
    for (int n = 0; n <= steps; ++n) s.SeriesValue(n, static_cast<int>(k) + 1) = values[k][static_cast<std::size_t>(n)];
  }
  return s;
}

class HistoryPlotTest : public ::testing::Test {
 protected:
  void SetUp() override { model::ResetModel(); }
  platform::ScopedFakeUI ui;
};

TEST_F(HistoryPlotTest, AutoAxisRoundsTheRanges) {
  const struct {
    const char* what;
    const char* mode;
    double age;
    std::vector<double> values;  // steps 1.. of one series
    double xmax, xstep, ymin, ymax, ystep;
  } cases[] = {
      // 27.3 days: (Int(2.73) + 1) x 10 = 30, step 3.
      {"27.3 days", "Temperature", 27.3, {5, 6}, 30, 3, 5, 7, 0.2},
      // 7.5 days: Int(7.5) + 1 = 8, step 0.8.
      {"7.5 days", "Temperature", 7.5, {5, 6}, 8, 0.8, 5, 7, 0.2},
      // -2.35 and 3.1: Int(-2.35) = -3, Int(3.1) + 1 = 4, step 0.7.
      {"-2.35..3.1", "CPMStress", 27.3, {-2.35, 3.1}, 30, 3, -3, 4, 0.7},
      // 12 and 57.8: Int(1.2) x 10 = 10, (Int(5.78) + 1) x 10 = 60, step 5.
      {"12..57.8", "CPMStress", 27.3, {12, 57.8}, 30, 3, 10, 60, 5},
      // Largest 0.05: Int(0.05) + 1 = 1, then below 0.1 gives 0.1; Int(0.02) = 0.
      {"0.05", "CPMStress", 27.3, {0.02, 0.05}, 30, 3, 0, 0.1, 0.01},
      // A crack index of 20 is cut at 5, from 0 with step 1.
      {"index 20", "CPMCrackIndex", 27.3, {1.5, 20}, 30, 3, 0, 5, 1},
      // Nothing but zeros: 0..1.
      {"zeros", "Temperature", 27.3, {0, 0}, 30, 3, 0, 1, 0.1},
      // Crack width: from 0, a tenth of the top.
      {"width", "CPMCrackWidth", 27.3, {0.12, 0.31}, 30, 3, 0, 1, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HistoryData d = Ages({c.age / 2, c.age});
    std::vector<double> v = {0};
    v.insert(v.end(), c.values.begin(), c.values.end());
    HistoryAxes a;
    histories::AutoAxis(d, Series({v}), Mode(c.mode), a);
    EXPECT_DOUBLE_EQ(a.XAxisMin, 0);
    EXPECT_DOUBLE_EQ(a.XAxisMax, c.xmax);
    EXPECT_DOUBLE_EQ(a.XGridStep, c.xstep);
    EXPECT_DOUBLE_EQ(a.YAxisMin, c.ymin);
    EXPECT_DOUBLE_EQ(a.YAxisMax, c.ymax);
    EXPECT_NEAR(a.YGridStep, c.ystep, 1e-12);
  }
}

TEST_F(HistoryPlotTest, TypedAxesStayButTheModeRulesComeBack) {
  const HistoryData d = Ages({1, 2, 3});
  const HistorySeries s = Series({{0, 1, 2, 30}});
  HistoryAxes a;
  a.XAxisByHand = a.YAxisByHand = 1;
  a.XAxisMin = 1, a.XAxisMax = 2, a.XGridStep = 0.5;
  a.YAxisMin = -3, a.YAxisMax = 50, a.YGridStep = 7;
  histories::TimeHistoryIni(d, s, Mode("FEMCrackIndex"), a);
  EXPECT_EQ(a.XAxisLabel, "経過日数（day）");
  EXPECT_EQ(a.YAxisLabel, "ひび割れ指数");
  EXPECT_DOUBLE_EQ(a.XAxisMax, 2);  // typed X kept
  EXPECT_DOUBLE_EQ(a.YAxisMin, 0);  // the crack-index rule over the typed Y
  EXPECT_DOUBLE_EQ(a.YAxisMax, 5);
  EXPECT_DOUBLE_EQ(a.YGridStep, 1);

  // An unknown mode keeps the labels and takes the general rule.
  histories::TimeHistoryIni(d, s, nullptr, a);
  EXPECT_EQ(a.YAxisLabel, "ひび割れ指数");
  EXPECT_DOUBLE_EQ(a.YAxisMax, 5);
}

TEST_F(HistoryPlotTest, AxisPromptsAskAgainForBadAnswers) {
  HistoryAxes a;
  a.XAxisMin = 0, a.XAxisMax = 30, a.XGridStep = 3;
  // Not a number; then 5. A maximum not above the minimum; then 25. A zero step; a step
  // of 2000 lines over 5..25; then -2, taken as 2.
  ui->inputAnswers = {"abc", "5", "3", "25", "0", "0.01", "-2"};
  histories::AskXAxis(a);
  EXPECT_DOUBLE_EQ(a.XAxisMin, 5);
  EXPECT_DOUBLE_EQ(a.XAxisMax, 25);
  EXPECT_DOUBLE_EQ(a.XGridStep, 2);
  EXPECT_EQ(a.XAxisByHand, 1);
  EXPECT_THAT(ui->inputPrompts,
              ElementsAre("Ｘ軸最小値を入力して下さい", "Ｘ軸最小値を入力して下さい", "Ｘ軸最大値を入力して下さい",
                          "Ｘ軸最大値を入力して下さい", "Ｘ軸罫線間隔を入力して下さい", "Ｘ軸罫線間隔を入力して下さい",
                          "Ｘ軸罫線間隔を入力して下さい"));

  // Empty answers keep every value, unless the kept step would now draw more than 1000
  // lines: then it becomes a tenth of the range. 1e39 is beyond a single: not a number.
  HistoryAxes b;
  b.YAxisMin = 0, b.YAxisMax = 1, b.YGridStep = 0.1;
  ui->inputPrompts.clear();
  ui->inputAnswers = {"", "1e39", "5000", ""};
  histories::AskYAxis(b);
  EXPECT_DOUBLE_EQ(b.YAxisMin, 0);
  EXPECT_DOUBLE_EQ(b.YAxisMax, 5000);
  EXPECT_DOUBLE_EQ(b.YGridStep, 500);
  EXPECT_EQ(b.YAxisByHand, 1);
  EXPECT_EQ(ui->inputPrompts.size(), 4u);
}

// The texts of a list, in order.
std::vector<std::string> Texts(const editors::DrawList& list) {
  std::vector<std::string> out;
  for (const DrawCommand& c : list.Commands())
    if (c.kind == DrawCommand::Kind::Text) out.push_back(c.text);
  return out;
}

TEST_F(HistoryPlotTest, SegmentsOnlyFromNonZeroValuesWithBothEndsInside) {
  // Ages 0..5, values 0, 1, 2, 0, 3, 12 on axes 0..10 x 0..10: segments 1-2 and 2-3 (down
  // to 0) make one polyline; 3-4 starts at 0 and 4-5 leaves the frame. Markers at steps
  // 1, 2 and 4.
  const HistoryData d = Ages({1, 2, 3, 4, 5});
  const HistorySeries s = Series({{0, 1, 2, 0, 3, 12}});
  HistoryAxes a;
  a.XAxisMax = 10, a.XGridStep = 1, a.YAxisMax = 10, a.YGridStep = 1;
  const histories::HistoryPlot p = histories::DrawPlot(d, s, Mode("Temperature"), a, LineStyle::DotAndLine, {});
  ASSERT_TRUE(p.drawn);
  ASSERT_EQ(p.series.size(), 1u);
  const histories::PlotSeries& ser = p.series[0];
  EXPECT_THAT(ser.runStart, ElementsAre(0u, 3u));
  ASSERT_EQ(ser.linePoints.size(), 3u);
  EXPECT_FLOAT_EQ(ser.linePoints[0].x, 1);
  EXPECT_FLOAT_EQ(ser.linePoints[2].x, 3);
  EXPECT_FLOAT_EQ(ser.linePoints[2].y, 0);
  ASSERT_EQ(ser.markers.size(), 3u);
  EXPECT_FLOAT_EQ(ser.markers[2].x, 4);
  EXPECT_EQ(ser.color, model::PaletteColor(1));
  EXPECT_EQ(ser.lineWidth, 4);
  EXPECT_DOUBLE_EQ(p.markerDx, 0.1);    // XR / 100
  EXPECT_DOUBLE_EQ(p.markerDy, 0.125);  // YR / 80

  // One style at a time.
  const histories::HistoryPlot lines = histories::DrawPlot(d, s, Mode("Temperature"), a, LineStyle::Line, {});
  EXPECT_TRUE(lines.series[0].markers.empty());
  const histories::HistoryPlot dots = histories::DrawPlot(d, s, Mode("Temperature"), a, LineStyle::Dot, {});
  EXPECT_TRUE(dots.series[0].linePoints.empty());
}

TEST_F(HistoryPlotTest, MarkersByShapeAndLegendRows) {
  EXPECT_EQ(histories::MarkerOf(1), MarkerShape::Circle);
  EXPECT_EQ(histories::MarkerOf(2), MarkerShape::Box);
  EXPECT_EQ(histories::MarkerOf(3), MarkerShape::TriangleDown);
  EXPECT_EQ(histories::MarkerOf(4), MarkerShape::TriangleUp);
  EXPECT_EQ(histories::MarkerOf(9), MarkerShape::Circle);

  // Triangle of series 3: apex at (x, y - dy), below the base.
  HistoryAxes a;
  a.XAxisRange = 100, a.YAxisRange = 80;  // dx = 1, dy = 1
  editors::DrawList list;
  histories::DrawDot(list, a, 10, 20, 3, 7);
  ASSERT_EQ(list.Commands().size(), 3u);
  EXPECT_DOUBLE_EQ(list.Commands()[0].x1, 10);
  EXPECT_DOUBLE_EQ(list.Commands()[0].y1, 19);
  EXPECT_DOUBLE_EQ(list.Commands()[0].y2, 21);
  editors::DrawList none;
  histories::DrawDot(none, a, 10, 20, 0, 7);
  EXPECT_TRUE(none.Commands().empty());

  // Legend of two series with point numbers 3 and 4: "  3節点", "  4節点"; a line sample and
  // a marker each. The crack-depth graph has no legend text.
  const HistoryData d = Ages({1, 2});
  const HistorySeries s = Series({{0, 5, 6}, {0, 7, 8}}, 3);
  HistoryAxes b;
  b.XAxisMax = 10, b.XGridStep = 1, b.YAxisMax = 10, b.YGridStep = 1;
  const histories::HistoryPlot p = histories::DrawPlot(d, s, Mode("Temperature"), b, LineStyle::DotAndLine, {});
  EXPECT_THAT(Texts(p.legend), ElementsAre("  3節点", "  4節点"));
  const DrawCommand& text = p.legend.Commands()[1];
  EXPECT_DOUBLE_EQ(text.x1, 10 + 10.0 / 14);  // XAxisMax + XR / 14
  EXPECT_DOUBLE_EQ(text.y1, 10);              // YAxisMax - 0 x YR / 20
  const histories::HistoryPlot depth =
      histories::DrawPlot(d, s, Mode("SurfaceCrackDepth"), b, LineStyle::DotAndLine, {});
  EXPECT_TRUE(Texts(depth.legend).empty());
  EXPECT_FALSE(depth.legend.Commands().empty());
}

TEST_F(HistoryPlotTest, TicksGridAndLabels) {
  const HistoryData d = Ages({1});
  const HistorySeries none;
  HistoryAxes a;
  a.XAxisLabel = "経過日数（day）";
  a.XAxisMin = 100, a.XAxisMax = 130, a.XGridStep = 10;  // "##0"
  a.YAxisMin = 0, a.YAxisMax = 0.2, a.YGridStep = 0.05;  // "##0.00"
  histories::HistoryPlot p = histories::DrawPlot(d, none, nullptr, a, LineStyle::DotAndLine, {});
  std::vector<std::string> texts = Texts(p.axes);
  EXPECT_THAT(std::vector<std::string>(texts.begin() + 1, texts.begin() + 5), ElementsAre("100", "110", "120", "130"));
  EXPECT_EQ(texts[5], " 0.00");
  EXPECT_EQ(texts[6], " 0.05");
  // The X label ends at the middle of the drawing area from the axis minimum: 100 + 1.3 x 30 / 2.
  const DrawCommand& label = p.axes.Commands()[1];
  EXPECT_EQ(label.text, "経過日数（day）");
  EXPECT_DOUBLE_EQ(label.x1, 100 + 1.3 * 30 / 2);
  EXPECT_EQ(label.anchor, editors::TextAnchor::BottomRight);
  // 2 vertical and 3 horizontal grid lines inside the frame.
  EXPECT_EQ(p.grid.Commands().size(), 5u);

  a.XGridStep = 0.5, a.YGridStep = 0.1;  // "#0.0" and "##0.0"
  a.XAxisMin = 0, a.XAxisMax = 1;
  p = histories::DrawPlot(d, none, nullptr, a, LineStyle::DotAndLine, {});
  texts = Texts(p.axes);
  EXPECT_THAT(texts, ElementsAre("経過日数（day）", " 0.0", " 0.5", " 1.0", "  0.0", "  0.1", "  0.2"));

  // A grid step beyond the range: no grid, one tick at the minimum.
  a.XGridStep = 5;
  p = histories::DrawPlot(d, none, nullptr, a, LineStyle::DotAndLine, {});
  EXPECT_THAT(Texts(p.axes), ElementsAre("経過日数（day）", "  0", "  0.0", "  0.1", "  0.2"));
  EXPECT_EQ(p.grid.Commands().size(), 1u);  // the horizontal line at 0.1
}

TEST_F(HistoryPlotTest, EqualAxisEndsAreAFault) {
  const HistoryData d = Ages({1});
  HistoryAxes a;
  a.XAxisMax = 0, a.YAxisMax = 1;
  histories::HistoryPlot p = histories::DrawPlot(d, {}, nullptr, a, LineStyle::DotAndLine, {});
  EXPECT_FALSE(p.drawn);
  EXPECT_EQ(p.fault, "節点のＸ座標の値が不正です");
  histories::ShowPlotFault(p);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Critical);
  a.XAxisMax = 1, a.YAxisMax = 0;
  p = histories::DrawPlot(d, {}, nullptr, a, LineStyle::DotAndLine, {});
  EXPECT_EQ(p.fault, "節点のＹ座標の値が不正です");
}

TEST_F(HistoryPlotTest, ThinningKeepsWhatThePixelsShow) {
  // 10000 steps over 0..10 days, values 5 with one spike to 9 at step 5000, drawn 130
  // pixels wide (the frame is 100 of them): each pixel column keeps first, lowest,
  // highest and last point, so the spike stays; markers on one pixel are stamped once.
  std::vector<double> ages, v = {0};
  for (int n = 1; n <= 10000; ++n) {
    ages.push_back(n / 1000.0);
    v.push_back(n == 5000 ? 9 : 5);
  }
  const HistoryData d = Ages(ages);
  const HistorySeries s = Series({v});
  HistoryAxes a;
  a.XAxisMax = 10, a.XGridStep = 1, a.YAxisMax = 10, a.YGridStep = 1;
  histories::HistoryPlot p = histories::DrawPlot(d, s, Mode("Temperature"), a, LineStyle::DotAndLine, {});
  ASSERT_EQ(p.series[0].linePoints.size(), 10001u - 1);  // step 0 holds no value
  histories::ThinForPixels(p, 130, 130);
  const histories::PlotSeries& ser = p.series[0];
  EXPECT_LE(ser.linePoints.size(), 4u * 101);
  EXPECT_THAT(ser.runStart, ElementsAre(0u, static_cast<uint32_t>(ser.linePoints.size())));
  EXPECT_FLOAT_EQ(ser.linePoints.front().x, 0.001f);
  EXPECT_FLOAT_EQ(ser.linePoints.back().x, 10.0f);
  float top = 0;
  for (const histories::PlotPoint& q : ser.linePoints) top = std::max(top, q.y);
  EXPECT_FLOAT_EQ(top, 9.0f);
  EXPECT_LE(ser.markers.size(), 110u);  // one per pixel along the flat line, and the spike
  EXPECT_GE(ser.markers.size(), 100u);

  // Drawn for those pixels at once: the same.
  histories::PlotSurface surface;
  surface.pixelWidth = surface.pixelHeight = 130;
  const histories::HistoryPlot q = histories::DrawPlot(d, s, Mode("Temperature"), a, LineStyle::DotAndLine, surface);
  ASSERT_EQ(q.series[0].linePoints.size(), ser.linePoints.size());
  EXPECT_EQ(q.series[0].markers.size(), ser.markers.size());
  EXPECT_EQ(q.series[0].runStart, ser.runStart);
}

TEST_F(HistoryPlotTest, CrackDepthSeriesTakesTheDepths) {
  HistoryData d = Ages({1, 2, 3});
  d.CrackDepthHistory.ReDim(5);
  d.CrackDepthHistory(2) = 12.5;
  HistorySeries s;
  histories::CrackDepthSeries(d, s);
  EXPECT_EQ(s.SeriesCount, 1);
  EXPECT_EQ(s.SeriesPointNo(1), 1);
  EXPECT_DOUBLE_EQ(s.SeriesValue(2, 1), 12.5);
}

}  // namespace
