#include "support/file_faults.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "resultfiles/commit_error.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/text_writer.h"

namespace testsupport {

using resultfiles::FileCall;

namespace {

// The platform hook has one injector at a time.
FileFaults*& HookOwner() {
  static FileFaults* owner = nullptr;
  return owner;
}

void TakeHook(FileFaults* faults) {
  if (HookOwner()) throw std::logic_error("a second FileFaults on the platform's file calls");
  HookOwner() = faults;
}

}  // namespace

FileFaults::FileFaults() : FileFaults(std::vector<Fault>{}) {}

FileFaults::FileFaults(std::vector<Fault> faults) : faults_(std::move(faults)) {
  TakeHook(this);
  resultfiles::SetFileCallHook([this](FileCall call) { return Decide(call); });
  disarm_ = [] {
    resultfiles::SetFileCallHook({});
    HookOwner() = nullptr;
  };
}

FileFaults::FileFaults(Rule rule, int error) : rule_(std::move(rule)), ruleError_(error) {
  TakeHook(this);
  resultfiles::SetFileCallHook([this](FileCall call) { return Decide(call); });
  disarm_ = [] {
    resultfiles::SetFileCallHook({});
    HookOwner() = nullptr;
  };
}

FileFaults::~FileFaults() {
  if (disarm_) disarm_();
}

int FileFaults::Decide(FileCall call) {
  const int n = count(call) + 1;
  int error = 0;
  if (rule_) {
    if (rule_(call, n, calls_)) error = ruleError_;
  } else {
    for (const Fault& f : faults_) {
      if (f.call != call || f.n != n) continue;
      if (f.act == Act::Kill) ::kill(::getpid(), SIGKILL);
      error = f.error;
      break;
    }
  }
  calls_.push_back(call);
  if (error != 0) ++failed_;
  return error;
}

int FileFaults::count(FileCall call) const { return static_cast<int>(std::count(calls_.begin(), calls_.end(), call)); }

FileFaults::Rule FileFaults::FolderSyncAfterTheRenames() {
  return [](FileCall call, int, const std::vector<FileCall>& before) {
    return call == FileCall::Fsync && !before.empty() && before.back() == FileCall::Rename;
  };
}

FileFaults::Rule FileFaults::PutBackFails() {
  return
      [](FileCall call, int n, const std::vector<FileCall>&) { return call == FileCall::Rename && (n == 2 || n == 3); };
}

FileFaults::Rule FileFaults::UndoMarkFails() {
  return [](FileCall call, int n, const std::vector<FileCall>&) {
    return (call == FileCall::Rename && n == 2) || (call == FileCall::MarkWrite && n == 1);
  };
}

FileFaults::Rule FileFaults::EveryRename() {
  return [](FileCall call, int, const std::vector<FileCall>&) { return call == FileCall::Rename; };
}

const char* CallName(FileCall call) {
  switch (call) {
    case FileCall::Rename: return "rename";
    case FileCall::Link: return "link";
    case FileCall::Unlink: return "unlink";
    case FileCall::Fsync: return "fsync";
    case FileCall::JournalWrite: return "journal write";
    case FileCall::MarkWrite: return "undo mark write";
    case FileCall::Chmod: return "chmod";
    case FileCall::JournalRead: return "journal read";
    case FileCall::LockOpen: return "lock open";
    case FileCall::JournalRename: return "journal rename";
    case FileCall::HeldCreate: return "own file's making";
    case FileCall::TemporaryWrite: return "temporary write";
    case FileCall::TemporarySync: return "temporary fsync";
    case FileCall::DigestRead: return "digest read";
    case FileCall::TwinRemoval: return "twin removal";
    case FileCall::CleanupRemoval: return "clean-up removal";
  }
  return "?";
}

std::vector<std::string> KeepFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> keeps;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind(".vd2-keep-", 0) == 0) keeps.push_back(e.path().filename().string());
  return keeps;
}

bool LeaveUnsettledCommit(const std::vector<std::string>& paths) {
  resultfiles::FileSet set;
  for (const std::string& path : paths) set.AddText(path, "unsettled\r\n");
  const FileFaults faults(FileFaults::PutBackFails());
  try {
    set.Commit();
  } catch (const resultfiles::CommitError& e) {
    return e.state() == resultfiles::CommitError::State::Mixed;
  } catch (const platform::PlatformError&) {
  }
  return false;
}

}  // namespace testsupport
