#pragma once
// The recovery of a project folder where a process of this program died in the middle of a
// set's commit, the cleaning of its debris, and the boxes that tell the user of both.
//
// One survey of a folder's journals serves all that reads them: the recovery (which settles
// this user's), the refusal (no run or save goes over the files of a set that stays
// unsettled), the cleaning (no keep or temporary file that a journal needs goes) and the
// lock's busy check (a set of the project's is being settled).
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/journal_text.h"

namespace platform {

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

  // Whether it cannot be carried out (damaged, or of a later version).
  bool Unreadable() const { return state == State::Damaged || state == State::NotUnderstood; }
  // Whether the journal may hold files of the project: its name's project, else its text's.
  bool MayConcern(const std::string& project) const;
  // Whether it may name one of the files (lower-case names) of the project.
  bool MayName(const std::string& project, const std::set<std::string>& lowerNames) const;
  // Whether it may need the file of that name (a keep name's target): one it names, or, where
  // it cannot be read, a file of the project its name or its text gives.
  bool MayHoldFile(const std::string& fileName) const;
  // The files it names that can be shown as files: a whole journal's targets; else the
  // targets that the keep names of its process carry, and those of its text that are among
  // projectNames (lower case: the project's own file names) or, for a text of an earlier
  // version (which has no check), all of them.
  std::vector<std::string> FilesNamed(const std::set<std::string>& projectNames = {}) const;
};

// Every journal in folder (a plain file under a journal's name), read once.
std::vector<SurveyedJournal> SurveyJournals(const std::string& folder);

// Settles every commit in folder that this user's process left unsettled and that no
// process holds, each under its project's lock (taken without waiting: a journal whose
// project another run holds is left to that run), then removes this user's temporary, keep
// and lock files that no process holds and no journal needs. The sets of dead processes whose
// journal is gone are reported (JournalLost) and their files left until the user has been told
// (FinishSetWhoseJournalIsGone). Never raises.
std::vector<RecoveredCommit> RecoverFolder(const std::string& folder);
// Once the user has been told of a set whose journal is gone (JournalLost): hands its keep
// names over as the box said, drops those whose bytes are elsewhere, and removes its
// temporaries. Nothing for other reports.
void FinishSetWhoseJournalIsGone(const RecoveredCommit& told);
// The same for the folder of a project's base path (or of a file), telling the user of
// every commit it settled or could not settle, but for a whole set's mere tidying, and of
// every set whose journal is gone (finished once told), each box once; and, when the project
// is opened (no targets), of every set of the project that cannot be carried out or settled
// now. The project is the base path's. When a journal that stays names one of targets (paths,
// compared without regard to case), or might (one of the project's that cannot be read or
// understood), raises CommitError (Unsettled) naming it: no run may put its files there.
// Other users' twins of the targets are refused all at once (RefuseForeignTwins).
void RecoverFolderBeside(const std::string& path, const std::vector<std::string>& targets = {});
// The box text that tells of one recovered commit.
std::string RecoveredCommitText(const RecoveredCommit& commit);
// Raises CommitError (Unsettled) when a journal in folder that no live commit holds names
// one of the file names (any case), or might: this user's unsettled commit, another user's,
// or one that cannot be read or understood (named, with its owner, in the description).
// What to do follows: for this user's own set, what its recovery (recovered, when it ran just
// before) found in the way.
// A journal concerns the run of project only where it names one of the names, or cannot be
// read and may be the project's (its name's project tag, else what its text gives).
void RefuseOverUnsettled(const std::string& folder, const std::string& project, const std::vector<std::string>& names,
                         const std::vector<RecoveredCommit>& recovered = {});

// Removes, in folder, this user's temporary files and lock files that no process holds and
// keep files that no journal needs and whose bytes are under another name too. A journal that
// cannot be read or understood holds back the files of its own process and the keep names of
// its project's files; temporaries beside keep names of their process stay until their set has
// been told of (RecoverFolder). Never raises. Returns the number of files removed.
int RemoveStaleTemporaries(const std::string& folder);

// Whether a keep name's bytes stay when it goes: its file has a name that is no keep name (a
// link count beyond the folder's keep names of it), or the file it was holds the same bytes.
bool BytesUnderAnotherName(const std::string& folder, const std::string& keepName, const struct stat& st);
// Hands a keep name whose journal cannot take it any more to the user: it takes the name
// "<target><suffix>" ("<target><suffix>2" … where that is taken) beside its file, never
// replacing anything. Returns the new name, or none when it could not be given.
std::optional<std::string> HandOverKeep(const std::string& folder, const std::string& keepName,
                                        const std::string& target, const char* suffix);
// The suffixes: earlier contents, and bytes the user wrote under a keep name.
inline constexpr const char* kHandedOverSuffix = ".earlier";
inline constexpr const char* kUsersKeepSuffix = ".kept";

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
// A commit whose journal is gone; the folder follows. Where new files were not all in place,
// the set's files follow too.
inline constexpr const char* kJournalLostText = "前回の書き込みの記録（ジャーナル）が見つかりません。";
inline constexpr const char* kJournalLostMixedText =
    "前回、ファイルの書き込みが途中で止まったまま、その記録（ジャーナル）が見つかりません。"
    "次のファイルは、新しい内容と前の内容が混ざっているかもしれません。"
    "もう一度実行すると、すべて新しい内容になります。";
// Earlier contents handed to the user; the lines "<file> ← <new name>" follow.
inline constexpr const char* kHandedOverText =
    "次のファイルの前の内容を、「←」の右の名前のファイルとして残しました。"
    "これらはもうこのプログラムでは使わないため、このお知らせは今回だけです。"
    "必要なものを取り出したら、削除してかまいません。";
// A journal of an earlier version that cannot tell which files are new; the journal follows.
inline constexpr const char* kUndecidedJournalText =
    "この記録は前の版のプログラムのもので、フォルダがコピーされたなどのため、"
    "どのファイルが新しい内容か確かめられません。";
// A set of the project's left unsettled, told when it is opened; the folder and the files follow.
inline constexpr const char* kUnsettledOnOpenText =
    "前回の書き込みが途中のままです。次のファイルは、新しい内容と前の内容が混ざっているかもしれません。";
inline constexpr const char* kSettledOnceWritableText =
    "このフォルダには書き込めません。書き込めるようになってから使うと、前回の書き込みを仕上げます。";
inline constexpr const char* kForeignUnsettledOnOpenText =
    "ほかのユーザーの書き込みです。仕上げるか削除できるのは、その所有者か管理者だけです。";

}  // namespace platform
