// The libc level of FileFaults: the test program's own rename, link, fsync and write pass
// through the wrappers here, found before libc's by the linker, which ask the armed
// injector, if any, and then make the real call (dlsym(RTLD_NEXT)).
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/file_faults.h"

namespace testsupport {

using resultfiles::FileCall;

namespace {

std::string CanonicalFolder(const std::string& path) {
  std::error_code ec;
  const auto canonical = std::filesystem::weakly_canonical(path, ec);
  std::string s = ec ? path : canonical.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string ParentOf(const char* path) {
  const std::filesystem::path p(path);
  return p.parent_path().empty() ? std::string(".") : p.parent_path().string();
}

// The path of an open descriptor, read from /proc; empty when it cannot be read.
std::string PathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

FileFaults*& Slot(FileFaults*& slot, FileFaults* faults, const char* what) {
  if (slot) throw std::logic_error(std::string("a second FileFaults on ") + what);
  slot = faults;
  return slot;
}

}  // namespace

struct LibcFaults {
  static FileFaults*& Folder() {
    static FileFaults* armed = nullptr;
    return armed;
  }
  static FileFaults*& Disk() {
    static FileFaults* armed = nullptr;
    return armed;
  }
  static FileFaults*& Observer() {
    static FileFaults* armed = nullptr;
    return armed;
  }

  // Whether this call in folder is one to fail; sets errno (or kills the process) when it is.
  static bool Faulted(FileCall call, const std::string& folder) {
    FileFaults* armed = Folder();
    if (!armed || CanonicalFolder(folder) != armed->folder_) return false;
    const int error = armed->Decide(call);
    if (error == 0) return false;
    errno = error;
    return true;
  }

  // A write to fd: on the full disk's chosen file, what still fits goes, then the disk is
  // full; every other write is made as it is.
  template <class Real>
  static ssize_t Write(Real real, int fd, const void* buffer, std::size_t count) {
    FileFaults* armed = Disk();
    struct stat st {};
    if (!armed || fd <= 2 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        PathOf(fd).rfind(armed->disk_.folder, 0) != 0)
      return real(fd, buffer, count);
    const std::pair<unsigned long, unsigned long> id{static_cast<unsigned long>(st.st_dev),
                                                     static_cast<unsigned long>(st.st_ino)};
    auto& seen = armed->written_;
    const std::size_t index = static_cast<std::size_t>(std::find(seen.begin(), seen.end(), id) - seen.begin());
    if (index == seen.size()) seen.push_back(id);
    if (static_cast<int>(index) + 1 != armed->disk_.fileNumber) return real(fd, buffer, count);
    const std::size_t room = armed->disk_.bytesAllowed - std::min(armed->disk_.bytesAllowed, armed->taken_);
    if (room == 0) {
      ++armed->failed_;
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = real(fd, buffer, std::min(room, count));
    if (n > 0) armed->taken_ += static_cast<std::size_t>(n);
    return n;
  }

  static int Observed(int fd) {
    FileFaults* armed = Observer();
    return armed ? armed->observer_(fd) : 0;
  }
};

FileFaults::FileFaults(std::string folder, std::vector<Fault> faults)
    : faults_(std::move(faults)), folder_(CanonicalFolder(folder)) {
  for (const Fault& f : faults_)
    if (f.call != FileCall::Rename && f.call != FileCall::Link && f.call != FileCall::Fsync)
      throw std::invalid_argument(std::string("no folder fault for a ") + CallName(f.call));
  Slot(LibcFaults::Folder(), this, "a folder's calls");
  disarm_ = [] { LibcFaults::Folder() = nullptr; };
}

FileFaults::FileFaults(FullDisk disk) : disk_(std::move(disk)) {
  std::error_code ec;
  const auto canonical = std::filesystem::weakly_canonical(disk_.folder, ec);
  if (!ec) disk_.folder = canonical.string();
  if (disk_.folder.empty() || disk_.folder.back() != '/') disk_.folder += '/';
  Slot(LibcFaults::Disk(), this, "the writes");
  disarm_ = [] { LibcFaults::Disk() = nullptr; };
}

FileFaults::FileFaults(FsyncObserver observer) : observer_(std::move(observer)) {
  Slot(LibcFaults::Observer(), this, "the fsyncs");
  disarm_ = [] { LibcFaults::Observer() = nullptr; };
}

}  // namespace testsupport

using testsupport::LibcFaults;

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
  return LibcFaults::Write(real, fd, buffer, count);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  if (LibcFaults::Folder() && LibcFaults::Faulted(resultfiles::FileCall::Rename, testsupport::ParentOf(to))) return -1;
  return real(from, to);
}

extern "C" int link(const char* from, const char* to) {
  static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "link"));
  if (LibcFaults::Folder() && LibcFaults::Faulted(resultfiles::FileCall::Link, testsupport::ParentOf(to))) return -1;
  return real(from, to);
}

extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (const int error = LibcFaults::Observed(fd)) {
    errno = error;
    return -1;
  }
  struct stat st {};
  if (LibcFaults::Folder() && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    const std::string folder = testsupport::PathOf(fd);
    if (!folder.empty() && LibcFaults::Faulted(resultfiles::FileCall::Fsync, folder)) return -1;
  }
  return real(fd);
}
