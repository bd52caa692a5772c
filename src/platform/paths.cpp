#include "platform/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/errors.h"
#include "platform/file_calls.h"
#include "platform/textfile.h"

namespace platform {
namespace {
std::string& Override() {
  static std::string folder;
  return folder;
}

// A folder named by an environment variable; only an absolute one counts, as a relative one
// would follow the working folder.
std::string FolderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

namespace fs = std::filesystem;

bool IsOwnPrivateFolder(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 0777) == 0700;
}

std::string HomeFolder() {
  std::string home = FolderFromEnvironment("HOME");
  if (home.empty())
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
  return home;
}

// Makes the missing folders of the chain up to folder, each 0700 (so that none of them is
// open to others whatever the process's umask).
void MakePrivateFolders(const std::filesystem::path& folder, const std::string& file) {
  std::vector<std::filesystem::path> missing;
  struct stat st {};
  for (std::filesystem::path p = folder; !p.empty() && ::stat(p.c_str(), &st) != 0; p = p.parent_path()) {
    if (errno != ENOENT) RaiseOnFile(FileFailureOf(errno), file);
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) RaiseOnFile(FileFailureOf(errno), file);
    (void)::chmod(it->c_str(), 0700);
  }
}

// An absolute path without "." or ".." parts or a separator at its end.
fs::path Normal(const fs::path& p) {
  std::error_code ec;
  fs::path n = fs::absolute(p, ec).lexically_normal();
  if (ec) return p;
  if (!n.has_filename() && n != n.root_path()) n = n.parent_path();
  return n;
}

// The folder and those above it, up to one that root holds alone: each must be one that
// JudgeFolder passes, the folder itself and (stateFolder) the one above it as the user's own.
// A missing folder is passed over, as it will be made for the user alone. A link on the way
// must be the user's or root's: its owner could put it back pointing elsewhere.
void CheckFolders(const fs::path& folder, bool stateFolder, const std::string& file) {
  const uid_t self = ::geteuid();
  int depth = 0;
  for (fs::path p = folder;; p = p.parent_path(), ++depth) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != self && st.st_uid != 0)
      RaiseOnFile(kErrPermissionDenied, p.string());
    if (::stat(p.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) RaiseOnFile(kErrPathNotFound, file);
      const bool usersOwn = depth == 0 || (depth == 1 && stateFolder);
      switch (JudgeFolder(st.st_uid, st.st_mode, self, usersOwn)) {
        case FolderTrust::Refused: RaiseOnFile(kErrPermissionDenied, p.string());
        case FolderTrust::Trusted: return;
        case FolderTrust::Passed: break;
      }
    } else if (errno != ENOENT) {
      RaiseOnFile(FileFailureOf(errno), file);
    }
    if (p == p.parent_path()) return;
  }
}

// The folders on the way to a file's folder, by its name and, where a link leads elsewhere,
// by where it really lies: the folders that hold the link's target are on the way as well.
void CheckFolderChain(const fs::path& folder, const std::string& file) {
  const fs::path named = Normal(folder);
  const bool stateFolder = named == Normal(UserStateFolder());
  CheckFolders(named, stateFolder, file);
  std::error_code ec;
  const fs::path real = Normal(fs::weakly_canonical(named, ec));
  if (!ec && real != named) CheckFolders(real, stateFolder, file);
}

}  // namespace

std::string ExecutableFolder() {
  if (!Override().empty()) return Override();
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

void SetExecutableFolder(const std::string& folder) { Override() = folder; }

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string UserStateFolder() {
  // The runtime folder is the user's alone only while it is theirs with mode 0700; one that
  // is not is passed over rather than trusted.
  const std::string runtime = FolderFromEnvironment("XDG_RUNTIME_DIR");
  if (!runtime.empty() && IsOwnPrivateFolder(runtime)) return JoinPath(runtime, "vardelo2");
  const std::string state = FolderFromEnvironment("XDG_STATE_HOME");
  if (!state.empty()) return JoinPath(state, "vardelo2");
  return JoinPath(JoinPath(HomeFolder(), ".local/state"), "vardelo2");
}

std::string SurfacePathFile() { return JoinPath(UserStateFolder(), "path.dat"); }

FolderTrust JudgeFolder(uid_t owner, mode_t mode, uid_t self, bool usersOwn) {
  if (owner != self && owner != 0) return FolderTrust::Refused;
  // Root's folders are the system's, except to root, whose own folders they are.
  if ((mode & (S_IWGRP | S_IWOTH)) == 0) return owner != self ? FolderTrust::Trusted : FolderTrust::Passed;
  // In a sticky folder others may add names but remove or rename only their own, so the one
  // that leads on to the user's folder stays: enough for a folder above the user's own (the
  // system's /tmp), not for one that holds the user's files, where others could take the
  // names the program is about to make.
  return !usersOwn && (mode & S_ISVTX) != 0 ? FolderTrust::Passed : FolderTrust::Refused;
}

void WritePrivateTextFile(const std::string& path, std::string_view utf8WithCrlf) {
  const fs::path target(path);
  if (path.empty() || target.filename().empty()) RaiseOnFile(kErrFileNotFound, path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // A folder on the way that another user owns or may write in would let them put their own
  // file in this one's place after it is written; nothing is made in such a tree.
  CheckFolderChain(folder, path);
  MakePrivateFolders(folder, path);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) RaiseOnFile(FileFailureOf(errno), path);
  if (!S_ISDIR(st.st_mode)) RaiseOnFile(kErrPathNotFound, path);
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    RaiseOnFile(kErrPermissionDenied, folder.string());
  // The user's own file made read-only stays as it is, as a project file does; a file of
  // another owner is replaced whole, its owner and mode with it.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0)
    RaiseOnFile(kErrPermissionDenied, path);

  const std::string temp =
      (folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp")).string();
  (void)::unlink(temp.c_str());  // left by a killed process of the same id
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) RaiseOnFile(FileFailureOf(errno), path);
  int failure = 0;
  if (::fchmod(fd, 0600) != 0)
    failure = FileFailureOf(errno);
  else if (!WriteAll(fd, Utf8ToCp932(utf8WithCrlf)) || ::fsync(fd) != 0)
    failure = WriteFailureOf(errno);
  if (::close(fd) != 0 && failure == 0) failure = WriteFailureOf(errno);
  if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = FileFailureOf(errno);
  if (failure != 0) {
    (void)::unlink(temp.c_str());
    RaiseOnFile(failure, path);
  }
  // The new name reaches the disk too; a folder that cannot be synced has the file all the same.
  (void)SyncFolder(folder.string());
}

}  // namespace platform
