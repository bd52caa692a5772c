#include "platform/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/regular_file.h"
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

// An absolute path without "." or ".." parts or a separator at its end.
fs::path Normal(const fs::path& p) {
  std::error_code ec;
  fs::path n = fs::absolute(p, ec).lexically_normal();
  if (ec) return p;
  if (!n.has_filename() && n != n.root_path()) n = n.parent_path();
  return n;
}

std::function<void(const std::string&)>& FolderMakeHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// A descriptor closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// As the kernel's own walk gives up.
constexpr int kMaxLinks = 40;

// The way walked, and a descriptor held on each of its folders, so that what was judged is
// what is used: nothing put in a folder's place by name later is reached.
struct Walk {
  FolderWay way;
  std::vector<Fd> folders;           // beside way.folders
  std::vector<std::string> missing;  // the names to make below the deepest folder, in order
  int failure = 0;                   // errno of a walk that could not go on
};

void Enter(Walk& walk, std::string path, Fd fd, const struct stat& st) {
  walk.way.folders.push_back({std::move(path), st.st_uid, st.st_mode});
  walk.folders.push_back(std::move(fd));
}

void Leave(Walk& walk, std::size_t keep) {
  walk.way.folders.resize(keep);
  walk.folders.resize(keep);
}

std::vector<std::string> Parts(const fs::path& path) {
  std::vector<std::string> parts;
  for (const fs::path& part : path.relative_path()) parts.push_back(part.string());
  return parts;
}

// Walks to folder name by name from "/", as the kernel would, but reads each link itself, so
// that every link met and the folders holding it are seen. Opens with O_PATH, which neither
// reads nor changes anything, and stops at the first failure.
Walk WalkTo(const fs::path& folder) {
  Walk walk;
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  if (ec) {
    walk.failure = ec.value();
    return walk;
  }
  std::deque<std::string> pending;
  for (std::string& part : Parts(absolute)) pending.push_back(std::move(part));
  Fd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (root.get() < 0 || ::fstat(root.get(), &st) != 0) {
    walk.failure = errno;
    return walk;
  }
  Enter(walk, "/", std::move(root), st);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.front());
    pending.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!walk.missing.empty())
        walk.missing.pop_back();
      else if (walk.folders.size() > 1)
        Leave(walk, walk.folders.size() - 1);
      continue;
    }
    if (!walk.missing.empty()) {
      walk.missing.push_back(name);
      continue;
    }
    const std::string path = JoinPath(walk.way.folders.back().path, name);
    // O_PATH with O_NOFOLLOW opens a link itself: what is judged is what is read.
    Fd fd(::openat(walk.folders.back().get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
      if (errno != ENOENT) {
        walk.failure = errno;
        return walk;
      }
      walk.missing.push_back(name);
      continue;
    }
    if (::fstat(fd.get(), &st) != 0) {
      walk.failure = errno;
      return walk;
    }
    if (S_ISDIR(st.st_mode)) {
      Enter(walk, path, std::move(fd), st);
      continue;
    }
    if (!S_ISLNK(st.st_mode)) {
      walk.failure = ENOTDIR;
      return walk;
    }
    walk.way.links.push_back({path, st.st_uid, walk.way.folders});
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(fd.get(), "", target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size() || ++links > kMaxLinks) {
      walk.failure = length < 0 ? errno : length == 0 ? ENOENT : ELOOP;
      return walk;
    }
    target.resize(static_cast<std::size_t>(length));
    const std::vector<std::string> parts = Parts(target);
    pending.insert(pending.begin(), parts.begin(), parts.end());
    if (target.front() == '/') Leave(walk, 1);
  }
  walk.way.missing = walk.missing.size();
  return walk;
}

// The folders from the deepest up to one that root holds alone, the deepest `usersOwn` of them
// judged as holding the user's files.
std::string RefusedChain(const std::vector<WayFolder>& folders, uid_t self, std::size_t missing, bool stateFolder) {
  for (std::size_t i = folders.size(); i-- > 0;) {
    const std::size_t depth = missing + (folders.size() - 1 - i);
    const bool usersOwn = depth == 0 || (depth == 1 && stateFolder);
    switch (JudgeFolder(folders[i].owner, folders[i].mode, self, usersOwn)) {
      case FolderTrust::Refused: return folders[i].path;
      case FolderTrust::Trusted: return {};
      case FolderTrust::Passed: break;
    }
  }
  return {};
}

// Makes the missing folder name in parent and opens it, or refuses what was found in its
// place: only a folder of the user's, made by this process or by another of the user's, will
// do. The folder opened is then given mode 0700, whatever the umask; st tells what it is.
Fd MakeFolder(const Fd& parent, const std::string& path, const std::string& name, const std::string& file,
              struct stat& st) {
  if (FolderMakeHook()) FolderMakeHook()(path);
  // Another user may have made it since the walk: what is opened is judged, not the name.
  if (::mkdirat(parent.get(), name.c_str(), 0700) != 0 && errno != EEXIST) RaiseOnFile(FileFailureOf(errno), file);
  Fd fd(::openat(parent.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOTDIR || errno == ELOOP) RaiseOnFile(kErrPermissionDenied, path);
    RaiseOnFile(FileFailureOf(errno), file);
  }
  if (::fstat(fd.get(), &st) != 0) RaiseOnFile(FileFailureOf(errno), file);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) RaiseOnFile(kErrPermissionDenied, path);
  if ((st.st_mode & 07777) != 0700) {
    const Fd open(::openat(fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (open.get() < 0 || ::fchmod(open.get(), 0700) != 0) RaiseOnFile(FileFailureOf(errno), file);
    st.st_mode = (st.st_mode & ~07777) | 0700;
  }
  return fd;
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

std::string RefusedOnWay(const FolderWay& way, uid_t self, bool stateFolder) {
  // A link's owner could turn it elsewhere, and so could whoever may replace it in its folder.
  for (const WayLink& link : way.links) {
    if (std::string refused = RefusedChain(link.holders, self, 1, false); !refused.empty()) return refused;
    if (link.owner != self && link.owner != 0) return link.path;
  }
  return RefusedChain(way.folders, self, way.missing, stateFolder);
}

void SetFolderMakeHook(std::function<void(const std::string& folder)> hook) { FolderMakeHook() = std::move(hook); }

void WritePrivateTextFile(const std::string& path, std::string_view utf8WithCrlf) {
  const fs::path target(path);
  if (path.empty() || target.filename().empty()) RaiseOnFile(kErrFileNotFound, path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string name = target.filename().string();
  if (name == "." || name == "..") RaiseOnFile(kErrFileNotFound, path);
  // A link or folder on the way that another user owns or may write in would let them lead
  // this file elsewhere, or put their own in its place after it is written; nothing is made in
  // such a tree.
  Walk walk = WalkTo(folder);
  const uid_t self = ::geteuid();
  if (walk.failure != 0) {
    // A way that another user could have led astray is refused as such, whatever it met.
    walk.way.folders.clear();
    if (std::string refused = RefusedOnWay(walk.way, self, false); !refused.empty())
      RaiseOnFile(kErrPermissionDenied, refused);
    RaiseOnFile(FileFailureOf(walk.failure), path);
  }
  const bool stateFolder = Normal(folder) == Normal(UserStateFolder());
  if (std::string refused = RefusedOnWay(walk.way, self, stateFolder); !refused.empty())
    RaiseOnFile(kErrPermissionDenied, refused);
  for (const std::string& missing : walk.missing) {
    std::string made = JoinPath(walk.way.folders.back().path, missing);
    struct stat st {};
    Fd fd = MakeFolder(walk.folders.back(), made, missing, path, st);
    Enter(walk, std::move(made), std::move(fd), st);
  }
  // The file's own folder, found there, is the user's too: a folder of root's will not do.
  const WayFolder& own = walk.way.folders.back();
  if (walk.missing.empty() && (own.owner != self || (own.mode & (S_IWGRP | S_IWOTH)) != 0))
    RaiseOnFile(kErrPermissionDenied, own.path);
  const Fd dir(::openat(walk.folders.back().get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) RaiseOnFile(FileFailureOf(errno), path);

  // The user's own file made read-only stays as it is, as a project file does; a file of
  // another owner is replaced whole, its owner and mode with it.
  struct stat st {};
  if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == self &&
      (st.st_mode & S_IWUSR) == 0)
    RaiseOnFile(kErrPermissionDenied, path);

  const std::string temp = "." + name + "." + std::to_string(::getpid()) + ".tmp";
  (void)::unlinkat(dir.get(), temp.c_str(), 0);  // left by a killed process of the same id
  const int fd = ::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) RaiseOnFile(FileFailureOf(errno), path);
  int failure = 0;
  if (::fchmod(fd, 0600) != 0)
    failure = FileFailureOf(errno);
  else if (!WriteAll(fd, Utf8ToCp932(utf8WithCrlf)) || ::fsync(fd) != 0)
    failure = WriteFailureOf(errno);
  if (::close(fd) != 0 && failure == 0) failure = WriteFailureOf(errno);
  if (failure == 0 && ::renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) != 0) failure = FileFailureOf(errno);
  if (failure != 0) {
    (void)::unlinkat(dir.get(), temp.c_str(), 0);
    RaiseOnFile(failure, path);
  }
  // The new name reaches the disk too; a folder that cannot be synced has the file all the same.
  (void)::fsync(dir.get());
}

}  // namespace platform
