// The FEM stress pictures on a 3000-element mesh: the deformed mesh (12 000 + 12 000
// lines), the principal-stress segments (54 000 segments and 12 000 outline lines) and the
// Gauss-point stress contour (27 000 cells and 12 000 outline lines), each against the bare
// fill of a DrawList with the same primitives at the same places. A redraw has one frame
// (16 ms) to run in, as the animation shows one step per tick.
#include <benchmark/benchmark.h>

#include "editors/drawing.h"
#include "fem_drawings_dataset.h"
#include "pictures/fem_drawings.h"

namespace {

using editors::DrawCommand;
using editors::DrawList;

enum Picture { kDeformation, kArrows, kGaussContour };

bool DrawPicture(int picture, DrawList& out, const pictures::PictureData& d, pictures::PictureView& view) {
  const pictures::PictureDrawOptions options;
  switch (picture) {
    case kDeformation: return pictures::DrawDeformation(out, d, view, options, 1);
    case kArrows: return pictures::DrawStressArrow(out, d, view, options, 1);
    default: return pictures::DrawStressColor(out, d, view, options, 1);
  }
}

// Each picture drawn into a fresh list, as the window draws every redraw.
void BM_Picture(benchmark::State& state) {
  fembench::Setup();
  const pictures::PictureData d = fembench::Results();
  pictures::PictureView view;
  view.PicFirstElement = 1;
  view.PicLastElement = fembench::kElements;
  std::size_t commands = 0;
  for (auto _ : state) {
    DrawList list;
    DrawPicture(static_cast<int>(state.range(0)), list, d, view);
    commands = list.Commands().size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_Picture)->ArgName("picture")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The floor: the same commands copied into a fresh list by the list's own calls, with no
// lookup, scaling or colouring.
void BM_BareFill(benchmark::State& state) {
  fembench::Setup();
  const pictures::PictureData d = fembench::Results();
  pictures::PictureView view;
  view.PicFirstElement = 1;
  view.PicLastElement = fembench::kElements;
  DrawList model;
  DrawPicture(static_cast<int>(state.range(0)), model, d, view);
  const std::vector<DrawCommand>& cs = model.Commands();
  for (auto _ : state) {
    DrawList list;
    list.Clear(0);
    list.Reserve(cs.size());
    for (const DrawCommand& c : cs) {
      switch (c.kind) {
        case DrawCommand::Kind::Line: list.Line(c.x1, c.y1, c.x2, c.y2, c.color); break;
        case DrawCommand::Kind::FilledBox:
          if (c.cell)
            list.FilledCell(c.x1, c.y1, c.x2, c.y2, c.fill);
          else
            list.FilledBox(c.x1, c.y1, c.x2, c.y2, c.fill);
          break;
        case DrawCommand::Kind::Box: list.Box(c.x1, c.y1, c.x2, c.y2, c.color); break;
        case DrawCommand::Kind::Text: list.Text(c.x1, c.y1, c.text, c.color, c.anchor); break;
        case DrawCommand::Kind::Circle: break;
      }
    }
    benchmark::DoNotOptimize(list);
  }
  state.counters["commands"] = static_cast<double>(cs.size());
}
BENCHMARK(BM_BareFill)->ArgName("picture")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
