#include "platform/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OpenRegularFile(const std::string& path, struct stat* st) {
  struct stat before {};
  // A name that is not a regular file is not opened at all: opening a device can act on it.
  if (path.empty() || ::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return -1;
  // O_NONBLOCK: a FIFO swapped in since the check opens at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return -1;
  }
  // Reads of a regular file never wait; the flag is dropped so that nothing later sees it.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (st) *st = opened;
  return fd;
}

bool ReadOpenFile(int fd, std::string& bytes, std::size_t limit) {
  bytes.clear();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    if (static_cast<std::size_t>(st.st_size) > limit) return false;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  }
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (bytes.size() + static_cast<std::size_t>(n) > limit) return false;
    bytes.append(block, static_cast<std::size_t>(n));
  }
}

bool ReadRegularFile(const std::string& path, std::string& bytes) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  const bool ok = ReadOpenFile(fd, bytes);
  ::close(fd);
  return ok;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace platform
