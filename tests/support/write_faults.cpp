#include "support/write_faults.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {
namespace {

struct Armed {
  std::string folder;  // with a trailing "/"
  int fileNumber = 0;
  std::size_t allowed = 0;
  std::vector<std::pair<dev_t, ino_t>> seen;  // files written in the folder, in order
  std::size_t written = 0;                    // bytes taken by the chosen file
  int refused = 0;
};

Armed*& Current() {
  static Armed* armed = nullptr;
  return armed;
}

// The folder a descriptor's file lies in, read from /proc.
bool InFolder(int fd, const std::string& folder) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  return std::string(target, static_cast<std::size_t>(n)).rfind(folder, 0) == 0;
}

}  // namespace

WriteFault::WriteFault(std::string folder, int fileNumber, std::size_t bytesAllowed) {
  std::error_code ec;
  const auto canonical = std::filesystem::weakly_canonical(folder, ec);
  if (!ec) folder = canonical.string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  Current() = new Armed{std::move(folder), fileNumber, bytesAllowed, {}, 0, 0};
}

WriteFault::~WriteFault() {
  delete Current();
  Current() = nullptr;
}

int WriteFault::refused() const { return Current() ? Current()->refused : 0; }

}  // namespace testsupport

// Every write of the test program passes through here.
extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
  testsupport::Armed* armed = testsupport::Current();
  struct stat st {};
  if (!armed || fd <= 2 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !testsupport::InFolder(fd, armed->folder))
    return real(fd, buffer, count);
  const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  std::size_t index = 0;
  while (index < armed->seen.size() && armed->seen[index] != id) ++index;
  if (index == armed->seen.size()) armed->seen.push_back(id);
  if (static_cast<int>(index) + 1 != armed->fileNumber) return real(fd, buffer, count);
  // The chosen file: what still fits goes, then the disk is full.
  const std::size_t room = armed->allowed - std::min(armed->allowed, armed->written);
  if (room == 0) {
    ++armed->refused;
    errno = ENOSPC;
    return -1;
  }
  const ssize_t n = real(fd, buffer, std::min(room, count));
  if (n > 0) armed->written += static_cast<std::size_t>(n);
  return n;
}

namespace testsupport {
namespace {

struct ArmedCall {
  FaultCall call;
  std::string folder;  // canonical, without a trailing "/"
  std::vector<int> calls;
  int error = 0;
  int seen = 0;
};

ArmedCall*& CurrentCall() {
  static ArmedCall* armed = nullptr;
  return armed;
}

std::string CanonicalFolder(const std::string& path) {
  std::error_code ec;
  const auto canonical = std::filesystem::weakly_canonical(path, ec);
  std::string s = ec ? path : canonical.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

CallFault::CallFault(FaultCall call, std::string folder, std::vector<int> calls, int error) {
  CurrentCall() = new ArmedCall{call, CanonicalFolder(folder), std::move(calls), error, 0};
}

CallFault::~CallFault() {
  delete CurrentCall();
  CurrentCall() = nullptr;
}

int CallFault::seen() const { return CurrentCall() ? CurrentCall()->seen : 0; }

FsyncObserver& CurrentObserver() {
  static FsyncObserver observer = nullptr;
  return observer;
}

void SetFsyncObserver(FsyncObserver observer) { CurrentObserver() = observer; }

int DeadProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Whether this call is one to fail; sets errno (or kills the process) when it is.
bool Faulted(FaultCall call, const std::string& folder) {
  ArmedCall* armed = CurrentCall();
  if (!armed || armed->call != call || CanonicalFolder(folder) != armed->folder) return false;
  const int number = ++armed->seen;
  if (std::find(armed->calls.begin(), armed->calls.end(), number) == armed->calls.end()) return false;
  if (armed->error == 0) ::kill(::getpid(), SIGKILL);
  errno = armed->error;
  return true;
}

std::string ParentOf(const char* path) {
  const std::filesystem::path p(path);
  return p.parent_path().empty() ? std::string(".") : p.parent_path().string();
}

}  // namespace testsupport

extern "C" int rename(const char* from, const char* to) {
  static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  if (testsupport::CurrentCall() && testsupport::Faulted(testsupport::FaultCall::Rename, testsupport::ParentOf(to)))
    return -1;
  return real(from, to);
}

extern "C" int link(const char* from, const char* to) {
  static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "link"));
  if (testsupport::CurrentCall() && testsupport::Faulted(testsupport::FaultCall::Link, testsupport::ParentOf(to)))
    return -1;
  return real(from, to);
}

extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (const testsupport::FsyncObserver observer = testsupport::CurrentObserver()) {
    if (const int error = observer(fd)) {
      errno = error;
      return -1;
    }
  }
  struct stat st {};
  if (testsupport::CurrentCall() && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n > 0 &&
        testsupport::Faulted(testsupport::FaultCall::FolderSync, std::string(target, static_cast<std::size_t>(n))))
      return -1;
  }
  return real(fd);
}
