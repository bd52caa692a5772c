#include "platform/stream_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/regular_file.h"
#include "platform/textfile.h"

namespace platform {
namespace {

// A field longer than this cannot be a number anyone wrote; only its start is looked at,
// so that a damaged file cannot make the buffer grow without end.
constexpr std::size_t kMaxField = 1 << 16;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
// A value ends at a blank as well as at a comma or line end.
constexpr struct ValueEnds {
  bool at[256] = {};
  constexpr ValueEnds() {
    for (unsigned char c : {',', ' ', '\t', '\r', '\n'}) at[c] = true;
  }
} kValueEnds;
bool EndsValue(char c) { return kValueEnds.at[static_cast<unsigned char>(c)]; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// What the result files hold nearly always: [sign] digits [. digits] [E [sign] digits] with
// at most 15 significant digits and a small exponent. Then the digits are a whole number
// below 2^53 and the power of ten is exact, so one multiplication or division rounds the
// value exactly as a full conversion does. Returns where the number ends (not past e), or
// nullptr for anything else.
const char* ShortDecimal(const char* p, const char* e, double& out) {
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // The heat run's "0.000E+00" first: four digits and a two-digit exponent.
  if (e - p >= 9 && p[1] == '.' && p[5] == 'E' && (p[6] == '+' || p[6] == '-')) {
    const unsigned d0 = static_cast<unsigned char>(p[0]) - '0', d1 = static_cast<unsigned char>(p[2]) - '0',
                   d2 = static_cast<unsigned char>(p[3]) - '0', d3 = static_cast<unsigned char>(p[4]) - '0',
                   x0 = static_cast<unsigned char>(p[7]) - '0', x1 = static_cast<unsigned char>(p[8]) - '0';
    if ((d0 | d1 | d2 | d3 | x0 | x1) < 10 && (e - p == 9 || !IsDigit(p[9]))) {
      const int exponent = static_cast<int>(x0 * 10 + x1);
      const int scale = (p[6] == '-' ? -exponent : exponent) - 3;
      if (scale >= -22 && scale <= 22) {
        double v = static_cast<double>(d0 * 1000 + d1 * 100 + d2 * 10 + d3);
        v = scale >= 0 ? v * kExactPow10[scale] : v / kExactPow10[-scale];
        out = negative ? -v : v;
        return p + 9;
      }
    }
  }
  std::uint64_t digits = 0;
  int significant = 0, scale = 0, count = 0;
  for (; p < e && IsDigit(*p); ++p, ++count) {
    if (digits == 0 && *p == '0') continue;
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
    ++significant;
  }
  if (p < e && *p == '.') {
    for (++p; p < e && IsDigit(*p); ++p, ++count) {
      --scale;
      if (digits == 0 && *p == '0') continue;
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
      ++significant;
    }
  }
  if (count == 0 || significant > 15) return nullptr;
  if (p < e && (*p == 'E' || *p == 'e')) {
    ++p;
    bool down = false;
    if (p < e && (*p == '+' || *p == '-')) down = *p++ == '-';
    int exponent = 0, exponentDigits = 0;
    for (; p < e && IsDigit(*p); ++p, ++exponentDigits)
      if (exponentDigits < 4) exponent = exponent * 10 + (*p - '0');
    if (exponentDigits == 0 || exponentDigits > 3) return nullptr;
    scale += down ? -exponent : exponent;
  }
  if (scale < -22 || scale > 22) return nullptr;
  double v = static_cast<double>(digits);
  v = scale >= 0 ? v * kExactPow10[scale] : v / kExactPow10[-scale];
  out = negative ? -v : v;
  return p;
}

// The common case parsed where it lies: [sign] digits [. digits] [E [sign] digits], the
// whole field. Anything else (and a value out of range) is left to the platform's own
// parser, which decides it the slow way; both give the same value for what this accepts.
bool FastNumber(const char* b, const char* e, double& out) {
  if (ShortDecimal(b, e, out) == e) return true;
  bool negative = false;
  if (b < e && (*b == '+' || *b == '-')) {
    negative = *b == '-';
    ++b;
  }
  // from_chars would also take "inf", "nan" or a second sign
  if (b == e || !(IsDigit(*b) || *b == '.')) return false;
  double v = 0;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != e) return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- decoding ahead

struct StreamReader::Decoder {
  // The values of one piece, read in one go from its first byte.
  struct Piece {
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
    std::vector<double> values;
    std::vector<std::uint32_t> lines;    // line (from the piece's first, 0-based) after each read
    std::vector<std::int16_t> failures;  // 0 or the failure of each read
    std::uint64_t newlines = 0;
    bool endsAtLastValue = false;  // no byte left after the last read's delimiter
    bool alone = true;             // false: to be read on from `offset` in the one buffer
    std::vector<char> text;        // storage for the piece's bytes, reused with the piece
  };

  // Pieces done with, kept for the workers to fill again: their storage is reused instead of
  // being handed back to the system and asked for anew for every piece.
  struct Pool {
    std::mutex mutex;
    std::vector<Piece> pieces;
    Piece Take() {
      std::lock_guard<std::mutex> lock(mutex);
      if (pieces.empty()) return {};
      Piece p = std::move(pieces.back());
      pieces.pop_back();
      return p;
    }
    void Give(Piece&& p, std::size_t keep) {
      std::lock_guard<std::mutex> lock(mutex);
      if (pieces.size() < keep) pieces.push_back(std::move(p));
    }
  };

  std::deque<std::future<Piece>> ahead;
  std::shared_ptr<Pool> pool = std::make_shared<Pool>();
  std::uint64_t nextNominal = 0;
  Piece current;
  std::size_t next = 0;
  bool haveCurrent = false;
  bool finished = false;             // read past the end
  std::uint64_t newlinesBefore = 0;  // in the pieces before `current`
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  unsigned window = 2;

  ~Decoder() {
    stop->store(true);
    for (auto& f : ahead)
      if (f.valid()) f.wait();
  }

  // The piece boundary at or after `nominal`: the first position p >= nominal that is 0,
  // the end of the file, or just after a line end. False when none lies within `limit`.
  static bool Boundary(int fd, std::uint64_t nominal, std::uint64_t size, std::uint64_t limit, std::uint64_t& at) {
    if (nominal == 0 || nominal >= size) {
      at = nominal < size ? nominal : size;
      return true;
    }
    char block[1 << 14];
    std::uint64_t p = nominal - 1;
    while (p < size && p - (nominal - 1) < limit) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, size - p));
      const ssize_t got = ::pread(fd, block, want, static_cast<off_t>(p));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) Raise(kErrDeviceIO);
      if (const void* nl = std::memchr(block, '\n', static_cast<std::size_t>(got))) {
        at = p + static_cast<std::uint64_t>(static_cast<const char*>(nl) - block) + 1;
        return true;
      }
      p += static_cast<std::uint64_t>(got);
    }
    if (p >= size) {
      at = size;
      return true;
    }
    return false;
  }

  static Piece Decode(int fd, std::uint64_t nominalStart, std::uint64_t nominalEnd, std::uint64_t size,
                      std::uint64_t limit, bool lenient, std::shared_ptr<std::atomic<bool>> stop,
                      std::shared_ptr<Pool> pool) {
    Piece piece = pool->Take();
    piece.values.clear();
    piece.lines.clear();
    piece.failures.clear();
    piece.offset = piece.bytes = piece.newlines = 0;
    piece.endsAtLastValue = false;
    std::uint64_t start = 0, end = 0;
    piece.alone = false;
    // A piece whose start cannot be found is never used: the piece before it cannot find
    // its end either, and the reading goes on in the buffer from there.
    if (stop->load() || !Boundary(fd, nominalStart, size, limit, start)) return piece;
    piece.offset = start;
    if (!Boundary(fd, nominalEnd, size, limit, end)) return piece;
    piece.bytes = end - start;
    StreamReader r;
    r.buffer_ = std::move(piece.text);
    r.buffer_.resize(static_cast<std::size_t>(piece.bytes));
    for (std::size_t done = 0; done < r.buffer_.size();) {
      const ssize_t got =
          ::pread(fd, r.buffer_.data() + done, r.buffer_.size() - done, static_cast<off_t>(start + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) Raise(kErrDeviceIO);
      done += static_cast<std::size_t>(got);
    }
    r.end_ = r.buffer_.size();
    r.fileEnded_ = true;
    // A quoted field may run over line ends: such a piece is not read on its own.
    if (!r.buffer_.empty() && std::memchr(r.buffer_.data(), '"', r.buffer_.size())) return piece;
    piece.alone = true;
    piece.newlines = static_cast<std::uint64_t>(std::count(r.buffer_.begin(), r.buffer_.end(), '\n'));
    r.SetLenientNumbers(lenient);
    const std::size_t expected = r.buffer_.size() / 8 + 16;
    piece.values.reserve(expected);
    piece.failures.reserve(expected);
    piece.lines.reserve(expected);
    piece.endsAtLastValue = r.end_ == 0;
    // The reading of the one buffer, with its common case (a short decimal between blanks
    // and line ends) taken in a tight loop; anything else is read the ordinary way.
    const char* const base = r.buffer_.data();
    const char* const e = base + r.end_;
    const char* p = base;
    long long line = 1;
    for (;;) {
      while (p < e && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) line += *p++ == '\n';
      if (p >= e) break;
      double v = 0;
      const char* stop = *p == '"' || *p == ',' ? nullptr : ShortDecimal(p, e, v);
      if (stop && stop != p && (stop == e || EndsValue(*stop))) {
        p = stop;
        while (p < e && IsBlank(*p)) ++p;
        if (p < e) {
          if (*p == ',') {
            ++p;
          } else if (*p == '\r') {
            ++p;
            if (p < e && *p == '\n') ++p, ++line;
          } else if (*p == '\n') {
            ++p, ++line;
          }
        }
        piece.values.push_back(v);
        piece.failures.push_back(0);
        piece.lines.push_back(static_cast<std::uint32_t>(line - 1));
        piece.endsAtLastValue = p >= e;
        continue;
      }
      r.pos_ = static_cast<std::size_t>(p - base);
      r.line_ = line;
      int failure = 0;
      try {
        v = r.ReadBuffered();
      } catch (const PlatformError& error) {
        if (error.number() == kErrPastEndOfFile) break;
        failure = error.number();
      }
      p = base + r.pos_;
      line = r.line_;
      piece.values.push_back(v);
      piece.failures.push_back(static_cast<std::int16_t>(failure));
      piece.lines.push_back(static_cast<std::uint32_t>(line - 1));
      piece.endsAtLastValue = p >= e;
    }
    piece.text = std::move(r.buffer_);
    return piece;
  }
};

StreamReader::StreamReader(const std::string& path, const StreamOptions& options) : path_(path), options_(options) {
  const std::size_t bufferBytes = options.bufferBytes;
  const std::string real = ResolveCaseInsensitive(path);
  struct stat st {};
  fd_ = path.empty() ? -1 : OpenRegularFile(real, &st);
  if (fd_ < 0) Raise(kErrFileNotFound);
#ifdef POSIX_FADV_SEQUENTIAL
  (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  buffer_.resize(bufferBytes < 4096 ? 4096 : bufferBytes);
  fileSize_ = static_cast<std::uint64_t>(st.st_size);
}

StreamReader StreamReader::FromBytes(std::string bytes, std::string name) {
  StreamReader r;
  r.path_ = std::move(name);
  r.buffer_.assign(bytes.begin(), bytes.end());
  r.end_ = r.buffer_.size();
  r.fileEnded_ = true;
  return r;
}

StreamReader::~StreamReader() { Close(); }

StreamReader::StreamReader(StreamReader&& o) noexcept
    : path_(std::move(o.path_)),
      fd_(std::exchange(o.fd_, -1)),
      buffer_(std::move(o.buffer_)),
      pos_(o.pos_),
      end_(o.end_),
      fileEnded_(o.fileEnded_),
      lenient_(o.lenient_),
      line_(o.line_),
      values_(o.values_),
      options_(o.options_),
      fileSize_(o.fileSize_),
      decodingTried_(o.decodingTried_),
      decoder_(std::move(o.decoder_)) {}

StreamReader& StreamReader::operator=(StreamReader&& o) noexcept {
  if (this != &o) {
    Close();
    path_ = std::move(o.path_);
    fd_ = std::exchange(o.fd_, -1);
    buffer_ = std::move(o.buffer_);
    pos_ = o.pos_;
    end_ = o.end_;
    fileEnded_ = o.fileEnded_;
    lenient_ = o.lenient_;
    line_ = o.line_;
    values_ = o.values_;
    options_ = o.options_;
    fileSize_ = o.fileSize_;
    decodingTried_ = o.decodingTried_;
    decoder_ = std::move(o.decoder_);
  }
  return *this;
}

void StreamReader::Close() {
  decoder_.reset();  // its workers read the file
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  fileEnded_ = true;
}

std::size_t StreamReader::Fill(std::size_t want) {
  std::size_t held = end_ - pos_;
  if (held >= want || fileEnded_) return held;
  // Keep the bytes not yet read at the front, and make room for what is wanted.
  if (pos_ > 0) {
    if (held > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, held);
    pos_ = 0;
    end_ = held;
  }
  if (buffer_.size() < want) buffer_.resize(want);
  while (end_ < want && !fileEnded_) {
    const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got < 0) {
      if (errno == EINTR) continue;
      Raise(kErrDeviceIO);
    }
    if (got == 0) {
      fileEnded_ = true;
      break;
    }
    end_ += static_cast<std::size_t>(got);
  }
  return end_ - pos_;
}

bool StreamReader::DecodingAhead() const { return decoder_ != nullptr; }

bool StreamReader::Eof() {
  if (decoder_) {
    const Decoder& d = *decoder_;
    if (d.finished) return true;
    if (!d.haveCurrent) return fileSize_ == 0;
    if (d.next < d.current.values.size()) return false;
    return d.current.endsAtLastValue && d.current.offset + d.current.bytes == fileSize_;
  }
  return AtEnd();
}

bool StreamReader::StartDecoding() {
  if (fd_ < 0 || values_ != 0 || pos_ != 0 || fileSize_ < options_.parallelFrom) return false;
  unsigned workers = options_.workers;
  if (workers == 0) workers = std::min(8u, std::thread::hardware_concurrency());
  if (workers < 2 && options_.workers == 0) return false;
  decoder_ = std::make_unique<Decoder>();
  decoder_->window = std::max(workers, 1u);
  return true;
}

double StreamReader::NextDecoded() {
  Decoder& d = *decoder_;
  const std::uint64_t piece = std::max<std::uint64_t>(options_.pieceBytes, 1);
  for (;;) {
    if (d.haveCurrent && d.next < d.current.values.size()) {
      const std::size_t i = d.next++;
      ++values_;
      line_ = 1 + static_cast<long long>(d.newlinesBefore + d.current.lines[i]);
      if (d.current.failures[i] != 0) Raise(d.current.failures[i]);
      return d.current.values[i];
    }
    if (d.finished) {
      line_ = 1 + static_cast<long long>(d.newlinesBefore);
      Raise(kErrPastEndOfFile);
    }
    if (d.haveCurrent) {
      d.newlinesBefore += d.current.newlines;
      d.haveCurrent = false;
      d.pool->Give(std::move(d.current), d.window);
      d.current = {};
    }
    while (d.ahead.size() < d.window && d.nextNominal < fileSize_) {
      d.ahead.push_back(std::async(std::launch::async, &Decoder::Decode, fd_, d.nextNominal, d.nextNominal + piece,
                                   fileSize_, piece, lenient_, d.stop, d.pool));
      d.nextNominal += piece;
    }
    if (d.ahead.empty()) {
      d.finished = true;
      continue;
    }
    Decoder::Piece next = d.ahead.front().get();
    d.ahead.pop_front();
    if (!next.alone) {
      ReadOnFrom(next.offset, 1 + static_cast<long long>(d.newlinesBefore));
      return ReadBuffered();
    }
    d.current = std::move(next);
    d.next = 0;
    d.haveCurrent = true;
  }
}

void StreamReader::ReadOnFrom(std::uint64_t offset, long long line) {
  decoder_.reset();
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) Raise(kErrDeviceIO);
  pos_ = end_ = 0;
  fileEnded_ = false;
  line_ = line;
}

void StreamReader::SkipAfterField() {
  for (;;) {
    while (pos_ < end_ && IsBlank(buffer_[pos_])) ++pos_;
    if (pos_ < end_ || Fill(1) == 0) break;
  }
  if (pos_ >= end_) return;
  const char c = Peek();
  if (c == ',') {
    ++pos_;
  } else if (c == '\r') {
    ++pos_;
    if (!AtEnd() && Peek() == '\n') {
      ++pos_;
      ++line_;
    }
  } else if (c == '\n') {
    ++pos_;
    ++line_;
  }
}

double StreamReader::SlowNumber(const char* b, const char* e) {
  const std::string_view field(b, static_cast<std::size_t>(e - b));
  double v = 0;
  if (ParseNumber(field, v)) return v;
  if (lenient_) return Val(field);
  Raise(kErrTypeMismatch);
}

double StreamReader::QuotedNumber() {
  ++pos_;  // the opening quote
  std::string field;
  for (;;) {
    if (AtEnd()) break;
    const char c = Peek();
    if (c == '"') {
      ++pos_;
      break;
    }
    if (c == '\n') ++line_;
    if (field.size() < kMaxField) field.push_back(c);
    ++pos_;
  }
  // Anything up to the delimiter after the closing quote is dropped.
  while (!AtEnd() && Peek() != ',' && !IsLineEnd(Peek())) ++pos_;
  SkipAfterField();
  if (field.empty()) return 0.0;
  return SlowNumber(field.data(), field.data() + field.size());
}

double StreamReader::ReadDouble() {
  if (decoder_) return NextDecoded();
  if (!decodingTried_) {
    decodingTried_ = true;
    if (StartDecoding()) return NextDecoded();
  }
  return ReadBuffered();
}

const double* StreamReader::ReadRun(std::size_t n, std::size_t& got) {
  got = 0;
  if (n == 0) return &single_;
  if (!decoder_ && !decodingTried_) {
    decodingTried_ = true;
    StartDecoding();
  }
  if (decoder_) {
    Decoder& d = *decoder_;
    if (d.haveCurrent && d.next < d.current.values.size()) {
      const std::size_t avail = std::min(n, d.current.values.size() - d.next);
      const std::int16_t* failures = d.current.failures.data() + d.next;
      std::size_t k = 0;
      while (k < avail && failures[k] == 0) ++k;
      if (k > 0) {
        const double* run = d.current.values.data() + d.next;
        d.next += k;
        values_ += static_cast<long long>(k);
        line_ = 1 + static_cast<long long>(d.newlinesBefore + d.current.lines[d.next - 1]);
        got = k;
        return run;
      }
    }
  }
  // A failure, the next piece or the one buffer: one value the ordinary way.
  single_ = ReadDouble();
  got = 1;
  return &single_;
}

std::size_t StreamReader::ReadSome(double* out, std::size_t n) {
  std::size_t got = 0;
  const double* run = ReadRun(n, got);
  std::memcpy(out, run, got * sizeof(double));
  return got;
}

double StreamReader::ReadBuffered() {
  for (;;) {
    const char* p = buffer_.data();
    while (pos_ < end_) {
      const char c = p[pos_];
      if (c == '\n')
        ++line_;
      else if (!IsBlank(c) && c != '\r')
        break;
      ++pos_;
    }
    if (pos_ < end_) break;
    if (Fill(1) == 0) Raise(kErrPastEndOfFile);
  }
  ++values_;
  if (Peek() == '"') return QuotedNumber();

  // Most values are short decimals whose delimiter is already in the buffer: parsed in one
  // pass where they lie.
  {
    const char* b = buffer_.data() + pos_;
    const char* limit = buffer_.data() + end_;
    double v = 0;
    const char* stop = ShortDecimal(b, limit, v);
    if (stop && stop != b && (stop < limit ? EndsValue(*stop) : fileEnded_)) {
      pos_ += static_cast<std::size_t>(stop - b);
      SkipAfterField();
      return v;
    }
  }

  std::size_t n = 0;
  for (;;) {
    const char* p = buffer_.data() + pos_;
    const std::size_t held = end_ - pos_;
    while (n < held && !EndsValue(p[n])) ++n;
    if (n < held || fileEnded_ || n >= kMaxField) break;
    Fill(held + held / 2 + 64);  // the field goes on past the bytes held
  }
  // As the whole-file reader does, the field is passed over before it is judged, so that a
  // failure leaves the reader at the next value.
  const char* b = buffer_.data() + pos_;
  double v = 0;
  if (n < kMaxField && (n == 0 || FastNumber(b, b + n, v))) {
    pos_ += n;  // an empty field between two commas reads as 0
    SkipAfterField();
    return v;
  }
  const std::string field(b, n < kMaxField ? n : kMaxField);
  if (n < kMaxField) {
    pos_ += n;
  } else {
    // Far too long for a number: judged by its start, the rest passed over.
    for (;;) {
      while (pos_ < end_ && !EndsValue(buffer_[pos_])) ++pos_;
      if (pos_ < end_ || Fill(1) == 0) break;
    }
  }
  SkipAfterField();
  return SlowNumber(field.data(), field.data() + field.size());
}

float StreamReader::ReadSingle() {
  const double d = ReadDouble();
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Raise(kErrOverflow);
  return static_cast<float>(d);
}

int16_t StreamReader::ReadInt16() { return CInt(ReadDouble()); }
int32_t StreamReader::ReadInt32() { return CLng(ReadDouble()); }

}  // namespace platform
