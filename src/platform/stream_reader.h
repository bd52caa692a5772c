#pragma once
// A free-format reader for large result files that streams them instead of loading them
// whole. It follows TextReader's rules exactly (values separated by blanks, commas or line
// ends; a quoted field; an empty field between two commas reads as 0; failure 62 past the
// end, 13 on a field that is not a number, or its leading number in lenient mode), but
// it holds one buffer of the file and parses each number where it lies, without making a
// string of it. Only numbers and skipped fields are served: the files it is meant for hold
// nothing else.
//
// A large file is decoded ahead by a few worker threads, a piece of about a megabyte each,
// cut after a line end (where the free-format reading starts afresh, whatever came
// before): the values come out one by one in file order, with the failures and line
// numbers the reading of that piece in one go gives. A piece holding a quote (whose field
// may go on over its line ends), or a line too long to cut, makes the reading go on
// from there in the one buffer. Set lenient numbers before the first read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct StreamOptions {
  std::size_t bufferBytes = 1 << 18;   // the buffer of the reading in one thread
  std::size_t parallelFrom = 8 << 20;  // files from this size are decoded ahead in pieces
  std::size_t pieceBytes = 1 << 20;    // nominal size of a piece
  unsigned workers = 0;                // threads decoding pieces; 0: by the machine
};

class StreamReader {
 public:
  static constexpr std::size_t kDefaultBufferBytes = 1 << 18;

  // Opens the file (its name compared without regard to case); failure 53 when there is
  // none.
  explicit StreamReader(const std::string& path, const StreamOptions& options = {});
  // Reads from bytes already in memory (tests, fuzzing). The name is used in messages.
  static StreamReader FromBytes(std::string bytes, std::string name = {});
  // True once the reading is decoding pieces ahead (for tests).
  bool DecodingAhead() const;
  ~StreamReader();
  StreamReader(StreamReader&& other) noexcept;
  StreamReader& operator=(StreamReader&& other) noexcept;
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Non-numeric fields read as the leading number of their text (0 if none) instead of
  // raising 13.
  void SetLenientNumbers(bool lenient) { lenient_ = lenient; }

  double ReadDouble();
  float ReadSingle();   // failure 6 beyond the single range
  int16_t ReadInt16();  // rounded half to even; failure 6 outside 16 bits
  int32_t ReadInt32();
  // Reads up to n values (at least one) into out, as n ReadDouble calls would, but stops
  // before a value that fails: returns how many were read, or raises that value's failure
  // when it is the first. Fast where values are decoded ahead.
  std::size_t ReadSome(double* out, std::size_t n);
  // The same without the copy: up to n values (at least one), valid until the next read.
  const double* ReadRun(std::size_t n, std::size_t& got);
  // Reads one value and drops it (with ReadDouble's failures).
  void Skip() { (void)ReadDouble(); }
  void Skip(long long count) {
    for (long long i = 0; i < count; ++i) Skip();
  }

  // True when no byte is left (blanks at the end of the file are bytes).
  bool Eof();
  // The line (1-based) where the last value read started, or where reading stopped.
  long long Line() const { return line_; }
  // Values read so far.
  long long ValuesRead() const { return values_; }
  const std::string& path() const { return path_; }
  void Close();

 private:
  StreamReader() = default;
  // Makes at least `want` bytes available from pos_ unless the file ends first; returns
  // the bytes available.
  std::size_t Fill(std::size_t want);
  bool AtEnd() { return pos_ >= end_ && Fill(1) == 0; }
  char Peek() const { return buffer_[pos_]; }
  void SkipAfterField();
  double QuotedNumber();
  double SlowNumber(const char* begin, const char* end);
  double ReadBuffered();
  bool StartDecoding();
  double NextDecoded();
  void ReadOnFrom(std::uint64_t offset, long long line);

  struct Decoder;

  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;  // next byte
  std::size_t end_ = 0;  // bytes held
  bool fileEnded_ = false;
  bool lenient_ = false;
  long long line_ = 1;
  long long values_ = 0;
  StreamOptions options_;
  std::uint64_t fileSize_ = 0;
  bool decodingTried_ = false;
  std::unique_ptr<Decoder> decoder_;  // the pieces decoded ahead, while that lasts
  double single_ = 0;                 // the one value of a run read the ordinary way
};

}  // namespace platform
