#include "platform/textfile.h"

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "platform/commit_journal.h"
#include "platform/errors.h"
#include "platform/file_calls.h"
#include "platform/numtext.h"
#include "platform/regular_file.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Appends `in` converted by cd to out; an invalid or incomplete sequence becomes the
// replacement (one byte, or one UTF-8 character, is skipped) and the conversion goes on.
void ConvertInto(iconv_t cd, std::string_view in, bool fromUtf8, const char* replacement, std::string& out) {
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[4096];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      out += replacement;
      size_t skip = 1;
      if (fromUtf8) {
        unsigned char c = static_cast<unsigned char>(*src);
        skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (skip > srcLeft) skip = srcLeft;
      }
      src += skip;
      srcLeft -= skip;
    }
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
}

iconv_t OpenConverter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) Raise(kErrDeviceIO, std::string("No converter from ") + from + " to " + to);
  return cd;
}

std::string Convert(std::string_view in, const char* to, const char* from, const char* replacement) {
  iconv_t cd = OpenConverter(to, from);
  std::string out;
  out.reserve(in.size() * 3 / 2 + 16);
  ConvertInto(cd, in, std::string_view(from) == "UTF-8", replacement, out);
  iconv_close(cd);
  return out;
}

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The entries of path's folder whose names equal path's up to letter case (path itself too).
std::vector<fs::path> CaseTwins(const fs::path& path) {
  std::error_code ec;
  const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const std::string want = AsciiLower(path.filename().string());
  std::vector<fs::path> twins;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (AsciiLower(it->path().filename().string()) == want) twins.push_back(it->path());
  return twins;
}

}  // namespace

void RefuseForeignTwins(const std::vector<std::string>& paths) {
  std::vector<std::string> lines;
  std::string first;
  for (const std::string& path : paths) {
    const fs::path target(path);
    for (const fs::path& twin : CaseTwins(target)) {
      struct stat st {};
      if (twin.filename() == target.filename() || ::lstat(twin.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
          st.st_uid == ::geteuid())
        continue;
      const std::string line = twin.string() + "（所有者：" + UserNameOf(st.st_uid) + "）";
      if (std::find(lines.begin(), lines.end(), line) != lines.end()) continue;
      if (first.empty()) first = twin.string();
      lines.push_back(line);
    }
  }
  if (lines.empty()) return;
  std::string description = ErrorDescription(kErrPermissionDenied) + "\r" + kForeignTwinText;
  for (const std::string& l : lines) description += "\r" + l;
  RaiseOnFile(kErrPermissionDenied, first, description);
}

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
  for (const fs::path& twin : CaseTwins(target)) {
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
  bool ascii = true;
  for (unsigned char c : bytes)
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return std::string(bytes);
  return Convert(bytes, "UTF-8", "CP932", "\xEF\xBF\xBD");
}

std::string Utf8ToCp932(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* high = std::find_if(begin, end, IsHigh);
  if (high == end) return std::string(text);
  // ASCII is the same in both; only the runs of other characters go through the converter,
  // so a large file with a few Japanese headings costs little more than its copy.
  iconv_t cd = OpenConverter("CP932", "UTF-8");
  std::string out;
  out.reserve(text.size() + 16);
  const char* p = begin;
  while (p < end) {
    out.append(p, static_cast<size_t>(high - p));
    if (high == end) break;
    const char* low = std::find_if_not(high, end, IsHigh);
    ConvertInto(cd, std::string_view(high, static_cast<size_t>(low - high)), true, "?", out);
    p = low;
    high = std::find_if(p, end, IsHigh);
  }
  iconv_close(cd);
  return out;
}

int Cp932Width(std::string_view utf8) {
  int w = 0;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      ++w;
      ++i;
    } else {
      size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      // Half-width katakana (U+FF61..U+FF9F) is one byte in CP932.
      bool halfKana =
          len == 3 && c == 0xEF && i + 2 < utf8.size() &&
          ((static_cast<unsigned char>(utf8[i + 1]) == 0xBD && static_cast<unsigned char>(utf8[i + 2]) >= 0xA1) ||
           static_cast<unsigned char>(utf8[i + 1]) == 0xBE);
      w += halfKana ? 1 : 2;
      i += len;
    }
  }
  return w;
}

std::string ResolveCaseInsensitive(const std::string& path) {
  std::error_code ec;
  fs::path p(path);
  if (fs::exists(p, ec)) return path;
  fs::path dir = p.parent_path();
  if (dir.empty()) dir = ".";
  const std::string want = AsciiLower(p.filename().string());
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (AsciiLower(it->path().filename().string()) == want) {
      return (p.parent_path() / it->path().filename()).string();
    }
  }
  return path;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(ResolveCaseInsensitive(path), ec);
}

void RemoveOwnCaseTwins(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  for (const fs::path& twin : CaseTwins(path)) {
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

int FileFailureOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermissionDenied;
    case ENOENT:
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    case EIO:
    case EFBIG: return kErrDeviceIO;
    default: return kErrPathFileAccess;
  }
}

int WriteFailureOf(int error) { return error == ENOSPC || error == EDQUOT ? kErrDiskFull : kErrDeviceIO; }

std::string ReadTextFile(const std::string& path) {
  const std::string real = ResolveCaseInsensitive(path);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(real, ec)) Raise(kErrFileNotFound);
  // Read without waiting on whatever may have taken the file's place since (a FIFO).
  std::string bytes;
  if (!ReadRegularFile(real, bytes)) Raise(kErrFileNotFound);
  return Cp932ToUtf8(bytes);
}

// ---------------------------------------------------------------- TextReader

TextReader::TextReader(const std::string& path) : path_(path), text_(ReadTextFile(path)) {}

TextReader TextReader::FromText(std::string utf8Text) {
  TextReader r;
  r.text_ = std::move(utf8Text);
  return r;
}

std::string TextReader::NextField(bool& quoted) {
  quoted = false;
  while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
  if (pos_ >= text_.size()) Raise(kErrPastEndOfFile);
  std::string field;
  if (text_[pos_] == '"') {
    quoted = true;
    ++pos_;
    size_t close = text_.find('"', pos_);
    if (close == std::string::npos) close = text_.size();
    field = text_.substr(pos_, close - pos_);
    pos_ = close < text_.size() ? close + 1 : close;
    // Anything up to the delimiter after the closing quote is dropped.
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
  } else {
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
    field = text_.substr(start, pos_ - start);
    while (!field.empty() && IsBlank(field.back())) field.pop_back();
  }
  SkipAfterField();
  return field;
}

void TextReader::SkipAfterField() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

double TextReader::ToNumber(const std::string& field, bool quoted) const {
  if (field.empty()) return 0.0;
  double v = 0.0;
  if (!quoted && ParseNumber(field, v)) return v;
  if (quoted && ParseNumber(field, v)) return v;
  if (lenient_) return Val(field);
  Raise(kErrTypeMismatch);
}

double TextReader::ReadDouble() {
  // A number ends at a blank as well as at a comma or line end.
  bool quoted = false;
  while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
  if (pos_ >= text_.size()) Raise(kErrPastEndOfFile);
  if (text_[pos_] == '"') {
    std::string f = NextField(quoted);
    return ToNumber(f, true);
  }
  size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_]) && !IsBlank(text_[pos_])) ++pos_;
  std::string field = text_.substr(start, pos_ - start);
  SkipAfterField();
  return ToNumber(field, false);
}

float TextReader::ReadSingle() {
  double d = ReadDouble();
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Raise(kErrOverflow);
  return static_cast<float>(d);
}

int16_t TextReader::ReadInt16() { return CInt(ReadDouble()); }
int32_t TextReader::ReadInt32() { return CLng(ReadDouble()); }

std::string TextReader::ReadString() {
  bool quoted = false;
  return NextField(quoted);
}

std::string TextReader::ReadLine() {
  if (pos_ >= text_.size()) Raise(kErrPastEndOfFile);
  size_t start = pos_;
  while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
  std::string line = text_.substr(start, pos_ - start);
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return line;
}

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
  const int fd = CreateHeldFile(dir.empty() ? std::string(".") : dir.string(), ".vd2-", ".tmp", name);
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

namespace {
fs::path FolderOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}
}  // namespace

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
  if (!SyncFolder(FolderOf(target).string())) throw FileError(kErrDeviceIO, path_);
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

}  // namespace platform
