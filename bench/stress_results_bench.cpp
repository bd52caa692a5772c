// The stress readers of the picture window at full width, against the bare work they
// cannot avoid: the CP histories (".pst" and ".pci", 3000 nodes, in the CP run's row layout)
// and the Gauss-point stresses (".sre", 3000 elements) read as the window reads them,
// beside a plain read of the same bytes and a stream of their values with nothing stored;
// and the CP maxima taken over 3000 nodes x 10000 steps.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/format.h"
#include "pictures/fem_results.h"
#include "pictures/max_stress.h"
#include "pictures/picture_data.h"
#include "pictures/stress_results.h"
#include "platform/stream_reader.h"
#include "resultfiles/text_writer.h"

namespace {

constexpr int kNodes = 3000;
constexpr int kElements = 3000;
constexpr int kCPSteps = 3000;  // rows of each CP file: about 90 MB each
constexpr int kSreSteps = 60;   // records of ".sre": about 100 MB

std::filesystem::path Folder() {
  const auto dir = std::filesystem::temp_directory_path() / "vardelo2_stress_bench";
  std::filesystem::create_directories(dir);
  return dir;
}
std::string Base() { return (Folder() / "b").string(); }

// ".pst" and ".pci" of one lift of kCPSteps + 1 steps (step 1 has no row), written as the CP
// run writes them; made once.
void MakeCP() {
  if (std::filesystem::exists(Base() + ".pci")) return;
  for (const bool index : {false, true}) {
    resultfiles::TextWriter out(Base() + (index ? ".pci" : ".pst"));
    std::string& s = out.AsciiBuffer();
    for (int k = 2; k <= kCPSteps + 1; ++k) {
      model::AppendField(s, k * 0.25, "##0.00", 7);
      for (int j = 1; j <= kNodes; ++j) {
        const double v = 3 * std::sin(0.001 * j + 0.01 * k);
        model::AppendField(s, index ? 1.5 + v : v, index ? "0.00E+00" : "##0.000", 10);
      }
      s += "\r\n";
      out.MaybeFlush();
    }
    out.Close();
  }
}

// ".sre" of one lift of kSreSteps records over every element.
std::string MakeSre() {
  const std::string path = Base() + ".sre";
  if (std::filesystem::exists(path)) return path;
  resultfiles::TextWriter out(path);
  std::string& s = out.AsciiBuffer();
  s += "1 " + std::to_string(kSreSteps) + " " + std::to_string(kNodes) + " " + std::to_string(kElements) + "\r\n";
  s += "0 " + std::to_string(kNodes) + " " + std::to_string(kElements) + "\r\n";
  for (int r = 1; r <= kSreSteps; ++r) {
    s += "0 0\r\n";
    for (int e = 1; e <= kElements; ++e)
      for (int g = 1; g <= 9; ++g) {
        s += "1 2 ";
        model::AppendField(s, e * 10.0 + g, "0.000", 9);
        model::AppendField(s, g * 5.0, "0.000", 9);
        s += " 0 0 0 0";
        model::AppendField(s, 2 * std::sin(0.01 * e + 0.1 * r), "0.0000", 10);
        model::AppendField(s, -std::cos(0.01 * e + 0.1 * r), "0.0000", 10);
        model::AppendField(s, 30.0 * g, "0.00", 8);
        s += "\r\n";
      }
    out.MaybeFlush();
  }
  out.Close();
  return path;
}

std::size_t Bytes(const std::vector<std::string>& paths) {
  std::size_t n = 0;
  for (const auto& p : paths) n += std::filesystem::file_size(p);
  return n;
}

void PlainRead(const std::string& path, std::vector<char>& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::size_t total = 0;
  for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(got);
  ::close(fd);
  benchmark::DoNotOptimize(total);
}

// Every value of a file streamed and summed, nothing stored.
void StreamValues(const std::string& path) {
  platform::StreamReader in(path);
  double sum = 0;
  while (true) {
    std::size_t got = 0;
    const double* v = nullptr;
    try {
      v = in.ReadRun(1 << 12, got);
    } catch (const platform::PlatformError&) {
      break;
    }
    for (std::size_t i = 0; i < got; ++i) sum += v[i];
  }
  benchmark::DoNotOptimize(sum);
}

// Argument 0: the bytes of ".pst" and ".pci" read, 1: their values streamed, 2: the reader.
void BM_CPHistories(benchmark::State& state) {
  MakeCP();
  const std::vector<std::string> files = {Base() + ".pst", Base() + ".pci"};
  std::vector<char> buffer(platform::StreamReader::kDefaultBufferBytes);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        for (const auto& f : files) PlainRead(f, buffer);
        break;
      case 1:
        for (const auto& f : files) StreamValues(f);
        break;
      default: {
        auto d = std::make_unique<pictures::PictureData>();
        d->LiftCount = 1;
        d->StepCount = kCPSteps + 1;
        d->NodeCount = kNodes;
        d->ElementCount = kElements;
        d->RegionLiftStageTable.ReDim(1, 3);
        d->RegionLiftStageTable(1, 1) = kCPSteps + 1;
        auto nnn = platform::StreamReader::FromBytes(std::to_string(kNodes) + " " + std::to_string(kElements));
        platform::StreamReader pst(files[0]), pci(files[1]);
        pictures::LoadCPMStress(nnn, pst, pci, *d);
        benchmark::DoNotOptimize(d->StressRangeTop);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Bytes(files)));
}
BENCHMARK(BM_CPHistories)
    ->ArgName("plain_stream_reader")
    ->DenseRange(0, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same three for ".sre".
void BM_GaussStresses(benchmark::State& state) {
  const std::string path = MakeSre();
  std::vector<char> buffer(platform::StreamReader::kDefaultBufferBytes);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: PlainRead(path, buffer); break;
      case 1: StreamValues(path); break;
      default: {
        auto d = std::make_unique<pictures::PictureData>();
        platform::StreamReader in(path);
        pictures::LoadStress(in, *d);
        benchmark::DoNotOptimize(d->StressRangeTop);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Bytes({path})));
}
BENCHMARK(BM_GaussStresses)
    ->ArgName("plain_stream_reader")
    ->DenseRange(0, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The CP maxima of 3000 nodes over 10000 steps, from histories in memory.
void BM_MaxStressC(benchmark::State& state) {
  constexpr int kSteps = 10000;
  auto d = std::make_unique<pictures::PictureData>();
  d->LiftCount = 1;
  d->StepCount = kSteps;
  d->NodeCount = kNodes;
  d->RegionLiftStageTable.ReDim(1, 3);
  d->RegionLiftStageTable(1, 3) = kElements;
  d->StressHistory.ReDim(kNodes, kSteps);
  d->CrackIndexHistory.ReDim(kNodes, kSteps);
  d->ResultTime.ReDim(kSteps);
  for (int s = 1; s <= kSteps; ++s) {
    d->ResultTime(s) = s * 0.25;
    float* st = d->StressHistory.Row(s);
    float* ci = d->CrackIndexHistory.Row(s);
    for (int n = 1; n <= kNodes; ++n) {
      st[n] = static_cast<float>(3 * std::sin(0.001 * n + 0.01 * s));
      ci[n] = static_cast<float>(1.5 + st[n]);
    }
  }
  d->ResultLastStep = kSteps;
  d->ReplacedRowMaxStress.ReDim(kNodes, 3);
  d->ReplacedRowMinCrackIndex.ReDim(kNodes, 3);
  for (auto _ : state) {
    pictures::DeriveMaxStressC(*d);
    benchmark::DoNotOptimize(d->MaxStressRangeTop);
  }
}
BENCHMARK(BM_MaxStressC)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
