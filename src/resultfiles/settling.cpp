#include "resultfiles/settling.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "platform/regular_file.h"
#include "resultfiles/digest.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/texts.h"

namespace fs = std::filesystem;

namespace resultfiles {

using platform::WriteAll;

// ---------------------------------------------------------------- the commit of one folder

namespace {

// A second name for a file: a hard link, or, where the file system has no links, a copy
// with the file's size, time and mode, made whole and synced under a temporary name that
// this process holds until the copy has its name. Returns 0 or the errno of the failure (the
// link's own, when no copy was tried).
int MakeKeep(const std::string& folder, const std::string& file, const std::string& keep) {
  if (calls::Link(file.c_str(), keep.c_str()) == 0) return 0;
  const int linkError = errno;
  // A disk without links (or one that takes a link for a move across disks) gets a copy.
  if (linkError != EPERM && linkError != EMLINK && linkError != ENOTSUP && linkError != EOPNOTSUPP &&
      linkError != EXDEV)
    return linkError;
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

bool SameTime(const struct stat& st, const FileId& id) {
  return st.st_mtim.tv_sec == id.seconds && st.st_mtim.tv_nsec == id.nanoseconds;
}
// The file's size and time are the recorded ones: the file itself, or its copy that kept its
// time (cp -a, a move to another disk, a restore). Journals of earlier versions only.
bool SameSizeAndTime(const struct stat& st, const FileId& id) {
  return id.known() && st.st_size == id.size && SameTime(st, id);
}
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether two plain files hold the same bytes (read without following links or waiting on
// anything that is not a plain file). Journals of earlier versions, which recorded no digests.
bool SameBytes(const std::string& a, const std::string& b) {
  const std::optional<Digest> da = DigestAt(a);
  return da && FileIdAt(a) && DigestAt(b) == da;
}

// What stands under one name, told once; what it holds is read only when a rule asks, and
// only from a plain file or a link.
class NameFacts {
 public:
  NameFacts() = default;
  explicit NameFacts(std::string path) : path_(std::move(path)), st_(Lstat(path_)) {}
  bool present() const { return st_.has_value(); }
  bool regular() const { return st_ && S_ISREG(st_->st_mode); }
  bool link() const { return st_ && S_ISLNK(st_->st_mode); }
  bool folder() const { return st_ && S_ISDIR(st_->st_mode); }
  bool own() const { return st_ && st_->st_uid == ::geteuid(); }
  const struct stat& stat() const { return *st_; }
  // The very file recorded: its inode, size and time.
  bool IsFile(const FileId& id) const { return st_ && id.known() && IdOfStat(*st_) == id; }
  // Another name of the same file (a keep name made as a link of its target).
  bool SameFileAs(const NameFacts& other) const { return st_ && other.st_ && SameFile(*st_, *other.st_); }
  // What it holds; none for anything but a plain file or a link.
  const std::optional<Digest>& digest() const {
    if (!digested_) digest_ = regular() || link() ? DigestAt(path_) : std::nullopt;
    digested_ = true;
    return digest_;
  }
  bool Holds(const std::optional<Digest>& d) const { return d && digest() == d; }

 private:
  std::string path_;
  std::optional<struct stat> st_;
  mutable bool digested_ = false;
  mutable std::optional<Digest> digest_;
};

TargetFacts::Kind KindOf(const NameFacts& n) {
  return !n.present()  ? TargetFacts::Kind::Absent
         : n.regular() ? TargetFacts::Kind::PlainFile
         : n.link()    ? TargetFacts::Kind::Link
         : n.folder()  ? TargetFacts::Kind::Folder
                       : TargetFacts::Kind::Special;
}

}  // namespace

namespace {

// The first rows of both tables: what stands there, and the files the journal knows by what
// they are. None where the rules of a table go on.
std::optional<Standing> StandingByIdentity(TargetFacts::Kind kind, bool member, bool isNewFile, bool isEarlierFile) {
  using Kind = TargetFacts::Kind;
  if (kind == Kind::Absent) return Standing::Absent;
  if (kind != Kind::PlainFile && kind != Kind::Link) return Standing::Other;
  if (member && isNewFile) return Standing::New;
  if (isEarlierFile) return Standing::Earlier;
  return std::nullopt;
}

}  // namespace

Standing TargetStanding(const TargetFacts& f) {
  using Kind = TargetFacts::Kind;
  if (const std::optional<Standing> s = StandingByIdentity(f.kind, f.member, f.isNewFile, f.isEarlierFile)) return *s;
  // A new file is a plain file; an earlier one may have been a link.
  const bool holdsNew = f.member && f.kind == Kind::PlainFile && f.holdsNewBytes && f.holdsNewBytes();
  const bool holdsEarlier = f.holdsEarlierBytes && f.holdsEarlierBytes();
  if (holdsNew && holdsEarlier) return Standing::Either;
  if (holdsNew) return Standing::New;
  if (holdsEarlier) return Standing::Earlier;
  return Standing::Other;
}

Standing LegacyTargetStanding(const LegacyTargetFacts& f) {
  if (const std::optional<Standing> s = StandingByIdentity(f.kind, f.member, f.isNewFile, f.isEarlierFile)) return *s;
  if (f.likeNew != f.likeEarlier) return f.likeNew ? Standing::New : Standing::Earlier;
  if (f.linkedToKeepWithEarlierSize) return Standing::Earlier;
  if (f.member && f.sameBytesAsTemporary && f.sameBytesAsTemporary()) return Standing::New;
  if (f.sameBytesAsKeep && f.sameBytesAsKeep()) return Standing::Earlier;
  if (f.newWitnessed && f.earlierWitnessed) return Standing::Other;
  return Standing::Undecided;
}

// What one entry's files are now, told once.
struct FolderCommit::EntryState {
  Standing target = Standing::Absent;
  bool ready = false;             // the temporary holds the new file
  bool temporaryPresent = false;  // anything stands under the temporary's name
  bool keepPresent = false;       // anything stands under the keep name
  bool keepHolds = false;         // the keep name holds the earlier file
  bool folder = false;            // a folder stands in the target's place
  bool newByIdentity = false;     // the target is the new file itself: its inode, size and time
};

// Whether the folder's files were all numbered anew since the journal was written: a copy
// of the folder, or a disk that numbers its files at each mount. Only the journals of
// earlier versions, which recorded no digests, need to know: a file's size is all that is
// left of what it is then.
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

// An entry in two steps: the facts of its names (what stands at its target, temporary and
// keep names, their identities; their digests read only where a rule needs them, and only
// of plain files and links), then the rules (TargetStanding for the target) answer. The
// temporary holds the new file when it is this user's plain file, the new file itself or its
// bytes; the keep name holds the earlier file when it is a plain file or a link, the earlier
// file itself or its bytes (whoever owns it: the journal made it).
namespace {

// Whether the keep name holds the entry's earlier file: a plain file or a link, the earlier
// file itself or its bytes (whoever owns it: the journal made it). Journals of the version
// before digests: its size and time, its link with the target, or after a copy that lost
// every time, its size; the first journals: any plain file of this user's.
bool KeepHolds(const JournalEntry& e, const NameFacts& keep, const NameFacts& target, bool digests, bool renumbered) {
  if (!keep.present()) return false;
  if (e.removal ? !e.earlier.known() : !e.replacement.known()) return keep.regular() && keep.own();
  if (digests) return (keep.regular() || keep.link()) && (keep.IsFile(e.earlier) || keep.Holds(e.earlierDigest));
  const bool keepLinked = keep.SameFileAs(target);
  return (keep.regular() || keep.link()) && keep.own() &&
         (SameSizeAndTime(keep.stat(), e.earlier) || keepLinked ||
          (renumbered && keep.regular() && keep.stat().st_size == e.earlier.size));
}

}  // namespace

FolderCommit::EntryState FolderCommit::Classify(const JournalEntry& e, bool renumbered) const {
  EntryState s;
  const NameFacts target(Path(e.target));
  const NameFacts keep = e.keep.empty() ? NameFacts() : NameFacts(Path(e.keep));
  const NameFacts temporary = e.removal ? NameFacts() : NameFacts(Path(e.temporary));
  s.keepHolds = KeepHolds(e, keep, target, JournalHasDigests(journal_), renumbered);
  s.keepPresent = keep.present();
  s.temporaryPresent = temporary.present();
  s.folder = target.folder();
  s.newByIdentity = !e.removal && target.IsFile(e.replacement);
  // The first journals recorded names only: what a file is follows from the names left.
  if (e.removal ? !e.earlier.known() : !e.replacement.known()) {
    const bool keepLinked = keep.SameFileAs(target);
    s.ready = temporary.regular() && temporary.own();
    if (!target.present())
      s.target = Standing::Absent;
    else if (!target.regular())
      s.target = Standing::Other;
    else
      // A member whose temporary is gone was put in place, unless the target is still the
      // keep name's file; what a removal's target names is the earlier file.
      s.target = !e.removal && !temporary.present() && !keepLinked ? Standing::New : Standing::Earlier;
    return s;
  }
  if (JournalHasDigests(journal_)) {
    s.ready = temporary.regular() && temporary.own() &&
              (temporary.IsFile(e.replacement) || temporary.Holds(e.replacementDigest));
    TargetFacts facts;
    facts.kind = KindOf(target);
    facts.member = !e.removal;
    facts.isNewFile = !e.removal && target.IsFile(e.replacement);
    facts.isEarlierFile = target.IsFile(e.earlier);
    facts.holdsNewBytes = [&] { return target.Holds(e.replacementDigest); };
    facts.holdsEarlierBytes = [&] { return target.Holds(e.earlierDigest); };
    s.target = TargetStanding(facts);
    return s;
  }
  // Journals of the version before digests: the identities, else the bytes of the names that
  // the identities witness.
  s.ready = temporary.regular() && temporary.own() && temporary.stat().st_size == e.replacement.size &&
            (SameTime(temporary.stat(), e.replacement) || renumbered);
  LegacyTargetFacts facts;
  facts.kind = KindOf(target);
  facts.member = !e.removal;
  facts.isNewFile = !e.removal && target.IsFile(e.replacement);
  facts.isEarlierFile = target.IsFile(e.earlier);
  facts.likeNew = !e.removal && target.regular() && SameSizeAndTime(target.stat(), e.replacement);
  facts.likeEarlier = target.present() && SameSizeAndTime(target.stat(), e.earlier);
  facts.linkedToKeepWithEarlierSize = keep.SameFileAs(target) && target.stat().st_size == e.earlier.size;
  facts.newWitnessed = e.removal || s.ready;
  facts.earlierWitnessed = e.keep.empty() || (s.keepHolds && keep.regular());
  facts.sameBytesAsTemporary = [&] { return s.ready && SameBytes(Path(e.target), Path(e.temporary)); };
  facts.sameBytesAsKeep = [&] { return s.keepHolds && keep.regular() && SameBytes(Path(e.target), Path(e.keep)); };
  s.target = LegacyTargetStanding(facts);
  return s;
}

std::vector<FolderCommit::EntryState> FolderCommit::ClassifyAll() const {
  const bool renumbered = !JournalHasDigests(journal_) && Renumbered();
  std::vector<EntryState> states;
  states.reserve(journal_.entries.size());
  for (const JournalEntry& e : journal_.entries) states.push_back(Classify(e, renumbered));
  return states;
}

// Whether the forward play had ended and only its end was cut short: every temporary name is
// gone, and no file of the set is still the earlier one (each was replaced, or removed), so
// every rename was made. The keep names are made in the journal's order before anything is
// replaced and dropped in the same order once every file is in place: one missing before
// those still there is one dropped, and tells that the play had ended (one missing after
// them, one not yet made). A file that had no earlier one and is not there tells nothing by
// itself (its new file may have been lost before its rename), but the renames too are made
// in the journal's order: a later file that is the new one shows that it had been put in
// place. Where every member that is there is the new file itself (its inode, size and time),
// the folder is the one the play was made in, and a temporary name that is gone was renamed.
// The set is then complete whatever was changed or removed since: nothing is put back over a
// complete run's results.
bool FolderCommit::ForwardFinished(const std::vector<EntryState>& states) const {
  if (journal_.undo) return false;
  bool anyPresent = false, anyAbsent = false, absentAfterPresent = false, anyNew = false, anyMember = false;
  std::size_t lastRenamed = 0;      // one past the last member that is the new file, and no other
  std::vector<std::size_t> unseen;  // members without an earlier file that are not there
  bool byIdentity = true, anyByIdentity = false;
  for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
    const JournalEntry& e = journal_.entries[i];
    const EntryState& s = states[i];
    if (!e.keep.empty()) {
      absentAfterPresent = absentAfterPresent || (anyPresent && !s.keepPresent);
      anyPresent = anyPresent || s.keepPresent;
      anyAbsent = anyAbsent || !s.keepPresent;
    }
    if (s.target == Standing::Earlier || s.target == Standing::Undecided) return false;
    if (e.removal) continue;
    anyMember = true;
    if (s.temporaryPresent) return false;
    anyNew = anyNew || s.target == Standing::New || s.target == Standing::Either;
    if (s.target == Standing::New) lastRenamed = i + 1;
    if (e.keep.empty() && s.target == Standing::Absent) unseen.push_back(i);
    byIdentity = byIdentity && (s.newByIdentity || s.target == Standing::Absent);
    anyByIdentity = anyByIdentity || s.newByIdentity;
  }
  // Every member there is the new file itself: the folder is the one the commit played in,
  // where a temporary name goes only by its rename. A member missing was put in place, and
  // moved away since.
  if (anyByIdentity && byIdentity) return true;
  if (absentAfterPresent) return false;
  if (anyAbsent) return true;  // keep names being dropped
  if (std::any_of(unseen.begin(), unseen.end(), [&](std::size_t i) { return i >= lastRenamed; })) return false;
  return anyNew || (!anyMember && !anyPresent);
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
  // files it holds. It is written whole and made durable under a temporary name first, and
  // takes its journal's name only then: a journal under that name is never empty, nor cut
  // short, unless it was damaged since. Its name carries its project, so that a journal that
  // cannot be read still tells whose files it may hold.
  std::string written;
  const int fd = CreateHeldFile(folder_, ".vd2-", ".tmp", written, 0644);
  if (fd < 0) {
    failedPath_ = folder_;
    return errno;
  }
  path = (fs::path(folder_) / JournalNameFor(static_cast<unsigned long>(::getpid()), NextSerial(), journal_.project))
             .string();
  int error = calls::Write(fd, text, FileCall::JournalWrite) ? 0 : errno;
  if (error == 0 && calls::Fsync(fd) != 0) error = errno;
  if (error == 0 && calls::RenameJournal(written.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    failedPath_ = path;
    ::unlink(written.c_str());
    ::close(fd);
    return error;
  }
  // The file stays held through its descriptor under its new name.
  Adopt(path, fd, text.size());
  std::size_t made = 0;  // entries whose keep name is made
  while (error == 0 && made < journal_.entries.size()) {
    const JournalEntry& e = journal_.entries[made];
    if (!e.keep.empty()) error = MakeKeep(folder_, Path(e.target), Path(e.keep));
    if (error == 0) ++made;
  }
  failed_ = made < journal_.entries.size() ? made : 0;
  // The journal's name, the keep names and the temporary files' names reach the disk
  // together, before anything is replaced.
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
    if (e.removal) {
      // A target that is not the earlier file (gone, or put there by someone else since) is
      // not this commit's to remove. One whose keep name holds another file goes all the
      // same: the forward play never turns back, and the file under the keep name is left.
      if (s.target == Standing::Other) changedSince_.push_back(e.target);
      if (s.target != Standing::Earlier && s.target != Standing::Either) continue;
      steps[i] = s.keepHolds || s.keepPresent ? Step::Unlink : Step::RenameToKeep;
      continue;
    }
    if (s.target == Standing::New || (s.target == Standing::Either && !s.ready)) continue;
    if (s.target == Standing::Other) {
      if (blocked == 0) failed_ = i;
      if (blocked == 0 || s.folder) blocked = s.folder ? EISDIR : EEXIST;
      inTheWay_.push_back(e.target);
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
  // is absent, as it was). A keep name is never named as in the way: it may hold the only
  // copy of an earlier file.
  enum class Step { None, PutBack, DropKeep, RemoveNew };
  std::vector<Step> steps(journal_.entries.size(), Step::None);
  for (std::size_t i = journal_.entries.size(); i-- > 0;) {
    const JournalEntry& e = journal_.entries[i];
    const EntryState& s = states[i];
    if (e.keep.empty()) {
      // There was no earlier file: the new one goes; a file someone put there since stays.
      if (s.target == Standing::New || s.target == Standing::Either)
        steps[i] = Step::RemoveNew;
      else if (s.target != Standing::Absent)
        changedSince_.push_back(e.target);
      continue;
    }
    switch (s.target) {
      case Standing::Earlier:
      case Standing::Either:
        // Not replaced yet, or put back already: the keep name is not needed.
        if (s.keepHolds) steps[i] = Step::DropKeep;
        continue;
      case Standing::New:
      case Standing::Absent:
        if (s.keepHolds)
          steps[i] = Step::PutBack;
        else
          earlierLost_.push_back(e.target);  // the earlier file is nowhere: what stands there stays
        continue;
      case Standing::Undecided:  // never met: Play stops before
      case Standing::Other:
        // Put there by someone else since: it stays, and the earlier file under its keep name
        // waits until it is moved away. Without the earlier file anywhere, it stays as it is.
        if (s.keepHolds)
          inTheWay_.push_back(e.target);
        else
          changedSince_.push_back(e.target);
        continue;
    }
  }
  if (!inTheWay_.empty()) {
    // Nothing is put back; every earlier file not in place stays under its keep name.
    for (std::size_t i = 0; i < journal_.entries.size(); ++i)
      if (states[i].keepHolds && states[i].target != Standing::Earlier && states[i].target != Standing::Either)
        earlierInKeeps_.push_back(journal_.entries[i].target + kKeepArrow + journal_.entries[i].keep);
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
          earlierInKeeps_.push_back(e.target + kKeepArrow + e.keep);
        break;
    }
  }
  return earlierInKeeps_.empty() && !stepFailed_ ? 0 : EIO;
}

int FolderCommit::Play() {
  earlierInKeeps_.clear();
  inTheWay_.clear();
  changedSince_.clear();
  goneSince_.clear();
  earlierLost_.clear();
  stepFailed_ = false;
  undecided_ = false;
  finishedBefore_ = false;
  const std::vector<EntryState> states = ClassifyAll();
  // A journal of an earlier version that cannot tell which files are whose is played in
  // neither direction: it is refused as one that cannot be read, and every file stays.
  if (std::any_of(states.begin(), states.end(), [](const EntryState& s) { return s.target == Standing::Undecided; })) {
    undecided_ = true;
    // Which keep name holds which earlier file, as the journal (whole, if not proof enough)
    // says: the user takes out what they need.
    for (std::size_t i = 0; i < journal_.entries.size(); ++i)
      if (states[i].keepPresent)
        earlierInKeeps_.push_back(journal_.entries[i].target + kKeepArrow + journal_.entries[i].keep);
    return ENOTRECOVERABLE;
  }
  if (ForwardFinished(states)) {
    finishedBefore_ = true;
    for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
      const JournalEntry& e = journal_.entries[i];
      if (e.removal) {
        // Removed by the forward play: a file there now was put there since.
        if (states[i].target != Standing::Absent) changedSince_.push_back(e.target);
        continue;
      }
      if (states[i].target == Standing::Absent)
        goneSince_.push_back(e.target);
      else if (states[i].target != Standing::New && states[i].target != Standing::Either)
        changedSince_.push_back(e.target);
    }
    return 0;
  }
  // A new file that is neither in place nor ready: the set can only be undone, and is, once
  // that is sure on the disk. (Another file in its place is in the way, whichever the
  // direction: it is named, and nothing is changed.)
  if (!journal_.undo && NewFileLost(states) && !MarkUndo()) return EAGAIN;
  return journal_.undo ? PlayBackward(states) : PlayForward(states);
}

bool FolderCommit::NewFileLost(const std::vector<EntryState>& states) const {
  for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
    const Standing t = states[i].target;
    if (!journal_.entries[i].removal && t != Standing::New && t != Standing::Either && t != Standing::Other &&
        !states[i].ready)
      return true;
  }
  return false;
}

bool FolderCommit::NewFileLost() const { return NewFileLost(ClassifyAll()); }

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

bool FolderCommit::DropKeeps(bool earlier) {
  // Every keep name this journal made that holds its earlier file goes, whoever owns the file
  // (the administrator's run over another user's results makes keep names of that user's).
  // Only the keep names are looked at again (a removal's earlier file may have just taken its
  // keep name): the files put in place are not read twice.
  const bool digests = JournalHasDigests(journal_);
  const bool renumbered = !digests && Renumbered();
  bool allGone = true;
  const auto drop = [&](const std::string& keep) {
    if (calls::Unlink(keep.c_str()) != 0 && errno != ENOENT) allGone = false;
  };
  for (const JournalEntry& e : journal_.entries) {
    if (e.keep.empty()) continue;
    const std::string keep = Path(e.keep);
    const NameFacts facts(keep);
    if (!facts.present()) continue;
    if (KeepHolds(e, facts, NameFacts(Path(e.target)), digests, renumbered)) {
      // After an undoing, an earlier file still under its keep name was not put back.
      if (earlier)
        drop(keep);
      else
        allGone = false;
      continue;
    }
    // Journals of earlier versions cannot tell what else it holds: the cleaning looks at it.
    if (!digests || !(facts.regular() || facts.link())) continue;
    // Not the earlier file (its digest says so): the user wrote to it. A second name of a
    // file the user kept goes; bytes found nowhere else are the user's, under a name of their
    // own.
    if (BytesUnderAnotherName(folder_, e.keep, facts.stat())) {
      drop(keep);
    } else if (const std::optional<std::string> handed = HandOverKeep(folder_, e.keep, e.target, kUsersKeepSuffix)) {
      changedSince_.push_back(*handed);
    } else {
      allGone = false;
    }
  }
  return allGone;
}

void FolderCommit::Abandon() {
  // Only keep names that are a second name of the earlier file still in place (or its copy,
  // where the disk has no links) go: nothing else was made.
  const bool digests = JournalHasDigests(journal_);
  for (const JournalEntry& e : journal_.entries) {
    if (e.keep.empty()) continue;
    const NameFacts keep(Path(e.keep)), target(Path(e.target));
    if (keep.SameFileAs(target) || (target.IsFile(e.earlier) && KeepHolds(e, keep, target, digests, false)))
      (void)::unlink(Path(e.keep).c_str());
  }
  RemoveJournal();
  (void)SyncFolder(folder_);
}

bool FolderCommit::SettleForward() {
  // The renames reach the disk before the earlier files go; until they have, the journal
  // and the keep names stay for the next use of the folder.
  if (!SyncFolder(folder_)) return false;
  const bool keepsGone = DropKeeps(true);
  // The later write replaces its twins in other cases: this user's own; another user's file
  // stays (the writer refuses a set beside one).
  for (const JournalEntry& e : journal_.entries)
    if (!e.removal) RemoveOwnCaseTwins(Path(e.target));
  // A keep name left behind would be nobody's once its journal is gone: the journal stays
  // for the next use, which drops it again.
  if (keepsGone) RemoveJournal();
  return SyncFolder(folder_);
}

bool FolderCommit::SettleBackward() {
  // The put-back renames reach the disk before the journal goes.
  if (!SyncFolder(folder_)) return false;
  for (const JournalEntry& e : journal_.entries)
    if (!e.removal && OwnRegular(Lstat(Path(e.temporary)))) ::unlink(Path(e.temporary).c_str());
  // What stands under a keep name now is not the earlier file: the user's, as forward.
  if (DropKeeps(false)) RemoveJournal();
  return SyncFolder(folder_);
}

RecoveredCommit FolderCommit::Settle() {
  using Outcome = RecoveredCommit::Outcome;
  RecoveredCommit report;
  report.folder = folder_;
  report.journal = journalPath_;
  for (const JournalEntry& e : journal_.entries) report.files.push_back(e.target);
  const int error = Play();
  const auto lists = [&] {
    report.inTheWay = inTheWay_;
    report.changedSince = changedSince_;
    report.goneSince = goneSince_;
    report.earlierLost = earlierLost_;
    report.earlierInKeeps = earlierInKeeps_;
  };
  lists();
  if (!inTheWay_.empty() || undecided_ || (error != 0 && earlierInKeeps_.empty())) {
    report.outcome = Outcome::Unsettled;
    report.undecided = undecided_;
    return report;
  }
  if (!journal_.undo) {
    report.outcome = Outcome::Completed;
    (void)SettleForward();
    lists();  // with what the user had written under a keep name, handed over
    // Every file was in place already, as it is now: only the tidying was left.
    report.quiet = finishedBefore_ && changedSince_.empty() && goneSince_.empty();
    return report;
  }
  if (!earlierInKeeps_.empty()) {
    report.outcome = Outcome::Failed;
    return report;
  }
  report.outcome = Outcome::Undone;
  (void)SettleBackward();
  lists();  // with what the user had written under a keep name, handed over
  return report;
}

}  // namespace resultfiles
