#pragma once
// The one survey of a folder's journals: every journal read once, with what it is (whole,
// damaged, of a later version, never written), whose it is, whether a commit going on now
// holds it, and what can be made out of it. It serves all that reads journals: the recovery
// (which plays this user's), the refusal (no run or save goes over the files of a set that
// stays unsettled), the cleaning (no keep or temporary file that a journal needs goes) and
// the lock's busy check (a set of the project's is being settled).
#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "resultfiles/journal_text.h"

namespace resultfiles {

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
  // Whether this use plays it: this user's, held by no process, and whole (or never written,
  // which only goes).
  bool ToBePlayed() const { return own && !live && (state == State::Unsettled || state == State::Unwritten); }
  // Whether its set needs settling: a whole journal not settled yet, or one that cannot be
  // carried out, that no commit going on now holds. Such a set may be mixed, and no run or
  // save goes over its files.
  bool NeedsSettling() const { return !live && (state == State::Unsettled || Unreadable()); }
  // Whether it is promised to be carried out once its folder can be written: this user's,
  // and whole. Another user's is theirs; a damaged one is never carried out.
  bool PlayedOnceWritable() const { return own && state == State::Unsettled; }
  // Whether the journal may hold files of the project: its name's project, else its text's.
  bool MayConcern(const std::string& project) const;
  // Whether it may name one of the files (lower-case names) of the project.
  bool MayName(const std::string& project, const std::set<std::string>& lowerNames) const;
  // The files it names that can be shown as files: a whole journal's targets; else the
  // targets that the keep names of its process carry, and those of its text that are among
  // projectNames (lower case: the project's own file names) or, for a text of an earlier
  // version (which has no check), all of them.
  std::vector<std::string> FilesNamed(const std::set<std::string>& projectNames = {}) const;
  // "<pid>-" of the process that wrote it.
  std::string Owner() const;
  // Its folder.
  std::string Folder() const;

 private:
  // Whether its whole text, or else the names that can be made out of it, name one of the
  // files (lower-case names).
  bool NamesAnyOf(const std::set<std::string>& lowerNames) const;
};

// Every journal in folder (a plain file under a journal's name), read once.
std::vector<SurveyedJournal> SurveyJournals(const std::string& folder);

// A set whose journal is gone: the keep names that a process with no journal left in the
// folder made, grouped by that process (their names carry it), and the files they name.
struct SetWithoutJournal {
  std::string process;             // "<pid>-"
  std::vector<std::string> files;  // the keep names' files, where they carry one
};
std::vector<SetWithoutJournal> SetsWithoutJournal(const std::string& folder);
// The project a set's files are: the one name they all share, else the shortest project of
// which all are files ("wall" of wall.OUT and wall1.WJ2); empty when none.
std::string ProjectOfFiles(const std::vector<std::string>& files);

// A journal's text as the journal it is: none where it does not read whole, or where the
// project its name carries (tag) is not its text's (not its writer's either).
std::optional<Journal> JournalOfText(std::string_view text, const std::optional<std::string>& tag);
// Whether an empty journal was never written: one of an earlier version without keep names
// of its process beside it (nothing was replaced after it). A journal of this version takes
// its name only once it is written whole: empty, it lost its text since (a power cut), and
// so did an earlier version's beside keep names, which are made only after the text.
bool EmptyJournalNeverWritten(const std::string& folder, const std::string& journalPath,
                              const std::optional<std::string>& tag);
// Reads a journal through a descriptor: none when it is not a plain file or is too long.
std::optional<std::string> ReadJournalText(int fd);

}  // namespace resultfiles
