#pragma once
// Project text files: CP932 on disk, UTF-8 in memory, CRLF line ends.
//
// TextReader reads the whole file at open and serves the platform's free-format input:
// values separated by blanks, commas or line ends, quoted strings, whole lines. Reading
// past the end raises failure 62; text where a number is expected raises failure 13
// (or reads as 0 when the reader is lenient, as some result readers are).
// File names are compared without regard to case: a reader finds "X.DAT" for "x.dat".
// Writing is resultfiles/text_writer.h: every project file is written whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// ASCII letters in lower case: project file names are compared without regard to case.
std::string AsciiLower(std::string text);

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

// Reads a whole file into UTF-8 (failure 53 if missing).
std::string ReadTextFile(const std::string& path);

}  // namespace platform
