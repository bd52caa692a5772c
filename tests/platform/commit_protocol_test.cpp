// A set's commit and the folder's recovery under every fault the world brings: a kill at any
// call, a failing call, a second fault while the first is being mended, another user's files
// in the folder, and a lock name that is anything but a lock file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/commit_journal.h"
#include "platform/errors.h"
#include "platform/file_calls.h"
#include "platform/textfile.h"
#include "support/test_support.h"

using platform::CommitError;
using platform::FileCall;
using Outcome = platform::RecoveredCommit::Outcome;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace fs = std::filesystem;

namespace {

enum class Act { Kill, Fail };

struct Fault {
  FileCall call;
  int n;  // the n-th call of its kind, 1-based
  Act act = Act::Fail;
};

const char* CallName(FileCall c) {
  switch (c) {
    case FileCall::Rename: return "rename";
    case FileCall::Link: return "link";
    case FileCall::Unlink: return "unlink";
    case FileCall::Fsync: return "fsync";
    case FileCall::JournalWrite: return "journal write";
    case FileCall::MarkWrite: return "undo mark write";
  }
  return "?";
}

// Counts the commit's and the recovery's calls while it lives, failing or killing the chosen ones.
class Faults {
 public:
  explicit Faults(std::vector<Fault> faults) : faults_(std::move(faults)) {
    platform::SetFileCallHook([this](FileCall call) {
      const int n = ++counts_[call];
      for (const Fault& f : faults_) {
        if (f.call != call || f.n != n) continue;
        if (f.act == Act::Kill) ::kill(::getpid(), SIGKILL);
        return EIO;
      }
      return 0;
    });
  }
  ~Faults() { platform::SetFileCallHook({}); }
  Faults(const Faults&) = delete;
  Faults& operator=(const Faults&) = delete;
  int count(FileCall c) const {
    const auto it = counts_.find(c);
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  std::vector<Fault> faults_;
  std::map<FileCall, int> counts_;
};

bool IsOwnFile(const std::string& name) { return name.rfind(".vd2-", 0) == 0; }

std::set<std::string> OwnFiles(const fs::path& dir) {
  std::set<std::string> own;
  for (const auto& e : fs::directory_iterator(dir))
    if (IsOwnFile(e.path().filename().string())) own.insert(e.path().filename().string());
  return own;
}

// A heat run's set: four members (h.qdt had no earlier file) and an earlier file it removes.
struct HeatSet {
  static void WriteEarlier(const TempDir& dir) {
    for (const char* ext : {"out", "tmp", "del", "mtp"}) WriteBytes(dir.file(std::string("h.") + ext), "old\r\n");
  }
  static void Commit(const TempDir& dir, const std::string& text = "new") {
    platform::FileSet set;
    for (const char* ext : {"out", "tmp", "del", "qdt"}) set.Add(dir.file(std::string("h.") + ext)).PutLine(text);
    set.Remove(dir.file("h.mtp"));
    set.Commit();
  }
  static std::map<std::string, std::string> Contents(const TempDir& dir) {
    std::map<std::string, std::string> c;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (!IsOwnFile(name)) c[name] = ReadBytes(e.path().string());
    }
    return c;
  }
  static std::map<std::string, std::string> New(const std::string& text = "new") {
    const std::string line = text + "\r\n";
    return {{"h.out", line}, {"h.tmp", line}, {"h.del", line}, {"h.qdt", line}};
  }
  static std::map<std::string, std::string> Earlier() {
    return {{"h.out", "old\r\n"}, {"h.tmp", "old\r\n"}, {"h.del", "old\r\n"}, {"h.mtp", "old\r\n"}};
  }
  static std::vector<std::string> Files() { return {"h.mtp", "h.out", "h.tmp", "h.del", "h.qdt"}; }
};

enum class Set { Earlier, New, Mixed };

Set StateOf(const TempDir& dir) {
  const auto c = HeatSet::Contents(dir);
  if (c == HeatSet::Earlier()) return Set::Earlier;
  if (c == HeatSet::New()) return Set::New;
  return Set::Mixed;
}

const char* SetName(Set s) { return s == Set::Earlier ? "earlier" : s == Set::New ? "new" : "mixed"; }

// How the commit ended.
enum class Ended { Committed, Failure, Pending, Mixed, InPlace, Killed };

Ended CommitUnder(const TempDir& dir, const std::vector<Fault>& faults) {
  const bool kills = std::any_of(faults.begin(), faults.end(), [](const Fault& f) { return f.act == Act::Kill; });
  const auto commit = [&]() -> Ended {
    const Faults armed(faults);
    try {
      HeatSet::Commit(dir);
    } catch (const CommitError& e) {
      switch (e.state()) {
        case CommitError::State::Pending: return Ended::Pending;
        case CommitError::State::Mixed: return Ended::Mixed;
        case CommitError::State::InPlace: return Ended::InPlace;
        case CommitError::State::Unsettled: return Ended::Failure;
      }
    } catch (const platform::FileError&) {
      return Ended::Failure;
    }
    return Ended::Committed;
  };
  if (!kills) return commit();
  const pid_t child = ::fork();
  if (child == 0) {
    (void)commit();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? Ended::Killed : Ended::Committed;
}

// The outcome of the folder's recovery under faults; none when it found nothing to settle.
std::optional<platform::RecoveredCommit> RecoverUnder(const TempDir& dir, const std::vector<Fault>& faults) {
  const Faults armed(faults);
  const auto recovered = platform::RecoverFolder(dir.path().string());
  EXPECT_LE(recovered.size(), 1u);
  if (recovered.empty()) return std::nullopt;
  return recovered.front();
}

const char* OutcomeName(std::optional<Outcome> o) {
  if (!o) return "none";
  switch (*o) {
    case Outcome::Completed: return "completed";
    case Outcome::Undone: return "undone";
    case Outcome::Failed: return "failed";
    case Outcome::Unsettled: return "unsettled";
  }
  return "?";
}

struct Row {
  std::string name;
  std::vector<Fault> commit;    // faults of the commit (a kill ends it in a child process)
  std::vector<Fault> recovery;  // faults of the first recovery after it
  Ended ended;
  Set afterCommit;
  std::optional<Outcome> first;  // the first recovery, with its faults
  Set afterFirst;
  std::optional<Outcome> second;  // the next use of the folder, without faults
  Set final;
  bool loseTheLastTemporary = false;  // a disk that dropped h.qdt's new file before the recovery
};

void Check(const Row& r) {
  SCOPED_TRACE(r.name);
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  EXPECT_EQ(CommitUnder(dir, r.commit), r.ended);
  EXPECT_STREQ(SetName(StateOf(dir)), SetName(r.afterCommit));
  if (r.loseTheLastTemporary) {
    std::string last;
    for (const std::string& name : OwnFiles(dir.path()))
      if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") last = std::max(last, name);
    ASSERT_FALSE(last.empty());
    fs::remove(dir.file(last));
  }
  const auto first = RecoverUnder(dir, r.recovery);
  EXPECT_STREQ(OutcomeName(first ? std::optional(first->outcome) : std::nullopt), OutcomeName(r.first));
  EXPECT_STREQ(SetName(StateOf(dir)), SetName(r.afterFirst));
  if (first) {
    EXPECT_EQ(first->files, HeatSet::Files());
    // The box says what the folder now holds.
    const std::string text = platform::RecoveredCommitText(*first);
    const char* says = first->outcome == Outcome::Completed ? "書き込みを完了しました"
                       : first->outcome == Outcome::Undone  ? "書き込みを取り消しました"
                       : first->outcome == Outcome::Failed  ? "前の内容に戻せませんでした"
                                                            : "書き込みを仕上げられませんでした";
    EXPECT_NE(text.find(says), std::string::npos) << text;
  }
  const auto second = RecoverUnder(dir, {});
  EXPECT_STREQ(OutcomeName(second ? std::optional(second->outcome) : std::nullopt), OutcomeName(r.second));
  EXPECT_STREQ(SetName(StateOf(dir)), SetName(r.final));
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
}

// The calls of a whole commit of HeatSet, counted by kind.
std::map<FileCall, int> CallsOfACommit() {
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  const Faults counting({});
  HeatSet::Commit(dir);
  std::map<FileCall, int> n;
  for (FileCall c : {FileCall::JournalWrite, FileCall::Link, FileCall::Fsync, FileCall::Unlink, FileCall::Rename,
                     FileCall::MarkWrite})
    n[c] = counting.count(c);
  return n;
}

}  // namespace

TEST(CommitProtocol, EveryKillAndEveryDoubleFaultEndsInAWholeSet) {
  const std::map<FileCall, int> calls = CallsOfACommit();
  // The journal and the keep names of the four earlier files are made before anything is
  // replaced; the undo mark only when a commit fails.
  EXPECT_EQ(calls.at(FileCall::JournalWrite), 1);
  EXPECT_EQ(calls.at(FileCall::Link), 4);
  EXPECT_EQ(calls.at(FileCall::Rename), 4);
  EXPECT_EQ(calls.at(FileCall::MarkWrite), 0);
  const int renames = calls.at(FileCall::Rename);

  const auto R = [](FileCall c, int n, Act a = Act::Fail) { return Fault{c, n, a}; };
  constexpr auto kRename = FileCall::Rename;
  std::vector<Row> rows = {
      // A failure before anything is replaced replaces nothing and leaves nothing.
      {"journal write fails",
       {R(FileCall::JournalWrite, 1)},
       {},
       Ended::Failure,
       Set::Earlier,
       {},
       Set::Earlier,
       {},
       Set::Earlier},
      {"keep link fails", {R(FileCall::Link, 3)}, {}, Ended::Failure, Set::Earlier, {}, Set::Earlier, {}, Set::Earlier},
      // A member that fails: every earlier file is put back.
      {"rename fails", {R(kRename, 2)}, {}, Ended::Failure, Set::Earlier, {}, Set::Earlier, {}, Set::Earlier},
      // The undo mark cannot be made durable: nothing is put back, and the set is completed
      // next time: never an earlier file dropped from a mixed set.
      {"rename fails, then the undo mark's write",
       {R(kRename, 2), R(FileCall::MarkWrite, 1)},
       {},
       Ended::Pending,
       Set::Mixed,
       Outcome::Completed,
       Set::New,
       {},
       Set::New},
      {"rename fails, then the undo mark's sync",
       {R(kRename, 2), R(FileCall::Fsync, 3)},
       {},
       Ended::Pending,
       Set::Mixed,
       Outcome::Completed,
       Set::New,
       {},
       Set::New},
      // Killed while putting back, once the mark is on the disk: undone.
      {"rename fails, killed in the put-back",
       {R(kRename, 2), R(kRename, 3, Act::Kill)},
       {},
       Ended::Killed,
       Set::Mixed,
       Outcome::Undone,
       Set::Earlier,
       {},
       Set::Earlier},
      {"rename fails, the put-back fails",
       {R(kRename, 2), R(kRename, 3)},
       {},
       Ended::Mixed,
       Set::Mixed,
       Outcome::Undone,
       Set::Earlier,
       {},
       Set::Earlier},
      // A recovery whose step fails keeps its direction and its journal; the next one ends it.
      {"killed at the third rename, the recovery's rename fails",
       {R(kRename, 3, Act::Kill)},
       {R(kRename, 1)},
       Ended::Killed,
       Set::Mixed,
       Outcome::Unsettled,
       Set::Mixed,
       Outcome::Completed,
       Set::New},
      {"killed at the third rename, the recovery's second rename fails",
       {R(kRename, 3, Act::Kill)},
       {R(kRename, 2)},
       Ended::Killed,
       Set::Mixed,
       Outcome::Unsettled,
       Set::Mixed,
       Outcome::Completed,
       Set::New},
      {"killed in the put-back, the recovery's put-back fails",
       {R(kRename, 2), R(kRename, 3, Act::Kill)},
       {R(kRename, 1)},
       Ended::Killed,
       Set::Mixed,
       Outcome::Failed,
       Set::Mixed,
       Outcome::Undone,
       Set::Earlier},
      // A recovery that must undo (a new file lost) and cannot mark it changes nothing.
      {"killed at the third rename, a new file lost, the recovery's mark fails",
       {R(kRename, 3, Act::Kill)},
       {R(FileCall::MarkWrite, 1)},
       Ended::Killed,
       Set::Mixed,
       Outcome::Unsettled,
       Set::Mixed,
       Outcome::Undone,
       Set::Earlier,
       true},
      // The folder sync after the renames: the files are in place all the same.
      {"the folder sync after the renames fails",
       {R(FileCall::Fsync, 3)},
       {},
       Ended::InPlace,
       Set::New,
       {},
       Set::New,
       {},
       Set::New},
  };
  // A kill at every call of a commit: with the journal whole on the disk the set is
  // completed; killed before it, nothing was replaced.
  for (const auto& [call, count] : calls) {
    for (int n = 1; n <= count; ++n) {
      Row r{std::string("killed at ") + CallName(call) + " " + std::to_string(n),
            {R(call, n, Act::Kill)},
            {},
            Ended::Killed,
            Set::Earlier,
            Outcome::Completed,
            Set::New,
            {},
            Set::New};
      if (call == FileCall::JournalWrite) r.first = std::nullopt, r.afterFirst = Set::Earlier, r.final = Set::Earlier;
      // Forward from the first replacement on; the last sync comes after the journal is gone.
      const bool replacing = call == FileCall::Rename || (call == FileCall::Unlink && n == 1);
      if (replacing && n > 1) r.afterCommit = Set::Mixed;
      if (call == FileCall::Unlink && n > 1) r.afterCommit = Set::New;
      if (call == FileCall::Fsync && n >= 3) r.afterCommit = Set::New;
      if (call == FileCall::Fsync && n == calls.at(FileCall::Fsync)) r.first = std::nullopt;
      if (call == FileCall::Rename && n == 1) r.afterCommit = Set::Mixed;  // h.mtp is gone already
      rows.push_back(r);
    }
  }
  // And with a new file lost as well, killed before its rename: undone from the keep files.
  for (int n = 1; n <= renames; ++n)
    rows.push_back({"killed at rename " + std::to_string(n) + ", a new file lost",
                    {R(kRename, n, Act::Kill)},
                    {},
                    Ended::Killed,
                    Set::Mixed,
                    Outcome::Undone,
                    Set::Earlier,
                    {},
                    Set::Earlier,
                    true});
  for (const Row& r : rows) Check(r);
}

TEST(CommitProtocol, NoSetIsCommittedOverAnUnsettledOneAndALaterFileIsNeverOverwritten) {
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  // The first run's renames fail from the second on: its earlier files stay under their keep
  // names, with the journal.
  {
    const Faults failing({{FileCall::Rename, 2}, {FileCall::Rename, 3}, {FileCall::Rename, 4}, {FileCall::Rename, 5}});
    EXPECT_THROW(HeatSet::Commit(dir), CommitError);
  }
  // The next run's recovery meets one transient failure: the journal stays.
  ASSERT_EQ(RecoverUnder(dir, {{FileCall::Rename, 1}})->outcome, Outcome::Failed);
  // That run may not put its files over the set: refused before anything is written.
  const auto before = HeatSet::Contents(dir);
  try {
    HeatSet::Commit(dir, "second");
    ADD_FAILURE() << "committed over an unsettled set";
  } catch (const CommitError& e) {
    EXPECT_EQ(e.state(), CommitError::State::Unsettled);
    EXPECT_EQ(e.files(), HeatSet::Files());
    EXPECT_NE(e.description().find(platform::kUnsettledSetText), std::string::npos);
  }
  EXPECT_EQ(HeatSet::Contents(dir), before);
  // Nor may a run start over it (the run's own targets, in any case), when its recovery
  // fails once more.
  try {
    const Faults again({{FileCall::Rename, 1}});
    platform::RecoverFolderBeside(dir.file("h"), {dir.file("H.OUT")});
    ADD_FAILURE() << "a run started over an unsettled set";
  } catch (const CommitError& e) {
    EXPECT_EQ(e.state(), CommitError::State::Unsettled);
  }

  // A file someone puts in the set's place meanwhile is the later one: the recovery leaves
  // it, and the earlier file under its keep name, for the user to choose.
  WriteBytes(dir.file("h.out"), "the user's own\r\n");
  const auto third = RecoverUnder(dir, {});
  ASSERT_TRUE(third);
  EXPECT_EQ(third->outcome, Outcome::Failed);
  ASSERT_EQ(third->kept.size(), 1u);
  EXPECT_EQ(third->kept[0].substr(0, 6), "h.out ");
  EXPECT_EQ(ReadBytes(dir.file("h.out")), "the user's own\r\n");
  const std::string keep = third->kept[0].substr(third->kept[0].find(" ← ") + std::string(" ← ").size());
  EXPECT_EQ(ReadBytes(dir.file(keep)), "old\r\n");
  EXPECT_EQ(ReadBytes(dir.file("h.mtp")), "old\r\n");
  // Once the user has taken the earlier file away, the set is settled and runs go on.
  fs::remove(dir.file(keep));
  ASSERT_EQ(RecoverUnder(dir, {})->outcome, Outcome::Undone);
  HeatSet::Commit(dir, "second");
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::New("second"));
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
}

namespace {

// Runs f as another user (nobody) in a child process when this one is the administrator,
// else in this process: either way f meets files it may not write. Returns f's result.
bool AsAnotherUser(const fs::path& dir, const std::function<bool()>& f) {
  if (::geteuid() != 0) return f();
  fs::permissions(dir, fs::perms::all);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(f() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(CommitProtocol, AJournalThatCannotBeReadKeepsEveryKeepFile) {
  // Another user's commit left its journal (mode 0600) and the keep file it needs after a
  // failed put-back; this user's cleaning cannot read the journal, so it removes no keep file.
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  {
    const Faults failing({{FileCall::Rename, 2}, {FileCall::Rename, 3}, {FileCall::Rename, 4}, {FileCall::Rename, 5}});
    EXPECT_THROW(HeatSet::Commit(dir), CommitError);
  }
  std::set<std::string> own = OwnFiles(dir.path());
  for (const std::string& name : own)
    if (name.rfind(".vd2-journal-", 0) == 0)
      fs::permissions(dir.file(name), fs::perms::owner_read | fs::perms::owner_write);
  if (::geteuid() != 0) {
    for (const std::string& name : own)
      if (name.rfind(".vd2-journal-", 0) == 0) fs::permissions(dir.file(name), fs::perms::none);
  }
  WriteBytes(dir.file(".vd2-keep-1-1"), "a keep file of no journal, as far as anyone can tell");
  fs::permissions(dir.file(".vd2-keep-1-1"), fs::perms::all);
  own.insert(".vd2-keep-1-1");
  EXPECT_TRUE(AsAnotherUser(dir.path(), [&] {
    platform::RemoveStaleTemporaries(dir.path().string());
    return true;
  }));
  EXPECT_EQ(OwnFiles(dir.path()), own);
  // Its own user settles it.
  for (const std::string& name : own)
    if (name.rfind(".vd2-journal-", 0) == 0)
      fs::permissions(dir.file(name), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(RecoverUnder(dir, {})->outcome, Outcome::Undone);
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::Earlier());
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
}

TEST(CommitProtocol, AnotherUsersUnsettledSetIsNotWrittenOverEither) {
  // The journal is another user's (this user may read it, not settle it): this user's run
  // may still not put its files over that set.
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  {
    const Faults failing({{FileCall::Rename, 2}, {FileCall::Rename, 3}, {FileCall::Rename, 4}, {FileCall::Rename, 5}});
    EXPECT_THROW(HeatSet::Commit(dir), CommitError);
  }
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const bool journal = e.path().filename().string().rfind(".vd2-journal-", 0) == 0;
    fs::permissions(
        e.path(), journal ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                          : fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
  }
  const auto before = HeatSet::Contents(dir);
  EXPECT_TRUE(AsAnotherUser(dir.path(), [&] {
    try {
      HeatSet::Commit(dir, "second");
    } catch (const CommitError& e) {
      return e.state() == CommitError::State::Unsettled;
    }
    return false;
  }));
  EXPECT_EQ(HeatSet::Contents(dir), before);
}

// ---------------------------------------------------------------- the project lock

namespace {

struct Refusal {
  int number = 0;
  std::string path;
  std::string description;
};

Refusal LockRefusal(const std::string& base) {
  try {
    platform::ProjectLock lock(base);
  } catch (const platform::FileError& e) {
    return {e.number(), e.path(), e.description()};
  }
  return {};
}

}  // namespace

TEST(ProjectLock, NeverFailsOpen) {
  // Whatever stands under the lock's name, a run that cannot take the lock is refused, and
  // the box names the lock file.
  struct Case {
    const char* name;
    std::function<void(const std::string& lockFile)> put;
  };
  const Case cases[] = {
      {"a symbolic link", [](const std::string& f) { fs::create_symlink("/tmp", f); }},
      {"a dangling link", [](const std::string& f) { fs::create_symlink("no-such-file", f); }},
      {"a folder", [](const std::string& f) { fs::create_directory(f); }},
      {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0666), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string base = dir.file("wall");
    const std::string lockFile = platform::ProjectLock::LockFileOf(base);
    c.put(lockFile);
    const Refusal r = LockRefusal(base);
    EXPECT_NE(r.number, 0);
    EXPECT_NE(r.number, platform::kErrFileAlreadyOpen);
    EXPECT_EQ(r.path, lockFile);
    EXPECT_NE(r.description.find(platform::kLockUnusableText), std::string::npos);
  }
}

TEST(ProjectLock, AnotherUsersLockFileIsTakenOnlyWhenNoRunHoldsIt) {
  TempDir dir;
  const std::string base = dir.file("wall");
  const std::string lockFile = platform::ProjectLock::LockFileOf(base);
  // A killed run of another user left its lock file, mode 0644: this user cannot write it.
  WriteBytes(lockFile, "");
  fs::permissions(lockFile,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  if (::geteuid() != 0)
    fs::permissions(lockFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(AsAnotherUser(dir.path(), [&] { return LockRefusal(base).number == 0; }));
  // While the other user's run holds it, this one is refused as a second run.
  WriteBytes(lockFile, "");
  const int held = ::open(lockFile.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_TRUE(AsAnotherUser(dir.path(), [&] { return LockRefusal(base).number == platform::kErrFileAlreadyOpen; }));
  ::close(held);
}

TEST(ProjectLock, ALockFileThatOtherUsersMayTakeIsMadeWhateverTheUmask) {
  TempDir dir;
  const mode_t earlier = ::umask(077);
  {
    platform::ProjectLock lock(dir.file("wall"));
    struct stat st {};
    ASSERT_EQ(::stat(platform::ProjectLock::LockFileOf(dir.file("wall")).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
  }
  ::umask(earlier);
}

TEST(ProjectLock, ANameTooLongForTheFileSystemIsShortened) {
  // 82 Japanese characters: 246 bytes, too long with the lock's prefix.
  std::string name;
  for (int i = 0; i < 82; ++i) name += "壁";
  TempDir dir;
  const std::string base = dir.file(name);
  const std::string lockFile = platform::ProjectLock::LockFileOf(base);
  EXPECT_LE(fs::path(lockFile).filename().string().size(), 255u);
  EXPECT_NE(lockFile, platform::ProjectLock::LockFileOf(dir.file(name.substr(3))));
  {
    platform::ProjectLock lock(base);
    EXPECT_TRUE(fs::exists(lockFile));
    EXPECT_EQ(LockRefusal(base).number, platform::kErrFileAlreadyOpen);
  }
  EXPECT_EQ(LockRefusal(base).number, 0);
}

TEST(ProjectLock, TheLockFilesOfRunsThatAreOverAreCleanedAndHeldOnesStay) {
  TempDir dir;
  platform::ProjectLock running(dir.file("slab"));
  WriteBytes(platform::ProjectLock::LockFileOf(dir.file("wall")), "");  // left by a killed run
  WriteBytes(dir.file(".vd2-lock-notes"), "not empty: no lock file of ours");
  EXPECT_EQ(platform::RemoveStaleTemporaries(dir.path().string()), 1);
  EXPECT_EQ(OwnFiles(dir.path()), (std::set<std::string>{".vd2-lock-notes", ".vd2-lock-slab"}));
}
