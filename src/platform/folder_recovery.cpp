#include "platform/folder_recovery.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/commit_journal.h"
#include "platform/errors.h"
#include "platform/file_calls.h"
#include "platform/regular_file.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace platform {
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

// Whether some process holds an open file (its writer's lock, or a recovery's), told without
// taking it: a file open for reading only can be asked.
bool HeldByAnother(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &probe) == 0) return probe.l_type != F_UNLCK;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  (void)::flock(fd, LOCK_UN);
  return false;
}

// Reads a journal through a descriptor.
std::optional<std::string> ReadJournalText(int fd) {
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadOpenFile(fd, text, kJournalLimit)) return std::nullopt;
  return text;
}

// Whether keep names of the journal's process stand in its folder: keep names are made only
// once the journal's text is on the disk, so an empty journal beside them lost its text since
// (a power cut), and is damaged; without them, nothing was made after it.
bool KeepsOfItsProcess(const std::string& dir, const std::string& journalPath) {
  const std::string owner = OwnerOfOwnFile(fs::path(journalPath).filename().string());
  if (owner.empty()) return false;
  const std::string prefix = std::string(kKeepPrefix) + owner;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

// A later version's heading: "vd2-journal <n>" with n beyond this version's.
bool LaterVersion(const std::string& text) {
  constexpr std::string_view kHeading = "vd2-journal ";
  if (text.compare(0, kHeading.size(), kHeading) != 0) return false;
  const std::size_t end = text.find('\n');
  const std::string number = text.substr(kHeading.size(), end == std::string::npos ? 0 : end - kHeading.size());
  if (number.empty() || number.size() > 6 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return std::stoi(number) > 4;
}

std::string JournalLine(const SurveyedJournal& j) {
  return "ジャーナル：" + j.path + "（所有者：" + UserNameOf(j.owner) + "）";
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "\r" + l;
  return text;
}

// Which keep files of a damaged journal hold which earlier file: the journal's own lines,
// where they can be made out, else the keep names of its process, which carry their files.
std::vector<std::string> KeepLinesOf(const SurveyedJournal& j) {
  std::vector<std::string> lines;
  const std::string dir = fs::path(j.path).parent_path().string();
  std::set<std::string> seen;
  for (const auto& [keep, target] : j.hints.keeps) {
    if (!Lstat((fs::path(dir) / keep).string())) continue;
    lines.push_back(target + " ← " + keep);
    seen.insert(keep);
  }
  const std::string owner = OwnerOfOwnFile(fs::path(j.path).filename().string());
  if (owner.empty()) return lines;
  const std::string prefix = std::string(kKeepPrefix) + owner;
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || seen.count(name) != 0 || OwnFileKindOf(name) != OwnFileKind::Keep) continue;
    found.push_back(TargetOfKeepName(name).value_or("?") + " ← " + name);
  }
  std::sort(found.begin(), found.end());
  lines.insert(lines.end(), found.begin(), found.end());
  return lines;
}

// What a journal that cannot be carried out says, and what to do about it.
std::string DamagedJournalText(const SurveyedJournal& j, const char* heading) {
  std::string text = std::string(heading) + "\r" + JournalLine(j);
  const std::vector<std::string> keeps = KeepLinesOf(j);
  if (keeps.empty()) return text + "\r" + kRemoveDamagedJournalNoKeepsText;
  return text + "\r" + kEarlierContentsInKeepsText + JoinLines(keeps) + "\r" + kRemoveDamagedJournalText;
}

}  // namespace

// ---------------------------------------------------------------- the survey

bool SurveyedJournal::MayConcern(const std::string& project) const {
  if (tag) return *tag == ProjectTag(project);
  if (journal) return journal->project == project;
  if (!hints.project.empty()) return hints.project == project;
  // A journal of an earlier version that names no project: whatever it may name.
  return true;
}

bool SurveyedJournal::MayName(const std::string& project, const std::set<std::string>& lowerNames) const {
  if (journal) {
    return std::any_of(journal->entries.begin(), journal->entries.end(),
                       [&](const JournalEntry& e) { return lowerNames.count(AsciiLower(e.target)) != 0; });
  }
  if (tag) return *tag == ProjectTag(project);
  if (std::any_of(hints.targets.begin(), hints.targets.end(), [&](const auto& t) { return lowerNames.count(t); }))
    return true;
  return hints.project.empty() ? hints.targets.empty() : hints.project == project;
}

std::vector<SurveyedJournal> SurveyJournals(const std::string& folder) {
  const std::string dir = FolderName(folder);
  std::vector<SurveyedJournal> journals;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (OwnFileKindOf(name) != OwnFileKind::Journal) continue;
    const std::optional<struct stat> st = Lstat(it->path().string());
    // Anything but a plain file under a journal's name is no file of this program's.
    if (!st || !S_ISREG(st->st_mode)) continue;
    SurveyedJournal j;
    j.path = it->path().string();
    j.owner = st->st_uid;
    j.own = st->st_uid == ::geteuid();
    j.tag = ProjectTagOfJournalName(name);
    journals.push_back(std::move(j));
  }
  std::sort(journals.begin(), journals.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  for (SurveyedJournal& j : journals) {
    const int fd = calls::OpenJournal(j.path.c_str());
    if (fd < 0) {
      j.state = errno == ENOENT ? SurveyedJournal::State::Gone : SurveyedJournal::State::Damaged;
      continue;
    }
    j.live = HeldByAnother(fd);
    const std::optional<std::string> text = ReadJournalText(fd);
    ::close(fd);
    if (!text) {
      j.state = SurveyedJournal::State::Damaged;
      continue;
    }
    if (text->empty()) {
      // A journal of this version takes its name only once it is written whole: empty, it
      // was emptied since (a power cut). One of an earlier version was being written, or was
      // never written, unless keep names of its process stand beside it.
      const bool damaged = j.tag ? !j.live : !j.live && KeepsOfItsProcess(dir, j.path);
      j.state = damaged ? SurveyedJournal::State::Damaged : SurveyedJournal::State::Unwritten;
      continue;
    }
    j.journal = ParseJournal(*text);
    // A journal whose name and text disagree on its project is not its writer's either.
    if (j.journal && j.tag && *j.tag != ProjectTag(j.journal->project)) j.journal.reset();
    if (j.journal) {
      j.state = SurveyedJournal::State::Unsettled;
      continue;
    }
    j.hints = HintsOfJournal(*text);
    j.state = LaterVersion(*text) ? SurveyedJournal::State::NotUnderstood : SurveyedJournal::State::Damaged;
  }
  return journals;
}

// ---------------------------------------------------------------- recovery

namespace {

// Settles one journal of this user's, under its project's lock.
std::optional<RecoveredCommit> RecoverJournal(const std::string& dir, const SurveyedJournal& found) {
  // The project's lock comes first: while a run of the project holds it, its journals are
  // left to that run, and while this recovery holds it, no run of the project starts.
  std::unique_ptr<ProjectLock> lock;
  if (found.journal && !found.journal->project.empty()) {
    const std::string base = (fs::path(dir) / found.journal->project).string();
    if (!ProjectLock::HeldHere(base) && !(lock = ProjectLock::TryTake(base))) return std::nullopt;
  }
  // A journal that is held belongs to a commit going on now.
  Taken taken(found.path);
  if (!taken) return std::nullopt;
  const std::optional<std::string> text = ReadJournalText(taken.fd());
  if (!text) return std::nullopt;
  if (text->empty()) {
    // Never written (a journal of an earlier version): nothing was replaced after it. One
    // whose text was lost stays.
    if (!found.tag && !KeepsOfItsProcess(dir, found.path)) ::unlink(found.path.c_str());
    return std::nullopt;
  }
  std::optional<Journal> journal = ParseJournal(*text);
  if (journal && found.tag && *found.tag != ProjectTag(journal->project)) journal.reset();
  // One that is not understood stays, with every file it might need; so does one that
  // changed since the survey read it (settled under another project's lock).
  if (!journal || !found.journal || journal->project != found.journal->project) return std::nullopt;
  if (journal->entries.empty()) {
    ::unlink(found.path.c_str());  // a set of no files: nothing to settle
    return std::nullopt;
  }
  FolderCommit commit(dir, *journal);
  commit.Adopt(found.path, taken.Release(), text->size() - (journal->undo ? kUndoMark.size() : 0));
  return commit.Settle();
}

}  // namespace

std::vector<RecoveredCommit> RecoverFolder(const std::string& folder) {
  std::vector<RecoveredCommit> recovered;
  const std::string dir = FolderName(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return recovered;
  for (const SurveyedJournal& j : SurveyJournals(dir)) {
    // Another user's journal is theirs to settle, root's too; a held one is its holder's.
    if (!j.own || j.live) continue;
    if (j.state != SurveyedJournal::State::Unsettled && j.state != SurveyedJournal::State::Unwritten) continue;
    if (std::optional<RecoveredCommit> c = RecoverJournal(dir, j)) recovered.push_back(std::move(*c));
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
  // "All" only of a set that is whole.
  const bool partial = !c.changed.empty() || !c.missing.empty() || !c.lost.empty();
  switch (c.outcome) {
    case Outcome::Completed:
      text += partial ? "書き込みを完了しました。ただし、一部のファイルはその後に変えられたか、なくなっています。"
                        "次のファイルは新しい内容です。"
                      : "書き込みを完了しました。次のファイルはすべて新しい内容です。";
      break;
    case Outcome::Undone:
      text += partial ? "書き込みを取り消しました。ただし、一部のファイルは前の内容に戻せませんでした。"
                        "次のファイルは前の内容のままです。"
                      : "書き込みを取り消しました。次のファイルはすべて前の内容のままです。";
      break;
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
  for (const SurveyedJournal& j : SurveyJournals(dir)) {
    // Under the project's lock, no commit of the project is under way but this process's
    // own: a journal that some process holds is another project's commit going on now.
    if (j.live || j.state == SurveyedJournal::State::Gone || j.state == SurveyedJournal::State::Unwritten) continue;
    if (j.state == SurveyedJournal::State::Unsettled) {
      std::vector<std::string> files;
      for (const JournalEntry& e : j.journal->entries) files.push_back(e.target);
      for (const std::string& file : files) {
        if (wanted.count(AsciiLower(file)) == 0) continue;
        if (!j.own)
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
    const bool mayName =
        std::any_of(projects.begin(), projects.end(), [&](const std::string& p) { return j.MayName(p, wanted); });
    if (mayName) refuse(j.path, j.hints.targets, DamagedJournalText(j, kJournalNotUnderstoodText));
  }
}

// ---------------------------------------------------------------- cleaning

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

// What the folder's journals need, as the cleaning sees it.
struct Needs {
  std::set<std::string> names;  // keep and temporary names of whole journals
  bool unreadable = false;      // a journal that cannot be carried out might need any
};

Needs NeedsOf(const std::string& dir) {
  Needs needs;
  for (const SurveyedJournal& j : SurveyJournals(dir)) {
    if (j.state == SurveyedJournal::State::Gone || j.state == SurveyedJournal::State::Unwritten) continue;
    if (!j.journal) {
      needs.unreadable = true;
      continue;
    }
    for (const JournalEntry& e : j.journal->entries) {
      if (!e.keep.empty()) needs.names.insert(e.keep);
      if (!e.temporary.empty()) needs.names.insert(e.temporary);
    }
  }
  return needs;
}

// Whether the process that made an own file (its name says) is alive, and is not this one.
bool MadeByAnotherLiveProcess(const std::string& name) {
  const std::string owner = OwnerOfOwnFile(name);
  if (owner.size() < 2) return false;
  const long pid = std::strtol(owner.c_str(), nullptr, 10);
  if (pid <= 0 || pid == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Whether a keep name whose journal is gone can go: its bytes stand under a name of the
// folder that is no keep name (the file it was, still a link of it, or holding the same
// bytes). Another keep name of the same file counts for nothing: two cleanings at once could
// each take the other's for the copy that stays.
bool KeepBytesElsewhere(const std::string& dir, const std::string& name, const struct stat& st) {
  if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string other = it->path().filename().string();
      if (OwnFileKindOf(other) == OwnFileKind::Keep) continue;
      const std::optional<struct stat> o = Lstat(it->path().string());
      if (o && o->st_dev == st.st_dev && o->st_ino == st.st_ino) return true;
    }
  }
  const std::optional<std::string> target = TargetOfKeepName(name);
  if (!target) return false;
  const std::optional<Digest> mine = DigestAt((fs::path(dir) / name).string());
  return mine && DigestAt((fs::path(dir) / *target).string()) == mine;
}

}  // namespace

std::vector<OrphanKeep> OrphanKeepsIn(const std::string& folder) {
  const std::string dir = FolderName(folder);
  std::vector<OrphanKeep> orphans;
  std::vector<std::string> keeps;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (OwnFileKindOf(it->path().filename().string()) == OwnFileKind::Keep) keeps.push_back(it->path().string());
  if (keeps.empty()) return orphans;
  const Needs needs = NeedsOf(dir);
  if (needs.unreadable) return orphans;  // told with the journal that needs them
  std::sort(keeps.begin(), keeps.end());
  for (const std::string& path : keeps) {
    const std::string name = fs::path(path).filename().string();
    const std::optional<struct stat> st = Lstat(path);
    if (needs.names.count(name) != 0 || !OwnKeepKind(st) || MadeByAnotherLiveProcess(name)) continue;
    if (!KeepBytesElsewhere(dir, name, *st)) orphans.push_back({path, TargetOfKeepName(name).value_or("")});
  }
  return orphans;
}

std::string OrphanKeepsText(const std::string& folder, const std::vector<OrphanKeep>& keeps) {
  std::string text = std::string(kOrphanKeepsText) + "\rフォルダ：" + FolderName(folder);
  for (const OrphanKeep& k : keeps)
    text += "\r" + (k.target.empty() ? std::string("?") : k.target) + " ← " + fs::path(k.keep).filename().string();
  return text;
}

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
  const Needs needs = NeedsOf(dir);
  int removed = 0;
  for (const auto& [path, kind] : found) {
    const std::string name = fs::path(path).filename().string();
    if (needs.names.count(name) != 0) continue;
    // Only this user's own files: another user's are theirs to clean. A keep name may hold
    // the link that stood in a target's place.
    const std::optional<struct stat> st = Lstat(path);
    if (!(kind == OwnFileKind::Keep ? OwnKeepKind(st) : OwnRegular(st))) continue;
    if (kind == OwnFileKind::Temporary) {
      // A temporary file is held by its writer for as long as it is written; one that no
      // writer holds may still be the new file of a set whose journal is not understood.
      if (needs.unreadable) continue;
      const Taken taken(path);
      if (taken && ::unlink(path.c_str()) == 0) ++removed;
    } else if (kind == OwnFileKind::Lock) {
      if (RemoveDeadLock(path)) ++removed;
    } else if (!needs.unreadable && !MadeByAnotherLiveProcess(name) && KeepBytesElsewhere(dir, name, *st) &&
               ::unlink(path.c_str()) == 0) {
      // A keep name whose journal is gone goes only where its bytes are under another name
      // too; one that holds the only copy of an earlier file stays, and is told of.
      ++removed;
    }
  }
  return removed;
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
  if (const std::vector<OrphanKeep> orphans = OrphanKeepsIn(folder); !orphans.empty())
    UI().MessageBox(OrphanKeepsText(folder, orphans), MsgButtons::OK, MsgIcon::Exclamation, {});
  std::vector<std::string> names;
  for (const std::string& t : targets) names.push_back(fs::path(t).filename().string());
  if (names.empty()) {
    // The project is being opened: a journal of its files that cannot be carried out is told
    // now, as an unsettled set is, for its pictures may draw a set that is mixed.
    const std::string project = AsciiLower(fs::path(path).filename().string());
    for (const SurveyedJournal& j : SurveyJournals(FolderName(folder))) {
      const bool damaged =
          j.state == SurveyedJournal::State::Damaged || j.state == SurveyedJournal::State::NotUnderstood;
      if (!j.live && damaged && j.MayConcern(project))
        UI().MessageBox(DamagedJournalText(j, kJournalNotUnderstoodOnOpenText), MsgButtons::OK, MsgIcon::Exclamation,
                        {});
    }
  }
  RefuseOverUnsettled(folder, names, recovered);
}

}  // namespace platform
