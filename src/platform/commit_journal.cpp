#include "platform/commit_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/errors.h"
#include "platform/file_calls.h"
#include "platform/regular_file.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string FolderName(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

FileId IdOfStat(const struct stat& st) {
  FileId id;
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::int64_t>(st.st_size);
  id.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  id.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return id;
}

std::optional<struct stat> Lstat(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

// A plain file of this user's: the only kind of file a journal's temporary or keep name may
// be taken for.
bool OwnRegular(const std::optional<struct stat>& st) {
  return st && S_ISREG(st->st_mode) && st->st_uid == ::geteuid();
}

}  // namespace

// ---------------------------------------------------------------- held files

unsigned long NextSerial() {
  // Started at random, so that processes of one id in different namespaces rarely meet.
  static std::atomic<unsigned long> serial{std::random_device{}() & 0x7fffffffUL};
  return ++serial;
}

int CreateHeldFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path,
                   mode_t mode) {
  for (int attempt = 0;; ++attempt) {
    path = (fs::path(FolderName(folder)) /
            (prefix + std::to_string(::getpid()) + '-' + std::to_string(NextSerial()) + suffix))
               .string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      return -1;
    }
    // The mode asked for, whatever the umask (a journal must be readable by every user of
    // the folder). Best effort: the open made the file no more open than that, and some
    // mounts (network, FUSE) refuse any change of mode.
    (void)calls::Fchmod(fd, mode);
    // A cleaner may take the new file for a moment, and remove it: the file held must be the
    // one under the name.
    const bool locked = TryLockFile(fd);
    const int lockError = errno;
    if (locked && StillNamed(fd, path)) return fd;
    // Not held: the file goes again (unless a cleaner has taken it already), so that no file
    // of this attempt is left behind.
    if (StillNamed(fd, path)) ::unlink(path.c_str());
    ::close(fd);
    // Taken by a cleaner (another process's use of the folder) before this one could take
    // it: a file under a new name. Any other failure of the lock is the file system's.
    const bool takenByCleaner = !locked && (lockError == EAGAIN || lockError == EACCES || lockError == EWOULDBLOCK);
    if ((!locked && !takenByCleaner) || attempt == 100) {
      errno = locked || takenByCleaner ? EAGAIN : lockError;
      return -1;
    }
  }
}

FileId FileIdOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? IdOfStat(st) : FileId{};
}

std::optional<FileId> FileIdAt(const std::string& path) {
  const std::optional<struct stat> st = Lstat(path);
  if (!st) return std::nullopt;
  return IdOfStat(*st);
}

// ---------------------------------------------------------------- the commit of one folder

namespace {

// A second name for a file: a hard link, or, where the file system has no links, a copy
// with the file's size, time and mode, made whole and synced under a temporary name that
// this process holds until the copy has its name. Returns 0 or the errno of the failure (the
// link's own, when no copy was tried).
int MakeKeep(const std::string& folder, const std::string& file, const std::string& keep) {
  if (calls::Link(file.c_str(), keep.c_str()) == 0) return 0;
  const int linkError = errno;
  if (linkError != EPERM && linkError != EMLINK && linkError != ENOTSUP && linkError != EOPNOTSUPP) return linkError;
  const int source = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (source < 0) return errno;
  std::string copy;
  const int fd = CreateHeldFile(folder, ".vd2-", ".tmp", copy);
  if (fd < 0) {
    const int error = errno;
    ::close(source);
    return error;
  }
  int error = 0;
  struct stat st {};
  if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode)) error = errno != 0 ? errno : EINVAL;
  char buffer[1 << 16];
  while (error == 0) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (!WriteAll(fd, std::string_view(buffer, static_cast<std::size_t>(n)))) error = errno;
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (error == 0 && (::fchmod(fd, st.st_mode & 0777) != 0 || ::futimens(fd, times) != 0)) error = errno;
  if (error == 0 && calls::Fsync(fd) != 0) error = errno;
  if (error == 0 && calls::Rename(copy.c_str(), keep.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(copy.c_str());
  ::close(fd);
  ::close(source);
  return error;
}

// Gives a temporary file its final mode, just before it is put in place: a private file
// until then, so that nobody reads a result before it is one. Only the file the journal
// names is changed.
int SetFinalMode(const std::string& temporary, const FileId& replacement, int mode) {
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno;
  int error = 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode) || (replacement.known() && st.st_size != replacement.size))
    error = ENOENT;  // the name is the journal's own; a copy of the folder numbered it anew
  else if (static_cast<int>(st.st_mode & 07777) != mode && calls::Fchmod(fd, static_cast<mode_t>(mode)) != 0 &&
           !ModeRefused(errno))
    error = errno;
  ::close(fd);
  return error;
}

enum class Is { Absent, Earlier, New, Other };

bool SameTime(const struct stat& st, const FileId& id) {
  return st.st_mtim.tv_sec == id.seconds && st.st_mtim.tv_nsec == id.nanoseconds;
}
// The file's size and time are the recorded ones: the file itself, or its copy that kept its
// time (cp -a, a move to another disk, a restore).
bool SameSizeAndTime(const struct stat& st, const FileId& id) {
  return id.known() && st.st_size == id.size && SameTime(st, id);
}
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A keep name of this user's holds a plain file, or the link that stood in the target's place.
bool OwnKeepKind(const std::optional<struct stat>& st) {
  return st && (S_ISREG(st->st_mode) || S_ISLNK(st->st_mode)) && st->st_uid == ::geteuid();
}

// Whether two plain files hold the same bytes (read without following links or waiting on
// anything that is not a plain file).
bool SameBytes(const std::string& a, const std::string& b) {
  const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fa < 0) return false;
  const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fb < 0) {
    ::close(fa);
    return false;
  }
  struct stat sa {
  }, sb{};
  bool same = ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) &&
              sa.st_size == sb.st_size;
  static constexpr std::size_t kChunk = 1 << 16;
  std::vector<char> ba(kChunk), bb(kChunk);
  while (same) {
    const ssize_t na = ::read(fa, ba.data(), kChunk);
    if (na < 0 && errno == EINTR) continue;
    if (na <= 0) {
      same = na == 0 && ::read(fb, bb.data(), 1) == 0;
      break;
    }
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(na)) {
      const ssize_t nb = ::read(fb, bb.data() + got, static_cast<std::size_t>(na) - got);
      if (nb < 0 && errno == EINTR) continue;
      if (nb <= 0) break;
      got += static_cast<std::size_t>(nb);
    }
    same = got == static_cast<std::size_t>(na) && std::equal(ba.begin(), ba.begin() + na, bb.begin());
  }
  ::close(fa);
  ::close(fb);
  return same;
}

}  // namespace

// What one entry's files are now, told once.
struct FolderCommit::EntryState {
  Is target = Is::Absent;
  bool weak = false;         // the new file only by its size: nothing else witnesses it
  bool ready = false;        // the temporary is the new file
  bool keepPresent = false;  // anything stands under the keep name
  bool keepHolds = false;    // the keep name holds the earlier file (its link, or its copy)
  bool folder = false;       // a folder stands in the target's place
};

// Whether the folder's files were all numbered anew since the journal was written: a copy
// of the folder (a backup restored, a move to another disk, a copy to another machine), or
// a disk that numbers its files at each mount. Then a file's recorded inode tells nothing,
// and where its time was lost too, its size and name are all that is left of what it is.
bool FolderCommit::Renumbered() const {
  bool present = false;
  for (const JournalEntry& e : journal_.entries) {
    const std::optional<struct stat> found[] = {Lstat(Path(e.target)),
                                                e.removal ? std::nullopt : Lstat(Path(e.temporary)),
                                                e.keep.empty() ? std::nullopt : Lstat(Path(e.keep))};
    for (const std::optional<struct stat>& st : found) {
      if (!st) continue;
      present = true;
      // Its inode alone witnesses nothing: a copy's file may take the number of one that the
      // commit freed. Its whole identity does.
      const FileId now = IdOfStat(*st);
      if ((e.replacement.known() && now == e.replacement) || (e.earlier.known() && now == e.earlier)) return false;
    }
  }
  return present;
}

FolderCommit::EntryState FolderCommit::Classify(const JournalEntry& e, bool renumbered) const {
  EntryState s;
  const std::string targetPath = Path(e.target);
  const std::optional<struct stat> target = Lstat(targetPath);
  // Looked at under a name that is not there for this entry: nothing, as under a name of no file.
  const std::optional<struct stat> keep = Lstat(e.keep.empty() ? std::string() : Path(e.keep));
  const std::optional<struct stat> temporary = Lstat(e.removal ? std::string() : Path(e.temporary));
  s.keepPresent = keep.has_value();
  s.folder = target && S_ISDIR(target->st_mode);
  // The first journals recorded names only: what a file is follows from the names left.
  if (e.removal ? !e.earlier.known() : !e.replacement.known()) {
    const bool keepLinked = keep && target && SameFile(*keep, *target);
    s.keepHolds = OwnRegular(keep);
    s.ready = OwnRegular(temporary);
    if (!target)
      s.target = Is::Absent;
    else if (!S_ISREG(target->st_mode))
      s.target = Is::Other;
    else
      // A member whose temporary is gone was put in place, unless the target is still the
      // keep name's file; what a removal's target names is the earlier file.
      s.target = !e.removal && !temporary && !keepLinked ? Is::New : Is::Earlier;
    return s;
  }
  const bool ownKeep = OwnKeepKind(keep);
  const bool keepIsFile = ownKeep && S_ISREG(keep->st_mode);
  // The temporary is the new file: the file itself, or (its name being the journal's own) a
  // copy of it with its size.
  s.ready = OwnRegular(temporary) && temporary->st_size == e.replacement.size &&
            (SameTime(*temporary, e.replacement) || renumbered);
  bool keepMatched = false;  // the target holds the keep name's bytes
  if (!target) {
    s.target = Is::Absent;
  } else {
    const FileId now = IdOfStat(*target);
    const auto size = static_cast<std::int64_t>(target->st_size);
    if (!e.removal && now == e.replacement) {
      s.target = Is::New;
    } else if (e.earlier.known() && now == e.earlier) {
      s.target = Is::Earlier;
    } else if (const bool likeNew = !e.removal && S_ISREG(target->st_mode) && SameSizeAndTime(*target, e.replacement),
               likeEarlier =
                   (S_ISREG(target->st_mode) || S_ISLNK(target->st_mode)) && SameSizeAndTime(*target, e.earlier);
               likeNew != likeEarlier) {
      // Copied with its time; where the new file and the earlier one share their size and
      // time, only the bytes can tell.
      s.target = likeNew ? Is::New : Is::Earlier;
    } else if (!S_ISREG(target->st_mode)) {
      // A link whose identity changed, a folder, anything but a plain file: not this set's.
      s.target = Is::Other;
    } else if (ownKeep && SameFile(*keep, *target)) {
      // The earlier file under both its names, touched since.
      s.target = size == e.earlier.size ? Is::Earlier : Is::Other;
      keepMatched = s.target == Is::Earlier;
    } else {
      // What it is can be told by its bytes only.
      const auto holdsKeep = [&] {
        keepMatched = keepIsFile && keep->st_size == target->st_size && SameBytes(targetPath, Path(e.keep));
        return keepMatched;
      };
      const bool putBack = journal_.undo && e.earlier.known() && !keep && size == e.earlier.size;
      if (e.removal) {
        s.target = holdsKeep() || putBack ? Is::Earlier : Is::Other;
      } else if (temporary) {
        // Not yet renamed: the earlier file, or a file of someone else's.
        if (holdsKeep() || putBack)
          s.target = Is::Earlier;
        else if (s.ready && SameBytes(targetPath, Path(e.temporary)))
          s.target = Is::New;
        else
          s.target = Is::Other;
      } else if (keep) {
        // The temporary is gone: renamed into place, or lost.
        if (size == e.replacement.size) {
          s.target = Is::New;
          s.weak = !renumbered && target->st_ino != e.replacement.inode;
        } else {
          s.target = holdsKeep() ? Is::Earlier : Is::Other;
        }
      } else if (putBack) {
        s.target = Is::Earlier;
      } else if (size == e.replacement.size && !(journal_.undo && e.earlier.known())) {
        s.target = Is::New;
        s.weak = !renumbered && target->st_ino != e.replacement.inode;
      } else {
        s.target = Is::Other;
      }
    }
  }
  if (ownKeep) {
    // The earlier file itself (a link of it), or its copy: either has its size and time. An
    // inode alone tells nothing once the earlier file is gone: the next file may take it.
    // Its bytes in the target witness it too; after a copy that lost every time, its size.
    s.keepHolds = SameSizeAndTime(*keep, e.earlier) || keepMatched ||
                  (renumbered && keepIsFile && keep->st_size == e.earlier.size);
  }
  return s;
}

std::vector<FolderCommit::EntryState> FolderCommit::ClassifyAll() const {
  const bool renumbered = Renumbered();
  std::vector<EntryState> states;
  states.reserve(journal_.entries.size());
  for (const JournalEntry& e : journal_.entries) states.push_back(Classify(e, renumbered));
  return states;
}

// The forward play had ended (its keep names dropped, or no keep name and a new file in
// place), and only the journal was left: the set is complete whatever was changed since.
bool FolderCommit::ForwardFinished(const std::vector<EntryState>& states) const {
  if (journal_.undo) return false;
  bool anyKeep = false, anyNew = false;
  for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
    const JournalEntry& e = journal_.entries[i];
    const EntryState& s = states[i];
    if (!e.keep.empty()) {
      if (s.keepPresent) return false;
      anyKeep = true;
    }
    if (e.removal) continue;
    if (s.ready || FileIdAt(Path(e.temporary))) return false;
    anyNew = anyNew || (s.target == Is::New && !s.weak);
  }
  return anyKeep || anyNew;
}

FolderCommit::FolderCommit(const std::string& folder, Journal journal)
    : folder_(FolderName(folder)), journal_(std::move(journal)) {}

FolderCommit::~FolderCommit() {
  if (fd_ >= 0) ::close(fd_);
}

void FolderCommit::Adopt(std::string journalPath, int fd, std::size_t length) {
  journalPath_ = std::move(journalPath);
  fd_ = fd;
  length_ = length;
}

std::string FolderCommit::Path(const std::string& name) const { return (fs::path(folder_) / name).string(); }

void FolderCommit::RemoveJournal() {
  if (journalPath_.empty()) return;
  // Removed while still held, so that no one takes it meanwhile for a dead commit's.
  calls::Unlink(journalPath_.c_str());
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  journalPath_.clear();
}

int FolderCommit::Prepare() {
  const std::string text = JournalText(journal_);
  std::string path;
  failed_ = 0;
  failedPath_.clear();
  // Written by this user only, read by every user of the folder, whose runs must see which
  // files it holds.
  const int fd = CreateHeldFile(folder_, std::string(kJournalPrefix), "", path, 0644);
  if (fd < 0) {
    failedPath_ = folder_;
    return errno;
  }
  Adopt(path, fd, text.size());
  // The journal's text is there before any keep name is made, so that a cleaner that finds a
  // keep name finds the journal that needs it.
  int error = calls::Write(fd_, text, FileCall::JournalWrite) ? 0 : errno;
  if (error != 0) failedPath_ = journalPath_;
  std::size_t made = 0;  // entries whose keep name is made
  while (error == 0 && made < journal_.entries.size()) {
    const JournalEntry& e = journal_.entries[made];
    if (!e.keep.empty()) error = MakeKeep(folder_, Path(e.target), Path(e.keep));
    if (error == 0) ++made;
  }
  failed_ = made < journal_.entries.size() ? made : 0;
  // The journal, the keep names and the temporary files' names reach the disk together,
  // before anything is replaced.
  if (error == 0 && calls::Fsync(fd_) != 0) {
    error = errno;
    failedPath_ = journalPath_;
  }
  if (error == 0 && !SyncFolder(folder_)) {
    error = errno != 0 ? errno : EIO;
    failedPath_ = folder_;
  }
  if (error == 0) return 0;
  for (std::size_t i = 0; i < made; ++i)
    if (!journal_.entries[i].keep.empty()) ::unlink(Path(journal_.entries[i].keep).c_str());
  ::unlink(journalPath_.c_str());
  ::close(fd_);
  fd_ = -1;
  journalPath_.clear();
  return error;
}

int FolderCommit::PlayForward(const std::vector<EntryState>& states) {
  // Every step is known before the first is made: when another file stands in the way of
  // any, none is made.
  enum class Step { None, Rename, Unlink, RenameToKeep };
  std::vector<Step> steps(journal_.entries.size(), Step::None);
  int blocked = 0;
  for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
    const JournalEntry& e = journal_.entries[i];
    const EntryState& s = states[i];
    const auto block = [&](const std::string& name, int error) {
      if (blocked == 0) failed_ = i;
      if (blocked == 0 || error == EISDIR) blocked = error;
      others_.push_back(name);
    };
    if (e.removal) {
      // A target that is not the earlier file (gone, or put there by someone else since) is
      // not this commit's to remove.
      if (s.target != Is::Earlier) continue;
      if (s.keepHolds)
        steps[i] = Step::Unlink;
      else if (!s.keepPresent)
        steps[i] = Step::RenameToKeep;
      else
        block(e.keep, EEXIST);  // the keep name holds another file: neither is touched
      continue;
    }
    if (s.target == Is::New) continue;
    if (s.target == Is::Other) {
      block(e.target, s.folder ? EISDIR : EEXIST);
      continue;
    }
    if (!s.ready) {
      // The new file is lost; Play turns such a set to its undoing before it gets here.
      if (blocked == 0) failed_ = i;
      blocked = blocked == 0 ? ENOENT : blocked;
      continue;
    }
    steps[i] = Step::Rename;
  }
  if (blocked != 0) return blocked;
  for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
    const JournalEntry& e = journal_.entries[i];
    const std::string target = Path(e.target);
    int error = 0;
    switch (steps[i]) {
      case Step::None: continue;
      case Step::Unlink: error = calls::Unlink(target.c_str()) == 0 ? 0 : errno; break;
      case Step::RenameToKeep: error = calls::Rename(target.c_str(), Path(e.keep).c_str()) == 0 ? 0 : errno; break;
      case Step::Rename: {
        const std::string temporary = Path(e.temporary);
        if (e.mode >= 0) error = SetFinalMode(temporary, e.replacement, e.mode);
        if (error == 0) error = calls::Rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
        break;
      }
    }
    if (error != 0) {
      failed_ = i;
      return error;
    }
  }
  return 0;
}

int FolderCommit::PlayBackward(const std::vector<EntryState>& states) {
  // As forward: every step is known first, and none is made while another file stands in
  // the way of one. An entry counts as put back only when its target is the earlier file (or
  // is absent, as it was).
  enum class Step { None, PutBack, DropKeep, RemoveNew };
  std::vector<Step> steps(journal_.entries.size(), Step::None);
  for (std::size_t i = journal_.entries.size(); i-- > 0;) {
    const JournalEntry& e = journal_.entries[i];
    const EntryState& s = states[i];
    if (e.keep.empty()) {
      // There was no earlier file: the new one goes; a file someone put there since stays.
      if (s.target == Is::New && !s.weak)
        steps[i] = Step::RemoveNew;
      else if (s.target != Is::Absent)
        changed_.push_back(e.target);
      continue;
    }
    switch (s.target) {
      case Is::Earlier:
        // Not replaced yet, or put back already: the keep name is not needed.
        if (s.keepHolds) steps[i] = Step::DropKeep;
        continue;
      case Is::New:
      case Is::Absent:
        if (s.keepHolds && !(s.target == Is::New && s.weak)) {
          steps[i] = Step::PutBack;
        } else if (s.keepHolds) {
          others_.push_back(e.target);  // a file of the new one's size that nothing shows is it
        } else if (s.keepPresent) {
          others_.push_back(e.keep);  // the keep name holds another file: neither is touched
        } else {
          // The earlier file is nowhere: what stands there stays.
          lost_.push_back(e.target);
        }
        continue;
      case Is::Other:
        // Put there by someone else since: it stays, and the earlier file under its keep name
        // waits until it is moved away. Without a keep name, it was put back and changed since.
        if (s.keepHolds)
          others_.push_back(e.target);
        else if (s.keepPresent)
          others_.push_back(e.keep);
        else
          changed_.push_back(e.target);
        continue;
    }
  }
  if (!others_.empty()) {
    // Nothing is put back; every earlier file not in place stays under its keep name.
    for (std::size_t i = 0; i < journal_.entries.size(); ++i)
      if (states[i].keepHolds && states[i].target != Is::Earlier)
        kept_.push_back(journal_.entries[i].target + " ← " + journal_.entries[i].keep);
    return EEXIST;
  }
  for (std::size_t i = journal_.entries.size(); i-- > 0;) {
    const JournalEntry& e = journal_.entries[i];
    switch (steps[i]) {
      case Step::None: break;
      case Step::DropKeep: (void)calls::Unlink(Path(e.keep).c_str()); break;  // left, it is only debris
      case Step::RemoveNew:
        if (calls::Unlink(Path(e.target).c_str()) != 0) stepFailed_ = true;
        break;
      case Step::PutBack:
        if (calls::Rename(Path(e.keep).c_str(), Path(e.target).c_str()) != 0)
          kept_.push_back(e.target + " ← " + e.keep);
        break;
    }
  }
  return kept_.empty() && !stepFailed_ ? 0 : EIO;
}

int FolderCommit::Play() {
  kept_.clear();
  others_.clear();
  changed_.clear();
  missing_.clear();
  lost_.clear();
  stepFailed_ = false;
  std::vector<EntryState> states = ClassifyAll();
  if (ForwardFinished(states)) {
    for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
      const JournalEntry& e = journal_.entries[i];
      if (e.removal) continue;
      if (states[i].target == Is::Absent)
        missing_.push_back(e.target);
      else if (states[i].target != Is::New)
        changed_.push_back(e.target);
    }
    return 0;
  }
  if (!journal_.undo) {
    // A new file that is neither in place nor ready: the set can only be undone, and is, once
    // that is sure on the disk. (Another file in its place is in the way, whichever the
    // direction: it is named, and nothing is changed.)
    for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
      const JournalEntry& e = journal_.entries[i];
      if (e.removal || states[i].target == Is::New || states[i].target == Is::Other || states[i].ready) continue;
      if (!MarkUndo()) return EAGAIN;
      states = ClassifyAll();
      break;
    }
  }
  return journal_.undo ? PlayBackward(states) : PlayForward(states);
}

bool FolderCommit::MarkUndo() {
  if (journal_.undo) return true;
  if (fd_ < 0) return false;
  const std::size_t length = length_;
  if (!calls::Write(fd_, kUndoMark, FileCall::MarkWrite, static_cast<off_t>(length)) || calls::Fsync(fd_) != 0) {
    // A mark not sure to be on the disk is taken away again, so that the next use of the
    // folder completes the set, as nothing will have been put back. (Should it reach the disk
    // all the same, the set is undone instead: both are whole.)
    (void)::ftruncate(fd_, static_cast<off_t>(length));
    return false;
  }
  journal_.undo = true;
  return true;
}

void FolderCommit::DropKeeps() {
  for (const JournalEntry& e : journal_.entries)
    if (!e.keep.empty() && OwnKeepKind(Lstat(Path(e.keep)))) calls::Unlink(Path(e.keep).c_str());
}

bool FolderCommit::SettleForward() {
  // The renames reach the disk before the earlier files go; until they have, the journal
  // and the keep names stay for the next use of the folder.
  if (!SyncFolder(folder_)) return false;
  DropKeeps();
  for (const JournalEntry& e : journal_.entries) {
    if (e.removal) continue;
    // The later write replaces its twins in other cases: this user's own; another user's
    // file stays (the writer refuses a set beside one).
    const std::string want = AsciiLower(e.target);
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name == e.target || AsciiLower(name) != want) continue;
      const std::optional<struct stat> st = Lstat(it->path().string());
      if (st && !S_ISDIR(st->st_mode) && st->st_uid == ::geteuid()) calls::Unlink(it->path().c_str());
    }
  }
  RemoveJournal();
  return SyncFolder(folder_);
}

bool FolderCommit::SettleBackward() {
  // The put-back renames reach the disk before the journal goes.
  if (!SyncFolder(folder_)) return false;
  for (const JournalEntry& e : journal_.entries)
    if (!e.removal && OwnRegular(Lstat(Path(e.temporary)))) ::unlink(Path(e.temporary).c_str());
  RemoveJournal();
  return SyncFolder(folder_);
}

RecoveredCommit FolderCommit::Settle() {
  using Outcome = RecoveredCommit::Outcome;
  RecoveredCommit report;
  report.folder = folder_;
  report.journal = journalPath_;
  for (const JournalEntry& e : journal_.entries) report.files.push_back(e.target);
  const int error = Play();
  report.others = others_;
  report.changed = changed_;
  report.missing = missing_;
  report.lost = lost_;
  report.kept = kept_;
  if (!others_.empty() || (error != 0 && kept_.empty())) {
    report.outcome = Outcome::Unsettled;
    return report;
  }
  if (!journal_.undo) {
    report.outcome = Outcome::Completed;
    (void)SettleForward();
    return report;
  }
  if (!kept_.empty()) {
    report.outcome = Outcome::Failed;
    return report;
  }
  report.outcome = Outcome::Undone;
  (void)SettleBackward();
  return report;
}

// ---------------------------------------------------------------- recovery and cleaning

namespace {

// A file of another process taken for settling or removal: held by this one meanwhile, so
// that its writer, should it be alive after all, finds its name gone and makes another.
class Taken {
 public:
  // Takes path when no process holds it and it is still under its name. A file this process
  // may not open for writing is another user's: it is left to them.
  explicit Taken(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || !TryLockFile(fd_) ||
        !StillNamed(fd_, path)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Taken() {
    if (fd_ >= 0) ::close(fd_);
  }
  Taken(const Taken&) = delete;
  Taken& operator=(const Taken&) = delete;
  explicit operator bool() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// Reads a journal through a descriptor.
std::optional<std::string> ReadJournalText(int fd) {
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadOpenFile(fd, text, kJournalLimit)) return std::nullopt;
  return text;
}

// A journal's text read without taking it.
struct Peeked {
  bool gone = false;                // removed since it was listed: its commit is over
  std::optional<std::string> text;  // none when it cannot be read
};
Peeked PeekJournalText(const std::string& path) {
  Peeked peeked;
  const int fd = calls::OpenJournal(path.c_str());
  if (fd < 0) {
    peeked.gone = errno == ENOENT;
    return peeked;
  }
  peeked.text = ReadJournalText(fd);
  ::close(fd);
  return peeked;
}

// A journal file in a folder: a plain file under a journal's name (anything else under
// such a name is no file of this program's).
struct JournalFile {
  std::string path;
  uid_t owner = 0;
};

// An empty journal was never written, and nothing was replaced after it, unless keep names
// of its process are there: keep names are made only once the journal's text is on the
// disk, so then its text was lost since (a power cut), and the journal is damaged.
bool EmptyJournalIsDamaged(const std::string& dir, const std::string& journalPath) {
  const std::string name = fs::path(journalPath).filename().string();
  const std::string rest = name.substr(kJournalPrefix.size());
  const std::string keepsOfItsProcess = std::string(kKeepPrefix) + rest.substr(0, rest.find('-') + 1);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(keepsOfItsProcess, 0) == 0) return true;
  return false;
}

std::vector<JournalFile> JournalsIn(const std::string& dir) {
  std::vector<JournalFile> journals;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (OwnFileKindOf(it->path().filename().string()) != OwnFileKind::Journal) continue;
    const std::optional<struct stat> st = Lstat(it->path().string());
    if (st && S_ISREG(st->st_mode)) journals.push_back({it->path().string(), st->st_uid});
  }
  std::sort(journals.begin(), journals.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return journals;
}

std::string JournalLine(const JournalFile& j) {
  return "ジャーナル：" + j.path + "（所有者：" + UserNameOf(j.owner) + "）";
}

// Settles one journal of this user's, under its project's lock.
std::optional<RecoveredCommit> RecoverJournal(const std::string& dir, const JournalFile& file) {
  // The project's lock comes first: while a run of the project holds it, its journals are
  // left to that run, and while this recovery holds it, no run of the project starts.
  const Peeked peeked = PeekJournalText(file.path);
  if (!peeked.text) return std::nullopt;
  const std::optional<Journal> first = ParseJournal(*peeked.text);
  std::unique_ptr<ProjectLock> lock;
  if (first && !first->project.empty()) {
    const std::string base = (fs::path(dir) / first->project).string();
    if (!ProjectLock::HeldHere(base) && !(lock = ProjectLock::TryTake(base))) return std::nullopt;
  }
  // A journal that is held belongs to a commit going on now.
  Taken taken(file.path);
  if (!taken) return std::nullopt;
  const std::optional<std::string> text = ReadJournalText(taken.fd());
  if (!text) return std::nullopt;
  if (text->empty()) {
    // Never written: nothing was replaced after it. One whose text was lost stays.
    if (!EmptyJournalIsDamaged(dir, file.path)) ::unlink(file.path.c_str());
    return std::nullopt;
  }
  const std::optional<Journal> journal = ParseJournal(*text);
  // One that is not understood stays, with every file it might need.
  if (!journal || !first || journal->project != first->project) return std::nullopt;
  if (journal->entries.empty()) {
    ::unlink(file.path.c_str());  // a set of no files: nothing to settle
    return std::nullopt;
  }
  FolderCommit commit(dir, *journal);
  commit.Adopt(file.path, taken.Release(), text->size() - (journal->undo ? kUndoMark.size() : 0));
  return commit.Settle();
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "\r" + l;
  return text;
}

}  // namespace

std::vector<RecoveredCommit> RecoverFolder(const std::string& folder) {
  std::vector<RecoveredCommit> recovered;
  const std::string dir = FolderName(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return recovered;
  for (const JournalFile& file : JournalsIn(dir)) {
    // Another user's journal is theirs to settle, root's too.
    if (file.owner != ::geteuid()) continue;
    if (std::optional<RecoveredCommit> c = RecoverJournal(dir, file)) recovered.push_back(std::move(*c));
  }
  if (!recovered.empty()) SyncFolder(dir);
  RemoveStaleTemporaries(folder);
  return recovered;
}

std::string RecoveredCommitText(const RecoveredCommit& c) {
  using Outcome = RecoveredCommit::Outcome;
  std::string text = "前回、ファイルの書き込みが途中で止まっていました。\r";
  // The set's files that are what the first line says: not those changed since or gone.
  std::vector<std::string> whole;
  for (const std::string& f : c.files)
    if (std::find(c.changed.begin(), c.changed.end(), f) == c.changed.end() &&
        std::find(c.missing.begin(), c.missing.end(), f) == c.missing.end() &&
        std::find(c.lost.begin(), c.lost.end(), f) == c.lost.end())
      whole.push_back(f);
  switch (c.outcome) {
    case Outcome::Completed: text += "書き込みを完了しました。次のファイルはすべて新しい内容です。"; break;
    case Outcome::Undone: text += "書き込みを取り消しました。次のファイルはすべて前の内容のままです。"; break;
    case Outcome::Failed:
      text +=
          "次のファイルを前の内容に戻せませんでした。前の内容は「←」の右のファイルに残っています。"
          "次にこのフォルダを使うときに、もう一度戻します。";
      break;
    case Outcome::Unsettled:
      text +=
          "書き込みを仕上げられませんでした。次のファイルは、まだ新しい内容と前の内容が混ざっているかもしれません。";
      text += c.others.empty() ? "次にこのフォルダを使うときに、もう一度仕上げます。" : "";
      break;
  }
  text += "\rフォルダ：" + c.folder;
  text += JoinLines(c.outcome == Outcome::Failed ? c.kept : c.outcome == Outcome::Unsettled ? c.files : whole);
  if (c.outcome == Outcome::Unsettled && !c.kept.empty()) {
    text += "\r前の内容は「←」の右のファイルに残っています。";
    text += JoinLines(c.kept);
  }
  if (!c.others.empty()) {
    text += std::string("\r") + kMoveOthersAwayText;
    text += JoinLines(c.others);
  }
  if (!c.changed.empty()) {
    text += "\r次のファイルは、その後に変えられていたため、そのままにしてあります。";
    text += JoinLines(c.changed);
  }
  if (!c.missing.empty()) {
    text += "\r次のファイルは見つかりませんでした。";
    text += JoinLines(c.missing);
  }
  if (!c.lost.empty()) {
    text += "\r次のファイルは、前の内容がどこにも見つからないため、今のままにしてあります。";
    text += JoinLines(c.lost);
  }
  return text;
}

void RefuseOverUnsettled(const std::string& folder, const std::vector<std::string>& names,
                         const std::vector<RecoveredCommit>& recovered) {
  if (names.empty()) return;
  const std::string dir = FolderName(folder);
  std::set<std::string> wanted, projects;
  for (const std::string& n : names) {
    wanted.insert(AsciiLower(n));
    projects.insert(ProjectNameOf(n));
  }
  const auto refuse = [&](const std::string& file, std::vector<std::string> files, const std::string& why) {
    throw CommitError(CommitError::State::Unsettled, kErrPermissionDenied, file, std::move(files), folder,
                      ErrorDescription(kErrPermissionDenied) + "\r" + why);
  };
  for (const JournalFile& j : JournalsIn(dir)) {
    // Read whether or not a process holds it: under the project's lock, no commit of the
    // project is under way but this process's own, and a journal of another project's
    // commit never names the project's files. One removed since is over.
    const Peeked peeked = PeekJournalText(j.path);
    if (peeked.gone) continue;
    const std::optional<std::string>& text = peeked.text;
    const bool damagedEmpty = text && text->empty() && EmptyJournalIsDamaged(dir, j.path);
    if (text && text->empty() && !damagedEmpty) continue;  // never written: nothing was replaced after it
    const bool own = j.owner == ::geteuid();
    if (const std::optional<Journal> journal = text ? ParseJournal(*text) : std::nullopt) {
      std::vector<std::string> files;
      for (const JournalEntry& e : journal->entries) files.push_back(e.target);
      for (const std::string& file : files) {
        if (wanted.count(AsciiLower(file)) == 0) continue;
        if (!own)
          refuse((fs::path(dir) / file).string(), files, std::string(kForeignJournalText) + "\r" + JournalLine(j));
        // What is in the way, as this use's recovery found it.
        std::string why = std::string(kUnsettledSetText) + "\r" + kTryAgainText;
        for (const RecoveredCommit& c : recovered) {
          if (c.journal != j.path || c.others.empty()) continue;
          why = std::string(kUnsettledSetText) + "\r" + kMoveOthersAwayText + JoinLines(c.others);
        }
        refuse((fs::path(dir) / file).string(), files, why);
      }
      continue;
    }
    // Not understood: whatever it may name is refused.
    const JournalHints hints = text ? HintsOfJournal(*text) : JournalHints{};
    bool mayName = hints.project.empty() ? hints.targets.empty() : projects.count(hints.project) != 0;
    for (const std::string& t : hints.targets) mayName = mayName || wanted.count(t) != 0;
    if (mayName)
      refuse(j.path, hints.targets,
             std::string(kJournalNotUnderstoodText) + "\r" + JournalLine(j) + "\r" + kRemoveDamagedJournalText);
  }
}

void RecoverFolderBeside(const std::string& path, const std::vector<std::string>& targets) {
  const std::string folder = fs::path(path).parent_path().string();
  const std::vector<RecoveredCommit> recovered = RecoverFolder(folder);
  for (const RecoveredCommit& c : recovered) {
    UI().MessageBox(
        RecoveredCommitText(c), MsgButtons::OK,
        (c.outcome == RecoveredCommit::Outcome::Completed || c.outcome == RecoveredCommit::Outcome::Undone) &&
                c.changed.empty() && c.missing.empty() && c.lost.empty()
            ? MsgIcon::Information
            : MsgIcon::Exclamation,
        {});
  }
  std::vector<std::string> names;
  for (const std::string& t : targets) names.push_back(fs::path(t).filename().string());
  RefuseOverUnsettled(folder, names, recovered);
}

namespace {

// An empty lock file of this user's whose holder is done: taken, checked to be the file under
// the name, removed. One that any run holds, or that has anything in it, is not a lock file
// of ours.
bool RemoveDeadLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool removed = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size == 0 &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path))
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& folder) {
  const std::string dir = FolderName(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return 0;
  std::vector<std::pair<std::string, OwnFileKind>> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const OwnFileKind kind = OwnFileKindOf(it->path().filename().string());
    if (kind == OwnFileKind::Temporary || kind == OwnFileKind::Keep || kind == OwnFileKind::Lock)
      found.emplace_back(it->path().string(), kind);
  }
  // The journals are read after the files were listed: a keep file is made only once its
  // journal's text is there, so every journal that a listed keep file belongs to is seen.
  // A journal that cannot be read or understood might need any of them.
  std::set<std::string> needed;
  bool unreadable = false;
  for (const JournalFile& j : JournalsIn(dir)) {
    const Peeked peeked = PeekJournalText(j.path);
    if (peeked.gone) continue;
    const std::optional<std::string>& text = peeked.text;
    if (text && text->empty() && !EmptyJournalIsDamaged(dir, j.path)) continue;
    const std::optional<Journal> journal = text && !text->empty() ? ParseJournal(*text) : std::nullopt;
    if (!journal) {
      unreadable = true;
      continue;
    }
    for (const JournalEntry& e : journal->entries) {
      if (!e.keep.empty()) needed.insert(e.keep);
      if (!e.temporary.empty()) needed.insert(e.temporary);
    }
  }
  int removed = 0;
  for (const auto& [path, kind] : found) {
    if (needed.count(fs::path(path).filename().string()) != 0) continue;
    // Only this user's own files: another user's are theirs to clean. A keep name may hold
    // the link that stood in a target's place.
    const std::optional<struct stat> st = Lstat(path);
    if (!(kind == OwnFileKind::Keep ? OwnKeepKind(st) : OwnRegular(st))) continue;
    if (kind == OwnFileKind::Temporary) {
      // A temporary file is held by its writer for as long as it is written; one that no
      // writer holds may still be the new file of a set whose journal is not understood.
      if (unreadable) continue;
      const Taken taken(path);
      if (taken && ::unlink(path.c_str()) == 0) ++removed;
    } else if (kind == OwnFileKind::Lock) {
      if (RemoveDeadLock(path)) ++removed;
    } else if (!unreadable && ::unlink(path.c_str()) == 0) {
      ++removed;
    }
  }
  return removed;
}

// ---------------------------------------------------------------- a set's commit

CommitError::CommitError(State state, int number, std::string path, std::vector<std::string> lines, std::string folder,
                         const std::string& description)
    : FileError(number, std::move(path), description),
      state_(state),
      lines_(std::move(lines)),
      folder_(std::move(folder)) {}

namespace {

// A second name, in the same folder, for an earlier file while a set replaces it.
std::string KeepName() {
  return std::string(kKeepPrefix) + std::to_string(::getpid()) + '-' + std::to_string(NextSerial());
}

std::string FolderOfPath(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// What stands in a target's place when the commit begins: an earlier file (a plain file, or
// a link, which the new file replaces as it would a file), or nothing.
std::optional<FileId> EarlierAt(const std::string& path) {
  const std::optional<struct stat> st = Lstat(path);
  if (!st || !(S_ISREG(st->st_mode) || S_ISLNK(st->st_mode))) return std::nullopt;
  return IdOfStat(*st);
}

}  // namespace

void CommitSet(const std::vector<SetMember>& members, const std::vector<std::string>& removed,
               SetTemporaries& temporaries) {
  temporaries = SetTemporaries::Discarded;
  if (members.empty() && removed.empty()) return;
  // The project the set belongs to: its files are written only under its lock, which this
  // process's run holds already or the commit takes for itself (a save). A set is one
  // folder's.
  const std::string first = members.empty() ? removed.front() : members.front().path;
  const std::string project = ProjectNameOf(fs::path(first).filename().string());
  const std::string folder = FolderOfPath(first);
  for (const SetMember& m : members)
    if (FolderOfPath(m.path) != folder) throw std::logic_error("a set's files lie in one folder: " + m.path);
  for (const std::string& path : removed)
    if (FolderOfPath(path) != folder) throw std::logic_error("a set's files lie in one folder: " + path);
  const std::string base = (fs::path(folder) / project).string();
  std::unique_ptr<ProjectLock> lock;
  if (!ProjectLock::HeldHere(base)) lock = std::make_unique<ProjectLock>(base);
  // The project's own earlier commits are settled first, as a run's are; no set goes over
  // the files of one that stays unsettled, and the refusal says what its recovery found in
  // the way.
  std::vector<std::string> paths = removed;
  for (const SetMember& m : members) paths.push_back(m.path);
  RecoverFolderBeside(base, paths);

  // The plan: every change the commit makes, what each file is, and the second names of the
  // earlier files.
  Journal journal;
  journal.project = project;
  std::vector<std::string> reportAs;  // the path each entry's failure names
  std::error_code ec;
  for (const std::string& path : removed) {
    const std::string real = ResolveCaseInsensitive(path);
    if (!fs::is_regular_file(real, ec)) continue;
    const std::optional<FileId> earlier = FileIdAt(real);
    if (!earlier) continue;
    JournalEntry e;
    e.removal = true;
    e.target = fs::path(real).filename().string();
    e.keep = KeepName();
    e.earlier = *earlier;
    journal.entries.push_back(std::move(e));
    reportAs.push_back(path);
  }
  for (const SetMember& m : members) {
    JournalEntry e;
    e.target = fs::path(m.path).filename().string();
    e.temporary = fs::path(m.temporary).filename().string();
    e.replacement = m.replacement;
    e.mode = m.mode;
    if (const std::optional<FileId> earlier = EarlierAt(m.path)) {
      e.keep = KeepName();
      e.earlier = *earlier;
    }
    journal.entries.push_back(std::move(e));
    reportAs.push_back(m.path);
  }
  std::vector<std::string> files;
  for (const JournalEntry& e : journal.entries) files.push_back(e.target);

  // Both directions made possible before anything is replaced: the journal, the keep names
  // and the temporary files on the disk.
  FolderCommit commit(folder, journal);
  if (const int error = commit.Prepare(); error != 0)
    RaiseOnFile(FileFailureOf(error),
                commit.failedPath().empty() ? reportAs[commit.failedEntry()] : commit.failedPath());

  // The settling routine plays the journal forward. A step that fails, or another file in
  // the way (nothing changed then), turns the commit to its undoing, once that is sure on the
  // disk.
  const int error = commit.Play();
  if (error == 0 && !commit.backward()) {
    temporaries = SetTemporaries::Renamed;
    if (!commit.SettleForward())
      throw CommitError(CommitError::State::InPlace, kErrDeviceIO, reportAs.empty() ? std::string() : reportAs.front(),
                        {}, folder);
    return;
  }
  const std::size_t entry = commit.failedEntry();
  const bool inTheWay = !commit.others().empty() && (error == EEXIST || error == EISDIR);
  const std::string failed = inTheWay ? (fs::path(folder) / commit.others().front()).string()
                             : commit.backward() || entry >= reportAs.size() ? reportAs.front()
                                                                             : reportAs[entry];
  // Another file in the set's place is not written over: told as a file that may not be.
  const int number = error == EEXIST ? kErrPermissionDenied : FileFailureOf(error > 0 ? error : EIO);
  if (!commit.MarkUndo()) {
    temporaries = SetTemporaries::HandedOver;
    throw CommitError(CommitError::State::Pending, number, failed, files, folder);
  }
  (void)commit.Play();
  if (commit.kept().empty() && commit.others().empty()) {
    (void)commit.SettleBackward();
    RaiseOnFile(number, failed);
  }
  // Some earlier file could not be put back: its keep file is the only copy of it, and the
  // journal stays, so that the next use of the folder puts it back.
  throw CommitError(CommitError::State::Mixed, number, failed, commit.kept(), folder);
}

}  // namespace platform
