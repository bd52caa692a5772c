#include "platform/commit_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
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

// ---------------------------------------------------------------- locks

// A lock on an open file that the kernel drops with the last descriptor of it, whatever
// process or thread holds it: an open-file-description lock, or flock where the file system
// has none. Exclusive for a file this process writes; shared (refused while anyone holds the
// exclusive one) for a file it may only read.
bool TryLock(int fd, bool shared = false) {
  struct flock lock {};
  lock.l_type = shared ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno == EINVAL || errno == ENOLCK) return ::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name still refers to the open file (nobody removed or replaced it meanwhile).
bool StillNamed(int fd, const std::string& path) {
  struct stat mine {
  }, named{};
  return ::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(mine, named);
}

FileId IdOfStat(const struct stat& st) {
  FileId id;
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::int64_t>(st.st_size);
  id.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  id.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return id;
}

// ---------------------------------------------------------------- names

bool IsDecimal(std::string_view s, std::size_t maxDigits) {
  return !s.empty() && s.size() <= maxDigits &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

enum class DebrisKind { None, Temporary, Keep, Journal, Lock };

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "<pid>-<n>": a process id and a serial number.
bool IsOwnerAndSerial(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  return dash != std::string_view::npos && IsDecimal(rest.substr(0, dash), 10) && IsDecimal(rest.substr(dash + 1), 20);
}

constexpr std::string_view kLockPrefix = ".vd2-lock-";

// What a name of this program's own files in a project folder is.
DebrisKind KindOf(std::string_view name) {
  if (StartsWith(name, ".vd2-journal-"))
    return IsOwnerAndSerial(name.substr(13)) ? DebrisKind::Journal : DebrisKind::None;
  if (StartsWith(name, ".vd2-keep-")) return IsOwnerAndSerial(name.substr(10)) ? DebrisKind::Keep : DebrisKind::None;
  if (StartsWith(name, kLockPrefix)) return name.size() > kLockPrefix.size() ? DebrisKind::Lock : DebrisKind::None;
  if (StartsWith(name, ".vd2-") && name.size() > 9 && name.substr(name.size() - 4) == ".tmp")
    return IsOwnerAndSerial(name.substr(5, name.size() - 9)) ? DebrisKind::Temporary : DebrisKind::None;
  return DebrisKind::None;
}

// A plain file name: no folder part, not "." or "..", nothing the journal could not hold.
bool IsPlainName(std::string_view s) {
  return !s.empty() && s != "." && s != ".." && s.size() <= 4096 && s.find('/') == std::string_view::npos &&
         s.find('\0') == std::string_view::npos;
}

// ---------------------------------------------------------------- journal text

constexpr std::string_view kJournalHeading = "vd2-journal 2";
constexpr std::string_view kNamesOnlyHeading = "vd2-journal 1";  // earlier versions
constexpr std::size_t kJournalLimit = 1 << 20;
constexpr std::size_t kJournalEntriesLimit = 1000;
constexpr std::string_view kUndoMark = "undo\n";

void AppendEscaped(std::string& out, std::string_view name) {
  for (char c : name) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      static const char* const kHex = "0123456789ABCDEF";
      out += '%';
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
}

std::optional<std::string> Unescaped(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;
    int v = 0;
    for (int k = 1; k <= 2; ++k) {
      const char c = field[i + static_cast<std::size_t>(k)];
      v = v * 16 + (c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1000);
    }
    if (v < 0) return std::nullopt;
    out += static_cast<char>(v);
    i += 2;
  }
  return out;
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// "-" for no file, else "<inode>.<size>.<seconds>.<nanoseconds>".
std::string IdText(const FileId& id) {
  if (!id.known()) return "-";
  return std::to_string(id.inode) + '.' + std::to_string(id.size) + '.' + std::to_string(id.seconds) + '.' +
         std::to_string(id.nanoseconds);
}

std::optional<FileId> ParseId(std::string_view text) {
  if (text == "-") return FileId{};
  const std::vector<std::string_view> parts = Split(text, '.');
  if (parts.size() != 4) return std::nullopt;
  std::uint64_t values[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!IsDecimal(parts[static_cast<std::size_t>(i)], 19)) return std::nullopt;
    for (char c : parts[static_cast<std::size_t>(i)]) values[i] = values[i] * 10 + static_cast<unsigned>(c - '0');
    if (i > 0 && values[i] > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  }
  FileId id;
  id.inode = values[0];
  id.size = static_cast<std::int64_t>(values[1]);
  id.seconds = static_cast<std::int64_t>(values[2]);
  id.nanoseconds = static_cast<std::int64_t>(values[3]);
  return id;
}

}  // namespace

// ---------------------------------------------------------------- held files

unsigned long NextSerial() {
  // Started at random, so that processes of one id in different namespaces rarely meet.
  static std::atomic<unsigned long> serial{std::random_device{}() & 0x7fffffffUL};
  return ++serial;
}

int CreateHeldFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path) {
  for (int attempt = 0;; ++attempt) {
    path = (fs::path(FolderName(folder)) /
            (prefix + std::to_string(::getpid()) + '-' + std::to_string(NextSerial()) + suffix))
               .string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      return -1;
    }
    // A cleaner may take the new file for a moment, and remove it: the file held must be the
    // one under the name.
    const bool locked = TryLock(fd);
    const int lockError = errno;
    if (locked && StillNamed(fd, path)) return fd;
    // Not held: the file goes again (unless a cleaner has taken it already), so that no file
    // of this attempt is left behind.
    if (StillNamed(fd, path)) ::unlink(path.c_str());
    ::close(fd);
    if (attempt == 100) {
      errno = locked ? EAGAIN : lockError;
      return -1;
    }
  }
}

// ---------------------------------------------------------------- journal

std::string JournalText(const Journal& journal) {
  std::string text(kJournalHeading);
  text += '\n';
  for (const JournalEntry& e : journal.entries) {
    if (e.removal) {
      text += "R\t";
    } else {
      text += "M\t";
      AppendEscaped(text, e.temporary);
      text += '\t';
    }
    AppendEscaped(text, e.keep);
    text += '\t';
    AppendEscaped(text, e.target);
    if (!e.removal) text += '\t' + IdText(e.replacement);
    text += '\t' + IdText(e.earlier);
    text += '\n';
  }
  text += "end " + std::to_string(journal.entries.size()) + '\n';
  if (journal.undo) text += kUndoMark;
  return text;
}

std::optional<Journal> ParseJournal(std::string_view text) {
  if (text.size() > kJournalLimit || text.empty() || text.back() != '\n') return std::nullopt;
  text.remove_suffix(1);
  std::vector<std::string_view> lines = Split(text, '\n');
  Journal journal;
  if (!lines.empty() && lines.back() == "undo") {
    journal.undo = true;
    lines.pop_back();
  }
  if (lines.size() < 2) return std::nullopt;
  const bool withIds = lines.front() == kJournalHeading;
  if (!withIds && lines.front() != kNamesOnlyHeading) return std::nullopt;
  const std::size_t idFields = withIds ? 1 : 0;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (journal.entries.size() >= kJournalEntriesLimit) return std::nullopt;
    const std::vector<std::string_view> fields = Split(lines[i], '\t');
    JournalEntry e;
    std::optional<std::string> temporary, keep, target;
    std::optional<FileId> replacement = FileId{}, earlier = FileId{};
    if (fields.size() == 4 + 2 * idFields && fields[0] == "M") {
      temporary = Unescaped(fields[1]);
      keep = Unescaped(fields[2]);
      target = Unescaped(fields[3]);
      if (withIds) {
        replacement = ParseId(fields[4]);
        earlier = ParseId(fields[5]);
        if (!replacement || !replacement->known()) return std::nullopt;
      }
      if (!temporary || KindOf(*temporary) != DebrisKind::Temporary) return std::nullopt;
      e.temporary = *temporary;
    } else if (fields.size() == 3 + idFields && fields[0] == "R") {
      e.removal = true;
      keep = Unescaped(fields[1]);
      target = Unescaped(fields[2]);
      if (withIds) earlier = ParseId(fields[3]);
      if (!keep || keep->empty()) return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (!replacement || !earlier) return std::nullopt;
    if (!keep || !target || !IsPlainName(*target) || KindOf(*target) != DebrisKind::None) return std::nullopt;
    if (!keep->empty() && KindOf(*keep) != DebrisKind::Keep) return std::nullopt;
    // An earlier file has its keep name, and a keep name is of an earlier file.
    if (withIds && keep->empty() == earlier->known()) return std::nullopt;
    e.keep = *keep;
    e.target = *target;
    e.replacement = *replacement;
    e.earlier = *earlier;
    journal.entries.push_back(std::move(e));
  }
  if (lines.back() != "end " + std::to_string(journal.entries.size())) return std::nullopt;
  return journal;
}

FileId FileIdOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? IdOfStat(st) : FileId{};
}

std::optional<FileId> FileIdAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return IdOfStat(st);
}

// ---------------------------------------------------------------- the executor

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool SameFileAt(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && SameFile(sa, sb);
}

// A second name for a file: a hard link, or, where the file system has no links, a copy
// made whole and synced under a temporary name first, so that a keep name always holds a
// whole file. Returns 0 or the errno of the failure (the link's own, when no copy was tried).
int MakeKeep(const std::string& folder, const std::string& file, const std::string& keep) {
  if (calls::Link(file.c_str(), keep.c_str()) == 0) return 0;
  const int linkError = errno;
  if (linkError != EPERM && linkError != EMLINK && linkError != ENOTSUP && linkError != EOPNOTSUPP) return linkError;
  std::string copy;
  const int fd = CreateHeldFile(folder, ".vd2-", ".tmp", copy);
  if (fd < 0) return errno;
  ::close(fd);
  std::error_code ec;
  int error = 0;
  if (!fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec))
    error = ec.value() != 0 ? ec.value() : linkError;
  if (error == 0) {
    const int cfd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (cfd < 0 || calls::Fsync(cfd) != 0) error = errno != 0 ? errno : EIO;
    if (cfd >= 0) ::close(cfd);
  }
  if (error == 0 && calls::Rename(copy.c_str(), keep.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(copy.c_str());
  return error;
}

}  // namespace

FolderCommit::FolderCommit(const std::string& folder, Journal journal)
    : folder_(FolderName(folder)), journal_(std::move(journal)) {}

FolderCommit::FolderCommit(FolderCommit&& other) noexcept
    : folder_(std::move(other.folder_)),
      journal_(std::move(other.journal_)),
      journalPath_(std::move(other.journalPath_)),
      fd_(other.fd_),
      length_(other.length_),
      failed_(other.failed_) {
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
  const int fd = CreateHeldFile(folder_, ".vd2-journal-", "", path);
  if (fd < 0) {
    failed_ = 0;
    return errno;
  }
  Adopt(path, fd, text.size());
  // The journal's text is there before any keep name is made, so that a cleaner that finds a
  // keep name finds the journal that needs it.
  int error = calls::Write(fd_, text, FileCall::JournalWrite) ? 0 : errno;
  failed_ = 0;
  std::size_t made = 0;  // entries whose keep name is made
  while (error == 0 && made < journal_.entries.size()) {
    const JournalEntry& e = journal_.entries[made];
    if (!e.keep.empty()) error = MakeKeep(folder_, Path(e.target), Path(e.keep));
    if (error == 0) ++made;
  }
  failed_ = made < journal_.entries.size() ? made : 0;
  // The journal, the keep names and the temporary files' names reach the disk together,
  // before anything is replaced.
  if (error == 0 && calls::Fsync(fd_) != 0) error = errno;
  if (error == 0 && !SyncFolder(folder_)) error = errno != 0 ? errno : EIO;
  if (error == 0) return 0;
  for (std::size_t i = 0; i < made; ++i)
    if (!journal_.entries[i].keep.empty()) ::unlink(Path(journal_.entries[i].keep).c_str());
  ::unlink(journalPath_.c_str());
  ::close(fd_);
  fd_ = -1;
  journalPath_.clear();
  return error;
}

int FolderCommit::ForwardEntry(const JournalEntry& e) {
  const std::string target = Path(e.target);
  const std::optional<FileId> now = FileIdAt(target);
  if (e.removal) {
    if (!now) return 0;
    // A file put there by someone else since is not this commit's to remove.
    if (e.earlier.known() && now->inode != e.earlier.inode) return 0;
    const std::string keep = Path(e.keep);
    if (SameFileAt(keep, target)) return calls::Unlink(target.c_str()) == 0 ? 0 : errno;
    return calls::Rename(target.c_str(), keep.c_str()) == 0 ? 0 : errno;
  }
  if (now && e.replacement.known() && *now == e.replacement) return 0;  // in place already
  const std::string temporary = Path(e.temporary);
  if (!e.replacement.known()) {
    // A journal of names only: renamed when the temporary is gone and the target is not the earlier file.
    if (!Exists(temporary)) return now && !(e.keep.empty() ? false : SameFileAt(Path(e.keep), target)) ? 0 : ENOENT;
  } else {
    const std::optional<FileId> temp = FileIdAt(temporary);
    if (!temp || *temp != e.replacement) return ENOENT;  // the new file is lost
  }
  return calls::Rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

int FolderCommit::Forward() {
  for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
    const int error = ForwardEntry(journal_.entries[i]);
    if (error != 0) {
      failed_ = i;
      return error;
    }
  }
  return 0;
}

bool FolderCommit::MarkUndo() {
  if (journal_.undo) return true;
  if (fd_ < 0) return false;
  if (!calls::Write(fd_, kUndoMark, FileCall::MarkWrite, static_cast<off_t>(length_)) || calls::Fsync(fd_) != 0) {
    // A mark not sure to be on the disk is taken away again, so that the next use of the
    // folder completes the set, as nothing will have been put back. (Should it reach the disk
    // all the same, the set is undone instead: both are whole.)
    (void)::ftruncate(fd_, static_cast<off_t>(length_));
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

bool FolderCommit::BackwardEntry(const JournalEntry& e) {
  const std::string target = Path(e.target);
  const std::string keep = e.keep.empty() ? std::string() : Path(e.keep);
  const std::optional<FileId> now = FileIdAt(target);
  const bool kept = !keep.empty() && Exists(keep);
  // Whether the target is the new file of this commit (by what it is, or, in a journal of
  // names only, by the names that are left).
  bool isNew = false;
  if (!e.removal && now) {
    isNew = e.replacement.known() ? *now == e.replacement
                                  : !Exists(Path(e.temporary)) && !(kept && SameFileAt(keep, target));
  }
  if (e.keep.empty()) {
    // There was no earlier file: the new one goes.
    return !isNew || calls::Unlink(target.c_str()) == 0;
  }
  if (!kept) return !isNew;  // nothing to put back: the target is the earlier file, unless the new one took it
  if (now && SameFileAt(keep, target)) return calls::Unlink(keep.c_str()) == 0;  // not replaced yet
  if (!now || isNew) {
    // The keep name must hold the earlier file: its link, or (where the file system has no
    // links) a copy of it.
    if (e.earlier.known()) {
      const std::optional<FileId> k = FileIdAt(keep);
      if (!k || (k->inode != e.earlier.inode && k->size != e.earlier.size)) return false;
    }
    return calls::Rename(keep.c_str(), target.c_str()) == 0;
  }
  if (e.earlier.known() && now->inode == e.earlier.inode) return calls::Unlink(keep.c_str()) == 0;  // a copy's
  // Another file stands there now, put there since by someone else: it stays, and so does
  // the earlier file under its keep name, for the user to choose.
  return false;
}

std::vector<std::string> FolderCommit::Backward() {
  std::vector<std::string> left;
  for (auto it = journal_.entries.rbegin(); it != journal_.entries.rend(); ++it)
    if (!BackwardEntry(*it)) left.push_back(it->target + " ← " + it->keep);
  return left;
}

void FolderCommit::DropKeeps() {
  for (const JournalEntry& e : journal_.entries)
    if (!e.keep.empty()) calls::Unlink(Path(e.keep).c_str());
}

bool FolderCommit::SettleForward() {
  // The renames reach the disk before the earlier files go.
  const bool durable = SyncFolder(folder_);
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
  return SyncFolder(folder_) && durable;
}

void FolderCommit::SettleBackward() {
  for (const JournalEntry& e : journal_.entries)
    if (!e.removal) ::unlink(Path(e.temporary).c_str());
  RemoveJournal();
  SyncFolder(folder_);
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
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || !TryLock(fd_) || !StillNamed(fd_, path)) {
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

// Reads a journal through a descriptor just opened.
std::optional<std::string> ReadJournalText(int fd) {
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadOpenFile(fd, text, kJournalLimit)) return std::nullopt;
  return text;
}

// A journal read without taking it: empty when it cannot be read (another user's, or gone).
std::optional<Journal> PeekJournal(const std::string& path, bool& unreadable) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) unreadable = true;
    return std::nullopt;
  }
  const std::optional<std::string> text = ReadJournalText(fd);
  ::close(fd);
  std::optional<Journal> journal = text ? ParseJournal(*text) : std::nullopt;
  if (!journal) unreadable = true;
  return journal;
}

std::vector<std::string> JournalsIn(const std::string& dir) {
  std::vector<std::string> journals;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (KindOf(it->path().filename().string()) == DebrisKind::Journal) journals.push_back(it->path().string());
  std::sort(journals.begin(), journals.end());
  return journals;
}

RecoveredCommit Report(const std::string& dir, const Journal& j, RecoveredCommit::Outcome outcome) {
  RecoveredCommit report;
  report.outcome = outcome;
  report.folder = dir;
  for (const JournalEntry& e : j.entries) report.files.push_back(e.target);
  return report;
}

// Settles one journal that no process holds: the direction is the journal's (forward unless
// it is marked for undoing), or undoing when the set cannot be completed (a new file lost),
// decided before anything is changed and never turned after.
RecoveredCommit Recover(const std::string& dir, const std::string& path, Taken& taken, const Journal& j,
                        std::size_t length) {
  using Outcome = RecoveredCommit::Outcome;
  FolderCommit commit(dir, j);
  commit.Adopt(path, taken.Release(), length);
  bool forward = !j.undo;
  if (forward) {
    for (const JournalEntry& e : j.entries) {
      if (e.removal) continue;
      const std::string target = (fs::path(dir) / e.target).string();
      const std::string temporary = (fs::path(dir) / e.temporary).string();
      const std::optional<FileId> now = FileIdAt(target), temp = FileIdAt(temporary);
      const bool placed =
          e.replacement.known()
              ? now && *now == e.replacement
              : !temp && now && !(!e.keep.empty() && SameFileAt((fs::path(dir) / e.keep).string(), target));
      const bool ready = e.replacement.known() ? temp && *temp == e.replacement : temp.has_value();
      if (!placed && !ready) forward = false;  // a new file is lost: the set can only be undone
    }
    if (!forward && !commit.MarkUndo()) return Report(dir, j, Outcome::Unsettled);
  }
  if (forward) {
    if (commit.Forward() != 0) return Report(dir, j, Outcome::Unsettled);
    commit.SettleForward();
    return Report(dir, j, Outcome::Completed);
  }
  RecoveredCommit report = Report(dir, j, Outcome::Undone);
  report.kept = commit.Backward();
  if (!report.kept.empty()) {
    report.outcome = Outcome::Failed;
    return report;
  }
  commit.SettleBackward();
  return report;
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
  for (const std::string& path : JournalsIn(dir)) {
    // A journal that is held belongs to a commit going on now.
    Taken taken(path);
    if (!taken) continue;
    const std::optional<std::string> text = ReadJournalText(taken.fd());
    const std::optional<Journal> journal = text ? ParseJournal(*text) : std::nullopt;
    if (!journal) {
      // Never whole on the disk, so nothing was replaced after it.
      if (text) ::unlink(path.c_str());
      continue;
    }
    const std::size_t length = text->size() - (journal->undo ? kUndoMark.size() : 0);
    recovered.push_back(Recover(dir, path, taken, *journal, length));
  }
  if (!recovered.empty()) SyncFolder(dir);
  RemoveStaleTemporaries(folder);
  return recovered;
}

std::vector<RecoveredCommit> UnsettledCommits(const std::string& folder) {
  std::vector<RecoveredCommit> unsettled;
  const std::string dir = FolderName(folder);
  for (const std::string& path : JournalsIn(dir)) {
    // A journal held by a live commit is not left unsettled. One that only another user may
    // settle is read all the same: its set is not to be written over either.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    std::optional<std::string> text;
    if (TryLock(fd, /*shared=*/true) && StillNamed(fd, path)) text = ReadJournalText(fd);
    ::close(fd);
    if (const std::optional<Journal> j = text ? ParseJournal(*text) : std::nullopt)
      unsettled.push_back(Report(dir, *j, RecoveredCommit::Outcome::Unsettled));
  }
  return unsettled;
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
  return text;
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
  if (targets.empty()) return;
  std::set<std::string> names;
  for (const std::string& t : targets) names.insert(AsciiLower(fs::path(t).filename().string()));
  for (const RecoveredCommit& c : UnsettledCommits(folder)) {
    for (const std::string& file : c.files) {
      if (names.count(AsciiLower(file)) == 0) continue;
      throw CommitError(CommitError::State::Unsettled, kErrPermissionDenied,
                        (fs::path(FolderName(folder)) / file).string(), c.files, c.folder,
                        ErrorDescription(kErrPermissionDenied) + "\r" + kUnsettledSetText);
    }
  }
}

namespace {

// An empty lock file of a run that is over: taken, checked to be the file under the name,
// removed. One that any run holds, or that has anything in it, is not a lock file of ours.
bool RemoveDeadLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool removed = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      StillNamed(fd, path))
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& folder) {
  const std::string dir = FolderName(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return 0;
  std::vector<std::pair<std::string, DebrisKind>> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const DebrisKind kind = KindOf(it->path().filename().string());
    if (kind == DebrisKind::Temporary || kind == DebrisKind::Keep || kind == DebrisKind::Lock)
      found.emplace_back(it->path().string(), kind);
  }
  // The journals are read after the files were listed: a keep file is made only once its
  // journal's text is there, so every journal that a listed keep file belongs to is seen. A
  // journal that cannot be read might need any keep file.
  std::set<std::string> needed;
  bool unreadable = false;
  for (const std::string& path : JournalsIn(dir)) {
    needed.insert(fs::path(path).filename().string());
    if (const std::optional<Journal> j = PeekJournal(path, unreadable)) {
      for (const JournalEntry& e : j->entries) {
        if (!e.keep.empty()) needed.insert(e.keep);
        if (!e.temporary.empty()) needed.insert(e.temporary);
      }
    }
  }
  int removed = 0;
  for (const auto& [path, kind] : found) {
    if (needed.count(fs::path(path).filename().string()) != 0) continue;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (kind == DebrisKind::Temporary) {
      // A temporary file is held by its writer for as long as it is written.
      const Taken taken(path);
      if (taken && ::unlink(path.c_str()) == 0) ++removed;
    } else if (kind == DebrisKind::Lock) {
      if (RemoveDeadLock(path)) ++removed;
    } else if (!unreadable && ::unlink(path.c_str()) == 0) {
      ++removed;
    }
  }
  return removed;
}

// ---------------------------------------------------------------- project lock

std::string ProjectLock::LockFileOf(const std::string& basePath) {
  const fs::path base(basePath);
  const fs::path dir = base.parent_path().empty() ? fs::path(".") : base.parent_path();
  const std::string name = AsciiLower(base.filename().string());
  std::string lockName = std::string(kLockPrefix) + name;
  long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  if (lockName.size() > static_cast<std::size_t>(limit)) {
    // Too long for the file system: a hash of the name (FNV-1a) stands for it.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    lockName = std::string(kLockPrefix) + "#" + hex;
  }
  return (dir / lockName).string();
}

ProjectLock::ProjectLock(const std::string& basePath) : path_(LockFileOf(basePath)) {
  // Every failure but "held by another run" refuses the run too, naming the lock file: a run
  // that could not make sure it is alone must not go on.
  const auto refuse = [&](int error) {
    const int number = FileFailureOf(error);
    const std::string lockFile = path_;
    path_.clear();
    RaiseOnFile(number, lockFile, ErrorDescription(number) + "\r" + kLockUnusableText);
  };
  for (int attempt = 0; attempt < 100; ++attempt) {
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_EXCL | kFlags, 0666);
    const bool made = fd >= 0;
    // Made by this run: writable by all, whatever the umask, so that any user who may run
    // the project can make and remove it too.
    if (made) (void)::fchmod(fd, 0666);
    if (fd < 0 && errno == EEXIST) fd = ::open(path_.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // removed by the run before meanwhile
      refuse(errno);
    }
    struct stat mine {};
    if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) {
      const int error = errno;
      ::close(fd);
      refuse(S_ISREG(mine.st_mode) ? error : EEXIST);
    }
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    // A folder's cleaning holds a lock file it checks for a moment only; a run holds it long.
    for (int wait = 0; locked != 0 && errno == EWOULDBLOCK && wait < 20 && StillNamed(fd, path_); ++wait) {
      ::usleep(1000);
      locked = ::flock(fd, LOCK_EX | LOCK_NB);
    }
    if (locked != 0) {
      const int error = errno;
      const bool named = StillNamed(fd, path_);
      ::close(fd);
      if (error == EWOULDBLOCK && !named) continue;  // taken by a cleaning that removed it
      if (error == EWOULDBLOCK) {
        path_.clear();
        RaiseOnFile(kErrFileAlreadyOpen, basePath, ErrorDescription(kErrFileAlreadyOpen) + "\r" + kRunInProgressText);
      }
      refuse(error);
    }
    // The run before may have removed the file as this one opened it: the file held must be
    // the one under the name.
    if (StillNamed(fd, path_)) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
  refuse(EAGAIN);
}

ProjectLock::~ProjectLock() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());  // removed while held: the next run makes the file afresh
  ::close(fd_);
}

}  // namespace platform
