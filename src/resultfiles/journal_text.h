#pragma once
// The journal of a set's commit as it stands on the disk, and the names this program gives
// its own files in a project folder.
//
// A journal belongs to one project (the lower-case name of its base path) and to the user
// whose run wrote it. It names, for each file of the set, the temporary file that holds the
// new contents, the target, the second name ("keep") that the earlier file holds while the
// set replaces it, what each file is (inode, size and time) and the mode the new file takes
// when it is put in place.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resultfiles/digest.h"

namespace resultfiles {

// What a name refers to: the file's inode, size and modification time. Unknown (size < 0)
// in the journals of the first version, which recorded names only.
struct FileId {
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t seconds = 0;  // before 1970 on some disks: negative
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
  int mode = -1;       // members: the new file's permissions once in place; -1 in earlier journals
  // What the new file and the earlier one hold; none in the journals of earlier versions.
  std::optional<Digest> replacementDigest;
  std::optional<Digest> earlierDigest;
};

// A set's commit as its journal records it. The names are file names in the journal's own
// folder, never paths: a journal cannot reach outside its folder.
struct Journal {
  // The project the set belongs to, in lower case: its lock is held while the journal is
  // carried out. Journals of earlier versions name none; it is then taken from the first
  // file's name.
  std::string project;
  std::vector<JournalEntry> entries;
  // The commit is being undone: the earlier files are put back. Written and made durable
  // before the first of them is; without it the set is completed.
  bool undo = false;
};

// The journal's text, and its reading. The reader reads everything the writer writes, and
// only that: a text that is not a whole journal (cut short, changed, of a later version,
// naming anything but a plain file name of this program's own kind) reads as nothing. The
// text ends with a digest of itself: one flipped bit anywhere and it reads as nothing, so
// that no file is ever settled under a name the writer did not write. A target that is not
// a file of the journal's project makes it nothing too. The journals of the three earlier
// versions (no digests, no check) are read as they were.
std::string JournalText(const Journal& journal);
std::optional<Journal> ParseJournal(std::string_view text);
// Whether a journal records what each of its files holds (this version's do).
bool JournalHasDigests(const Journal& journal);
// The undo mark, appended to the text.
inline constexpr std::string_view kUndoMark = "undo\n";
// The longest journal the reader takes.
inline constexpr std::size_t kJournalLimit = 1 << 20;

// What can still be told of a journal that does not read whole: the project it names and
// the targets of its lines that can be made out. Used only to refuse what might go over
// its files; nothing is ever carried out from it.
struct JournalHints {
  std::string project;               // empty when not found
  std::vector<std::string> targets;  // lower case
  // The keep names its lines give, each with the target whose earlier file it holds.
  std::vector<std::pair<std::string, std::string>> keeps;
  // A text of the version that checks itself: it failed the check, so none of its names may
  // be shown as a file (only used to refuse what might go over the files).
  bool checked = false;
};
JournalHints HintsOfJournal(std::string_view text);

// The project a base path (or a file of the project) belongs to: its file name without the
// last extension, in lower case (ASCII), as project names are compared without regard to
// case.
std::string ProjectNameOf(std::string_view fileName);
// Whether a file name is one of a project's files: the project's name, perhaps one more
// character, then an extension ("wall.out", "wall1.WJ2").
bool IsFileOfProject(std::string_view fileName, std::string_view project);
// What stands for a project in the names of its journals: its name, or a hash of it where the
// name is long.
std::string ProjectTag(std::string_view project);
// FNV-1a of a name, in 16 hex digits: stands for a name too long to be part of another.
std::string NameHash(std::string_view name);

// ---------------------------------------------------------------- names

// This program's own files in a project folder: temporary files (".vd2-<pid>-<n>.tmp"),
// the keep names of earlier files (".vd2-keep-<pid>-<n>-<target>.keep"), journals
// (".vd2-journal-<pid>-<n>-<project tag>") and the lock files of projects
// (".vd2-lock-<project>"). Keep names and journals of earlier versions end at the serial
// number.
enum class OwnFileKind { None, Temporary, Keep, Journal, Lock };
OwnFileKind OwnFileKindOf(std::string_view name);
// The names given to a new keep name and a new journal.
std::string KeepNameFor(unsigned long pid, unsigned long serial, std::string_view target);
std::string JournalNameFor(unsigned long pid, unsigned long serial, std::string_view project);
// The project tag a journal's name carries, and the target a keep name carries; none in the
// names of earlier versions.
std::optional<std::string> ProjectTagOfJournalName(std::string_view name);
std::optional<std::string> TargetOfKeepName(std::string_view name);
// "<pid>-" of a keep name, a journal or a temporary file: the process that made it.
std::string OwnerOfOwnFile(std::string_view name);

inline constexpr std::string_view kLockPrefix = ".vd2-lock-";
inline constexpr std::string_view kJournalPrefix = ".vd2-journal-";
inline constexpr std::string_view kKeepPrefix = ".vd2-keep-";

}  // namespace resultfiles
