// The graph of the series against age: axes chosen from the data or typed, and the graph as
// a compact drawing (one polyline per unbroken run of a series, markers stamped at their
// centres) that a painter paints directly.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

#include "histories/history_data.h"
#include "model/colors.h"
#include "model/format.h"
#include "platform/numtext.h"
#include "platform/ui.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace histories {

namespace {

using model::PaletteColor;

// The values a loop may look at: steps 0..StepCount that every table holds.
int LastStep(const HistoryData& data, const HistorySeries& series) {
  int last = data.StepCount;
  last = std::min(last, data.ResultTime.UBound());
  last = std::min(last, series.SeriesValue.UBound1());
  return last;
}

int LastSeries(const HistorySeries& series) { return std::min<int>(series.SeriesCount, series.SeriesValue.UBound2()); }

// Int(range / step) of the grid and tick loops; nothing when that is no finite count or more
// lines than a graph can hold. A negative count draws nothing.
std::optional<long long> GridCount(double range, double step) {
  if (step == 0) return std::nullopt;
  const double q = std::floor(range / step);
  if (!std::isfinite(q) || q > kMaxGridLines) return std::nullopt;
  return q < -1 ? -1 : static_cast<long long>(q);
}

}  // namespace

void HistorySeries::Reset(int stepCount, int count) {
  SeriesValue.ReDim(std::max(stepCount, 0), std::max(count, 0));
  SeriesPointNo.ReDim(std::max(count, 0));
  SeriesCount = static_cast<int16>(std::max(count, 0));
}

void CrackDepthSeries(const HistoryData& data, HistorySeries& series) {
  series.Reset(data.StepCount, 1);
  series.SeriesPointNo(1) = 1;
  const int last = std::min<int>(data.StepCount, data.CrackDepthHistory.UBound());
  for (int step = 1; step <= last; ++step) series.SeriesValue(step, 1) = data.CrackDepthHistory(step);
}

// ---------------------------------------------------------------- axes

void AutoAxis(const HistoryData& data, const HistorySeries& series, const HistoryModeRow* row, HistoryAxes& a) {
  double xmax = 0, ymax = 0, ymin = 9999.0;
  const int last = LastStep(data, series);
  const int count = LastSeries(series);
  for (int i = 1; i <= last; ++i) {
    if (data.ResultTime(i) > xmax) xmax = data.ResultTime(i);
    for (int s = 1; s <= count; ++s) {
      const double v = series.SeriesValue(i, s);
      if (v > ymax) ymax = v;
      if (v != 0 && v < ymin) ymin = v;
    }
  }
  if (a.XAxisByHand != 1) {
    a.XAxisMin = 0;
    a.XAxisMax = xmax < 10 ? std::floor(xmax) + 1 : (std::floor(xmax / 10) + 1) * 10;
    a.XGridStep = (a.XAxisMax - a.XAxisMin) / 10;
  }
  if (a.YAxisByHand != 1) {
    a.YAxisMin = std::floor(ymin / 10) * 10;
    a.YAxisMax = (std::floor(ymax / 10) + 1) * 10;
    if (std::fabs(ymin) < 10) a.YAxisMin = std::floor(ymin);
    if (std::fabs(ymax) < 10) a.YAxisMax = std::floor(ymax) + 1;
    if (ymax < 0.1) a.YAxisMax = 0.1;
    if (ymin == 9999.0) {
      a.YAxisMin = 0;
      a.YAxisMax = 1.0;
    }
    a.YGridStep = (a.YAxisMax - a.YAxisMin) / 10;
  }
  // The mode's rules hold for typed axes too.
  const AxisRule rule = row ? row->axisRule : AxisRule::General;
  if (rule == AxisRule::CrackIndex) {
    if (a.YAxisMax > 5) a.YAxisMax = 5;
    a.YAxisMin = 0;
    a.YGridStep = 1.0;
  } else if (rule == AxisRule::CrackWidth) {
    a.YAxisMin = 0;
    a.YGridStep = a.YAxisMax / 10;
  }
}

void TimeHistoryIni(const HistoryData& data, const HistorySeries& series, const HistoryModeRow* row,
                    HistoryAxes& axes) {
  if (row) {
    axes.XAxisLabel = std::string(kHistoryXLabel);
    axes.YAxisLabel = std::string(row->yLabel);
  }
  AutoAxis(data, series, row, axes);
}

namespace {

// One prompt answer as a single-precision number; false when it is not one (a number the
// single range cannot hold included).
bool ParseSingle(const std::string& answer, double& value) {
  double v = 0;
  if (!platform::ParseNumber(answer, v) || !std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
  value = static_cast<double>(static_cast<float>(v));
  return true;
}

void AskAxis(const char* minPrompt, const char* maxPrompt, const char* stepPrompt, double& lo, double& hi, double& step,
             int16& byHand) {
  platform::UserInterface& ui = platform::UI();
  for (;;) {
    const std::string answer = ui.InputBox(minPrompt);
    if (answer.empty()) break;
    if (ParseSingle(answer, lo)) break;
  }
  for (;;) {
    const std::string answer = ui.InputBox(maxPrompt);
    if (answer.empty()) break;
    double v = 0;
    if (!ParseSingle(answer, v)) continue;
    hi = v;
    if (hi > lo) break;
  }
  // A step that would draw more than kMaxGridLines lines is asked for again; a kept step
  // that is that fine for the new range falls back to the automatic tenth.
  for (;;) {
    const std::string answer = ui.InputBox(stepPrompt);
    if (answer.empty()) {
      if (step == 0 || !GridCount(hi - lo, std::fabs(step))) step = (hi - lo) / 10;
      break;
    }
    double v = 0;
    if (!ParseSingle(answer, v) || v == 0) continue;
    if (!GridCount(hi - lo, std::fabs(v))) continue;
    step = std::fabs(v);
    break;
  }
  byHand = 1;
}

}  // namespace

void AskXAxis(HistoryAxes& a) {
  AskAxis("Ｘ軸最小値を入力して下さい", "Ｘ軸最大値を入力して下さい", "Ｘ軸罫線間隔を入力して下さい", a.XAxisMin,
          a.XAxisMax, a.XGridStep, a.XAxisByHand);
}

void AskYAxis(HistoryAxes& a) {
  AskAxis("Ｙ軸最小値を入力して下さい", "Ｙ軸最大値を入力して下さい", "Ｙ軸罫線間隔を入力して下さい", a.YAxisMin,
          a.YAxisMax, a.YGridStep, a.YAxisByHand);
}

// ---------------------------------------------------------------- drawing

namespace {

// floor(v) as an integer without a library call: the points thinned lie inside the frame,
// so their pixel coordinates are small.
inline long long FloorToInt(double v) {
  const long long i = static_cast<long long>(v);
  return v < static_cast<double>(i) ? i - 1 : i;
}

// Pixels of the client area a plot is painted on (on = false: no thinning).
struct PixelGrid {
  bool on = false;
  double left = 0, top = 0, kx = 0, ky = 0;
};

PixelGrid GridOf(const HistoryPlot& plot, int clientWidth, int clientHeight) {
  PixelGrid g;
  const editors::UserScale& sc = plot.scale;
  if (!plot.drawn || !sc.Valid() || clientWidth <= 0 || clientHeight <= 0) return g;
  g.on = true;
  g.left = sc.left;
  g.top = sc.top;
  g.kx = clientWidth / static_cast<double>(sc.width);
  g.ky = clientHeight / static_cast<double>(sc.height);
  return g;
}

// Collects the polylines and markers of one series. On a pixel grid, the points of a
// polyline that fall in one pixel column are reduced to the first, the lowest, the
// highest and the last (in the order the line passes them), and a marker on the pixel of
// the marker kept before it is dropped: what is painted stays the same.
class SeriesBuilder {
 public:
  SeriesBuilder(PlotSeries& out, const PixelGrid& grid) : out_(out), grid_(grid) {}

  long long Column(float x) const { return FloorToInt((x - grid_.left) * grid_.kx); }
  long long PixelX(float x) const { return FloorToInt((x - grid_.left) * grid_.kx + 0.5); }

  void Point(PlotPoint p) { Point(p, grid_.on ? Column(p.x) : 0); }
  // A point whose pixel column is known.
  void Point(PlotPoint p, long long col) {
    if (!inRun_) {
      out_.runStart.push_back(static_cast<uint32_t>(out_.linePoints.size()));
      inRun_ = true;
    }
    if (!grid_.on) {
      out_.linePoints.push_back(p);
      return;
    }
    if (count_ > 0 && col == column_) {
      if (p.y < lo_.y) lo_ = p, loAt_ = count_;
      if (p.y > hi_.y) hi_ = p, hiAt_ = count_;
      last_ = p;
      ++count_;
      return;
    }
    Flush();
    column_ = col;
    first_ = lo_ = hi_ = last_ = p;
    loAt_ = hiAt_ = 0;
    count_ = 1;
  }
  void EndRun() {
    Flush();
    inRun_ = false;
  }
  void Finish() {
    EndRun();
    out_.runStart.push_back(static_cast<uint32_t>(out_.linePoints.size()));
  }
  void Marker(PlotPoint p) { Marker(p, grid_.on ? PixelX(p.x) : 0); }
  // A marker whose pixel X is known.
  void Marker(PlotPoint p, long long px) {
    if (grid_.on) {
      const long long py = FloorToInt((p.y - grid_.top) * grid_.ky + 0.5);
      if (!out_.markers.empty() && px == markerX_ && py == markerY_) return;
      markerX_ = px, markerY_ = py;
    }
    out_.markers.push_back(p);
  }

 private:
  void Flush() {
    if (count_ == 0) return;
    std::vector<PlotPoint>& v = out_.linePoints;
    v.push_back(first_);
    const bool loFirst = loAt_ <= hiAt_;
    const int a = loFirst ? loAt_ : hiAt_, b = loFirst ? hiAt_ : loAt_;
    if (a != 0) v.push_back(loFirst ? lo_ : hi_);
    if (b != a && b != 0) v.push_back(loFirst ? hi_ : lo_);
    if (count_ > 1 && b != count_ - 1) v.push_back(last_);
    count_ = 0;
  }

  PlotSeries& out_;
  PixelGrid grid_;
  bool inRun_ = false;
  // The pixel column being gathered: its points' count and the index of lowest and highest.
  long long column_ = 0;
  int count_ = 0, loAt_ = 0, hiAt_ = 0;
  PlotPoint first_, lo_, hi_, last_;
  long long markerX_ = 0, markerY_ = 0;
};

}  // namespace

MarkerShape MarkerOf(int series) { return static_cast<MarkerShape>(((series - 1) % 4 + 4) % 4); }

double GraphFontSize(int outerWidthPixels) { return std::floor(outerWidthPixels * 15.0 / 1000.0); }

void DrawDot(editors::DrawList& list, const HistoryAxes& axes, double x, double y, int series, Color color) {
  if (series < 1) return;
  const double dx = axes.XAxisRange / 100, dy = axes.YAxisRange / 80;
  switch (MarkerOf(series)) {
    case MarkerShape::Circle: list.Circle(x, y, dx, color); break;
    case MarkerShape::Box: list.Box(x - dx, y - dy, x + dx, y + dy, color); break;
    case MarkerShape::TriangleDown:
      list.Line(x, y - dy, x - dx, y + dy, color);
      list.Line(x - dx, y + dy, x + dx, y + dy, color);
      list.Line(x + dx, y + dy, x, y - dy, color);
      break;
    case MarkerShape::TriangleUp:
      list.Line(x, y + dy, x - dx, y - dy, color);
      list.Line(x - dx, y - dy, x + dx, y - dy, color);
      list.Line(x + dx, y - dy, x, y + dy, color);
      break;
  }
}

HistoryPlot DrawPlot(const HistoryData& data, const HistorySeries& series, const HistoryModeRow* row, HistoryAxes& a,
                     LineStyle style, const PlotSurface& surface) {
  HistoryPlot plot;
  const Color ink = PaletteColor(0);
  plot.axes.Clear(PaletteColor(-1));
  if (a.XAxisMax == a.XAxisMin) {
    plot.fault = "節点のＸ座標の値が不正です";
    return plot;
  }
  if (a.YAxisMax == a.YAxisMin) {
    plot.fault = "節点のＹ座標の値が不正です";
    return plot;
  }
  const double yr = a.YAxisMax - a.YAxisMin;
  const double xr = a.XAxisMax - a.XAxisMin;
  a.YAxisRange = yr;
  a.XAxisRange = xr;

  // The frame takes XR x YR; a tenth of each range is left on the left and above, the
  // rest of the width on the right (legend) and 0.2 YR below (ticks and the X label).
  const double width = surface.viewWidthFactor * xr;
  plot.scale.left = static_cast<float>(a.XAxisMin - xr / 10);
  plot.scale.top = static_cast<float>(a.YAxisMax + yr / 10);
  plot.scale.width = static_cast<float>(width);
  plot.scale.height = static_cast<float>(-1.3 * yr);
  plot.axes.SetScale(plot.scale);
  plot.drawn = true;

  editors::DrawList& ax = plot.axes;
  ax.SetLineWidth(2);
  ax.Box(a.XAxisMin, a.YAxisMin, a.XAxisMax, a.YAxisMax, ink);
  auto text = [&](editors::DrawList& list, double x, double y, std::string s, editors::TextAnchor anchor) {
    if (s.empty()) return;
    list.Text(x, y, std::move(s), ink, anchor).fontSize = surface.fontSize;
  };
  // The X label ends at the middle of the drawing area measured from the axis minimum, so
  // that it stays under the frame whatever the range.
  text(ax, a.XAxisMin + width / 2, a.YAxisMin - 0.15 * yr, a.XAxisLabel, editors::TextAnchor::BottomRight);
  text(ax, a.XAxisMin - xr / 20, a.YAxisMax + yr / 20, a.YAxisLabel, editors::TextAnchor::CenterLeft);

  // Grid, dotted, inside the frame only; ticks at every grid line and at both ends.
  const long long nx = GridCount(xr, a.XGridStep).value_or(-1);
  const long long ny = GridCount(yr, a.YGridStep).value_or(-1);
  plot.grid.SetLineWidth(1);
  for (long long i = 1; i <= nx - 1; ++i) {
    const double x = a.XAxisMin + static_cast<double>(i) * a.XGridStep;
    plot.grid.Line(x, a.YAxisMin, x, a.YAxisMax, ink);
  }
  for (long long k = 1; k <= ny - 1; ++k) {
    const double y = a.YAxisMin + static_cast<double>(k) * a.YGridStep;
    plot.grid.Line(a.XAxisMin, y, a.XAxisMax, y, ink);
  }
  ax.SetLineWidth(1);
  for (long long j = 1; j <= nx + 1; ++j) {
    const double v = a.XAxisMin + static_cast<double>(j - 1) * a.XGridStep;
    text(ax, v, a.YAxisMin - yr / 20,
         a.XGridStep >= 1 ? model::FormatField(v, "##0", 3) : model::FormatField(v, "#0.0", 4),
         editors::TextAnchor::Center);
  }
  for (long long l = 1; l <= ny + 1; ++l) {
    const double v = a.YAxisMin + static_cast<double>(l - 1) * a.YGridStep;
    text(ax, a.XAxisMin - xr / 15, v,
         a.YGridStep >= 0.1 ? model::FormatField(v, "##0.0", 5) : model::FormatField(v, "##0.00", 5),
         editors::TextAnchor::CenterLeft);
  }

  // The series. A value of 0 is no value: no marker, no segment starting there; a segment
  // or marker with an end outside the frame is left out whole.
  plot.markerDx = xr / 100;
  plot.markerDy = yr / 80;
  const int last = LastStep(data, series);
  const int count = LastSeries(series);
  const double* t = data.ResultTime.data();
  plot.series.resize(static_cast<std::size_t>(std::max(count, 0)));
  const PixelGrid grid = GridOf(plot, surface.pixelWidth, surface.pixelHeight);
  // The values series by series (the table holds them step by step).
  const std::size_t span = static_cast<std::size_t>(last) + 1;
  std::vector<double> values(span * static_cast<std::size_t>(std::max(count, 0)));
  for (int n = 0; n <= last && count > 0; ++n) {
    const double* row = &series.SeriesValue(n, 1);
    for (int s = 0; s < count; ++s) values[static_cast<std::size_t>(s) * span + static_cast<std::size_t>(n)] = row[s];
  }
  // What every series shares at a step: its age in single precision, whether it lies
  // within the X range, and its pixel column and pixel X.
  std::vector<float> tf(span);
  std::vector<char> inX(span);
  std::vector<long long> col(grid.on ? span : 0), px(grid.on ? span : 0);
  for (std::size_t n = 0; n < span; ++n) {
    tf[n] = static_cast<float>(t[n]);
    inX[n] = t[n] >= a.XAxisMin && t[n] <= a.XAxisMax;
  }
  for (int s = 1; s <= count; ++s) {
    const double* y = values.data() + static_cast<std::size_t>(s - 1) * span;
    PlotSeries& out = plot.series[static_cast<std::size_t>(s - 1)];
    out.series = s;
    out.color = PaletteColor(static_cast<int16>(s));
    out.marker = MarkerOf(s);
    SeriesBuilder b(out, grid);
    if (s == 1 && grid.on)
      for (std::size_t n = 0; n < span; ++n) col[n] = b.Column(tf[n]), px[n] = b.PixelX(tf[n]);
    auto inY = [&](double v) { return v >= a.YAxisMin && v <= a.YAxisMax; };
    if (DrawsLines(style)) {
      out.linePoints.reserve(grid.on ? std::size_t{1024} : span);
      bool open = false;  // the last point given is step n
      for (int n = 0; n < last; ++n) {
        const double y0 = y[n], y1 = y[n + 1];
        if (y0 == 0 || !inX[n] || !inX[n + 1] || !inY(y0) || !inY(y1)) {
          if (open) b.EndRun();
          open = false;
          continue;
        }
        if (!open) b.Point({tf[n], static_cast<float>(y0)}, grid.on ? col[n] : 0);
        b.Point({tf[n + 1], static_cast<float>(y1)}, grid.on ? col[n + 1] : 0);
        open = true;
      }
      b.Finish();
    }
    if (DrawsDots(style)) {
      out.markers.reserve(grid.on ? std::size_t{1024} : span);
      for (int n = 0; n <= last; ++n) {
        const double v = y[n];
        if (v != 0 && inX[n] && inY(v)) b.Marker({tf[n], static_cast<float>(v)}, grid.on ? px[n] : 0);
      }
    }
  }

  // Legend: one row per series down the right margin.
  editors::DrawList& lg = plot.legend;
  const std::string_view word = row ? row->legendWord : std::string_view();
  const bool withText = !row || row->legendText;
  for (int s = 1; s <= count; ++s) {
    const double h = a.YAxisMax - (s - 1) * yr / 20;
    const Color color = PaletteColor(static_cast<int16>(s));
    if (DrawsLines(style)) {
      lg.SetLineWidth(4);
      lg.Line(a.XAxisMax + xr / 40, h, a.XAxisMax + xr / 15, h, color);
    }
    if (withText && s <= series.SeriesPointNo.UBound())
      text(lg, a.XAxisMax + xr / 14, h, model::FormatField(series.SeriesPointNo(s), "###", 3) + std::string(word),
           editors::TextAnchor::CenterLeft);
    if (DrawsDots(style)) {
      lg.SetLineWidth(1);
      DrawDot(lg, a, a.XAxisMax + xr / 22, h, s, color);
    }
  }
  return plot;
}

void ThinForPixels(HistoryPlot& plot, int clientWidth, int clientHeight) {
  const PixelGrid grid = GridOf(plot, clientWidth, clientHeight);
  if (!grid.on) return;
  for (PlotSeries& s : plot.series) {
    PlotSeries thin;
    SeriesBuilder b(thin, grid);
    for (std::size_t r = 0; r + 1 < s.runStart.size(); ++r) {
      for (std::size_t i = s.runStart[r]; i < s.runStart[r + 1]; ++i) b.Point(s.linePoints[i]);
      b.EndRun();
    }
    b.Finish();
    for (const PlotPoint& m : s.markers) b.Marker(m);
    s.linePoints = std::move(thin.linePoints);
    s.runStart = std::move(thin.runStart);
    s.markers = std::move(thin.markers);
  }
}

void ShowPlotFault(const HistoryPlot& plot) {
  if (plot.fault.empty()) return;
  // The graph window's caption is empty: the box gets the default title.
  platform::UI().MessageBox(plot.fault, platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

}  // namespace histories
