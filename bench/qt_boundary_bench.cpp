// The attribute editor on a 3000-element mesh (60 x 50 elements of 100 x 100 mm, 3111
// nodes): the redraw that every rubber-band press and every focus change costs (drawing
// commands with the marks of a mode, then painted into a window-sized image), the hit tests
// of a release, and the files an End writes. The bare walk over the elements' corners is
// the floor to compare the drawing with; a redraw is also measured against one frame of a
// 60 Hz screen (16 ms), the time it has if dragging and zooming are to feel immediate.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/qt_appfont.h"
#include "editors/boundary_modes.h"
#include "editors/element_mesh_view.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/qt_renderer.h"
#include "editors/rubber_band.h"
#include "model/model.h"

namespace {

constexpr int kNx = 60, kNy = 50;
constexpr int kImageWidth = 820, kImageHeight = 600;  // the editor's drawing surface
constexpr double kFrameSeconds = 0.016;               // one frame at 60 Hz

// The mesh, with every other node and element marked and attributes on all of them.
void BuildMesh(const char* mode) {
  model::ResetModel();
  model::InitConstants();
  model::ThermalMesh& m = model::Model();
  const int nodes = (kNx + 1) * (kNy + 1), elements = kNx * kNy;
  m.MaxNodes = static_cast<int16_t>(nodes);
  m.MaxElements = static_cast<int16_t>(elements);
  model::InitModelArrays();
  m.NodeCount = static_cast<int16_t>(nodes);
  m.ElementCount = static_cast<int16_t>(elements);
  for (int j = 0; j <= kNy; ++j)
    for (int i = 0; i <= kNx; ++i) {
      const int n = j * (kNx + 1) + i + 1;
      m.NodeX(n) = 100.0 * i;
      m.NodeY(n) = 100.0 * j;
    }
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < kNx; ++i) {
      const int e = j * kNx + i + 1, n = j * (kNx + 1) + i + 1;
      const int corners[4] = {n, n + 1, n + kNx + 2, n + kNx + 1};
      for (int k = 0; k < 4; ++k) m.ElementNodes(e, k + 1) = static_cast<int16_t>(corners[k]);
      m.ElementLiftNo(e) = static_cast<int16_t>(j / 10 + 1);
      m.ElementHeatGeneration(e) = 1;
      m.ElementProperty(e, 1) = 2.7, m.ElementProperty(e, 2) = 2400, m.ElementProperty(e, 3) = 1.15;
      m.ElementProperty(e, 4) = 1;
    }
  for (int l = 1; l <= 5; ++l) {
    const double lift[5] = {2004, 5, 10.0 + l, 46, 1.104};
    for (int k = 1; k <= 5; ++k) m.LiftData(l, k) = lift[k - 1];
  }
  m.InputMode = mode;
  editors::OpenBoundaryEditor();
  for (int n = 1; n <= nodes; n += 2) {
    m.NodeMark(n) = 1;
    m.NodeInitialTemperature(n) = 5.0 + n % 40;
    m.NodeFixedTemperature(n) = n % 4 == 1;
  }
  for (int e = 1; e <= elements; e += 2) m.ElementMark(e) = 1;
}

// The floor: every corner of every element read once.
void BM_BareCornerWalk(benchmark::State& state) {
  BuildMesh(editors::kInitialTempMode);
  const model::ThermalMesh& m = model::Model();
  for (auto _ : state) {
    double sum = 0;
    for (int e = 1; e <= m.ElementCount; ++e)
      for (int k = 1; k <= 4; ++k) {
        const int n = m.ElementNodes(e, k);
        sum += m.NodeX(n) + m.NodeY(n);
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BareCornerWalk)->Unit(benchmark::kMicrosecond);

// The drawing commands of one redraw with the marks of the mode (0 initial temperatures:
// contour-coloured discs and squares; 1 lifts: green discs and outlines).
void BM_MeshCommands(benchmark::State& state) {
  BuildMesh(state.range(0) == 0 ? editors::kInitialTempMode : editors::kLiftMode);
  editors::MeshPictureOptions options;
  std::size_t commands = 0;
  for (auto _ : state) {
    editors::DrawList list;
    editors::DrawElementMeshFull(list, options);
    commands = list.Commands().size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_MeshCommands)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One whole redraw as the editor does it: the commands, then painted by the editor's canvas
// (which keeps what it can from one redraw to the next). "frames" is the redraw's time in
// frames of 16 ms: at most 1 for a redraw that keeps up with the screen.
void BM_MeshRedraw(benchmark::State& state) {
  BuildMesh(editors::kInitialTempMode);
  editors::MeshPictureOptions options;
  options.plotElementNo = state.range(0) != 0;
  options.plotNodalNo = state.range(0) != 0;
  editors::MeshCanvas canvas;
  canvas.resize(kImageWidth, kImageHeight);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    editors::DrawList list;
    editors::DrawElementMeshFull(list, options);
    canvas.Draw(list);
    benchmark::DoNotOptimize(canvas.image().constBits());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frames"] = benchmark::Counter(seconds / kFrameSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeshRedraw)->ArgName("numbers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The commands' share of a numbered redraw.
void BM_NumberedMeshCommands(benchmark::State& state) {
  BuildMesh(editors::kInitialTempMode);
  editors::MeshPictureOptions options;
  options.plotElementNo = options.plotNodalNo = true;
  for (auto _ : state) {
    editors::DrawList list;
    editors::DrawElementMeshFull(list, options);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_NumberedMeshCommands)->Unit(benchmark::kMillisecond);

// The painter's share of a numbered redraw: a list made once, painted again and again; with
// "fresh" on a new canvas each time, so that every text is laid out anew (the first picture
// after the numbers are switched on).
void BM_NumberedMeshPaint(benchmark::State& state) {
  BuildMesh(editors::kInitialTempMode);
  editors::MeshPictureOptions options;
  options.plotElementNo = options.plotNodalNo = true;
  editors::DrawList list;
  editors::DrawElementMeshFull(list, options);
  const bool fresh = state.range(0) != 0;
  auto canvas = std::make_unique<editors::MeshCanvas>();
  canvas->resize(kImageWidth, kImageHeight);
  for (auto _ : state) {
    if (fresh) {
      canvas = std::make_unique<editors::MeshCanvas>();
      canvas->resize(kImageWidth, kImageHeight);
    }
    canvas->Draw(list);
    benchmark::DoNotOptimize(canvas->image().constBits());
  }
  state.counters["texts"] = static_cast<double>(
      std::count_if(list.Commands().begin(), list.Commands().end(),
                    [](const editors::DrawCommand& c) { return c.kind == editors::DrawCommand::Kind::Text; }));
}
BENCHMARK(BM_NumberedMeshPaint)->ArgName("fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A release over half of the mesh: the node test and the element test with their highlights.
void BM_ReleaseTests(benchmark::State& state) {
  BuildMesh(editors::kCPMMeshMode);
  model::ThermalMesh& m = model::Model();
  for (auto _ : state) {
    m.DragStartX = -50, m.DragStartY = -50, m.DragEndX = 3050, m.DragEndY = 5050;
    m.RegionSelected = 1;
    editors::DrawList highlight;
    editors::RunSelectionTests(m.InputMode, highlight);
    benchmark::DoNotOptimize(highlight);
  }
}
BENCHMARK(BM_ReleaseTests)->Unit(benchmark::kMicrosecond);

// The files of the three thermal Ends: ".ini" (3111 nodes), ".lf1", ".lf2", ".wk6" and
// ".mat" (3000 elements).
void BM_EndWrites(benchmark::State& state) {
  BuildMesh(editors::kInitialTempMode);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vardelo2_boundary_bench";
  std::filesystem::create_directories(dir);
  model::Model().BasePath = (dir / "wall").string();
  for (auto _ : state) {
    for (const auto file : {editors::AttributeFile::InitialTemperatures, editors::AttributeFile::LiftFiles,
                            editors::AttributeFile::HeatGenerationFlags, editors::AttributeFile::ThermalMaterials})
      editors::WriteAttributeFile(file);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EndWrites)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Painting and fonts need an application object; no display is needed. The canvas paints
  // its numbers in the program's own font.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
