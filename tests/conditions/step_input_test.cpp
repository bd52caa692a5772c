// The step dialog's, manual table's and step list's work on the shared model and the
// project files, without windows.
#include "conditions/step_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/attribute_files.h"
#include "model/model.h"
#include "model/time_steps.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

using namespace conditions;
using platform::DateSerial;

namespace {

struct Date {
  int y, m, d;
};

class StepInput : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    model::Model().BasePath = dir.file("wall");
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { menu[std::string(item)] = on; });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  static void SetLifts(const std::vector<Date>& lifts) {
    model::ThermalMesh& m = model::Model();
    m.LiftCount = static_cast<model::int16>(lifts.size());
    for (std::size_t i = 0; i < lifts.size(); ++i) {
      m.LiftData(static_cast<int>(i) + 1, 1) = lifts[i].y;
      m.LiftData(static_cast<int>(i) + 1, 2) = lifts[i].m;
      m.LiftData(static_cast<int>(i) + 1, 3) = lifts[i].d;
    }
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  std::map<std::string, bool> menu;  // what the workflow was told
};

TEST_F(StepInput, LiftDatesShowMonthAndDayInTwoCharactersEach) {
  SetLifts({{2004, 5, 5}, {2004, 12, 12}});
  EXPECT_EQ(LiftDateCaption(1), " 5月 5日");
  EXPECT_EQ(LiftDateCaption(2), "12月12日");
  model::Model().LiftData.ReDim(1, 5);
  EXPECT_EQ(LiftDateCaption(2), "");  // no data for the lift: the dialog keeps its "○月○日"
}

TEST_F(StepInput, TheEndDateMustBeADayAfterTheLastPlacing) {
  SetLifts({{2004, 5, 10}, {2004, 5, 17}});
  struct Case {
    platform::DateTime end;
    bool accepted;
  } const cases[] = {
      {DateSerial(2004, 5, 16), false},
      {DateSerial(2004, 5, 17), false},  // the same day as the last placing
      {DateSerial(2004, 5, 17) + 23.0 / 24, false},
      {DateSerial(2004, 5, 18), true},
  };
  for (const Case& c : cases) {
    ui->messages.clear();
    EXPECT_EQ(CheckAnalysisEndDate(c.end), c.accepted) << platform::ShortDate(c.end);
    if (c.accepted) {
      EXPECT_TRUE(ui->messages.empty());
    } else {
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].text, kEndBeforePlacingMessage);
      EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Critical);
      EXPECT_EQ(ui->messages[0].title, "");
    }
  }
}

TEST_F(StepInput, AnEndDateCheckWithoutAPlacingDateRefusesInsteadOfFailing) {
  model::ThermalMesh& m = model::Model();
  m.LiftCount = 0;
  EXPECT_FALSE(CheckAnalysisEndDate(DateSerial(2004, 6, 1)));
  SetLifts({{2004, 5, 10}});
  m.LiftCount = 3;  // lifts the lift data does not hold
  EXPECT_FALSE(CheckAnalysisEndDate(DateSerial(2004, 6, 1)));
  m.LiftData.ReDim(1, 5);
  EXPECT_FALSE(CheckAnalysisEndDate(DateSerial(2004, 6, 1)));
  ASSERT_EQ(ui->messages.size(), 3u);
  EXPECT_EQ(ui->messages[0].text, "打設リフトが設定されていません。リフトの設定を行ってください。");
  EXPECT_EQ(ui->messages[1].text, "リフト3の打設日が読み込まれていません。リフトの設定を行ってください。");
}

TEST_F(StepInput, TheEndDateFileHoldsOneShortDateLine) {
  platform::DateTime read = 0;
  EXPECT_FALSE(ReadAnalysisEndDate(read));  // no file yet
  WriteAnalysisEndDate(model::Model().BasePath, DateSerial(2004, 6, 7));
  EXPECT_EQ(testsupport::ReadBytes(dir.file("wall.wk9")), "2004/06/07\r\n");
  EXPECT_EQ(model::Model().WorkFileName, dir.file("wall.wk9"));
  ASSERT_TRUE(ReadAnalysisEndDate(read));
  EXPECT_EQ(read, DateSerial(2004, 6, 7));

  const platform::DateTime withTime = DateSerial(2004, 6, 7) + platform::TimeSerial(10, 30, 0);
  WriteAnalysisEndDate(model::Model().BasePath, withTime);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("wall.wk9")), "2004/06/07 10:30:00\r\n");
  ASSERT_TRUE(ReadAnalysisEndDate(read));
  EXPECT_NEAR(read, withTime, 1e-9);

  for (const char* bad : {"", "\r\n", "June\r\n", "2004/13/40\r\n"}) {
    testsupport::WriteBytes(dir.file("wall.wk9"), bad);
    EXPECT_FALSE(ReadAnalysisEndDate(read)) << bad;
  }
}

TEST_F(StepInput, ManualIncrementsNeedNoNegativeRowAndAPositiveLastRow) {
  model::ThermalMesh& m = model::Model();
  for (int k = 1; k <= 24; ++k) m.StepIncrement(k) = 1;
  m.StepIncrement(3) = 0;  // a step of no length is allowed
  EXPECT_TRUE(CheckManualIncrements());
  m.StepIncrement(24) = 0;  // repeated to the end, it would never get there
  EXPECT_FALSE(CheckManualIncrements());
  m.StepIncrement(24) = 1;
  m.StepIncrement(5) = -1;
  EXPECT_FALSE(CheckManualIncrements());
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].text, "ステップ5の時間増分が負の値です。時間増分を設定し直してください。");
}

TEST_F(StepInput, TypedIncrementsAreKeptToOneDecimal) {
  const std::pair<const char*, const char*> cases[] = {
      {"6", "6.0"},   {"0.24", "0.2"},  {"1.26", "1.3"}, {"2.5h", "2.5"},  {"", "0.0"}, {"abc", "0.0"},
      {"-3", "-3.0"}, {" 1 2", "12.0"}, {".05", "0.1"},  {"1e999", "0.0"},  // too large for a number: nothing usable
                                                                            // was typed
  };
  for (const auto& [typed, shown] : cases) EXPECT_EQ(ManualIncrementCell(typed), shown) << typed;
}

TEST_F(StepInput, ABuildWrittenTurnsTheLaterItemsOff) {
  SetLifts({{2004, 5, 10}});
  model::Model().StepMode = 1;
  ASSERT_TRUE(BuildTimeSteps(DateSerial(2004, 5, 11)));
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(model::Model().StepCount, 12);
  const std::map<std::string, bool> off = {{"mnuAmbient", false},
                                           {"mnuThermalConductivity", false},
                                           {"mnuTemperatureRise", false},
                                           {"mnuSaveTempDat", false},
                                           {"mnuThermalCalcStart", false}};
  EXPECT_EQ(menu, off);
}

TEST_F(StepInput, ARefusedOrUnwrittenBuildLeavesTheWorkflowAlone) {
  model::ThermalMesh& m = model::Model();
  // More than MaxSteps steps of 0.24 h: refused before anything is written.
  SetLifts({{2004, 1, 1}});
  m.StepMode = 5;
  EXPECT_FALSE(BuildTimeSteps(DateSerial(2004, 1, 1) + 101));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("ステップ数が上限の10000を超えます。", 0), 0u);
  EXPECT_FALSE(platform::FileExists(dir.file("wall.wk4")));

  // A project folder that cannot be written: the failure is said, not skipped.
  m.StepMode = 0;
  m.BasePath = dir.file("gone/wall");
  EXPECT_FALSE(BuildTimeSteps(DateSerial(2004, 1, 3)));
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].text.rfind("Error Number =  76", 0), 0u) << ui->messages[1].text;
  EXPECT_TRUE(menu.empty());
  EXPECT_EQ(m.StepCount, 0);
}

TEST_F(StepInput, StepListRowsFromTheCalendar) {
  SetLifts({{2004, 5, 10}, {2004, 5, 11}});
  model::Model().StepMode = 5;
  ASSERT_TRUE(BuildTimeSteps(DateSerial(2004, 5, 12)));
  using Cells = std::vector<std::string>;
  const auto cells = [](int step) {
    const StepListRow r = StepListRowOf(step);
    return Cells(std::begin(r.cells), std::end(r.cells));
  };
  EXPECT_EQ(cells(0), (Cells{" 0", "0.00", "0.00", "2004", "5", "10", "0"}));
  EXPECT_EQ(cells(1), (Cells{" 1", "0.24", "0.24", "2004", "5", "10", "0"}));
  EXPECT_EQ(cells(3), (Cells{" 3", "0.72", "0.24", "2004", "5", "10", "1"}));       // 0.72 h: hour 1
  EXPECT_EQ(cells(100), (Cells{" 100", "24.00", "0.24", "2004", "5", "11", "0"}));  // lift 2's placing
  EXPECT_EQ(cells(200), (Cells{" 200", "48.00", "0.24", "2004", "5", "12", "0"}));  // the end date
  try {
    StepListRowOf(model::Model().MaxSteps + 1);
    ADD_FAILURE() << "a step outside the arrays was read";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrSubscript);
  }
}

TEST_F(StepInput, TheDialogTakesEveryLiftEvenWhenTheLiftDatesAreOlder) {
  // Element lifts 1..3 and their parameters, lift 3 on the composite model; the lift dates
  // were written when the project had two lifts.
  model::ThermalMesh& m = model::Model();
  m.ElementCount = 3;
  for (int e = 1; e <= 3; ++e) m.ElementLiftNo(e) = static_cast<model::int16>(e);
  resultfiles::WriteTextFile(dir.file("wall.lf2"),
                             "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n"
                             " 1 , 2004 , 5 , 10 , 45.3 , 1.2 \r\n"
                             " 2 , 2004 , 5 , 17 , 47 , 1.1 \r\n"
                             " 3 , 2004 , 5 , 24 , 999 , 999 \r\n");
  resultfiles::WriteTextFile(dir.file("wall.wk4"), " 2 \r\n2004/05/10\r\n2004/05/17\r\n2004/06/01\r\n");
  LoadStepDialogLifts();
  EXPECT_EQ(m.LiftCount, 3);
  EXPECT_EQ(LiftDateCaption(3), " 5月24日");
  EXPECT_EQ(m.CompositeHeatModel, 1);

  // Up to date lift dates: the lifts as they are, no composite lift.
  resultfiles::WriteTextFile(dir.file("wall.lf2"),
                             "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n"
                             " 1 , 2004 , 5 , 10 , 45.3 , 1.2 \r\n"
                             " 2 , 2004 , 5 , 17 , 47 , 1.1 \r\n"
                             " 3 , 2004 , 5 , 24 , 47 , 1.1 \r\n");
  resultfiles::WriteTextFile(dir.file("wall.wk4"), " 3 \r\n2004/05/10\r\n2004/05/17\r\n2004/05/24\r\n2004/06/01\r\n");
  LoadStepDialogLifts();
  EXPECT_EQ(m.LiftCount, 3);
  EXPECT_EQ(LiftDateCaption(2), " 5月17日");
  EXPECT_EQ(m.CompositeHeatModel, 0);
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
