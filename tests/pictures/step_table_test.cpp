// The step dialog's table: what it reads of the heat analysis's step file and the text of
// its rows.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "pictures/step_table.h"
#include "platform/fake_ui.h"
#include "platform/stream_reader.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

namespace {

using Cells = std::array<std::string, 7>;

class StepTableTest : public ::testing::Test {
 protected:
  void SetUp() override { model::ResetModel(); }
  std::string Write(const std::string& text) {
    resultfiles::WriteTextFile(dir.file("p.stp"), text);
    return dir.file("p");
  }
  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

TEST_F(StepTableTest, ReadsTheHeatRunsStepTableAndLeavesTheModelAlone) {
  model::Model().StepCount = 77;
  model::Model().LiftCount = 5;
  pictures::StepTable t;
  ASSERT_TRUE(pictures::ReadStepData(testsupport::Fixture("heat-strip/strip"), t));
  EXPECT_EQ(t.LiftCount, 1);
  EXPECT_EQ(t.StepCount, 3);
  EXPECT_EQ(t.StepsRead, 4);
  EXPECT_EQ(pictures::StepRowCells(t, 0), (Cells{" 0", " 0", " 0", " 2024", " 4", " 1", " 0"}));
  // 30 hours: 1.25 days; the hour written "06.00" reads as 6.
  EXPECT_EQ(pictures::StepRowCells(t, 3), (Cells{" 3", " 30", " 1.25", " 2024", " 4", " 2", " 6"}));
  EXPECT_EQ(model::Model().StepCount, 77);
  EXPECT_EQ(model::Model().LiftCount, 5);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StepTableTest, DaysAreRoundedToTwoDecimalsThenShownPlainly) {
  // Two lifts: three skipped values per lift record and one rise per lift in each step.
  const std::string base = Write(
      "2\r\n2\r\n8\r\n3\r\n"
      "0 4 1\r\n2 8 3\r\n"
      "0 0.00 2024 4 1 00.00 10.00 0.0 0.0\r\n"
      "1 6.00 2024 4 1 06.00 10.00 1.5 0.0\r\n"
      "2 13.00 2024 4 1 13.00 10.00 2.5 0.0\r\n");
  pictures::StepTable t;
  ASSERT_TRUE(pictures::ReadStepData(base, t));
  EXPECT_EQ(pictures::StepRowCells(t, 1)[2], " .25");
  // 13 / 24 = 0.5416..: the figure shown is 0.54.
  EXPECT_EQ(pictures::StepRowCells(t, 2)[2], " .54");
  EXPECT_EQ(pictures::StepRowCells(t, 2)[6], " 13");
}

TEST_F(StepTableTest, AMissingOrBadTableIsReportedAndOffersNoStep) {
  struct Case {
    const char* text;  // nullptr: no file
    const char* start;
  };
  const Case cases[] = {
      {nullptr, "Error Number =  53\r"},
      // A header asking for more steps than the analysis can hold: nothing is allocated.
      {"1\r\n30000\r\n6\r\n2\r\n0 6 2\r\n", "Error Number =  9\r"},
      {"1\r\n3\r\n6\r\n2\r\n0 6 2\r\n0 0.00 2024 4 1 00.00 10.00 0.0\r\n1 10.00 2024", "Error Number =  62\r"},
      {"1\r\n3\r\n6\r\n2\r\n0 6 2\r\n0 zero 2024 4 1 00.00 10.00 0.0\r\n", "Error Number =  13\r"},
  };
  for (const Case& c : cases) {
    ui->messages.clear();
    std::string base = dir.file("none");
    if (c.text) base = Write(c.text);
    pictures::StepTable t;
    EXPECT_FALSE(pictures::ReadStepData(base, t));
    EXPECT_EQ(t.StepCount, -1);
    EXPECT_FALSE(t.StepHours.Allocated());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text.rfind(c.start, 0), 0u) << ui->messages[0].text;
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  }
}

TEST_F(StepTableTest, AShortTableKeepsTheStepsItRead) {
  auto in = platform::StreamReader::FromBytes("1 3 6 2\r\n0 6 2\r\n0 0.00 2024 4 1 00.00 10.00 0.0\r\n1 10.0", "p.stp");
  pictures::StepTable t;
  EXPECT_THROW(pictures::LoadStepTable(in, t), platform::PlatformError);
  EXPECT_EQ(t.StepsRead, 1);
  EXPECT_EQ(t.StepHours(1), 10.0);
}

TEST_F(StepTableTest, AStepTableOfStepZeroOnly) {
  const std::string base = Write("1\r\n0\r\n4\r\n1\r\n0 4 1\r\n0 0.00 2024 4 1 00.00 10.00 0.0\r\n");
  pictures::StepTable t;
  ASSERT_TRUE(pictures::ReadStepData(base, t));
  EXPECT_EQ(t.StepCount, 0);
  EXPECT_EQ(t.StepsRead, 1);
}

// The CP run's steps: CP step k at the k-th age of ".-pt", from the placing of the region's
// first lift, which the first record of ".csp" dates. Rows worked out by hand.
TEST_F(StepTableTest, TheCPRunsStepsCountFromThePlacingOfTheRegion) {
  struct Case {
    const char* csp;
    const char* ages;
    std::vector<std::pair<int, Cells>> rows;
  };
  const Case cases[] = {
      // Lifts 2 and 3 of a project whose lift 2 was placed on 2027/4/21 at midnight, 480 h
      // after lift 1: the region's own hours start at 0. 101 days on is 2027/7/31.
      {"  120\r\n    0       0.0  2027   4  21   0\r\n    1       3.0  2027   4  21   3\r\n",
       "      0.00\r\n      0.13\r\n      1.75\r\n    101.00\r\n",
       {{0, {" 0", " 0", " 0", " 2027", " 4", " 21", " 0"}},
        {1, {" 1", " 0", " 0", " 2027", " 4", " 21", " 0"}},
        // 0.13 days are 3.12 h: 3 o'clock.
        {2, {" 2", " 3.12", " .13", " 2027", " 4", " 21", " 3"}},
        {3, {" 3", " 42", " 1.75", " 2027", " 4", " 22", " 18"}},
        {4, {" 4", " 2424", " 101", " 2027", " 7", " 31", " 0"}}}},
      // Placed at 9 o'clock on the last day of a year; ages with blanks and line ends as the
      // reader takes them. 0.33 days are 7.92 h: to the hour, 17 o'clock.
      {"2 0 0 2026 12 31 9 1 24 2027 1 1 9",
       "0 0.33\r\n1.5\r\n\r\n",
       {{2, {" 2", " 7.92", " .33", " 2026", " 12", " 31", " 17"}},
        {3, {" 3", " 36", " 1.5", " 2027", " 1", " 1", " 21"}}}},
  };
  for (const Case& c : cases) {
    resultfiles::WriteTextFile(dir.file("r.csp"), c.csp);
    resultfiles::WriteTextFile(dir.file("r.-pt"), c.ages);
    // The thermal table, were it read, would give other rows.
    resultfiles::WriteTextFile(dir.file("r.stp"), "1 4 0 0\r\n0 6 2\r\n");
    pictures::StepTable t;
    ASSERT_TRUE(pictures::ReadRegionStepData(dir.file("r"), t)) << c.csp;
    EXPECT_EQ(t.StepCount, static_cast<int>(c.rows.back().first));
    EXPECT_EQ(t.StepsRead, t.StepCount + 1);
    for (const auto& [step, cells] : c.rows) EXPECT_EQ(pictures::StepRowCells(t, step), cells) << step;
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StepTableTest, MissingOrBadRegionStepsAreReportedAndOfferNoStep) {
  struct Case {
    const char* csp;   // nullptr: no file
    const char* ages;  // nullptr: no file
    const char* start;
  };
  const Case cases[] = {
      {nullptr, "0.00\r\n", "Error Number =  53\r"},
      {"1\r\n0 0.0 2027 4 21 0\r\n", nullptr, "Error Number =  53\r"},
      {"1\r\n0 0.0 2027\r\n", "0.00\r\n", "Error Number =  62\r"},
      {"1\r\n0 0.0 2027 4 21 0\r\n", "0.00\r\nlate\r\n", "Error Number =  13\r"},
  };
  for (const Case& c : cases) {
    ui->messages.clear();
    std::filesystem::remove(dir.file("r.csp"));
    std::filesystem::remove(dir.file("r.-pt"));
    if (c.csp) resultfiles::WriteTextFile(dir.file("r.csp"), c.csp);
    if (c.ages) resultfiles::WriteTextFile(dir.file("r.-pt"), c.ages);
    pictures::StepTable t;
    EXPECT_FALSE(pictures::ReadRegionStepData(dir.file("r"), t));
    EXPECT_EQ(t.StepCount, -1);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text.rfind(c.start, 0), 0u) << ui->messages[0].text;
  }
}

}  // namespace
