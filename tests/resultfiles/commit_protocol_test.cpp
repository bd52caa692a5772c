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

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/digest.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/journal_text.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/recovery.h"
#include "resultfiles/settling.h"
#include "resultfiles/text_writer.h"
#include "resultfiles/texts.h"
#include "support/file_faults.h"
#include "support/test_support.h"

using resultfiles::CommitError;
using resultfiles::FileCall;
using Outcome = resultfiles::RecoveredCommit::Outcome;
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
    resultfiles::FileSet set;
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
enum class Ended { Committed, Failure, Pending, Mixed, InPlace, Undoing, Killed };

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
        case CommitError::State::Undoing: return Ended::Undoing;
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
std::optional<resultfiles::RecoveredCommit> RecoverUnder(const TempDir& dir, const std::vector<Fault>& faults) {
  const FileFaults armed(faults);
  const auto recovered = resultfiles::RecoverFolder(dir.path().string());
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
    case Outcome::JournalLost: return "journal lost";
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
    const std::string text = resultfiles::RecoveredCommitText(*first);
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
      // The journal takes its name once its text is on the disk (the first sync).
      if (call == FileCall::JournalWrite || (call == FileCall::Fsync && n == 1))
        r.first = std::nullopt, r.afterFirst = Set::Earlier, r.final = Set::Earlier;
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
  // Before the last rename, every other member is the new file itself: the folder tells that
  // the last temporary name can only have gone by its rename, and the set is completed (the
  // file named as missing), never undone.
  for (int n = 1; n <= renames; ++n) {
    const bool last = n == renames;
    rows.push_back({"killed at rename " + std::to_string(n) + ", a new file lost",
                    {R(kRename, n, Act::Kill)},
                    {},
                    Ended::Killed,
                    Set::Mixed,
                    last ? Outcome::Completed : Outcome::Undone,
                    last ? Set::Mixed : Set::Earlier,
                    {},
                    last ? Set::Mixed : Set::Earlier,
                    true});
  }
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
    EXPECT_NE(e.description().find(resultfiles::kUnsettledSetText), std::string::npos);
  }
  EXPECT_EQ(HeatSet::Contents(dir), before);
  // Nor may a run start over it (the run's own targets, in any case), when its recovery
  // fails once more.
  try {
    const FileFaults again({{FileCall::Rename, 1}});
    resultfiles::RecoverFolderBeside(dir.file("h"), {dir.file("H.OUT")});
    ADD_FAILURE() << "a run started over an unsettled set";
  } catch (const CommitError& e) {
    EXPECT_EQ(e.state(), CommitError::State::Unsettled);
  }

  // A file someone puts in the set's place meanwhile is the later one: the recovery leaves
  // it, and the earlier file under its keep name, for the user to choose; the box names it
  // as the file to move away.
  WriteBytes(dir.file("h.out"), "the user's own\r\n");
  const auto third = RecoverUnder(dir, {});
  ASSERT_TRUE(third);
  EXPECT_EQ(third->outcome, Outcome::Unsettled);
  EXPECT_EQ(third->inTheWay, std::vector<std::string>{"h.out"});
  EXPECT_NE(resultfiles::RecoveredCommitText(*third).find(std::string(resultfiles::kMoveOthersAwayText) + "\rh.out"),
            std::string::npos);
  ASSERT_EQ(third->earlierInKeeps.size(), 1u);
  EXPECT_EQ(third->earlierInKeeps[0].substr(0, 6), "h.out ");
  EXPECT_EQ(ReadBytes(dir.file("h.out")), "the user's own\r\n");
  const std::string keep =
      third->earlierInKeeps[0].substr(third->earlierInKeeps[0].find(" ← ") + std::string(" ← ").size());
  EXPECT_EQ(ReadBytes(dir.file(keep)), "old\r\n");
  EXPECT_EQ(ReadBytes(dir.file("h.mtp")), "old\r\n");
  // Once the user has taken the earlier file away, the set is settled and runs go on; the
  // user's file is told as changed since, not as the earlier one.
  fs::remove(dir.file(keep));
  const auto fourth = RecoverUnder(dir, {});
  ASSERT_EQ(fourth->outcome, Outcome::Undone);
  EXPECT_EQ(fourth->changedSince, std::vector<std::string>{"h.out"});
  EXPECT_EQ(ReadBytes(dir.file("h.out")), "the user's own\r\n");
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
    resultfiles::RemoveStaleTemporaries(dir.path().string());
    return true;
  }));
  EXPECT_EQ(OwnFiles(dir.path()), own);
  // Its own user settles it.
  for (const std::string& name : own)
    if (name.rfind(".vd2-journal-", 0) == 0)
      fs::permissions(dir.file(name), fs::perms::owner_read | fs::perms::owner_write);
  const auto recovered = resultfiles::RecoverFolder(dir.path().string());
  ASSERT_EQ(recovered.size(), 2u);
  EXPECT_EQ(recovered[0].outcome, Outcome::Undone);
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::Earlier());
  // The keep file that no journal names holds bytes that are nowhere else: it stays until the
  // user is told, then is theirs under a name of its own.
  EXPECT_EQ(recovered[1].outcome, Outcome::JournalLost);
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{".vd2-keep-1-1"});
  resultfiles::FinishSetWhoseJournalIsGone(recovered[1]);
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
  EXPECT_EQ(ReadBytes(dir.file("vd2-keep-1-1.earlier")), "a keep file of no journal, as far as anyone can tell");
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
    resultfiles::ProjectLock lock(base);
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
    const std::string lockFile = resultfiles::ProjectLock::LockFileOf(base);
    c.put(lockFile);
    const Refusal r = LockRefusal(base);
    EXPECT_NE(r.number, 0);
    EXPECT_NE(r.number, platform::kErrFileAlreadyOpen);
    EXPECT_EQ(r.path, lockFile);
    EXPECT_NE(r.description.find(resultfiles::kLockUnusableText), std::string::npos);
  }
}

TEST(ProjectLock, AnotherUsersLockFileIsTakenOnlyWhenNoRunHoldsIt) {
  TempDir dir;
  const std::string base = dir.file("wall");
  const std::string lockFile = resultfiles::ProjectLock::LockFileOf(base);
  // A killed run of another user left its lock file, mode 0644: this user cannot write it.
  WriteBytes(lockFile, "");
  fs::permissions(lockFile,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  if (::geteuid() != 0)
    fs::permissions(lockFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(AsAnotherUser(dir.path(), [&] { return LockRefusal(base).number == 0; }));
  // While the other user's run holds it, this one is refused as a second run.
  WriteBytes(lockFile, "");
  const resultfiles::ProjectLock run(base);
  EXPECT_TRUE(AsAnotherUser(dir.path(), [&] { return LockRefusal(base).number == platform::kErrFileAlreadyOpen; }));
}

TEST(ProjectLock, ALockFileThatOtherUsersMayTakeIsMadeWhateverTheUmask) {
  TempDir dir;
  const mode_t earlier = ::umask(077);
  {
    resultfiles::ProjectLock lock(dir.file("wall"));
    struct stat st {};
    ASSERT_EQ(::stat(resultfiles::ProjectLock::LockFileOf(dir.file("wall")).c_str(), &st), 0);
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
  const std::string lockFile = resultfiles::ProjectLock::LockFileOf(base);
  EXPECT_LE(fs::path(lockFile).filename().string().size(), 255u);
  EXPECT_NE(lockFile, resultfiles::ProjectLock::LockFileOf(dir.file(name.substr(3))));
  {
    resultfiles::ProjectLock lock(base);
    EXPECT_TRUE(fs::exists(lockFile));
    EXPECT_EQ(LockRefusal(base).number, platform::kErrFileAlreadyOpen);
  }
  EXPECT_EQ(LockRefusal(base).number, 0);
}

TEST(ProjectLock, TheLockFilesOfRunsThatAreOverAreCleanedAndHeldOnesStay) {
  TempDir dir;
  resultfiles::ProjectLock running(dir.file("slab"));
  WriteBytes(resultfiles::ProjectLock::LockFileOf(dir.file("wall")), "");  // left by a killed run
  WriteBytes(dir.file(".vd2-lock-notes"), "not empty: no lock file of ours");
  EXPECT_EQ(resultfiles::RemoveStaleTemporaries(dir.path().string()), 1);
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
    const auto recovered = resultfiles::RecoverFolder(dir.path().string());
    ::_exit(recovered.size() == 1 && recovered[0].outcome == Outcome::Completed ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, WUNTRACED), other);
  ASSERT_TRUE(WIFSTOPPED(status));
  // Meanwhile run 2 of h, from any path, is refused as a second run: nothing is written.
  const auto before = HeatSet::Contents(dir);
  EXPECT_EQ(RefusalNumber([&] { resultfiles::ProjectLock lock(dir.file("h")); }), platform::kErrFileAlreadyOpen);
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
    ::_exit(resultfiles::RecoverFolder(dir.path().string()).empty() ? 0 : 1);
  }
  resultfiles::ProjectLock run2(dir.file("h"));
  char c = 0;
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(StateOf(dir), Set::Mixed);
  EXPECT_EQ(JournalIn(dir), journal);
  // Run 2 settles it under its own lock before it writes.
  resultfiles::RecoverFolderBeside(dir.file("h"), {dir.file("h.out")});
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
  EXPECT_EQ(first->inTheWay, std::vector<std::string>{"h.tmp"});
  EXPECT_NE(resultfiles::RecoveredCommitText(*first).find("\rh.tmp"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir.file("h.tmp")), "the user's own\r\n");
  // The set stays unsettled: no run and no save goes over it, and each is told which file to
  // move away, once: by the box of the settling, which the refusal does not repeat.
  const std::string moveAway = std::string(resultfiles::kMoveOthersAwayText) + "\rh.tmp";
  for (const std::function<void()>& writes :
       std::vector<std::function<void()>>{[&] { resultfiles::RecoverFolderBeside(dir.file("h"), {dir.file("h.out")}); },
                                          [&] { HeatSet::Commit(dir, "second"); }}) {
    platform::ScopedFakeUI ui;
    try {
      writes();
      ADD_FAILURE() << "went over an unsettled set";
    } catch (const CommitError& e) {
      EXPECT_EQ(e.state(), CommitError::State::Unsettled);
      EXPECT_EQ(e.description().find(moveAway), std::string::npos) << e.description();
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_NE(ui->messages[0].text.find(moveAway), std::string::npos) << ui->messages[0].text;
    }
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
    EXPECT_TRUE(resultfiles::RecoverFolder(dir.path().string()).empty());
    EXPECT_EQ(OwnFiles(dir.path()), own);
    // A run of the project says so, naming the journal; nothing is changed.
    try {
      resultfiles::RecoverFolderBeside(dir.file("h"), {dir.file("h.out")});
      ADD_FAILURE() << "a run started over a journal not understood";
    } catch (const CommitError& e) {
      EXPECT_EQ(e.state(), CommitError::State::Unsettled);
      EXPECT_NE(e.description().find(resultfiles::kJournalNotUnderstoodText), std::string::npos);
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
  // file of the same size with other bytes. The earlier h.out is then nowhere: the rest is
  // undone, the box says so, and what stands under the keep name is never named as a file to
  // move away: a file there is handed to the user under a name beside h.out.
  struct Case {
    const char* name;
    std::function<void(const std::string& keep, const std::string& earlierCopy)> put;
  };
  const Case cases[] = {
      {"a symbolic link", [](const std::string& k, const std::string& c) { fs::create_symlink(c, k); }},
      {"a folder", [](const std::string& k, const std::string&) { fs::create_directory(k); }},
      {"a file of the same size with other bytes",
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
    const auto keepType = fs::symlink_status(dir.file(keep)).type();
    std::string lost;
    for (const std::string& name : OwnFiles(dir.path()))
      if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") lost = std::max(lost, name);
    fs::remove(dir.file(lost));
    const auto first = RecoverUnder(dir, {});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->outcome, Outcome::Undone);
    EXPECT_TRUE(first->inTheWay.empty());
    EXPECT_EQ(first->earlierLost, std::vector<std::string>{"h.out"});
    const std::string box = resultfiles::RecoveredCommitText(*first);
    EXPECT_EQ(box.find("すべて"), std::string::npos) << box;
    EXPECT_NE(box.find("前の内容のままです。\rフォルダ：" + dir.path().string() + "\rh.mtp"), std::string::npos) << box;
    EXPECT_NE(box.find("今のままにしてあります。\rh.out"), std::string::npos) << box;
    EXPECT_EQ(box.find(".vd2-keep-"), std::string::npos) << box;
    auto expected = HeatSet::Earlier();
    expected["h.out"] = "new\r\n";
    expected["copy"] = "old\r\n";
    // A file under the keep name is the user's: handed over beside h.out, and named; a folder
    // is no file of the commit's.
    const bool handed = keepType != fs::file_type::directory;
    if (handed) {
      expected["h.out.kept"] = ReadBytes(dir.file("h.out.kept"));
      EXPECT_NE(box.find("\rh.out.kept"), std::string::npos) << box;
    }
    EXPECT_EQ(HeatSet::Contents(dir), expected);
    EXPECT_EQ(fs::symlink_status(dir.file(handed ? "h.out.kept" : keep)).type(), keepType);
    EXPECT_FALSE(RecoverUnder(dir, {}));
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
    resultfiles::FileSet set;
    resultfiles::TextWriter& out = set.Add(dir.file("w.out"));
    resultfiles::TextWriter& fresh = set.Add(dir.file("w.new"));
    out.PutLine("new");
    fresh.PutLine("new");
    out.Finish();
    fresh.Finish();
    for (const resultfiles::TextWriter* w : {&out, &fresh}) {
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
    resultfiles::ProjectLock lock(dir.file("h"));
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
    resultfiles::ProjectLock made(dir.file("wall"));
    EXPECT_EQ(AccessModeOfOpenFile(resultfiles::ProjectLock::LockFileOf(dir.file("wall"))), O_RDWR);
  }
  WriteBytes(resultfiles::ProjectLock::LockFileOf(dir.file("wall")), "");
  resultfiles::ProjectLock found(dir.file("wall"));
  EXPECT_EQ(AccessModeOfOpenFile(resultfiles::ProjectLock::LockFileOf(dir.file("wall"))), O_RDWR);
}

namespace {

// Another process's cleaning of the folder takes the project's lock file to see whether it
// is dead, holds it for `holdUs` and then removes it or leaves it; meanwhile this process's
// run takes the lock. Returns the run's refusal number (0: it started).
int RunBesideACleaning(const std::string& base, useconds_t holdUs, bool removes) {
  const std::string lockFile = resultfiles::ProjectLock::LockFileOf(base);
  WriteBytes(lockFile, "");
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t cleaner = ::fork();
  if (cleaner == 0) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    char c = 0;
    (void)!::write(ready[1], &c, 1);
    ::usleep(holdUs);
    if (removes) ::unlink(lockFile.c_str());
    ::usleep(3000);
    ::_exit(0);
  }
  char c = 0;
  const int number = ::read(ready[0], &c, 1) == 1 ? RefusalNumber([&] { resultfiles::ProjectLock lock(base); }) : -1;
  ::waitpid(cleaner, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  return number;
}

}  // namespace

TEST(ProjectLock, ALockFileRemovedByItsHolderWhileARunWaitsIsTakenAfresh) {
  // A cleaning holds the lock file for a moment and removes it: the waiting run tries again
  // instead of refusing as if the lock could not be used.
  TempDir dir;
  for (int round = 0; round < 5; ++round) EXPECT_EQ(RunBesideACleaning(dir.file("wall"), 3000, true), 0);
}

TEST(ProjectFiles, AnotherUsersJournalIsNeverCarriedOutNorTheirFilesCleaned) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files can be made only by the administrator";
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  WriteBytes(dir.file("wall.dat"), "ours\r\n");
  WriteBytes(dir.file("wall.stp"), "ours\r\n");
  const std::optional<resultfiles::FileId> stp = resultfiles::FileIdAt(dir.file("wall.stp"));
  const std::optional<resultfiles::FileId> dat = resultfiles::FileIdAt(dir.file("wall.dat"));
  ASSERT_TRUE(stp && dat);
  // Another user plants a journal, writable by all, that removes wall.dat and puts a file
  // of theirs in wall.stp; and leaves a temporary file of theirs that no journal names.
  ASSERT_TRUE(AsNobody([&] {
    WriteBytes(dir.file(".vd2-9-1.tmp"), "theirs\r\n");
    WriteBytes(dir.file(".vd2-9-2.tmp"), "half of theirs");
    const std::optional<resultfiles::FileId> theirs = resultfiles::FileIdAt(dir.file(".vd2-9-1.tmp"));
    if (!theirs) return false;
    resultfiles::Journal j;
    j.project = "wall";
    j.entries.push_back({true,
                         "",
                         ".vd2-keep-9-3",
                         "wall.dat",
                         {},
                         *dat,
                         -1,
                         std::nullopt,
                         resultfiles::DigestAt(dir.file("wall.dat"))});
    j.entries.push_back({false, ".vd2-9-1.tmp", ".vd2-keep-9-4", "wall.stp", *theirs, *stp, 0666,
                         resultfiles::DigestAt(dir.file(".vd2-9-1.tmp")), resultfiles::DigestAt(dir.file("wall.stp"))});
    WriteBytes(dir.file(".vd2-journal-9-5"), resultfiles::JournalText(j));
    ::chmod(dir.file(".vd2-journal-9-5").c_str(), 0666);
    return true;
  }));
  const auto own = OwnFiles(dir.path());
  EXPECT_TRUE(resultfiles::RecoverFolder(dir.path().string()).empty());
  EXPECT_EQ(ReadBytes(dir.file("wall.dat")), "ours\r\n");
  EXPECT_EQ(ReadBytes(dir.file("wall.stp")), "ours\r\n");
  EXPECT_EQ(OwnFiles(dir.path()), own);
  // A run or a save over those files is refused, naming the journal and its owner.
  for (const std::function<void()>& writes : std::vector<std::function<void()>>{
           [&] { resultfiles::RecoverFolderBeside(dir.file("wall"), {dir.file("wall.stp")}); },
           [&] {
             resultfiles::FileSet set;
             set.AddText(dir.file("wall.stp"), "a save\r\n");
             set.Commit();
           }}) {
    try {
      writes();
      ADD_FAILURE() << "went over another user's set";
    } catch (const CommitError& e) {
      EXPECT_EQ(e.state(), CommitError::State::Unsettled);
      EXPECT_NE(e.description().find(resultfiles::kForeignJournalText), std::string::npos);
      EXPECT_NE(e.description().find("（所有者：nobody）"), std::string::npos) << e.description();
    }
  }
  EXPECT_EQ(ReadBytes(dir.file("wall.stp")), "ours\r\n");
  EXPECT_EQ(OwnFiles(dir.path()), own);
}

// ---------------------------------------------------------------- the world after a crash

namespace {

// Copies a folder as a backup, a restore or a move to another disk does: with its files'
// times (cp -a) or without them (cp -r); either way every file is numbered anew.
void CopyFolder(const fs::path& from, const fs::path& to, bool keepTimes) {
  const std::string command =
      std::string(keepTimes ? "cp -a '" : "cp -r '") + from.string() + "/.' '" + to.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A copy whose files took numbers that the commit had freed (a file system hands freed
// inodes out again): the journal is made to record, for each entry, the number its target
// (or its temporary or keep name) now has, its size and time being the recorded ones.
void TakeFreedNumbers(const TempDir& copy) {
  const std::string name = JournalIn(copy);
  std::optional<resultfiles::Journal> j = resultfiles::ParseJournal(ReadBytes(copy.file(name)));
  ASSERT_TRUE(j);
  for (resultfiles::JournalEntry& e : j->entries) {
    for (const std::string& n : {e.target, e.temporary, e.keep}) {
      struct stat st {};
      if (n.empty() || ::lstat(copy.file(n).c_str(), &st) != 0) continue;
      (e.replacement.known() ? e.replacement : e.earlier).inode = static_cast<std::uint64_t>(st.st_ino);
      break;
    }
  }
  WriteBytes(copy.file(name), resultfiles::JournalText(*j));
}

// The recovery's box with its folder left out, to compare the boxes of two folders.
std::string BoxOf(const resultfiles::RecoveredCommit& c) {
  return testsupport::Replaced(resultfiles::RecoveredCommitText(c), c.folder, "{dir}");
}

// A run of the project in another process, holding its lock until the object goes; as the
// user nobody, when asked (the administrator only).
class RunInAnotherProcess {
 public:
  explicit RunInAnotherProcess(const std::string& base, bool asNobody = false) {
    int held[2];
    if (::pipe(held) != 0 || ::pipe(done_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
      resultfiles::ProjectLock lock(base);
      char c = 0;
      (void)!::write(held[1], &c, 1);
      (void)!::read(done_[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    holds_ = ::read(held[0], &c, 1) == 1;
  }
  ~RunInAnotherProcess() {
    if (pid_ <= 0) return;
    char c = 0;
    (void)!::write(done_[1], &c, 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  RunInAnotherProcess(const RunInAnotherProcess&) = delete;
  RunInAnotherProcess& operator=(const RunInAnotherProcess&) = delete;
  bool holds() const { return holds_; }

 private:
  int done_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holds_ = false;
};

void Touch(const std::string& path) {
  const struct timespec times[2] = {{1000, 0}, {1234567890, 42}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

}  // namespace

TEST(ProjectLock, ACleaningThatTheMachineKeepsWaitingNeverPassesForARun) {
  // Another process's cleaning of the folder takes the lock file to see whether it is dead,
  // and is kept from going on (a loaded machine, a stopped process) for far longer than a
  // moment: the run waits for it, whether the cleaning then removes the file or leaves it.
  // A run that holds the lock is refused at once.
  TempDir dir;
  const std::string base = dir.file("wall");
  for (const bool removes : {true, false}) {
    SCOPED_TRACE(removes ? "the cleaning removes the file" : "the cleaning leaves it");
    EXPECT_EQ(RunBesideACleaning(base, 300000, removes), 0);
  }
  RunInAnotherProcess run(base);
  ASSERT_TRUE(run.holds());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RefusalNumber([&] { resultfiles::ProjectLock lock(base); }), platform::kErrFileAlreadyOpen);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(RecoveryAfterACrash, AFolderCopiedWhileASetIsUnfinishedSettlesExactlyAsTheFolderInPlace) {
  // Killed at every step of the commit and of its undoing; the folder is then copied with
  // its times and without them, and each copy's next use must do what the folder's own does:
  // the same files, the same box, no file of the commit's left, and the project runs again.
  // Once with new files of the earlier ones' size (only their bytes tell them apart), once
  // with longer ones.
  const std::vector<std::pair<std::string, std::vector<Fault>>> kills = {
      {"at the removal", {{FileCall::Unlink, 1, Act::Kill}}},
      {"at the first rename", {{FileCall::Rename, 1, Act::Kill}}},
      {"at the second rename", {{FileCall::Rename, 2, Act::Kill}}},
      {"at the last rename", {{FileCall::Rename, 4, Act::Kill}}},
      {"at the folder's sync after the renames", {{FileCall::Fsync, 3, Act::Kill}}},
      {"at the first keep name dropped", {{FileCall::Unlink, 2, Act::Kill}}},
      {"while putting back the first earlier file", {{FileCall::Rename, 3}, {FileCall::Rename, 4, Act::Kill}}},
      {"while putting back the last earlier file", {{FileCall::Rename, 3}, {FileCall::Rename, 6, Act::Kill}}},
  };
  for (const std::string text : {"new", "a longer new text"}) {
    for (const auto& [name, faults] : kills) {
      SCOPED_TRACE(name + " (" + text + ")");
      TempDir inPlace, withTimes, withoutTimes, renumbered;
      HeatSet::WriteEarlier(inPlace);
      const auto commit = [&, &faults = faults] {
        const pid_t child = ::fork();
        if (child == 0) {
          {
            const FileFaults armed(faults);
            try {
              HeatSet::Commit(inPlace, text);
            } catch (...) {
            }
          }
          ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      };
      ASSERT_TRUE(commit());
      ASSERT_FALSE(JournalIn(inPlace).empty());
      // The copy comes later than the commit's files, in another tick of the file system's
      // clock (one copied without its times would else take the new files' own time).
      ::usleep(30000);
      CopyFolder(inPlace.path(), withTimes.path(), true);
      CopyFolder(inPlace.path(), withoutTimes.path(), false);
      CopyFolder(inPlace.path(), renumbered.path(), false);
      TakeFreedNumbers(renumbered);
      const auto own = RecoverUnder(inPlace, {});
      ASSERT_TRUE(own);
      const auto ownContents = HeatSet::Contents(inPlace);
      EXPECT_TRUE(ownContents == HeatSet::Earlier() || ownContents == HeatSet::New(text));
      for (const TempDir* copy : {&withTimes, &withoutTimes, &renumbered}) {
        SCOPED_TRACE(copy == &withTimes      ? "copied with its times"
                     : copy == &withoutTimes ? "copied without its times"
                                             : "copied without its times, into numbers the commit freed");
        const auto settled = RecoverUnder(*copy, {});
        ASSERT_TRUE(settled);
        EXPECT_STREQ(OutcomeName(settled->outcome), OutcomeName(own->outcome));
        EXPECT_EQ(BoxOf(*settled), BoxOf(*own));
        EXPECT_EQ(HeatSet::Contents(*copy), ownContents);
        auto left = OwnFiles(copy->path());
        left.erase(".vd2-lock-h");  // the killed run's lock file, copied: nothing needs it
        EXPECT_EQ(left, std::set<std::string>{});
        HeatSet::Commit(*copy, "second");
        EXPECT_EQ(HeatSet::Contents(*copy), HeatSet::New("second"));
      }
    }
  }
}

TEST(RecoveryAfterACrash, AFileTouchedSinceIsStillWhatItWasAndAChangedOneIsNamedUntilMovedAway) {
  // Killed at the second rename: h.out is new, h.tmp, h.del and h.qdt wait for theirs.
  // Every file at once too (a backup tool that sets the times of a whole folder): then no
  // file has its recorded identity, as in a copy.
  for (const std::string touched : {"h.out", "h.tmp", "h.del", "every file"}) {
    SCOPED_TRACE(touched + " touched");
    TempDir dir;
    LeaveHalfWritten(dir);
    if (touched == "every file")
      for (const auto& f : fs::directory_iterator(dir.path())) Touch(f.path().string());
    else
      Touch(dir.file(touched));
    const auto settled = RecoverUnder(dir, {});
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->outcome, Outcome::Completed);
    EXPECT_EQ(HeatSet::Contents(dir), HeatSet::New());
    EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
  }
  // A file whose bytes changed is another file: nothing is changed, the box names it as the
  // file to move away, and once it is moved the next use settles the set whole.
  struct Changed {
    const char* file;
    Set after;  // once it is moved away
  };
  for (const Changed& c : {Changed{"h.tmp", Set::New}, Changed{"h.out", Set::Earlier}}) {
    SCOPED_TRACE(std::string(c.file) + " changed");
    TempDir dir;
    LeaveHalfWritten(dir);
    WriteBytes(dir.file("changed"), "the user's edit\r\n");
    fs::rename(dir.file("changed"), dir.file(c.file));  // as an editor saves
    const auto before = HeatSet::Contents(dir);
    for (int use = 0; use < 2; ++use) {
      const auto settled = RecoverUnder(dir, {});
      ASSERT_TRUE(settled);
      EXPECT_EQ(settled->outcome, Outcome::Unsettled);
      EXPECT_EQ(settled->inTheWay, std::vector<std::string>{c.file});
      EXPECT_NE(BoxOf(*settled).find(std::string(resultfiles::kMoveOthersAwayText) + "\r" + c.file), std::string::npos)
          << BoxOf(*settled);
      EXPECT_EQ(HeatSet::Contents(dir), before);
    }
    fs::rename(dir.file(c.file), dir.file("mine.txt"));
    ASSERT_TRUE(RecoverUnder(dir, {}));
    auto contents = HeatSet::Contents(dir);
    EXPECT_EQ(contents["mine.txt"], "the user's edit\r\n");
    contents.erase("mine.txt");
    EXPECT_EQ(contents, c.after == Set::New ? HeatSet::New() : HeatSet::Earlier());
  }
}

TEST(RecoveryAfterACrash, NoStepIsMadeInADirectionThatAnotherFileBlocksFurtherOn) {
  // Killed at the first rename: nothing is new yet. A file of the user's in the last
  // member's place: the recovery renames none of the others.
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  ASSERT_EQ(CommitUnder(dir, {{FileCall::Rename, 1, Act::Kill}}), Ended::Killed);
  WriteBytes(dir.file("h.qdt"), "the user's own\r\n");
  const auto before = HeatSet::Contents(dir);
  const auto settled = RecoverUnder(dir, {});
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->outcome, Outcome::Unsettled);
  EXPECT_EQ(settled->inTheWay, std::vector<std::string>{"h.qdt"});
  EXPECT_EQ(HeatSet::Contents(dir), before);
}

TEST(ProjectFiles, ATemporaryFileTakenByAnotherProcesssCleaningAsItIsMadeIsMadeAgain) {
  // Another run of another project in the folder cleans it just as this commit makes each
  // of its files: the cleaning takes the file before its writer could, and removes it. The
  // writer makes its file again under a new name, and the set is written whole.
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  std::vector<int> cleanings;
  {
    const FileFaults cleaning([&](FileCall call, int k, const std::vector<FileCall>&) {
      // The first file made, the file made again in its place, and a later one.
      if (call != FileCall::Chmod || k > 4 || k == 3) return false;
      for (const std::string& name : OwnFiles(dir.path())) {
        if (name.rfind(".vd2-lock-", 0) == 0) continue;
        const int fd = ::open(dir.file(name).c_str(), O_RDWR | O_CLOEXEC);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
          if (fd >= 0) ::close(fd);
          continue;  // held by its writer
        }
        ::unlink(dir.file(name).c_str());
        cleanings.push_back(fd);  // still held while the writer tries to take it
      }
      return false;
    });
    HeatSet::Commit(dir);
  }
  for (const int fd : cleanings) ::close(fd);
  EXPECT_GE(cleanings.size(), 2u);
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::New());
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
}

TEST(RecoveryAfterACrash, AJournalThatGoesWhileItIsReadIsOver) {
  // Another process's commit ends between this use's listing of the folder and its reading
  // of the journal: the journal is gone, and nothing is refused for it.
  TempDir dir;
  LeaveHalfWritten(dir);
  std::string journal = dir.file(JournalIn(dir));
  const auto removingAtRead = [&](int n) {
    return FileFaults([&, n](FileCall call, int k, const std::vector<FileCall>&) {
      if (call == FileCall::JournalRead && k == n) ::unlink(journal.c_str());
      return false;
    });
  };
  {
    const FileFaults removing = removingAtRead(1);
    EXPECT_NO_THROW(resultfiles::RefuseOverUnsettled(dir.path().string(), "h", {"h.out"}));
  }
  // A save of another project while a run of h commits: its recovery leaves h's journal to
  // that run, and its refusal reads it just as the run's commit ends.
  LeaveHalfWritten(dir);
  journal = dir.file(JournalIn(dir));
  {
    const RunInAnotherProcess run(dir.file("h"));
    ASSERT_TRUE(run.holds());
    // The recovery's read, the cleaning's, then the refusal's.
    const FileFaults removing = removingAtRead(3);
    resultfiles::FileSet set;
    set.AddText(dir.file("x.out"), "a save\r\n");
    EXPECT_NO_THROW(set.Commit());
    EXPECT_EQ(removing.count(FileCall::JournalRead), 3);
  }
  EXPECT_EQ(ReadBytes(dir.file("x.out")), "a save\r\n");
}

TEST(RecoveryAfterACrash, AJournalFoundEmptyBesideKeepNamesOfItsProcessIsDamagedNotUnwritten) {
  // A power cut lost the journal's text after its keep names were made: the keep names hold
  // the only copies of the earlier files, and stay; the project's runs are refused, and the
  // box says what to do.
  TempDir dir;
  LeaveHalfWritten(dir);
  const std::string journal = dir.file(JournalIn(dir));
  WriteBytes(journal, "");
  auto own = OwnFiles(dir.path());
  own.erase(".vd2-lock-h");  // the killed run's lock file, which nothing needs
  EXPECT_TRUE(resultfiles::RecoverFolder(dir.path().string()).empty());
  EXPECT_EQ(OwnFiles(dir.path()), own);
  try {
    resultfiles::RecoverFolderBeside(dir.file("h"), {dir.file("h.out")});
    ADD_FAILURE() << "a run started beside a damaged journal";
  } catch (const CommitError& e) {
    EXPECT_NE(e.description().find(resultfiles::kJournalNotUnderstoodText), std::string::npos);
    EXPECT_NE(e.description().find("ジャーナル：" + journal), std::string::npos);
    EXPECT_NE(e.description().find(resultfiles::kRemoveDamagedJournalText), std::string::npos);
  }
  EXPECT_EQ(OwnFiles(dir.path()), own);
  // An empty journal with no keep name of its process was never written: it goes.
  TempDir other;
  WriteBytes(other.file(".vd2-journal-7-1"), "");
  WriteBytes(other.file(".vd2-keep-8-1"), "another process's");
  (void)resultfiles::RecoverFolder(other.path().string());
  EXPECT_FALSE(fs::exists(other.file(".vd2-journal-7-1")));
}

TEST(RecoveryAfterACrash, ASetWhoseForwardPlayHadEndedIsCompleteWhateverChangedSince) {
  // Killed after the keep names were dropped, before the journal went; then h.out changed.
  const int unlinks = CallsOfACommit()[FileCall::Unlink];  // the journal's is the last
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  ASSERT_EQ(CommitUnder(dir, {{FileCall::Unlink, unlinks, Act::Kill}}), Ended::Killed);
  ASSERT_FALSE(JournalIn(dir).empty());
  WriteBytes(dir.file("h.out"), "the user's edit\r\n");
  const auto settled = RecoverUnder(dir, {});
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->outcome, Outcome::Completed);
  EXPECT_EQ(settled->changedSince, std::vector<std::string>{"h.out"});
  const std::string box = resultfiles::RecoveredCommitText(*settled);
  EXPECT_EQ(box.find(".vd2-keep-"), std::string::npos) << box;
  EXPECT_EQ(box.find("h.out"), box.rfind("h.out")) << box;  // named once, as changed
  auto expected = HeatSet::New();
  expected["h.out"] = "the user's edit\r\n";
  EXPECT_EQ(HeatSet::Contents(dir), expected);
  EXPECT_NO_THROW(resultfiles::RecoverFolderBeside(dir.file("h"), {dir.file("h.out")}));
}

TEST(RecoveryAfterACrash, AResultFileThatIsALinkIsReplacedOrPutBackAndLeavesNothingBehind) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "a commit whose rename fails" : "a whole commit");
    TempDir dir;
    HeatSet::WriteEarlier(dir);
    WriteBytes(dir.file("elsewhere.txt"), "old\r\n");
    fs::remove(dir.file("h.out"));
    fs::create_symlink("elsewhere.txt", dir.file("h.out"));
    if (fails) {
      const FileFaults failing({{FileCall::Rename, 2}});
      EXPECT_THROW(HeatSet::Commit(dir), platform::FileError);
      EXPECT_EQ(fs::read_symlink(dir.file("h.out")), "elsewhere.txt");
    } else {
      HeatSet::Commit(dir);
      EXPECT_EQ(fs::symlink_status(dir.file("h.out")).type(), fs::file_type::regular);
      EXPECT_EQ(ReadBytes(dir.file("h.out")), "new\r\n");
    }
    EXPECT_EQ(ReadBytes(dir.file("elsewhere.txt")), "old\r\n");
    EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
    HeatSet::Commit(dir, "second");
    EXPECT_EQ(ReadBytes(dir.file("h.out")), "second\r\n");
    EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
  }
}

TEST(RecoveryAfterACrash, AnUndoneSetKeepsItsJournalUntilThePutBackIsOnTheDisk) {
  // The second member's rename fails; the commit puts h.out back. The journal goes only
  // after a sync of the folder that follows the put-back.
  {
    TempDir dir;
    HeatSet::WriteEarlier(dir);
    std::vector<FileCall> seen;
    const FileFaults failing([&](FileCall call, int n, const std::vector<FileCall>& before) {
      seen = before;
      seen.push_back(call);
      return call == FileCall::Rename && n == 2;
    });
    EXPECT_THROW(HeatSet::Commit(dir), platform::FileError);
    const auto lastRename = std::find(seen.rbegin(), seen.rend(), FileCall::Rename);
    const auto lastUnlink = std::find(seen.rbegin(), seen.rend(), FileCall::Unlink);
    ASSERT_NE(lastRename, seen.rend());
    EXPECT_NE(std::find(lastUnlink, lastRename, FileCall::Fsync), lastRename) << "no sync before the journal went";
    EXPECT_EQ(HeatSet::Contents(dir), HeatSet::Earlier());
  }
  // When that sync fails, the journal stays, and the next use finds the set undone.
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  {
    int renames = 0;
    const FileFaults failing([&](FileCall call, int n, const std::vector<FileCall>&) {
      if (call == FileCall::Rename) renames = n;
      return (call == FileCall::Rename && n == 2) || (call == FileCall::Fsync && renames >= 3);
    });
    EXPECT_THROW(HeatSet::Commit(dir), platform::FileError);
  }
  EXPECT_FALSE(JournalIn(dir).empty());
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::Earlier());
  const auto settled = RecoverUnder(dir, {});
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->outcome, Outcome::Undone);
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
}

TEST(RecoveryAfterACrash, AMountThatRefusesModesStillTakesEverySet) {
  TempDir dir;
  HeatSet::WriteEarlier(dir);
  {
    const FileFaults refusing([](FileCall call, int, const std::vector<FileCall>&) { return call == FileCall::Chmod; },
                              EPERM);
    HeatSet::Commit(dir);
    EXPECT_GT(refusing.failed(), 0);
  }
  EXPECT_EQ(HeatSet::Contents(dir), HeatSet::New());
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
}

TEST(RecoveryAfterACrash, AMissingProjectFolderIsToldAsSuchNotAsAnotherRun) {
  TempDir dir;
  const std::string folder = dir.file("not mounted");
  try {
    resultfiles::ProjectLock lock(folder + "/wall");
    ADD_FAILURE() << "a lock taken in a folder that is not there";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.number(), platform::kErrPathNotFound);
    EXPECT_EQ(e.path(), folder);
    EXPECT_NE(e.description().find(resultfiles::kProjectFolderMissingText), std::string::npos);
    EXPECT_NE(e.description().find("フォルダ：" + folder), std::string::npos);
    EXPECT_EQ(e.description().find(resultfiles::kRunInProgressText), std::string::npos);
  }
}

TEST(RecoveryAfterACrash, AnotherUsersFilesInASharedFolderAreNamedNeverRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can make another user's files";
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  // Another user's file of another case beside this user's project, a file and a link.
  ASSERT_TRUE(AsNobody([&] {
    WriteBytes(dir.file("WALL.OUT"), "theirs\r\n");
    return ::symlink("WALL.OUT", dir.file("Wall.Tmp").c_str()) == 0;
  }));
  for (const char* ext : {"out", "tmp"}) {
    SCOPED_TRACE(ext);
    for (const bool asSet : {false, true}) {
      try {
        if (asSet) {
          resultfiles::FileSet set;
          set.AddText(dir.file(std::string("wall.") + ext), "ours\r\n");
          set.Commit();
        } else {
          resultfiles::WriteTextFile(dir.file(std::string("wall.") + ext), "ours\r\n");
        }
        ADD_FAILURE() << "written beside another user's twin";
      } catch (const platform::FileError& e) {
        const std::string twin = dir.file(std::string(ext) == "out" ? "WALL.OUT" : "Wall.Tmp");
        EXPECT_EQ(e.number(), platform::kErrPermissionDenied);
        EXPECT_EQ(e.path(), twin);
        EXPECT_NE(e.description().find(resultfiles::kForeignTwinText), std::string::npos);
        EXPECT_NE(e.description().find(twin + "（所有者：nobody）"), std::string::npos) << e.description();
      }
    }
  }
  EXPECT_EQ(ReadBytes(dir.file("WALL.OUT")), "theirs\r\n");
  EXPECT_EQ(fs::read_symlink(dir.file("Wall.Tmp")), "WALL.OUT");
  // A twin of this user's own goes, as the later write replaces it.
  WriteBytes(dir.file("WALL.DEL"), "ours, earlier\r\n");
  resultfiles::WriteTextFile(dir.file("wall.del"), "ours\r\n");
  EXPECT_FALSE(fs::exists(dir.file("WALL.DEL")));
}

TEST(RecoveryAfterACrash, ALockHeldByAnotherUserIsNamedWithItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can run as another user";
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  const RunInAnotherProcess other(dir.file("wall"), /*asNobody=*/true);
  ASSERT_TRUE(other.holds());
  try {
    resultfiles::ProjectLock lock(dir.file("wall"));
    ADD_FAILURE() << "a second run went on";
  } catch (const resultfiles::ProjectBusy& e) {
    EXPECT_FALSE(e.settling());
    EXPECT_NE(e.description().find(resultfiles::kRunInProgressText), std::string::npos);
    EXPECT_NE(e.description().find(std::string(resultfiles::kForeignLockLine) +
                                   resultfiles::ProjectLock::LockFileOf(dir.file("wall")) + "（所有者：nobody）"),
              std::string::npos)
        << e.description();
  }
}
