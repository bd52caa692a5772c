// A failed write never commits, and files written by one action are put in place together,
// also when the process is killed between their renames or another run holds the project.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/recovery.h"
#include "resultfiles/settling.h"
#include "resultfiles/text_writer.h"
#include "support/file_faults.h"
#include "support/test_support.h"

using platform::FileError;
using resultfiles::FileCall;
using resultfiles::FileSet;
using resultfiles::TextWriter;
using testsupport::Act;
using testsupport::FileFaults;
using testsupport::FullDisk;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The failure a call raises, with the file it names; number 0 when it raises none.
struct Raised {
  int number = 0;
  std::string path;
};
Raised RaisedBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const FileError& e) {
    return {e.number(), e.path()};
  } catch (const platform::PlatformError& e) {
    return {e.number(), "<no file>"};
  }
  return {};
}

// A line of about 20 bytes, numbered; 60000 of them make a file that flushes part-way.
std::string Line(int i) { return "line " + std::to_string(i) + " 1.234E+01"; }

}  // namespace

TEST(FailedWrite, AFailedWriteLeavesTheEarlierFileAndEveryLaterCallFails) {
  // A flush that fails part-way through a large file, and a failure at the very end of a
  // small one: either way the earlier file stays, the temporary file goes, and the writer
  // keeps reporting its first failure once the disk has room again.
  struct Case {
    const char* name;
    int lines;                 // lines written before Close()
    std::size_t bytesAllowed;  // what the disk takes before it is full
    bool failsWhileWriting;    // the failure comes from a flush, not from Close()
  };
  const Case cases[] = {
      {"flush part-way", 200000, 100000, true},  // the first megabyte flushed goes out only in part
      {"at the end", 1, 2, false},               // "ne", then full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.file("run.pci");
    WriteBytes(file, "earlier results\r\n");
    TextWriter w(file);
    Raised first;
    {
      const FileFaults full(FullDisk{dir.path().string(), 1, c.bytesAllowed});
      first = RaisedBy([&] {
        for (int i = 0; i < c.lines; ++i) w.PutLine(c.lines == 1 ? std::string("new") : Line(i));
        if (!c.failsWhileWriting) w.Close();
      });
      EXPECT_GT(full.failed(), 0);
    }
    EXPECT_EQ(first.number, platform::kErrDiskFull);
    EXPECT_EQ(first.path, file);
    EXPECT_TRUE(w.failed());
    for (const auto& call : std::vector<std::function<void()>>{[&] { w.Close(); }, [&] { w.PutLine("x"); },
                                                               [&] { w.MaybeFlush(); }, [&] { w.Close(); }}) {
      const Raised again = RaisedBy(call);
      EXPECT_EQ(again.number, first.number);
      EXPECT_EQ(again.path, file);
    }
    EXPECT_EQ(ReadBytes(file), "earlier results\r\n");
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"run.pci"});
  }
}

TEST(FileSetCommit, PutsEveryMemberInPlaceAndRemovesWhatTheSetHasNoPartFor) {
  TempDir dir;
  WriteBytes(dir.file("p.tmp"), "old tmp\r\n");
  WriteBytes(dir.file("P.DEL"), "old del in another case\r\n");
  WriteBytes(dir.file("p.mtp"), "old maxima\r\n");
  FileSet set;
  set.Add(dir.file("p.tmp")).PutLine("new tmp");
  set.Add(dir.file("p.del")).PutLine("new del");
  set.AddText(dir.file("p.qdt"), "");
  set.Remove(dir.file("p.mtp"));
  set.Remove(dir.file("p.none"));  // absent: nothing to do
  // Nothing is in place before the commit.
  EXPECT_EQ(ReadBytes(dir.file("p.tmp")), "old tmp\r\n");
  set.Commit();
  EXPECT_TRUE(set.committed());
  EXPECT_EQ(ReadBytes(dir.file("p.tmp")), "new tmp\r\n");
  EXPECT_EQ(ReadBytes(dir.file("p.del")), "new del\r\n");
  EXPECT_EQ(ReadBytes(dir.file("p.qdt")), "");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"p.del", "p.qdt", "p.tmp"}));
}

TEST(FileSetCommit, AFailureOfAnyMemberReplacesNone) {
  // Each way a member can fail: its write (a full disk at the second file), its target
  // turned read-only while it was made, and its rename (a folder in the target's place,
  // found only when the earlier members are already in place).
  struct Case {
    const char* name;
    int number;
    std::function<void(TempDir&)> before;  // the fault, set before the commit
  };
  const Case cases[] = {
      {"full disk", platform::kErrDiskFull, nullptr},
      {"read-only target", platform::kErrPermissionDenied,
       [](TempDir& d) { fs::permissions(d.file("s.b"), fs::perms::owner_write, fs::perm_options::remove); }},
      {"folder in the way", platform::kErrPathFileAccess, [](TempDir& d) { fs::create_directory(d.file("s.c")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir.file("s.a"), "old a\r\n");
    WriteBytes(dir.file("s.b"), "old b\r\n");
    WriteBytes(dir.file("s.gone"), "old gone\r\n");
    const auto before = Names(dir.path());
    Raised raised;
    {
      FileSet set;
      set.Add(dir.file("s.a")).PutLine("new a");
      set.Add(dir.file("s.b")).PutLine("new b");
      set.Add(dir.file("s.c")).PutLine("new c");
      set.Remove(dir.file("s.gone"));
      if (c.before) c.before(dir);
      std::optional<FileFaults> full;
      if (!c.before) full.emplace(FullDisk{dir.path().string(), 2, 3});
      raised = RaisedBy([&] { set.Commit(); });
      EXPECT_FALSE(set.committed());
    }
    EXPECT_EQ(raised.number, c.number);
    EXPECT_EQ(raised.path, c.before && c.number == platform::kErrPathFileAccess ? dir.file("s.c") : dir.file("s.b"));
    EXPECT_EQ(ReadBytes(dir.file("s.a")), "old a\r\n");
    EXPECT_EQ(ReadBytes(dir.file("s.b")), "old b\r\n");
    EXPECT_EQ(ReadBytes(dir.file("s.gone")), "old gone\r\n");
    auto after = Names(dir.path());
    after.erase("s.c");  // the folder of the third case
    EXPECT_EQ(after, before);
  }
}

TEST(FileSetCommit, AnUncommittedSetLeavesNothingBehind) {
  TempDir dir;
  WriteBytes(dir.file("k.a"), "old\r\n");
  {
    FileSet set;
    TextWriter& a = set.Add(dir.file("k.a"));
    for (int i = 0; i < 100000; ++i) a.PutLine(Line(i));  // more than a flush: a temporary file exists
    set.Add(dir.file("k.b")).PutLine("b");
  }
  EXPECT_EQ(ReadBytes(dir.file("k.a")), "old\r\n");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"k.a"});
}

namespace {

bool IsOwnFile(const std::string& name) { return name.rfind(".vd2-", 0) == 0; }

std::set<std::string> OwnFiles(const fs::path& dir) {
  std::set<std::string> own;
  for (const std::string& name : Names(dir))
    if (IsOwnFile(name)) own.insert(name);
  return own;
}

// The files of a heat run's set: four members and a file the set removes.
struct HeatLikeSet {
  static constexpr int kRenames = 4;  // the four members (the removal is an unlink of a kept file)
  static void WriteEarlier(TempDir& dir) {
    for (const char* ext : {"out", "tmp", "del", "mtp"}) WriteBytes(dir.file(std::string("h.") + ext), "old\r\n");
  }
  static void Commit(TempDir& dir) {
    FileSet set;
    for (const char* ext : {"out", "tmp", "del", "qdt"})  // h.qdt had no earlier file
      set.Add(dir.file(std::string("h.") + ext)).PutLine("new");
    set.Remove(dir.file("h.mtp"));
    set.Commit();
  }
  static std::map<std::string, std::string> Contents(TempDir& dir) {
    std::map<std::string, std::string> c;
    for (const std::string& name : Names(dir.path()))
      if (!IsOwnFile(name)) c[name] = ReadBytes(dir.file(name));
    return c;
  }
  static std::map<std::string, std::string> Earlier() {
    return {{"h.out", "old\r\n"}, {"h.tmp", "old\r\n"}, {"h.del", "old\r\n"}, {"h.mtp", "old\r\n"}};
  }
  static std::map<std::string, std::string> New() {
    return {{"h.out", "new\r\n"}, {"h.tmp", "new\r\n"}, {"h.del", "new\r\n"}, {"h.qdt", "new\r\n"}};
  }
};

// Runs f in a child process, which f is expected to kill; true when it was killed.
bool KilledIn(const std::function<void()>& f) {
  const pid_t child = ::fork();
  if (child == 0) {
    f();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

TEST(KilledCommit, IsCompletedOrUndoneWhenTheFolderIsNextUsed) {
  // A kill at each rename of the set, and after the last one before the earlier files went;
  // then the folder's recovery. With every temporary file still there the set is completed;
  // with one lost (a disk that dropped it), it is undone. Either way nothing mixed is left,
  // nor any file of the program's own.
  using Outcome = resultfiles::RecoveredCommit::Outcome;
  struct Case {
    FileCall call;  // a rename, or the folder's own sync
    int at;
    bool loseATemporary;
    Outcome outcome;
  };
  std::vector<Case> cases;
  for (int k = 1; k <= HeatLikeSet::kRenames; ++k) {
    cases.push_back({FileCall::Rename, k, false, Outcome::Completed});
    // Lost before the last rename, with every other member the new file itself: the folder
    // shows that the temporary went by its rename, and the set is completed, h.qdt missing.
    cases.push_back({FileCall::Rename, k, true, k == HeatLikeSet::kRenames ? Outcome::Completed : Outcome::Undone});
  }
  // The second folder sync follows the last rename: every file is new, the keeps still there.
  cases.push_back({FileCall::Fsync, 2, false, Outcome::Completed});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call == FileCall::Rename ? "rename " : "folder sync ") + std::to_string(c.at) +
                 (c.loseATemporary ? ", a temporary file lost" : ""));
    TempDir dir;
    HeatLikeSet::WriteEarlier(dir);
    ASSERT_TRUE(KilledIn([&] {
      const FileFaults kill(dir.path().string(), {{c.call, c.at, Act::Kill}});
      HeatLikeSet::Commit(dir);
    }));
    // The journal was on the disk before the first rename.
    const auto left = OwnFiles(dir.path());
    ASSERT_EQ(
        std::count_if(left.begin(), left.end(), [](const std::string& n) { return n.rfind(".vd2-journal-", 0) == 0; }),
        1);
    if (c.loseATemporary) {
      // The last member's temporary file, which no kill at a rename has renamed yet.
      std::string lost;
      for (const std::string& name : left)
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") lost = std::max(lost, name);
      if (c.at == HeatLikeSet::kRenames) {
        ASSERT_FALSE(lost.empty());
      }
      if (lost.empty()) continue;
      // Only a temporary not yet renamed is still there to lose: the one of h.qdt, the last.
      fs::remove(dir.file(lost));
    }
    const std::vector<resultfiles::RecoveredCommit> recovered = resultfiles::RecoverFolder(dir.path().string());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, c.outcome);
    EXPECT_EQ(recovered[0].files, (std::vector<std::string>{"h.mtp", "h.out", "h.tmp", "h.del", "h.qdt"}));
    auto whole = c.outcome == Outcome::Completed ? HeatLikeSet::New() : HeatLikeSet::Earlier();
    if (c.outcome == Outcome::Completed && c.loseATemporary) {
      whole.erase("h.qdt");
      EXPECT_EQ(recovered[0].goneSince, std::vector<std::string>{"h.qdt"});
    }
    EXPECT_EQ(HeatLikeSet::Contents(dir), whole);
    EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
    // The box names what was done and the set's files.
    const std::string text = resultfiles::RecoveredCommitText(recovered[0]);
    EXPECT_NE(text.find(c.outcome == Outcome::Completed ? "書き込みを完了しました" : "書き込みを取り消しました"),
              std::string::npos);
    EXPECT_NE(text.find("\rh.out"), std::string::npos);
  }
}

TEST(KilledCommit, ACommitGoingOnInAnotherProcessIsLeftAlone) {
  // A journal held by a live process, and its temporary files: the recovery and the cleaning
  // of another process keep their hands off, even though the id in their names is of no
  // process this one can see (another namespace, another machine on a shared folder).
  TempDir dir;
  const std::string dead = std::to_string(testsupport::DeadProcessId());
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<int> held;
    for (const std::string& name : {".vd2-" + dead + "-1.tmp", ".vd2-journal-" + dead + "-2"}) {
      const int fd = ::open(dir.file(name).c_str(), O_RDWR | O_CREAT, 0644);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) ::_exit(1);
      held.push_back(fd);
    }
    const std::string journal = "vd2-journal 1\nM\t.vd2-" + dead + "-1.tmp\t.vd2-keep-" + dead + "-3\th.out\nend 1\n";
    if (::write(held[1], journal.data(), journal.size()) != static_cast<ssize_t>(journal.size())) ::_exit(1);
    char c = 0;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The commit has given the earlier file its second name, and not yet replaced it.
  WriteBytes(dir.file("h.out"), "old\r\n");
  fs::create_hard_link(dir.file("h.out"), dir.file(".vd2-keep-" + dead + "-3"));
  // Beside them, what nobody holds and no journal needs.
  WriteBytes(dir.file(".vd2-" + dead + "-7.tmp"), "half a result");
  WriteBytes(dir.file(".vd2-keep-" + dead + "-8"), "an earlier file of nobody's commit");
  WriteBytes(dir.file(".vd2-lock-h"), "a file of the user's that only looks like a lock");
  EXPECT_TRUE(resultfiles::RecoverFolder(dir.path().string()).empty());
  // A keep file of no journal whose bytes are nowhere else stays (told of, never removed).
  EXPECT_EQ(Names(dir.path()),
            (std::set<std::string>{".vd2-" + dead + "-1.tmp", ".vd2-journal-" + dead + "-2", ".vd2-keep-" + dead + "-3",
                                   ".vd2-keep-" + dead + "-8", ".vd2-lock-h", "h.out"}));
  // The process dies mid-commit: the next use of the folder undoes its set.
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  fs::remove(dir.file(".vd2-" + dead + "-1.tmp"));  // its temporary file lost (a disk that dropped it)
  // Its other keep name, of no journal, is then told of, and handed to the user once told.
  const auto recovered = resultfiles::RecoverFolder(dir.path().string());
  ASSERT_EQ(recovered.size(), 2u);
  EXPECT_EQ(recovered[0].outcome, resultfiles::RecoveredCommit::Outcome::Undone);
  EXPECT_EQ(recovered[1].outcome, resultfiles::RecoveredCommit::Outcome::JournalLost);
  EXPECT_EQ(ReadBytes(dir.file("h.out")), "old\r\n");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{".vd2-keep-" + dead + "-8", ".vd2-lock-h", "h.out"}));
  resultfiles::FinishSetWhoseJournalIsGone(recovered[1]);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"vd2-keep-" + dead + "-8.earlier", ".vd2-lock-h", "h.out"}));
  EXPECT_TRUE(resultfiles::RecoverFolder(dir.path().string()).empty());
  EXPECT_EQ(resultfiles::RemoveStaleTemporaries((dir.path() / "no-such-folder").string()), 0);
}

TEST(FileSetCommit, AnEarlierFileThatCannotBePutBackStaysUnderItsSecondName) {
  // The third member's rename fails, and so does putting the second member's earlier file
  // back: that file is kept, named in the failure, and the next use of the folder puts it back.
  TempDir dir;
  for (const char* name : {"s.a", "s.b", "s.c"}) WriteBytes(dir.file(name), std::string("old ") + name + "\r\n");
  std::vector<std::string> kept;
  {
    FileSet set;
    for (const char* name : {"s.a", "s.b", "s.c"}) set.Add(dir.file(name)).PutLine(std::string("new ") + name);
    const FileFaults fail(dir.path().string(),
                          {{FileCall::Rename, 3, Act::Fail, EIO}, {FileCall::Rename, 4, Act::Fail, EIO}});
    try {
      set.Commit();
      ADD_FAILURE() << "the commit succeeded";
    } catch (const resultfiles::CommitError& e) {
      EXPECT_EQ(e.state(), resultfiles::CommitError::State::Mixed);
      EXPECT_EQ(e.number(), platform::kErrDeviceIO);
      EXPECT_EQ(e.path(), dir.file("s.c"));
      kept = e.kept();
    }
    EXPECT_FALSE(set.committed());
  }
  ASSERT_EQ(kept.size(), 1u);
  const std::string keep = kept[0].substr(kept[0].find(" ← ") + std::string(" ← ").size());
  EXPECT_EQ(kept[0].substr(0, 4), "s.b ");
  EXPECT_EQ(ReadBytes(dir.file(keep)), "old s.b\r\n");
  EXPECT_EQ(ReadBytes(dir.file("s.a")), "old s.a\r\n");
  EXPECT_EQ(ReadBytes(dir.file("s.c")), "old s.c\r\n");
  // The cleaning never removes it while its journal needs it.
  EXPECT_EQ(resultfiles::RemoveStaleTemporaries(dir.path().string()), 0);
  EXPECT_TRUE(fs::exists(dir.file(keep)));
  const auto recovered = resultfiles::RecoverFolder(dir.path().string());
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].outcome, resultfiles::RecoveredCommit::Outcome::Undone);
  for (const char* name : {"s.a", "s.b", "s.c"})
    EXPECT_EQ(ReadBytes(dir.file(name)), std::string("old ") + name + "\r\n");
  EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
}

TEST(FileSetCommit, FailuresAfterTheJournalNameTheirOwnCauseAndSayWhereTheFilesAre) {
  struct Case {
    const char* name;
    FileCall call;  // in the folder: a link, or the folder's own sync
    int at;
    int error;
    int number;    // the failure reported
    bool inPlace;  // every member new (CommitError InPlace), else every earlier file
  };
  const Case cases[] = {
      // The keep link of the first replaced file, on a full disk: its own failure, not 75.
      {"keep link on a full disk", FileCall::Link, 1, ENOSPC, platform::kErrDiskFull, false},
      {"keep link refused", FileCall::Link, 2, EACCES, platform::kErrPermissionDenied, false},
      // The folder sync after the last rename.
      {"folder sync after the renames", FileCall::Fsync, 2, EIO, platform::kErrDeviceIO, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    HeatLikeSet::WriteEarlier(dir);
    std::optional<FileFaults> fault;
    bool committed = false;
    Raised raised;
    bool inPlace = false;
    {
      FileSet set;
      for (const char* ext : {"out", "tmp", "del", "qdt"}) set.Add(dir.file(std::string("h.") + ext)).PutLine("new");
      set.Remove(dir.file("h.mtp"));
      fault.emplace(dir.path().string(), std::vector<testsupport::Fault>{{c.call, c.at, Act::Fail, c.error}});
      try {
        set.Commit();
      } catch (const resultfiles::CommitError& e) {
        raised = {e.number(), e.path()};
        inPlace = e.state() == resultfiles::CommitError::State::InPlace;
      } catch (const FileError& e) {
        raised = {e.number(), e.path()};
      }
      fault.reset();
      committed = set.committed();
    }
    EXPECT_EQ(raised.number, c.number);
    EXPECT_EQ(inPlace, c.inPlace);
    EXPECT_EQ(committed, c.inPlace);
    EXPECT_EQ(HeatLikeSet::Contents(dir), c.inPlace ? HeatLikeSet::New() : HeatLikeSet::Earlier());
    if (c.inPlace) {
      // The renames not sure on the disk: the journal and the earlier files stay for the
      // next use of the folder, which finds the set complete.
      EXPECT_FALSE(OwnFiles(dir.path()).empty());
      const auto recovered = resultfiles::RecoverFolder(dir.path().string());
      ASSERT_EQ(recovered.size(), 1u);
      EXPECT_EQ(recovered[0].outcome, resultfiles::RecoveredCommit::Outcome::Completed);
      EXPECT_EQ(HeatLikeSet::Contents(dir), HeatLikeSet::New());
    }
    EXPECT_EQ(OwnFiles(dir.path()), std::set<std::string>{});
  }
}

TEST(ProjectLock, ASecondRunOfTheProjectIsRefusedInThisProcessOrAnother) {
  TempDir dir;
  const std::string base = dir.file("Wall");
  const auto refused = [&](const std::string& b) { return RaisedBy([&] { resultfiles::ProjectLock again(b); }); };
  {
    resultfiles::ProjectLock lock(base);
    // The same project whatever the case of its name; another project of the folder is free.
    const Raised second = refused(dir.file("wall"));
    EXPECT_EQ(second.number, platform::kErrFileAlreadyOpen);
    EXPECT_EQ(second.path, dir.file("wall"));
    EXPECT_EQ(refused(dir.file("slab")).number, 0);
  }
  EXPECT_EQ(refused(base).number, 0);
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{});  // the lock file goes with the lock

  // Another process holds the project until it dies; the kernel then lets it go.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    resultfiles::ProjectLock lock(base);
    char c = 0;
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(refused(base).number, platform::kErrFileAlreadyOpen);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(refused(base).number, 0);
}
