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
#include "picture_grid_mesh.h"
#include "pictures/picture_data.h"
#include "pictures/thermal_contours.h"

namespace {

constexpr int kSteps = 40;
using benchmesh::kNx;

pictures::PictureData Mesh() {
  pictures::PictureData d = benchmesh::GridMesh();
  const int nodes = benchmesh::kNodes, elements = benchmesh::kElements;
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
