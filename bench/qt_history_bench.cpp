// The time-history graph at full size: 50 series over 10000 steps in "ＤＯＴ+LINE", the
// graph's commands (one polyline per run and stamped markers per series), their painting
// into the window's image, and the whole redraw, which has one frame (16 ms) to run in.
// Side by side: the bare work no redraw avoids, clearing the image and reading every value
// once.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>

#include "histories/history_data.h"
#include "histories/qt_history_plot.h"
#include "model/model.h"

namespace {

constexpr int kSeries = 50, kSteps = 10000;

struct Graph {
  histories::HistoryData data;
  histories::HistorySeries series;
  histories::HistoryAxes axes;
};

// Steps every 0.05 days; temperatures that rise with the hydration and cool down slowly,
// each series a little apart.
Graph MakeGraph() {
  Graph g;
  g.data.LoadedMode = "Temperature";
  g.data.StepCount = kSteps;
  g.data.ResultTime.ReDim(kSteps);
  for (int k = 1; k <= kSteps; ++k) g.data.ResultTime(k) = 0.05 * k;
  g.series.Reset(kSteps, kSeries);
  for (int s = 1; s <= kSeries; ++s) {
    g.series.SeriesPointNo(s) = static_cast<int16_t>(s);
    for (int k = 1; k <= kSteps; ++k) {
      const double t = 0.05 * k;
      g.series.SeriesValue(k, s) = 15 + (30 + 0.2 * s) * t / (0.5 + t) * std::exp(-t / 60) + 0.5 * std::sin(t + s);
    }
  }
  return g;
}

const histories::HistoryModeRow* Row() { return histories::FindHistoryMode("Temperature"); }

// The window's surface: the series come thinned to its pixels.
histories::PlotSurface Surface(int width, int height = 600) {
  histories::PlotSurface s;
  s.viewWidthFactor = 1.3;
  s.fontSize = histories::GraphFontSize(width);
  s.pixelWidth = width;
  s.pixelHeight = height;
  return s;
}

void BM_PlotCommands(benchmark::State& state) {
  Graph g = MakeGraph();
  histories::TimeHistoryIni(g.data, g.series, Row(), g.axes);
  std::size_t points = 0;
  for (auto _ : state) {
    const histories::HistoryPlot plot =
        histories::DrawPlot(g.data, g.series, Row(), g.axes, histories::LineStyle::DotAndLine, Surface(820));
    points = 0;
    for (const histories::PlotSeries& s : plot.series) points += s.linePoints.size() + s.markers.size();
    benchmark::DoNotOptimize(plot);
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PlotCommands)->Unit(benchmark::kMillisecond);

void BM_PlotRedraw(benchmark::State& state) {
  Graph g = MakeGraph();
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const bool paintOnly = state.range(2) != 0;
  QImage image(w, h, QImage::Format_RGB32);
  const QFont font;
  histories::TimeHistoryIni(g.data, g.series, Row(), g.axes);
  const histories::HistoryPlot painted =
      histories::DrawPlot(g.data, g.series, Row(), g.axes, histories::LineStyle::DotAndLine, Surface(w, h));
  for (auto _ : state) {
    if (paintOnly) {
      histories::PaintHistoryPlot(image, painted, font);
    } else {
      // As the window redraws: axes, commands, paint.
      histories::TimeHistoryIni(g.data, g.series, Row(), g.axes);
      const histories::HistoryPlot plot =
          histories::DrawPlot(g.data, g.series, Row(), g.axes, histories::LineStyle::DotAndLine, Surface(w, h));
      histories::PaintHistoryPlot(image, plot, font);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PlotRedraw)
    ->ArgNames({"w", "h", "paintOnly"})
    ->Args({820, 600, 0})
    ->Args({1600, 1200, 0})
    ->Args({820, 600, 1})
    ->Unit(benchmark::kMillisecond);

// The bare work: the image cleared and every value of every series read once.
void BM_BareClearAndScan(benchmark::State& state) {
  Graph g = MakeGraph();
  QImage image(820, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::black);
    double sum = 0;
    for (int s = 1; s <= kSeries; ++s)
      for (int k = 0; k <= kSteps; ++k) sum += g.series.SeriesValue(k, s);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_BareClearAndScan)->Unit(benchmark::kMillisecond);

// The painting of the lines alone (0), of the markers alone (1) and of frame, grid and
// legend alone (2).
void BM_PaintPart(benchmark::State& state) {
  Graph g = MakeGraph();
  QImage image(820, 600, QImage::Format_RGB32);
  const QFont font;
  histories::TimeHistoryIni(g.data, g.series, Row(), g.axes);
  histories::HistoryPlot plot =
      histories::DrawPlot(g.data, g.series, Row(), g.axes, histories::LineStyle::DotAndLine, Surface(820));
  for (auto& s : plot.series) {
    if (state.range(0) != 1) s.markers.clear();
    if (state.range(0) != 0) {
      s.linePoints.clear();
      s.runStart.clear();
    }
  }
  for (auto _ : state) {
    histories::PaintHistoryPlot(image, plot, font);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintPart)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  model::ResetModel();
  // VARDELO_SCREENSHOT_DIR: the graph painted once, saved for a look.
  if (const char* dir = std::getenv("VARDELO_SCREENSHOT_DIR")) {
    Graph g = MakeGraph();
    QImage image(820, 600, QImage::Format_RGB32);
    histories::TimeHistoryIni(g.data, g.series, Row(), g.axes);
    histories::PaintHistoryPlot(
        image, histories::DrawPlot(g.data, g.series, Row(), g.axes, histories::LineStyle::DotAndLine, Surface(820)),
        QFont());
    image.save(QString::fromLocal8Bit(dir) + "/hist_bench_50x10000.png");
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
