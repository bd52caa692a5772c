#pragma once
// The one routine that settles a journal, for a set's commit (commit.h) and for a folder's
// recovery (recovery.h) alike: it classifies each file of the set once (the earlier file, the
// new one, none, or another file), decides the direction (forward unless the journal is
// marked for undoing or a new file is lost) and plays it. A direction that cannot be played to
// its end because another file stands in the way is not begun: nothing is changed, the set
// stays unsettled and the file in the way is named. A file is told by what it is (its inode,
// size and time); where that does not match (a folder copied or restored, a disk that numbers
// its files anew at each mount, a file touched), by what it holds: its digest against the
// journal's digests of the new file and of the earlier one. Its size alone tells nothing.
//
// The recovery never turns back: the direction it decides is the one it plays, and a step
// that fails leaves the journal for the next use. The commit itself turns back once, when a
// step of its forward play fails: to its undoing, and only once the undo mark is on the
// disk; a mark that cannot be made durable leaves the set to be completed.
//
// A journal belongs to one project and one user. It is carried out only under the
// project's lock and only by its own user. The steps of a commit and what the next use
// decides from what the folder shows are the map in README.md.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resultfiles/digest.h"
#include "resultfiles/journal_text.h"

namespace resultfiles {

// ------------------------------------------------------------------ settling

// A commit's journal, as the settling routine left it; or a commit whose journal is gone,
// as the files of its process tell it.
struct RecoveredCommit {
  enum class Outcome {
    Completed,    // every file of the set is the new one (but `changedSince` and `goneSince`)
    Undone,       // every file of the set is the earlier one (but `changedSince` and `earlierLost`)
    Failed,       // an earlier file could not be put back; it stays under `earlierInKeeps`
    Unsettled,    // nothing more could be done: another file stands in the set's way
                  // (`inTheWay`), or a step failed, or (`undecided`) a journal of an earlier
                  // version cannot tell which files are whose; the next use goes on
    JournalLost,  // keep or temporary files of a commit whose journal is gone: `files` may be
                  // a mix (`mixed`); the earlier contents that were nowhere else are handed to
                  // the user under names of their own (`earlierInKeeps`)
  };
  Outcome outcome = Outcome::Undone;
  std::string folder;
  std::string journal;                      // the journal's path
  std::string process;                      // JournalLost: "<pid>-" of the process whose files tell of it
  std::vector<std::string> files;           // the set's files (names in folder)
  std::vector<std::string> earlierInKeeps;  // "<file> ← <keep name>" of earlier files not in place
  std::vector<std::string> inTheWay;        // files in the set's way, not this commit's: to be moved away
  std::vector<std::string> changedSince;    // files of the set changed by someone since: left as they are
  std::vector<std::string> goneSince;       // files of the set that are no longer there at all
  std::vector<std::string> earlierLost;     // Undone: files whose earlier contents are nowhere; left as they are
  bool undecided = false;                   // Unsettled: which files are whose cannot be told: refused as unreadable
  bool mixed = false;                       // JournalLost: new files were not all in place
  bool quiet = false;                       // Completed, where only the tidying after a whole forward play was
                                            // left: nothing to tell
  // JournalLost: each keep name, with the name it is handed over under (empty: its bytes are
  // under another name too, and it goes), once the user has been told.
  std::vector<std::pair<std::string, std::string>> handOver;
  // JournalLost, in a folder that cannot be written: the keep names stay as they are (named so
  // in `earlierInKeeps`) until a use can hand them over.
  bool handOverLater = false;
};

// What stands under a target's name, as the settling routine tells it.
enum class Standing {
  Absent,
  Earlier,    // the earlier file
  New,        // the new file
  Either,     // bytes that are both (a member whose new contents are the earlier ones)
  Other,      // another file: not the commit's
  Undecided,  // journals of earlier versions only: nothing left in the folder tells which
};

// The facts of a target's name; what it holds is asked only when a rule needs it.
struct TargetFacts {
  enum class Kind { Absent, PlainFile, Link, Folder, Special };
  Kind kind = Kind::Absent;
  bool member = true;                       // a member of the set (a removal has no new file)
  bool isNewFile = false;                   // its inode, size and time are the new file's
  bool isEarlierFile = false;               // ... the earlier file's
  std::function<bool()> holdsNewBytes;      // its digest is the new file's
  std::function<bool()> holdsEarlierBytes;  // ... the earlier file's
};

// The rules, in order; the first that applies answers. A file is told by what it is (no byte
// read), else by what it holds. Its size, its time or the names beside it decide nothing.
//   nothing there                               → Absent
//   a folder, a FIFO, a device                  → Other
//   the new file itself (a member's)            → New
//   the earlier file itself                     → Earlier
//   a plain file holding the new bytes and the
//   earlier bytes both                          → Either
//   a plain file holding the new bytes          → New
//   holding the earlier bytes                   → Earlier
//   anything else                               → Other
Standing TargetStanding(const TargetFacts& facts);

// The same for the journals of the version before digests, which recorded what each file is
// (inode, size and time) but not what it holds. Where the identities no longer match (a copy),
// the target's bytes are compared with those of the temporary and of the keep name.
struct LegacyTargetFacts {
  TargetFacts::Kind kind = TargetFacts::Kind::Absent;
  bool member = true;
  bool isNewFile = false;                    // its inode, size and time are the new file's
  bool isEarlierFile = false;                // ... the earlier file's
  bool likeNew = false;                      // a plain file with the new file's size and time
  bool likeEarlier = false;                  // ... the earlier file's
  bool linkedToKeepWithEarlierSize = false;  // the keep name's file, of the earlier size
  bool newWitnessed = false;                 // the temporary holds the new file (a member's)
  bool earlierWitnessed = false;             // the keep name holds the earlier file (or there was none)
  std::function<bool()> sameBytesAsTemporary;
  std::function<bool()> sameBytesAsKeep;
};
//   nothing there                                       → Absent
//   a folder, a FIFO, a device                          → Other
//   the new file itself (a member's)                    → New
//   the earlier file itself                             → Earlier
//   the size and time of the new file, not the earlier  → New
//   the size and time of the earlier file, not the new  → Earlier
//   the keep name's own file, of the earlier size       → Earlier (touched since)
//   the bytes of the temporary that holds the new file  → New
//   the bytes of the keep name that holds the earlier   → Earlier
//   both witnesses there, and neither                   → Other
//   anything else                                       → Undecided: the journal is
//                                                         refused as one that cannot be read
Standing LegacyTargetStanding(const LegacyTargetFacts& facts);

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
  // file stands in the way of is not begun: EEXIST (EISDIR for a folder) with inTheWay(),
  // nothing changed. Forward: 0, or the errno of the step that failed (failedEntry()).
  // Backward: 0, or EIO when an earlier file could not be put back (earlierInKeeps()); EAGAIN when
  // the undo could not be marked, and then nothing was changed.
  int Play();
  bool backward() const { return journal_.undo; }
  // Whether the last Play found a file that a journal of an earlier version cannot tell.
  bool undecided() const { return undecided_; }
  // After a whole forward play: makes the renames durable, then drops the keep names, this
  // user's other-case twins of the members and the journal. False, with all of them kept for
  // the next use of the folder, when the folder could not be made durable (the files are in
  // place all the same). The journal goes only once every keep name it made is gone: one that
  // could not be dropped keeps it, and the next use drops it again. A keep name that holds
  // anything but the earlier file goes where its file has another name too; else it holds
  // bytes the user wrote, and is handed over under a name beside its file (changedSince).
  bool SettleForward();
  // After a whole backward play: makes the renames durable, then drops the temporary files
  // and the journal; false, with them kept, when the folder could not be made durable.
  bool SettleBackward();
  // The whole routine, as the recovery runs it.
  RecoveredCommit Settle();

  // Writes the undo mark and makes it durable; false (with nothing changed) when it cannot.
  bool MarkUndo();
  // Whether a new file of the set is neither in place nor ready: the set can only be undone.
  bool NewFileLost() const;
  // Lets a prepared set go before anything was replaced: its keep names (second names of the
  // earlier files still in place) and its journal go.
  void Abandon();

  const std::string& folder() const { return folder_; }
  const Journal& journal() const { return journal_; }
  std::size_t failedEntry() const { return failed_; }
  const std::string& failedPath() const { return failedPath_; }
  const std::vector<std::string>& earlierInKeeps() const { return earlierInKeeps_; }
  const std::vector<std::string>& inTheWay() const { return inTheWay_; }
  // Adopts a journal already on the disk, held through fd (the recovery's), length bytes long
  // without its undo mark.
  void Adopt(std::string journalPath, int fd, std::size_t length);

 private:
  struct EntryState;
  bool Renumbered() const;
  EntryState Classify(const JournalEntry& e, bool renumbered) const;
  std::vector<EntryState> ClassifyAll() const;
  bool ForwardFinished(const std::vector<EntryState>& states) const;
  bool NewFileLost(const std::vector<EntryState>& states) const;
  int PlayForward(const std::vector<EntryState>& states);
  int PlayBackward(const std::vector<EntryState>& states);
  std::string Path(const std::string& name) const;
  bool DropKeeps(bool earlier);
  void RemoveJournal();
  std::string folder_;
  Journal journal_;
  std::string journalPath_;
  int fd_ = -1;
  std::size_t length_ = 0;  // the journal's length before any mark
  std::size_t failed_ = 0;
  std::string failedPath_;
  std::vector<std::string> earlierInKeeps_;
  std::vector<std::string> inTheWay_;
  std::vector<std::string> changedSince_;
  std::vector<std::string> goneSince_;
  std::vector<std::string> earlierLost_;
  bool stepFailed_ = false;      // a backward step other than a put-back failed
  bool undecided_ = false;       // a journal of an earlier version cannot tell whose a file is
  bool finishedBefore_ = false;  // the forward play had ended: only its tidying was left
};

}  // namespace resultfiles
