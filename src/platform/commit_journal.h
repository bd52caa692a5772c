#pragma once
// What keeps a project folder whole when a process of this program dies in it, or when the
// disk fails under it: the locks on the files a process is writing, the journal of a set's
// commit and the one executor that carries a journal out (for the commit and for the
// folder's recovery alike), the lock of a project's run, and the cleaning done when a folder
// is next used.
//
// A process's own files in a project folder are its temporary files (".vd2-<pid>-<n>.tmp"),
// the second names it gives earlier files while a set replaces them
// (".vd2-keep-<pid>-<n>"), the journals of its commits (".vd2-journal-<pid>-<n>") and the
// lock files of its runs (".vd2-lock-<project>"). Temporary files and journals are held with
// a lock the kernel drops when the process dies; a keep file is named in its journal.
// Whether a file is still in use is asked of the lock, which holds across process-id
// namespaces and on shared folders, never of the process id in the name.
//
// A commit, step by step: every member is whole and synced under its temporary name; the
// journal (each member's temporary, target and keep name, and what each file is: its inode,
// size and time) is written; every target that exists gets its keep name (a hard link);
// the journal, the keep names and the temporary names are made durable together. Only then
// is anything replaced. From there the commit goes forward; a step that fails turns it to
// its undoing, but only once the undo mark is on the disk: a mark that cannot be made
// durable leaves the set to be completed. A recovery takes the direction the journal gives
// (forward unless it is marked), decides it before it changes anything, and never turns
// back: a step that fails leaves the journal for the next use of the folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ------------------------------------------------------------------ held files

// Makes a new file of this program's own (a temporary file or a journal) under the name
// "<prefix><pid>-<n><suffix>" in folder, with an exclusive lock that the kernel drops when
// the descriptor is closed or the process dies: a cleaner never removes a file that is
// held. Returns the descriptor (opened for writing) and sets path; -1 with errno on failure,
// and then no file of its making is left.
int CreateHeldFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path);
// A fresh serial number for such names, unique in this process.
unsigned long NextSerial();

// ------------------------------------------------------------------ journal

// What a name refers to: the file's inode, size and modification time. Unknown (size < 0)
// in the journals of earlier versions, which recorded names only.
struct FileId {
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool known() const { return size >= 0; }
  friend bool operator==(const FileId&, const FileId&) = default;
};

// One file of a set's commit. A member is written to `temporary` and renamed to `target`;
// when the target already existed, its earlier contents keep a second name (`keep`) until
// the whole set is in place. A removal gives `target` its keep name and drops it at the end.
struct JournalEntry {
  bool removal = false;
  std::string temporary;  // members only
  std::string keep;       // empty: the member had no earlier file
  std::string target;
  FileId replacement;  // members: the new file (the temporary)
  FileId earlier;      // the file the target named when the commit began; unknown if none
};

// A set's commit as its journal records it. The names are file names in the journal's own
// folder, never paths: a journal cannot reach outside its folder.
struct Journal {
  std::vector<JournalEntry> entries;
  // The commit is being undone: the earlier files are put back. Written and made durable
  // before the first of them is; without it the set is completed.
  bool undo = false;
};

// The journal's text, and its reading. A text that is not a whole journal (cut short,
// changed, naming anything but a plain file name of this program's own kind) reads as
// nothing: such a journal was never complete on the disk, so nothing was replaced after it.
// The names-only journals of earlier versions are read too.
std::string JournalText(const Journal& journal);
std::optional<Journal> ParseJournal(std::string_view text);

// The identity of an open file, or of a name (not followed when it is a link).
FileId FileIdOf(int fd);
std::optional<FileId> FileIdAt(const std::string& path);

// ------------------------------------------------------------------ the commit of one folder

// One folder's part of a set's commit, carried out by the executor that the recovery uses
// too. The entries' names are file names in folder.
class FolderCommit {
 public:
  FolderCommit(const std::string& folder, Journal journal);
  ~FolderCommit();  // lets the journal go; the file stays unless Settle*() removed it
  FolderCommit(FolderCommit&&) noexcept;
  FolderCommit& operator=(FolderCommit&&) = delete;
  FolderCommit(const FolderCommit&) = delete;
  FolderCommit& operator=(const FolderCommit&) = delete;

  // Writes the journal, gives each earlier file its keep name and makes all of it durable.
  // On failure nothing has been replaced, the journal and the keep names are gone again,
  // and the errno is returned with the entry it concerns (failedEntry()); else 0.
  int Prepare();
  // Puts every member in place and removes the files marked for removal, skipping what is
  // done already. Returns 0, or the errno of the step that failed (failedEntry()).
  int Forward();
  // Writes the undo mark and makes it durable; false (with nothing changed) when it cannot.
  bool MarkUndo();
  // Takes the undo mark back (a set of several folders whose other folder could not be
  // marked); false when that too fails.
  bool UnmarkUndo();
  // Puts every earlier file back, latest first. Returns "<file> ← <keep name>" of each one
  // that could not be: its keep file stays.
  std::vector<std::string> Backward();
  // After Forward(): makes the renames durable, drops the keep names, the other-case twins
  // of the members and the journal. False when the folder could not be made durable (the
  // files are in place all the same).
  bool SettleForward();
  // After a whole Backward(): drops the temporary files and the journal.
  void SettleBackward();

  const std::string& folder() const { return folder_; }
  const Journal& journal() const { return journal_; }
  std::size_t failedEntry() const { return failed_; }
  // Adopts a journal already on the disk, held through fd (the recovery's).
  void Adopt(std::string journalPath, int fd, std::size_t length);

 private:
  int ForwardEntry(const JournalEntry& e);
  bool BackwardEntry(const JournalEntry& e);
  std::string Path(const std::string& name) const;
  void DropKeeps();
  void RemoveJournal();
  std::string folder_;
  Journal journal_;
  std::string journalPath_;
  int fd_ = -1;
  std::size_t length_ = 0;  // the journal's length before any mark
  std::size_t failed_ = 0;
};

// ------------------------------------------------------------------ recovery

// A commit that a process cut short, as the recovery left it.
struct RecoveredCommit {
  enum class Outcome {
    Completed,  // every file of the set is the new one
    Undone,     // every file of the set is the earlier one
    Failed,     // an earlier file could not be put back; it stays under `kept`
    Unsettled,  // a step failed before the set was whole either way; the next use goes on
  };
  Outcome outcome = Outcome::Undone;
  std::string folder;
  std::vector<std::string> files;  // the set's files (names in folder)
  std::vector<std::string> kept;   // Failed: "<file> ← <keep name>" of what could not be put back
};

// Completes or undoes every commit in folder whose process is gone, then removes the
// temporary and keep files and the lock files that no process holds and no journal needs.
// Never raises.
std::vector<RecoveredCommit> RecoverFolder(const std::string& folder);
// The same for the folder of a project's base path (or of a file), telling the user of
// every commit it settled or could not settle. When a commit that is still not settled
// names one of targets (paths, compared without regard to case), raises CommitError
// (Unsettled) naming that commit's files: no run may put its files over such a set.
void RecoverFolderBeside(const std::string& path, const std::vector<std::string>& targets = {});
// The box text that tells of one recovered commit.
std::string RecoveredCommitText(const RecoveredCommit& commit);

// The commits in folder that no process holds and that are not settled (their journals
// still there), with the files each names; the journals that cannot be read are not among
// them.
std::vector<RecoveredCommit> UnsettledCommits(const std::string& folder);

// Removes, in folder, the temporary files and the lock files that no process holds and the
// keep files that no journal needs (the cleaning half of RecoverFolder). No keep file is
// removed while a journal of the folder cannot be read. Never raises. Returns the number of
// files removed.
int RemoveStaleTemporaries(const std::string& folder);

// ------------------------------------------------------------------ project lock

// The lock a run holds on its project for the whole run and its commit: a lock file beside
// the project (".vd2-lock-<name>", the name in lower case, as project names are compared
// without regard to case; a name too long for the file system is shortened to a hash of
// it), removed again when the run ends. The kernel drops the lock when the process dies.
// Any user who may run the project can take it: it is taken on a descriptor opened for
// reading, and the file is made writable by all. It never fails open: a second run of the
// project, in this process or another, is refused with failure 55 naming the project; a
// lock that cannot be taken or checked (a lock name that is not a regular file, a file
// system without locks) refuses the run with the failure met, naming the lock file.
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
// The description of the failure that refuses a run whose lock cannot be taken.
inline constexpr const char* kLockUnusableText =
    "解析中であることを示すロックファイルを使えないため、解析を実行できません。";
// The description of the failure that refuses a run over a set not yet settled.
inline constexpr const char* kUnsettledSetText =
    "前回の書き込みが途中のままのファイルがあるため、次のファイルを書き換えられません。";

}  // namespace platform
