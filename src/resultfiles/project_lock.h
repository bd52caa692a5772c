#pragma once
// The lock of a project: held by a run for the whole run and its commit, and by every other
// writing of the project's files (a save's commit, the recovery of a commit that a process
// cut short, the cleaning of the project's debris), so that no two of them ever interleave.
//
// A lock file beside the project (".vd2-lock-<name>", the name in lower case, as project
// names are compared without regard to case; a name too long for the file system is
// shortened to a hash of it), removed again when its holder is done. The kernel drops the
// lock when the process dies. Any user who may run the project can take it: the file is made
// writable by all and is taken through a descriptor open for writing where this user may
// write it (a lock over a network file system needs one), else for reading. It never fails
// open: a lock that cannot be taken or checked (a lock name that is not a regular file, a
// file system without locks) refuses what would have held it.
#include <memory>
#include <string>
#include <utility>

#include "platform/errors.h"

namespace resultfiles {

class ProjectLock {
 public:
  // A run's lock: a second run of the project, in this process or another, is refused with
  // failure 55 naming the project; any other failure is raised naming the lock file.
  explicit ProjectLock(const std::string& basePath);
  ~ProjectLock();
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;

  // The lock file's path.
  static std::string LockFileOf(const std::string& basePath);
  // Whether this process holds the project's lock now (a run whose commit is under way).
  static bool HeldHere(const std::string& basePath);
  // Takes the lock without waiting, for a piece of work that leaves the project alone when
  // another holds it: null then, and when the lock cannot be used.
  static std::unique_ptr<ProjectLock> TryTake(const std::string& basePath);

 private:
  struct Quietly {};
  ProjectLock(Quietly, const std::string& basePath);
  // 0 when taken, EWOULDBLOCK when another holds it, else the errno met.
  int Take(bool wait);
  std::string path_;
  int fd_ = -1;
  bool made_ = false;  // the lock file held was made by this process
};

// The failure that refuses a run while another holds its project (failure 55): another run,
// or the settling of a set of the project's files that a process cut short (a recovery, or
// a run's own commit). While a set is being settled the earlier results may be changing,
// and no box may say that they stay as they were.
class ProjectBusy : public platform::FileError {
 public:
  ProjectBusy(std::string path, const std::string& description, bool settling)
      : FileError(platform::kErrFileAlreadyOpen, std::move(path), description), settling_(settling) {}
  bool settling() const noexcept { return settling_; }

 private:
  bool settling_;
};

}  // namespace resultfiles
