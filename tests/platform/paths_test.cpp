// Where the program keeps its files outside a project (the user's own folder, never a shared
// one), and the writer of a file for that user alone.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "support/test_support.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

uid_t OwnerOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_uid;
}

// Only the administrator can give a file or folder to another user.
constexpr uid_t kOtherUser = 65534;
bool CanGiveAway() { return ::geteuid() == 0; }

void MakeFolder(const std::string& path, mode_t mode) {
  std::filesystem::create_directories(path);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

}  // namespace

TEST(UserStateFolder, TheRuntimeFolderOnlyWhenItIsTheUsersAloneElseTheStateFolder) {
  testsupport::TempDir dir;
  const testsupport::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", std::nullopt);
  const testsupport::ScopedEnv stateVariable("XDG_STATE_HOME", std::nullopt);
  const testsupport::ScopedEnv homeVariable("HOME", dir.file("home"));
  const std::string own = dir.file("run-own");  // 0700, this user's
  MakeFolder(own, 0700);
  const std::string open = dir.file("run-open");  // 0755
  MakeFolder(open, 0755);
  const std::string notAFolder = dir.file("run-file");
  WriteBytes(notAFolder, "");
  ASSERT_EQ(::chmod(notAFolder.c_str(), 0700), 0);
  const std::string others = dir.file("run-others");  // 0700, another user's
  MakeFolder(others, 0700);
  if (CanGiveAway()) {
    ASSERT_EQ(::chown(others.c_str(), kOtherUser, kOtherUser), 0);
  }
  const std::string state = dir.file("state");
  const std::string home = dir.file("home");

  using Value = std::optional<std::string>;
  const struct {
    const char* what;
    Value runtime, stateHome;
    std::string expected;
    bool needsOtherUser = false;
  } cases[] = {
      {"the user's own runtime folder", own, state, own + "/vardelo2"},
      {"a runtime folder others may read", open, state, state + "/vardelo2"},
      {"a runtime folder of another user", others, state, state + "/vardelo2", true},
      {"a runtime name that is not a folder", notAFolder, state, state + "/vardelo2"},
      {"a runtime folder that is missing", dir.file("gone"), state, state + "/vardelo2"},
      {"a relative runtime folder", Value("run-own"), state, state + "/vardelo2"},
      {"an empty runtime variable", Value(""), state, state + "/vardelo2"},
      {"no runtime folder", std::nullopt, state, state + "/vardelo2"},
      {"a relative state folder", std::nullopt, Value("state"), home + "/.local/state/vardelo2"},
      {"an empty state variable", std::nullopt, Value(""), home + "/.local/state/vardelo2"},
      {"neither", std::nullopt, std::nullopt, home + "/.local/state/vardelo2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsOtherUser && !CanGiveAway()) continue;
    runtimeVariable.Set(c.runtime);
    stateVariable.Set(c.stateHome);
    EXPECT_EQ(platform::UserStateFolder(), c.expected);
    EXPECT_EQ(platform::SurfacePathFile(), c.expected + "/path.dat");
    // The name alone: nothing is made until a file is written.
    EXPECT_FALSE(std::filesystem::exists(c.expected));
  }
}

// The file is the user's alone whatever was there: another owner's file and its mode are not
// carried over; a folder open to others is refused, as is the user's own read-only file.
TEST(WritePrivateTextFile, TheFileIsTheUsersAloneWhateverWasThere) {
  const struct {
    const char* what;
    std::function<void(const std::string& folder, const std::string& file)> prepare;
    int failure;  // 0: written
    bool needsOtherUser = false;
    bool namesFolder = false;  // the failure names the folder, not the file
  } cases[] = {
      {"no folder yet", [](const std::string&, const std::string&) {}, 0},
      {"a file of the user's with mode 0666",
       [](const std::string& folder, const std::string& file) {
         MakeFolder(folder, 0700);
         WriteBytes(file, "earlier\r\n");
         ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
       },
       0},
      {"a file of another user with mode 0666",
       [](const std::string& folder, const std::string& file) {
         MakeFolder(folder, 0700);
         WriteBytes(file, "earlier\r\n");
         ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
         ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
       },
       0, true},
      {"a link to a file elsewhere",
       [](const std::string& folder, const std::string& file) {
         MakeFolder(folder, 0700);
         WriteBytes(folder + "/../elsewhere", "elsewhere\r\n");
         std::filesystem::create_symlink(folder + "/../elsewhere", file);
       },
       0},
      {"the user's own read-only file",
       [](const std::string& folder, const std::string& file) {
         MakeFolder(folder, 0700);
         WriteBytes(file, "earlier\r\n");
         ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
       },
       platform::kErrPermissionDenied},
      {"a folder others may write in", [](const std::string& folder, const std::string&) { MakeFolder(folder, 0777); },
       platform::kErrPermissionDenied, false, true},
      {"a folder others may write in, with the sticky bit",
       [](const std::string& folder, const std::string&) { MakeFolder(folder, 01777); }, platform::kErrPermissionDenied,
       false, true},
      {"a folder of another user",
       [](const std::string& folder, const std::string&) {
         MakeFolder(folder, 0700);
         ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
       },
       platform::kErrPermissionDenied, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsOtherUser && !CanGiveAway()) continue;
    testsupport::TempDir dir;
    const std::string folder = dir.file("state/vardelo2");
    const std::string file = folder + "/path.dat";
    c.prepare(folder, file);
    const std::string before = std::filesystem::exists(file) ? ReadBytes(file) : std::string();
    try {
      platform::WritePrivateTextFile(file, "/data/壁\r\n");
      EXPECT_EQ(c.failure, 0) << "written";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(e.number(), c.failure);
      EXPECT_EQ(e.path(), c.namesFolder ? folder : file);
    }
    if (c.failure == 0) {
      EXPECT_EQ(ReadBytes(file), "/data/\x95\xc7\r\n");  // CP932
      EXPECT_EQ(ModeOf(file), 0600u);
      EXPECT_EQ(OwnerOf(file), ::geteuid());
      EXPECT_EQ(ModeOf(folder) & 0077, 0u);
      if (std::filesystem::exists(dir.file("state/elsewhere"))) {
        EXPECT_EQ(ReadBytes(dir.file("state/elsewhere")), "elsewhere\r\n");  // the link went, not its target
      }
    } else {
      EXPECT_EQ(std::filesystem::exists(file) ? ReadBytes(file) : std::string(), before);
    }
    // No temporary file is left beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_LE(entries, 1u);
    ::chmod(folder.c_str(), 0700);
    ::chmod(file.c_str(), 0600);
  }
}

TEST(WritePrivateTextFile, NewFoldersAreMadeForTheUserAlone) {
  testsupport::TempDir dir;
  const mode_t old = ::umask(0);  // whatever the umask, the new folders are 0700
  platform::WritePrivateTextFile(dir.file("a/b/vardelo2/path.dat"), "x\r\n");
  ::umask(old);
  for (const char* folder : {"a", "a/b", "a/b/vardelo2"}) EXPECT_EQ(ModeOf(dir.file(folder)), 0700u) << folder;
  EXPECT_EQ(ModeOf(dir.file("a/b/vardelo2/path.dat")), 0600u);
}

// Whether a folder on the way may be trusted, by its owner and mode: the user's (uid 1000) or
// root's, closed to others; open to others only with the sticky bit, and only above the
// folders that hold the user's files.
TEST(JudgeFolder, OnlyTheUsersOrRootsFoldersClosedToOthers) {
  using platform::FolderTrust;
  constexpr uid_t kSelf = 1000, kRoot = 0, kOther = 1001;
  const struct {
    uid_t owner;
    mode_t mode;
    FolderTrust above, usersOwn;  // judged above the user's folders, and as one of them
  } cases[] = {
      {kSelf, 0700, FolderTrust::Passed, FolderTrust::Passed},
      {kSelf, 0755, FolderTrust::Passed, FolderTrust::Passed},
      {kSelf, 0770, FolderTrust::Refused, FolderTrust::Refused},
      {kSelf, 0757, FolderTrust::Refused, FolderTrust::Refused},
      {kSelf, 01777, FolderTrust::Passed, FolderTrust::Refused},
      {kSelf, 01775, FolderTrust::Passed, FolderTrust::Refused},
      {kRoot, 0755, FolderTrust::Trusted, FolderTrust::Trusted},
      {kRoot, 0777, FolderTrust::Refused, FolderTrust::Refused},
      {kRoot, 01777, FolderTrust::Passed, FolderTrust::Refused},
      {kOther, 0700, FolderTrust::Refused, FolderTrust::Refused},
      {kOther, 0755, FolderTrust::Refused, FolderTrust::Refused},
      {kOther, 01777, FolderTrust::Refused, FolderTrust::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.mode));
    EXPECT_EQ(platform::JudgeFolder(c.owner, S_IFDIR | c.mode, kSelf, false), c.above);
    EXPECT_EQ(platform::JudgeFolder(c.owner, S_IFDIR | c.mode, kSelf, true), c.usersOwn);
  }
  // To the administrator root's folders are its own: looked at up to "/".
  EXPECT_EQ(platform::JudgeFolder(kRoot, S_IFDIR | 0755, kRoot, false), FolderTrust::Passed);
  EXPECT_EQ(platform::JudgeFolder(kRoot, S_IFDIR | 01777, kRoot, true), FolderTrust::Refused);
}

// The user's link lies in the state folder ($XDG_STATE_HOME here, under "top/mid"): the state
// folder is held as the user's own, and every folder above it up to one that root holds alone
// must be closed to others, or open with the sticky bit. A refusal names the folder, makes
// nothing in the tree and leaves no file.
TEST(WritePrivateTextFile, EveryFolderOnTheWayIsClosedToOthers) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, mode_t>> folders;  // made in this order, then given the mode
    const char* refused;                                  // nullptr: written
    const char* stateLink = nullptr;                      // the state folder a link to this one
  } cases[] = {
      {"all closed", {{"top", 0755}, {"top/mid", 0700}, {"top/mid/state", 0700}}, nullptr},
      {"no state folder yet", {{"top", 0755}, {"top/mid", 0700}}, nullptr},
      {"the state folder open to its group",
       {{"top", 0755}, {"top/mid", 0755}, {"top/mid/state", 0770}},
       "top/mid/state"},
      {"the state folder open to all", {{"top", 0755}, {"top/mid", 0755}, {"top/mid/state", 0777}}, "top/mid/state"},
      {"the state folder open to all, with the sticky bit",
       {{"top", 0755}, {"top/mid", 0755}, {"top/mid/state", 01777}},
       "top/mid/state"},
      {"the folder above open to its group", {{"top", 0755}, {"top/mid", 0775}, {"top/mid/state", 0700}}, "top/mid"},
      {"a folder two above open to all", {{"top", 0777}, {"top/mid", 0700}, {"top/mid/state", 0700}}, "top"},
      {"a folder two above open to all, no state folder yet", {{"top", 0777}, {"top/mid", 0700}}, "top"},
      {"a folder two above open to all, with the sticky bit",
       {{"top", 01777}, {"top/mid", 0700}, {"top/mid/state", 0700}},
       nullptr},
      {"the state folder a link into a folder open to all",
       {{"top", 0755}, {"top/mid", 0700}, {"open", 0777}, {"open/state", 0700}},
       "open",
       "open/state"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const testsupport::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", std::nullopt);
    const testsupport::ScopedEnv stateVariable("XDG_STATE_HOME", dir.file("top/mid/state"));
    for (const auto& [folder, mode] : c.folders) MakeFolder(dir.file(folder), mode);
    if (c.stateLink) std::filesystem::create_directory_symlink(dir.file(c.stateLink), dir.file("top/mid/state"));
    const std::string file = platform::SurfacePathFile();
    ASSERT_EQ(file, dir.file("top/mid/state/vardelo2/path.dat"));
    try {
      platform::WritePrivateTextFile(file, "/data\r\n");
      EXPECT_EQ(c.refused, nullptr) << "written";
      EXPECT_EQ(ReadBytes(file), "/data\r\n");
    } catch (const platform::FileError& e) {
      ASSERT_NE(c.refused, nullptr) << e.path();
      EXPECT_EQ(e.number(), platform::kErrPermissionDenied);
      EXPECT_EQ(e.path(), dir.file(c.refused));
      EXPECT_FALSE(std::filesystem::exists(dir.file("top/mid/state/vardelo2")));
    }
    for (const char* folder : {"top", "top/mid", "open"}) ::chmod(dir.file(folder).c_str(), 0700);
  }
}

// A link on the way that another user owns could be put back pointing elsewhere by them.
TEST(WritePrivateTextFile, ALinkOfAnotherUserOnTheWayIsRefused) {
  if (!CanGiveAway()) GTEST_SKIP() << "only the administrator can give a link to another user";
  testsupport::TempDir dir;
  MakeFolder(dir.file("mine"), 0700);
  std::filesystem::create_directory_symlink(dir.file("mine"), dir.file("link"));
  ASSERT_EQ(::lchown(dir.file("link").c_str(), kOtherUser, kOtherUser), 0);
  try {
    platform::WritePrivateTextFile(dir.file("link/vardelo2/path.dat"), "x\r\n");
    ADD_FAILURE() << "written";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.number(), platform::kErrPermissionDenied);
    EXPECT_EQ(e.path(), dir.file("link"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("mine/vardelo2")));
}

// The way judged as walked, links and all, by owner and mode alone: here the user is uid 1000.
TEST(RefusedOnWay, EveryLinkAndTheFoldersHoldingItAreTheUsersOrRoots) {
  using platform::FolderWay;
  using platform::WayFolder;
  using platform::WayLink;
  constexpr uid_t kSelf = 1000, kRoot = 0, kOther = 1001;
  const WayFolder root{"/", kRoot, S_IFDIR | 0755}, tmp{"/tmp", kRoot, S_IFDIR | 01777},
      home{"/home", kRoot, S_IFDIR | 0755}, mine{"/home/u", kSelf, S_IFDIR | 0700},
      shared{"/tmp/shared", kRoot, S_IFDIR | 01777}, open{"/tmp/open", kSelf, S_IFDIR | 0777},
      opt{"/opt", kOther, S_IFDIR | 0777}, srv{"/opt/srv", kRoot, S_IFDIR | 0755},
      priv{"/home/u/private", kSelf, S_IFDIR | 0700};
  const struct {
    const char* what;
    FolderWay way;
    bool stateFolder;
    std::string refused;
  } cases[] = {
      {"the user's own folder, no link", {{}, {root, home, mine, priv}, 0}, false, ""},
      {"a root's link to another user's link in a shared folder, which leads to a private folder",
       {{{"/home/rootlink", kRoot, {root, home}}, {"/tmp/shared/theirs", kOther, {root, tmp, shared}}},
        {root, home, mine, priv},
        1},
       true,
       "/tmp/shared/theirs"},
      {"the user's link to root's link",
       {{{"/home/u/l", kSelf, {root, home, mine}}, {"/srv", kRoot, {root}}}, {root, home, mine, priv}, 0},
       false,
       ""},
      {"the user's link in a shared sticky folder",
       {{{"/tmp/shared/mine", kSelf, {root, tmp, shared}}}, {root, home, mine, priv}, 0},
       false,
       ""},
      {"the user's link in a folder open to all",
       {{{"/tmp/open/l", kSelf, {root, tmp, open}}}, {root, home, mine, priv}, 0},
       false,
       "/tmp/open"},
      {"a link under a folder root holds alone, however open what lies above",
       {{{"/opt/srv/l", kRoot, {root, opt, srv}}}, {root, home, mine, priv}, 0},
       false,
       ""},
      {"a link below an open folder that root does not hold alone",
       {{{"/tmp/open/x/l", kSelf, {root, tmp, open, {"/tmp/open/x", kSelf, S_IFDIR | 0700}}}},
        {root, home, mine, priv},
        0},
       false,
       "/tmp/open"},
      {"the folder holding the user's folder: a sticky folder will do for a missing one",
       {{}, {root, tmp, shared}, 2},
       true,
       ""},
      {"the state folder sticky and open to all", {{}, {root, tmp, shared}, 1}, true, "/tmp/shared"},
      {"the file's folder itself sticky and open to all", {{}, {root, tmp, shared}, 0}, false, "/tmp/shared"},
      {"a folder of another user's above", {{}, {root, opt, {"/opt/mine", kSelf, S_IFDIR | 0700}}, 1}, true, "/opt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::RefusedOnWay(c.way, kSelf, c.stateFolder), c.refused);
  }
}

// Links that links point to are followed as the system would, and every one of them is judged:
// root's link to another user's link in a shared folder would let that user lead the file
// elsewhere, though where it leads now is a private folder.
TEST(WritePrivateTextFile, EveryLinkOfAChainIsJudged) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> links;  // made in this order: name, target
    const char* linkOfAnotherUser;                           // given to another user, or nullptr
    const char* refused;                                     // nullptr: written into "private"
  } cases[] = {
      {"the user's links, relative and absolute, through a shared folder",
       {{"shared/mine", "ABS/private"}, {"link", "shared/mine"}},
       nullptr,
       nullptr},
      {"a link, then the folder above where it leads", {{"link", "private/sub"}, {"up", "link/.."}}, nullptr, nullptr},
      {"the user's link to another user's link in a shared folder",
       {{"shared/theirs", "../private"}, {"link", "shared/theirs"}},
       "shared/theirs",
       "shared/theirs"},
      {"a link of another user's that leads round in a circle",
       {{"shared/theirs", "theirs"}, {"link", "shared/theirs"}},
       "shared/theirs",
       "shared/theirs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.linkOfAnotherUser && !CanGiveAway()) continue;
    testsupport::TempDir dir;
    const std::string base = std::filesystem::canonical(dir.path()).string();
    MakeFolder(base + "/private/sub", 0700);
    MakeFolder(base + "/shared", 01777);
    for (const auto& [name, target] : c.links) {
      std::string to = target;
      if (to.rfind("ABS/", 0) == 0) to = base + to.substr(3);
      std::filesystem::create_symlink(to, base + "/" + name);
    }
    if (c.linkOfAnotherUser) {
      ASSERT_EQ(::lchown((base + "/" + c.linkOfAnotherUser).c_str(), kOtherUser, kOtherUser), 0);
    }
    const std::string through = c.links.back().first;
    const std::string file = base + "/" + through + "/vardelo2/path.dat";
    try {
      platform::WritePrivateTextFile(file, "x\r\n");
      EXPECT_EQ(c.refused, nullptr) << "written";
      EXPECT_EQ(ReadBytes(base + "/private/vardelo2/path.dat"), "x\r\n");
    } catch (const platform::FileError& e) {
      ASSERT_NE(c.refused, nullptr) << e.path() << " " << e.number();
      EXPECT_EQ(e.number(), platform::kErrPermissionDenied);
      EXPECT_EQ(e.path(), base + "/" + c.refused);
      EXPECT_FALSE(std::filesystem::exists(base + "/private/vardelo2"));
    }
  }
}

// What is found where a missing folder is made, put there after the way was judged: only a
// folder of the user's is taken (and closed to others), whoever named it first.
TEST(WritePrivateTextFile, AFolderPutInTheWayOfOneBeingMadeIsJudgedAsOpened) {
  const struct {
    const char* what;
    const char* at;  // the missing folder that something takes the place of
    std::function<void(const std::string& folder, const std::string& elsewhere)> put;
    bool refused;
    bool needsOtherUser = false;
  } cases[] = {
      {"another user's folder as the state folder", "a/b/vardelo2",
       [](const std::string& folder, const std::string&) {
         MakeFolder(folder, 0777);
         ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
       },
       true, true},
      {"another user's folder higher up", "a",
       [](const std::string& folder, const std::string&) {
         MakeFolder(folder, 0700);
         ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
       },
       true, true},
      {"a link to a folder elsewhere", "a/b",
       [](const std::string& folder, const std::string& elsewhere) {
         std::filesystem::create_directory_symlink(elsewhere, folder);
       },
       true},
      {"a file", "a/b/vardelo2", [](const std::string& folder, const std::string&) { WriteBytes(folder, ""); }, true},
      {"the user's own folder, open to all", "a/b",
       [](const std::string& folder, const std::string&) { MakeFolder(folder, 0777); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsOtherUser && !CanGiveAway()) continue;
    testsupport::TempDir dir;
    const std::string base = std::filesystem::canonical(dir.path()).string();
    MakeFolder(base + "/elsewhere", 0700);
    const std::string at = base + "/" + c.at;
    std::vector<std::string> made;
    platform::SetFolderMakeHook([&](const std::string& folder) {
      made.push_back(folder);
      if (folder == at) c.put(folder, base + "/elsewhere");
    });
    const std::string file = base + "/a/b/vardelo2/path.dat";
    try {
      platform::WritePrivateTextFile(file, "x\r\n");
      EXPECT_FALSE(c.refused) << "written";
      EXPECT_EQ(ReadBytes(file), "x\r\n");
      for (const char* folder : {"a", "a/b", "a/b/vardelo2"}) EXPECT_EQ(ModeOf(base + "/" + folder), 0700u) << folder;
    } catch (const platform::FileError& e) {
      EXPECT_TRUE(c.refused) << e.path() << " " << e.number();
      EXPECT_EQ(e.number(), platform::kErrPermissionDenied);
      EXPECT_EQ(e.path(), at);
      EXPECT_EQ(made.back(), at) << "nothing is made past what was put in the way";
    }
    platform::SetFolderMakeHook(nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(base + "/elsewhere"));
  }
}

// With no runtime or state folder given, a home that has nothing yet gets its state folder.
TEST(WritePrivateTextFile, AFreshHomeGetsItsStateFolder) {
  testsupport::TempDir dir;
  MakeFolder(dir.file("home"), 0755);
  const testsupport::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", std::nullopt);
  const testsupport::ScopedEnv stateVariable("XDG_STATE_HOME", std::nullopt);
  const testsupport::ScopedEnv homeVariable("HOME", dir.file("home"));
  const std::string file = platform::SurfacePathFile();
  ASSERT_EQ(file, dir.file("home/.local/state/vardelo2/path.dat"));
  platform::WritePrivateTextFile(file, "/data\r\n");
  EXPECT_EQ(ReadBytes(file), "/data\r\n");
  EXPECT_EQ(ModeOf(file), 0600u);
  for (const char* folder : {"home/.local", "home/.local/state", "home/.local/state/vardelo2"})
    EXPECT_EQ(ModeOf(dir.file(folder)), 0700u) << folder;
  // Written again, over what is there now.
  platform::WritePrivateTextFile(file, "/other\r\n");
  EXPECT_EQ(ReadBytes(file), "/other\r\n");
}
