// The CP run at the capacities (3000 nodes, 20 lifts, 500 bars) over 1000 steps, without
// questions: the whole headless run (data set, listing, steps, files), the uncracked steps
// alone with and without their files (about 130 MB of text), and beside them the bare
// writing of as many bytes: through the program's writer, and the very bytes of the step
// files with fwrite (with or without fsync, which the writer does before it renames).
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
#include "cp/cp_run.h"
#include "cp_bench_dataset.h"
#include "earlier_results.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "resultfiles/text_writer.h"

namespace {

constexpr int kSteps = 1000;  // the figures scale per 1000 steps

using cpbench::kBarsPerLift;
using cpbench::kColumns;
using cpbench::kLifts;
using cpbench::kNodes;

// The data set, made once for the whole program.
const cpbench::Folder& DataSet() {
  static const std::unique_ptr<cpbench::Folder> folder = cpbench::WriteDataSet(kSteps, 0, true);
  return *folder;
}

void Prepare() {
  model::ResetModel();
  model::InitConstants();
  model::Model().BasePath = DataSet().base();
  cp::ResetEngine();
}

void Load() {
  Prepare();
  cp::InitCPFileTable();
  std::vector<cp::CPFileFault> faults;
  (void)cp::ReadCPDataSet(faults);
}

constexpr const char* kStepFiles[] = {".pst", ".pci", ".pss", ".pwd", ".CPM"};

std::uintmax_t OutputBytes() {
  std::uintmax_t total = 0;
  for (const char* ext : kStepFiles) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(DataSet().base() + ext, ec);
    if (!ec) total += n;
  }
  return total;
}

void BM_HeadlessRun(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    cp::CPRunScript script;
    if (cp::RunCPMAnalysisHeadless(DataSet().base(), script) != cp::CPRunOutcome::Finished)
      state.SkipWithError("the run did not finish");
  }
}

void BM_StepsWithoutFiles(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Load();
  for (auto _ : state) cp::RunUncrackedStepsForTiming(false);
}

void BM_StepsWithFiles(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Load();
  for (auto _ : state) cp::RunUncrackedStepsForTiming(true);
  state.counters["MB"] = static_cast<double>(OutputBytes()) / 1e6;
}

// As many bytes as the steps write, written as they stand.
void BM_BareWrite(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Load();
  cp::RunUncrackedStepsForTiming(true);
  const std::uintmax_t bytes = OutputBytes();
  const std::string line(99, '7');
  for (auto _ : state) {
    resultfiles::TextWriter out(DataSet().base() + ".bare");
    std::string& b = out.AsciiBuffer();
    for (std::uintmax_t written = 0; written < bytes; written += 101) {
      b += line;
      b += "\r\n";
      out.MaybeFlush();
    }
    out.Close();
  }
}

// The step files' own bytes, made once beforehand, written with fwrite; with fsync (arg 1)
// as well, before each file is closed.
void BM_StepFilesFwrite(benchmark::State& state) {
  platform::ScopedFakeUI ui;
  Load();
  cp::RunUncrackedStepsForTiming(true);
  std::vector<std::string> texts;
  std::size_t bytes = 0;
  for (const char* ext : kStepFiles) {
    std::ifstream in(DataSet().base() + ext, std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    bytes += texts.back().size();
  }
  const bool sync = state.range(0) != 0;
  for (auto _ : state)
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::FILE* f = std::fopen((DataSet().base() + ".bare" + std::to_string(i)).c_str(), "wb");
      if (!f || !cpbench::WritePieces(f, texts[i]) || (sync && ::fsync(::fileno(f)) != 0))
        state.SkipWithError("the bytes were not written");
      if (f) std::fclose(f);
    }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The run over the earlier results of a run before it: its commit reads each of them once
// for its digest. Beside it, that reading alone.
bool HeadlessRunFinishes() {
  Prepare();
  cp::CPRunScript script;
  return cp::RunCPMAnalysisHeadless(DataSet().base(), script) == cp::CPRunOutcome::Finished;
}

const std::vector<std::string>& EarlierResults() {
  (void)DataSet();  // made before: its own files are no results
  static const std::vector<std::string> files =
      benchsupport::EarlierResultsOf(DataSet().base(), [] { (void)HeadlessRunFinishes(); });
  return files;
}

void BM_HeadlessRunOverEarlierResults(benchmark::State& state) {
  (void)EarlierResults();
  for (auto _ : state)
    if (!HeadlessRunFinishes()) state.SkipWithError("the run did not finish");
}

void BM_DigestOfEarlierResults(benchmark::State& state) { benchsupport::DigestFiles(state, EarlierResults()); }

}  // namespace

BENCHMARK(BM_HeadlessRunOverEarlierResults)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DigestOfEarlierResults)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HeadlessRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StepsWithoutFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StepsWithFiles)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StepFilesFwrite)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(0)->Arg(1);
