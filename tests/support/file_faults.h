#pragma once
// File-system faults on demand: the one injector of the tests. While a FileFaults lives, the
// calls it watches are recorded, and those it picks fail with an errno, or end the process
// (SIGKILL) before they are made, as a power cut or a kill does at that point.
//
// It reaches the calls at two levels:
// - the result files' own hook (resultfiles/file_calls.h), which every rename, link, unlink and
//   fsync of a set's commit and a folder's recovery passes, and every journal and mark write:
//   the calls are counted by kind, whatever folder they touch;
// - libc itself: every rename, link, fsync of a folder and write(2) of the test program,
//   through the platform's calls or not, that touches one folder, counted in that folder.
//   These wrap libc's symbols (file_faults_libc.cpp, linked into the core tests only).
// At most one FileFaults of each level (hook, folder, full disk, fsync observer) lives at a
// time.
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "resultfiles/file_calls.h"

namespace testsupport {

enum class Act { Fail, Kill };

// The n-th call of a kind (1-based): it fails with error, or kills the process.
struct Fault {
  resultfiles::FileCall call;
  int n;
  Act act = Act::Fail;
  int error = EIO;  // what a failing call fails with
};

// A full disk: the fileNumber-th distinct file written in folder (1-based, in the order of
// their first writes) takes bytesAllowed bytes, then its writes fail with ENOSPC; other files
// are written as usual.
struct FullDisk {
  std::string folder;
  int fileNumber;
  std::size_t bytesAllowed = 0;
};

// Shown every fsync of the test program first; a non-zero answer fails the call with that
// errno.
using FsyncObserver = std::function<int(int fd)>;

class FileFaults {
 public:
  // rule(call, n, before) picks the platform calls that fail: n counts the calls of that kind
  // (1-based, this one included), before holds every call asked about before it. A rule may
  // also act itself at a chosen call (stop the process there, say) and let it be made.
  using Rule = std::function<bool(resultfiles::FileCall call, int n, const std::vector<resultfiles::FileCall>& before)>;

  // The platform's calls, recorded; none fails.
  FileFaults();
  // The platform's calls, the chosen ones failing or killing.
  explicit FileFaults(std::vector<Fault> faults);
  // The platform's calls, those the rule picks failing with error.
  explicit FileFaults(Rule rule, int error = EIO);
  // The test program's own libc calls in folder: renames (to a name in it), links (a new name
  // in it) and the folder's own fsync (FileCall::Fsync), each kind counted in that folder.
  FileFaults(std::string folder, std::vector<Fault> faults);
  explicit FileFaults(FullDisk disk);
  explicit FileFaults(FsyncObserver observer);
  ~FileFaults();
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  // The calls seen, in order (of the platform, or of the folder).
  const std::vector<resultfiles::FileCall>& calls() const { return calls_; }
  int count(resultfiles::FileCall call) const;
  // How many calls were failed (writes refused, for a full disk).
  int failed() const { return failed_; }

  // The faults of a commit whose members all had earlier files:
  // the folder's sync right after the renames, when the set is wholly in place;
  static Rule FolderSyncAfterTheRenames();
  // the second member's rename, and then the putting back of the first member's earlier file
  // (the third rename), which stays under its keep name;
  static Rule PutBackFails();
  // the second member's rename, and the mark that would turn the commit to its undoing;
  static Rule UndoMarkFails();
  // every rename: nothing can be put in place, nor back.
  static Rule EveryRename();

 private:
  friend struct LibcFaults;
  // Whether the call is one to fail: records it, and kills the process or answers its errno.
  int Decide(resultfiles::FileCall call);

  std::vector<Fault> faults_;
  Rule rule_;
  int ruleError_ = EIO;
  std::vector<resultfiles::FileCall> calls_;
  int failed_ = 0;
  std::function<void()> disarm_;
  // The libc level's own state.
  std::string folder_;  // canonical
  FullDisk disk_{};
  std::vector<std::pair<unsigned long, unsigned long>> written_;  // the folder's files, by device and inode
  std::size_t taken_ = 0;                                         // bytes the chosen file took
  FsyncObserver observer_;
};

// The name of a kind of call, for a test's trace.
const char* CallName(resultfiles::FileCall call);

// The keep files in folder: the earlier files that a commit could not put back.
std::vector<std::string> KeepFilesIn(const std::filesystem::path& folder);

// Leaves an earlier commit of files (paths, each with an earlier file) unsettled in their
// folder: the second member's rename fails, and so does the putting back of the first, which
// now holds "unsettled" while its earlier file stays under a keep name and the journal with
// it. True when the commit was left so.
bool LeaveUnsettledCommit(const std::vector<std::string>& paths);

}  // namespace testsupport
