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
#include "support/file_faults.h"
#include "support/test_support.h"

using platform::CommitError;
using platform::FileCall;
using Outcome = platform::RecoveredCommit::Outcome;
using testsupport::Act;
using testsupport::CallName;
using testsupport::Fault;
using testsupport::FileFaults;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace fs = std::filesystem;

namespace {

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
    const FileFaults armed(faults);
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
  const FileFaults armed(faults);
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
  const FileFaults counting;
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
      // The folder sync after the renames: the files are in place all the same, and the
      // journal stays until the next use of the folder has made sure of them.
      {"the folder sync after the renames fails",
       {R(FileCall::Fsync, 3)},
       {},
       Ended::InPlace,
       Set::New,
       Outcome::Completed,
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
    const FileFaults failing(
        {{FileCall::Rename, 2}, {FileCall::Rename, 3}, {FileCall::Rename, 4}, {FileCall::Rename, 5}});
    EXPECT_THROW(HeatSet::Commit(dir), CommitError);
  }
  // The next run's recovery meets one transient failure: the journal stays.
  ASSERT_EQ(RecoverUnder(dir, {{FileCall::Rename, 1}})->outcome, Outcome::Failed);
  // A save settles the project's sets before it writes; when that fails once more, it may
  // not put its files over the set: refused before anything is written.
  const auto before = HeatSet::Contents(dir);
  try {
    const FileFaults again({{FileCall::Rename, 1}});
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
    const FileFaults again({{FileCall::Rename, 1}});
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

// Runs f as another user (nobody) in a child process; only the administrator can.
bool AsNobody(const std::function<bool()>& f) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(f() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs f as another user (nobody) in a child process when this one is the administrator,
// else in this process: either way f meets files it may not write. Returns f's result.
bool AsAnotherUser(const fs::path& dir, const std::function<bool()>& f) {
  if (::geteuid() != 0) return f();
  fs::permissions(dir, fs::perms::all);
  return AsNobody(f);
}

}  // namespace

TEST(CommitProtocol, AJournalThatCannotBeReadKeepsEveryKeepFile) {
  // Another user's commit left its journal (mode 0600) and the keep file it needs after a
  // failed put-back; this user's cleaning cannot read the journal, so it removes no keep file.
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  {
    const FileFaults failing(
        {{FileCall::Rename, 2}, {FileCall::Rename, 3}, {FileCall::Rename, 4}, {FileCall::Rename, 5}});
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
    const FileFaults failing(
        {{FileCall::Rename, 2}, {FileCall::Rename, 3}, {FileCall::Rename, 4}, {FileCall::Rename, 5}});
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

// ---------------------------------------------------------------- a project's files under its lock

namespace {

std::string JournalIn(const TempDir& dir) {
  for (const std::string& name : OwnFiles(dir.path()))
    if (name.rfind(".vd2-journal-", 0) == 0) return name;
  return {};
}

// Run 1 of project h, killed at its second member rename: h's journal is left unsettled.
void LeaveHalfWritten(const TempDir& dir) {
  HeatSet::WriteEarlier(dir);
  ASSERT_EQ(CommitUnder(dir, {{FileCall::Rename, 2, Act::Kill}}), Ended::Killed);
  ASSERT_EQ(StateOf(dir), Set::Mixed);
  ASSERT_FALSE(JournalIn(dir).empty());
}

int RefusalNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::PlatformError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace

TEST(ProjectFiles, ARecoveryStoppedMidwayByAnotherProjectsRunNeverMixesTheProjectsOwnRun) {
  TempDir dir;
  LeaveHalfWritten(dir);
  // A run of another project in the folder settles h's journal, and is stopped inside it (a
  // suspended job, a debugger, a hung network disk).
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    bool stopped = false;
    const FileFaults stop([&](FileCall call, int, const std::vector<FileCall>&) {
      if (call == FileCall::Rename && !stopped) {
        stopped = true;
        char c = 0;
        (void)!::write(ready[1], &c, 1);
        ::raise(SIGSTOP);
      }
      return false;
    });
    const auto recovered = platform::RecoverFolder(dir.path().string());
    ::_exit(recovered.size() == 1 && recovered[0].outcome == Outcome::Completed ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, WUNTRACED), other);
  ASSERT_TRUE(WIFSTOPPED(status));
  // Meanwhile run 2 of h, from any path, is refused as a second run: nothing is written.
  const auto before = HeatSet::Contents(dir);
  EXPECT_EQ(RefusalNumber([&] { platform::ProjectLock lock(dir.file("h")); }), platform::kErrFileAlreadyOpen);
  EXPECT_EQ(RefusalNumber([&] { HeatSet::Commit(dir, "second"); }), platform::kErrFileAlreadyOpen);
  EXPECT_EQ(HeatSet::Contents(dir), before);
  // The stopped recovery goes on and completes run 1's set; run 2 then has the project.
  ::kill(other, SIGCONT);
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(StateOf(dir), Set::New);
  HeatSet::Commit(dir, "second");
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::New("second"));
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
}

TEST(ProjectFiles, AJournalWhoseProjectARunHoldsIsLeftToThatRun) {
  TempDir dir;
  LeaveHalfWritten(dir);
  const std::string journal = JournalIn(dir);
  // Run 2 of h holds its lock; another project's use of the folder leaves h's set alone.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    char c = 0;
    if (::read(go[0], &c, 1) != 1) ::_exit(2);
    ::_exit(platform::RecoverFolder(dir.path().string()).empty() ? 0 : 1);
  }
  platform::ProjectLock run2(dir.file("h"));
  char c = 0;
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(StateOf(dir), Set::Mixed);
  EXPECT_EQ(JournalIn(dir), journal);
  // Run 2 settles it under its own lock before it writes.
  platform::RecoverFolderBeside(dir.file("h"), {dir.file("h.out")});
  EXPECT_EQ(StateOf(dir), Set::New);
  HeatSet::Commit(dir, "second");
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::New("second"));
}

TEST(ProjectFiles, NoStepWritesOverAFileThatIsNotTheCommits) {
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  // A set left to be completed (its undo could not be marked); then a file of the user's
  // comes into one of its places.
  ASSERT_EQ(CommitUnder(dir, {{FileCall::Rename, 2}, {FileCall::MarkWrite, 1}}), Ended::Pending);
  WriteBytes(dir.file("h.tmp"), "the user's own\r\n");
  const auto first = RecoverUnder(dir, {});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->outcome, Outcome::Unsettled);
  EXPECT_EQ(first->others, std::vector<std::string>{"h.tmp"});
  EXPECT_NE(platform::RecoveredCommitText(*first).find("\rh.tmp"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir.file("h.tmp")), "the user's own\r\n");
  // The set stays unsettled: no run goes over it.
  try {
    platform::RecoverFolderBeside(dir.file("h"), {dir.file("h.out")});
    ADD_FAILURE() << "a run started over an unsettled set";
  } catch (const CommitError& e) {
    EXPECT_EQ(e.state(), CommitError::State::Unsettled);
  }
  EXPECT_EQ(ReadBytes(dir.file("h.tmp")), "the user's own\r\n");
  // Once the user has moved it away, the next use completes the set.
  fs::rename(dir.file("h.tmp"), dir.file("mine.txt"));
  ASSERT_EQ(RecoverUnder(dir, {})->outcome, Outcome::Completed);
  auto contents = HeatSet::Contents(dir);
  contents.erase("mine.txt");
  EXPECT_EQ(contents, HeatSet::New());
}

TEST(ProjectFiles, AJournalThatIsNotUnderstoodIsKeptWithItsFilesAndRefusesTheProjectsRuns) {
  struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> change;
  };
  const Damage damages[] = {
      {"a byte appended", [](const std::string& t) { return t + "x"; }},
      {"cut short", [](const std::string& t) { return t.substr(0, t.size() - 3); }},
      {"its end line gone", [](const std::string& t) { return t.substr(0, t.find("end ")); }},
      {"a later version", [](const std::string& t) { return "vd2-journal 9" + t.substr(13); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    TempDir dir;
    LeaveHalfWritten(dir);
    const std::string journal = dir.file(JournalIn(dir));
    WriteBytes(journal, d.change(ReadBytes(journal)));
    auto own = OwnFiles(dir.path());
    own.erase(".vd2-lock-h");  // the killed run's lock file, which nothing needs
    const auto contents = HeatSet::Contents(dir);
    EXPECT_TRUE(platform::RecoverFolder(dir.path().string()).empty());
    EXPECT_EQ(OwnFiles(dir.path()), own);
    // A run of the project says so, naming the journal; nothing is changed.
    try {
      platform::RecoverFolderBeside(dir.file("h"), {dir.file("h.out")});
      ADD_FAILURE() << "a run started over a journal not understood";
    } catch (const CommitError& e) {
      EXPECT_EQ(e.state(), CommitError::State::Unsettled);
      EXPECT_NE(e.description().find(platform::kJournalNotUnderstoodText), std::string::npos);
      EXPECT_NE(e.description().find("ジャーナル：" + journal), std::string::npos) << e.description();
    }
    EXPECT_EQ(RefusalNumber([&] { HeatSet::Commit(dir, "second"); }), platform::kErrPermissionDenied);
    EXPECT_EQ(HeatSet::Contents(dir), contents);
    EXPECT_EQ(OwnFiles(dir.path()), own);
  }
}

TEST(ProjectFiles, FilesDatedBefore1970AreSettledLikeAnyOther) {
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  for (const char* ext : {"out", "tmp", "del", "mtp"}) {
    const struct timespec times[2] = {{-86400, 5}, {-86400, 999999999}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(std::string("h.") + ext).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  ASSERT_EQ(CommitUnder(dir, {{FileCall::Rename, 2, Act::Kill}}), Ended::Killed);
  const std::string text = ReadBytes(dir.file(JournalIn(dir)));
  EXPECT_NE(text.find(".-86400.999999999"), std::string::npos) << text;
  ASSERT_EQ(RecoverUnder(dir, {})->outcome, Outcome::Completed);
  EXPECT_EQ(StateOf(dir), Set::New);
}

TEST(ProjectFiles, AKeepNameIsTakenOnlyWhenItHoldsTheEarlierFile) {
  // Killed at the third rename with the last new file lost: the set is undone from the keep
  // names. One keep name no longer holds its earlier file: a link to a copy, a folder, a
  // file of the same size but another time. It is not put in place; the box names it.
  struct Case {
    const char* name;
    std::function<void(const std::string& keep, const std::string& earlierCopy)> put;
  };
  const Case cases[] = {
      {"a symbolic link", [](const std::string& k, const std::string& c) { fs::create_symlink(c, k); }},
      {"a folder", [](const std::string& k, const std::string&) { fs::create_directory(k); }},
      {"a file of the same size at another time",
       [](const std::string& k, const std::string&) { WriteBytes(k, "odd\r\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    HeatSet::WriteEarlier(dir);
    ASSERT_EQ(CommitUnder(dir, {{FileCall::Rename, 3, Act::Kill}}), Ended::Killed);
    // h.out (the first member) is new by now; its keep name is the journal's first.
    const std::string text = ReadBytes(dir.file(JournalIn(dir)));
    const std::size_t at = text.find("\th.out\t");
    const std::size_t start = text.rfind('\t', at - 1) + 1;
    const std::string keep = text.substr(start, at - start);
    ASSERT_EQ(keep.rfind(".vd2-keep-", 0), 0u) << text;
    WriteBytes(dir.file("copy"), "old\r\n");
    fs::remove(dir.file(keep));
    c.put(dir.file(keep), dir.file("copy"));
    std::string lost;
    for (const std::string& name : OwnFiles(dir.path()))
      if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") lost = std::max(lost, name);
    fs::remove(dir.file(lost));
    const auto first = RecoverUnder(dir, {});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->outcome, Outcome::Failed);
    EXPECT_EQ(first->kept, std::vector<std::string>{"h.out ← " + keep});
    EXPECT_EQ(ReadBytes(dir.file("h.out")), "new\r\n");
    EXPECT_EQ(fs::symlink_status(dir.file("h.out")).type(), fs::file_type::regular);
  }
}

TEST(ProjectFiles, KeepCopiesWhereTheDiskHasNoLinksHoldTheEarlierFilesWhole) {
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  const struct timespec times[2] = {{1000, 0}, {1600000000, 123}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("h.out").c_str(), times, 0), 0);
  // Every link refused as a file system without them refuses it; killed at the third
  // member's rename with a new file lost: undone from the copies.
  ASSERT_EQ(CommitUnder(dir, {{FileCall::Link, 1, Act::Fail, EPERM},
                              {FileCall::Link, 2, Act::Fail, EPERM},
                              {FileCall::Link, 3, Act::Fail, EPERM},
                              {FileCall::Link, 4, Act::Fail, EPERM},
                              {FileCall::Rename, 7, Act::Kill}}),  // the copies' four, then two members
            Ended::Killed);
  std::string lost;
  for (const std::string& name : OwnFiles(dir.path()))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") lost = std::max(lost, name);
  fs::remove(dir.file(lost));
  ASSERT_EQ(RecoverUnder(dir, {})->outcome, Outcome::Undone);
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::Earlier());
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("h.out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123);
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
}

TEST(ProjectFiles, ANewFileIsPrivateUntilItIsInPlaceAndNeverTakesSetIdBits) {
  TempDir dir;
  const mode_t earlierMask = ::umask(027);
  WriteBytes(dir.file("w.out"), "old\r\n");
  ASSERT_EQ(::chmod(dir.file("w.out").c_str(), 06754), 0);
  {
    platform::FileSet set;
    platform::TextWriter& out = set.Add(dir.file("w.out"));
    platform::TextWriter& fresh = set.Add(dir.file("w.new"));
    out.PutLine("new");
    fresh.PutLine("new");
    out.Finish();
    fresh.Finish();
    for (const platform::TextWriter* w : {&out, &fresh}) {
      struct stat st {};
      ASSERT_EQ(::stat(w->temporaryPath().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u) << w->path();
    }
    set.Commit();
  }
  ::umask(earlierMask);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("w.out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0754u);
  ASSERT_EQ(::stat(dir.file("w.new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProjectFiles, AFailureAfterTheKeepNamesNamesTheFileThatFailed) {
  struct Case {
    const char* name;
    Fault fault;
    std::string expected;  // "journal" or "folder"
  };
  const Case cases[] = {
      {"the journal's sync", {FileCall::Fsync, 1}, "journal"},
      {"the folder's sync", {FileCall::Fsync, 2}, "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    HeatSet::WriteEarlier(dir);
    const FileFaults armed({c.fault});
    try {
      HeatSet::Commit(dir);
      ADD_FAILURE() << "committed";
    } catch (const platform::FileError& e) {
      if (c.expected == "folder")
        EXPECT_EQ(e.path(), dir.path().string());
      else
        EXPECT_EQ(fs::path(e.path()).filename().string().rfind(".vd2-journal-", 0), 0u) << e.path();
    }
    EXPECT_EQ(HeatSet::Contents(dir), HeatSet::Earlier());
  }
}

TEST(ProjectFiles, ASaveSettlesItsProjectsSetsFirstUnderItsLock) {
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  {
    const FileFaults failing(
        {{FileCall::Rename, 2}, {FileCall::Rename, 3}, {FileCall::Rename, 4}, {FileCall::Rename, 5}});
    EXPECT_THROW(HeatSet::Commit(dir), CommitError);
  }
  // The next save of the project puts the earlier set back, then writes its own.
  HeatSet::Commit(dir, "second");
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::New("second"));
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
  // A save while another process's run holds the project is refused: nothing written.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t run = ::fork();
  if (run == 0) {
    platform::ProjectLock lock(dir.file("h"));
    char c = 0;
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(RefusalNumber([&] { HeatSet::Commit(dir, "third"); }), platform::kErrFileAlreadyOpen);
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::New("second"));
  ::kill(run, SIGKILL);
  ::waitpid(run, nullptr, 0);
}

namespace {

// The access mode of this process's descriptor of path, from the kernel's own account.
int AccessModeOfOpenFile(const std::string& path) {
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec).string() != fs::absolute(path).lexically_normal().string()) continue;
    const std::string info = ReadBytes("/proc/self/fdinfo/" + e.path().filename().string());
    const std::size_t at = info.find("flags:");
    if (at == std::string::npos) continue;
    return static_cast<int>(std::stoul(info.substr(at + 6), nullptr, 8)) & O_ACCMODE;
  }
  return -1;
}

}  // namespace

TEST(ProjectLock, IsTakenThroughADescriptorOpenForWriting) {
  // A lock over a network file system needs one; made here or found, the file is open for
  // writing where this user may write it.
  TempDir dir;
  {
    platform::ProjectLock made(dir.file("wall"));
    EXPECT_EQ(AccessModeOfOpenFile(platform::ProjectLock::LockFileOf(dir.file("wall"))), O_RDWR);
  }
  WriteBytes(platform::ProjectLock::LockFileOf(dir.file("wall")), "");
  platform::ProjectLock found(dir.file("wall"));
  EXPECT_EQ(AccessModeOfOpenFile(platform::ProjectLock::LockFileOf(dir.file("wall"))), O_RDWR);
}

TEST(ProjectLock, ALockFileRemovedByItsHolderWhileARunWaitsIsTakenAfresh) {
  // A cleaning holds the lock file for a moment and removes it: the waiting run tries again
  // instead of refusing as if the lock could not be used.
  TempDir dir;
  const std::string lockFile = platform::ProjectLock::LockFileOf(dir.file("wall"));
  for (int round = 0; round < 5; ++round) {
    WriteBytes(lockFile, "");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t cleaner = ::fork();
    if (cleaner == 0) {
      const int fd = ::open(lockFile.c_str(), O_RDONLY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      char c = 0;
      (void)!::write(ready[1], &c, 1);
      ::usleep(3000);
      ::unlink(lockFile.c_str());
      ::usleep(3000);
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(RefusalNumber([&] { platform::ProjectLock lock(dir.file("wall")); }), 0);
    ::waitpid(cleaner, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
  }
}

TEST(ProjectFiles, AnotherUsersJournalIsNeverCarriedOutNorTheirFilesCleaned) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files can be made only by the administrator";
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  WriteBytes(dir.file("wall.dat"), "ours\r\n");
  WriteBytes(dir.file("wall.stp"), "ours\r\n");
  const std::optional<platform::FileId> stp = platform::FileIdAt(dir.file("wall.stp"));
  const std::optional<platform::FileId> dat = platform::FileIdAt(dir.file("wall.dat"));
  ASSERT_TRUE(stp && dat);
  // Another user plants a journal, writable by all, that removes wall.dat and puts a file
  // of theirs in wall.stp; and leaves a temporary file of theirs that no journal names.
  ASSERT_TRUE(AsNobody([&] {
    WriteBytes(dir.file(".vd2-9-1.tmp"), "theirs\r\n");
    WriteBytes(dir.file(".vd2-9-2.tmp"), "half of theirs");
    const std::optional<platform::FileId> theirs = platform::FileIdAt(dir.file(".vd2-9-1.tmp"));
    if (!theirs) return false;
    platform::Journal j;
    j.project = "wall";
    j.entries.push_back({true, "", ".vd2-keep-9-3", "wall.dat", {}, *dat, -1});
    j.entries.push_back({false, ".vd2-9-1.tmp", ".vd2-keep-9-4", "wall.stp", *theirs, *stp, 0666});
    WriteBytes(dir.file(".vd2-journal-9-5"), platform::JournalText(j));
    ::chmod(dir.file(".vd2-journal-9-5").c_str(), 0666);
    return true;
  }));
  const auto own = OwnFiles(dir.path());
  EXPECT_TRUE(platform::RecoverFolder(dir.path().string()).empty());
  EXPECT_EQ(ReadBytes(dir.file("wall.dat")), "ours\r\n");
  EXPECT_EQ(ReadBytes(dir.file("wall.stp")), "ours\r\n");
  EXPECT_EQ(OwnFiles(dir.path()), own);
  // A run or a save over those files is refused, naming the journal and its owner.
  for (const std::function<void()>& writes : std::vector<std::function<void()>>{
           [&] { platform::RecoverFolderBeside(dir.file("wall"), {dir.file("wall.stp")}); },
           [&] {
             platform::FileSet set;
             set.AddText(dir.file("wall.stp"), "a save\r\n");
             set.Commit();
           }}) {
    try {
      writes();
      ADD_FAILURE() << "went over another user's set";
    } catch (const CommitError& e) {
      EXPECT_EQ(e.state(), CommitError::State::Unsettled);
      EXPECT_NE(e.description().find(platform::kForeignJournalText), std::string::npos);
      EXPECT_NE(e.description().find("（所有者：nobody）"), std::string::npos) << e.description();
    }
  }
  EXPECT_EQ(ReadBytes(dir.file("wall.stp")), "ours\r\n");
  EXPECT_EQ(OwnFiles(dir.path()), own);
}
