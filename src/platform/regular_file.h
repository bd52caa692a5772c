#pragma once
// Opening a file to read it never waits on what stands in its place. A FIFO opened for
// reading blocks until someone writes to it, and a device can be read without end; neither
// is a file of a project, so every reader takes regular files only.
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Opens path (as given; no case resolution) for reading when it is a regular file, and
// returns its descriptor (close-on-exec); -1 when it is missing, cannot be opened, or is a
// FIFO, a folder, a device or a socket. The file is checked before it is opened and again on
// the descriptor, so that a FIFO put in its place in between is refused too, without
// blocking. st, when given, receives the opened file's status.
int OpenRegularFile(const std::string& path, struct stat* st = nullptr);

// Reads what is left of an open file into bytes, refusing (false) a file larger than limit
// bytes or one whose read fails.
bool ReadOpenFile(int fd, std::string& bytes, std::size_t limit = static_cast<std::size_t>(-1));

// Reads a whole regular file into bytes; false when OpenRegularFile refuses it or it cannot
// be read to its end.
bool ReadRegularFile(const std::string& path, std::string& bytes);

// Writes all of bytes, going on after short writes and signals; false with errno set (EIO
// for a write that takes nothing) when the disk refuses.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace platform
