#pragma once
// The recovery of a project folder where a process of this program died in the middle of a
// set's commit, the cleaning of its debris, and the boxes that tell the user of both.
//
// One survey of a folder's journals serves all that reads them: the recovery (which settles
// this user's), the refusal (no run or save goes over the files of a set that stays
// unsettled), the cleaning (no keep or temporary file that a journal needs goes) and the
// lock's busy check (a set of the project's is being settled).
#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/journal_text.h"

namespace platform {

// A commit's journal, as the settling routine left it.
struct RecoveredCommit {
  enum class Outcome {
    Completed,  // every file of the set is the new one (but `changed` and `missing`)
    Undone,     // every file of the set is the earlier one (but `changed` and `lost`)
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

// One journal of a folder, as the survey found it.
struct SurveyedJournal {
  enum class State {
    Gone,           // removed since it was listed: its commit is over
    Unwritten,      // empty, and nothing of its commit was made: nothing was replaced after it
    Damaged,        // cut short, emptied, changed, or unreadable: never carried out
    NotUnderstood,  // of a later version of the program: never carried out
    Unsettled,      // whole: a commit that is not settled
  };
  State state = State::Gone;
  std::string path;
  uid_t owner = 0;
  bool own = false;                // this user's
  bool live = false;               // its writer (or a recovery) holds it: a commit going on now, left alone
  std::optional<std::string> tag;  // the project tag its name carries (journals of earlier
                                   // versions carry none)
  std::optional<Journal> journal;  // Unsettled
  JournalHints hints;              // Damaged, NotUnderstood: what can be made out of it

  // Whether the journal may hold files of the project: its name's project, else its text's.
  bool MayConcern(const std::string& project) const;
  // Whether it may name one of the files (lower-case names) of the project.
  bool MayName(const std::string& project, const std::set<std::string>& lowerNames) const;
};

// Every journal in folder (a plain file under a journal's name), read once.
std::vector<SurveyedJournal> SurveyJournals(const std::string& folder);

// Settles every commit in folder that this user's process left unsettled and that no
// process holds, each under its project's lock (taken without waiting: a journal whose
// project another run holds is left to that run), then removes this user's temporary, keep
// and lock files that no process holds and no journal needs. Never raises.
std::vector<RecoveredCommit> RecoverFolder(const std::string& folder);
// The same for the folder of a project's base path (or of a file), telling the user of
// every commit it settled or could not settle, of every keep file whose journal is gone, and
// (when the project is opened: no targets) of every journal of the project that cannot be
// carried out. When a journal that stays names one of targets (paths, compared without
// regard to case), or might (one that cannot be read or understood), raises CommitError
// (Unsettled) naming it: no run may put its files there.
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
// keep files that no journal needs and whose bytes are under another name too. No keep or
// temporary file is removed while a journal of the folder cannot be read or understood.
// Never raises. Returns the number of files removed.
int RemoveStaleTemporaries(const std::string& folder);

// A keep file whose journal is gone and that holds the only copy of an earlier file: kept,
// and told of. target is the file it was (empty where its name does not say).
struct OrphanKeep {
  std::string keep;    // its path
  std::string target;  // a file name in its folder
};
std::vector<OrphanKeep> OrphanKeepsIn(const std::string& folder);
std::string OrphanKeepsText(const std::string& folder, const std::vector<OrphanKeep>& keeps);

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
// The same, told when the project is opened: nothing is refused yet.
inline constexpr const char* kJournalNotUnderstoodOnOpenText =
    "書き込みの記録（ジャーナル）を読み取れないため、前回の書き込みを仕上げられません。"
    "結果ファイルは、新しい内容と前の内容が混ざっているかもしれません。"
    "記録とそれが必要とするファイルは、そのまま残してあります。";
// Which keep files hold which earlier file, before the lines "<file> ← <keep file>".
inline constexpr const char* kEarlierContentsInKeepsText =
    "次のファイルの前の内容は、「←」の右のファイルに残っています。";
inline constexpr const char* kRemoveDamagedJournalText =
    "前の内容が必要なファイルは、「←」の右のファイルから取り出してから、"
    "このジャーナルを削除してください。削除できるのは、その所有者か管理者だけです。";
inline constexpr const char* kRemoveDamagedJournalNoKeepsText =
    "「.vd2-keep-」で始まるファイルに前の内容が残っていることがあります。必要なものを取り出してから、"
    "このジャーナルを削除してください。削除できるのは、その所有者か管理者だけです。";
// Keep files whose journal is gone; the lines "<file> ← <keep file>" follow.
inline constexpr const char* kOrphanKeepsText =
    "前回の書き込みの記録（ジャーナル）が見つからないため、前の内容を元に戻せませんでした。"
    "次のファイルの前の内容は、「←」の右のファイルに残してあります。"
    "必要なときは、そこから取り出してください。";

}  // namespace platform
