#pragma once
// Project text files: CP932 on disk, UTF-8 in memory, CRLF line ends.
//
// TextReader reads the whole file at open and serves the platform's free-format input:
// values separated by blanks, commas or line ends, quoted strings, whole lines. Reading
// past the end raises failure 62; text where a number is expected raises failure 13
// (or reads as 0 when the reader is lenient, as some result readers are).
//
// TextWriter collects the text into a temporary file in the same folder and, on Close(),
// puts it on the disk and renames it over the target, so that neither a failure nor a power
// cut leaves half a file. A read-only target is not replaced (failure 70); a replaced file
// keeps its permissions.
// File names are compared without regard to case: a reader finds "X.DAT" for "x.dat",
// and a writer removes any other-case twin of its target.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// CP932 <-> UTF-8 through iconv.
// undecodable bytes become U+FFFD on reading and "?" on writing.
std::string Cp932ToUtf8(std::string_view bytes);
std::string Utf8ToCp932(std::string_view text);
// Display width of a UTF-8 text in CP932 bytes (a full-width character counts 2).
int Cp932Width(std::string_view utf8);

// Finds an existing file whose name equals path's up to letter case (the folder as
// given); returns path itself when none exists.
std::string ResolveCaseInsensitive(const std::string& path);
bool FileExists(const std::string& path);  // case-insensitive on the name
void RemoveFile(const std::string& path);  // every case twin; no failure if absent
// The failure the platform reports for a file system error (errno) met while creating or
// replacing a file: 70 (permission denied) for a folder or file that may not be written,
// 76 (path not found) for a missing folder, 57 (device I/O error) for a failing or full
// disk, 75 (path/file access error) for anything else, such as a name that is too long.
int FileFailureOf(int error);

class TextReader {
 public:
  TextReader() = default;
  // Opens and reads the whole file; raises 53 when it does not exist.
  explicit TextReader(const std::string& path);
  // Reads from a text already in memory (UTF-8), for tests and in-memory data.
  static TextReader FromText(std::string utf8Text);

  // Non-numeric fields read as the leading number of their text (0 if none) instead of
  // raising 13.
  void SetLenientNumbers(bool lenient) { lenient_ = lenient; }

  double ReadDouble();
  float ReadSingle();
  int16_t ReadInt16();  // rounded half to even; failure 6 outside 16 bits
  int32_t ReadInt32();
  std::string ReadString();  // quoted or up to the next comma / line end, trimmed
  std::string ReadLine();    // the rest of the current line, without its line end
  void SkipLine() { (void)ReadLine(); }
  bool Eof() const { return pos_ >= text_.size(); }

  const std::string& path() const { return path_; }

 private:
  std::string NextField(bool& quoted);
  void SkipAfterField();
  double ToNumber(const std::string& field, bool quoted) const;
  std::string path_;
  std::string text_;
  std::size_t pos_ = 0;
  bool lenient_ = false;
};

class TextWriter {
 public:
  // The text goes to a temporary file in the target's folder as it grows; Close() renames
  // it over the target. Until then the old file stays as it was. The temporary file is made
  // at the first flush or at Close(), which then raise Close()'s failures 70, 75 and 76.
  explicit TextWriter(std::string path);
  ~TextWriter();  // an unclosed writer removes its temporary file: the old file stays
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Appends text to the current line.
  TextWriter& Put(std::string_view text);
  // Appends text and ends the line with CRLF.
  TextWriter& PutLine(std::string_view text = {});
  // Plain printing: items printed one after another in print zones of 14 columns.
  // Zone() advances to the start of the next zone (as a comma in a print list does).
  TextWriter& Zone();
  // The current line's column (0-based), counted in CP932 bytes.
  int Column() const;
  // Direct access for writers that append fields in bulk. Such writers call MaybeFlush()
  // now and then (after a record) so that a large file does not pile up in memory.
  std::string& Buffer() {
    convert_ = true;
    return buffer_;
  }
  // The same for text the program formats itself from numbers, which is ASCII (and must
  // be: it is written as it stands). A writer that takes its text only from here skips the
  // search for characters to convert to CP932; text given to Put(), PutLine() or Buffer()
  // is converted as usual, and once there is any, the whole file is.
  std::string& AsciiBuffer() { return buffer_; }
  // The same for text already in CP932, written as it stands: a writer whose few texts
  // beyond ASCII are fixed headings converts them once instead of having every byte of a
  // large file searched. A file takes its text either from here or converted, never both.
  std::string& Cp932Buffer() {
    cp932_ = true;
    return buffer_;
  }
  // Passes the complete lines collected so far to the temporary file once they are many,
  // and starts them on their way to the disk.
  void MaybeFlush() {
    if (buffer_.size() >= kFlushBytes) FlushLines();
  }

  // Finishes the file (CP932), flushes it to the disk and puts it in place atomically.
  // Raises 70 when the target (or its twin in another case) is read-only or the folder
  // may not be written, 76 when the folder does not exist, 75 when the file cannot be made
  // there for another reason (a name too long, a folder in the target's place) and 57 on a
  // write error; in each case the old file is left as it was.
  void Close();
  const std::string& path() const { return path_; }

 private:
  static constexpr std::size_t kFlushBytes = 1 << 20;
  void Open();
  void FlushLines();
  void WriteOut(std::string_view text);
  std::string path_;
  std::string tempPath_;
  std::string buffer_;
  std::FILE* file_ = nullptr;
  bool closed_ = false;
  bool convert_ = false;  // text that may need converting has been appended
  bool cp932_ = false;    // text already converted has been appended
};

// Writes a whole text file at once (UTF-8 in, CP932 CRLF out, atomically).
void WriteTextFile(const std::string& path, std::string_view utf8WithCrlf);
// Reads a whole file into UTF-8 (failure 53 if missing).
std::string ReadTextFile(const std::string& path);

}  // namespace platform
