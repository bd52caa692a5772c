#pragma once
// The commit of a set of result files of one folder, as a run or a save makes it: the
// project's lock, the settling of the project's earlier sets (recovery.h), the journal, the
// keep names, and the play of the journal (settling.h). The text writer (text_writer.h) hands
// its finished temporary files to it; the commit itself writes no text.
#include <optional>
#include <string>
#include <vector>

#include "resultfiles/commit_error.h"
#include "resultfiles/digest.h"
#include "resultfiles/journal_text.h"

namespace resultfiles {

// A new file of a set, whole and synced under its temporary name (held by its writer).
struct SetMember {
  std::string path;              // the target
  std::string temporary;         // the temporary file's path, in the target's folder
  FileId replacement;            // what the temporary file is
  int mode = 0644;               // the mode it takes once in place
  std::optional<Digest> digest;  // what it holds, taken as it was written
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

}  // namespace resultfiles
