#include "stressinput/restraint_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace si = stressinput;
using si::RestraintTexts;
using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

TEST(RestraintInput, CheckFindsTheLastProblem) {
  const RestraintTexts ok{"2.2", "0.5", "-0.1"};
  struct Case {
    const char* what;
    std::vector<RestraintTexts> lifts;
    si::RestraintProblem expected;
  } cases[] = {
      {"both ends of the range", {ok, {"-0.1", "2.2", "0"}}, si::kRestraintFine},
      {"no lifts", {}, si::kRestraintFine},
      {"2.21", {ok, {"2.21", "1", "1"}}, si::kRestraintOutOfRange},
      {"-0.11", {{"1", "1", "-0.11"}}, si::kRestraintOutOfRange},
      {"empty RM1", {ok, {"1", "", "1"}}, si::kRestraintEmptyBox},
      // Page 1 out of range, page 2 empty: the empty box is found later and wins; and back.
      {"range then empty", {{"3", "1", "1"}, {"1", "", "1"}}, si::kRestraintEmptyBox},
      {"empty then range", {{"1", "", "1"}, {"3", "1", "1"}}, si::kRestraintOutOfRange},
      // A text that is not a number reads as 0, which is in range.
      {"letters and a blank", {{"abc", " ", "0"}}, si::kRestraintFine},
  };
  for (const Case& c : cases) EXPECT_EQ(si::CheckRestraint(c.lifts), c.expected) << c.what;
  EXPECT_STREQ(si::RestraintProblemMessage(si::kRestraintEmptyBox), si::kRestraintEmptyMessage);
  EXPECT_STREQ(si::RestraintProblemMessage(si::kRestraintOutOfRange), si::kRestraintRangeMessage);
}

TEST(RestraintInput, LiftCountAboveTenIsRefused) {
  EXPECT_EQ(si::RestraintLiftCountProblem(10), "");
  EXPECT_EQ(si::RestraintLiftCountProblem(0), "");
  EXPECT_NE(si::RestraintLiftCountProblem(11).find("11"), std::string::npos);
}

TEST(RestraintInput, RestraintFileLayout) {
  // Two decimals, right-justified in 10 columns; a third decimal is rounded away.
  const std::string text = si::RestraintFileText({{"2.2", "0.5", "-0.1"}, {"1.234", "0", "x"}, {"1", "1", "1"}});
  EXPECT_EQ(CrlfLines(text),
            (std::vector<std::string>{"      2.20      0.50     -0.10", "      1.23      0.00      0.00",
                                      "      1.00      1.00      1.00"}));
  EXPECT_EQ(si::RestraintFileText({}), "");
}

class RestraintSave : public ::testing::Test {
 protected:
  void SetUp() override {
    m.BasePath = dir.file("wall");
    m.BarCount = 12;
    m.SurfaceDesignStrength = 24;
    m.SurfaceCoefficients[1] = 0.95f;
    m.SurfaceCoefficients[2] = 200000;
    m.ExpansionCoefficient = 0.00001;
    m.SteelYoungModulus = 200000;
    m.CrackIndexLimit = 1.0;
    m.TipReleaseLength = 1.5f;
  }
  std::string Bars(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + ", " + std::to_string(i) + ".25, 0.5, 3.87\r\n";
    return s;
  }
  testsupport::TempDir dir;
  model::ThermalMesh m;
  platform::ScopedFakeUI ui;
};

TEST_F(RestraintSave, CPChainWritesOneLinePerLift) {
  m.InputMode = "RNRM";
  ASSERT_TRUE(si::SaveRestraint(m, {{"1", "2", "0"}, {"0.5", "0.5", "0.5"}, {"1", "1", "1"}}));
  EXPECT_EQ(CrlfLines(ReadBytes(dir.file("wall.-pr"))).size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("wall.inp")));
  // No lifts: an empty file.
  ASSERT_TRUE(si::SaveRestraint(m, {}));
  EXPECT_EQ(ReadBytes(dir.file("wall.-pr")), "");
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(RestraintSave, SurfaceChainWritesTheSurfaceInput) {
  m.InputMode = si::kSurfaceRestraintMode;
  WriteBytes(dir.file("wall.bar"), Bars(12));
  ASSERT_TRUE(si::SaveRestraint(m, {{"0.1", "0.2", "0.3"}, {"0.95", "1.04", "-0.05"}}));
  EXPECT_EQ(CrlfLines(ReadBytes(dir.file("wall.s03"))).size(), 2u);
  const auto lines = CrlfLines(ReadBytes(dir.file("wall.inp")));
  ASSERT_EQ(lines.size(), 18u);  // six lines, then the twelve bars
  EXPECT_EQ(lines[0], "    0    0");
  EXPECT_EQ(lines[1], "   12");
  // 24 → 2.4E+01, 0.95 → 9.5E-01, 200000 → 2.0E+05; the expansion coefficient keeps three digits.
  EXPECT_EQ(lines[2], "     2.4E+01     9.5E-01     2.0E+05     0.0E+00     0.0E+00    1.00E-05");
  EXPECT_EQ(lines[3], "     1.5E+00     0.0E+00     0.0E+00     0.0E+00");
  EXPECT_EQ(lines[4], "     2.0E+05     1.0E+00");
  // Only the last lift, to two significant digits.
  EXPECT_EQ(lines[5], "     9.5E-01     1.0E+00    -5.0E-02");
  EXPECT_EQ(lines[6], "    1            1.3            0.5            3.9");
  EXPECT_EQ(lines[17], "   12           12.3            0.5            3.9");
}

TEST_F(RestraintSave, SurfaceChainWithoutLiftsWritesZeros) {
  m.InputMode = si::kSurfaceRestraintMode;
  WriteBytes(dir.file("wall.bar"), "");
  ASSERT_TRUE(si::SaveRestraint(m, {}));
  EXPECT_EQ(ReadBytes(dir.file("wall.s03")), "");
  const auto lines = CrlfLines(ReadBytes(dir.file("wall.inp")));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5], "     0.0E+00     0.0E+00     0.0E+00");
}

TEST_F(RestraintSave, MissingOrBrokenBarsTouchNothing) {
  m.InputMode = si::kSurfaceRestraintMode;
  WriteBytes(dir.file("wall.s03"), "old s03");
  WriteBytes(dir.file("wall.inp"), "old inp");
  EXPECT_FALSE(si::SaveRestraint(m, {{"1", "1", "1"}}));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find(dir.file("wall.bar")), std::string::npos);
  WriteBytes(dir.file("wall.bar"), "1, 2.0, 3.0\r\n");  // a record cut short
  EXPECT_FALSE(si::SaveRestraint(m, {{"1", "1", "1"}}));
  EXPECT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ReadBytes(dir.file("wall.s03")), "old s03");
  EXPECT_EQ(ReadBytes(dir.file("wall.inp")), "old inp");
}

TEST_F(RestraintSave, AFailedWriteIsReportedAndTheOldFileStays) {
  m.InputMode = "RNRM";
  WriteBytes(dir.file("wall.-pr"), "old");
  std::filesystem::permissions(dir.file("wall.-pr"), std::filesystem::perms::owner_read);
  EXPECT_FALSE(si::SaveRestraint(m, {{"1", "1", "1"}}));
  EXPECT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ReadBytes(dir.file("wall.-pr")), "old");
}

TEST(RestraintInput, BarRecordsAreCopiedInFileOrder) {
  const auto bars = si::ReadSurfaceBarsFromText("3 1.5 2.5 0.75\r\n1,0,0,1\r\n\r\n");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].number, 3);
  EXPECT_EQ(bars[1].number, 1);
  EXPECT_FLOAT_EQ(bars[0].area, 0.75f);
  EXPECT_THROW(si::ReadSurfaceBarsFromText("1 2 x 3"), platform::PlatformError);
  EXPECT_THROW(si::ReadSurfaceBarsFromText("70000 1 1 1"), platform::PlatformError);
}

}  // namespace
