#include "resultfiles/commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/recovery.h"
#include "resultfiles/settling.h"
#include "resultfiles/texts.h"

namespace fs = std::filesystem;

namespace resultfiles {

using platform::ErrorDescription;
using platform::FileFailureOf;
using platform::kErrDeviceIO;
using platform::kErrPermissionDenied;
using platform::RaiseOnFile;
using platform::ResolveCaseInsensitive;

// ---------------------------------------------------------------- a set's commit

namespace {

// A second name, in the same folder, for an earlier file while a set replaces it. It carries
// the file's name, so that it tells what it holds even where its journal is lost.
std::string KeepName(const std::string& target) {
  return KeepNameFor(static_cast<unsigned long>(::getpid()), NextSerial(), target);
}

// What stands in a target's place when the commit begins: an earlier file (a plain file, or
// a link, which the new file replaces as it would a file), with what it holds, or nothing.
// Its bytes are read here once, so that the recovery can tell it wherever it is found later.
struct Earlier {
  FileId id;
  Digest digest;
};
std::optional<Earlier> EarlierAt(const std::string& path) {
  const std::optional<struct stat> st = Lstat(path);
  if (!st || !(S_ISREG(st->st_mode) || S_ISLNK(st->st_mode))) return std::nullopt;
  // One that cannot be read is not taken for none: its keep name would be missing, and the
  // set would go over it. The failure names it, and nothing is written.
  const auto unreadable = [&](int error) { RaiseOnFile(FileFailureOf(error != 0 ? error : EIO), path); };
  if (S_ISLNK(st->st_mode)) {
    const std::optional<Digest> d = DigestAt(path);
    if (!d) unreadable(errno);
    return Earlier{IdOfStat(*st), *d};
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;  // gone meanwhile
    unreadable(errno);
  }
  struct stat opened {};
  std::optional<Digest> d;
  int error = 0;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
    error = EIO;
  else if (!(d = DigestOfOpenFile(fd)))
    error = errno != 0 ? errno : EIO;
  ::close(fd);
  if (error != 0) unreadable(error);
  return Earlier{IdOfStat(opened), *d};
}

// Where a set lies: one folder, one project. Raises logic_error for a set that does not.
struct SetPlace {
  std::string folder;
  std::string project;
};
SetPlace PlaceOfSet(const std::vector<SetMember>& members, const std::vector<std::string>& removed) {
  std::vector<std::string> paths = removed;
  for (const SetMember& m : members) paths.push_back(m.path);
  const std::string first = members.empty() ? removed.front() : members.front().path;
  SetPlace place{FolderOf(first), ProjectNameOf(fs::path(first).filename().string())};
  // A set is one project's: its journal names no other file (a recovery takes one that does
  // for damaged).
  for (const std::string& path : paths) {
    if (FolderOf(path) != place.folder) throw std::logic_error("a set's files lie in one folder: " + path);
    if (!IsFileOfProject(fs::path(path).filename().string(), place.project))
      throw std::logic_error("a set's files are one project's: " + path);
  }
  return place;
}

// The plan: every change the commit makes, what each file is, and the second names of the
// earlier files. reportAs: the path each entry's failure names.
Journal PlanOfSet(const SetPlace& place, const std::vector<SetMember>& members, const std::vector<std::string>& removed,
                  std::vector<std::string>& reportAs) {
  Journal journal;
  journal.project = place.project;
  std::error_code ec;
  for (const std::string& path : removed) {
    // Another user's twin in another case refused the set already (RecoverFolderBeside).
    const std::string real = ResolveCaseInsensitive(path);
    if (!fs::is_regular_file(real, ec)) continue;
    const std::optional<Earlier> earlier = EarlierAt(real);
    if (!earlier) continue;
    JournalEntry e;
    e.removal = true;
    e.target = fs::path(real).filename().string();
    e.keep = KeepName(e.target);
    e.earlier = earlier->id;
    e.earlierDigest = earlier->digest;
    journal.entries.push_back(std::move(e));
    reportAs.push_back(path);
  }
  for (const SetMember& m : members) {
    JournalEntry e;
    e.target = fs::path(m.path).filename().string();
    e.temporary = fs::path(m.temporary).filename().string();
    e.replacement = m.replacement;
    e.replacementDigest = m.digest ? m.digest : DigestAt(m.temporary);
    e.mode = m.mode;
    if (const std::optional<Earlier> earlier = EarlierAt(m.path)) {
      e.keep = KeepName(e.target);
      e.earlier = earlier->id;
      e.earlierDigest = earlier->digest;
    }
    journal.entries.push_back(std::move(e));
    reportAs.push_back(m.path);
  }
  // A journal tells every new file by what it is and holds: one that cannot say is never written.
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    const JournalEntry& e = journal.entries[i];
    if (!e.removal && (!e.replacement.known() || !e.replacementDigest)) RaiseOnFile(kErrDeviceIO, reportAs[i]);
  }
  return journal;
}

// The play of a prepared set, and what the user is told when it does not end in place. A step
// that fails, or another file in the way (nothing changed then), turns the commit to its
// undoing, once that is sure on the disk.
void PlaySet(FolderCommit& commit, const std::vector<std::string>& reportAs, SetTemporaries& temporaries) {
  const std::string& folder = commit.folder();
  std::vector<std::string> files;
  for (const JournalEntry& e : commit.journal().entries) files.push_back(e.target);
  const int error = commit.Play();
  if (error == 0 && !commit.backward()) {
    temporaries = SetTemporaries::Renamed;
    if (!commit.SettleForward())
      throw CommitError(CommitError::State::InPlace, kErrDeviceIO, reportAs.empty() ? std::string() : reportAs.front(),
                        {}, folder);
    return;
  }
  const std::size_t entry = commit.failedEntry();
  const bool inTheWay = !commit.inTheWay().empty() && (error == EEXIST || error == EISDIR);
  const std::string failed = inTheWay ? (fs::path(folder) / commit.inTheWay().front()).string()
                             : commit.backward() || entry >= reportAs.size() ? reportAs.front()
                                                                             : reportAs[entry];
  // Another file in the set's place is not written over: told as a file that may not be.
  const int number = error == EEXIST ? kErrPermissionDenied : FileFailureOf(error > 0 ? error : EIO);
  // What stands in the way is named, with what to do about it.
  const std::string description = inTheWay ? ErrorDescription(number) + "\r" + kInTheWayText : std::string();
  if (inTheWay && !commit.backward()) {
    // A direction that another file stands in the way of makes no step: nothing was replaced,
    // and the set is let go as it was prepared, with no undo to mark.
    commit.Abandon();
    RaiseOnFile(number, failed, description);
  }
  if (!commit.MarkUndo()) {
    // Nothing is put back: the next use completes the set, or, where a new file is lost (the
    // undoing Play could not mark), puts every earlier file back.
    temporaries = SetTemporaries::HandedOver;
    throw CommitError(
        error == EAGAIN || commit.NewFileLost() ? CommitError::State::Undoing : CommitError::State::Pending, number,
        failed, files, folder);
  }
  const int undone = commit.Play();
  if (commit.earlierInKeeps().empty() && commit.inTheWay().empty()) {
    if (undone != 0) {
      // A step of the undoing failed: the journal stays, and the next use of the folder goes
      // on undoing the set.
      temporaries = SetTemporaries::HandedOver;
      throw CommitError(CommitError::State::Undoing, number, failed, files, folder);
    }
    (void)commit.SettleBackward();
    RaiseOnFile(number, failed, description);
  }
  // Some earlier file could not be put back: its keep file is the only copy of it, and the
  // journal stays, so that the next use of the folder puts it back.
  throw CommitError(CommitError::State::Mixed, number, failed, commit.earlierInKeeps(), folder);
}

}  // namespace

void CommitSet(const std::vector<SetMember>& members, const std::vector<std::string>& removed,
               SetTemporaries& temporaries) {
  temporaries = SetTemporaries::Discarded;
  if (members.empty() && removed.empty()) return;
  const SetPlace place = PlaceOfSet(members, removed);
  // The set's files are written only under the project's lock, which this process's run holds
  // already or the commit takes for itself (a save).
  const std::string base = (fs::path(place.folder) / place.project).string();
  std::unique_ptr<ProjectLock> lock;
  if (!ProjectLock::HeldHere(base)) lock = std::make_unique<ProjectLock>(base);
  // The project's own earlier commits are settled first, as a run's are; no set goes over
  // the files of one that stays unsettled, nor over another user's twins of them, and the
  // refusal says what is in the way.
  std::vector<std::string> paths = removed;
  for (const SetMember& m : members) paths.push_back(m.path);
  RecoverFolderBeside(base, paths);

  std::vector<std::string> reportAs;
  FolderCommit commit(place.folder, PlanOfSet(place, members, removed, reportAs));
  // Both directions made possible before anything is replaced: the journal, the keep names
  // and the temporary files on the disk.
  if (const int error = commit.Prepare(); error != 0)
    RaiseOnFile(FileFailureOf(error),
                commit.failedPath().empty() ? reportAs[commit.failedEntry()] : commit.failedPath());
  PlaySet(commit, reportAs, temporaries);
}

}  // namespace resultfiles
