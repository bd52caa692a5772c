// The strength files: ".wc1" correction factors, the ".yng" E / ft table (its strict reader
// for the CP data set and the lenient one of the manual table) and the surface ".s02".
#include "stressinput/strength_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/test_support.h"

namespace {

using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

int FailureOf(const std::string& path, int rows) {
  try {
    (void)stressinput::ReadManualStrengthTable(path, rows);
  } catch (const platform::PlatformError& e) {
    return e.number();
  }
  return 0;
}

TEST(YoungCorrectionFile, WritesDayAndFactorInFixedColumnsAndReadsThemBack) {
  TempDir dir;
  const std::string path = dir.file("p.wc1");
  stressinput::YoungAgeFactors f = stressinput::kDefaultYoungAgeFactors;
  f[6] = 0.9876;  // shown with three decimals
  stressinput::WriteYoungCorrection(path, f);
  const std::vector<std::string> expected = {"    1     0.730", "    2     0.730", "    3     0.730", "    4     0.865",
                                             "    5     1.000", "    6     0.988", "    7     1.000"};
  EXPECT_EQ(CrlfLines(ReadBytes(path)), expected);

  stressinput::YoungAgeFactors back{};
  stressinput::ReadYoungCorrection(path, back);
  EXPECT_DOUBLE_EQ(back[4], 0.865);
  EXPECT_DOUBLE_EQ(back[6], 0.988);
}

TEST(YoungCorrectionFile, LenientReadKeepsWhatCannotBeRead) {
  TempDir dir;
  const std::string path = dir.file("p.wc1");
  const stressinput::YoungAgeFactors defaults = stressinput::kDefaultYoungAgeFactors;
  const struct {
    const char* text;  // nullptr: no file
    stressinput::YoungAgeFactors expected;
  } cases[] = {
      {nullptr, defaults},
      {"", defaults},
      // Short: days 1 and 2 read, the rest keep the defaults.
      {"1 0.5\r\n2 0.6\r\n", {0, 0.5, 0.6, 0.73, 0.865, 1, 1, 1}},
      // A factor that is no number is passed over; the reading goes on with the next day.
      {"1 0.5\r\n2 x\r\n3 0.7\r\n", {0, 0.5, 0.73, 0.7, 0.865, 1, 1, 1}},
      // The day is not checked; a day that is no number is passed over alike.
      {"9 0.1\r\nq 0.2\r\n", {0, 0.1, 0.2, 0.73, 0.865, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    if (c.text)
      WriteBytes(path, c.text);
    else
      std::remove(path.c_str());
    stressinput::YoungAgeFactors f = defaults;
    stressinput::ReadYoungCorrection(path, f);
    for (int j = 1; j <= 7; ++j) EXPECT_DOUBLE_EQ(f[j], c.expected[j]) << (c.text ? c.text : "(none)") << " day " << j;
  }
}

TEST(ManualStrengthHistoryFile, WritesRowsInFixedColumnsAndTheStrictReaderTakesThem) {
  TempDir dir;
  const std::string path = dir.file("p.yng");
  model::Array2<double> table(3, 2);
  table(1, 1) = 23500;
  table(1, 2) = 2.2;
  table(3, 1) = 1234.56789;
  table(3, 2) = -0.5;
  stressinput::WriteManualStrengthHistory(path, 3, table);
  const std::vector<std::string> expected = {"    1     2.3500E+04     2.2000E+00",
                                             "    2     0.0000E+00     0.0000E+00",
                                             "    3     1.2346E+03    -5.0000E-01"};
  EXPECT_EQ(CrlfLines(ReadBytes(path)), expected);

  const stressinput::ManualStrengthTable back = stressinput::ReadManualStrengthTable(path, 3);
  ASSERT_EQ(back.E.size(), 4u);
  EXPECT_EQ(back.E[0], 0.0f);
  EXPECT_EQ(back.E[1], 23500.0f);
  EXPECT_EQ(back.ft[1], 2.2f);
  EXPECT_EQ(back.E[3], 1234.6f);
  EXPECT_EQ(back.ft[3], -0.5f);
  // Fewer rows than the file holds are fine.
  EXPECT_EQ(stressinput::ReadManualStrengthTable(path, 1).E.size(), 2u);

  // A table smaller than the rows asked for is refused before the file is touched.
  EXPECT_THROW(stressinput::WriteManualStrengthHistory(path, 4, table), platform::PlatformError);
  EXPECT_EQ(CrlfLines(ReadBytes(path)), expected);
}

TEST(ManualStrengthHistoryFile, StrictReaderRaisesOnMissingShortAndBadFiles) {
  TempDir dir;
  const std::string path = dir.file("p.yng");
  EXPECT_EQ(FailureOf(path, 2), platform::kErrFileNotFound);
  const struct {
    const char* text;
    int failure;
  } cases[] = {
      {"    1     1.0000E+04     1.0000E+00\r\n", platform::kErrPastEndOfFile},
      {"    1     1.0000E+04\r\n", platform::kErrPastEndOfFile},
      {"    1     1.0000E+04     abc\r\n    2 1 1\r\n", platform::kErrTypeMismatch},
      {"    1     1E+99     1\r\n    2 1 1\r\n", platform::kErrOverflow},
      {"    1     1     1\r\n    2 1 1\r\n", 0},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.text);
    EXPECT_EQ(FailureOf(path, 2), c.failure) << c.text;
  }
  EXPECT_EQ(FailureOf(path, -1), platform::kErrSubscript);
}

TEST(ManualStrengthHistoryFile, LenientReaderKeepsRowsTheFileDoesNotCover) {
  TempDir dir;
  const std::string path = dir.file("p.yng");
  model::Array2<double> table(4, 2);
  for (int i = 1; i <= 4; ++i) table(i, 1) = table(i, 2) = 100 + i;

  // No file: nothing changes; all four rows have E > 0.
  EXPECT_EQ(stressinput::ReadManualStrengthHistory(path, 4, table), 4);
  EXPECT_EQ(table(2, 2), 102);

  // Row 1 read, row 2's E is no number (passed over), the file ends inside row 3.
  WriteBytes(path, "1 0 0.5\r\n2 x 0.7\r\n3 5\r\n");
  EXPECT_EQ(stressinput::ReadManualStrengthHistory(path, 4, table), 3);  // rows 2, 3, 4
  const double expected[5][2] = {{0, 0}, {0, 0.5}, {102, 0.7}, {5, 103}, {104, 104}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(table(i, 1), expected[i][0]) << i;
    EXPECT_EQ(table(i, 2), expected[i][1]) << i;
  }

  // A table too small for the rows grows, keeping what it held.
  model::Array2<double> small(1, 2);
  small(1, 1) = 7;
  WriteBytes(path, "1 0 0\r\n2 3 4\r\n3 5 6\r\n");
  EXPECT_EQ(stressinput::ReadManualStrengthHistory(path, 3, small), 2);
  EXPECT_EQ(small.UBound1(), 3);
  EXPECT_EQ(small(3, 2), 6);
}

TEST(SurfaceStrengthParametersFile, FiveFieldsOfWidthTen) {
  TempDir dir;
  const std::string path = dir.file("p.s02");
  // Ordinary Portland cement, 24 N/mm2 at 28 days: (4.5 + 28 x 0.95) / 28 x 24 = 26.657...
  stressinput::WriteSurfaceStrengthParameters(path, {(4.5 + 28 * 0.95) / 28 * 24, 4.5, 0.95, 0.44, 4700});
  const std::vector<std::string> expected = {"      26.7", "       4.5", "      0.95", "      0.44", "      4700"};
  EXPECT_EQ(CrlfLines(ReadBytes(path)), expected);
}

}  // namespace
