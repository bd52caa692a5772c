#include "resultfiles/folder_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "resultfiles/digest.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/texts.h"

namespace fs = std::filesystem;

namespace resultfiles {

using platform::AsciiLower;

std::string FolderName(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::optional<struct stat> Lstat(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

bool OwnRegular(const std::optional<struct stat>& st) {
  return st && S_ISREG(st->st_mode) && st->st_uid == ::geteuid();
}

bool OwnKeepKind(const std::optional<struct stat>& st) {
  return st && (S_ISREG(st->st_mode) || S_ISLNK(st->st_mode)) && st->st_uid == ::geteuid();
}

FileId IdOfStat(const struct stat& st) {
  FileId id;
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::int64_t>(st.st_size);
  id.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  id.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return id;
}

// ---------------------------------------------------------------- held files

unsigned long NextSerial() {
  // Started at random, so that processes of one id in different namespaces rarely meet.
  static std::atomic<unsigned long> serial{std::random_device{}() & 0x7fffffffUL};
  return ++serial;
}

int CreateHeldFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path,
                   mode_t mode) {
  for (int attempt = 0;; ++attempt) {
    path = (fs::path(FolderName(folder)) /
            (prefix + std::to_string(::getpid()) + '-' + std::to_string(NextSerial()) + suffix))
               .string();
    const int fd = calls::OpenHeld(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      return -1;
    }
    // The mode asked for, whatever the umask (a journal must be readable by every user of
    // the folder). Best effort: the open made the file no more open than that, and some
    // mounts (network, FUSE) refuse any change of mode.
    (void)calls::Fchmod(fd, mode);
    // A cleaner may take the new file for a moment, and remove it: the file held must be the
    // one under the name.
    const bool locked = TryLockFile(fd);
    const int lockError = errno;
    if (locked && StillNamed(fd, path)) return fd;
    // Not held: the file goes again (unless a cleaner has taken it already), so that no file
    // of this attempt is left behind.
    if (StillNamed(fd, path)) ::unlink(path.c_str());
    ::close(fd);
    // Taken by a cleaner (another process's use of the folder) before this one could take
    // it: a file under a new name. Any other failure of the lock is the file system's.
    const bool takenByCleaner = !locked && (lockError == EAGAIN || lockError == EACCES || lockError == EWOULDBLOCK);
    if ((!locked && !takenByCleaner) || attempt == 100) {
      errno = locked || takenByCleaner ? EAGAIN : lockError;
      return -1;
    }
  }
}

FileId FileIdOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? IdOfStat(st) : FileId{};
}

std::optional<FileId> FileIdAt(const std::string& path) {
  const std::optional<struct stat> st = Lstat(path);
  if (!st) return std::nullopt;
  return IdOfStat(*st);
}

// ---------------------------------------------------------------- keep names

std::vector<std::string> KeepNamesOfProcess(const std::string& folder, const std::string& owner) {
  std::vector<std::string> names;
  if (owner.empty()) return names;
  const std::string prefix = std::string(kKeepPrefix) + owner;
  std::error_code ec;
  for (fs::directory_iterator it(FolderName(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && OwnFileKindOf(name) == OwnFileKind::Keep) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The files a keep name may share its bytes with: every name of the folder but keep names.
// Another keep name of the same file counts for nothing: two cleanings at once could each
// take the other's for the copy that stays.
int KeepNamesOfFile(const std::string& dir, const struct stat& st) {
  int count = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (OwnFileKindOf(it->path().filename().string()) != OwnFileKind::Keep) continue;
    const std::optional<struct stat> o = Lstat(it->path().string());
    if (o && o->st_dev == st.st_dev && o->st_ino == st.st_ino) ++count;
  }
  return count;
}

}  // namespace

std::string HandOverName(const std::string& target, const char* suffix, int n) {
  return target + suffix + (n == 1 ? std::string() : std::to_string(n));
}

bool BytesUnderAnotherName(const std::string& folder, const std::string& keepName, const struct stat& st) {
  const std::string dir = FolderName(folder);
  // A second name of a file that has a name which is no keep name (in this folder or, moved
  // away by the user, in another): its bytes stay when this name goes.
  if (S_ISREG(st.st_mode) && st.st_nlink > 1 && static_cast<nlink_t>(KeepNamesOfFile(dir, st)) < st.st_nlink)
    return true;
  const std::optional<std::string> target = TargetOfKeepName(keepName);
  if (!target) return false;
  const std::optional<Digest> mine = DigestAt((fs::path(dir) / keepName).string());
  if (!mine) return false;
  // The file it was, or the name it was handed over under already (a use cut short between
  // the new name and the removal of the old, then a copy of the folder).
  for (int n = 0; n <= 9; ++n) {
    const std::string name = n == 0 ? *target : HandOverName(*target, kHandedOverSuffix, n);
    const std::string path = (fs::path(dir) / name).string();
    if (n > 0 && !Lstat(path)) break;
    if (DigestAt(path) == mine) return true;
  }
  return false;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (calls::Link(from.c_str(), to.c_str()) == 0) {
    if (calls::Unlink(from.c_str()) == 0) return true;
    ::unlink(to.c_str());
    return false;
  }
  // A disk without links: the name is taken where nothing stands under it.
  return (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) &&
         !Lstat(to) && calls::Rename(from.c_str(), to.c_str()) == 0;
}

std::optional<std::string> HandOverKeep(const std::string& folder, const std::string& keepName,
                                        const std::string& target, const char* suffix) {
  const std::string dir = FolderName(folder);
  for (int n = 1; n <= 99; ++n) {
    const std::string name = HandOverName(target, suffix, n);
    if (Lstat((fs::path(dir) / name).string())) continue;
    if (RenameWithoutReplacing((fs::path(dir) / keepName).string(), (fs::path(dir) / name).string())) return name;
    return std::nullopt;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- twins in other cases

std::vector<fs::path> CaseTwinsOf(const fs::path& path) {
  std::error_code ec;
  const fs::path dir = FolderOf(path.string());
  const std::string want = AsciiLower(path.filename().string());
  std::vector<fs::path> twins;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (AsciiLower(it->path().filename().string()) == want) twins.push_back(it->path());
  return twins;
}

void RemoveOwnCaseTwins(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  for (const fs::path& twin : CaseTwinsOf(path)) {
    struct stat st;
    if (twin.filename().string() != name && ::lstat(twin.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid())
      (void)calls::Unlink(twin.c_str(), FileCall::TwinRemoval);
  }
}

void RemoveFile(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
  RemoveOwnCaseTwins(path);
}

std::vector<std::string> NamesAsTheFolderHasThem(const std::string& folder, const std::vector<std::string>& files,
                                                 const std::vector<std::string>& names) {
  std::vector<std::string> named;
  for (const std::string& f : files) {
    const std::string found = platform::ResolveCaseInsensitive((fs::path(FolderName(folder)) / f).string());
    std::string name = Lstat(found) ? fs::path(found).filename().string() : f;
    if (!Lstat(found))
      for (const std::string& n : names)
        if (AsciiLower(n) == AsciiLower(f)) name = n;
    named.push_back(name);
  }
  return named;
}

std::string OwnerText(uid_t uid) { return std::string(kOwnerOpen) + UserNameOf(uid) + kOwnerClose; }

void RefuseForeignTwins(const std::vector<std::string>& paths) {
  std::vector<std::string> lines;
  std::string first;
  for (const std::string& path : paths) {
    const fs::path target(path);
    for (const fs::path& twin : CaseTwinsOf(target)) {
      struct stat st {};
      if (twin.filename() == target.filename() || ::lstat(twin.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
          st.st_uid == ::geteuid())
        continue;
      const std::string line = twin.string() + OwnerText(st.st_uid);
      if (std::find(lines.begin(), lines.end(), line) != lines.end()) continue;
      if (first.empty()) first = twin.string();
      lines.push_back(line);
    }
  }
  if (lines.empty()) return;
  std::string description = platform::ErrorDescription(platform::kErrPermissionDenied) + "\r" + kForeignTwinText;
  for (const std::string& l : lines) description += "\r" + l;
  platform::RaiseOnFile(platform::kErrPermissionDenied, first, description);
}

}  // namespace resultfiles
