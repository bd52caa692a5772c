#include "platform/textfile.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/errors.h"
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

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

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

}  // namespace platform
