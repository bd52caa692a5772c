// Saving text files through TextWriter: a project file of a few kilobytes, and result
// files of 1 MB and 64 MB like the heat run's temperature files. Each iteration replaces
// the file, which includes flushing it and its folder to the disk; to see what those syncs
// cost, run the same binary with fsync made a no-op (LD_PRELOAD of a library whose fsync
// returns 0) and compare.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "resultfiles/text_writer.h"

namespace {

void BM_ReplaceTextFile(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "vardelo-textfile-bench";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "result.tmp").string();
  const long long bytes = state.range(0);
  const std::string line = "    12  1.234E+01  2.345E+01  3.456E+01  4.567E+01";  // 50 bytes + CRLF
  for (auto _ : state) {
    resultfiles::TextWriter w(path);
    for (long long written = 0; written < bytes; written += static_cast<long long>(line.size()) + 2) {
      w.Buffer().append(line).append("\r\n");
      w.MaybeFlush();
    }
    w.Close();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_ReplaceTextFile)->Arg(4 << 10)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
