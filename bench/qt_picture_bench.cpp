// The temperature contour of the picture window on a 3000-element mesh (60 x 50 elements of
// 100 x 100 mm, 3111 nodes, three lifts): the drawing commands of one step (4 x 4 cells per
// element, legend, numbers off), their painting into the window's image, and the whole
// redraw. A redraw has one frame (16 ms) to run in, as the animation shows one step per
// tick.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>

#include "editors/qt_renderer.h"
#include "model/model.h"
#include "pictures/picture_data.h"
#include "pictures/thermal_contours.h"

namespace {

constexpr int kNx = 60, kNy = 50, kSteps = 40;

pictures::PictureData Mesh() {
  pictures::PictureData d;
  const int nodes = (kNx + 1) * (kNy + 1), elements = kNx * kNy;
  d.NodeCount = static_cast<int16_t>(nodes);
  d.ElementCount = static_cast<int16_t>(elements);
  d.NodeCoordinate.ReDim(nodes, 2);
  for (int j = 0; j <= kNy; ++j)
    for (int i = 0; i <= kNx; ++i) {
      const int n = j * (kNx + 1) + i + 1;
      d.NodeCoordinate(n, 1) = 100.0 * i;
      d.NodeCoordinate(n, 2) = 100.0 * j;
    }
  d.ElementNodes.ReDim(elements, 4);
  d.PicCornerX.ReDim(elements, 5);
  d.PicCornerY.ReDim(elements, 5);
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < kNx; ++i) {
      const int e = j * kNx + i + 1, n = j * (kNx + 1) + i + 1;
      const int corners[4] = {n, n + 1, n + kNx + 2, n + kNx + 1};
      for (int k = 0; k < 4; ++k) {
        d.ElementNodes(e, k + 1) = static_cast<int16_t>(corners[k]);
        d.PicCornerX(e, k + 1) = d.NodeCoordinate(corners[k], 1);
        d.PicCornerY(e, k + 1) = d.NodeCoordinate(corners[k], 2);
      }
      d.PicCornerX(e, 5) = d.PicCornerX(e, 1);
      d.PicCornerY(e, 5) = d.PicCornerY(e, 1);
    }
  // Three lifts; the last step shows all of them.
  d.LiftCount = 3;
  d.StepCount = kSteps;
  d.LiftStageTable.ReDim(4, 3);
  const int first[] = {0, 0, 10, 20};
  for (int m = 1; m <= 3; ++m) {
    d.LiftStageTable(m, 1) = static_cast<int16_t>(first[m]);
    d.LiftStageTable(m, 2) = static_cast<int16_t>(nodes);
    d.LiftStageTable(m, 3) = static_cast<int16_t>(m == 3 ? elements : elements * m / 3);
  }
  d.LiftStageTable(4, 1) = kSteps;
  d.NodeTemperature.ReDim(nodes, kSteps);
  for (int k = 0; k <= kSteps; ++k)
    for (int n = 1; n <= nodes; ++n) d.NodeTemperature(n, k) = static_cast<float>(15 + 40 * std::sin(0.002 * n + k));
  d.TempRangeBottom = 10;
  d.TempRangeTop = 60;
  return d;
}

void Setup() {
  model::ResetModel();
  model::InitConstants();
}

void BM_ContourCommands(benchmark::State& state) {
  Setup();
  const pictures::PictureData d = Mesh();
  pictures::PictureView view;
  view.PicFirstElement = 1;
  view.PicLastElement = d.ElementCount;
  const pictures::PictureDrawOptions options;
  editors::DrawList list;
  for (auto _ : state) {
    pictures::DrawThermalColor(list, d, view, options, kSteps);
    benchmark::DoNotOptimize(list);
  }
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_ContourCommands)->Unit(benchmark::kMillisecond);

// The same picture drawn into a fresh list each time: the first redraw of a window.
void BM_ContourCommandsFreshList(benchmark::State& state) {
  Setup();
  const pictures::PictureData d = Mesh();
  pictures::PictureView view;
  view.PicFirstElement = 1;
  view.PicLastElement = d.ElementCount;
  const pictures::PictureDrawOptions options;
  for (auto _ : state) {
    editors::DrawList list;
    pictures::DrawThermalColor(list, d, view, options, kSteps);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_ContourCommandsFreshList)->Unit(benchmark::kMillisecond);

// The whole redraw into images of the window's default size and of a large window.
void BM_ContourRedraw(benchmark::State& state) {
  Setup();
  const pictures::PictureData d = Mesh();
  pictures::PictureView view;
  view.PicFirstElement = 1;
  view.PicLastElement = d.ElementCount;
  pictures::PictureDrawOptions options;
  options.text.clientWidth = static_cast<int>(state.range(0));
  options.text.clientHeight = static_cast<int>(state.range(1));
  options.text.lineHeightPixels = 16;
  QImage image(options.text.clientWidth, options.text.clientHeight, QImage::Format_RGB32);
  editors::UserScale scale;
  const QFont font;
  const bool paintOnly = state.range(2) != 0;
  editors::DrawList painted;
  pictures::DrawThermalColor(painted, d, view, options, kSteps);
  for (auto _ : state) {
    if (paintOnly) {
      editors::RenderDrawList(image, painted, scale, font);
    } else {
      editors::DrawList list;  // as the window does: a list of its own for each picture
      pictures::DrawThermalColor(list, d, view, options, kSteps);
      editors::RenderDrawList(image, list, scale, font);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ContourRedraw)
    ->ArgNames({"w", "h", "paintOnly"})
    ->Args({800, 600, 0})
    ->Args({1600, 1200, 0})
    ->Args({800, 600, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
