// The time-history graph: its readers on full-capacity files side by side with the bare
// reading of the same bytes (the file read, and every value parsed by the stream reader
// with nothing stored), and the graph of 50 series x 10000 steps, which must be made and
// painted within one frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "heat/result_files.h"
#include "histories/history_data.h"
#include "model/format.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"

namespace {

constexpr int kNodes = 3000;
constexpr int kBars = 500;
constexpr int kCPRecords = 1000;

std::filesystem::path Folder() {
  const auto dir = std::filesystem::temp_directory_path() / "vardelo2_history_bench";
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Base(const std::string& name) { return (Folder() / name).string(); }

// A temperature history of one lift over steps 0..steps, as the heat run writes it; made once.
std::string TemperatureProject(int steps) {
  const std::string base = Base("t" + std::to_string(steps));
  if (std::filesystem::exists(base + ".tmp")) return base;
  resultfiles::TextWriter out(base + ".tmp");
  std::string& s = out.AsciiBuffer();
  for (int v : {1, steps}) {
    model::AppendField(s, v, "###0", 5);
    s += "\r\n";
  }
  for (int v : {0, kNodes, 2900}) model::AppendField(s, v, "###0", 5);
  s += "\r\n";
  std::vector<double> t(kNodes + 1);
  for (int k = 0; k <= steps; ++k) {
    for (int j = 1; j <= kNodes; ++j) t[j] = 15 + 40 * std::sin(0.001 * j + 0.01 * k) * std::exp(-0.0002 * k);
    heat::AppendTemperatureRecord(s, k, 5, k / 24.0, t.data(), kNodes);
    out.MaybeFlush();
  }
  out.Close();
  return base;
}

// A CP project of one lift with every node and bar, kCPRecords records in its four files.
std::string CPProject() {
  const std::string base = Base("cp");
  if (std::filesystem::exists(base + ".pss")) return base;
  auto small = [&](const char* ext, const std::string& text) {
    resultfiles::TextWriter out(base + ext);
    out.Put(text);
    out.Close();
  };
  small(".-pj", "bench\r\n3000\r\n1\r\n500\r\n1\r\n500\r\n1\r\n1\r\n3000\r\n" + std::to_string(kCPRecords + 1) +
                    "\r\n0.00001\r\n100.0\r\n200.0\r\n1\r\n210000.0\r\n");
  small(".-pn", "1000.00 2000.00 24.00 1 0 1\r\n");
  std::string ps = "1 3000\r\n", ph = "1 500\r\n";
  for (int n = 1; n <= kNodes; ++n) ps += std::to_string(n) + (n % 16 ? " " : "\r\n");
  for (int b = 1; b <= kBars; ++b) ph += std::to_string(b) + (b % 16 ? " " : "\r\n");
  small(".-ps", ps + "\r\n");
  small(".-ph", ph + "\r\n");
  small(".cm", "1 " + std::to_string(kCPRecords + 1) + " " + std::to_string(kCPRecords + 1) + " 0 0\r\n");
  struct File {
    const char* ext;
    int count;
    const char* pattern;
  };
  for (const File& f : {File{".pst", kNodes, "##0.000"}, File{".pci", kNodes, "0.00E+00"},
                        File{".pwd", kBars, "##0.000"}, File{".pss", kBars, "##0.000"}}) {
    resultfiles::TextWriter out(base + f.ext);
    std::string& s = out.AsciiBuffer();
    for (int r = 1; r <= kCPRecords; ++r) {
      model::AppendField(s, 1.0 + r * 0.25, "##0.00", 7);
      for (int i = 1; i <= f.count; ++i) model::AppendField(s, std::sin(0.01 * i + 0.1 * r) * 3, f.pattern, 10);
      s += "\r\n";
      out.MaybeFlush();
    }
    out.Close();
  }
  return base;
}

std::int64_t Bytes(const std::vector<std::string>& paths) {
  std::int64_t total = 0;
  for (const std::string& p : paths) total += static_cast<std::int64_t>(std::filesystem::file_size(p));
  return total;
}

// The floors: the bytes read, and every value parsed where it lies.
void ReadBytes(const std::string& path) {
  std::vector<char> buffer(platform::StreamReader::kDefaultBufferBytes);
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::size_t total = 0;
  for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(got);
  ::close(fd);
  benchmark::DoNotOptimize(total);
}

void ParseValues(const std::string& path) {
  platform::StreamReader in(path);
  double sum = 0;
  while (!in.Eof()) {
    std::size_t got = 0;
    const double* v = nullptr;
    try {
      v = in.ReadRun(1 << 16, got);
    } catch (const platform::PlatformError&) {
      break;  // the blanks after the last value
    }
    for (std::size_t i = 0; i < got; ++i) sum += v[i];
  }
  benchmark::DoNotOptimize(sum);
}

void BM_TemperaturePlainRead(benchmark::State& state) {
  const std::string path = TemperatureProject(static_cast<int>(state.range(0))) + ".tmp";
  for (auto _ : state) ReadBytes(path);
  state.SetBytesProcessed(state.iterations() * Bytes({path}));
}
BENCHMARK(BM_TemperaturePlainRead)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TemperatureParseOnly(benchmark::State& state) {
  const std::string path = TemperatureProject(static_cast<int>(state.range(0))) + ".tmp";
  for (auto _ : state) ParseValues(path);
  state.SetBytesProcessed(state.iterations() * Bytes({path}));
}
BENCHMARK(BM_TemperatureParseOnly)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadTemperatureData(benchmark::State& state) {
  const std::string base = TemperatureProject(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto data = std::make_unique<histories::HistoryData>();
    histories::ReadTemperatureData(base, *data);
    benchmark::DoNotOptimize(data->StepCount);
    state.PauseTiming();  // the window frees its results when it closes
    data.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * Bytes({base + ".tmp"}));
}
BENCHMARK(BM_ReadTemperatureData)->Arg(10000)->Arg(300)->UseRealTime()->Unit(benchmark::kMillisecond);

std::vector<std::string> CPFiles(const std::string& base) {
  return {base + ".pst", base + ".pci", base + ".pwd", base + ".pss"};
}

void BM_CPParseOnly(benchmark::State& state) {
  const std::vector<std::string> files = CPFiles(CPProject());
  for (auto _ : state)
    for (const std::string& f : files) ParseValues(f);
  state.SetBytesProcessed(state.iterations() * Bytes(files));
}
BENCHMARK(BM_CPParseOnly)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadCPMStressData(benchmark::State& state) {
  const std::string base = CPProject();
  for (auto _ : state) {
    auto data = std::make_unique<histories::HistoryData>();
    histories::ReadCPMStressData(base, *data);
    benchmark::DoNotOptimize(data->StepCount);
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * Bytes(CPFiles(base)));
}
BENCHMARK(BM_ReadCPMStressData)->UseRealTime()->Unit(benchmark::kMillisecond);

// 50 series over 10000 steps in "ＤＯＴ+LINE", axes from the data: the graph as drawn, and
// thinned to the pixels of a window.
void BM_DrawPlot(benchmark::State& state) {
  const int steps = 10000, count = static_cast<int>(state.range(0));
  histories::HistoryData data;
  data.StepCount = steps;
  data.ResultTime.ReDim(steps);
  for (int n = 0; n <= steps; ++n) data.ResultTime(n) = n / 24.0;
  histories::HistorySeries series;
  series.Reset(steps, count);
  for (int s = 1; s <= count; ++s) {
    series.SeriesPointNo(s) = static_cast<int16_t>(s * 7);
    for (int n = 1; n <= steps; ++n) series.SeriesValue(n, s) = 20 + 30 * std::sin(0.002 * n + s);
  }
  const histories::HistoryModeRow* row = histories::FindHistoryMode("Temperature");
  histories::HistoryAxes axes;
  histories::TimeHistoryIni(data, series, row, axes);
  // Thinned: drawn for what a window of 1000 x 700 pixels paints.
  histories::PlotSurface surface{1.3, 15};
  if (state.range(1)) surface.pixelWidth = 1000, surface.pixelHeight = 700;
  for (auto _ : state) {
    histories::HistoryPlot plot =
        histories::DrawPlot(data, series, row, axes, histories::LineStyle::DotAndLine, surface);
    benchmark::DoNotOptimize(plot.series.data());
  }
}
BENCHMARK(BM_DrawPlot)->ArgNames({"series", "thinned"})->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMillisecond);

}  // namespace
