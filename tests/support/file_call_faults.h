#pragma once
// Chosen file-system calls of a set's commit or a folder's recovery failing on demand,
// through the platform's own hook: while a FileCallFaults lives, every call it is asked about
// is recorded, and those its rule picks fail with the errno given.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_calls.h"
#include "platform/textfile.h"

namespace testsupport {

class FileCallFaults {
 public:
  // rule(call, n, before) picks the calls that fail: n counts the calls of that kind
  // (1-based, this one included), before holds every call asked about before it.
  using Rule = std::function<bool(platform::FileCall call, int n, const std::vector<platform::FileCall>& before)>;

  explicit FileCallFaults(Rule rule, int error = EIO) : rule_(std::move(rule)), error_(error) {
    platform::SetFileCallHook([this](platform::FileCall call) {
      const int n = static_cast<int>(std::count(calls_.begin(), calls_.end(), call)) + 1;
      const bool fail = rule_(call, n, calls_);
      calls_.push_back(call);
      if (!fail) return 0;
      ++failed_;
      return error_;
    });
  }
  ~FileCallFaults() { platform::SetFileCallHook({}); }
  FileCallFaults(const FileCallFaults&) = delete;
  FileCallFaults& operator=(const FileCallFaults&) = delete;

  const std::vector<platform::FileCall>& calls() const { return calls_; }
  int failed() const { return failed_; }

  // The faults of a commit whose members all had earlier files:
  // the folder's sync right after the renames, when the set is wholly in place;
  static Rule FolderSyncAfterTheRenames() {
    return [](platform::FileCall call, int, const std::vector<platform::FileCall>& before) {
      return call == platform::FileCall::Fsync && !before.empty() && before.back() == platform::FileCall::Rename;
    };
  }
  // the second member's rename, and then the putting back of the first member's earlier file
  // (the third rename), which stays under its keep name;
  static Rule PutBackFails() {
    return [](platform::FileCall call, int n, const std::vector<platform::FileCall>&) {
      return call == platform::FileCall::Rename && (n == 2 || n == 3);
    };
  }
  // the second member's rename, and the mark that would turn the commit to its undoing;
  static Rule UndoMarkFails() {
    return [](platform::FileCall call, int n, const std::vector<platform::FileCall>&) {
      return (call == platform::FileCall::Rename && n == 2) || (call == platform::FileCall::MarkWrite && n == 1);
    };
  }
  // every rename: nothing can be put in place, nor back.
  static Rule EveryRename() {
    return [](platform::FileCall call, int, const std::vector<platform::FileCall>&) {
      return call == platform::FileCall::Rename;
    };
  }

 private:
  Rule rule_;
  int error_;
  std::vector<platform::FileCall> calls_;
  int failed_ = 0;
};

// The keep files in folder: the earlier files that a commit could not put back.
inline std::vector<std::string> KeepFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> keeps;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind(".vd2-keep-", 0) == 0) keeps.push_back(e.path().filename().string());
  return keeps;
}

// Leaves an earlier commit of files (paths, each with an earlier file) unsettled in their
// folder: the second member's rename fails, and so does the putting back of the first, which
// now holds "unsettled" while its earlier file stays under a keep name and the journal with
// it. True when the commit was left so.
inline bool LeaveUnsettledCommit(const std::vector<std::string>& paths) {
  platform::FileSet set;
  for (const std::string& path : paths) set.AddText(path, "unsettled\r\n");
  const FileCallFaults faults(FileCallFaults::PutBackFails());
  try {
    set.Commit();
  } catch (const platform::CommitError& e) {
    return e.state() == platform::CommitError::State::Mixed;
  } catch (const platform::PlatformError&) {
  }
  return false;
}

}  // namespace testsupport
