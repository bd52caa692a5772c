// The attribute editor's five files for a section at the capacities (3000 nodes, 3000
// elements, 10 lifts), beside the bare work of formatting the same records into memory.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <system_error>

#include "model/attribute_files.h"
#include "model/model.h"
#include "platform/numtext.h"

namespace {

constexpr int kNodes = 3000;
constexpr int kElements = 3000;
constexpr int kLifts = 10;

void FillModel() {
  model::ResetModel();
  model::InitConstants();
  model::InitModelArrays();
  model::ThermalMesh& m = model::Model();
  m.NodeCount = kNodes;
  m.ElementCount = kElements;
  for (int i = 1; i <= kNodes; ++i) {
    m.NodeInitialTemperature(i) = 12.5 + (i % 17) * 0.25;
    m.NodeFixedTemperature(i) = static_cast<int16_t>(i % 9 == 0);
  }
  for (int e = 1; e <= kElements; ++e) {
    m.ElementLiftNo(e) = static_cast<int16_t>(e * kLifts / kElements);
    m.ElementHeatGeneration(e) = static_cast<int16_t>(m.ElementLiftNo(e) > 0);
    m.ElementProperty(e, 1) = m.ElementLiftNo(e) > 0 ? 2.7 : 1.8;
    m.ElementProperty(e, 2) = m.ElementLiftNo(e) > 0 ? 2400 : 2650;
    m.ElementProperty(e, 3) = m.ElementLiftNo(e) > 0 ? 1.15 : 0.8;
    m.ElementProperty(e, 4) = 1;
  }
  for (int l = 1; l <= kLifts; ++l) {
    const double data[] = {2004, 5, 10.0 + l, 45.3, 1.104};
    for (int k = 1; k <= 5; ++k) m.LiftData(l, k) = data[k - 1];
  }
}

void BM_WriteAttributeFiles(benchmark::State& state) {
  FillModel();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vardelo-attr-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "wall").string();
  for (auto _ : state) {
    model::WriteInitialTemperatures(base + model::kInitialTemperaturesExt);
    model::WriteLiftFiles(base);
    model::WriteHeatGenerationFlags(base + model::kHeatGenerationFlagsExt);
    model::WriteThermalMaterials(base + model::kThermalMaterialsExt);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_WriteAttributeFiles)->Unit(benchmark::kMillisecond);

// The same records formatted into one string: what the writers cost without the file.
void BM_FormatAttributeRecords(benchmark::State& state) {
  FillModel();
  const model::ThermalMesh& m = model::Model();
  for (auto _ : state) {
    std::string out;
    for (int i = 1; i <= m.NodeCount; ++i)
      out += platform::CommaRecord(i, m.NodeInitialTemperature(i), m.NodeFixedTemperature(i)) + "\r\n";
    for (int e = 1; e <= m.ElementCount; ++e) out += platform::CommaRecord(e, m.ElementLiftNo(e)) + "\r\n";
    for (int l = 1; l <= kLifts; ++l)
      out += platform::CommaRecord(l, m.LiftData(l, 1), m.LiftData(l, 2), m.LiftData(l, 3), m.LiftData(l, 4),
                                   m.LiftData(l, 5)) +
             "\r\n";
    for (int e = 1; e <= m.ElementCount; ++e)
      out += platform::PlainNumber(static_cast<int>(m.ElementHeatGeneration(e))) + "\r\n";
    for (int e = 1; e <= m.ElementCount; ++e)
      out += platform::CommaRecord(e, m.ElementProperty(e, 1), m.ElementProperty(e, 2), m.ElementProperty(e, 3),
                                   m.ElementProperty(e, 4)) +
             "\r\n";
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FormatAttributeRecords)->Unit(benchmark::kMillisecond);

}  // namespace
