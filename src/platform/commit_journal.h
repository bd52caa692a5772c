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
// by the settling routine: it classifies each file once (the earlier file, the new one,
// none, or another file), decides the direction (forward unless the journal is marked for
// undoing or a new file is lost) and plays it. A direction that cannot be played to its end
// because another file stands in the way is not begun: nothing is changed, the set stays
// unsettled and the file in the way is named. A file is told by what it is (its inode, size
// and time); where that does not match (a folder copied or restored, a disk that numbers
// its files anew at each mount, a file touched), by its bytes: the target is the new file
// when it holds the temporary's bytes (or, the temporary gone, the new file's size), the
// earlier one when it holds the keep name's.
//
// The recovery never turns back: the direction it decides is the one it plays, and a step
// that fails leaves the journal for the next use. The commit itself turns back once, when a
// step of its forward play fails: to its undoing, and only once the undo mark is on the
// disk; a mark that cannot be made durable leaves the set to be completed.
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

#include "platform/errors.h"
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
    Completed,  // every file of the set is the new one (but `changed` and `missing`)
    Undone,     // every file of the set is the earlier one (but `changed` and `missing`)
    Failed,     // an earlier file could not be put back; it stays under `kept`
    Unsettled,  // nothing more could be done: another file stands in the set's way
                // (`others`), or a step failed; the next use goes on
  };
  Outcome outcome = Outcome::Undone;
  std::string folder;
  std::string journal;               // the journal's path
  std::vector<std::string> files;    // the set's files (names in folder)
  std::vector<std::string> kept;     // "<file> ← <keep name>" of earlier files not put back
  std::vector<std::string> others;   // files in the set's way, not this commit's: to be moved away
  std::vector<std::string> changed;  // files of the set changed by someone since: left as they are
  std::vector<std::string> missing;  // files of the set that are no longer there at all
  std::vector<std::string> lost;     // Undone: files whose earlier contents are nowhere; left as they are
};

// One folder's part of a set's commit. The entries' names are file names in folder.
class FolderCommit {
 public:
  FolderCommit(const std::string& folder, Journal journal);
  ~FolderCommit();  // lets the journal go; the file stays unless the set was settled
  FolderCommit(FolderCommit&&) = delete;
  FolderCommit& operator=(FolderCommit&&) = delete;
  FolderCommit(const FolderCommit&) = delete;
  FolderCommit& operator=(const FolderCommit&) = delete;

  // Writes the journal, gives each earlier file its keep name and makes all of it durable.
  // On failure nothing has been replaced, the journal and the keep names are gone again,
  // and the errno is returned; failedPath() names the file it concerns (the entry's target
  // for a keep name, else the journal or the folder) or is empty for failedEntry(). Else 0.
  int Prepare();

  // The settling routine's play: classifies every entry, decides the direction (writing
  // the undo mark first when a new file is lost) and plays it. A direction that another
  // file stands in the way of is not begun: EEXIST (EISDIR for a folder) with others(),
  // nothing changed. Forward: 0, or the errno of the step that failed (failedEntry()).
  // Backward: 0, or EIO when an earlier file could not be put back (kept()); EAGAIN when
  // the undo could not be marked, and then nothing was changed.
  int Play();
  bool backward() const { return journal_.undo; }
  // After a whole forward play: makes the renames durable, then drops the keep names, this
  // user's other-case twins of the members and the journal. False, with all of them kept for
  // the next use of the folder, when the folder could not be made durable (the files are in
  // place all the same).
  bool SettleForward();
  // After a whole backward play: makes the renames durable, then drops the temporary files
  // and the journal; false, with them kept, when the folder could not be made durable.
  bool SettleBackward();
  // The whole routine, as the recovery runs it.
  RecoveredCommit Settle();

  // Writes the undo mark and makes it durable; false (with nothing changed) when it cannot.
  bool MarkUndo();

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
  bool Renumbered() const;
  EntryState Classify(const JournalEntry& e, bool renumbered) const;
  std::vector<EntryState> ClassifyAll() const;
  bool ForwardFinished(const std::vector<EntryState>& states) const;
  int PlayForward(const std::vector<EntryState>& states);
  int PlayBackward(const std::vector<EntryState>& states);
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
  std::vector<std::string> changed_;
  std::vector<std::string> missing_;
  std::vector<std::string> lost_;
  bool stepFailed_ = false;  // a backward step other than a put-back failed
};

// ------------------------------------------------------------------ a set's commit

// A set's commit that failed after it had begun to replace the earlier files, or that was
// refused because an earlier commit of the same files is not settled.
class CommitError : public FileError {
 public:
  enum class State {
    InPlace,    // every member is in place; only making that durable failed (folder())
    Mixed,      // an earlier file could not be put back: it stays under a second name (kept())
    Pending,    // a member failed and the undoing could not be made sure of on the disk:
                // nothing was put back, and the next use of the folder completes the set
                // (files())
    Unsettled,  // refused, nothing changed: an earlier commit of these files, whose journal
                // is still in folder(), is not settled (files())
  };
  CommitError(State state, int number, std::string path, std::vector<std::string> lines, std::string folder = {},
              const std::string& description = {});
  State state() const noexcept { return state_; }
  // Mixed: "<file> ← <second name>" of each earlier file that could not be put back.
  const std::vector<std::string>& kept() const noexcept { return lines_; }
  // Pending, Unsettled: the names of the set's files.
  const std::vector<std::string>& files() const noexcept { return lines_; }
  // The folder of the set.
  const std::string& folder() const noexcept { return folder_; }

 private:
  State state_;
  std::vector<std::string> lines_;
  std::string folder_;
};

// A new file of a set, whole and synced under its temporary name (held by its writer).
struct SetMember {
  std::string path;       // the target
  std::string temporary;  // the temporary file's path, in the target's folder
  FileId replacement;     // what the temporary file is
  int mode = 0644;        // the mode it takes once in place
};

// What became of a set's temporary files when its commit ended.
enum class SetTemporaries {
  Renamed,     // every one is in place
  Discarded,   // none is needed any more: the writers remove theirs
  HandedOver,  // the journal needs them: the writers leave them for the next use of the folder
};

// The commit of a set of one folder: the project's lock (unless this process's run holds it),
// the settling of the project's earlier sets, the refusal over one that stays unsettled, the
// journal, and the settling routine's play. Returns normally when every member is in place;
// raises CommitError (InPlace) when they are but that could not be made durable, and every
// other failure as its Commit() documents (FileSet). temporaries tells, whatever the end,
// what the writers are to do with their temporary files.
void CommitSet(const std::vector<SetMember>& members, const std::vector<std::string>& removed,
               SetTemporaries& temporaries);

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
// What to do follows: for this user's own set, what its recovery (recovered, when it ran just
// before) found in the way.
void RefuseOverUnsettled(const std::string& folder, const std::vector<std::string>& names,
                         const std::vector<RecoveredCommit>& recovered = {});

// Removes, in folder, this user's temporary files and lock files that no process holds and
// keep files that no journal needs. No keep or temporary file is removed while a journal of
// the folder cannot be read or understood. Never raises. Returns the number of files removed.
int RemoveStaleTemporaries(const std::string& folder);

// The description of the failure that refuses a run over a set not yet settled; what to do
// follows (kMoveOthersAwayText, or kTryAgainText).
inline constexpr const char* kUnsettledSetText =
    "前回の書き込みが途中のままのファイルがあるため、次のファイルを書き換えられません。";
inline constexpr const char* kMoveOthersAwayText =
    "次のファイルは前回の書き込みのものではないため、そのままにしてあります。"
    "ほかへ移すか削除すると、次にこのフォルダを使うときに前回の書き込みを仕上げます。";
inline constexpr const char* kTryAgainText =
    "ディスクの状態を確かめてから、やり直してください。その前に、前回の書き込みをもう一度仕上げます。";
// The same over another user's set; the journal and its owner follow.
inline constexpr const char* kForeignJournalText =
    "ほかのユーザーの書き込みが途中のままのファイルがあるため、次のファイルを書き換えられません。"
    "次のジャーナルを仕上げるか削除できるのは、その所有者か管理者だけです。";
// The same over a journal that cannot be read or understood; the journal and its owner follow.
inline constexpr const char* kJournalNotUnderstoodText =
    "書き込みの記録（ジャーナル）を読み取れないため、このフォルダのファイルを書き換えられません。"
    "記録とそれが必要とするファイルは、そのまま残してあります。";
inline constexpr const char* kRemoveDamagedJournalText =
    "「.vd2-keep-」で始まるファイルに前の内容が残っていることがあります。必要なものを取り出してから、"
    "このジャーナルを削除してください。削除できるのは、その所有者か管理者だけです。";

}  // namespace platform
