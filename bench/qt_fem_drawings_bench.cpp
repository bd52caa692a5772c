// The FEM stress pictures of a 3000-element mesh painted as the window paints them: the
// drawing commands of one step and their painting into the window's image (the deformed
// mesh, 54 000 principal-stress segments, 27 000 Gauss-point cells), against painting the
// commands alone. A redraw has one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>

#include "editors/qt_renderer.h"
#include "fem_drawings_dataset.h"
#include "pictures/fem_drawings.h"

namespace {

bool DrawPicture(int picture, editors::DrawList& out, const pictures::PictureData& d, pictures::PictureView& view,
                 const pictures::PictureDrawOptions& options) {
  switch (picture) {
    case 0: return pictures::DrawDeformation(out, d, view, options, 1);
    case 1: return pictures::DrawStressArrow(out, d, view, options, 1);
    default: return pictures::DrawStressColor(out, d, view, options, 1);
  }
}

void BM_FEMRedraw(benchmark::State& state) {
  fembench::Setup();
  const pictures::PictureData d = fembench::Results();
  pictures::PictureView view;
  view.PicFirstElement = 1;
  view.PicLastElement = fembench::kElements;
  pictures::PictureDrawOptions options;
  options.text.clientWidth = 800;
  options.text.clientHeight = 600;
  options.text.lineHeightPixels = 16;
  QImage image(options.text.clientWidth, options.text.clientHeight, QImage::Format_RGB32);
  editors::UserScale scale;
  const QFont font;
  const int picture = static_cast<int>(state.range(0));
  const bool paintOnly = state.range(1) != 0;
  editors::DrawList painted;
  DrawPicture(picture, painted, d, view, options);
  for (auto _ : state) {
    if (paintOnly) {
      editors::RenderDrawList(image, painted, scale, font);
    } else {
      editors::DrawList list;
      DrawPicture(picture, list, d, view, options);
      editors::RenderDrawList(image, list, scale, font);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_FEMRedraw)
    ->ArgNames({"picture", "paintOnly"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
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
