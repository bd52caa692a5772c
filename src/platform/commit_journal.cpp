#include "platform/commit_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <system_error>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

fs::path FolderPath(const std::string& folder) { return folder.empty() ? fs::path(".") : fs::path(folder); }

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// ---------------------------------------------------------------- locks

// An exclusive lock on an open file that the kernel drops with the last descriptor of it,
// whatever process or thread holds it: an open-file-description lock, or flock where the
// file system has none.
bool TryLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno == EINVAL || errno == ENOLCK) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// ---------------------------------------------------------------- names

bool IsDecimal(std::string_view s, std::size_t maxDigits) {
  return !s.empty() && s.size() <= maxDigits &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

enum class DebrisKind { None, Temporary, Keep, Journal };

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "<pid>-<n>": a process id and a serial number.
bool IsOwnerAndSerial(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  return dash != std::string_view::npos && IsDecimal(rest.substr(0, dash), 10) && IsDecimal(rest.substr(dash + 1), 20);
}

// What a name of this program's own files in a project folder is.
DebrisKind KindOf(std::string_view name) {
  if (StartsWith(name, ".vd2-journal-"))
    return IsOwnerAndSerial(name.substr(13)) ? DebrisKind::Journal : DebrisKind::None;
  if (StartsWith(name, ".vd2-keep-")) return IsOwnerAndSerial(name.substr(10)) ? DebrisKind::Keep : DebrisKind::None;
  if (StartsWith(name, ".vd2-") && name.size() > 9 && name.substr(name.size() - 4) == ".tmp")
    return IsOwnerAndSerial(name.substr(5, name.size() - 9)) ? DebrisKind::Temporary : DebrisKind::None;
  return DebrisKind::None;
}

// A plain file name: no folder part, not "." or "..", nothing the journal could not hold.
bool IsPlainName(std::string_view s) {
  return !s.empty() && s != "." && s != ".." && s.size() <= 4096 && s.find('/') == std::string_view::npos &&
         s.find('\0') == std::string_view::npos;
}

std::string ReadSmallFile(const fs::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return {};
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= limit) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return text;
}

bool SyncFolderOf(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  ::close(fd);
  return ok;
}

// ---------------------------------------------------------------- journal text

constexpr std::string_view kJournalHeading = "vd2-journal 1";
constexpr std::size_t kJournalLimit = 1 << 20;
constexpr std::size_t kJournalEntriesLimit = 1000;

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

}  // namespace

// ---------------------------------------------------------------- held files

unsigned long NextSerial() {
  // Started at random, so that processes of one id in different namespaces rarely meet.
  static std::atomic<unsigned long> serial{std::random_device{}() & 0x7fffffffUL};
  return ++serial;
}

int CreateHeldFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path) {
  for (int attempt = 0;; ++attempt) {
    path = (FolderPath(folder) / (prefix + std::to_string(::getpid()) + '-' + std::to_string(NextSerial()) + suffix))
               .string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      return -1;
    }
    // A cleaner may take the new file for a moment, and remove it: the file held must be the
    // one under the name.
    struct stat mine {
    }, named{};
    if (TryLock(fd) && ::fstat(fd, &mine) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(mine, named)) return fd;
    ::close(fd);
    if (attempt == 100) {
      errno = EAGAIN;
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
    text += '\n';
  }
  text += "end " + std::to_string(journal.entries.size()) + '\n';
  if (journal.undo) text += "undo\n";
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
  if (lines.size() < 2 || lines.front() != kJournalHeading) return std::nullopt;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (journal.entries.size() >= kJournalEntriesLimit) return std::nullopt;
    const std::vector<std::string_view> fields = Split(lines[i], '\t');
    JournalEntry e;
    std::optional<std::string> temporary, keep, target;
    if (fields.size() == 4 && fields[0] == "M") {
      temporary = Unescaped(fields[1]);
      keep = Unescaped(fields[2]);
      target = Unescaped(fields[3]);
      if (!temporary || KindOf(*temporary) != DebrisKind::Temporary) return std::nullopt;
      e.temporary = *temporary;
    } else if (fields.size() == 3 && fields[0] == "R") {
      e.removal = true;
      keep = Unescaped(fields[1]);
      target = Unescaped(fields[2]);
      if (!keep || keep->empty()) return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (!keep || !target || !IsPlainName(*target) || KindOf(*target) != DebrisKind::None) return std::nullopt;
    if (!keep->empty() && KindOf(*keep) != DebrisKind::Keep) return std::nullopt;
    e.keep = *keep;
    e.target = *target;
    journal.entries.push_back(std::move(e));
  }
  if (lines.back() != "end " + std::to_string(journal.entries.size())) return std::nullopt;
  return journal;
}

JournalFile WriteJournal(const std::string& folder, const Journal& journal) {
  const std::string text = JournalText(journal);
  std::string path;
  const int fd = CreateHeldFile(folder, ".vd2-journal-", "", path);
  if (fd < 0) RaiseOnFile(FileFailureOf(errno), path);
  JournalFile file(path, fd);
  std::string_view rest(text);
  int error = 0;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = kErrDeviceIO;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (error == 0 && ::fsync(fd) != 0) error = kErrDeviceIO;
  // The journal's own name reaches the disk before any rename it records.
  if (error == 0 && !SyncFolderOf(FolderPath(folder))) error = kErrDeviceIO;
  if (error != 0) {
    file.Remove();
    RaiseOnFile(error, path);
  }
  return file;
}

JournalFile::~JournalFile() {
  if (fd_ >= 0) ::close(fd_);
}

void JournalFile::MarkUndoing() {
  if (fd_ < 0) return;
  constexpr std::string_view kMark = "undo\n";
  if (::pwrite(fd_, kMark.data(), kMark.size(), ::lseek(fd_, 0, SEEK_END)) == static_cast<ssize_t>(kMark.size()))
    (void)::fsync(fd_);
}

void JournalFile::Remove() {
  if (path_.empty()) return;
  ::unlink(path_.c_str());  // removed while still held, so no one takes it for a dead commit's
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

// ---------------------------------------------------------------- recovery and cleaning

namespace {

// A file of another process taken for removal: held by this one while it is removed, so
// that its writer, should it be alive after all, finds its name gone and makes another.
class Taken {
 public:
  // Takes path when no process holds it. A file this process may not open for writing is
  // another user's: it is left to them.
  explicit Taken(const fs::path& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || !TryLock(fd_)) {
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

 private:
  int fd_ = -1;
};

bool Exists(const fs::path& p, struct stat* st = nullptr) {
  struct stat s {};
  const bool there = ::lstat(p.c_str(), &s) == 0;
  if (st) *st = s;
  return there;
}

// Puts a journal's set in place, as the commit would have.
bool Complete(const fs::path& dir, const Journal& j, RecoveredCommit& report) {
  for (const JournalEntry& e : j.entries) {
    const fs::path target = dir / e.target;
    if (e.removal) {
      if (!Exists(dir / e.keep) && Exists(target) && ::unlink(target.c_str()) != 0) return false;
      continue;
    }
    const fs::path temporary = dir / e.temporary;
    if (Exists(temporary) && ::rename(temporary.c_str(), target.c_str()) != 0) {
      report.kept.push_back(e.target + " ← " + e.temporary);
      return false;
    }
  }
  SyncFolderOf(dir);
  for (const JournalEntry& e : j.entries) {
    if (!e.keep.empty()) ::unlink((dir / e.keep).c_str());
    if (!e.removal) {
      // The later write replaces its twins in other cases, as the commit does.
      const std::string want = Lower(e.target);
      std::error_code ec;
      for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != e.target && Lower(name) == want) ::unlink(it->path().c_str());
      }
    }
  }
  return true;
}

// Puts every earlier file back, from the keep files.
bool Undo(const fs::path& dir, const Journal& j, RecoveredCommit& report) {
  bool whole = true;
  for (auto it = j.entries.rbegin(); it != j.entries.rend(); ++it) {
    const JournalEntry& e = *it;
    const fs::path target = dir / e.target;
    struct stat kept {
    }, now{};
    if (!e.keep.empty() && Exists(dir / e.keep, &kept)) {
      if (Exists(target, &now) && SameFile(kept, now)) {
        ::unlink((dir / e.keep).c_str());  // the second name was made, the file not yet replaced
      } else if (::rename((dir / e.keep).c_str(), target.c_str()) != 0) {
        report.kept.push_back(e.target + " ← " + e.keep);
        whole = false;
      }
    } else if (!e.removal && e.keep.empty() && !Exists(dir / e.temporary) && Exists(target)) {
      ::unlink(target.c_str());  // there was no earlier file: the new one goes
    }
  }
  if (!whole) return false;
  for (const JournalEntry& e : j.entries)
    if (!e.removal) ::unlink((dir / e.temporary).c_str());
  SyncFolderOf(dir);
  return true;
}

RecoveredCommit Recover(const fs::path& dir, const Journal& j) {
  RecoveredCommit report;
  report.folder = dir.string();
  for (const JournalEntry& e : j.entries) report.files.push_back(e.target);
  // Every temporary file was whole and on the disk before the journal was: the set can be
  // completed when each member is either still there or already renamed.
  bool completable = !j.undo;
  for (const JournalEntry& e : j.entries) {
    if (e.removal || Exists(dir / e.temporary)) continue;
    struct stat target {
    }, kept{};
    // Gone without having been renamed: the target is not there, or is still the earlier file.
    if (!Exists(dir / e.target, &target) || (!e.keep.empty() && Exists(dir / e.keep, &kept) && SameFile(kept, target)))
      completable = false;
  }
  if (completable && Complete(dir, j, report)) {
    report.outcome = RecoveredCommit::Outcome::Completed;
    report.kept.clear();
    return report;
  }
  report.kept.clear();
  report.outcome = Undo(dir, j, report) ? RecoveredCommit::Outcome::Undone : RecoveredCommit::Outcome::Failed;
  return report;
}

// The names that the journals left in dir still need.
std::set<std::string> NeededByJournals(const fs::path& dir) {
  std::set<std::string> needed;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (KindOf(name) != DebrisKind::Journal) continue;
    needed.insert(name);
    if (const auto j = ParseJournal(ReadSmallFile(it->path(), kJournalLimit))) {
      for (const JournalEntry& e : j->entries) {
        if (!e.keep.empty()) needed.insert(e.keep);
        if (!e.temporary.empty()) needed.insert(e.temporary);
      }
    }
  }
  return needed;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "\r" + l;
  return text;
}

}  // namespace

std::vector<RecoveredCommit> RecoverFolder(const std::string& folder) {
  std::vector<RecoveredCommit> recovered;
  const fs::path dir = FolderPath(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return recovered;
  std::vector<fs::path> journals;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (KindOf(it->path().filename().string()) == DebrisKind::Journal) journals.push_back(it->path());
  std::sort(journals.begin(), journals.end());
  for (const fs::path& path : journals) {
    // A journal that is held belongs to a commit going on now.
    const Taken taken(path);
    if (!taken) continue;
    const std::optional<Journal> journal = ParseJournal(ReadSmallFile(path, kJournalLimit));
    if (!journal) {
      // Never whole on the disk, so no rename followed it.
      ::unlink(path.c_str());
      continue;
    }
    RecoveredCommit report = Recover(dir, *journal);
    if (report.outcome != RecoveredCommit::Outcome::Failed) ::unlink(path.c_str());
    recovered.push_back(std::move(report));
  }
  if (!recovered.empty()) SyncFolderOf(dir);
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
  }
  text += "\rフォルダ：" + c.folder;
  text += JoinLines(c.outcome == RecoveredCommit::Outcome::Failed ? c.kept : c.files);
  return text;
}

void RecoverFolderBeside(const std::string& path) {
  for (const RecoveredCommit& c : RecoverFolder(fs::path(path).parent_path().string())) {
    UI().MessageBox(RecoveredCommitText(c), MsgButtons::OK,
                    c.outcome == RecoveredCommit::Outcome::Failed ? MsgIcon::Exclamation : MsgIcon::Information, {});
  }
}

int RemoveStaleTemporaries(const std::string& folder) {
  const fs::path dir = FolderPath(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return 0;
  std::vector<std::pair<fs::path, DebrisKind>> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const DebrisKind kind = KindOf(it->path().filename().string());
    if (kind == DebrisKind::Temporary || kind == DebrisKind::Keep) found.emplace_back(it->path(), kind);
  }
  // The journals are read after the files were listed: a keep file is made only once its
  // journal is on the disk, so every journal that a listed keep file belongs to is seen.
  const std::set<std::string> needed = NeededByJournals(dir);
  int removed = 0;
  for (const auto& [path, kind] : found) {
    if (needed.count(path.filename().string()) != 0) continue;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (kind == DebrisKind::Temporary) {
      // A temporary file is held by its writer for as long as it is written.
      const Taken taken(path);
      if (taken && ::unlink(path.c_str()) == 0) ++removed;
    } else if (::unlink(path.c_str()) == 0) {
      ++removed;
    }
  }
  return removed;
}

int RemoveStaleTemporariesBeside(const std::string& path) {
  return RemoveStaleTemporaries(fs::path(path).parent_path().string());
}

// ---------------------------------------------------------------- project lock

std::string ProjectLock::LockFileOf(const std::string& basePath) {
  const fs::path base(basePath);
  const fs::path dir = base.parent_path().empty() ? fs::path(".") : base.parent_path();
  return (dir / (".vd2-lock-" + Lower(base.filename().string()))).string();
}

ProjectLock::ProjectLock(const std::string& basePath) : path_(LockFileOf(basePath)) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    // A folder where the lock file cannot be made cannot take the run's files either: the
    // run goes on and meets that failure on its own files.
    if (fd < 0) break;
    struct stat mine {
    }, named{};
    if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) {
      ::close(fd);
      break;
    }
    if (!TryLock(fd)) {
      ::close(fd);
      path_.clear();
      RaiseOnFile(kErrFileAlreadyOpen, basePath, ErrorDescription(kErrFileAlreadyOpen) + "\r" + kRunInProgressText);
    }
    // The run before may have removed the file as this one opened it: the file held must be
    // the one under the name.
    if (::stat(path_.c_str(), &named) == 0 && SameFile(mine, named)) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
  path_.clear();
}

ProjectLock::~ProjectLock() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());  // removed while held: the next run makes the file afresh
  ::close(fd_);
}

}  // namespace platform
