// A failed write never commits, and files written by one action are put in place together.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "support/test_support.h"
#include "support/write_faults.h"

using platform::FileError;
using platform::FileSet;
using platform::TextWriter;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::WriteFault;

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

TEST(FailedWrite, AFlushThatFailsPartWayLeavesTheEarlierFileAndEveryLaterCallFails) {
  TempDir dir;
  const std::string file = dir.file("run.pci");
  WriteBytes(file, "earlier results\r\n");
  TextWriter w(file);
  Raised first;
  {
    // The disk is full after 100 000 bytes: the first megabyte flushed goes out only in part.
    WriteFault full(dir.path().string(), 1, 100000);
    first = RaisedBy([&] {
      for (int i = 0; i < 200000; ++i) w.PutLine(Line(i));
    });
    EXPECT_GT(full.refused(), 0);
  }
  EXPECT_EQ(first.number, platform::kErrDeviceIO);
  EXPECT_EQ(first.path, file);
  EXPECT_TRUE(w.failed());
  // The disk has room again, yet the writer renames nothing and keeps reporting the failure.
  for (const auto& call : std::vector<std::function<void()>>{[&] { w.Close(); }, [&] { w.PutLine("x"); },
                                                             [&] { w.MaybeFlush(); }, [&] { w.Close(); }}) {
    const Raised again = RaisedBy(call);
    EXPECT_EQ(again.number, first.number);
    EXPECT_EQ(again.path, file);
  }
  EXPECT_EQ(ReadBytes(file), "earlier results\r\n");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"run.pci"});  // the temporary file is gone
}

TEST(FailedWrite, AFailureAtTheEndLeavesTheEarlierFile) {
  TempDir dir;
  const std::string file = dir.file("small.out");
  WriteBytes(file, "old\r\n");
  TextWriter w(file);
  w.PutLine("new");
  {
    WriteFault full(dir.path().string(), 1, 2);  // "ne", then full
    EXPECT_EQ(RaisedBy([&] { w.Close(); }).number, platform::kErrDeviceIO);
  }
  EXPECT_EQ(RaisedBy([&] { w.Close(); }).number, platform::kErrDeviceIO);
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"small.out"});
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
      {"full disk", platform::kErrDeviceIO, nullptr},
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
      std::unique_ptr<WriteFault> full;
      if (!c.before) full = std::make_unique<WriteFault>(dir.path().string(), 2, 3);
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

TEST(KilledRunDebris, TemporaryAndKeepFilesOfDeadProcessesGoOthersStay) {
  TempDir dir;
  // A process that has ended: its id names no live process now.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string self = std::to_string(::getpid());
  for (const std::string& name :
       std::vector<std::string>{".vd2-" + dead + "-1.tmp", ".vd2-" + dead + "-27.tmp", ".vd2-keep-" + dead + "-3",
                                ".vd2-" + self + "-1.tmp", ".vd2-keep-" + self + "-2", ".vd2-1-5.tmp",
                                ".vd2-" + dead + "-x.tmp", ".vd2-" + dead + ".tmp", "wall.tmp", "wall.out"})
    WriteBytes(dir.file(name), "x");
  EXPECT_EQ(platform::RemoveStaleTemporariesBeside(dir.file("wall")), 3);
  EXPECT_EQ(Names(dir.path()),
            (std::set<std::string>{".vd2-" + self + "-1.tmp", ".vd2-keep-" + self + "-2", ".vd2-1-5.tmp",
                                   ".vd2-" + dead + "-x.tmp", ".vd2-" + dead + ".tmp", "wall.tmp", "wall.out"}));
  EXPECT_EQ(platform::RemoveStaleTemporaries((dir.path() / "no-such-folder").string()), 0);
}
