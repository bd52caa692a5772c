#pragma once
// What keeps a project folder whole when a process of this program dies in it: the locks
// on the files a process is writing, the journal of a set's commit, the lock of a project's
// run, and the recovery and cleaning done when a folder is next used.
//
// A process's own files in a project folder are its temporary files (".vd2-<pid>-<n>.tmp"),
// the second names it gives earlier files while a set replaces them
// (".vd2-keep-<pid>-<n>") and the journals of its commits (".vd2-journal-<pid>-<n>").
// Temporary files and journals are held with a lock the kernel drops when the process
// dies; a keep file is named in its journal. Whether a file is still in use is asked of
// the lock, which holds across process-id namespaces and on shared folders, never of the
// process id in the name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ------------------------------------------------------------------ held files

// Makes a new file of this program's own (a temporary file or a journal) under the name
// "<prefix><pid>-<n><suffix>" in folder, with an exclusive lock that the kernel drops when
// the descriptor is closed or the process dies: a cleaner never removes a file that is
// held. Returns the descriptor (opened for writing) and sets path; -1 with errno on failure.
int CreateHeldFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path);
// A fresh serial number for such names, unique in this process.
unsigned long NextSerial();

// ------------------------------------------------------------------ journal

// One file of a set's commit. A member is written to `temporary` and renamed to `target`;
// when the target already existed, its earlier contents keep a second name (`keep`) until
// the whole set is in place. A removal moves `target` to `keep` and drops it at the end.
struct JournalEntry {
  bool removal = false;
  std::string temporary;  // members only
  std::string keep;       // empty: the member had no earlier file
  std::string target;
};

// A set's commit as its journal records it. The names are file names in the journal's own
// folder, never paths: a journal cannot reach outside its folder.
struct Journal {
  std::vector<JournalEntry> entries;
  // The commit failed and its process began to put the earlier files back: the set can only
  // be undone (a member renamed and put back again has no temporary file, as one renamed has).
  bool undo = false;
};

// The journal's text, and its reading. A text that is not a whole journal (cut short,
// changed, naming anything but a plain file name of this program's own kind) reads as
// nothing: such a journal was never complete on the disk, so no rename followed it.
std::string JournalText(const Journal& journal);
std::optional<Journal> ParseJournal(std::string_view text);

// A journal on the disk, held by the commit that wrote it; dropping the object lets it go
// (the file stays for the folder's recovery), Remove() removes it.
class JournalFile {
 public:
  JournalFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~JournalFile();
  JournalFile(JournalFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) { other.fd_ = -1; }
  JournalFile& operator=(JournalFile&&) = delete;
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
  const std::string& path() const { return path_; }
  // Marks the commit as being undone, before the first earlier file is put back.
  void MarkUndoing();
  void Remove();

 private:
  std::string path_;
  int fd_ = -1;
};

// Writes the journal of a commit into folder and makes it durable (the file and the
// folder's entry), before the first rename. Raises the FileError of the write.
JournalFile WriteJournal(const std::string& folder, const Journal& journal);

// ------------------------------------------------------------------ recovery

// A commit that a process cut short, as the recovery left it.
struct RecoveredCommit {
  enum class Outcome {
    Completed,  // every file of the set is the new one
    Undone,     // every file of the set is the earlier one
    Failed,     // neither could be reached; the earlier contents stay under `kept`
  };
  Outcome outcome = Outcome::Undone;
  std::string folder;
  std::vector<std::string> files;  // the set's files (names in folder)
  std::vector<std::string> kept;   // Failed: "<file> ← <keep name>" of what could not be put back
};

// Completes or undoes every commit in folder whose process is gone, then removes the
// temporary and keep files that no process holds and no journal needs. Never raises.
std::vector<RecoveredCommit> RecoverFolder(const std::string& folder);
// The same for the folder of a project's base path (or of a file), telling the user of
// every commit it completed or undid.
void RecoverFolderBeside(const std::string& path);
// The box text that tells of one recovered commit.
std::string RecoveredCommitText(const RecoveredCommit& commit);

// Removes, in folder, the temporary files that no process holds and the keep files that no
// journal needs (the cleaning half of RecoverFolder). Never raises. Returns the number of
// files removed.
int RemoveStaleTemporaries(const std::string& folder);
// The same for the folder of a project's base path (or file path).
int RemoveStaleTemporariesBeside(const std::string& path);

// ------------------------------------------------------------------ project lock

// The lock a run holds on its project for the whole run and its commit: a lock file beside
// the project (".vd2-lock-<name>", the name in lower case, as project names are compared
// without regard to case), removed again when the run ends. The kernel drops the lock when
// the process dies. A second run of the project, in this process or another, is refused
// with failure 55 naming the project.
class ProjectLock {
 public:
  explicit ProjectLock(const std::string& basePath);
  ~ProjectLock();
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;
  // The lock file's path.
  static std::string LockFileOf(const std::string& basePath);

 private:
  std::string path_;
  int fd_ = -1;
};

// The description of the failure that refuses a second run.
inline constexpr const char* kRunInProgressText =
    "このデータの解析は、ほかで実行中です。終わってから実行してください。";

}  // namespace platform
