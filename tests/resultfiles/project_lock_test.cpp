// The project lock's release in a folder that several users share, and the refusal of a run
// whose project folder is not there.
#include "resultfiles/project_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/errors.h"
#include "support/test_support.h"

using resultfiles::ProjectLock;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// Only the administrator can give a file to another user (nobody).
constexpr uid_t kOtherUser = 65534;
bool CanGiveAway() { return ::geteuid() == 0; }

void GiveAway(const std::string& path) { ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0) << path; }

}  // namespace

// Releasing the lock removes a lock file this process made or this user owns, so that the
// next holder makes it afresh; another user's stays as it was, even when the administrator,
// who could remove it, took it.
TEST(ProjectLock, TheReleaseRemovesOnlyALockFileMadeHereOrThisUsersOwn) {
  const struct {
    const char* name;
    bool othersFile;                                    // needs the administrator
    std::function<void(const std::string&)> before;     // the lock file before the lock is taken
    std::function<void(const std::string&)> whileHeld;  // what becomes of it while held
    bool stays;
  } cases[] = {
      {"made by this lock", false, [](const std::string&) {}, [](const std::string&) {}, false},
      {"this user's own, left by a killed run", false, [](const std::string& f) { WriteBytes(f, ""); },
       [](const std::string&) {}, false},
      // A file system that maps owners (a network disk that takes the administrator for
      // nobody) shows the file made here as another user's: it is this run's all the same.
      {"made by this lock, shown as another user's", true, [](const std::string&) {}, GiveAway, false},
      {"another user's, left by a killed run", true,
       [](const std::string& f) {
         WriteBytes(f, "");
         ::chmod(f.c_str(), 0644);
         GiveAway(f);
       },
       [](const std::string&) {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.othersFile && !CanGiveAway()) continue;
    TempDir dir;
    const std::string base = dir.file("wall");
    const std::string lockFile = ProjectLock::LockFileOf(base);
    c.before(lockFile);
    {
      const ProjectLock lock(base);
      c.whileHeld(lockFile);
      EXPECT_EQ(ProjectLock::TryTake(base), nullptr) << "the lock is not held";
    }
    struct stat st {};
    EXPECT_EQ(::lstat(lockFile.c_str(), &st) == 0, c.stays);
    if (c.stays) {
      EXPECT_EQ(st.st_uid, kOtherUser);
      EXPECT_EQ(st.st_size, 0);
      // The file that stays serves the next run as well.
      EXPECT_NE(ProjectLock::TryTake(base), nullptr);
    }
  }
  if (!CanGiveAway()) GTEST_SKIP() << "another user's lock files can be made only by the administrator";
}

// The refusal names the folder, then says what the user can do, each on a line of its own.
TEST(ProjectLock, AMissingProjectFolderIsNamedWithWhatToDo) {
  TempDir dir;
  const std::string folder = dir.file("not mounted");
  try {
    const ProjectLock lock(folder + "/wall");
    ADD_FAILURE() << "a lock taken in a folder that is not there";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.number(), platform::kErrPathNotFound);
    EXPECT_EQ(e.path(), folder);
    EXPECT_EQ(e.description(), platform::ErrorDescription(platform::kErrPathNotFound) +
                                   "\rデータのフォルダが見つかりません。\rフォルダ：" + folder +
                                   "\rフォルダを元に戻すか、「ファイル」→「開く」でデータを選び直してください。");
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}
