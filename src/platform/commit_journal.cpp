#include "platform/commit_journal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <set>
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
    // the folder); a cleaner may take the new file for a moment, and remove it: the file
    // held must be the one under the name.
    const bool moded = ::fchmod(fd, mode) == 0;
    const int modeError = errno;
    const bool locked = moded && TryLockFile(fd);
    const int lockError = moded ? errno : modeError;
    if (locked && StillNamed(fd, path)) return fd;
    // Not held: the file goes again (unless a cleaner has taken it already), so that no file
    // of this attempt is left behind.
    if (StillNamed(fd, path)) ::unlink(path.c_str());
    ::close(fd);
    if (!moded || attempt == 100) {
      errno = locked ? EAGAIN : lockError;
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
  else if (!S_ISREG(st.st_mode) || (replacement.known() && IdOfStat(st) != replacement))
    error = ENOENT;
  else if (static_cast<int>(st.st_mode & 07777) != mode && ::fchmod(fd, static_cast<mode_t>(mode)) != 0)
    error = errno;
  ::close(fd);
  return error;
}

enum class Is { Absent, Earlier, New, Other };

}  // namespace

// What one entry's files are now, told once by what they are.
struct FolderCommit::EntryState {
  Is target = Is::Absent;
  bool ready = false;        // the temporary is the new file
  bool keepPresent = false;  // anything stands under the keep name
  bool keepHolds = false;    // the keep name holds the earlier file (its link, or its copy)
  bool folder = false;       // a folder stands in the target's place
};

FolderCommit::EntryState FolderCommit::Classify(const JournalEntry& e) const {
  EntryState s;
  const std::optional<struct stat> target = Lstat(Path(e.target));
  const std::optional<struct stat> keep = e.keep.empty() ? std::nullopt : Lstat(Path(e.keep));
  const std::optional<struct stat> temporary = e.removal ? std::nullopt : Lstat(Path(e.temporary));
  // The first journals recorded names only: what a file is follows from the names left.
  const bool namesOnly = e.removal ? !e.earlier.known() : !e.replacement.known();
  const bool keepLinked = keep && target && keep->st_dev == target->st_dev && keep->st_ino == target->st_ino;
  s.keepPresent = keep.has_value();
  if (OwnRegular(keep)) {
    // The earlier file itself (a link of it), or its copy: either has its size and time. An
    // inode alone tells nothing once the earlier file is gone: the next file may take it.
    const FileId k = IdOfStat(*keep);
    s.keepHolds = namesOnly || (k.size == e.earlier.size && k.seconds == e.earlier.seconds &&
                                k.nanoseconds == e.earlier.nanoseconds);
  }
  s.ready = OwnRegular(temporary) && (namesOnly || IdOfStat(*temporary) == e.replacement);
  if (!target) {
    s.target = Is::Absent;
  } else if (!namesOnly) {
    const FileId now = IdOfStat(*target);
    if (!e.removal && now == e.replacement)
      s.target = Is::New;
    else if (e.earlier.known() && now == e.earlier)
      s.target = Is::Earlier;
    else
      s.target = Is::Other;
  } else if (!S_ISREG(target->st_mode)) {
    s.target = Is::Other;
  } else {
    // A member whose temporary is gone was put in place, unless the target is still the
    // keep name's file; what a removal's target names is the earlier file.
    s.target = !e.removal && !temporary && !keepLinked ? Is::New : Is::Earlier;
  }
  s.folder = target && S_ISDIR(target->st_mode);
  return s;
}

FolderCommit::FolderCommit(const std::string& folder, Journal journal)
    : folder_(FolderName(folder)), journal_(std::move(journal)) {}

FolderCommit::FolderCommit(FolderCommit&& other) noexcept
    : folder_(std::move(other.folder_)),
      journal_(std::move(other.journal_)),
      journalPath_(std::move(other.journalPath_)),
      fd_(other.fd_),
      length_(other.length_),
      failed_(other.failed_),
      failedPath_(std::move(other.failedPath_)),
      kept_(std::move(other.kept_)),
      others_(std::move(other.others_)) {
  other.fd_ = -1;
  other.journalPath_.clear();
}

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

int FolderCommit::ForwardEntry(const JournalEntry& e, const EntryState& s) {
  const std::string target = Path(e.target);
  if (e.removal) {
    switch (s.target) {
      case Is::Absent:
      case Is::New: return 0;
      case Is::Other: return 0;  // put there by someone else since: not this commit's to remove
      case Is::Earlier: break;
    }
    if (s.keepHolds) return calls::Unlink(target.c_str()) == 0 ? 0 : errno;
    if (!s.keepPresent) return calls::Rename(target.c_str(), Path(e.keep).c_str()) == 0 ? 0 : errno;
    others_.push_back(e.keep);  // the keep name holds another file: neither is touched
    return EEXIST;
  }
  switch (s.target) {
    case Is::New: return 0;
    case Is::Other: others_.push_back(e.target); return s.folder ? EISDIR : EEXIST;
    case Is::Earlier:
    case Is::Absent: break;
  }
  if (!s.ready) return ENOENT;  // the new file is lost
  const std::string temporary = Path(e.temporary);
  if (e.mode >= 0)
    if (const int error = SetFinalMode(temporary, e.replacement, e.mode); error != 0) return error;
  return calls::Rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

bool FolderCommit::BackwardEntry(const JournalEntry& e, const EntryState& s) {
  const std::string target = Path(e.target);
  if (e.keep.empty()) {
    // There was no earlier file: the new one goes; a file someone put there since stays.
    return s.target != Is::New || calls::Unlink(target.c_str()) == 0;
  }
  const std::string keep = Path(e.keep);
  switch (s.target) {
    case Is::Earlier:
      // Not replaced yet, or put back already: the keep name is not needed.
      return !s.keepHolds || calls::Unlink(keep.c_str()) == 0;
    case Is::New:
    case Is::Absent:
      if (s.keepHolds) return calls::Rename(keep.c_str(), target.c_str()) == 0;
      // Nothing that holds the earlier file: it cannot be put back over the new one.
      return s.target == Is::Absent && !s.keepPresent;
    case Is::Other: break;
  }
  // Another file stands there now, put there since by someone else: it stays, and so does
  // the earlier file under its keep name, for the user to choose.
  if (!s.keepHolds) return true;
  others_.push_back(e.target);
  return false;
}

int FolderCommit::Play() {
  kept_.clear();
  others_.clear();
  std::vector<EntryState> states;
  states.reserve(journal_.entries.size());
  for (const JournalEntry& e : journal_.entries) states.push_back(Classify(e));
  if (!journal_.undo) {
    // A new file that is neither in place nor ready: the set can only be undone, and is, once
    // that is sure on the disk.
    for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
      const JournalEntry& e = journal_.entries[i];
      if (e.removal || states[i].target == Is::New || states[i].ready) continue;
      if (!MarkUndo()) return -1;
      break;
    }
  }
  if (!journal_.undo) {
    for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
      if (const int error = ForwardEntry(journal_.entries[i], states[i]); error != 0) {
        failed_ = i;
        return error;
      }
    }
    return 0;
  }
  for (std::size_t i = journal_.entries.size(); i-- > 0;) {
    const JournalEntry& e = journal_.entries[i];
    if (!BackwardEntry(e, states[i])) kept_.push_back(e.target + " ← " + e.keep);
  }
  return kept_.empty() ? 0 : EIO;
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

bool FolderCommit::UnmarkUndo() {
  if (!journal_.undo) return true;
  if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(length_)) != 0 || calls::Fsync(fd_) != 0) return false;
  journal_.undo = false;
  return true;
}

void FolderCommit::DropKeeps() {
  for (const JournalEntry& e : journal_.entries)
    if (!e.keep.empty() && OwnRegular(Lstat(Path(e.keep)))) calls::Unlink(Path(e.keep).c_str());
}

bool FolderCommit::SettleForward() {
  // The renames reach the disk before the earlier files go; until they have, the journal
  // and the keep names stay for the next use of the folder.
  if (!SyncFolder(folder_)) return false;
  DropKeeps();
  for (const JournalEntry& e : journal_.entries) {
    if (e.removal) continue;
    // The later write replaces its twins in other cases.
    const std::string want = AsciiLower(e.target);
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name != e.target && AsciiLower(name) == want) calls::Unlink(it->path().c_str());
    }
  }
  RemoveJournal();
  return SyncFolder(folder_);
}

void FolderCommit::SettleBackward() {
  for (const JournalEntry& e : journal_.entries)
    if (!e.removal && OwnRegular(Lstat(Path(e.temporary)))) ::unlink(Path(e.temporary).c_str());
  RemoveJournal();
  SyncFolder(folder_);
}

void FolderCommit::Abandon() {
  // Nothing was replaced: every target is the earlier file and its keep name goes.
  (void)MarkUndo();
  (void)Play();
  SettleBackward();
}

RecoveredCommit FolderCommit::Settle() {
  using Outcome = RecoveredCommit::Outcome;
  RecoveredCommit report;
  report.folder = folder_;
  for (const JournalEntry& e : journal_.entries) report.files.push_back(e.target);
  const int error = Play();
  report.others = others_;
  if (!journal_.undo) {
    report.outcome = error == 0 ? Outcome::Completed : Outcome::Unsettled;
    if (error == 0) (void)SettleForward();
    return report;
  }
  if (!kept_.empty()) {
    report.outcome = Outcome::Failed;
    report.kept = kept_;
    return report;
  }
  report.outcome = Outcome::Undone;
  SettleBackward();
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

// A journal's text read without taking it; none when it cannot be read.
std::optional<std::string> PeekJournalText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text = ReadJournalText(fd);
  ::close(fd);
  return text;
}

// A journal file in a folder: a plain file under a journal's name (anything else under
// such a name is no file of this program's).
struct JournalFile {
  std::string path;
  uid_t owner = 0;
};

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

std::string UserName(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name && pw->pw_name[0] != '\0') return pw->pw_name;
  return std::to_string(uid);
}

std::string JournalLine(const JournalFile& j) {
  return "ジャーナル：" + j.path + "（所有者：" + UserName(j.owner) + "）";
}

// Settles one journal of this user's, under its project's lock.
std::optional<RecoveredCommit> RecoverJournal(const std::string& dir, const JournalFile& file) {
  // The project's lock comes first: while a run of the project holds it, its journals are
  // left to that run, and while this recovery holds it, no run of the project starts.
  const std::optional<std::string> peeked = PeekJournalText(file.path);
  if (!peeked) return std::nullopt;
  const std::optional<Journal> first = ParseJournal(*peeked);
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
    // Never written: nothing was replaced after it.
    ::unlink(file.path.c_str());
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
  std::string text = "前回、ファイルの書き込みが途中で止まっていました。\r";
  switch (c.outcome) {
    case RecoveredCommit::Outcome::Completed:
      text += "書き込みを完了しました。次のファイルはすべて新しい内容です。";
      break;
    case RecoveredCommit::Outcome::Undone:
      text += "書き込みを取り消しました。次のファイルはすべて前の内容のままです。";
      break;
    case RecoveredCommit::Outcome::Failed:
      text += "次のファイルを前の内容に戻せませんでした。前の内容は「←」の右のファイルに残っています。";
      break;
    case RecoveredCommit::Outcome::Unsettled:
      text +=
          "書き込みを仕上げられませんでした。次のファイルは、まだ新しい内容と前の内容が混ざっているかもしれません。"
          "次にこのフォルダを使うときに、もう一度仕上げます。";
      break;
  }
  text += "\rフォルダ：" + c.folder;
  text += JoinLines(c.outcome == RecoveredCommit::Outcome::Failed ? c.kept : c.files);
  if (!c.others.empty()) {
    text += "\r次のファイルは、この書き込みのものではないため、そのままにしてあります。";
    text += JoinLines(c.others);
  }
  return text;
}

void RefuseOverUnsettled(const std::string& folder, const std::vector<std::string>& names) {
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
    // commit never names the project's files.
    const std::optional<std::string> text = PeekJournalText(j.path);
    if (text && text->empty()) continue;  // never written: nothing was replaced after it
    const bool own = j.owner == ::geteuid();
    if (const std::optional<Journal> journal = text ? ParseJournal(*text) : std::nullopt) {
      std::vector<std::string> files;
      for (const JournalEntry& e : journal->entries) files.push_back(e.target);
      for (const std::string& file : files) {
        if (wanted.count(AsciiLower(file)) == 0) continue;
        refuse((fs::path(dir) / file).string(), files,
               own ? std::string(kUnsettledSetText) : std::string(kForeignJournalText) + "\r" + JournalLine(j));
      }
      continue;
    }
    // Not understood: whatever it may name is refused.
    const JournalHints hints = text ? HintsOfJournal(*text) : JournalHints{};
    bool mayName = hints.project.empty() ? hints.targets.empty() : projects.count(hints.project) != 0;
    for (const std::string& t : hints.targets) mayName = mayName || wanted.count(t) != 0;
    if (mayName) refuse(j.path, hints.targets, std::string(kJournalNotUnderstoodText) + "\r" + JournalLine(j));
  }
}

void RecoverFolderBeside(const std::string& path, const std::vector<std::string>& targets) {
  const std::string folder = fs::path(path).parent_path().string();
  for (const RecoveredCommit& c : RecoverFolder(folder)) {
    UI().MessageBox(RecoveredCommitText(c), MsgButtons::OK,
                    c.outcome == RecoveredCommit::Outcome::Completed || c.outcome == RecoveredCommit::Outcome::Undone
                        ? MsgIcon::Information
                        : MsgIcon::Exclamation,
                    {});
  }
  std::vector<std::string> names;
  for (const std::string& t : targets) names.push_back(fs::path(t).filename().string());
  RefuseOverUnsettled(folder, names);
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
    const std::optional<std::string> text = PeekJournalText(j.path);
    if (text && text->empty()) continue;
    const std::optional<Journal> journal = text ? ParseJournal(*text) : std::nullopt;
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
    // Only this user's own files: another user's are theirs to clean.
    if (!OwnRegular(Lstat(path))) continue;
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

}  // namespace platform
