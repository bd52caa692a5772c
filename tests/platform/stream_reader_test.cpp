// The streaming free-format reader against the whole-file reader whose rules it follows.
#include "platform/stream_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "support/test_support.h"

namespace {

using platform::PlatformError;
using platform::StreamReader;
using platform::TextReader;

// What a reader yields for `count` reads: the values, then the failure that ended it (0: none).
struct Outcome {
  std::vector<double> values;
  int failure = 0;
  bool operator==(const Outcome& o) const {
    if (failure != o.failure || values.size() != o.values.size()) return false;
    for (std::size_t i = 0; i < values.size(); ++i)
      if (!(values[i] == o.values[i]) && !(std::isnan(values[i]) && std::isnan(o.values[i]))) return false;
    return true;
  }
};

template <class Reader>
Outcome ReadAll(Reader& r, bool lenient, int count = 64) {
  r.SetLenientNumbers(lenient);
  Outcome o;
  try {
    for (int i = 0; i < count; ++i) o.values.push_back(r.ReadDouble());
  } catch (const PlatformError& e) {
    o.failure = e.number();
  }
  return o;
}

Outcome Streamed(const std::string& text, bool lenient) {
  StreamReader r = StreamReader::FromBytes(text);
  return ReadAll(r, lenient);
}
Outcome Whole(const std::string& text, bool lenient) {
  TextReader r = TextReader::FromText(text);
  return ReadAll(r, lenient);
}

std::string Show(const Outcome& o) {
  std::string s;
  for (double v : o.values) s += std::to_string(v) + " ";
  return s + "| failure " + std::to_string(o.failure);
}

TEST(StreamReader, FollowsTheFreeFormatRulesOfTheWholeFileReader) {
  const char* cases[] = {
      "1 2 3",
      "  1.5E+01,  -2.25e-3\r\n  7\r\n",
      "1,,2",        // an empty field between commas is 0
      "1 , 2\r\n3",  // blanks around a comma
      "1,\r\n2",     // a comma at the end of a line ends that field only
      "\r\n\r\n  4\r\n\r\n",
      ".5 -.25 5. +3 -0",
      "\"12.5\",\"  7 \", \"\"",                             // quoted numbers
      "\"3\"xyz,4",                                          // text after a closing quote is dropped
      "1E400",                                               // overflow: 6
      "1E0000000000000000005 2E99999999999 3E-99999999999",  // long exponents
      "1E-400 2",                                            // underflow reads as 0
      "12abc 5",                                             // not a number: 13 (or its leading number)
      "abc",
      "1e 2",
      "1e+ 2",
      "inf nan",
      "+-5",
      "0x10",
      "1\t2\t3",
      "1\n2\r3",
      "-",
      ".",
      "1.2.3",
      "\"unterminated 5",
      "9.999E+00 1.000E+01 -3.200E+00",
      "１２",  // full-width digits are text
  };
  for (const char* text : cases) {
    for (bool lenient : {false, true}) {
      const Outcome whole = Whole(text, lenient);
      const Outcome streamed = Streamed(text, lenient);
      EXPECT_TRUE(whole == streamed) << "\"" << text << "\" lenient=" << lenient << "\n whole:    " << Show(whole)
                                     << "\n streamed: " << Show(streamed);
    }
  }
}

TEST(StreamReader, EndsWith62AndRefusesTextWith13) {
  StreamReader r = StreamReader::FromBytes("1 x\r\n");
  EXPECT_EQ(r.ReadDouble(), 1.0);
  try {
    r.ReadDouble();
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrTypeMismatch);
  }
  try {
    r.ReadDouble();
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrPastEndOfFile);
  }
  EXPECT_TRUE(r.Eof());
}

TEST(StreamReader, IntegersRoundHalfToEvenAndOverflowBeyondSixteenBits) {
  StreamReader r = StreamReader::FromBytes("2.5 3.5 -2.5 32767 32768");
  EXPECT_EQ(r.ReadInt16(), 2);
  EXPECT_EQ(r.ReadInt16(), 4);
  EXPECT_EQ(r.ReadInt16(), -2);
  EXPECT_EQ(r.ReadInt16(), 32767);
  EXPECT_THROW(r.ReadInt16(), PlatformError);
}

TEST(StreamReader, FieldsAcrossBufferBoundariesAndLinesAreCounted) {
  // A file several buffers long whose fields straddle every boundary, read from disk with
  // the smallest buffer, against the whole-file reader.
  std::mt19937 rng(7);
  std::string text;
  const char* pieces[] = {" ", ",", "\r\n", "  ", " , ", "\t"};
  for (int i = 0; i < 6000; ++i) {
    std::uniform_real_distribution<double> v(-1e4, 1e4);
    char field[40];
    std::snprintf(field, sizeof field, i % 3 == 0 ? "%.3E" : "%.6f", v(rng));
    text += field;
    text += pieces[rng() % 6];
  }
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir.file("many.tmp"), text);
  platform::StreamOptions serial;
  serial.bufferBytes = 100;  // raised to the minimum
  serial.parallelFrom = ~std::size_t{0};
  StreamReader streamed(dir.file("MANY.TMP"), serial);  // found whatever the case
  TextReader whole = TextReader::FromText(text);
  long long lines = 1;
  for (int i = 0; i < 6000; ++i) {
    ASSERT_EQ(streamed.ReadDouble(), whole.ReadDouble()) << "value " << i;
    ASSERT_EQ(streamed.ValuesRead(), i + 1);
  }
  for (char c : text) lines += c == '\n';
  EXPECT_TRUE(streamed.Eof());
  EXPECT_EQ(streamed.Line(), lines);
}

TEST(StreamReader, MissingFileIs53AndAHugeFieldStaysBounded) {
  testsupport::TempDir dir;
  try {
    StreamReader r(dir.file("none.tmp"));
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrFileNotFound);
  }
  // A field of a megabyte is judged by its start (digits: an overflow; text: 0 when
  // lenient) and passed over, so the next value is read, and the buffer stays small.
  const std::string huge = "1 " + std::string(1 << 20, '7') + " 2 " + std::string(1 << 20, 'x') + " 3";
  testsupport::WriteBytes(dir.file("huge.dat"), huge);
  platform::StreamOptions small;
  small.bufferBytes = 4096;
  small.parallelFrom = ~std::size_t{0};
  StreamReader r(dir.file("huge.dat"), small);
  r.SetLenientNumbers(true);
  EXPECT_EQ(r.ReadDouble(), 1.0);
  try {
    r.ReadDouble();
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrOverflow);
  }
  EXPECT_EQ(r.ReadDouble(), 2.0);
  EXPECT_EQ(r.ReadDouble(), 0.0);
  EXPECT_EQ(r.ReadDouble(), 3.0);
}

// What one reader gives, read after read: value or failure, line and end of file.
struct Step {
  double value = 0;
  int failure = 0;
  long long line = 0;
  bool eof = false;
  bool operator==(const Step& o) const {
    return value == o.value && failure == o.failure && line == o.line && eof == o.eof;
  }
};

std::vector<Step> Steps(StreamReader& r, int reads) {
  std::vector<Step> out;
  for (int i = 0; i < reads; ++i) {
    Step s;
    try {
      s.value = r.ReadDouble();
    } catch (const PlatformError& e) {
      s.failure = e.number();
    }
    s.line = r.Line();
    s.eof = r.Eof();
    out.push_back(s);
    if (s.failure == platform::kErrPastEndOfFile) break;
  }
  return out;
}

TEST(StreamReader, DecodingAheadInPiecesGivesWhatTheOneBufferGives) {
  // Texts with blank lines, commas, failures, a quoted field over a line end and a line
  // longer than a piece, cut into pieces of a few bytes: every read agrees with the
  // reading in one buffer (value, failure, line, end of file), and the values with the
  // whole-file reader's.
  std::mt19937 rng(11);
  const char* atoms[] = {"1.5E+01",  "-2", " ",  "  ",    ",",  "\r\n", "\n",
                         "\r\n\r\n", "7",  "x1", "1E999", ".5", "\t",   "123456789012345678901234567890",
                         "-0"};
  testsupport::TempDir dir;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int atomsInText = 5 + static_cast<int>(rng() % 120);
    for (int i = 0; i < atomsInText; ++i) text += atoms[rng() % std::size(atoms)];
    if (round % 10 == 3) text.insert(text.size() / 2, " \"4\r\n5\" ");
    if (round % 10 == 5) text += "\r\n" + std::string(200, '9') + " 3\r\n";
    const bool lenient = round % 3 == 0;
    testsupport::WriteBytes(dir.file("t.tmp"), text);

    platform::StreamOptions serial;
    serial.parallelFrom = ~std::size_t{0};
    StreamReader one(dir.file("t.tmp"), serial);
    one.SetLenientNumbers(lenient);
    platform::StreamOptions pieces;
    pieces.parallelFrom = 0;
    pieces.pieceBytes = 3 + rng() % 40;
    pieces.workers = 1 + rng() % 3;
    StreamReader ahead(dir.file("t.tmp"), pieces);
    ahead.SetLenientNumbers(lenient);

    const std::vector<Step> a = Steps(one, 400), b = Steps(ahead, 400);
    ASSERT_EQ(a.size(), b.size()) << "round " << round;
    for (std::size_t i = 0; i < a.size(); ++i)
      ASSERT_TRUE(a[i] == b[i]) << "round " << round << " read " << i << ": " << a[i].value << "/" << b[i].value
                                << " failure " << a[i].failure << "/" << b[i].failure << " line " << a[i].line << "/"
                                << b[i].line << " eof " << a[i].eof << "/" << b[i].eof;
    TextReader whole = TextReader::FromText(text);
    whole.SetLenientNumbers(lenient);
    const Outcome w = ReadAll(whole, lenient, 400);
    for (std::size_t i = 0; i < w.values.size(); ++i) ASSERT_EQ(w.values[i], a[i].failure ? 0.0 : a[i].value);
  }
}

TEST(StreamReader, LargeFilesAreDecodedAhead) {
  testsupport::TempDir dir;
  std::string text;
  for (int i = 0; i < 200000; ++i) text += i % 10 == 9 ? "   1.234E+01\r\n" : "  -5.678E-01";
  testsupport::WriteBytes(dir.file("big.tmp"), text);
  platform::StreamOptions options;
  options.parallelFrom = 1 << 20;
  options.pieceBytes = 64 << 10;
  options.workers = 3;
  StreamReader r(dir.file("big.tmp"), options);
  double sum = 0;
  for (int i = 0; i < 200000; ++i) sum += r.ReadDouble();
  EXPECT_TRUE(r.DecodingAhead());
  EXPECT_NEAR(sum, 20000 * 12.34 - 180000 * 0.5678, 1e-6);
  EXPECT_EQ(r.Line(), 20001);
  EXPECT_TRUE(r.Eof());
  EXPECT_THROW(r.ReadDouble(), PlatformError);
}

}  // namespace
