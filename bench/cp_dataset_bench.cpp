// The two passes of the CP data set at the capacities (3000 nodes, 2891 elements, 20 lifts,
// 500 bars, 300 steps), beside the bare work of writing the same bytes to the same files,
// and the derivation alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "model/model.h"
#include "platform/fake_ui.h"
#include "resultfiles/text_writer.h"
#include "stressinput/cp_dataset.h"
#include "stressinput/cp_derivation.h"

namespace {

constexpr int kColumns = 59;  // elements across: 60 x 50 = 3000 nodes
constexpr int kRows = 49;     // elements up: 59 x 49 = 2891 elements
constexpr int kLifts = 20;
constexpr int kBars = 500;
constexpr int kStepsPerLift = 15;  // 300 steps

int LiftOfRow(int r) { return std::min(kLifts, (r - 1) * kLifts / kRows + 1); }

// A wall 11.8 m wide and 9.8 m high in elements of 200 mm, numbered row by row (so lift by
// lift, as the region export numbers them), bars at the centres of every fifth element.
void FillModel(const std::string& base) {
  model::ResetModel();
  model::InitConstants();
  model::InitModelArrays();
  model::ThermalMesh& m = model::Model();
  m.BasePath = base;
  m.NodeCount = static_cast<int16_t>((kColumns + 1) * (kRows + 1));
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kColumns; ++c) {
      const int n = r * (kColumns + 1) + c + 1;
      m.NodeX(n) = 200.0 * c;
      m.NodeY(n) = 200.0 * r;
    }
  m.ElementCount = static_cast<int16_t>(kColumns * kRows);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const int e = (r - 1) * kColumns + c;
      const int ll = (r - 1) * (kColumns + 1) + c;
      m.ElementNodes(e, 1) = static_cast<int16_t>(ll);
      m.ElementNodes(e, 2) = static_cast<int16_t>(ll + 1);
      m.ElementNodes(e, 3) = static_cast<int16_t>(ll + kColumns + 2);
      m.ElementNodes(e, 4) = static_cast<int16_t>(ll + kColumns + 1);
      m.ElementLiftNo(e) = static_cast<int16_t>(LiftOfRow(r));
      m.ElementProperty(e, 1) = 24 + (e % 3);
      const double k[7] = {0, 4.5, 0.95, 0.44, 0.5, 4700, 0.5};
      for (int i = 1; i <= 6; ++i) m.StrengthCoefficient(e, i) = k[i];
    }
  m.LiftCount = kLifts;
  m.StressLiftSteps.ReDim(kLifts);
  for (int l = 1; l <= kLifts; ++l) m.StressLiftSteps(l) = kStepsPerLift;
  m.StressStepCount = kLifts * kStepsPerLift;
  for (int s = 0; s <= m.StressStepCount; ++s) m.StepHours(s) = 12.0 * s;
  const double factors[8] = {0, 0.73, 0.73, 0.73, 0.865, 1, 1, 1};
  for (int j = 1; j <= 7; ++j) m.YoungAgeFactor(j) = factors[j];
  m.BarCount = kBars;
  for (int b = 1; b <= kBars; ++b) {
    const int e = 1 + (b - 1) * (kColumns * kRows) / kBars;
    m.BarTable(b, 1) = (m.NodeX(m.ElementNodes(e, 1)) + m.NodeX(m.ElementNodes(e, 2))) / 2;
    m.BarTable(b, 2) = (m.NodeY(m.ElementNodes(e, 1)) + m.NodeY(m.ElementNodes(e, 4))) / 2;
    m.BarTable(b, 3) = 506.7;
  }
  m.ExpansionCoefficient = 0.00001;
  m.StressReleaseLength = 2200;
  m.BondLossLength = 200;
  m.CrackWidthAnalysis = 1;
  m.SteelYoungModulus = 200000;
}

struct Folder {
  Folder() : path(std::filesystem::temp_directory_path() / ("vardelo-cp-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string base() const { return (path / "wall").string(); }
  std::filesystem::path path;
};

void Pass(benchmark::State& state, const char* mode) {
  Folder folder;
  platform::ScopedFakeUI ui;
  FillModel(folder.base());
  model::Model().InputMode = mode;
  for (auto _ : state)
    if (!stressinput::RunCPMeshEnd()) state.SkipWithError("the pass was refused");
}

// The same files written from texts made beforehand: what no derivation can save.
void BareWrite(benchmark::State& state, bool rebar) {
  Folder folder;
  FillModel(folder.base());
  const std::vector<stressinput::DataSetFile> files =
      rebar ? stressinput::DeriveRebarPass(model::Model()).files : stressinput::DeriveStrengthPass(model::Model());
  std::size_t bytes = 0;
  for (const auto& f : files) bytes += f.text.size();
  for (auto _ : state)
    for (const auto& f : files) {
      resultfiles::TextWriter out(folder.base() + f.ext);
      out.AsciiBuffer() = f.text;
      out.Close();
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_RebarPass(benchmark::State& state) { Pass(state, "ReinforcingBar"); }
void BM_RebarPassBareWrite(benchmark::State& state) { BareWrite(state, true); }
void BM_RebarPassDerivation(benchmark::State& state) {
  Folder folder;
  FillModel(folder.base());
  for (auto _ : state) benchmark::DoNotOptimize(stressinput::DeriveRebarPass(model::Model()));
}
void BM_StrengthPass(benchmark::State& state) { Pass(state, "Strength"); }
void BM_StrengthPassBareWrite(benchmark::State& state) { BareWrite(state, false); }
void BM_StrengthPassDerivation(benchmark::State& state) {
  Folder folder;
  FillModel(folder.base());
  for (auto _ : state) benchmark::DoNotOptimize(stressinput::DeriveStrengthPass(model::Model()));
}

BENCHMARK(BM_RebarPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebarPassBareWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebarPassDerivation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrengthPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrengthPassBareWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrengthPassDerivation)->Unit(benchmark::kMillisecond);

}  // namespace
