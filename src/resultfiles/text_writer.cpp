#include "resultfiles/text_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "resultfiles/commit.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/folder_names.h"

namespace fs = std::filesystem;

namespace resultfiles {

using platform::Cp932Width;
using platform::FileError;
using platform::FileFailureOf;
using platform::kErrDeviceIO;
using platform::kErrFileNotFound;
using platform::kErrPathNotFound;
using platform::kErrPermissionDenied;
using platform::PlatformError;
using platform::Raise;
using platform::Utf8ToCp932;
using platform::WriteFailureOf;

namespace {

// A file the user may not change: no owner write bit (the file system's read-only mark,
// which holds even for the administrator), or no write access for this process.
bool IsReadOnly(const fs::path& file, const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0 || ::access(file.c_str(), W_OK) != 0;
}

// The file a write replaces, when it is there: the target or a twin whose name differs in
// case. Raises 70 when any of them is read-only, so that it stays as it is, and when a twin
// is another user's (a file or a link): the write would remove it, and only this user's own
// twins are removed. The failure names the twin.
bool ReplacedFile(const fs::path& target, struct stat& replaced) {
  bool found = false;
  RefuseForeignTwins({target.string()});
  for (const fs::path& twin : CaseTwinsOf(target)) {
    struct stat st;
    if (::stat(twin.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (IsReadOnly(twin, st)) Raise(kErrPermissionDenied);
    if (!found || twin.filename() == target.filename()) replaced = st;
    found = true;
  }
  return found;
}

// The mode of a new file: what the process's umask leaves of 0666.
int DefaultFileMode() {
  // Read from the kernel's status, so that the umask is never changed, even for a moment.
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<int>(0666 & ~mask & 0777);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return static_cast<int>(0666 & ~mask & 0777);
}

}  // namespace

// ---------------------------------------------------------------- TextWriter

TextWriter::TextWriter(std::string path) : path_(std::move(path)) { buffer_.reserve(4096); }

TextWriter::~TextWriter() {
  // The file goes while it is still held, so that no one meanwhile takes it for another's.
  if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

void TextWriter::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TextWriter::Fail(int number, const std::string& path, const std::string& description) {
  // The first failure is the one every later call reports; the text written so far is
  // dropped, so nothing of it can reach the target.
  if (failure_ == 0) {
    failure_ = number;
    failurePath_ = path.empty() ? path_ : path;
    failureText_ = description;
  }
  Discard();
  ThrowIfFailed();
  throw FileError(failure_, path_);  // not reached
}

void TextWriter::ThrowIfFailed() const {
  if (failure_ != 0) throw FileError(failure_, failurePath_.empty() ? path_ : failurePath_, failureText_);
}

void TextWriter::Discard() {
  if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
  Release();
  tempPath_.clear();
  buffer_.clear();
  buffer_.shrink_to_fit();
}

TextWriter& TextWriter::Put(std::string_view text) {
  ThrowIfFailed();
  convert_ = true;
  buffer_.append(text);
  MaybeFlush();
  return *this;
}

TextWriter& TextWriter::PutLine(std::string_view text) {
  ThrowIfFailed();
  convert_ = true;
  buffer_.append(text);
  buffer_.append("\r\n");
  MaybeFlush();
  return *this;
}

int TextWriter::Column() const {
  size_t nl = buffer_.rfind('\n');
  size_t start = nl == std::string::npos ? 0 : nl + 1;
  return Cp932Width(std::string_view(buffer_).substr(start));
}

TextWriter& TextWriter::Zone() {
  int col = Column();
  int next = (col / 14 + 1) * 14;
  buffer_.append(static_cast<size_t>(next - col), ' ');
  return *this;
}

void TextWriter::Open() {
  const fs::path target(path_);
  std::error_code ec;
  if (path_.empty() || target.filename().empty()) Fail(kErrFileNotFound);
  const fs::path dir = target.parent_path();
  if (!dir.empty() && !fs::is_directory(dir, ec)) Fail(kErrPathNotFound);
  struct stat replaced {};
  try {
    (void)ReplacedFile(target, replaced);  // a read-only file fails before anything is written
  } catch (const FileError& e) {
    Fail(e.number(), e.path(), e.description());
  } catch (const PlatformError& e) {
    Fail(e.number());
  }
  // A short hidden name of this writer's own in the target's folder: the rename stays on one
  // disk, and a target name as long as the file system allows still leaves room for it. The
  // file is held (locked) for as long as it is written, so that no cleaner takes it for a
  // dead run's.
  std::string name;
  const int fd = CreateHeldFile(FolderOf(path_), ".vd2-", ".tmp", name);
  if (fd < 0) Fail(FileFailureOf(errno));
  tempPath_ = name;
  fd_ = fd;
  digest_.Reset();
}

void TextWriter::WriteBytes(std::string_view bytes) {
  // The writer keeps its own buffer, so the bytes go straight to the file; a short write
  // (a signal, a nearly full disk) is continued until the disk refuses.
  if (!calls::Write(fd_, bytes, FileCall::TemporaryWrite)) Fail(WriteFailureOf(errno));
  digest_.Update(bytes);
}

void TextWriter::WriteOut(std::string_view text) {
  if (fd_ < 0) Open();
  assert(!(convert_ && cp932_));
  bool asItStands = true;  // ASCII, or CP932 already
  if (cp932_) {
    // converted by the writer itself
  } else if (convert_) {
    for (unsigned char c : text)
      if (c >= 0x80) {
        asItStands = false;
        break;
      }
  } else {
    assert(std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
  }
  if (asItStands)
    WriteBytes(text);
  else
    WriteBytes(Utf8ToCp932(text));
}

void TextWriter::FlushLines() {
  ThrowIfFailed();
  // Only whole lines leave the buffer: the current line's column stays known, and no
  // character is cut in two.
  const size_t nl = buffer_.rfind('\n');
  if (nl == std::string::npos) return;
  WriteOut(std::string_view(buffer_).substr(0, nl + 1));
  buffer_.erase(0, nl + 1);
#ifdef __linux__
  // A large file starts on its way to the disk while the rest is made, so that Close() has
  // little left to wait for.
  (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void TextWriter::Finish() {
  ThrowIfFailed();
  if (finished_) return;
  WriteOut(buffer_);
  buffer_.clear();
  buffer_.shrink_to_fit();
  // Checked again at the end: the file may have been made read-only while this one was written.
  struct stat replaced {};
  bool replacing = false;
  try {
    replacing = ReplacedFile(fs::path(path_), replaced);
  } catch (const FileError& e) {
    Fail(e.number(), e.path(), e.description());
  } catch (const PlatformError& e) {
    Fail(e.number());
  }
  // The replaced file's permissions carry over to the new one (never its set-user or
  // set-group bit); a new file takes what the umask leaves. The file stays private until it
  // is put in place.
  finalMode_ = replacing ? static_cast<int>(replaced.st_mode & 0777) : DefaultFileMode();
  // The data reach the disk before the new name does, so that a power cut leaves either the
  // old file or the whole new one, never an empty or partial file under the target's name.
  if (calls::Fsync(fd_, FileCall::TemporarySync) != 0) Fail(WriteFailureOf(errno));
  // The descriptor stays open, and the file held, until the file is in place or dropped.
  finished_ = true;
}

void TextWriter::Commit() {
  ThrowIfFailed();
  if (committed_) return;
  Finish();
  const fs::path target(path_);
  if (calls::Fchmod(fd_, static_cast<mode_t>(finalMode_)) != 0 && !ModeRefused(errno)) Fail(FileFailureOf(errno));
  if (::rename(tempPath_.c_str(), target.c_str()) != 0) Fail(FileFailureOf(errno));
  committed_ = true;
  tempPath_.clear();
  Release();
  // Another user's twin stays: the writer refused to begin beside one.
  RemoveOwnCaseTwins(path_);
  if (!SyncFolder(FolderOf(path_))) throw FileError(kErrDeviceIO, path_);
}

void TextWriter::Close() {
  Finish();
  Commit();
}

void WriteTextFile(const std::string& path, std::string_view utf8WithCrlf) {
  TextWriter w(path);
  w.Put(utf8WithCrlf);
  w.Close();
}

// ---------------------------------------------------------------- FileSet

FileSet::~FileSet() {
  if (!committed_) Discard();
}

TextWriter& FileSet::Add(std::string path) {
  members_.push_back(std::make_unique<TextWriter>(std::move(path)));
  return *members_.back();
}

void FileSet::AddText(std::string path, std::string_view utf8WithCrlf) { Add(std::move(path)).Put(utf8WithCrlf); }

void FileSet::Remove(std::string path) { removed_.push_back(std::move(path)); }

bool FileSet::failed() const {
  return std::any_of(members_.begin(), members_.end(), [](const auto& m) { return m->failed(); });
}

void FileSet::Discard() {
  for (auto& m : members_) m->Discard();
}

void FileSet::Commit() {
  if (committed_) return;
  std::vector<SetMember> members;
  try {
    // Every other user's twin of the set's files is named at once, before any writer meets one.
    std::vector<std::string> paths = removed_;
    for (const auto& m : members_) paths.push_back(m->path());
    RefuseForeignTwins(paths);
    for (auto& m : members_) {
      m->Finish();
      members.push_back({m->path(), m->temporaryPath(), FileIdOf(m->fd_), m->finalMode_, m->digest_.Final()});
    }
  } catch (...) {
    Discard();
    throw;
  }
  // The commit itself is the journal's protocol; the writers only learn what became of
  // their temporary files.
  SetTemporaries temporaries = SetTemporaries::Discarded;
  const auto settle = [&] {
    if (temporaries == SetTemporaries::Discarded) {
      Discard();
      return;
    }
    committed_ = temporaries == SetTemporaries::Renamed;
    for (auto& m : members_) {
      m->committed_ = committed_;
      m->tempPath_.clear();  // in place, or handed over to the journal
      m->Release();
    }
  };
  try {
    CommitSet(members, removed_, temporaries);
  } catch (...) {
    settle();
    throw;
  }
  settle();
}

}  // namespace resultfiles
