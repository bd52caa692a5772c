#include "resultfiles/recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/digest.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/texts.h"

namespace fs = std::filesystem;

namespace resultfiles {

using platform::AsciiLower;
using platform::ErrorDescription;
using platform::kErrPermissionDenied;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::UI;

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

std::string JournalLine(const SurveyedJournal& j) { return kJournalLine + j.path + OwnerText(j.owner); }

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "\r" + l;
  return text;
}

// Which keep files of a journal that cannot be carried out hold which earlier file: the keep
// names of its process, which carry their file's name. The lines of a text that failed its
// check name nothing for sure; those of an earlier version's text (which has no check) are
// taken where no keep name says.
// The lines "<file> ← <keep name>" whose keep holds bytes found under no other name.
std::vector<std::string> LinesOfUniqueKeeps(const std::string& dir, const std::vector<std::string>& lines) {
  std::vector<std::string> unique;
  for (const std::string& line : lines) {
    const std::size_t arrow = line.find(kKeepArrow);
    const std::string file = line.substr(0, arrow);
    const std::string keep = line.substr(arrow + std::string_view(kKeepArrow).size());
    const std::string keepPath = (fs::path(dir) / keep).string();
    const std::optional<struct stat> st = Lstat(keepPath);
    if (!st || BytesUnderAnotherName(dir, keep, *st)) continue;
    // A keep name of an earlier version carries no file's name: its file is the line's.
    const std::optional<Digest> bytes = DigestAt(keepPath);
    if (bytes && DigestAt((fs::path(dir) / file).string()) == bytes) continue;
    unique.push_back(line);
  }
  return unique;
}

std::vector<std::string> KeepLinesOf(const SurveyedJournal& j) {
  std::vector<std::string> lines;
  const std::string dir = j.Folder();
  std::set<std::string> seen;
  if (!j.hints.checked) {
    for (const auto& [keep, target] : j.hints.keeps) {
      if (TargetOfKeepName(keep) || !Lstat((fs::path(dir) / keep).string())) continue;
      lines.push_back(target + kKeepArrow + keep);
      seen.insert(keep);
    }
  }
  for (const std::string& name : KeepNamesOfProcess(dir, j.Owner()))
    if (const std::optional<std::string> target = TargetOfKeepName(name); target && seen.count(name) == 0)
      lines.push_back(*target + kKeepArrow + name);
  // Only keep names whose bytes are nowhere else are worth the user's taking out.
  return LinesOfUniqueKeeps(dir, lines);
}

// The end of every box about a journal that cannot be carried out: which keep files hold which
// earlier file (the lines "<file> ← <keep file>" whose bytes are nowhere else), and what to do.
std::string KeepsAdvice(const std::vector<std::string>& uniqueKeepLines) {
  if (uniqueKeepLines.empty()) return std::string("\r") + kRemoveDamagedJournalNoKeepsText;
  return std::string("\r") + kEarlierContentsInKeepsText + JoinLines(uniqueKeepLines) + "\r" +
         kRemoveDamagedJournalText;
}

// What a journal that cannot be carried out says, and what to do about it.
std::string DamagedJournalText(const SurveyedJournal& j, const char* heading) {
  return std::string(heading) + "\r" + JournalLine(j) + KeepsAdvice(KeepLinesOf(j));
}

}  // namespace

// ---------------------------------------------------------------- one use of a folder

namespace {

// What a use has to tell of one set, and the set it is about.
struct Telling {
  std::string set;  // its journal's path, or for a set whose journal is gone, its folder and process
  std::string text;
  platform::MsgIcon icon = platform::MsgIcon::Exclamation;
  std::optional<RecoveredCommit> journalLost;  // handed over once told
  bool shown = false;
};

class Use;

// The use going on, if any (the GUI thread's: every use of a folder is made there).
Use*& CurrentUse() {
  static Use* use = nullptr;
  return use;
}

// While a use goes on, it stands between the program and the user: whatever is about to be
// shown first lets the use tell what it has to.
class Use : public platform::UserInterface {
 public:
  Use() : user_(UI()) { platform::SetUI(this); }
  ~Use() override { platform::SetUI(&user_); }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  // A set to tell of; a later word of the same set replaces one not yet shown, and a set
  // shown already is not told again in this use. replace: the later word wins (a settling's
  // report); else the first one stays (what an open adds of a set already reported).
  void Tell(Telling telling, bool replace) {
    for (Telling& t : tellings_) {
      if (t.set != telling.set) continue;
      if (!t.shown && replace) t = std::move(telling);
      return;
    }
    tellings_.push_back(std::move(telling));
  }
  bool Told(const std::string& set) const {
    return std::any_of(tellings_.begin(), tellings_.end(), [&](const Telling& t) { return t.set == set; });
  }
  // Shows what is still to tell, in the order the sets were first found, and hands over the
  // sets whose journal is gone once told.
  void Flush() {
    for (Telling& t : tellings_) {
      if (t.shown) continue;
      t.shown = true;
      user_.MessageBox(t.text, MsgButtons::OK, t.icon, {});
      if (t.journalLost) FinishSetWhoseJournalIsGone(*t.journalLost);
    }
  }

  platform::MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                 const std::string& title) override {
    Flush();
    return user_.MessageBox(text, buttons, icon, title);
  }
  platform::MsgResult MessageBoxWithDefault(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                            const std::string& title, platform::MsgDefault defaultButton) override {
    Flush();
    return user_.MessageBoxWithDefault(text, buttons, icon, title, defaultButton);
  }
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& answer) override {
    Flush();
    return user_.InputBox(prompt, title, answer);
  }
  std::string FileDialog(platform::FileDialogRequest& request) override {
    Flush();
    return user_.FileDialog(request);
  }
  platform::ProgressWindow& Progress() override { return user_.Progress(); }
  void DoEvents() override { user_.DoEvents(); }
  void SetBusyCursor(bool busy) override { user_.SetBusyCursor(busy); }
  bool OpenDocument(const std::string& target) override { return user_.OpenDocument(target); }
  bool StartProgram(const std::string& program, const std::string& arguments) override {
    return user_.StartProgram(program, arguments);
  }
  void ReviewInWorksheet(const std::string& path) override {
    Flush();
    user_.ReviewInWorksheet(path);
  }

 private:
  platform::UserInterface& user_;
  std::vector<Telling> tellings_;
};

std::string SetOf(const RecoveredCommit& c) { return c.journal.empty() ? c.folder + "\n" + c.process : c.journal; }

void Tell(const RecoveredCommit& c) {
  if (c.quiet || !CurrentUse()) return;
  Telling t;
  t.set = SetOf(c);
  t.text = RecoveredCommitText(c);
  t.icon = (c.outcome == RecoveredCommit::Outcome::Completed || c.outcome == RecoveredCommit::Outcome::Undone) &&
                   c.changedSince.empty() && c.goneSince.empty() && c.earlierLost.empty()
               ? MsgIcon::Information
               : MsgIcon::Exclamation;
  if (c.outcome == RecoveredCommit::Outcome::JournalLost) t.journalLost = c;
  CurrentUse()->Tell(std::move(t), /*replace=*/true);
}

void TellOnOpen(const std::string& journal, std::string text) {
  if (!CurrentUse()) return;
  Telling t;
  t.set = journal;
  t.text = std::move(text);
  CurrentUse()->Tell(std::move(t), /*replace=*/false);
}

// Whether the use going on has told, or will tell, of the set of a journal.
bool ToldInThisUse(const std::string& journal) { return CurrentUse() && CurrentUse()->Told(journal); }

}  // namespace

FolderUse::FolderUse() : outermost_(CurrentUse() == nullptr) {
  if (outermost_) CurrentUse() = new Use;
}

FolderUse::~FolderUse() {
  if (!outermost_) return;
  Use* use = CurrentUse();
  try {
    use->Flush();
  } catch (...) {
    // A box that cannot be shown leaves its set to be told at the next use.
  }
  CurrentUse() = nullptr;
  delete use;
}

// ---------------------------------------------------------------- cleaning: what is needed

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
    removed = calls::Unlink(path.c_str(), FileCall::CleanupRemoval) == 0;
  ::close(fd);
  return removed;
}

// What the folder's journals need, as the cleaning sees it.
struct Needs {
  std::set<std::string> names;               // keep and temporary names of whole journals
  std::vector<SurveyedJournal> unreadable;   // journals that cannot be carried out
  std::set<std::string> ownersOfUnreadable;  // "<pid>-" of their processes
  std::set<std::string> ownersOfLive;        // "<pid>-" of commits going on now (their keep names)

  // Whether a file of the program's own may be needed by a journal: one a whole journal names,
  // or one the process of a journal that cannot be read made (its name carries the process).
  // Another process's files are never held back because their names begin like its
  // project's: they are a set of their own.
  bool MayNeed(const std::string& name) const {
    if (names.count(name) != 0) return true;
    const std::string owner = OwnerOfOwnFile(name);
    // A process whose commit is going on now (its journal held) may make more keep names yet.
    if (OwnFileKindOf(name) == OwnFileKind::Keep && ownersOfLive.count(owner) != 0) return true;
    if (unreadable.empty()) return false;
    return owner.empty() || ownersOfUnreadable.count(owner) != 0;
  }
};

Needs NeedsOf(const std::string& dir) {
  Needs needs;
  for (SurveyedJournal& j : SurveyJournals(dir)) {
    if (j.live) needs.ownersOfLive.insert(j.Owner());
    if (j.Unreadable()) {
      needs.ownersOfUnreadable.insert(j.Owner());
      needs.unreadable.push_back(std::move(j));
      continue;
    }
    if (!j.journal) continue;  // gone, or never written: it needs nothing
    for (const JournalEntry& e : j.journal->entries) {
      if (!e.keep.empty()) needs.names.insert(e.keep);
      if (!e.temporary.empty()) needs.names.insert(e.temporary);
    }
  }
  return needs;
}

// The program's own files of a folder that no live process holds and no journal needs, by the
// process that made them.
struct Debris {
  std::vector<std::string> keeps;        // names
  std::vector<std::string> temporaries;  // names
};
std::map<std::string, Debris> DebrisOf(const std::string& dir, const Needs& needs) {
  std::map<std::string, Debris> debris;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const OwnFileKind kind = OwnFileKindOf(name);
    if (kind != OwnFileKind::Keep && kind != OwnFileKind::Temporary) continue;
    const std::optional<struct stat> st = Lstat(it->path().string());
    if (!(kind == OwnFileKind::Keep ? OwnKeepKind(st) : OwnRegular(st))) continue;
    if (needs.MayNeed(name)) continue;
    Debris& d = debris[OwnerOfOwnFile(name)];
    (kind == OwnFileKind::Keep ? d.keeps : d.temporaries).push_back(name);
  }
  for (auto& [owner, d] : debris) {
    std::sort(d.keeps.begin(), d.keeps.end());
    std::sort(d.temporaries.begin(), d.temporaries.end());
  }
  return debris;
}

// ---------------------------------------------------------------- recovery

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
    // Never written: nothing was replaced after it. One whose text was lost stays.
    if (EmptyJournalNeverWritten(dir, found.path, found.tag)) ::unlink(found.path.c_str());
    return std::nullopt;
  }
  const std::optional<Journal> journal = JournalOfText(*text, found.tag);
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

// The first name "<base><suffix>", "<base><suffix>2" … that nothing stands under and no other
// plan has taken.
std::string FreeName(const std::string& dir, const std::string& base, const char* suffix,
                     std::set<std::string>& taken) {
  for (int n = 1;; ++n) {
    const std::string name = base + suffix + (n == 1 ? std::string() : std::to_string(n));
    if (taken.count(name) == 0 && !Lstat((fs::path(dir) / name).string())) {
      taken.insert(name);
      return name;
    }
  }
}

// The commits of dead processes whose journal is gone, told by their keep and temporary
// files; nothing is changed yet. A keep name whose bytes are under another name too is to
// go; one that holds bytes found nowhere else is to be handed to the user under a name beside
// its file. The set may be mixed where temporaries stand beside keep names (new files not all
// in place), or where some earlier files were replaced and others not. owners: the processes
// told of, whose files the cleaning leaves until the user has been told
// (FinishSetWhoseJournalIsGone).
std::vector<RecoveredCommit> SetsWhoseJournalIsGone(const std::string& dir, std::set<std::string>& owners) {
  std::vector<RecoveredCommit> reports;
  const Needs needs = NeedsOf(dir);
  std::set<std::string> taken;
  std::vector<Digest> handed;  // what the keep names handed over hold: two keeps of one file go as one
  for (const auto& [owner, d] : DebrisOf(dir, needs)) {
    if (d.keeps.empty()) continue;
    RecoveredCommit r;
    r.outcome = RecoveredCommit::Outcome::JournalLost;
    r.folder = dir;
    r.process = owner;
    // Where nothing can be renamed, the keep names stay as they are, and the box names them so.
    const bool writable = ::access(dir.c_str(), W_OK) == 0;
    r.handOverLater = !writable;
    bool replaced = false, inPlace = false;
    for (const std::string& keep : d.keeps) {
      const std::string target = TargetOfKeepName(keep).value_or("");
      if (!target.empty() && std::find(r.files.begin(), r.files.end(), target) == r.files.end())
        r.files.push_back(target);
      const std::string keepPath = (fs::path(dir) / keep).string();
      const std::optional<struct stat> st = Lstat(keepPath);
      if (!st) continue;
      const std::optional<Digest> bytes = DigestAt(keepPath);
      // Its file still holds the earlier bytes: not replaced (or replaced by the same bytes,
      // which the folder cannot tell).
      if (!target.empty() && bytes && DigestAt((fs::path(dir) / target).string()) == bytes) inPlace = true;
      if (BytesUnderAnotherName(dir, keep, *st) ||
          (bytes && std::find(handed.begin(), handed.end(), *bytes) != handed.end())) {
        r.handOver.emplace_back(keep, std::string());  // to go
        continue;
      }
      // The only copy of an earlier file: the set replaced it, and it is handed over.
      replaced = true;
      if (bytes) handed.push_back(*bytes);
      const std::string shown = target.empty() ? std::string("?") : target;
      if (!writable) {
        r.earlierInKeeps.push_back(shown + kKeepArrow + keep);
        continue;
      }
      // A keep name of an earlier version carries no file's name: its own, made visible.
      const std::string name = FreeName(dir, target.empty() ? keep.substr(1) : target, kHandedOverSuffix, taken);
      r.handOver.emplace_back(keep, name);
      r.earlierInKeeps.push_back(shown + kKeepArrow + name);
    }
    if (!writable) r.handOver.clear();  // nothing can be renamed or removed there
    // Mixed only where it can be: an earlier file was replaced (its only copy is its keep name)
    // while a new file stands apart (a temporary) or an earlier one is still in place. Where no
    // keep name holds the only copy of anything, nothing was replaced: the temporaries are only
    // what was never put in place.
    // Said of the files the keep names tell; where none does, nothing can be named.
    r.mixed = replaced && (!d.temporaries.empty() || inPlace) && !r.files.empty();
    if (!r.mixed && !replaced) continue;  // nothing to tell: the cleaning drops the keep names
    owners.insert(owner);
    reports.push_back(std::move(r));
  }
  return reports;
}

// Removes the program's own files that nothing needs; the temporaries of owners' processes
// (whose journal-less set is being told of) and of processes whose keep names stand stay.
int RemoveStale(const std::string& folder, const std::set<std::string>& owners) {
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
  const Needs needs = NeedsOf(dir);
  // Keep names first: a temporary beside a keep name of its process that stays may hold a new
  // file of a set whose journal is gone, and stays with it until that set has been told of.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return (a.second == OwnFileKind::Temporary) < (b.second == OwnFileKind::Temporary);
  });
  std::set<std::string> keepOwners;  // of keep names that stay
  int removed = 0;
  for (const auto& [path, kind] : found) {
    const std::string name = fs::path(path).filename().string();
    const std::string owner = OwnerOfOwnFile(name);
    if (kind == OwnFileKind::Lock) {
      if (RemoveDeadLock(path)) ++removed;
      continue;
    }
    // Needed by a journal; or the files of a set whose journal is gone, which stay until the
    // user has been told of it; or another user's, which are theirs to clean. A keep name may
    // hold the link that stood in a target's place.
    const std::optional<struct stat> st = Lstat(path);
    const bool mayGo = !needs.MayNeed(name) && owners.count(owner) == 0 &&
                       (kind == OwnFileKind::Keep ? OwnKeepKind(st) : OwnRegular(st));
    if (kind == OwnFileKind::Keep) {
      // A keep name whose journal is gone goes only where its bytes are under another name
      // too; one that holds the only copy of an earlier file is handed over and told of.
      if (mayGo && BytesUnderAnotherName(dir, name, *st) && calls::Unlink(path.c_str(), FileCall::CleanupRemoval) == 0)
        ++removed;
      else if (st)
        keepOwners.insert(owner);
      continue;
    }
    // A temporary file is held by its writer for as long as it is written.
    if (!mayGo || (keepOwners.count(owner) != 0 && needs.ownersOfLive.count(owner) == 0)) continue;
    const Taken taken(path);
    if (taken && calls::Unlink(path.c_str(), FileCall::CleanupRemoval) == 0) ++removed;
  }
  return removed;
}

}  // namespace

std::vector<RecoveredCommit> RecoverFolder(const std::string& folder) {
  std::vector<RecoveredCommit> recovered;
  const std::string dir = FolderName(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return recovered;
  for (const SurveyedJournal& j : SurveyJournals(dir)) {
    // Another user's journal is theirs to settle, root's too; a held one is its holder's.
    if (!j.ToBePlayed()) continue;
    if (std::optional<RecoveredCommit> c = RecoverJournal(dir, j)) recovered.push_back(std::move(*c));
  }
  std::set<std::string> told;
  for (RecoveredCommit& r : SetsWhoseJournalIsGone(dir, told)) recovered.push_back(std::move(r));
  if (!recovered.empty()) SyncFolder(dir);
  RemoveStale(folder, told);
  return recovered;
}

int RemoveStaleTemporaries(const std::string& folder) { return RemoveStale(folder, {}); }

void FinishSetWhoseJournalIsGone(const RecoveredCommit& told) {
  if (told.outcome != RecoveredCommit::Outcome::JournalLost) return;
  for (const auto& [keep, name] : told.handOver) {
    const std::string path = (fs::path(told.folder) / keep).string();
    if (name.empty()) {
      (void)calls::Unlink(path.c_str(), FileCall::CleanupRemoval);
      continue;
    }
    // Under the name the box gave; where something took it meanwhile, the keep name stays
    // and the next use tells of it again.
    (void)RenameWithoutReplacing(path, (fs::path(told.folder) / name).string());
  }
  // The set's temporaries go too, now that it has been told of.
  (void)RemoveStale(told.folder, {});
}

namespace {

// A journal of an earlier version that cannot tell which files are whose: what the user is
// told (at open, or as the refusal of a run), with its keep lines.
std::string UndecidedJournalText(const RecoveredCommit& c, const char* heading) {
  return std::string(heading) + "\r" + kUndecidedJournalText + "\r" + kJournalLine + c.journal +
         KeepsAdvice(LinesOfUniqueKeeps(c.folder, c.earlierInKeeps));
}

std::string JournalLostText(const RecoveredCommit& c) {
  std::string text = c.mixed ? kJournalLostMixedText : kJournalLostText;
  text += std::string("\r") + kFolderLine + c.folder;
  if (c.mixed) text += JoinLines(c.files);
  if (!c.earlierInKeeps.empty())
    text += std::string("\r") + (c.handOverLater ? kHandedOverOnceWritableText : kHandedOverText) +
            JoinLines(c.earlierInKeeps);
  return text;
}

}  // namespace

std::string RecoveredCommitText(const RecoveredCommit& c) {
  using Outcome = RecoveredCommit::Outcome;
  if (c.outcome == Outcome::JournalLost) return JournalLostText(c);
  if (c.undecided) return UndecidedJournalText(c, kJournalNotUnderstoodOnOpenText);
  std::string text = std::string(kCutShortText) + "\r";
  // The set's files that are what the first line says: not those changed since or gone.
  std::vector<std::string> whole;
  for (const std::string& f : c.files)
    if (std::find(c.changedSince.begin(), c.changedSince.end(), f) == c.changedSince.end() &&
        std::find(c.goneSince.begin(), c.goneSince.end(), f) == c.goneSince.end() &&
        std::find(c.earlierLost.begin(), c.earlierLost.end(), f) == c.earlierLost.end())
      whole.push_back(f);
  // "All" only of a set that is whole.
  const bool partial = !c.changedSince.empty() || !c.goneSince.empty() || !c.earlierLost.empty();
  switch (c.outcome) {
    case Outcome::Completed: text += partial ? kCompletedPartlyText : kCompletedText; break;
    case Outcome::Undone: text += partial ? kUndonePartlyText : kUndoneText; break;
    case Outcome::Failed: text += kNotPutBackText; break;
    case Outcome::Unsettled:
      text += kNotSettledText;
      text += c.inTheWay.empty() ? kSettledNextTimeText : "";
      break;
    case Outcome::JournalLost: break;
  }
  text += std::string("\r") + kFolderLine + c.folder;
  text += JoinLines(c.outcome == Outcome::Failed      ? c.earlierInKeeps
                    : c.outcome == Outcome::Unsettled ? c.files
                                                      : whole);
  if (c.outcome == Outcome::Unsettled && !c.earlierInKeeps.empty()) {
    text += std::string("\r") + kEarlierStillInKeepsLine;
    text += JoinLines(c.earlierInKeeps);
  }
  if (!c.inTheWay.empty()) {
    text += std::string("\r") + kMoveOthersAwayText;
    text += JoinLines(c.inTheWay);
  }
  if (!c.changedSince.empty()) {
    text += std::string("\r") + kChangedSinceLine;
    text += JoinLines(c.changedSince);
  }
  if (!c.goneSince.empty()) {
    text += std::string("\r") + kGoneSinceLine;
    text += JoinLines(c.goneSince);
  }
  if (!c.earlierLost.empty()) {
    text += std::string("\r") + kEarlierLostLine;
    text += JoinLines(c.earlierLost);
  }
  return text;
}

void RefuseOverUnsettled(const std::string& folder, const std::string& project, const std::vector<std::string>& names,
                         const std::vector<RecoveredCommit>& recovered) {
  if (names.empty()) return;
  const std::string dir = FolderName(folder);
  std::set<std::string> wanted;
  for (const std::string& n : names) wanted.insert(AsciiLower(n));
  const auto refuse = [&](const std::string& file, std::vector<std::string> files, const std::string& why) {
    throw CommitError(CommitError::State::Unsettled, kErrPermissionDenied, file, std::move(files), folder,
                      ErrorDescription(kErrPermissionDenied) + "\r" + why);
  };
  for (const SurveyedJournal& j : SurveyJournals(dir)) {
    // Under the project's lock, no commit of the project is under way but this process's
    // own: a journal that some process holds is another project's commit going on now.
    if (j.live || j.state == SurveyedJournal::State::Gone || j.state == SurveyedJournal::State::Unwritten) continue;
    if (j.state == SurveyedJournal::State::Unsettled) {
      // A whole journal concerns the run where it names one of its files.
      const std::vector<std::string> files = j.FilesNamed();
      const auto named = std::find_if(files.begin(), files.end(),
                                      [&](const std::string& f) { return wanted.count(AsciiLower(f)) != 0; });
      if (named == files.end()) continue;
      const std::string file = (fs::path(dir) / *named).string();
      if (!j.own) refuse(file, files, std::string(kForeignJournalText) + "\r" + JournalLine(j));
      // What to do, as this use's recovery found it; where the use tells of the set, its box
      // says that, and the refusal only what it adds: nothing was written.
      const bool told = ToldInThisUse(j.path);
      std::string why = std::string(kUnsettledSetText) + (told ? "" : std::string("\r") + kTryAgainText);
      for (const RecoveredCommit& c : recovered) {
        if (c.journal != j.path) continue;
        if (c.undecided) {
          refuse(j.path, files,
                 told ? std::string(kJournalNotUnderstoodText) : UndecidedJournalText(c, kJournalNotUnderstoodText));
        } else if (!c.inTheWay.empty() && !told) {
          why = std::string(kUnsettledSetText) + "\r" + kMoveOthersAwayText + JoinLines(c.inTheWay);
        }
      }
      refuse(file, files, why);
    }
    // One that cannot be read concerns the run where it is of the run's project, or may name
    // one of its files; only the files that can be told for sure are named.
    if (j.Unreadable() && j.MayName(project, wanted))
      refuse(j.path, NamesAsTheFolderHasThem(dir, j.FilesNamed(wanted), names),
             DamagedJournalText(j, kJournalNotUnderstoodText));
  }
}

namespace {

// A set of the project's that this use could not settle (another user's, or in a folder that
// cannot be written), told when the project is opened: its pictures may draw a mixed set.
std::string UnsettledOnOpenText(const SurveyedJournal& j, const std::string& folder) {
  std::string text =
      std::string(kUnsettledOnOpenText) + "\r" + kFolderLine + FolderName(folder) + JoinLines(j.FilesNamed());
  if (!j.own) return text + "\r" + kForeignUnsettledOnOpenText + "\r" + JournalLine(j);
  if (j.PlayedOnceWritable() && ::access(FolderName(folder).c_str(), W_OK) != 0)
    text += std::string("\r") + kSettledOnceWritableText;
  return text;
}

}  // namespace

void RecoverFolderBeside(const std::string& path, const std::vector<std::string>& targets) {
  const FolderUse use;
  const std::string folder = FolderOf(path);
  // The run's set is the project of its base path, whatever its files' names look like.
  const std::string project = AsciiLower(fs::path(path).filename().string());
  const std::vector<RecoveredCommit> recovered = RecoverFolder(folder);
  // A set whose journal is gone is handed over once it has been told of.
  for (const RecoveredCommit& c : recovered) Tell(c);
  std::vector<std::string> names;
  for (const std::string& t : targets) names.push_back(fs::path(t).filename().string());
  if (names.empty()) {
    // The project is being opened: a set of its files that cannot be settled now is told, for
    // its pictures may draw a set that is mixed.
    for (const SurveyedJournal& j : SurveyJournals(FolderName(folder))) {
      if (j.live) continue;
      if (j.Unreadable() && j.MayConcern(project))
        TellOnOpen(j.path, DamagedJournalText(j, kJournalNotUnderstoodOnOpenText));
      else if (j.state == SurveyedJournal::State::Unsettled && j.journal->project == project)
        TellOnOpen(j.path, UnsettledOnOpenText(j, folder));
    }
  }
  RefuseOverUnsettled(folder, project, names, recovered);
  // Every other user's twin of the set's files, named at once.
  RefuseForeignTwins(targets);
}

}  // namespace resultfiles
