// Text the program formats itself from numbers goes to the file without the search for
// characters to convert; text that may need converting still is converted, all of it.
#include <gtest/gtest.h>

#include <string>

#include "resultfiles/text_writer.h"
#include "support/test_support.h"

using resultfiles::TextWriter;
using testsupport::ReadBytes;
using testsupport::TempDir;

TEST(TextWriterAscii, NumbersGoOutAsTheyStandAcrossFlushes) {
  TempDir dir;
  std::string expected;
  TextWriter w(dir.file("n.tmp"));
  for (int i = 0; i < 100000; ++i) {
    const std::string line = "   " + std::to_string(i % 10) + "  1.000E+01 -2.500E-03\r\n";
    w.AsciiBuffer().append(line);
    expected += line;
    w.MaybeFlush();
  }
  w.Close();
  EXPECT_EQ(ReadBytes(dir.file("n.tmp")), expected);
}

TEST(TextWriterAscii, TextGivenTheOtherWaysIsStillConverted) {
  TempDir dir;
  {
    TextWriter w(dir.file("put.tmp"));
    w.AsciiBuffer().append("   1 ");
    w.PutLine("温度");
    w.AsciiBuffer().append("   2\r\n");
    w.Close();
  }
  EXPECT_EQ(ReadBytes(dir.file("put.tmp")), "   1 \x89\xb7\x93\x78\r\n   2\r\n");
  {
    // A flush of numbers before the text that needs converting, then Buffer().
    TextWriter w(dir.file("buffer.tmp"));
    w.AsciiBuffer().append(std::string(1 << 20, '1')).append("\r\n");
    w.MaybeFlush();
    w.Buffer().append("温度\r\n");
    w.AsciiBuffer().append("2\r\n");
    w.Close();
  }
  EXPECT_EQ(ReadBytes(dir.file("buffer.tmp")), std::string(1 << 20, '1') + "\r\n\x89\xb7\x93\x78\r\n2\r\n");
}

TEST(TextWriterAscii, TextAlreadyInCp932GoesOutAsItStands) {
  TempDir dir;
  const std::string heading = "\x89\xb7\x93\x78\r\n";  // "温度" in CP932
  std::string expected;
  TextWriter w(dir.file("cp932.tmp"));
  for (int i = 0; i < 30000; ++i) {  // more than one flush
    w.Cp932Buffer() += heading;
    w.AsciiBuffer() += "  12.50  13.75\r\n";
    expected += heading + "  12.50  13.75\r\n";
    w.MaybeFlush();
  }
  w.Close();
  EXPECT_EQ(ReadBytes(dir.file("cp932.tmp")), expected);
}
