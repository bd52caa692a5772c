#pragma once
// The recovery of a project folder where a process of this program died in the middle of a
// set's commit, the cleaning of its debris, and the boxes that tell the user of both. It
// reads the folder through the survey (survey.h) and plays this user's journals through the
// settling routine (settling.h); what it decides from what is the table in README.md.
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resultfiles/settling.h"
#include "resultfiles/survey.h"

namespace resultfiles {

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
// One use of a project folder: a run (its start and its commit), an open, a save. However
// often it settles the folder, it tells each set at most once, with the last word of the use:
// what the settlings find is told when the use ends, or as soon as anything else is about to
// be shown to the user (a run's box, a question), so that it always comes first. A set whose
// journal is gone is handed over once it has been told. A use begun inside another is part of
// it. Never raises.
class FolderUse {
 public:
  FolderUse();
  ~FolderUse();
  FolderUse(const FolderUse&) = delete;
  FolderUse& operator=(const FolderUse&) = delete;

 private:
  bool outermost_;
};

// The same for the folder of a project's base path (or of a file), telling the user of
// every commit it settled or could not settle, but for a whole set's mere tidying, and of
// every set whose journal is gone (finished once told), each box once in the use it is part
// of (FolderUse; without one, the call is a use of its own); and, when the project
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

}  // namespace resultfiles
