#pragma once
// What keeps a project folder whole when a process of this program dies in it, or when the
// disk fails under it: the files a process holds while it writes them, the commit of a set
// of files through its journal, the one routine that settles a journal (for the commit and
// for the folder's recovery alike), and the cleaning done when a folder is next used.
//
// A commit, step by step: every member is whole and synced under its temporary name (a
// private file until it is put in place); the journal (the project, each member's
// temporary, target and keep name, what each file is and the mode the new file takes) is
// written; every target that exists gets its keep name (a hard link); the journal, the keep
// names and the temporary names are made durable together. Only then is anything replaced,
// by the settling routine: it classifies each file once by what it is (the earlier file, the
// new one, none, or another file), decides the direction once (forward unless the journal
// is marked for undoing or a new file is lost), plays it, and never turns back. No step in
// either direction writes over another file: the routine stops there and the set stays
// unsettled. A commit whose step fails turns to its undoing, but only once the undo mark is
// on the disk; a mark that cannot be made durable leaves the set to be completed.
//
// A journal belongs to one project and one user. It is carried out only under the
// project's lock and only by its own user; another user's journal, or one that cannot be
// read or understood, is never changed, nor is any file it might need, and no run or save
// goes over its files.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/journal_text.h"
#include "platform/project_lock.h"

namespace platform {

// ------------------------------------------------------------------ held files

// Makes a new file of this program's own (a temporary file or a journal) under the name
// "<prefix><pid>-<n><suffix>" in folder, with an exclusive lock that the kernel drops when
// the descriptor is closed or the process dies: a cleaner never removes a file that is
// held. The file is made with mode (private by default) whatever the umask. Returns the
// descriptor (opened for writing) and sets path; -1 with errno on failure, and then no file
// of its making is left.
int CreateHeldFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path,
                   mode_t mode = 0600);
// A fresh serial number for such names, unique in this process.
unsigned long NextSerial();

// The identity of an open file, or of a name (not followed when it is a link).
FileId FileIdOf(int fd);
std::optional<FileId> FileIdAt(const std::string& path);

// ------------------------------------------------------------------ settling

// A commit's journal, as the settling routine left it.
struct RecoveredCommit {
  enum class Outcome {
    Completed,  // every file of the set is the new one
    Undone,     // every file of the set is the earlier one
    Failed,     // an earlier file could not be put back; it stays under `kept`
    Unsettled,  // a step failed, or another file stands in the set's place (`others`),
                // before the set was whole either way; the next use goes on
  };
  Outcome outcome = Outcome::Undone;
  std::string folder;
  std::vector<std::string> files;   // the set's files (names in folder)
  std::vector<std::string> kept;    // Failed: "<file> ← <keep name>" of what could not be put back
  std::vector<std::string> others;  // files in the set's place that are not this commit's: left as they are
};

// One folder's part of a set's commit. The entries' names are file names in folder.
class FolderCommit {
 public:
  FolderCommit(const std::string& folder, Journal journal);
  ~FolderCommit();  // lets the journal go; the file stays unless the set was settled
  FolderCommit(FolderCommit&&) noexcept;
  FolderCommit& operator=(FolderCommit&&) = delete;
  FolderCommit(const FolderCommit&) = delete;
  FolderCommit& operator=(const FolderCommit&) = delete;

  // Writes the journal, gives each earlier file its keep name and makes all of it durable.
  // On failure nothing has been replaced, the journal and the keep names are gone again,
  // and the errno is returned; failedPath() names the file it concerns (the entry's target
  // for a keep name, else the journal or the folder) or is empty for failedEntry(). Else 0.
  int Prepare();

  // The settling routine's play: classifies every entry, decides the direction (writing
  // the undo mark first when a new file is lost) and plays it. Forward: 0, or the errno of
  // the step that failed (failedEntry()), EEXIST when another file stands in a target's
  // place (others()). Backward: 0, or EIO when an earlier file could not be put back
  // (kept()); EAGAIN when the undo could not be marked and nothing was changed.
  int Play();
  bool backward() const { return journal_.undo; }
  // After a whole forward play: makes the renames durable, then drops the keep names, the
  // other-case twins of the members and the journal. False, with all of them kept for the
  // next use of the folder, when the folder could not be made durable (the files are in
  // place all the same).
  bool SettleForward();
  // After a whole backward play: drops the temporary files and the journal.
  void SettleBackward();
  // The whole routine, as the recovery runs it.
  RecoveredCommit Settle();

  // Writes the undo mark and makes it durable; false (with nothing changed) when it cannot.
  bool MarkUndo();
  // Takes the undo mark back (a set of several folders whose other folder could not be
  // marked); false when that too fails.
  bool UnmarkUndo();
  // A prepared commit that is not to be carried out (another folder's preparation failed):
  // nothing was replaced, the keep names and the journal go.
  void Abandon();

  const std::string& folder() const { return folder_; }
  const Journal& journal() const { return journal_; }
  std::size_t failedEntry() const { return failed_; }
  const std::string& failedPath() const { return failedPath_; }
  const std::vector<std::string>& kept() const { return kept_; }
  const std::vector<std::string>& others() const { return others_; }
  // Adopts a journal already on the disk, held through fd (the recovery's), length bytes long
  // without its undo mark.
  void Adopt(std::string journalPath, int fd, std::size_t length);

 private:
  struct EntryState;
  EntryState Classify(const JournalEntry& e) const;
  int ForwardEntry(const JournalEntry& e, const EntryState& s);
  bool BackwardEntry(const JournalEntry& e, const EntryState& s);
  std::string Path(const std::string& name) const;
  void DropKeeps();
  void RemoveJournal();
  std::string folder_;
  Journal journal_;
  std::string journalPath_;
  int fd_ = -1;
  std::size_t length_ = 0;  // the journal's length before any mark
  std::size_t failed_ = 0;
  std::string failedPath_;
  std::vector<std::string> kept_;
  std::vector<std::string> others_;
};

// ------------------------------------------------------------------ recovery

// Settles every commit in folder that this user's process left unsettled and that no
// process holds, each under its project's lock (taken without waiting: a journal whose
// project another run holds is left to that run), then removes this user's temporary, keep
// and lock files that no process holds and no journal needs. Never raises.
std::vector<RecoveredCommit> RecoverFolder(const std::string& folder);
// The same for the folder of a project's base path (or of a file), telling the user of
// every commit it settled or could not settle. When a journal that stays names one of
// targets (paths, compared without regard to case), or might (one that cannot be read or
// understood), raises CommitError (Unsettled) naming it: no run may put its files there.
void RecoverFolderBeside(const std::string& path, const std::vector<std::string>& targets = {});
// The box text that tells of one recovered commit.
std::string RecoveredCommitText(const RecoveredCommit& commit);
// Raises CommitError (Unsettled) when a journal in folder that no live commit holds names
// one of the file names (any case), or might: this user's unsettled commit, another user's,
// or one that cannot be read or understood (named, with its owner, in the description).
void RefuseOverUnsettled(const std::string& folder, const std::vector<std::string>& names);

// Removes, in folder, this user's temporary files and lock files that no process holds and
// keep files that no journal needs. No keep or temporary file is removed while a journal of
// the folder cannot be read or understood. Never raises. Returns the number of files removed.
int RemoveStaleTemporaries(const std::string& folder);

// The description of the failure that refuses a run over a set not yet settled.
inline constexpr const char* kUnsettledSetText =
    "前回の書き込みが途中のままのファイルがあるため、次のファイルを書き換えられません。";
// The same over another user's set, or a journal that cannot be read or understood; the
// journal and its owner follow.
inline constexpr const char* kForeignJournalText =
    "ほかのユーザーの書き込みが途中のままのファイルがあるため、次のファイルを書き換えられません。"
    "そのユーザーが次にこのフォルダを使うときに仕上がります。";
inline constexpr const char* kJournalNotUnderstoodText =
    "書き込みの記録（ジャーナル）を読み取れないため、このフォルダのファイルを書き換えられません。"
    "記録とそれが必要とするファイルは、そのまま残してあります。";

}  // namespace platform
