// Reading a temperature history at full capacity (3000 nodes x 10001 steps, about 300 MB,
// written by the heat run's record writer) the way the picture window reads it, against a
// plain read of the same file: the reader should keep up with the disk (here, with the
// page cache, which is the harder mark). The maxima file and the whole-file reader on a
// smaller history are there for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "heat/result_files.h"
#include "model/arrays.h"
#include "model/format.h"
#include "pictures/picture_data.h"
#include "pictures/thermal_results.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace {

constexpr int kNodes = 3000;
constexpr int kElements = 2900;

std::filesystem::path Folder() {
  const auto dir = std::filesystem::temp_directory_path() / "vardelo2_picture_bench";
  std::filesystem::create_directories(dir);
  return dir;
}

// The history of one lift over steps 0..steps, written as the heat run writes it; made once.
std::string History(int steps) {
  const std::string path = (Folder() / ("h" + std::to_string(steps) + ".tmp")).string();
  if (std::filesystem::exists(path)) return path;
  resultfiles::TextWriter out(path);
  std::string& s = out.AsciiBuffer();
  model::AppendField(s, 1, "###0", 5);
  s += "\r\n";
  model::AppendField(s, steps, "###0", 5);
  s += "\r\n";
  for (int v : {0, kNodes, kElements}) model::AppendField(s, v, "###0", 5);
  s += "\r\n";
  std::vector<double> t(kNodes + 1);
  for (int k = 0; k <= steps; ++k) {
    for (int j = 1; j <= kNodes; ++j) t[j] = 15 + 40 * std::sin(0.001 * j + 0.01 * k) * std::exp(-0.0002 * k);
    heat::AppendTemperatureRecord(s, k, 5, k / 24.0, t.data(), kNodes);
    out.MaybeFlush();
  }
  out.Close();
  return path;
}

std::string Maxima() {
  const std::string path = (Folder() / "m.mtp").string();
  model::Array2<double> maxima(kNodes, 2);
  for (int j = 1; j <= kNodes; ++j) maxima(j, 1) = 20 + j % 40, maxima(j, 2) = j % 17;
  heat::WriteMaximumTemperatures(path, kNodes, kElements, maxima);
  return path;
}

// Drops the file's pages from the page cache, so that the next read comes from the disk.
void Evict(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

void SetBytes(benchmark::State& state, const std::string& path) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

// The floor: the file's bytes read into a buffer of the reader's size, and no more. With
// argument 1 the file is dropped from the page cache before each read, so that it comes
// from the disk.
void BM_PlainRead(benchmark::State& state) {
  const std::string path = History(10000);
  const bool cold = state.range(0) != 0;
  std::vector<char> buffer(platform::StreamReader::kDefaultBufferBytes);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      Evict(path);
      state.ResumeTiming();
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(got);
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
  SetBytes(state, path);
}
BENCHMARK(BM_PlainRead)->ArgName("cold")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The picture window's reader: every value parsed and stored, the range worked out; the
// second argument 1 reads the file from the disk.
void BM_ReadTemperatureHistory(benchmark::State& state) {
  const std::string path = History(static_cast<int>(state.range(0)));
  const bool cold = state.range(1) != 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      Evict(path);
      state.ResumeTiming();
    }
    auto data = std::make_unique<pictures::PictureData>();
    platform::StreamReader in(path);
    pictures::LoadTemperatureHistory(in, *data);
    benchmark::DoNotOptimize(data->TempRangeTop);
    state.PauseTiming();  // the window frees its results when it closes, not when it reads
    data.reset();
    state.ResumeTiming();
  }
  SetBytes(state, path);
}
BENCHMARK(BM_ReadTemperatureHistory)
    ->ArgNames({"steps", "cold"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({300, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// For comparison: the whole-file reader (the file loaded and converted at once, a string
// per value) over the same values, on a history of 300 steps.
void BM_WholeFileReaderHistory(benchmark::State& state) {
  const std::string path = History(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::TextReader in(path);
    double sum = 0;
    for (int i = 0; i < 5; ++i) sum += in.ReadDouble();
    while (!in.Eof()) {
      sum += in.ReadDouble();
      sum += in.ReadDouble();
      for (int j = 1; j <= kNodes; ++j) sum += in.ReadDouble();
    }
    benchmark::DoNotOptimize(sum);
  }
  SetBytes(state, path);
}
BENCHMARK(BM_WholeFileReaderHistory)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ReadMaxTemp(benchmark::State& state) {
  const std::string path = Maxima();
  for (auto _ : state) {
    pictures::PictureData data;
    platform::StreamReader in(path);
    pictures::LoadMaxTemp(in, data);
    benchmark::DoNotOptimize(data.MaxTempRangeTop);
  }
  SetBytes(state, path);
}
BENCHMARK(BM_ReadMaxTemp)->Unit(benchmark::kMicrosecond);

}  // namespace
