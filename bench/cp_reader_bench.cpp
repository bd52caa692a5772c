// The CP data set at the capacities (3000 nodes, 20 lifts, 500 bars, 10000 steps: 30
// million temperatures, about 250 MB of ".-po") read by the data-set reader and listed in
// ".cpi" (about 255 MB). Beside them, the bare work: the same ".-po" streamed with nothing
// stored, the sizing of the arrays alone, and the listing's bytes written as they stand,
// through the program's writer and with fwrite (with or without fsync, which the writer
// does before it renames).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "cp/cp_data.h"
#include "cp/cp_dataset_reader.h"
#include "cp/cp_listing.h"
#include "cp_bench_dataset.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace {

constexpr int kSteps = 10000;

using cpbench::kBarsPerLift;
using cpbench::kColumns;
using cpbench::kLifts;
using cpbench::kNodes;

// The data set, made once for the whole program.
const cpbench::Folder& DataSet() {
  static const std::unique_ptr<cpbench::Folder> folder = cpbench::WriteDataSet(kSteps, 1, false);
  return *folder;
}

void Prepare() {
  model::ResetModel();
  model::InitConstants();
  model::Model().BasePath = DataSet().base();
  cp::ResetEngine();
  cp::InitCPFileTable();
}

void BM_ReadDataSet(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Prepare();
  for (auto _ : state) {
    std::vector<cp::CPFileFault> faults;
    if (!cp::ReadCPDataSet(faults)) state.SkipWithError(cp::CPDataSetFaultText(faults).c_str());
  }
}

// Sizing the arrays from the counts, the share of the read that reads nothing.
void BM_AllocCPData(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Prepare();
  cp::ReadCPDataFile(0);
  for (auto _ : state) cp::AllocCPData();
}

void BM_ReadTemperatures(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Prepare();
  cp::ReadCPDataFile(0);
  for (auto _ : state) {
    cp::ReadCPDataFile(7);
    if (cp::Engine().CPFileLoaded(7) != 1) state.SkipWithError("the temperatures were not read");
  }
}

// The same file streamed value by value, nothing stored.
void BM_ReadTemperaturesBare(benchmark::State& state) {
  const std::string path = DataSet().base() + ".-po";
  for (auto _ : state) {
    platform::StreamReader in(path);
    double sum = 0;
    for (long long left = static_cast<long long>(kNodes) * kSteps; left > 0;) {
      std::size_t got = 0;
      const double* v = in.ReadRun(static_cast<std::size_t>(left), got);
      for (std::size_t i = 0; i < got; ++i) sum += v[i];
      left -= static_cast<long long>(got);
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_Listing(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Prepare();
  std::vector<cp::CPFileFault> faults;
  if (!cp::ReadCPDataSet(faults)) state.SkipWithError("the data set was not read");
  for (auto _ : state) cp::WriteCPInputListing({2024, 1, 1, 0, 0});
  if (!ui->messages.empty()) state.SkipWithError(ui->messages[0].text.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(DataSet().base() + ".cpi")));
}

// The listing's text written as it stands (CP932 on the way out, as the listing's is).
void BM_ListingBareWrite(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Prepare();
  std::vector<cp::CPFileFault> faults;
  if (!cp::ReadCPDataSet(faults)) state.SkipWithError("the data set was not read");
  cp::WriteCPInputListing({2024, 1, 1, 0, 0});
  const std::string text = platform::ReadTextFile(DataSet().base() + ".cpi");
  const std::string path = DataSet().base() + ".bare";
  constexpr std::size_t kPiece = 1 << 20;
  for (auto _ : state) {
    resultfiles::TextWriter out(path);
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      out.Buffer().append(text, at, kPiece);
      out.MaybeFlush();
    }
    out.Close();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The listing's own bytes, made once beforehand, written with fwrite; with fsync (arg 1)
// as well, before the file is closed.
void BM_ListingFwrite(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Prepare();
  std::vector<cp::CPFileFault> faults;
  if (!cp::ReadCPDataSet(faults)) state.SkipWithError("the data set was not read");
  cp::WriteCPInputListing({2024, 1, 1, 0, 0});
  std::ifstream in(DataSet().base() + ".cpi", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string path = DataSet().base() + ".bare";
  const bool sync = state.range(0) != 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || !cpbench::WritePieces(f, bytes) || (sync && ::fsync(::fileno(f)) != 0))
      state.SkipWithError("the bytes were not written");
    if (f) std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

BENCHMARK(BM_ReadDataSet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AllocCPData)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadTemperatures)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadTemperaturesBare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Listing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListingBareWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListingFwrite)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);

}  // namespace
