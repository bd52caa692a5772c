#pragma once
// The one cost a commit adds to the run whose results it puts in place: every earlier result
// file it replaces is read once, end to end, for its digest. Measured beside the run itself,
// over the same earlier files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "resultfiles/digest.h"

namespace benchsupport {

// The files of a project's folder whose names begin with the base's and that were written at
// or after since: the result files a run just put in place.
inline std::vector<std::string> FilesWrittenSince(const std::string& base, std::filesystem::file_time_type since) {
  namespace fs = std::filesystem;
  const fs::path b(base);
  const std::string prefix = b.filename().string();
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(b.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !e.is_regular_file(ec)) continue;
    if (fs::last_write_time(e.path(), ec) >= since) files.push_back(e.path().string());
  }
  return files;
}

// Runs once (untimed) so that every result file has an earlier one, and returns those files.
template <class Run>
std::vector<std::string> EarlierResultsOf(const std::string& base, Run&& run) {
  const auto since = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
  run();
  return FilesWrittenSince(base, since);
}

// The digests of the files, as a commit takes them of the earlier files it replaces.
inline void DigestFiles(benchmark::State& state, const std::vector<std::string>& files) {
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& f : files) {
      if (!resultfiles::DigestAt(f)) state.SkipWithError("a result file could not be read");
      std::error_code ec;
      bytes += std::filesystem::file_size(f, ec);
    }
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["files"] = static_cast<double>(files.size());
}

}  // namespace benchsupport
