// What the user is told of a set that is not settled, case by case: a keep name the commit
// could not drop, a result edited while its keep names were made, a set whose journal was
// removed from outside, a journal of the previous version in a copied folder, a project whose
// name begins another's, a folder that cannot be written, and other users' twins.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/commit_journal.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/file_calls.h"
#include "platform/project_lock.h"
#include "platform/textfile.h"
#include "support/file_faults.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using platform::CommitError;
using platform::FileCall;
using Outcome = platform::RecoveredCommit::Outcome;
using testsupport::Act;
using testsupport::FileFaults;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

const std::vector<std::string> kExts = {".out", ".tmp", ".del"};

void WriteEarlier(const TempDir& dir, const std::string& project) {
  for (const std::string& ext : kExts) WriteBytes(dir.file(project + ext), "old" + ext + "\r\n");
}

void Commit(const TempDir& dir, const std::string& project) {
  platform::FileSet set;
  for (const std::string& ext : kExts) set.Add(dir.file(project + ext)).PutLine("new" + ext);
  set.Commit();
}

void KilledAt(const TempDir& dir, const std::string& project, FileCall call, int n) {
  const pid_t child = ::fork();
  if (child == 0) {
    const FileFaults faults({{call, n, Act::Kill}});
    try {
      Commit(dir, project);
    } catch (...) {
    }
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
}

std::set<std::string> Names(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  return names;
}

std::string OwnFile(const TempDir& dir, const std::string& prefix) {
  for (const std::string& n : Names(dir))
    if (n.rfind(prefix, 0) == 0) return n;
  return {};
}

// The boxes of one use of the folder (an open of the project), and its refusal when a run.
std::vector<std::string> Open(const TempDir& dir, const std::string& project) {
  platform::ScopedFakeUI ui;
  platform::RecoverFolderBeside(dir.file(project));
  std::vector<std::string> boxes;
  for (const auto& m : ui->messages) boxes.push_back(m.text);
  return boxes;
}

std::optional<platform::FileError> RunRefusal(const TempDir& dir, const std::string& project,
                                              const std::vector<std::string>& files) {
  platform::ScopedFakeUI ui;
  std::vector<std::string> paths;
  for (const std::string& f : files) paths.push_back(dir.file(f));
  try {
    platform::RecoverFolderBeside(dir.file(project), paths);
  } catch (const platform::FileError& e) {
    return e;
  }
  return std::nullopt;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(UnsettledSets, AKeepNameThatCannotBeDroppedKeepsItsJournalAndTheNextUseDropsItWithoutABox) {
  TempDir dir;
  WriteEarlier(dir, "wall");
  {
    // The first drop of a keep name fails: the set is in place all the same.
    const FileFaults faults({{FileCall::Unlink, 1, Act::Fail}});
    ASSERT_NO_THROW(Commit(dir, "wall"));
  }
  for (const std::string& ext : kExts) EXPECT_EQ(ReadBytes(dir.file("wall" + ext)), "new" + ext + "\r\n");
  EXPECT_FALSE(OwnFile(dir, ".vd2-journal-").empty()) << "the journal went before its keep name";
  EXPECT_FALSE(OwnFile(dir, ".vd2-keep-").empty());
  // The next use finishes the tidying: no box, nothing of the program's own left.
  EXPECT_EQ(Open(dir, "wall"), std::vector<std::string>{});
  EXPECT_EQ(Names(dir), (std::set<std::string>{"wall.del", "wall.out", "wall.tmp"}));
  EXPECT_EQ(Open(dir, "wall"), std::vector<std::string>{});
}

TEST(UnsettledSets, AResultEditedWhileItsKeepNamesWereMadeIsNeverCalledTheEarlierContents) {
  // Killed after wall.out's keep name was made (a second name of the same file); the user then
  // edits wall.out in place, which the keep name shares.
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Link, 2);
  WriteBytes(dir.file("wall.out"), "the user's own\r\n");
  std::optional<platform::FileError> refused = RunRefusal(dir, "wall", {"wall.out", "wall.tmp", "wall.del"});
  ASSERT_TRUE(refused);
  EXPECT_TRUE(Has(refused->description(), platform::kMoveOthersAwayText)) << refused->description();
  EXPECT_TRUE(Has(refused->description(), "\rwall.out")) << refused->description();
  // Moved away as told: the next run completes, and no box calls the keep name earlier contents.
  fs::create_directory(dir.file("moved"));
  fs::rename(dir.file("wall.out"), dir.file("moved/wall.out"));
  platform::ScopedFakeUI ui;
  ASSERT_NO_THROW(Commit(dir, "wall"));
  for (const auto& m : ui->messages) {
    EXPECT_FALSE(Has(m.text, platform::kHandedOverText)) << m.text;
    EXPECT_FALSE(Has(m.text, platform::kJournalLostText)) << m.text;
  }
  EXPECT_EQ(ReadBytes(dir.file("moved/wall.out")), "the user's own\r\n");
  EXPECT_EQ(Names(dir), (std::set<std::string>{"moved", "wall.del", "wall.out", "wall.tmp"}));
  EXPECT_EQ(Open(dir, "wall"), std::vector<std::string>{});
}

TEST(UnsettledSets, ASetWhoseJournalWasRemovedIsToldMixedBeforeItsNewFilesGoAndThenNeverAgain) {
  // Killed before the second rename: wall.out is new, wall.tmp and wall.del are not; the
  // journal is then removed from outside.
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Rename, 2);
  fs::remove(dir.file(OwnFile(dir, ".vd2-journal-")));
  // A use that is cut short before it tells changes nothing.
  const auto reported = platform::RecoverFolder(dir.path().string());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].outcome, Outcome::JournalLost);
  EXPECT_TRUE(reported[0].mixed);
  const std::set<std::string> before = Names(dir);
  EXPECT_EQ(std::count_if(before.begin(), before.end(),
                          [](const std::string& n) { return n.size() > 4 && n.substr(n.size() - 4) == ".tmp" &&
                                                            n.rfind(".vd2-", 0) == 0; }),
            2);
  // Told: the set may be mixed, its files, and where wall.out's earlier contents now are.
  const std::vector<std::string> boxes = Open(dir, "wall");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(platform::kJournalLostMixedText) + "\rフォルダ：" + dir.path().string() +
                          "\rwall.out\rwall.tmp\rwall.del\r" + platform::kHandedOverText + "\rwall.out ← wall.out.earlier");
  EXPECT_EQ(ReadBytes(dir.file("wall.out.earlier")), "old.out\r\n");
  EXPECT_EQ(Names(dir), (std::set<std::string>{"wall.del", "wall.out", "wall.out.earlier", "wall.tmp"}));
  EXPECT_EQ(Open(dir, "wall"), std::vector<std::string>{});
  // A new run makes the set whole, as said.
  ASSERT_NO_THROW(Commit(dir, "wall"));
  for (const std::string& ext : kExts) EXPECT_EQ(ReadBytes(dir.file("wall" + ext)), "new" + ext + "\r\n");
}

TEST(UnsettledSets, ADamagedJournalOfAProjectWhoseNameBeginsWithAnothersRefusesOnlyItsOwn) {
  // wall1's heat set, killed midway, its journal then damaged; project wall's FEM run writes
  // wall1.WJ2 and wall2.WJ2, files whose names begin with wall1's.
  TempDir dir;
  WriteEarlier(dir, "wall1");
  KilledAt(dir, "wall1", FileCall::Rename, 2);
  const std::string journal = dir.file(OwnFile(dir, ".vd2-journal-"));
  WriteBytes(journal, ReadBytes(journal).substr(0, 20));
  EXPECT_FALSE(RunRefusal(dir, "wall", {"wall1.WJ2", "wall2.WJ2"}));
  EXPECT_EQ(Open(dir, "wall"), std::vector<std::string>{});
  const std::optional<platform::FileError> own = RunRefusal(dir, "wall1", {"wall1.out", "wall1.tmp", "wall1.del"});
  ASSERT_TRUE(own);
  EXPECT_TRUE(Has(own->description(), platform::kJournalNotUnderstoodText));
  EXPECT_TRUE(Has(own->description(), "wall1.out ← .vd2-keep-")) << own->description();
}

TEST(UnsettledSets, AFlippedNameInADamagedJournalIsNeverShownAsAFile) {
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Rename, 2);
  const std::string journal = dir.file(OwnFile(dir, ".vd2-journal-"));
  std::string text = ReadBytes(journal);
  text[text.find("\twall.out\t") + 1] ^= 4;  // wall.out → sall.out
  WriteBytes(journal, text);
  std::optional<CommitError> refused;
  try {
    platform::ScopedFakeUI ui;
    platform::RecoverFolderBeside(dir.file("wall"), {dir.file("wall.out"), dir.file("wall.tmp"), dir.file("wall.del")});
  } catch (const CommitError& e) {
    refused = e;
  }
  ASSERT_TRUE(refused);
  const std::string& d = refused->description();
  EXPECT_FALSE(Has(d, "sall.out")) << d;
  for (const std::string& f : refused->files()) EXPECT_NE(f, "sall.out");
  // The one keep name that holds the only copy of an earlier file, told by its own name.
  EXPECT_TRUE(Has(d, "\rwall.out ← .vd2-keep-")) << d;
  EXPECT_FALSE(Has(d, "wall.tmp ← ")) << d;
  const std::vector<std::string> boxes = Open(dir, "wall");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(Has(boxes[0], "sall.out")) << boxes[0];
}

TEST(UnsettledSets, AJournalOfThePreviousVersionThatACopyLeavesUndecidedIsRefusedAndNothingIsOfferedForDeletion) {
  // The previous version recorded what each file is, not what it holds. A copy that numbers the
  // files anew leaves only their bytes: a target whose keep name is not made yet, or whose
  // temporary went by its rename, cannot be told, and the journal is refused as unreadable.
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "between the renames" : "while the keep names were made");
    TempDir made;
    WriteEarlier(made, "wall");
    const auto idOf = [&](const std::string& name) {
      struct stat st {};
      ::lstat(made.file(name).c_str(), &st);
      return std::to_string(st.st_ino) + "." + std::to_string(st.st_size) + "." + std::to_string(st.st_mtim.tv_sec) +
             "." + std::to_string(st.st_mtim.tv_nsec);
    };
    std::string text = "vd2-journal 3\nproject\twall\n";
    for (std::size_t i = 0; i < kExts.size(); ++i) {
      const std::string target = "wall" + kExts[i], temporary = ".vd2-77-" + std::to_string(10 + i) + ".tmp",
                        keep = ".vd2-keep-77-" + std::to_string(20 + i) + "-" + target + ".keep";
      WriteBytes(made.file(temporary), "new" + kExts[i] + "\r\n");
      const std::string earlier = idOf(target);
      // wall.out's keep name only; or every keep name, and wall.out put in place.
      if (renamed || i == 0) fs::create_hard_link(made.file(target), made.file(keep));
      text += "M\t" + temporary + "\t" + keep + "\t" + target + "\t" + idOf(temporary) + "\t" + earlier + "\t0644\n";
      if (renamed && i == 0) fs::rename(made.file(temporary), made.file(target));
    }
    text += "end 3\n";
    WriteBytes(made.file(".vd2-journal-77-1"), text);
    // cp -r: new numbers, new times (later ones, whatever the clock's grain).
    TempDir dir;
    int later = 100;
    for (const auto& e : fs::directory_iterator(made.path())) {
      const std::string copy = dir.file(e.path().filename().string());
      WriteBytes(copy, ReadBytes(e.path().string()));
      struct timespec times[2];
      ::clock_gettime(CLOCK_REALTIME, &times[0]);
      times[0].tv_sec += later++;
      times[1] = times[0];
      ::utimensat(AT_FDCWD, copy.c_str(), times, 0);
    }
    const std::optional<platform::FileError> refused = RunRefusal(dir, "wall", {"wall.out", "wall.tmp", "wall.del"});
    ASSERT_TRUE(refused) << text;
    const std::string& d = refused->description();
    EXPECT_TRUE(Has(d, platform::kJournalNotUnderstoodText)) << d;
    EXPECT_TRUE(Has(d, platform::kUndecidedJournalText)) << d;
    EXPECT_FALSE(Has(d, platform::kMoveOthersAwayText)) << d;
    if (renamed) {
      EXPECT_TRUE(Has(d, "\rwall.out ← .vd2-keep-77-20-wall.out.keep")) << d;
    }
    // Every file as it was.
    EXPECT_EQ(ReadBytes(dir.file("wall.out")), renamed ? "new.out\r\n" : "old.out\r\n");
    EXPECT_EQ(ReadBytes(dir.file("wall.tmp")), "old.tmp\r\n");
    EXPECT_TRUE(fs::exists(dir.file(".vd2-journal-77-1")));
    // As advised: the journal removed; the next run goes, and the earlier wall.out is the user's.
    fs::remove(dir.file(".vd2-journal-77-1"));
    platform::ScopedFakeUI ui;
    ASSERT_NO_THROW(Commit(dir, "wall"));
    if (renamed) {
      EXPECT_EQ(ReadBytes(dir.file("wall.out.earlier")), "old.out\r\n");
    }
    for (const std::string& n : Names(dir)) EXPECT_NE(n.rfind(".vd2-", 0), 0u) << n;
  }
}

TEST(UnsettledSets, OpeningAProjectWhoseSetCannotBeSettledSaysSoAndTheReadOnlyRunPromisesOnlyWhatItCanKeep) {
  const FileFaults::Rule readOnly = [](FileCall call, int, const std::vector<FileCall>&) {
    return call == FileCall::LockOpen;
  };
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Rename, 2);
  {
    const FileFaults faults(readOnly, EROFS);
    const std::vector<std::string> boxes = Open(dir, "wall");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(std::string(platform::kUnsettledOnOpenText) + "\rフォルダ：" + dir.path().string() +
                                 "\rwall.out\rwall.tmp\rwall.del",
                             0),
              0u)
        << boxes[0];
  }
  // A damaged journal is never carried out: no promise that it will be.
  const std::string journal = dir.file(OwnFile(dir, ".vd2-journal-"));
  WriteBytes(journal, ReadBytes(journal).substr(0, 30));
  const FileFaults faults(readOnly, EROFS);
  try {
    const platform::ProjectLock lock(dir.file("wall"));
    ADD_FAILURE() << "a lock on a disk that cannot be written";
  } catch (const CommitError& e) {
    EXPECT_TRUE(Has(e.description(), platform::kUnsettledUnreadableOnReadOnlyText)) << e.description();
    EXPECT_FALSE(Has(e.description(), platform::kUnsettledOnReadOnlyText)) << e.description();
    // Named by the keep names of its process, which carry their files' names.
    EXPECT_EQ(e.files(), (std::vector<std::string>{"wall.out", "wall.tmp", "wall.del"}));
  }
}

TEST(UnsettledSets, EveryOtherUsersTwinOfTheSetIsNamedInOneRefusal) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files can be made only by the administrator";
  TempDir dir;
  WriteEarlier(dir, "wall");
  for (const char* twin : {"WALL.OUT", "WALL.DEL"}) {
    WriteBytes(dir.file(twin), "theirs\r\n");
    ASSERT_EQ(::chown(dir.file(twin).c_str(), 65534, 65534), 0);
  }
  const std::optional<platform::FileError> refused = RunRefusal(dir, "wall", {"wall.out", "wall.tmp", "wall.del"});
  ASSERT_TRUE(refused);
  EXPECT_TRUE(Has(refused->description(), platform::kForeignTwinText));
  EXPECT_TRUE(Has(refused->description(), "\r" + dir.file("WALL.OUT") + "（所有者：nobody）"));
  EXPECT_TRUE(Has(refused->description(), "\r" + dir.file("WALL.DEL") + "（所有者：nobody）"));
  // So does a set's own commit, before any of its files is written.
  platform::FileSet set;
  for (const std::string& ext : kExts) set.AddText(dir.file("wall" + ext), "new\r\n");
  try {
    set.Commit();
    ADD_FAILURE() << "went over another user's twins";
  } catch (const platform::FileError& e) {
    EXPECT_TRUE(Has(e.description(), "WALL.OUT（所有者：nobody）") && Has(e.description(), "WALL.DEL（所有者：nobody）"))
        << e.description();
  }
}
