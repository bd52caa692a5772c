// The stress and crack-index contours of the picture window on a 3000-element mesh (60 x 50
// elements of 100 x 100 mm, 3111 nodes, three lifts): the drawing commands of one step of
// the CP stress, CP crack-index and FEM crack-index pictures and of the minimum map, side
// by side with the bare work a picture cannot avoid: filling a list with the same boxes,
// cells and lines whose places and colours are already known. A redraw has one frame
// (16 ms) for this and the painting (qt_picture_bench paints the same cell count).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/colors.h"
#include "model/model.h"
#include "picture_grid_mesh.h"
#include "pictures/picture_data.h"
#include "pictures/stress_contours.h"

namespace {

constexpr int kSteps = 40;
using benchmesh::kElements;
using benchmesh::kNodes;
using benchmesh::kNx;

pictures::PictureData Results() {
  pictures::PictureData d = benchmesh::GridMesh();
  // Three lifts: region steps 1..40 (rule B) and FEM first steps 0, 10, 20 of 40; the last
  // step shows every element.
  d.LiftCount = 3;
  d.StepCount = kSteps;
  d.RegionLiftStageTable.ReDim(3, 3);
  d.LiftStageTable.ReDim(4, 3);
  const int liftSteps[] = {0, 10, 10, 20}, firstStep[] = {0, 0, 10, 20};
  for (int m = 1; m <= 3; ++m) {
    const int elements = m == 3 ? kElements : kElements * m / 3;
    d.RegionLiftStageTable(m, 1) = static_cast<int16_t>(liftSteps[m]);
    d.RegionLiftStageTable(m, 2) = static_cast<int16_t>(kNodes);
    d.RegionLiftStageTable(m, 3) = static_cast<int16_t>(elements);
    d.LiftStageTable(m, 1) = static_cast<int16_t>(firstStep[m]);
    d.LiftStageTable(m, 2) = static_cast<int16_t>(kNodes);
    d.LiftStageTable(m, 3) = static_cast<int16_t>(elements);
  }
  d.LiftStageTable(4, 1) = kSteps;
  d.StressHistory.ReDim(kNodes, kSteps);
  d.CrackIndexHistory.ReDim(kNodes, kSteps);
  d.NodeMaxStress.ReDim(kNodes, 2);
  d.NodeMinCrackIndex.ReDim(kNodes, 2);
  for (int k = 0; k <= kSteps; ++k)
    for (int n = 1; n <= kNodes; ++n) {
      d.StressHistory(n, k) = static_cast<float>(1 + 2 * std::sin(0.002 * n + k));
      d.CrackIndexHistory(n, k) = static_cast<float>(3 + 3 * std::cos(0.003 * n + k));
    }
  for (int n = 1; n <= kNodes; ++n) {
    d.NodeMaxStress(n, 1) = 3 * std::sin(0.002 * n);
    d.NodeMinCrackIndex(n, 1) = 2.5 + 2.5 * std::cos(0.002 * n);
  }
  d.StressRangeBottom = 0;
  d.StressRangeTop = 4;
  d.MaxStressRangeBottom = 0;
  d.MaxStressRangeTop = 4;
  d.ResultElementCount = static_cast<int16_t>(kElements);
  return d;
}

enum Picture { kCPStress, kCPCrackIndex, kFEMCrackIndex, kMinimumMap };

void BM_StressContourCommands(benchmark::State& state) {
  model::ResetModel();
  model::InitConstants();
  const pictures::PictureData d = Results();
  pictures::PictureView view;
  view.PicFirstElement = 1;
  view.PicLastElement = d.ElementCount;
  const pictures::PictureDrawOptions options;
  const auto picture = static_cast<Picture>(state.range(0));
  editors::DrawList list;
  for (auto _ : state) {
    editors::DrawList fresh;  // as the window does: a list of its own for each picture
    switch (picture) {
      case kCPStress: pictures::DrawCPStressColor(fresh, d, view, options, kSteps); break;
      case kCPCrackIndex: pictures::DrawCPMCrackIndex(fresh, d, view, options, kSteps); break;
      case kFEMCrackIndex: pictures::DrawFEMCrackIndex(fresh, d, view, options, kSteps); break;
      case kMinimumMap: pictures::DrawMaxCrackC(fresh, d, view, options); break;
    }
    benchmark::DoNotOptimize(fresh);
    list = std::move(fresh);
  }
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_StressContourCommands)
    ->ArgName("picture")
    ->Arg(kCPStress)
    ->Arg(kCPCrackIndex)
    ->Arg(kFEMCrackIndex)
    ->Arg(kMinimumMap)
    ->Unit(benchmark::kMillisecond);

// The bare fill: the same 11 legend boxes and lines, 16 cells and 4 outline lines per
// element, placed and coloured beforehand, into a fresh list.
void BM_BareDrawListFill(benchmark::State& state) {
  struct Cell {
    double x1, y1, x2, y2;
    model::Color colour;
  };
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>(kElements) * 16);
  for (int e = 0; e < kElements; ++e)
    for (int c = 0; c < 16; ++c) {
      const double x = 100.0 * (e % kNx) + 25.0 * (c % 4), y = 100.0 * (e / kNx) + 25.0 * (c / 4);
      cells.push_back({x, y, x + 25, y + 25, model::RGB(c * 16, 255 - c * 16, e % 256)});
    }
  const model::Color line = model::RGB(0, 255, 255);
  std::size_t commands = 0;
  for (auto _ : state) {
    editors::DrawList list;
    list.Clear(0);
    list.Reserve(11 * 2 + static_cast<std::size_t>(kElements) * 20);
    for (int i = 0; i <= 10; ++i) {
      list.FilledBox(6120, 3333 + 300.0 * i, 6360, 3633 + 300.0 * i, model::RGB(0, 0, 255));
      list.Line(6120, 3333 + 300.0 * i, 6360, 3333 + 300.0 * i, model::RGB(255, 255, 255));
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell& c = cells[i];
      list.FilledCell(c.x1, c.y1, c.x2, c.y2, c.colour);
      if (i % 16 == 15) {
        const double x = c.x2 - 100, y = c.y2 - 100;
        list.Line(x, y, x + 100, y, line);
        list.Line(x + 100, y, x + 100, y + 100, line);
        list.Line(x + 100, y + 100, x, y + 100, line);
        list.Line(x, y + 100, x, y, line);
      }
    }
    commands = list.Commands().size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_BareDrawListFill)->Unit(benchmark::kMillisecond);

}  // namespace
