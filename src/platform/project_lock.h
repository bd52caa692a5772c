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

namespace platform {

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
class ProjectBusy : public FileError {
 public:
  ProjectBusy(std::string path, const std::string& description, bool settling)
      : FileError(kErrFileAlreadyOpen, std::move(path), description), settling_(settling) {}
  bool settling() const noexcept { return settling_; }

 private:
  bool settling_;
};

// The description of the failure that refuses a second run.
inline constexpr const char* kRunInProgressText =
    "このデータの解析は、ほかで実行中です。終わってから実行してください。";
// The same while a set of the project's files is being settled.
inline constexpr const char* kSetBeingSettledText =
    "このデータの結果ファイルの書き込みを、ほかで仕上げているところです。終わってから実行してください。";
// The line that names the lock file of another user, so that a lock left by a process that
// hangs can be told from a run; the path and the owner follow.
inline constexpr const char* kForeignLockLine = "ロックファイル：";
// The description of the failure that refuses a run whose project folder is not there (a
// wrong path, a disk not mounted); the folder follows.
inline constexpr const char* kProjectFolderMissingText = "データのフォルダが見つかりません。";
// The line after the folder's, that says what the user can do.
inline constexpr const char* kProjectFolderMissingAdvice =
    "フォルダを元に戻すか、「ファイル」→「開く」でデータを選び直してください。";
// The description of the failure that refuses a run in a folder that cannot be written (a
// disk mounted read-only, a locked stick); the folder follows.
inline constexpr const char* kFolderNotWritableText =
    "このフォルダには書き込めないため、解析を実行できません。"
    "ディスクやフォルダが読み取り専用になっていないか確かめてください。";
// Added where a set of the project's files was left unsettled there: it cannot be settled
// either until the folder can be written.
inline constexpr const char* kUnsettledOnReadOnlyText =
    "前回の書き込みが途中のままのファイルがあります。書き込めるようになってから使うと、前回の書き込みを仕上げます。";
// The same where the journal of that set cannot be read: it is never carried out.
inline constexpr const char* kUnsettledUnreadableOnReadOnlyText =
    "前回の書き込みが途中のままのファイルがあります。その記録（ジャーナル）を読み取れないため、"
    "結果ファイルは新しい内容と前の内容が混ざっているかもしれません。";
// The description of the failure that refuses a run whose lock cannot be taken.
inline constexpr const char* kLockUnusableText =
    "解析中であることを示すロックファイルを使えないため、解析を実行できません。"
    "次の名前にあるもの（フォルダやリンクなど）を移すか削除してください。"
    "ロックを使えないディスクでは、ほかのフォルダで実行してください。";

}  // namespace platform
