// The files of the division and crack-priority dialogs: their layouts, the prefill reading
// (texts as read, short files, counts the dialogs cannot show) and the step count of ".stp".
#include "femcrack/division_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "support/test_support.h"

using namespace femcrack;
using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using Lines = std::vector<std::string>;

TEST(DivisionValues, LeadingNumberOfTheTextAndItsCount) {
  EXPECT_DOUBLE_EQ(ValueOfText("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(ValueOfText(" 0.300"), 0.3);
  EXPECT_DOUBLE_EQ(ValueOfText("2m"), 2);
  EXPECT_DOUBLE_EQ(ValueOfText("abc"), 0);
  EXPECT_DOUBLE_EQ(ValueOfText(""), 0);
  EXPECT_TRUE(std::isinf(ValueOfText("1e999")) && ValueOfText("1e999") > 0);
  EXPECT_TRUE(std::isinf(ValueOfText("-1e999")) && ValueOfText("-1e999") < 0);
  // Counts round halves to the even neighbour and stay within an int.
  EXPECT_EQ(CountOfText("2.5"), 2);
  EXPECT_EQ(CountOfText("3.5"), 4);
  EXPECT_EQ(CountOfText(" 12"), 12);
  EXPECT_EQ(CountOfText("-0.4"), 0);
  EXPECT_EQ(CountOfText("1e30"), 2147483647);
  EXPECT_EQ(CountOfText("-1e999"), -2147483647 - 1);
}

TEST(DivisionFiles, VerticalDivisionOfEightLinesAndItsTextsReadBack) {
  TempDir dir;
  const std::string path = dir.file("p.f03");
  VerticalDivision v;
  v.RockLayerCount = 2;
  v.OldConcreteLayerCount = 1;
  v.NewConcreteLayerCount = 5;
  v.LowerLayerHeights = {1.5, 2, 0.5};
  v.CoverHeight = 0.1;
  v.NewLayerHeight = 0.6;
  WriteVerticalDivision(path, v);
  EXPECT_EQ(CrlfLines(ReadBytes(path)),
            (Lines{"    2", "    1", "    5", "     1.500", "     2.000", "     0.500", "     0.100", "     0.600"}));
  const VerticalDivisionText t = ReadVerticalDivision(path);
  EXPECT_TRUE(t.exists);
  EXPECT_TRUE(t.complete);
  EXPECT_EQ(t.lg, "2");
  EXPECT_EQ(t.lc, "1");
  EXPECT_EQ(t.l, "5");
  EXPECT_EQ(t.heights, (Lines{"1.500", "2.000", "0.500"}));  // without the field's blanks
  EXPECT_EQ(t.hh1, "0.100");
  EXPECT_EQ(t.hh2, "0.600");
}

TEST(DivisionFiles, HorizontalDivisionOfEightLinesAndItsTextsReadBack) {
  TempDir dir;
  const std::string path = dir.file("p.f04");
  HorizontalDivision h;
  h.HalfWidthDivisions = 8;
  h.DivisionWidths = {0.5, 1, 1.5, 0.25};
  h.RebarRowCount = 2;
  h.RebarRows = {1, 4};
  WriteHorizontalDivision(path, h);
  EXPECT_EQ(CrlfLines(ReadBytes(path)),
            (Lines{"    8", "     0.500", "     1.000", "     1.500", "     0.250", "    2", "    1", "    4"}));
  const HorizontalDivisionText t = ReadHorizontalDivision(path);
  EXPECT_TRUE(t.complete);
  EXPECT_EQ(t.nd, "8");
  EXPECT_EQ(t.widths, (Lines{"0.500", "1.000", "1.500", "0.250"}));
  EXPECT_EQ(t.nr, "2");
  EXPECT_EQ(t.rebarRows, (Lines{"1", "4"}));
}

TEST(DivisionFiles, CrackPrioritiesOfThreeSectionsTwoCracksInY) {
  TempDir dir;
  const std::string path = dir.file("p.f05");
  CrackPriorityFile f;
  f.priorities.SectionCount = 3;
  f.priorities.CrackCount = 2;
  f.priorities.Priorities = {1, 2, 3};
  f.yDirection = true;
  WriteCrackPriorities(path, f);
  EXPECT_EQ(CrlfLines(ReadBytes(path)), (Lines{"    3", "    2", "    1", "    2", "    3", "    1"}));
  const CrackPriorityText t = ReadCrackPriorities(path);
  EXPECT_TRUE(t.complete);
  EXPECT_EQ(t.nb, "3");
  EXPECT_EQ(t.cn, "2");
  EXPECT_EQ(t.priorities, (Lines{"1", "2", "3"}));
  EXPECT_EQ(t.direction, "1");
  f.yDirection = false;
  f.priorities.Priorities = {12000, 2, 3};  // wider than its field: written whole
  WriteCrackPriorities(path, f);
  EXPECT_EQ(CrlfLines(ReadBytes(path)), (Lines{"    3", "    2", "12000", "    2", "    3", "    0"}));
}

TEST(DivisionFiles, PrefillOfMissingShortAndOversizedFiles) {
  TempDir dir;
  // No file: nothing read, every text empty.
  const VerticalDivisionText none = ReadVerticalDivision(dir.file("none.f03"));
  EXPECT_FALSE(none.exists);
  EXPECT_FALSE(none.complete);
  EXPECT_TRUE(none.lg.empty() && none.heights.empty() && none.hh2.empty());

  // A short file: the values that cannot be read repeat the last one read.
  WriteBytes(dir.file("short.f04"), "    4\r\n     0.300\r\n");
  const HorizontalDivisionText h = ReadHorizontalDivision(dir.file("short.f04"));
  EXPECT_TRUE(h.exists);
  EXPECT_FALSE(h.complete);
  EXPECT_EQ(h.widths, (Lines{"0.300", "0.300"}));
  EXPECT_EQ(h.nr, "0.300");  // a count of 0: no rebar row
  EXPECT_TRUE(h.rebarRows.empty());

  // Counts beyond the dialog's rows end the reading after the count.
  const struct {
    const char* name;
    const char* bytes;
  } oversized[] = {{"a.f03", "20\r\n1\r\n5\r\n1\r\n"},
                   {"a.f04", "32\r\n1\r\n"},
                   {"b.f04", "2\r\n1\r\n11\r\n1\r\n"},
                   {"a.f05", "13\r\n1\r\n1\r\n"}};
  for (const auto& c : oversized) {
    WriteBytes(dir.file(c.name), c.bytes);
    const std::string path = dir.file(c.name);
    const std::string ext = path.substr(path.size() - 4);
    SCOPED_TRACE(c.name);
    if (ext == ".f03") {
      const VerticalDivisionText t = ReadVerticalDivision(path);
      EXPECT_FALSE(t.complete);
      EXPECT_TRUE(t.heights.empty());
      EXPECT_TRUE(t.hh1.empty());
    } else if (ext == ".f04") {
      const HorizontalDivisionText t = ReadHorizontalDivision(path);
      EXPECT_FALSE(t.complete);
      EXPECT_LE(t.widths.size(), 15u);
      EXPECT_TRUE(t.rebarRows.empty());
    } else {
      const CrackPriorityText t = ReadCrackPriorities(path);
      EXPECT_FALSE(t.complete);
      EXPECT_TRUE(t.priorities.empty());
    }
  }
}

TEST(DivisionFiles, StepCountIsTheSecondHeaderValueOfTheSteps) {
  const struct {
    const char* bytes;
    int error;  // 0: read
    int steps;  // CrackStepCount afterwards (from 99)
  } cases[] = {
      {"2\r\n120\r\n1\r\n0\r\n0 0 2004 5 10 0 20 0 0\r\n", 0, 120},
      {"2,8,1,0", 0, 8},
      {"2 7", platform::kErrPastEndOfFile, 7},  // the second was read before the end
      {"2", platform::kErrPastEndOfFile, 99},
      {"2 steps 1 0", platform::kErrTypeMismatch, 99},
      {"2 40000 1 0", platform::kErrOverflow, 99},
      {"", platform::kErrPastEndOfFile, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    platform::StreamReader in = platform::StreamReader::FromBytes(c.bytes);
    int16_t steps = 99;
    int error = 0;
    try {
      ReadStepCount(in, steps);
    } catch (const platform::PlatformError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(steps, c.steps);
  }
}
