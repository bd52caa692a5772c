// The cases of a recovery that the world table cannot judge by its invariants alone: which
// project a journal refuses, a commit going on in another process, a forward play that had
// ended, a first run's set, another user's files when the administrator runs, a disk that
// cannot be written, and what is said when a project is opened; then what is told of a set
// that is not settled.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/errorbox.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/journal_text.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/recovery.h"
#include "resultfiles/settling.h"
#include "resultfiles/survey.h"
#include "resultfiles/text_writer.h"
#include "resultfiles/texts.h"
#include "support/file_faults.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using resultfiles::CommitError;
using resultfiles::FileCall;
using Outcome = resultfiles::RecoveredCommit::Outcome;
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

void Commit(const TempDir& dir, const std::string& project, const std::string& text = "new") {
  resultfiles::FileSet set;
  for (const std::string& ext : kExts) set.Add(dir.file(project + ext)).PutLine(text + ext);
  set.Commit();
}

// A commit of the project killed at the n-th call of a kind.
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

std::vector<std::string> Paths(const TempDir& dir, const std::string& project) {
  std::vector<std::string> paths;
  for (const std::string& ext : kExts) paths.push_back(dir.file(project + ext));
  return paths;
}

std::set<std::string> OwnFiles(const TempDir& dir) {
  std::set<std::string> own;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind(".vd2-", 0) == 0) own.insert(e.path().filename().string());
  return own;
}

std::string JournalOf(const TempDir& dir) {
  for (const std::string& n : OwnFiles(dir))
    if (n.rfind(".vd2-journal-", 0) == 0) return n;
  return {};
}

// The refusal of a run of the project, if any.
std::optional<CommitError> RunRefusal(const TempDir& dir, const std::string& project) {
  try {
    resultfiles::RecoverFolderBeside(dir.file(project), Paths(dir, project));
  } catch (const CommitError& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace

TEST(RecoveryCases, ADamagedJournalRefusesOnlyItsOwnProjectAndSaysWhereTheEarlierFilesAre) {
  platform::ScopedFakeUI ui;
  for (const char* damage : {"emptied", "cut inside its heading", "one bit flipped"}) {
    SCOPED_TRACE(damage);
    TempDir dir;
    WriteEarlier(dir, "roof");
    KilledAt(dir, "roof", FileCall::Rename, 2);
    const std::string journal = dir.file(JournalOf(dir));
    ASSERT_NE(journal.find("-roof"), std::string::npos) << journal;  // the name carries its project
    std::string text = ReadBytes(journal);
    if (std::string(damage) == "emptied") text.clear();
    if (std::string(damage) == "cut inside its heading") text = text.substr(0, 6);
    if (std::string(damage) == "one bit flipped") text[text.find("roof.del") + 2] ^= 2;  // roof.del → romf.del
    WriteBytes(journal, text);
    // Another project of the folder runs as ever.
    WriteEarlier(dir, "wall");
    EXPECT_FALSE(RunRefusal(dir, "wall"));
    EXPECT_NO_THROW(Commit(dir, "wall"));
    // Its own project is refused, with the files that hold its earlier contents.
    const std::optional<CommitError> refused = RunRefusal(dir, "roof");
    ASSERT_TRUE(refused);
    const std::string& d = refused->description();
    EXPECT_NE(d.find(resultfiles::kJournalNotUnderstoodText), std::string::npos) << d;
    EXPECT_NE(d.find(resultfiles::kEarlierContentsInKeepsText), std::string::npos) << d;
    // Killed at the second rename: roof.out's earlier contents are only under its keep name;
    // the other earlier files are still in place, and their keep names are not worth telling.
    for (const std::string& ext : kExts) {
      EXPECT_EQ(d.find("roof" + ext + " ← .vd2-keep-") != std::string::npos, ext == ".out") << ext << d;
    }
    EXPECT_EQ(d.find(resultfiles::kMoveOthersAwayText), std::string::npos) << d;  // no keep file offered for deletion
    // Nothing of its was changed, and the earlier roof.tmp and roof.del are still in place.
    EXPECT_EQ(ReadBytes(journal), text);
    EXPECT_EQ(ReadBytes(dir.file("roof.del")), "old.del\r\n");
    // Opening the project says it too; opening the other says nothing.
    ui->messages.clear();
    resultfiles::RecoverFolderBeside(dir.file("wall"));
    EXPECT_TRUE(ui->messages.empty());
    resultfiles::RecoverFolderBeside(dir.file("roof"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(resultfiles::kJournalNotUnderstoodOnOpenText), std::string::npos);
    EXPECT_NE(ui->messages[0].text.find("roof.out ← .vd2-keep-"), std::string::npos) << ui->messages[0].text;
  }
}

TEST(RecoveryCases, AJournalItsWriterStillHoldsIsLeftAloneEvenEmptyBesideKeepNamesOfItsProcess) {
  // Another project's commit going on in another process: its journal is still empty, and keep
  // names of that process (an earlier commit of its) stand beside it.
  TempDir dir;
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Held as its writer holds it, not yet written.
    const int fd =
        ::open(dir.file(resultfiles::JournalNameFor(static_cast<unsigned long>(::getpid()), 1, "roof")).c_str(),
               O_RDWR | O_CREAT | O_EXCL, 0644);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) != 0) ::_exit(1);
    WriteBytes(dir.file(".vd2-keep-" + std::to_string(::getpid()) + "-1-roof.out.keep"), "an earlier roof.out");
    char c = fd >= 0 ? 1 : 0;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  const std::set<std::string> before = OwnFiles(dir);
  WriteEarlier(dir, "wall");
  EXPECT_FALSE(RunRefusal(dir, "wall"));
  EXPECT_NO_THROW(Commit(dir, "wall"));
  std::set<std::string> after = OwnFiles(dir);
  after.erase(".vd2-lock-wall");
  EXPECT_EQ(after, before);
  // The lock's busy check knows it for a set being settled.
  const std::vector<resultfiles::SurveyedJournal> survey = resultfiles::SurveyJournals(dir.path().string());
  ASSERT_EQ(survey.size(), 1u);
  EXPECT_TRUE(survey[0].live);
  EXPECT_TRUE(survey[0].MayConcern("roof"));
  EXPECT_FALSE(survey[0].MayConcern("wall"));
  (void)!::write(release[1], &c, 1);
  ::waitpid(child, nullptr, 0);
  // Its writer gone, the journal is empty beside keep names of its process: damaged, and it
  // refuses its own project only.
  EXPECT_FALSE(RunRefusal(dir, "wall"));
  EXPECT_TRUE(RunRefusal(dir, "roof"));
}

TEST(RecoveryCases, AForwardPlayThatHadEndedIsNeverUndoneWhateverWasRemovedSince) {
  // Killed while the keep names are dropped (every file in place by then), and one result
  // file removed since: the set is complete, the box says which file is missing.
  for (int unlink = 1; unlink <= 3; ++unlink) {
    SCOPED_TRACE("killed at unlink " + std::to_string(unlink));
    TempDir dir;
    WriteEarlier(dir, "wall");
    KilledAt(dir, "wall", FileCall::Unlink, unlink);
    ASSERT_FALSE(JournalOf(dir).empty());
    fs::remove(dir.file("wall.out"));
    const auto recovered = resultfiles::RecoverFolder(dir.path().string());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, Outcome::Completed);
    EXPECT_EQ(recovered[0].goneSince, std::vector<std::string>{"wall.out"});
    EXPECT_EQ(ReadBytes(dir.file("wall.tmp")), "new.tmp\r\n");
    EXPECT_EQ(ReadBytes(dir.file("wall.del")), "new.del\r\n");
    const std::string box = resultfiles::RecoveredCommitText(recovered[0]);
    EXPECT_EQ(box.find("すべて"), std::string::npos) << box;
    EXPECT_NE(box.find("見つかりませんでした。\rwall.out"), std::string::npos) << box;
    EXPECT_EQ(OwnFiles(dir), std::set<std::string>{});
  }
}

TEST(RecoveryCases, AFirstRunsSetIsCalledAllNewOnlyWhenItIs) {
  // No earlier files: killed once every file was in place, then one of them lost. The renames
  // are made in the journal's order: a later file that is new shows that the lost one had been
  // put in place. The last one lost is shown so by the folder itself: every other file is the
  // new one by its identity, so its temporary went by its rename. Either way the set is
  // complete, and the box says which file is missing; the new files are never deleted.
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last ? "the last file lost" : "a middle file lost");
    TempDir dir;
    KilledAt(dir, "wall", FileCall::Unlink, 1);
    ASSERT_FALSE(JournalOf(dir).empty());
    const std::string lost = last ? "wall.del" : "wall.tmp";
    fs::remove(dir.file(lost));
    const auto recovered = resultfiles::RecoverFolder(dir.path().string());
    ASSERT_EQ(recovered.size(), 1u);
    const std::string box = resultfiles::RecoveredCommitText(recovered[0]);
    EXPECT_EQ(recovered[0].outcome, Outcome::Completed);
    EXPECT_EQ(recovered[0].goneSince, std::vector<std::string>{lost});
    for (const std::string& ext : kExts) {
      if ("wall" + ext != lost) {
        EXPECT_EQ(ReadBytes(dir.file("wall" + ext)), "new" + ext + "\r\n");
      }
    }
    EXPECT_EQ(box.find("すべて新しい内容"), std::string::npos) << box;
    EXPECT_NE(
        box.find(last ? "次のファイルは新しい内容です。\rフォルダ：" + dir.path().string() + "\rwall.out\rwall.tmp"
                      : "次のファイルは新しい内容です。\rフォルダ：" + dir.path().string() + "\rwall.out\rwall.del"),
        std::string::npos)
        << box;
    EXPECT_NE(box.find("見つかりませんでした。\r" + lost), std::string::npos) << box;
    EXPECT_EQ(OwnFiles(dir), std::set<std::string>{});
  }
}

TEST(RecoveryCases, ACommitWhoseUndoingStopsKeepsItsJournalAndTheNextUseFinishesIt) {
  // wall.out is new (no earlier file), wall.tmp's rename fails, and the removal of the new
  // wall.out in the undoing fails too.
  TempDir dir;
  WriteBytes(dir.file("wall.tmp"), "old.tmp\r\n");
  {
    const FileFaults faults([](FileCall call, int n, const std::vector<FileCall>& before) {
      const bool renameFailed = std::count(before.begin(), before.end(), FileCall::Rename) >= 2;
      return (call == FileCall::Rename && n == 2) || (call == FileCall::Unlink && renameFailed);
    });
    resultfiles::FileSet set;
    set.AddText(dir.file("wall.out"), "new.out\r\n");
    set.AddText(dir.file("wall.tmp"), "new.tmp\r\n");
    try {
      set.Commit();
      ADD_FAILURE() << "the commit succeeded";
    } catch (const CommitError& e) {
      EXPECT_EQ(e.state(), CommitError::State::Undoing);
      EXPECT_EQ(e.files(), (std::vector<std::string>{"wall.out", "wall.tmp"}));
      model::RunEnd end;
      end.failure = &e;
      EXPECT_NE(model::RunFailureBox(end).text.find(model::kUndoingFilesNote), std::string::npos);
    }
  }
  EXPECT_FALSE(JournalOf(dir).empty());
  const auto recovered = resultfiles::RecoverFolder(dir.path().string());
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].outcome, Outcome::Undone);
  EXPECT_FALSE(fs::exists(dir.file("wall.out")));
  EXPECT_EQ(ReadBytes(dir.file("wall.tmp")), "old.tmp\r\n");
  EXPECT_EQ(OwnFiles(dir), std::set<std::string>{});
}

TEST(RecoveryCases, AnEarlierFileThatCannotBeReadIsNamedAndNothingIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can read as another user";
  TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
  WriteBytes(dir.file("wall.out"), "old.out\r\n");
  WriteBytes(dir.file("wall.mtp"), "old.mtp\r\n");
  for (const char* f : {"wall.out", "wall.mtp"}) {
    ASSERT_EQ(::chown(dir.file(f).c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(dir.file(f).c_str(), 0200), 0);  // written, never read
  }
  // As the file's owner, who may write it but not read it: a member's earlier file, and one
  // the set removes.
  for (const bool removal : {false, true}) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      resultfiles::FileSet set;
      set.AddText(dir.file("wall.del"), "new.del\r\n");
      if (removal)
        set.Remove(dir.file("wall.mtp"));
      else
        set.AddText(dir.file("wall.out"), "new.out\r\n");
      try {
        set.Commit();
      } catch (const platform::FileError& e) {
        ::_exit(e.path() == dir.file(removal ? "wall.mtp" : "wall.out") && e.number() == platform::kErrPermissionDenied
                    ? 0
                    : 3);
      }
      ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (removal ? "removal" : "member") << " " << status;
  }
  ::chmod(dir.file("wall.out").c_str(), 0600);
  ::chmod(dir.file("wall.mtp").c_str(), 0600);
  EXPECT_EQ(ReadBytes(dir.file("wall.out")), "old.out\r\n");
  EXPECT_EQ(ReadBytes(dir.file("wall.mtp")), "old.mtp\r\n");
  EXPECT_FALSE(fs::exists(dir.file("wall.del")));
  std::set<std::string> own = OwnFiles(dir);
  own.erase(".vd2-lock-wall");
  EXPECT_EQ(own, std::set<std::string>{});
}

TEST(RecoveryCases, TheAdministratorsCommitOverAnotherUsersFilesDropsEveryKeepNameItMade) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files can be made only by the administrator";
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed midway, then recovered" : "a whole commit");
    TempDir dir;
    WriteEarlier(dir, "wall");
    for (const std::string& ext : kExts) ASSERT_EQ(::chown(dir.file("wall" + ext).c_str(), 65534, 65534), 0);
    if (killed) {
      KilledAt(dir, "wall", FileCall::Rename, 2);
      ASSERT_EQ(resultfiles::RecoverFolder(dir.path().string()).size(), 1u);
    } else {
      Commit(dir, "wall");
    }
    EXPECT_EQ(ReadBytes(dir.file("wall.del")), "new.del\r\n");
    EXPECT_EQ(OwnFiles(dir), std::set<std::string>{});
  }
}

TEST(RecoveryCases, ASetThatRemovesAFileNeverTakesAnotherUsersTwinForIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files can be made only by the administrator";
  TempDir dir;
  WriteEarlier(dir, "wall");
  WriteBytes(dir.file("WALL.MTP"), "theirs\r\n");
  ASSERT_EQ(::chown(dir.file("WALL.MTP").c_str(), 65534, 65534), 0);
  resultfiles::FileSet set;
  set.AddText(dir.file("wall.out"), "new\r\n");
  set.Remove(dir.file("wall.mtp"));
  try {
    set.Commit();
    ADD_FAILURE() << "went over another user's twin";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.number(), platform::kErrPermissionDenied);
    EXPECT_EQ(e.path(), dir.file("WALL.MTP"));
    EXPECT_NE(e.description().find(resultfiles::kForeignTwinText), std::string::npos) << e.description();
    EXPECT_NE(e.description().find(dir.file("WALL.MTP") + "（所有者：nobody）"), std::string::npos) << e.description();
  }
  EXPECT_EQ(ReadBytes(dir.file("WALL.MTP")), "theirs\r\n");
  EXPECT_EQ(ReadBytes(dir.file("wall.out")), "old.out\r\n");
  EXPECT_EQ(OwnFiles(dir), std::set<std::string>{});
  // Another user's stale lock file stays when the administrator's run lets it go.
  TempDir shared;
  WriteBytes(shared.file(".vd2-lock-wall"), "");
  ASSERT_EQ(::chown(shared.file(".vd2-lock-wall").c_str(), 65534, 65534), 0);
  { const resultfiles::ProjectLock lock(shared.file("wall")); }
  EXPECT_TRUE(fs::exists(shared.file(".vd2-lock-wall")));
}

TEST(RecoveryCases, ADiskThatCannotBeWrittenIsSaidSoAndAnUnsettledSetIsNeverCalledKept) {
  const auto runBox = [](const std::exception& failure) {
    model::RunEnd end;
    end.heading = "温度解析を中止しました。";
    end.failure = &failure;
    end.earlierResults = true;
    return model::RunFailureBox(end).text;
  };
  const FileFaults::Rule readOnly = [](FileCall call, int, const std::vector<FileCall>&) {
    return call == FileCall::LockOpen;
  };
  // A settled folder: the earlier results do stay.
  {
    TempDir dir;
    WriteEarlier(dir, "wall");
    const FileFaults faults(readOnly, EROFS);
    try {
      const resultfiles::ProjectLock lock(dir.file("wall"));
      ADD_FAILURE() << "a lock on a disk that cannot be written";
    } catch (const CommitError&) {
      ADD_FAILURE() << "a settled folder told as unsettled";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(e.number(), platform::kErrPermissionDenied);
      EXPECT_NE(e.description().find(resultfiles::kFolderNotWritableText), std::string::npos);
      EXPECT_EQ(e.description().find(resultfiles::kLockUnusableText), std::string::npos);
      EXPECT_NE(runBox(e).find(model::kEarlierResultsKeptNote), std::string::npos) << runBox(e);
    }
  }
  // An unsettled set: it is named, and nothing says the earlier results stay as they were.
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Rename, 2);
  const FileFaults faults(readOnly, EROFS);
  try {
    const resultfiles::ProjectLock lock(dir.file("wall"));
    ADD_FAILURE() << "a lock on a disk that cannot be written";
  } catch (const CommitError& e) {
    EXPECT_EQ(e.state(), CommitError::State::Unsettled);
    EXPECT_EQ(e.files(), (std::vector<std::string>{"wall.out", "wall.tmp", "wall.del"}));
    EXPECT_NE(e.description().find(resultfiles::kUnsettledOnReadOnlyText), std::string::npos);
    const std::string box = runBox(e);
    EXPECT_EQ(box.find(model::kEarlierResultsKeptNote), std::string::npos) << box;
    EXPECT_EQ(box.find(resultfiles::kLockUnusableText), std::string::npos) << box;
  }
}

TEST(RecoveryCases, AFolderInThePlaceOfAFinishedSetsFileIsNamedWithWhatToDo) {
  TempDir dir;
  WriteEarlier(dir, "wall");
  fs::remove(dir.file("wall.out"));
  fs::create_directory(dir.file("wall.out"));
  try {
    Commit(dir, "wall");
    ADD_FAILURE() << "went over a folder";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.path(), dir.file("wall.out"));
    EXPECT_NE(e.description().find(resultfiles::kInTheWayText), std::string::npos) << e.description();
  }
  EXPECT_EQ(ReadBytes(dir.file("wall.del")), "old.del\r\n");
  // Nothing was replaced: no undo is marked, and none is needed when the mark cannot be made.
  {
    const FileFaults noMark({{FileCall::MarkWrite, 1}});
    try {
      Commit(dir, "wall");
      ADD_FAILURE() << "went over a folder";
    } catch (const CommitError& e) {
      ADD_FAILURE() << "a set that replaced nothing told as pending";
    } catch (const platform::FileError& e) {
      EXPECT_NE(e.description().find(resultfiles::kInTheWayText), std::string::npos) << e.description();
    }
    EXPECT_EQ(noMark.count(FileCall::MarkWrite), 0);
  }
  EXPECT_EQ(OwnFiles(dir), std::set<std::string>{});
  fs::remove(dir.file("wall.out"));
  EXPECT_NO_THROW(Commit(dir, "wall"));
}

namespace {
// A rule's question about bytes: its answer; not to be asked: a failure if it is.
enum Bytes { No, Yes, Unasked };
std::function<bool()> Answer(Bytes b, const char* what) {
  return [b, what] {
    EXPECT_NE(b, Unasked) << what << " read where no rule needs them";
    return b == Yes;
  };
}
}  // namespace

TEST(RecoveryCases, EachRuleOfWhatStandsAtATargetIsARow) {
  using Kind = resultfiles::TargetFacts::Kind;
  using resultfiles::Standing;
  struct Row {
    const char* rule;
    Kind kind;
    bool member, isNew, isEarlier;
    Bytes holdsNew, holdsEarlier;
    Standing standing;
  };
  const Row rows[] = {
      {"nothing there", Kind::Absent, true, false, false, Unasked, Unasked, Standing::Absent},
      {"a folder", Kind::Folder, true, false, false, Unasked, Unasked, Standing::Other},
      {"a FIFO", Kind::Special, true, false, false, Unasked, Unasked, Standing::Other},
      {"the new file itself: no byte read", Kind::PlainFile, true, true, false, Unasked, Unasked, Standing::New},
      {"the earlier file itself: no byte read", Kind::PlainFile, true, false, true, Unasked, Unasked,
       Standing::Earlier},
      {"the earlier link itself", Kind::Link, true, false, true, Unasked, Unasked, Standing::Earlier},
      {"a removal's target is never new", Kind::PlainFile, false, true, false, Unasked, No, Standing::Other},
      {"the bytes of both", Kind::PlainFile, true, false, false, Yes, Yes, Standing::Either},
      {"the new bytes (a copy, a touch)", Kind::PlainFile, true, false, false, Yes, No, Standing::New},
      {"the earlier bytes (a copy, a touch)", Kind::PlainFile, true, false, false, No, Yes, Standing::Earlier},
      {"a link is never the new file", Kind::Link, true, false, false, Unasked, No, Standing::Other},
      {"a link holding the earlier link's text", Kind::Link, true, false, false, Unasked, Yes, Standing::Earlier},
      {"other bytes of the same size and time", Kind::PlainFile, true, false, false, No, No, Standing::Other},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rule);
    resultfiles::TargetFacts f;
    f.kind = r.kind;
    f.member = r.member;
    f.isNewFile = r.isNew;
    f.isEarlierFile = r.isEarlier;
    f.holdsNewBytes = Answer(r.holdsNew, "the new bytes");
    f.holdsEarlierBytes = Answer(r.holdsEarlier, "the earlier bytes");
    EXPECT_EQ(resultfiles::TargetStanding(f), r.standing);
  }
}

TEST(RecoveryCases, EachRuleOfThePreviousVersionIsARow) {
  // The journals before digests: identities, then sizes and times, then the bytes of the
  // temporary and of the keep name; where neither witness is left, nothing is decided.
  using Kind = resultfiles::TargetFacts::Kind;
  using resultfiles::Standing;
  struct Row {
    const char* rule;
    Kind kind;
    bool isNew, isEarlier, likeNew, likeEarlier, linkedToKeep, newWitnessed, earlierWitnessed;
    Bytes asTemporary, asKeep;
    Standing standing;
  };
  const Row rows[] = {
      {"nothing there", Kind::Absent, false, false, false, false, false, true, true, Unasked, Unasked,
       Standing::Absent},
      {"a folder", Kind::Folder, false, false, false, false, false, true, true, Unasked, Unasked, Standing::Other},
      {"the new file itself", Kind::PlainFile, true, false, false, false, false, true, true, Unasked, Unasked,
       Standing::New},
      {"the earlier file itself", Kind::PlainFile, false, true, false, false, false, true, true, Unasked, Unasked,
       Standing::Earlier},
      {"the new size and time only", Kind::PlainFile, false, false, true, false, false, true, true, Unasked, Unasked,
       Standing::New},
      {"the earlier size and time only", Kind::PlainFile, false, false, false, true, false, true, true, Unasked,
       Unasked, Standing::Earlier},
      {"the keep name's file, touched", Kind::PlainFile, false, false, false, false, true, true, true, Unasked, Unasked,
       Standing::Earlier},
      {"the temporary's bytes", Kind::PlainFile, false, false, false, false, false, true, true, Yes, Unasked,
       Standing::New},
      {"the keep name's bytes", Kind::PlainFile, false, false, false, false, false, true, true, No, Yes,
       Standing::Earlier},
      {"both witnesses, neither's bytes", Kind::PlainFile, false, false, false, false, false, true, true, No, No,
       Standing::Other},
      {"the temporary gone: undecided", Kind::PlainFile, false, false, false, false, false, false, true, No, No,
       Standing::Undecided},
      {"the keep name not made: undecided", Kind::PlainFile, false, false, false, false, false, true, false, No, No,
       Standing::Undecided},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rule);
    resultfiles::LegacyTargetFacts f;
    f.kind = r.kind;
    f.isNewFile = r.isNew;
    f.isEarlierFile = r.isEarlier;
    f.likeNew = r.likeNew;
    f.likeEarlier = r.likeEarlier;
    f.linkedToKeepWithEarlierSize = r.linkedToKeep;
    f.newWitnessed = r.newWitnessed;
    f.earlierWitnessed = r.earlierWitnessed;
    f.sameBytesAsTemporary = Answer(r.asTemporary, "the temporary's bytes");
    f.sameBytesAsKeep = Answer(r.asKeep, "the keep name's bytes");
    EXPECT_EQ(resultfiles::LegacyTargetStanding(f), r.standing);
  }
}

namespace {
// The bytes this process has read through read(2) and its kin so far.
long long BytesReadSoFar() {
  const std::string io = ReadBytes("/proc/self/io");
  const std::size_t at = io.find("rchar: ");
  return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}
}  // namespace

TEST(RecoveryCases, TheRecoveryInPlaceReadsNoBytesOfTheSetsFiles) {
  // Four members of a megabyte each, killed midway forward: every file is what the journal
  // recorded, told by its identity alone. A copy is told by its bytes.
  TempDir dir;
  const std::string big(1 << 20, 'o');
  for (const std::string& ext : kExts) WriteBytes(dir.file("wall" + ext), big + ext);
  KilledAt(dir, "wall", FileCall::Rename, 2);
  const long long before = BytesReadSoFar();
  ASSERT_GE(before, 0);
  const auto recovered = resultfiles::RecoverFolder(dir.path().string());
  const long long read = BytesReadSoFar() - before;
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].outcome, Outcome::Completed);
  EXPECT_LT(read, 64 * 1024) << "bytes read by a recovery in place";
  EXPECT_EQ(ReadBytes(dir.file("wall.del")), "new.del\r\n");
}

TEST(RecoveryCases, ACommitThatCanNeitherGoOnNorMarkItsUndoSaysWhichWayTheNextUseGoes) {
  // The second member's rename fails and the mark cannot be written: with every new file
  // there, the next use completes the set; with a new file lost as well, it undoes it.
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "a new file lost" : "every new file there");
    TempDir dir;
    WriteEarlier(dir, "wall");
    {
      const FileFaults faults([lost, &dir](FileCall call, int n, const std::vector<FileCall>&) {
        if (call == FileCall::Rename && n == 2 && lost) {
          // The third member's new file goes before the undoing is decided.
          for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (name.size() > 4 && name.rfind(".vd2-", 0) == 0 && name.substr(name.size() - 4) == ".tmp" &&
                ReadBytes(e.path().string()) == "new.del\r\n")
              fs::remove(e.path());
          }
        }
        return (call == FileCall::Rename && n == 2) || call == FileCall::MarkWrite;
      });
      try {
        Commit(dir, "wall");
        ADD_FAILURE() << "the commit succeeded";
      } catch (const CommitError& e) {
        EXPECT_EQ(e.state(), lost ? CommitError::State::Undoing : CommitError::State::Pending);
      }
    }
    const auto recovered = resultfiles::RecoverFolder(dir.path().string());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, lost ? Outcome::Undone : Outcome::Completed);
    EXPECT_EQ(ReadBytes(dir.file("wall.out")), lost ? "old.out\r\n" : "new.out\r\n");
  }
}

// ---------------------------------------------------------------- what is told of an unsettled set
// A keep name the commit could not drop, a result edited while its keep names were made, a set
// whose journal was removed from outside, a journal of the previous version in a copied folder,
// a project whose name begins another's, a folder that cannot be written, other users' twins.

namespace {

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
  resultfiles::RecoverFolderBeside(dir.file(project));
  std::vector<std::string> boxes;
  for (const auto& m : ui->messages) boxes.push_back(m.text);
  return boxes;
}

// A run's start refused: its failure, and the boxes the use showed before it.
struct Refusal {
  platform::FileError error;
  std::vector<std::string> boxes;
  const std::string& description() const { return error.description(); }
  // Everything the use told, the boxes first.
  std::string Told() const {
    std::string all;
    for (const std::string& b : boxes) all += b + "\r";
    return all + error.description();
  }
};

std::optional<Refusal> RunRefusalOf(const TempDir& dir, const std::string& project,
                                    const std::vector<std::string>& files) {
  platform::ScopedFakeUI ui;
  std::vector<std::string> paths;
  for (const std::string& f : files) paths.push_back(dir.file(f));
  try {
    resultfiles::RecoverFolderBeside(dir.file(project), paths);
  } catch (const platform::FileError& e) {
    Refusal r{e, {}};
    for (const auto& m : ui->messages) r.boxes.push_back(m.text);
    return r;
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
  std::optional<Refusal> refused = RunRefusalOf(dir, "wall", {"wall.out", "wall.tmp", "wall.del"});
  ASSERT_TRUE(refused);
  // The settling's box says what to move away; the refusal does not say it again.
  ASSERT_EQ(refused->boxes.size(), 1u);
  EXPECT_TRUE(Has(refused->boxes[0], resultfiles::kMoveOthersAwayText + std::string("\rwall.out"))) << refused->Told();
  EXPECT_FALSE(Has(refused->description(), resultfiles::kMoveOthersAwayText)) << refused->Told();
  // Moved away as told: the next run completes, and no box calls the keep name earlier contents.
  fs::create_directory(dir.file("moved"));
  fs::rename(dir.file("wall.out"), dir.file("moved/wall.out"));
  platform::ScopedFakeUI ui;
  ASSERT_NO_THROW(Commit(dir, "wall"));
  for (const auto& m : ui->messages) {
    EXPECT_FALSE(Has(m.text, resultfiles::kHandedOverText)) << m.text;
    EXPECT_FALSE(Has(m.text, resultfiles::kJournalLostText)) << m.text;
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
  const auto reported = resultfiles::RecoverFolder(dir.path().string());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].outcome, Outcome::JournalLost);
  EXPECT_TRUE(reported[0].mixed);
  const std::set<std::string> before = Names(dir);
  EXPECT_EQ(std::count_if(before.begin(), before.end(),
                          [](const std::string& n) {
                            return n.size() > 4 && n.substr(n.size() - 4) == ".tmp" && n.rfind(".vd2-", 0) == 0;
                          }),
            2);
  // Told: the set may be mixed, its files, and where wall.out's earlier contents now are.
  const std::vector<std::string> boxes = Open(dir, "wall");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(resultfiles::kJournalLostMixedText) + "\rフォルダ：" + dir.path().string() +
                          "\rwall.out\rwall.tmp\rwall.del\r" + resultfiles::kHandedOverText +
                          "\rwall.out ← wall.out.earlier");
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
  EXPECT_FALSE(RunRefusalOf(dir, "wall", {"wall1.WJ2", "wall2.WJ2"}));
  EXPECT_EQ(Open(dir, "wall"), std::vector<std::string>{});
  const std::optional<Refusal> own = RunRefusalOf(dir, "wall1", {"wall1.out", "wall1.tmp", "wall1.del"});
  ASSERT_TRUE(own);
  EXPECT_TRUE(Has(own->description(), resultfiles::kJournalNotUnderstoodText));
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
    resultfiles::RecoverFolderBeside(dir.file("wall"),
                                     {dir.file("wall.out"), dir.file("wall.tmp"), dir.file("wall.del")});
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
  for (const auto& [renamed, named] : {std::pair{false, true}, {true, true}, {true, false}}) {
    SCOPED_TRACE(std::string(renamed ? "between the renames" : "while the keep names were made") +
                 (named ? "" : ", keep names that carry no file's name"));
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
                        keep = ".vd2-keep-77-" + std::to_string(20 + i) + (named ? "-" + target + ".keep" : "");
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
    const std::optional<Refusal> refused = RunRefusalOf(dir, "wall", {"wall.out", "wall.tmp", "wall.del"});
    ASSERT_TRUE(refused) << text;
    // The box tells of the journal and its keep files once; the refusal adds only that
    // nothing is written.
    const std::string d = refused->Told();
    ASSERT_EQ(refused->boxes.size(), 1u) << d;
    EXPECT_TRUE(Has(refused->description(), resultfiles::kJournalNotUnderstoodText)) << d;
    EXPECT_FALSE(Has(refused->description(), resultfiles::kUndecidedJournalText)) << d;
    EXPECT_TRUE(Has(refused->boxes[0], resultfiles::kUndecidedJournalText)) << d;
    EXPECT_FALSE(Has(d, resultfiles::kMoveOthersAwayText)) << d;
    if (renamed) {
      EXPECT_TRUE(
          Has(refused->boxes[0], named ? "\rwall.out ← .vd2-keep-77-20-wall.out.keep" : "\rwall.out ← .vd2-keep-77-20"))
          << d;
    }
    // A keep name whose file still holds its bytes is no place to take them from.
    EXPECT_FALSE(Has(d, "wall.tmp ← ")) << d;
    EXPECT_FALSE(Has(d, "wall.del ← ")) << d;
    // Every file as it was.
    EXPECT_EQ(ReadBytes(dir.file("wall.out")), renamed ? "new.out\r\n" : "old.out\r\n");
    EXPECT_EQ(ReadBytes(dir.file("wall.tmp")), "old.tmp\r\n");
    EXPECT_TRUE(fs::exists(dir.file(".vd2-journal-77-1")));
    // As advised: the journal removed; the next run goes, and the earlier wall.out is the user's.
    fs::remove(dir.file(".vd2-journal-77-1"));
    platform::ScopedFakeUI ui;
    ASSERT_NO_THROW(Commit(dir, "wall"));
    if (renamed) {
      EXPECT_EQ(ReadBytes(dir.file(named ? "wall.out.earlier" : "vd2-keep-77-20.earlier")), "old.out\r\n");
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
    EXPECT_EQ(boxes[0].rfind(std::string(resultfiles::kUnsettledOnOpenText) + "\rフォルダ：" + dir.path().string() +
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
    const resultfiles::ProjectLock lock(dir.file("wall"));
    ADD_FAILURE() << "a lock on a disk that cannot be written";
  } catch (const CommitError& e) {
    EXPECT_TRUE(Has(e.description(), resultfiles::kUnsettledUnreadableOnReadOnlyText)) << e.description();
    EXPECT_FALSE(Has(e.description(), resultfiles::kUnsettledOnReadOnlyText)) << e.description();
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
  const std::optional<Refusal> refused = RunRefusalOf(dir, "wall", {"wall.out", "wall.tmp", "wall.del"});
  ASSERT_TRUE(refused);
  EXPECT_TRUE(Has(refused->description(), resultfiles::kForeignTwinText));
  EXPECT_TRUE(Has(refused->description(), "\r" + dir.file("WALL.OUT") + "（所有者：nobody）"));
  EXPECT_TRUE(Has(refused->description(), "\r" + dir.file("WALL.DEL") + "（所有者：nobody）"));
  // So does a set's own commit, before any of its files is written.
  resultfiles::FileSet set;
  for (const std::string& ext : kExts) set.AddText(dir.file("wall" + ext), "new\r\n");
  try {
    set.Commit();
    ADD_FAILURE() << "went over another user's twins";
  } catch (const platform::FileError& e) {
    EXPECT_TRUE(Has(e.description(), "WALL.OUT（所有者：nobody）") &&
                Has(e.description(), "WALL.DEL（所有者：nobody）"))
        << e.description();
  }
}

TEST(UnsettledSets, AnOwnTwinThatCannotBeRemovedLeavesTheSetWholeAndTheNextRunRemovesIt) {
  // A twin of this user's in another case goes with the later write; where its removal fails,
  // the set is in place all the same, nothing is told, and the next run takes the twin.
  TempDir dir;
  WriteEarlier(dir, "wall");
  WriteBytes(dir.file("WALL.DEL"), "an earlier twin\r\n");
  {
    const FileFaults faults(
        [](FileCall call, int, const std::vector<FileCall>&) { return call == FileCall::TwinRemoval; }, EIO);
    ASSERT_NO_THROW(Commit(dir, "wall"));
  }
  for (const std::string& ext : kExts) EXPECT_EQ(ReadBytes(dir.file("wall" + ext)), "new" + ext + "\r\n");
  EXPECT_TRUE(fs::exists(dir.file("WALL.DEL")));
  EXPECT_EQ(Open(dir, "wall"), std::vector<std::string>{});
  ASSERT_NO_THROW(Commit(dir, "wall"));
  EXPECT_EQ(Names(dir), (std::set<std::string>{"wall.del", "wall.out", "wall.tmp"}));
}

// ---------------------------------------------------------------- one telling per use

namespace {

// A whole run of the project as one use of its folder: the settling at its start, then the
// commit of its set, which settles the folder once more. The boxes it showed, in order.
std::vector<std::string> WholeRunOf(const TempDir& dir, const std::string& project,
                                    const std::vector<testsupport::Fault>& startFaults = {}) {
  platform::ScopedFakeUI ui;
  {
    const resultfiles::FolderUse use;
    {
      const FileFaults faults(startFaults);
      resultfiles::RecoverFolderBeside(dir.file(project), Paths(dir, project));
    }
    Commit(dir, project);
  }
  std::vector<std::string> boxes;
  for (const auto& m : ui->messages) boxes.push_back(m.text);
  return boxes;
}

}  // namespace

TEST(OneTellingPerUse, ASetThatStaysUnsettledIsToldOnceInAWholeRunOfAnotherProject) {
  // wall's commit killed midway; then the user writes over wall.del, which the set has not yet
  // replaced: the set cannot be completed until it is moved away.
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Rename, 2);
  WriteBytes(dir.file("wall.del"), "the user's own\r\n");
  WriteEarlier(dir, "roof");
  const std::vector<std::string> boxes = WholeRunOf(dir, "roof");
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_TRUE(Has(boxes[0], std::string(resultfiles::kMoveOthersAwayText) + "\rwall.del")) << boxes[0];
  for (const std::string& ext : kExts) EXPECT_EQ(ReadBytes(dir.file("roof" + ext)), "new" + ext + "\r\n");
}

TEST(OneTellingPerUse, ASetSettledLaterInTheSameUseIsToldOnlyByItsLastWord) {
  // The first rename of the settling at the run's start fails: the set stays unsettled then,
  // and the commit's settling completes it. The use says only that it was completed.
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Rename, 2);
  WriteEarlier(dir, "roof");
  const std::vector<std::string> boxes = WholeRunOf(dir, "roof", {{FileCall::Rename, 1, Act::Fail}});
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_TRUE(Has(boxes[0], resultfiles::kCompletedText)) << boxes[0];
  EXPECT_FALSE(Has(boxes[0], resultfiles::kSettledNextTimeText)) << boxes[0];
  for (const std::string& ext : kExts) EXPECT_EQ(ReadBytes(dir.file("wall" + ext)), "new" + ext + "\r\n");
}

TEST(OneTellingPerUse, WhatAUseHasToTellComesBeforeAnyOtherBoxOfIt) {
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Rename, 2);
  platform::ScopedFakeUI ui;
  {
    const resultfiles::FolderUse use;
    resultfiles::RecoverFolderBeside(dir.file("roof"), Paths(dir, "roof"));
    EXPECT_TRUE(ui->messages.empty());  // not yet: a later settling of the use may have the last word
    platform::UI().MessageBox("計算終了");
  }
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_TRUE(Has(ui->messages[0].text, resultfiles::kCompletedText)) << ui->messages[0].text;
  EXPECT_EQ(ui->messages[1].text, "計算終了");
}

TEST(UnsettledSets, ADamagedJournalsRefusalNamesTheFilesAsTheFolderHasThem) {
  // A set of files whose names are not all lower case, killed before its first keep name, its
  // journal then cut short: the refusal names them as they are, never as the text's lower case.
  TempDir dir;
  const std::vector<std::string> names = {"wall.CPM", "wall3.WJ2", "wall.OUT"};
  for (const std::string& n : names) WriteBytes(dir.file(n), "old " + n + "\r\n");
  const pid_t child = ::fork();
  if (child == 0) {
    const FileFaults faults({{FileCall::Link, 1, Act::Kill}});
    try {
      resultfiles::FileSet set;
      for (const std::string& n : names) set.AddText(dir.file(n), "new\r\n");
      set.Commit();
    } catch (...) {
    }
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  const std::string journal = dir.file(JournalOf(dir));
  ASSERT_FALSE(JournalOf(dir).empty());
  WriteBytes(journal, ReadBytes(journal).substr(0, ReadBytes(journal).size() - 40));
  platform::ScopedFakeUI ui;
  std::vector<std::string> paths;
  for (const std::string& n : names) paths.push_back(dir.file(n));
  try {
    resultfiles::RecoverFolderBeside(dir.file("wall"), paths);
    ADD_FAILURE() << "went over a damaged journal's files";
  } catch (const CommitError& e) {
    std::vector<std::string> files = e.files();
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
  }
}

namespace {

// The folder seen through a read-only mount of it, for as long as the object lives; none where
// mounts cannot be made (not the administrator, or a sandbox without them).
class ReadOnlyView {
 public:
  explicit ReadOnlyView(const TempDir& dir) : view_(dir.path().string() + ".ro") {
    fs::create_directory(view_);
    mounted_ = ::mount(dir.path().c_str(), view_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (mounted_ && ::mount(nullptr, view_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::umount(view_.c_str());
      mounted_ = false;
    }
  }
  ~ReadOnlyView() {
    if (mounted_) ::umount(view_.c_str());
    fs::remove(view_);
  }
  ReadOnlyView(const ReadOnlyView&) = delete;
  ReadOnlyView& operator=(const ReadOnlyView&) = delete;
  explicit operator bool() const { return mounted_; }
  std::string file(const std::string& name) const { return (fs::path(view_) / name).string(); }

 private:
  std::string view_;
  bool mounted_ = false;
};

}  // namespace

TEST(UnsettledSets, AFolderThatCannotBeWrittenIsToldTheKeepFilesAsTheyStandAndTheHandOverComesLater) {
  // Killed between its renames, its journal then removed: wall.out is new, the rest earlier.
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Rename, 2);
  fs::remove(dir.file(JournalOf(dir)));
  {
    const ReadOnlyView view(dir);
    if (!view) GTEST_SKIP() << "a read-only mount needs the administrator (and a system that allows mounts)";
    // 「開く」 names the keep file as it stands, and promises the hand-over for a use that can
    // write; it does not say that it is told only this once, for it is told again.
    for (int open = 0; open < 2; ++open) {
      platform::ScopedFakeUI ui;
      resultfiles::RecoverFolderBeside(view.file("wall"));
      ASSERT_EQ(ui->messages.size(), 1u);
      const std::string& box = ui->messages[0].text;
      EXPECT_TRUE(Has(box, resultfiles::kJournalLostMixedText)) << box;
      EXPECT_TRUE(Has(box, resultfiles::kHandedOverOnceWritableText)) << box;
      EXPECT_FALSE(Has(box, resultfiles::kHandedOverText)) << box;
      const std::size_t line = box.find("\rwall.out ← ");
      ASSERT_NE(line, std::string::npos) << box;
      const std::string keep = box.substr(line + std::string("\rwall.out ← ").size(), box.find('\r', line + 1) - line);
      EXPECT_EQ(ReadBytes(view.file(keep.substr(0, keep.find('\r')))), "old.out\r\n") << box;
    }
    // A run is refused without a word that the earlier results stay as they were.
    try {
      const resultfiles::ProjectLock lock(view.file("wall"));
      ADD_FAILURE() << "a lock in a folder that cannot be written";
    } catch (const CommitError& e) {
      EXPECT_EQ(e.state(), CommitError::State::Unsettled);
      EXPECT_TRUE(Has(e.description(), resultfiles::kUnsettledJournalLostOnReadOnlyText)) << e.description();
      EXPECT_EQ(e.files(), (std::vector<std::string>{"wall.del", "wall.out", "wall.tmp"}));
    } catch (const platform::FileError& e) {
      ADD_FAILURE() << "told as a folder whose results stay: " << e.description();
    }
  }
  // The first use that can write hands the earlier wall.out over, once.
  const std::vector<std::string> boxes = Open(dir, "wall");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Has(boxes[0], resultfiles::kHandedOverText + std::string("\rwall.out ← wall.out.earlier"))) << boxes[0];
  EXPECT_EQ(ReadBytes(dir.file("wall.out.earlier")), "old.out\r\n");
  EXPECT_EQ(Open(dir, "wall"), std::vector<std::string>{});
}

TEST(UnsettledSets, ASetIsToldByTheProcessThatMadeItNeverByAProjectNamesBeginning) {
  // Project wall's FEM run writes wall1.WJ2 beside project wall1's heat results. One set's
  // journal is damaged, the other's killed midway and then removed: the one whose journal is
  // gone is told whole, its only earlier copies handed over, whatever the names begin with.
  const std::vector<std::string> fem = {"wall.OUT", "wall1.WJ2", "wall2.WJ2", "wall3.WJ2", "wall.chk"};
  const std::vector<std::string> heat = {"wall1.out", "wall1.tmp", "wall1.del"};
  const auto killedWriting = [](const TempDir& dir, const std::vector<std::string>& names, int rename) {
    const pid_t child = ::fork();
    if (child == 0) {
      const FileFaults faults({{FileCall::Rename, rename, Act::Kill}});
      try {
        resultfiles::FileSet set;
        for (const std::string& n : names) set.AddText(dir.file(n), "new " + n + "\r\n");
        set.Commit();
      } catch (...) {
      }
      ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
  };
  const auto journalOf = [](const TempDir& dir, const std::string& project) {
    for (const std::string& n : OwnFiles(dir))
      if (n.rfind(".vd2-journal-", 0) == 0 && n.size() > project.size() &&
          n.substr(n.size() - project.size() - 1) == "-" + project)
        return dir.file(n);
    return std::string();
  };
  for (const bool femGone : {true, false}) {
    SCOPED_TRACE(femGone ? "wall1's journal damaged, wall's removed" : "wall's journal damaged, wall1's removed");
    TempDir dir;
    for (const auto* names : {&fem, &heat})
      for (const std::string& n : *names) WriteBytes(dir.file(n), "old " + n + "\r\n");
    // The damaged one first, then the one whose journal goes: killed after its second rename.
    killedWriting(dir, femGone ? heat : fem, 3);
    const std::string damaged = journalOf(dir, femGone ? "wall1" : "wall");
    ASSERT_FALSE(damaged.empty());
    WriteBytes(damaged, ReadBytes(damaged).substr(0, 30));
    killedWriting(dir, femGone ? fem : heat, 3);
    const std::string gone = journalOf(dir, femGone ? "wall" : "wall1");
    ASSERT_FALSE(gone.empty());
    fs::remove(gone);
    const std::vector<std::string>& set = femGone ? fem : heat;
    const std::vector<std::string> boxes = Open(dir, femGone ? "wall" : "wall1");
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(Has(boxes[0], resultfiles::kJournalLostMixedText)) << boxes[0];
    for (const std::string& f : set) EXPECT_TRUE(Has(boxes[0], "\r" + f)) << f << "\n" << boxes[0];
    // Its first two files were replaced: their earlier contents are handed over.
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(Has(boxes[0], "\r" + set[i] + " ← " + set[i] + ".earlier")) << boxes[0];
      EXPECT_EQ(ReadBytes(dir.file(set[i] + ".earlier")), "old " + set[i] + "\r\n");
    }
    // Once told, nothing of its process is left; the damaged journal's own files stay.
    const std::string process = fs::path(gone).filename().string().substr(std::string(".vd2-journal-").size());
    const std::string pid = process.substr(0, process.find('-') + 1);
    for (const std::string& n : OwnFiles(dir)) {
      EXPECT_EQ(n.find("-" + pid), std::string::npos) << n;
    }
    EXPECT_TRUE(fs::exists(damaged));
  }
}

TEST(UnsettledSets, TwoKeepsOfOneFileWhoseJournalsAreGoneAreHandedOverAsOne) {
  // Two dead processes each left a keep name of the earlier wall.out, and no journal.
  TempDir dir;
  WriteBytes(dir.file("wall.out"), "new.out\r\n");
  for (const int pid : {testsupport::DeadProcessId(), testsupport::DeadProcessId()})
    WriteBytes(dir.file(resultfiles::KeepNameFor(static_cast<unsigned long>(pid), 1, "wall.out")), "old.out\r\n");
  const std::vector<std::string> boxes = Open(dir, "wall");
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_TRUE(Has(boxes[0], "\rwall.out ← wall.out.earlier")) << boxes[0];
  EXPECT_FALSE(Has(boxes[0], "earlier2")) << boxes[0];
  EXPECT_EQ(Names(dir), (std::set<std::string>{"wall.out", "wall.out.earlier"}));
  EXPECT_EQ(ReadBytes(dir.file("wall.out.earlier")), "old.out\r\n");
}

TEST(UnsettledSets, AKeepNameMadeBeforeTheOthersKeepsTheOnlyEarlierCopyWhenTheTemporariesAreLost) {
  // Killed just after wall.out's keep name was made, before any other; the temporaries are then
  // lost (a restore that skips them) and the user writes each result anew. Nothing new was
  // ever put in place: the set is not called completed, and the earlier wall.out stays.
  TempDir dir;
  WriteEarlier(dir, "wall");
  KilledAt(dir, "wall", FileCall::Link, 2);
  for (const std::string& n : OwnFiles(dir))
    if (n.size() > 4 && n.substr(n.size() - 4) == ".tmp") fs::remove(dir.file(n));
  for (const std::string& ext : kExts) {
    WriteBytes(dir.file("mine" + ext), "the user's" + ext + "\r\n");
    fs::rename(dir.file("mine" + ext), dir.file("wall" + ext));
  }
  const std::vector<std::string> boxes = Open(dir, "wall");
  for (const std::string& b : boxes) EXPECT_FALSE(Has(b, resultfiles::kCompletedText)) << b;
  std::multiset<std::string> held;
  for (const auto& e : fs::directory_iterator(dir.path())) held.insert(ReadBytes(e.path().string()));
  EXPECT_EQ(held.count("old.out\r\n"), 1u) << ::testing::PrintToString(boxes);
}
