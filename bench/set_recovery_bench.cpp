// The recovery of a result set whose commit a kill cut short, in the folder as it was left and
// in a copy of it that lost every file's number and time (cp -r): there each file is told by
// its bytes, so the recovery reads the earlier files and their keep names once. The yardstick
// is that bare reading of the same bytes. Four members of the given size, each replacing an
// earlier file of the same size (only the bytes tell them apart).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/regular_file.h"
#include "resultfiles/digest.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/journal_text.h"
#include "resultfiles/recovery.h"
#include "resultfiles/settling.h"

namespace fs = std::filesystem;

namespace {

const char* const kExts[] = {".out", ".tmp", ".del", ".qdt"};

// A folder holding the set as a kill before its first rename leaves it: the earlier files,
// the new ones under their temporary names, the keep names and the journal.
void LeaveSetUnsettled(const fs::path& dir, long long bytes) {
  fs::create_directories(dir);
  resultfiles::Journal journal;
  journal.project = "wall";
  for (const char* ext : kExts) {
    const std::string target = (dir / (std::string("wall") + ext)).string();
    std::string earlier(static_cast<std::size_t>(bytes), 'e'), fresh(static_cast<std::size_t>(bytes), 'n');
    std::string temporary;
    const int tfd = resultfiles::CreateHeldFile(dir.string(), ".vd2-", ".tmp", temporary);
    (void)platform::WriteAll(tfd, fresh);
    const int efd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    (void)platform::WriteAll(efd, earlier);
    ::close(efd);
    resultfiles::JournalEntry e;
    e.target = fs::path(target).filename().string();
    e.temporary = fs::path(temporary).filename().string();
    e.replacement = resultfiles::FileIdOf(tfd);
    e.mode = 0644;
    e.keep = resultfiles::KeepNameFor(static_cast<unsigned long>(::getpid()), resultfiles::NextSerial(), e.target);
    e.earlier = *resultfiles::FileIdAt(target);
    e.replacementDigest = resultfiles::DigestOf(fresh);
    e.earlierDigest = resultfiles::DigestOf(earlier);
    journal.entries.push_back(e);
    ::close(tfd);
  }
  resultfiles::FolderCommit commit(dir.string(), journal);
  (void)commit.Prepare();  // the journal and the keep names; nothing replaced
}

void Copy(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  const std::string command = "cp -r '" + from.string() + "' '" + to.string() + "'";
  if (std::system(command.c_str()) != 0) std::abort();
}

void Recover(benchmark::State& state, bool copied) {
  const fs::path root = fs::temp_directory_path() / "vardelo-set-recovery-bench";
  const fs::path left = root / "left", folder = root / "folder";
  fs::remove_all(root);
  LeaveSetUnsettled(left, state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    if (copied) {
      Copy(left, folder);
    } else {
      fs::remove_all(folder);
      fs::create_directories(folder);
      for (const auto& f : fs::directory_iterator(left))
        if (::link(f.path().c_str(), (folder / f.path().filename()).c_str()) != 0) std::abort();
    }
    ::sync();  // the copy's own writing is not the recovery's
    state.ResumeTiming();
    const auto recovered = resultfiles::RecoverFolder(folder.string());
    if (recovered.size() != 1 || recovered[0].outcome != resultfiles::RecoveredCommit::Outcome::Completed) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

void BM_RecoverSetInPlace(benchmark::State& state) { Recover(state, false); }
void BM_RecoverCopiedSet(benchmark::State& state) { Recover(state, true); }

// The bare work a copied set's recovery cannot avoid: each earlier file and its keep name read
// once, end to end.
void BM_ReadEarlierFilesAndKeeps(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / "vardelo-set-recovery-bench-read";
  fs::remove_all(root);
  LeaveSetUnsettled(root / "left", state.range(0));
  Copy(root / "left", root / "folder");
  ::sync();
  std::vector<std::string> files;
  for (const auto& f : fs::directory_iterator(root / "folder")) {
    const std::string name = f.path().filename().string();
    if (name.rfind(".vd2-keep-", 0) == 0 || name.rfind("wall.", 0) == 0) files.push_back(f.path().string());
  }
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    for (const std::string& file : files) {
      const int fd = ::open(file.c_str(), O_RDONLY);
      while (::read(fd, buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
      ::close(fd);
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

BENCHMARK(BM_RecoverSetInPlace)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoverCopiedSet)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEarlierFilesAndKeeps)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
