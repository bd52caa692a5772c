// The CP region export at full capacity: a run of 3000 nodes and steps 0..10000 in two lifts
// (the second adds the top row of 30 nodes at step 100), its temperature history written by
// the heat run's record writer (about 360 MB), and a region of every node and element, so
// that the export reads the whole history and writes 3000 x 10001 temperatures (240 MB).
// Against it, the bare work: the same history streamed value by value and the same number
// of fields written to a file, without looking at either.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/region_export.h"
#include "heat/result_files.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/stream_reader.h"
#include "resultfiles/text_writer.h"

namespace {

constexpr int kColumns = 30, kRows = 100;  // nodes per row, rows
constexpr int kNodes = kColumns * kRows;
constexpr int kSteps = 10000;
constexpr int kSecondLift = 100;  // first step of lift 2
constexpr int kFirstStageNodes = kNodes - kColumns;
constexpr int kFirstStageElements = (kColumns - 1) * (kRows - 2);
constexpr int kElements = (kColumns - 1) * (kRows - 1);

std::filesystem::path Folder() {
  const auto dir = std::filesystem::temp_directory_path() / "vardelo2_region_bench";
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Base() { return (Folder() / "wall").string(); }

void Line(std::string& s, std::initializer_list<int> values) {
  for (int v : values) model::AppendField(s, v, "###0", 5);
  s += "\r\n";
}

// The step table and the history, made once.
void WriteRun() {
  const std::string base = Base();
  if (std::filesystem::exists(base + ".tmp") && std::filesystem::exists(base + ".stp")) return;
  {
    resultfiles::TextWriter stp(base + ".stp");
    std::string& s = stp.AsciiBuffer();
    for (int v : {2, kSteps, kNodes, kElements}) Line(s, {v});
    Line(s, {0, kFirstStageNodes, kFirstStageElements});
    Line(s, {kSecondLift, kNodes, kElements});
    for (int k = 0; k <= kSteps; ++k) {
      model::AppendField(s, k, "##0", 5);
      model::AppendField(s, 6.0 * k, "###0.00", 10);
      s += "  2004   5  10     00.00   20.00    1.0000    1.0000\r\n";
    }
    stp.Close();
  }
  resultfiles::TextWriter tmp(base + ".tmp");
  std::string& s = tmp.AsciiBuffer();
  Line(s, {2});
  Line(s, {kSteps});
  Line(s, {0, kFirstStageNodes, kFirstStageElements});
  Line(s, {kSecondLift, kNodes, kElements});
  std::vector<double> t(kNodes + 1);
  for (int k = 0; k <= kSteps; ++k) {
    const int n = k < kSecondLift ? kFirstStageNodes : kNodes;
    for (int j = 1; j <= n; ++j) t[j] = 15 + 40 * std::sin(0.001 * j + 0.01 * k) * std::exp(-0.0002 * k);
    heat::AppendTemperatureRecord(s, k, 5, k / 4.0, t.data(), n);
    tmp.MaybeFlush();
  }
  tmp.Close();
}

// The thermal mesh of the run with every node and element selected.
void SelectEverything() {
  model::ResetModel();
  model::InitConstants();
  model::InitModelArrays();
  model::ThermalMesh& m = model::Model();
  m.BasePath = Base();
  m.NodeCount = kNodes;
  m.ElementCount = kElements;
  m.NodeSelected.ReDim(m.MaxNodes);
  m.ElementSelected.ReDim(m.MaxElements);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int n = r * kColumns + c + 1;
      m.NodeX(n) = 100.0 * c;
      m.NodeY(n) = 100.0 * r;
      m.NodeSelected(n) = 1;
    }
  for (int r = 0; r < kRows - 1; ++r)
    for (int c = 0; c < kColumns - 1; ++c) {
      const int e = r * (kColumns - 1) + c + 1;
      const int n = r * kColumns + c + 1;
      const int corners[4] = {n, n + 1, n + kColumns + 1, n + kColumns};
      for (int k = 0; k < 4; ++k) m.ElementNodes(e, k + 1) = static_cast<int16_t>(corners[k]);
      m.ElementLiftNo(e) = r < kRows - 2 ? 1 : 2;
      m.ElementSelected(e) = 1;
    }
}

void BM_CreateCPMMesh(benchmark::State& state) {
  WriteRun();
  SelectEverything();
  for (auto _ : state) {
    if (!editors::CreateCPMMesh()) state.SkipWithError("the export failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(Base() + ".tmp")));
}
BENCHMARK(BM_CreateCPMMesh)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: every value of the history parsed, and as many 8-character fields as the
// region has temperatures written, ten to a line, to a file put in place.
void BM_BareReadAndWrite(benchmark::State& state) {
  WriteRun();
  for (auto _ : state) {
    platform::StreamReader in(Base() + ".tmp");
    double sum = 0;
    for (;;) {
      std::size_t got = 0;
      try {
        const double* v = in.ReadRun(4096, got);
        for (std::size_t i = 0; i < got; ++i) sum += v[i];
      } catch (const platform::PlatformError&) {
        break;
      }
    }
    benchmark::DoNotOptimize(sum);
    resultfiles::TextWriter out(Base() + ".bare");
    std::string& s = out.AsciiBuffer();
    for (int k = 0; k <= kSteps; ++k) {
      for (int j = 1; j <= kNodes; ++j) {
        s.append("   12.34", 8);
        if (j % 10 == 0) s += "\r\n";
      }
      out.MaybeFlush();
    }
    out.Close();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(Base() + ".tmp")));
}
BENCHMARK(BM_BareReadAndWrite)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
