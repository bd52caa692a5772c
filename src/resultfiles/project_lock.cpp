#include "resultfiles/project_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/journal_text.h"
#include "resultfiles/survey.h"
#include "resultfiles/texts.h"

namespace fs = std::filesystem;

namespace resultfiles {

using platform::AsciiLower;
using platform::ErrorDescription;
using platform::FileFailureOf;
using platform::kErrFileAlreadyOpen;
using platform::kErrPathNotFound;
using platform::kErrPermissionDenied;
using platform::RaiseOnFile;

namespace {

// The lock files this process holds, by their normalised paths.
std::mutex g_heldMutex;
std::set<std::string>& Held() {
  static std::set<std::string> held;
  return held;
}

// Whether a set of the project's files is being settled (by a recovery, or by a run's
// commit), or is about to be: a journal of the project's that its commit holds, or one that
// is whole and unsettled.
bool SetBeingSettled(const std::string& folder, const std::string& project) {
  for (const SurveyedJournal& j : SurveyJournals(folder))
    if ((j.live || j.state == SurveyedJournal::State::Unsettled) && j.MayConcern(project)) return true;
  return false;
}

// A folder this run cannot write to: a disk mounted read-only, a locked stick, a folder
// without the right.
bool FolderNotWritable(const std::string& folder, int error) {
  return error == EROFS || (error == EACCES && ::access(folder.c_str(), W_OK) != 0);
}

// The project's sets that stay unsettled in folder, and the files they name (only those that
// can be told for sure). playable: one of them is this user's whole journal, which will be
// carried out once the folder can be written; journalLost: one has no journal left, and may
// be mixed until a use that can write hands it over.
struct UnsettledInFolder {
  std::vector<std::string> files;
  bool any = false, playable = false, journalLost = false;
};
UnsettledInFolder UnsettledSetsOf(const std::string& folder, const std::string& project) {
  UnsettledInFolder found;
  const auto add = [&](const std::vector<std::string>& files) {
    found.any = true;
    const std::vector<std::string> named = NamesAsTheFolderHasThem(folder, files);
    found.files.insert(found.files.end(), named.begin(), named.end());
  };
  for (const SurveyedJournal& j : SurveyJournals(folder)) {
    if (!j.NeedsSettling() || !j.MayConcern(project)) continue;
    found.playable = found.playable || j.PlayedOnceWritable();
    add(j.FilesNamed());
  }
  for (const SetWithoutJournal& set : SetsWithoutJournal(folder)) {
    if (set.files.empty() || ProjectOfFiles(set.files) != project) continue;
    found.journalLost = true;
    add(set.files);
  }
  return found;
}

// A run (or a recovery) marks the lock file it holds with a lock on the file's second byte
// (the file stays empty: a lock may lie beyond a file's end). A folder's cleaning takes the
// whole file for a moment only, and marks nothing: a run that finds the file taken without
// the mark waits for the cleaning to be done, however long the machine keeps it waiting, and
// one that finds the mark is refused at once.
constexpr off_t kRunMark = 1;
// How long a cleaning may keep a lock file before the run takes it for a run of its own.
constexpr int kCleaningWaitMs = 5000;

void MarkRun(int fd) {
  struct flock mark {};
  mark.l_type = F_RDLCK;  // a lock file may be open for reading only
  mark.l_whence = SEEK_SET;
  mark.l_start = kRunMark;
  mark.l_len = 1;
  (void)::fcntl(fd, F_OFD_SETLK, &mark);
}

enum class Holder { Run, Cleaning, Unknown };

Holder HolderOf(int fd) {
  const std::optional<bool> marked = LockedByAnother(fd, kRunMark, 1);
  if (!marked) return Holder::Unknown;
  return *marked ? Holder::Run : Holder::Cleaning;
}

std::string Normalised(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

std::string ProjectLock::LockFileOf(const std::string& basePath) {
  const fs::path base(basePath);
  const fs::path dir = FolderOf(basePath);
  const std::string name = AsciiLower(base.filename().string());
  std::string lockName = std::string(kLockPrefix) + name;
  long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  if (lockName.size() > static_cast<std::size_t>(limit)) {
    // Too long for the file system: a hash of the name stands for it, as in a journal's name.
    lockName = std::string(kLockPrefix) + "#" + NameHash(name);
  }
  return (dir / lockName).string();
}

bool ProjectLock::HeldHere(const std::string& basePath) {
  const std::lock_guard<std::mutex> guard(g_heldMutex);
  return Held().count(Normalised(LockFileOf(basePath))) != 0;
}

ProjectLock::ProjectLock(Quietly, const std::string& basePath) : path_(LockFileOf(basePath)) {}

std::unique_ptr<ProjectLock> ProjectLock::TryTake(const std::string& basePath) {
  std::unique_ptr<ProjectLock> lock(new ProjectLock(Quietly{}, basePath));
  if (lock->Take(/*wait=*/false) != 0) return nullptr;
  return lock;
}

ProjectLock::ProjectLock(const std::string& basePath) : path_(LockFileOf(basePath)) {
  const int error = Take(/*wait=*/true);
  if (error == 0) return;
  const std::string lockFile = path_;
  path_.clear();
  const fs::path base(basePath);
  const std::string folder = FolderOf(basePath);
  if (error == ENOENT) {
    const std::string where = kFolderLine + folder;
    RaiseOnFile(kErrPathNotFound, folder,
                ErrorDescription(kErrPathNotFound) + "\r" + kProjectFolderMissingText + "\r" + where + "\r" +
                    kProjectFolderMissingAdvice);
  }
  if (error == EWOULDBLOCK) {
    const bool settling = SetBeingSettled(folder, AsciiLower(base.filename().string()));
    std::string description =
        ErrorDescription(kErrFileAlreadyOpen) + "\r" + (settling ? kSetBeingSettledText : kRunInProgressText);
    struct stat st {};
    if (::lstat(lockFile.c_str(), &st) == 0 && st.st_uid != ::geteuid())
      description += "\r" + std::string(kForeignLockLine) + lockFile + OwnerText(st.st_uid);
    throw ProjectBusy(basePath, description, settling);
  }
  if (FolderNotWritable(folder, error)) {
    // Nothing can be written there, the settling of an earlier set neither: say which, and
    // never that the earlier results stay as they were where a set of them may be mixed.
    UnsettledInFolder unsettled = UnsettledSetsOf(folder, AsciiLower(base.filename().string()));
    const std::string description =
        ErrorDescription(kErrPermissionDenied) + "\r" + kFolderNotWritableText + "\r" + kFolderLine + folder;
    // The promise only of a journal that will be carried out: a damaged one never is, and a set
    // whose journal is gone is only handed over.
    if (unsettled.any)
      throw CommitError(CommitError::State::Unsettled, kErrPermissionDenied, folder, std::move(unsettled.files), folder,
                        description + "\r" +
                            (unsettled.journalLost ? kUnsettledJournalLostOnReadOnlyText
                             : unsettled.playable  ? kUnsettledOnReadOnlyText
                                                   : kUnsettledUnreadableOnReadOnlyText));
    RaiseOnFile(kErrPermissionDenied, folder, description);
  }
  // Every failure but "held by another run" refuses too, naming the lock file: a run that
  // could not make sure it is alone must not go on.
  const int number = FileFailureOf(error);
  RaiseOnFile(number, lockFile, ErrorDescription(number) + "\r" + kLockUnusableText);
}

int ProjectLock::Take(bool wait) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = calls::OpenLock(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
    const bool made = fd >= 0;
    // Made here: writable by all, whatever the umask, so that any user who may run the
    // project can take it and remove it too.
    if (fd >= 0) (void)::fchmod(fd, 0666);
    if (fd < 0 && errno == EEXIST) {
      fd = calls::OpenLock(path_.c_str(), O_RDWR | kFlags);
      // Another user's file this one may not write: taken for reading (flock's exclusive
      // lock serves on a local disk; over a network one the owner's runs are refused then).
      if (fd < 0 && errno == EACCES) fd = ::open(path_.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0) {
      if (errno != ENOENT) return errno;
      // Removed by its holder meanwhile; or the folder itself is not there.
      struct stat dir {};
      if (::stat(FolderOf(path_).c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return ENOENT;
      continue;
    }
    struct stat mine {};
    if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) {
      const int error = S_ISREG(mine.st_mode) ? errno : EEXIST;
      ::close(fd);
      return error;
    }
    int error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    // A folder's cleaning holds a lock file it checks for a moment only; a run holds it long.
    // Where the mark cannot be read (a file system without such locks), a moment is waited.
    for (int waited = 0; wait && error == EWOULDBLOCK && StillNamed(fd, path_); ++waited) {
      const Holder holder = HolderOf(fd);
      if (holder == Holder::Run || waited >= (holder == Holder::Cleaning ? kCleaningWaitMs : 20)) break;
      ::usleep(1000);
      error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    }
    if (error != 0) {
      const bool named = StillNamed(fd, path_);
      ::close(fd);
      if (error == EWOULDBLOCK && !named) continue;  // taken by a cleaning that removed it
      return error;
    }
    // The holder before may have removed the file as this one opened it: the file held
    // must be the one under the name.
    if (StillNamed(fd, path_)) {
      MarkRun(fd);
      fd_ = fd;
      made_ = made;
      const std::lock_guard<std::mutex> guard(g_heldMutex);
      Held().insert(Normalised(path_));
      return 0;
    }
    ::close(fd);
  }
  return EBUSY;  // the lock file went and came a hundred times: it cannot be used
}

ProjectLock::~ProjectLock() {
  if (fd_ < 0) return;
  {
    const std::lock_guard<std::mutex> guard(g_heldMutex);
    Held().erase(Normalised(path_));
  }
  // Removed while held, so the next holder makes the file afresh. Only a file this process
  // made, or this user's own, goes: another user's serves as well and stays, even for the
  // administrator, who could remove it; so does a file under the name that holds anything
  // (no lock file of ours).
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && st.st_size == 0 && (made_ || st.st_uid == ::geteuid()) && StillNamed(fd_, path_))
    ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace resultfiles
