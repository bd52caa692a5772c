// The element temperatures of the crack analysis (".dt") for a crack mesh near the
// capacities (NB 12, ND 20, 12 node rows: 2892 nodes, 2640 quadrilaterals and 456 bars)
// from a heat run over the same 2892 nodes, in both modes, beside the bare work: reading
// every value of the increments file and writing as many bytes as the ".dt" holds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "editors/thermal_data_export.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/stream_reader.h"
#include "resultfiles/text_writer.h"

namespace {

constexpr int kSections = 12, kHalfWidth = 20, kLower = 5, kInner = 4, kRebarRows = 2;
constexpr int kRows = kLower + kInner + 3, kPerRow = kSections * kHalfWidth + 1, kNodes = kRows * kPerRow;
constexpr int kQuads = (kRows - 1) * (kPerRow - 1);
constexpr int kBars = (kHalfWidth - 1) * kSections * kRebarRows;
constexpr int kJoints = (kInner + 2) * kSections;
constexpr int kSteps = 400;

void Field(std::string& out, long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", width, v);
  out += buf;
}

struct Project {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vardelo-dt-bench-" + std::to_string(::getpid()));
  std::string base = (dir / "slab").string();

  Project() {
    std::filesystem::create_directories(dir);
    std::string cns;
    for (int v : {kSections, kLower, kInner, kHalfWidth, kSteps, kRebarRows, kNodes, kQuads + kBars + kJoints, 0,
                  kLower, 0, kNodes + kJoints})
      Field(cns, v, 5);
    cns += "\r\n  1\r\n  2\r\n";
    resultfiles::WriteTextFile(base + ".cns", cns);

    std::string f15;
    for (int n = 1; n <= kNodes; ++n) {
      Field(f15, n, 5);
      char xy[40];
      std::snprintf(xy, sizeof xy, "%9.3f%9.3f", 20.0 * ((n - 1) % kPerRow), 40.0 * ((n - 1) / kPerRow));
      f15 += xy;
      for (int v : {0, 0, 0, 0, 0, 0, 1, 0}) Field(f15, v, 3);
      for (int v : {n, 0, 0}) Field(f15, v, 5);
      for (int v : {0, 0, 0}) Field(f15, v, 3);
      f15 += "\r\n";
    }
    int e = 0;
    auto element = [&](int kind, int a, int b, int c, int d, int material) {
      Field(f15, ++e, 5);
      Field(f15, kind, 5);
      for (int k = 0; k < 2; ++k)
        for (int n : {a, b, c, d}) Field(f15, n, 5);
      Field(f15, material, 5);
    };
    for (int h = 1; h < kRows; ++h)
      for (int c = 1; c < kPerRow; ++c) {
        const int n = (h - 1) * kPerRow + c;
        element(0, n, n + 1, n + kPerRow + 1, n + kPerRow, 3);
      }
    for (int b = 0; b < kBars; ++b)
      element(1, kPerRow + 1 + b % (kPerRow - 1), kPerRow + 2 + b % (kPerRow - 1), 0, 0, 4);
    for (int j = 0; j < kJoints; ++j) element(2, (j % kRows) * kPerRow + 2, 0, 0, 0, 5);
    f15 += "\r\n";
    Field(f15, kSteps, 5);
    f15 += "\r\n";
    resultfiles::WriteTextFile(base + ".f15", f15);

    std::string stp;
    for (int v : {1, kSteps, kNodes, kQuads}) {
      Field(stp, v, 5);
      stp += "\r\n";
    }
    stp += "    0";
    Field(stp, kNodes, 5);
    Field(stp, kQuads, 5);
    stp += "\r\n";
    resultfiles::WriteTextFile(base + ".stp", stp);

    resultfiles::TextWriter del(base + ".del");
    std::string& out = del.AsciiBuffer();
    for (int s = 1; s <= kSteps; ++s) {
      Field(out, s, 10);
      out += "     0.125\r\n";
      for (int n = 1; n <= kNodes; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%12.3E", 0.01 * ((n * 7 + s * 13) % 2000) - 5.0);
        out += buf;
        if (n % 10 == 0 || n == kNodes) out += "\r\n";
      }
      del.MaybeFlush();
    }
    del.Close();
  }
  ~Project() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const Project& TheProject() {
  static const Project p;
  return p;
}

void ShowThermalMesh() {
  model::ResetModel();
  model::InitConstants();
  model::InitModelArrays();
  model::ThermalMesh& m = model::Model();
  m.BasePath = TheProject().base;
  m.NodeCount = kNodes;
  for (int n = 1; n <= kNodes; ++n) m.NodeY(n) = 400.0 * ((n - 1) / kPerRow);
  m.NodeSelected.ReDim(kNodes);
  for (int h = 0; h < kRows; ++h) m.NodeSelected(h * kPerRow + 1) = 1;
}

void BM_CreateThermalData(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  const auto mode = static_cast<editors::ThermalDataMode>(state.range(0));
  (void)TheProject();  // the files are made once, outside the timing
  for (auto _ : state) {
    ShowThermalMesh();
    if (!editors::CreateThermalData(mode)) state.SkipWithError("refused");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(kSteps) * (kQuads + kBars));
}
BENCHMARK(BM_CreateThermalData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What cannot be avoided: every value of ".del" read, and the bytes of ".dt" written.
void BM_ReadIncrementsWriteBytes(benchmark::State& state) {
  const std::string base = TheProject().base;
  const std::string line(80, ' ');
  for (auto _ : state) {
    platform::StreamReader in(base + ".del");
    double sum = 0;
    for (long long left = static_cast<long long>(kSteps) * (kNodes + 2); left > 0;) {
      std::size_t got = 0;
      const double* v = in.ReadRun(static_cast<std::size_t>(left), got);
      for (std::size_t i = 0; i < got; ++i) sum += v[i];
      left -= static_cast<long long>(got);
    }
    benchmark::DoNotOptimize(sum);
    resultfiles::TextWriter dt(base + ".bare");
    std::string& out = dt.AsciiBuffer();
    for (int s = 1; s <= kSteps; ++s) {
      for (int k = 0; k < (kQuads + kBars) / 10; ++k) out.append(line).append("\r\n");
      out.append(8 * ((kQuads + kBars) % 10), ' ').append("\r\n");
      dt.MaybeFlush();
    }
    dt.Close();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(kSteps) * (kQuads + kBars));
}
BENCHMARK(BM_ReadIncrementsWriteBytes)->Unit(benchmark::kMillisecond);

}  // namespace
