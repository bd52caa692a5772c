// The crack-analysis mesh at the largest size the checks let through (12 sections of 30
// divisions, 15 lower rows, 9 inner rows, one bar row: 9747 nodes, 9840 elements, 9879
// computational nodes): generating and writing it, loading it back, and writing its
// restrained copy, beside the bare writing and free-format reading of the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "femcrack/crack_mesh.h"
#include "model/fem_crack_mesh.h"
#include "model/model.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace {

class Folder {
 public:
  Folder() : dir_(std::filesystem::temp_directory_path() / ("vardelo-femmesh-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string base() const { return (dir_ / "dam").string(); }

 private:
  std::filesystem::path dir_;
};

void SetLargestDivision(const std::string& base) {
  model::ResetModel();
  model::InitConstants();
  model::ThermalMesh& m = model::Model();
  m.BasePath = base;
  m.SectionCount = 12;
  m.HalfWidthDivisions = 30;
  m.RockLayerCount = 8;
  m.OldConcreteLayerCount = 7;
  m.LowerLayerCount = 15;
  m.NewLayerCount = 9;
  m.LowerLayerHeights.ReDim(15);
  for (int k = 1; k <= 15; ++k) m.LowerLayerHeights(k) = 0.5f;
  m.CoverHeight = 0.1f;
  m.NewLayerHeight = 0.3f;
  m.DivisionWidths.ReDim(30);
  for (int k = 1; k <= 30; ++k) m.DivisionWidths(k) = k <= 15 ? 0.01f * k : 0.01f * (31 - k);
  m.RebarRowCount = 1;
  m.RebarRows.ReDim(1);
  m.RebarRows(1) = 1;
  m.CrackCount = 12;
  m.CrackSection.ReDim(12);
  m.CrackPriority.ReDim(12);
  for (int k = 1; k <= 12; ++k) {
    m.CrackSection(k) = static_cast<int16_t>(k);
    m.CrackPriority(k) = static_cast<int16_t>(80 * k);
  }
  m.CrackDirectionFlag = 1;
  m.CrackStepCount = 120;
  m.VerticalDivisionLoaded = m.HorizontalDivisionLoaded = true;
}

void BM_GenerateLargestMesh(benchmark::State& state) {
  Folder folder;
  SetLargestDivision(folder.base());
  for (auto _ : state)
    if (!femcrack::GenerateCrackMesh()) state.SkipWithError("refused");
}
BENCHMARK(BM_GenerateLargestMesh)->Unit(benchmark::kMillisecond);

void BM_ReadLargestMesh(benchmark::State& state) {
  Folder folder;
  SetLargestDivision(folder.base());
  if (!femcrack::GenerateCrackMesh()) state.SkipWithError("refused");
  for (auto _ : state)
    if (!model::ReadFEMCrackMesh()) state.SkipWithError("not loaded");
}
BENCHMARK(BM_ReadLargestMesh)->Unit(benchmark::kMillisecond);

void BM_WriteRestrainedLargestMesh(benchmark::State& state) {
  Folder folder;
  SetLargestDivision(folder.base());
  if (!femcrack::GenerateCrackMesh() || !model::ReadFEMCrackMesh()) state.SkipWithError("no mesh");
  for (auto _ : state) model::WriteRestrainedMesh();
}
BENCHMARK(BM_WriteRestrainedLargestMesh)->Unit(benchmark::kMillisecond);

// The bare work: the two generated files' bytes written as they are, and read back value
// by value with the free-format reader.
void BM_WriteSameBytes(benchmark::State& state) {
  Folder folder;
  SetLargestDivision(folder.base());
  if (!femcrack::GenerateCrackMesh()) state.SkipWithError("refused");
  const std::string mesh = platform::ReadTextFile(folder.base() + ".f15");
  const std::string header = platform::ReadTextFile(folder.base() + ".cns");
  for (auto _ : state) {
    resultfiles::WriteTextFile(folder.base() + ".f15", mesh);
    resultfiles::WriteTextFile(folder.base() + ".cns", header);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(mesh.size()));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytes(benchmark::State& state) {
  Folder folder;
  SetLargestDivision(folder.base());
  if (!femcrack::GenerateCrackMesh()) state.SkipWithError("refused");
  for (auto _ : state) {
    for (const char* ext : {".cns", ".f15"}) {
      platform::StreamReader in(folder.base() + ext);
      double sum = 0;
      while (!in.Eof()) {
        try {
          sum += in.ReadDouble();
        } catch (...) {
          break;  // the blanks after the last value
        }
      }
      benchmark::DoNotOptimize(sum);
    }
  }
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
