#include "conditions/ambient_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conditions/column_project.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

using namespace conditions;

namespace {

class AmbientInput : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { chain.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  // A step table of this run: steps at the given hours from 2004/05/10 00:00.
  void Steps(const std::vector<double>& hours) {
    model::ThermalMesh& m = model::Model();
    m.BasePath = dir.file("p");
    m.StepCount = static_cast<model::int16>(hours.size() - 1);
    m.StepHours.ReDim(m.MaxSteps);
    m.StepDate.ReDim(m.MaxSteps);
    m.StepAmbientTemperature.ReDim(m.StepCount);
    for (std::size_t k = 0; k < hours.size(); ++k) {
      m.StepHours(static_cast<int>(k)) = hours[k];
      m.StepDate(static_cast<int>(k)) = platform::DateSerial(2004, 5, 10) + hours[k] / 24.0;
    }
    m.StepDateBasePath = m.BasePath;
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  std::vector<std::pair<std::string, bool>> chain;
};

}  // namespace

TEST(PlaceTable, FortySevenPlacesInListOrderWithTheirLatitudeAndAltitude) {
  const auto places = PlaceTable();
  ASSERT_EQ(places.size(), 47u);
  std::set<std::string> names;
  for (const Place& p : places) names.insert(p.name);
  EXPECT_EQ(names.size(), 47u);
  const struct {
    int row;  // 1-based, as the list numbers them
    const char* name;
    double latitude, altitude;
  } rows[] = {{1, "札幌", 43.05, 17.2},   {9, "宇都宮", 36.55, 119.4}, {13, "東京", 35.68, 5.3},
              {19, "甲府", 35.67, 272.8}, {20, "長野", 36.67, 418.2},  {22, "静岡", 34.97, 14.1},
              {25, "大津", 35.00, 42.0},  {26, "京都", 35.00, 41.4},   {36, "徳島", 34.07, 1.6},
              {46, "鹿児島", 31.57, 4.2}, {47, "那覇", 26.20, 28.0}};
  for (const auto& r : rows) {
    const Place& p = places[static_cast<std::size_t>(r.row - 1)];
    EXPECT_STREQ(p.name, r.name) << r.row;
    EXPECT_EQ(p.latitude, r.latitude) << r.name;
    EXPECT_EQ(p.altitude, r.altitude) << r.name;
  }
}

TEST(AmbientPreview, TheWorkedExamplesOfThePlaces) {
  // T and M worked out by hand from the curve, with 30-day months.
  const struct {
    const char* place;
    double latitude, altitude;
    int month, day;
    double correction;
    double M, T;
    const char* shown;
    const char* corrected;
  } cases[] = {
      {"東京", 35.68, 5.3, 4, 1, 2, 4.0333333, 10.809376, "10.8", "12.8"},
      {"札幌", 43.05, 17.2, 1, 15, 0, 2.5, -4.60345, "-4.6", "-4.6"},
      {"那覇", 26.20, 28.0, 8, 10, 0, 7.6666667, 29.305933, "29.3", "29.3"},
      {"京都", 35.00, 41.4, 12, 20, 0, 3.3333333, 8.257933, "8.3", "8.3"},
      // 34.97 takes the line below 35 for B
      {"静岡", 34.97, 14.1, 4, 1, -11.1, 4.0333333, 11.499801, "11.5", "0.4"},
  };
  for (const auto& c : cases) {
    const AmbientPreview p = PreviewTemperature(c.month, c.day, c.latitude, c.altitude, c.correction);
    EXPECT_NEAR(p.month, c.M, 1e-6) << c.place;
    EXPECT_NEAR(p.temperature, c.T, 1e-5) << c.place;
    EXPECT_EQ(OneDecimal(p.temperature), c.shown) << c.place;
    EXPECT_EQ(OneDecimal(p.corrected), c.corrected) << c.place;
  }
}

TEST(AmbientPreview, BoxTextsOfAPlace) {
  EXPECT_EQ(PlaceBoxText(43.05), " 43.05");
  EXPECT_EQ(PlaceBoxText(35.00), " 35");
  EXPECT_EQ(PlaceBoxText(418.2), " 418.2");
}

TEST(AmbientWarnings, BoundsAreAcceptedAndAnythingBeyondWarned) {
  const struct {
    std::string (*check)(double);
    double value;
    const char* warning;
  } cases[] = {
      {LatitudeWarning, 45, ""},
      {LatitudeWarning, 25, ""},
      {LatitudeWarning, 45.01, kLatitudeRangeMessage},
      {LatitudeWarning, 24.99, kLatitudeRangeMessage},
      {AltitudeWarning, 3000, ""},
      {AltitudeWarning, -50, ""},
      {AltitudeWarning, 3000.1, kAltitudeRangeMessage},
      {AltitudeWarning, -50.1, kAltitudeRangeMessage},
      {AmbientWarning, 50, ""},
      {AmbientWarning, -20, ""},
      {AmbientWarning, 50.1, kAmbientRangeMessage},
      {AmbientWarning, -20.1, kAmbientRangeMessage},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check(c.value), c.warning) << c.value;
}

TEST(AmbientBoxes, LeadingNumberRuleAndNumbersTooLarge) {
  double v = -1;
  EXPECT_TRUE(ReadBox(" 12.5abc", v));
  EXPECT_EQ(v, 12.5);
  EXPECT_TRUE(ReadBox("abc", v));
  EXPECT_EQ(v, 0);
  v = 7;
  EXPECT_FALSE(ReadBox("1e999", v));
  EXPECT_EQ(v, 7);  // untouched
  EXPECT_EQ(TooLargeMessage("外気温"), "入力された外気温の値が大きすぎます。");
}

TEST_F(AmbientInput, LiftOnePlacingFromTheCalendarOfThisProjectElseTheLiftTable) {
  model::ThermalMesh& m = model::Model();
  int month = 0, day = 0;
  // no lift table at all, or one without lift 1's date: "no lift table"
  try {
    LiftOnePlacing(month, day);
    ADD_FAILURE() << "no failure";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrSubscript);
  }
  m.LiftData.ReDim(m.MaxLifts, 5);
  EXPECT_THROW(LiftOnePlacing(month, day), platform::PlatformError);

  m.LiftData(1, 1) = 2004;
  m.LiftData(1, 2) = 4;
  m.LiftData(1, 3) = 1;
  LiftOnePlacing(month, day);
  EXPECT_EQ(std::make_pair(month, day), std::make_pair(4, 1));

  // The calendar of this project (read back after "開く ") wins over a lift table left in memory.
  m.BasePath = dir.file("p");
  m.LiftPlacingDate.ReDim(2);
  m.LiftPlacingDate(1) = platform::DateSerial(2004, 5, 10);
  m.StepDateBasePath = dir.file("other");
  LiftOnePlacing(month, day);
  EXPECT_EQ(std::make_pair(month, day), std::make_pair(4, 1));
  m.StepDateBasePath = m.BasePath;
  LiftOnePlacing(month, day);
  EXPECT_EQ(std::make_pair(month, day), std::make_pair(5, 10));
}

TEST_F(AmbientInput, StoredListIsTakenOnlyForTheCurrentStepCount) {
  model::ThermalMesh& m = model::Model();
  Steps({0, 6, 24, 25, 48});
  for (int k = 0; k <= 4; ++k) m.StepAmbientTemperature(k) = 5;

  // no file: mode 2, nothing changes
  LoadStoredAmbientList();
  EXPECT_EQ(m.AmbientMode, 2);
  EXPECT_EQ(m.StepAmbientTemperature(0), 5);

  testsupport::ColumnProject().WriteTo(dir);
  LoadStoredAmbientList();
  EXPECT_EQ(m.AmbientMode, 1);
  const double stored[] = {18.5, 17.25, 19, 20.75, -1.5};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(m.StepAmbientTemperature(k), stored[k]) << k;

  // a list of another step count is not used
  for (int k = 0; k <= 4; ++k) m.StepAmbientTemperature(k) = 5;
  resultfiles::WriteTextFile(dir.file("p.wk8"), " 3 \r\n 0  1 \r\n 1  2 \r\n 2  3 \r\n 3  4 \r\n");
  LoadStoredAmbientList();
  EXPECT_EQ(m.AmbientMode, 2);
  EXPECT_EQ(m.StepAmbientTemperature(1), 5);

  // a short file: what is there is taken, the rest stays
  resultfiles::WriteTextFile(dir.file("p.wk8"), " 4 \r\n 0  1 \r\n 1  2 \r\n");
  LoadStoredAmbientList();
  EXPECT_EQ(m.AmbientMode, 1);
  EXPECT_EQ(m.StepAmbientTemperature(1), 2);
  EXPECT_EQ(m.StepAmbientTemperature(2), 5);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(AmbientInput, ListRowsShowHoursDateAndTemperature) {
  model::ThermalMesh& m = model::Model();
  Steps({0, 0.24, 13, 1234.5});
  m.StepAmbientTemperature(1) = -3.25;
  m.StepAmbientTemperature(3) = 12.3;
  using Row = std::array<std::string, kAmbientListColumns>;
  EXPECT_EQ(AmbientListRow(0), (Row{" 0", "0.00", "2004", "5", "10", "0", "0.00"}));
  EXPECT_EQ(AmbientListRow(1), (Row{" 1", "0.24", "2004", "5", "10", "0", "-3.25"}));
  EXPECT_EQ(AmbientListRow(2), (Row{" 2", "13.00", "2004", "5", "10", "13", "0.00"}));
  // 1234.5 hours = 51 days 10.5 hours: 2004/06/30, the whole hour 10
  EXPECT_EQ(AmbientListRow(3), (Row{" 3", "1234.50", "2004", "6", "30", "10", "12.30"}));
  m.AmbientMode = 2;  // asked for by hand with nothing stored: no temperature shown
  EXPECT_EQ(AmbientListRow(1)[6], "");
  // a step beyond the step table
  EXPECT_THROW(AmbientListRow(m.MaxSteps + 1), platform::PlatformError);
}

TEST(AmbientCell, TypedTextIsRoundedToOneDecimalAndStoredFromTheCell) {
  const struct {
    const char* typed;
    const char* cell;
    double value;
  } cases[] = {
      {"12.345", "12.3", 12.3}, {"abc", "0.0", 0}, {"", "0.0", 0}, {"-3.26", "-3.3", -3.3}, {" 7 °C", "7.0", 7}};
  for (const auto& c : cases) {
    const AmbientCellEntry e = AmbientCellCommit(c.typed);
    EXPECT_TRUE(e.accepted) << c.typed;
    EXPECT_EQ(e.cellText, c.cell) << c.typed;
    EXPECT_EQ(e.value, c.value) << c.typed;
  }
  EXPECT_FALSE(AmbientCellCommit("1e999").accepted);
}

TEST_F(AmbientInput, OkWritesTheListAndMovesTheChainOn) {
  model::ThermalMesh& m = model::Model();
  Steps({0, 6, 24});
  m.StepAmbientTemperature(0) = 18.5;
  m.StepAmbientTemperature(1) = AmbientCellCommit("12.345").value;
  m.StepAmbientTemperature(2) = -99999.99;
  ASSERT_TRUE(AcceptAmbientList(m.BasePath, 2));
  const std::vector<std::string> expected = {
      " 2 ",
      // step in a 14-column zone, then the temperature in columns 15..24
      " 0                 18.50",
      " 1                 12.30",
      " 2             -99999.99",
  };
  EXPECT_EQ(testsupport::CrlfLines(testsupport::ReadBytes(dir.file("p.wk8"))), expected);
  EXPECT_EQ(chain, (std::vector<std::pair<std::string, bool>>{{"mnuThermalConductivity", true}}));
}

TEST_F(AmbientInput, OkRefusesAChangedStepTableOrAFailedWriteAndAdvancesNothing) {
  model::ThermalMesh& m = model::Model();
  Steps({0, 6, 24});
  // The steps were built again while the list was open.
  EXPECT_FALSE(AcceptAmbientList(m.BasePath, 5));
  EXPECT_FALSE(AcceptAmbientList(dir.file("other"), 2));
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].text, kStepsChangedMessage);
  EXPECT_FALSE(std::filesystem::exists(dir.file("p.wk8")));

  // A folder that does not exist: the write fails and is reported.
  ui->messages.clear();
  m.BasePath = dir.file("missing/p");
  EXPECT_FALSE(AcceptAmbientList(m.BasePath, 2));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  ", 0), 0u) << ui->messages[0].text;
  EXPECT_TRUE(chain.empty());
}
