#include "resultfiles/file_calls.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/regular_file.h"

namespace resultfiles {
namespace {

FileCallHook& Hook() {
  static FileCallHook hook;
  return hook;
}

// 0 when the call may be made; else errno is set and the call is to fail.
bool Refused(FileCall call) {
  if (!Hook()) return false;
  const int error = Hook()(call);
  if (error == 0) return false;
  errno = error;
  return true;
}

}  // namespace

void SetFileCallHook(FileCallHook hook) { Hook() = std::move(hook); }

namespace calls {

int Rename(const char* from, const char* to) { return Refused(FileCall::Rename) ? -1 : ::rename(from, to); }
int Link(const char* from, const char* to) { return Refused(FileCall::Link) ? -1 : ::link(from, to); }
int Unlink(const char* path, FileCall kind) { return Refused(kind) ? -1 : ::unlink(path); }
int Fsync(int fd, FileCall kind) { return Refused(kind) ? -1 : ::fsync(fd); }
int OpenHeld(const char* path, int flags, mode_t mode) {
  return Refused(FileCall::HeldCreate) ? -1 : ::open(path, flags, mode);
}
int Ask(FileCall kind) { return Refused(kind) ? errno : 0; }
int Fchmod(int fd, mode_t mode) { return Refused(FileCall::Chmod) ? -1 : ::fchmod(fd, mode); }
int OpenJournal(const char* path) {
  return Refused(FileCall::JournalRead) ? -1 : ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

int RenameJournal(const char* from, const char* to) {
  return Refused(FileCall::JournalRename) ? -1 : ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int OpenLock(const char* path, int flags, mode_t mode) {
  return Refused(FileCall::LockOpen) ? -1 : ::open(path, flags, mode);
}

bool Write(int fd, std::string_view bytes, FileCall kind, off_t offset) {
  if (Refused(kind)) return false;
  if (offset < 0) return platform::WriteAll(fd, bytes);
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

}  // namespace calls

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // nothing to sync through; the changes themselves have been made
  const bool ok = calls::Fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  ::close(fd);
  return ok;
}

bool TryLockFile(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno == EINVAL || errno == ENOLCK) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  return false;
}

std::optional<bool> LockedByAnother(int fd, off_t start, off_t length) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = start;
  probe.l_len = length;
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return std::nullopt;
  return probe.l_type != F_UNLCK;
}

bool HeldByAnother(int fd) {
  if (const std::optional<bool> held = LockedByAnother(fd)) return *held;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  (void)::flock(fd, LOCK_UN);
  return false;
}

bool StillNamed(int fd, const std::string& path) {
  const int saved = errno;
  struct stat mine {
  }, named{};
  const bool same = ::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
                    mine.st_ino == named.st_ino;
  errno = saved;
  return same;
}

std::string UserNameOf(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name && pw->pw_name[0] != '\0') return pw->pw_name;
  return std::to_string(uid);
}

bool ModeRefused(int error) { return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS; }

}  // namespace resultfiles
