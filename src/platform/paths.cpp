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

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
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

void WritePrivateTextFile(const std::string& path, std::string_view utf8WithCrlf) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  if (path.empty() || target.filename().empty()) RaiseOnFile(kErrFileNotFound, path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  MakePrivateFolders(folder, path);
  // A folder that another user owns or may write in would let them put their own file in
  // this one's place after it is written.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) RaiseOnFile(FileFailureOf(errno), path);
  if (!S_ISDIR(st.st_mode)) RaiseOnFile(kErrPathNotFound, path);
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) RaiseOnFile(kErrPermissionDenied, path);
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
    failure = kErrDeviceIO;
  if (::close(fd) != 0 && failure == 0) failure = kErrDeviceIO;
  if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = FileFailureOf(errno);
  if (failure != 0) {
    (void)::unlink(temp.c_str());
    RaiseOnFile(failure, path);
  }
  // The new name reaches the disk too; a folder that cannot be synced has the file all the same.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
}

}  // namespace platform
