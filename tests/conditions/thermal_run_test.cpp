#include "conditions/thermal_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conditions/column_project.h"
#include "heat/heat_run.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "support/file_faults.h"
#include "support/result_set_faults.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

using namespace conditions;

namespace {

class ThermalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { chain.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  // The project as "開く " leaves it: the base path set, nothing of it in memory.
  void Opened(const testsupport::ColumnProject& project = {}) { model::Model().BasePath = project.WriteTo(dir); }

  void ExpectFileNotFound() {
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。");
    EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  std::vector<std::pair<std::string, bool>> chain;
};

using Chain = std::vector<std::pair<std::string, bool>>;

}  // namespace

TEST(TempRiseTable, HeaderRowAndWidths) {
  EXPECT_EQ(TempRiseHeaders(2),
            (std::vector<std::string>{"ステップ", "経過時間(h)", "年", "月", "日", "時", "リフト  1", "リフト  2"}));
  EXPECT_EQ(TempRiseWidths(2), (std::vector<int>{800, 1000, 600, 600, 600, 600, 800, 800}));
}

TEST(TempRiseTable, RowsShowStepHoursDateAndEachLiftsRise) {
  model::ResetModel();
  model::InitConstants();
  model::ThermalMesh& m = model::Model();
  m.StepCount = 1;
  m.LiftCount = 2;
  m.StepHours.ReDim(1);
  m.StepHours(1) = 0.24;
  m.StepDate.ReDim(1);
  m.StepDate(0) = platform::DateSerial(2004, 5, 10);
  m.StepDate(1) = m.StepDate(0) + 0.24 / 24;
  m.AdiabaticRise.ReDim(1, 2);
  m.AdiabaticRise(1, 1) = 35.2;
  EXPECT_EQ(TempRiseRow(0), (std::vector<std::string>{" 0", " 0", "2004", "5", "10", "0", "  0.00", "  0.00"}));
  EXPECT_EQ(TempRiseRow(1), (std::vector<std::string>{" 1", " .24", "2004", "5", "10", "0", " 35.20", "  0.00"}));
  // a rise table smaller than the lift count: index out of range
  m.LiftCount = 3;
  try {
    TempRiseRow(1);
    ADD_FAILURE() << "no failure";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrSubscript);
  }
}

TEST_F(ThermalRun, RiseAfterOpeningComputesTheTableAndReadsTheCalendarBack) {
  Opened();
  ASSERT_EQ(PrepareTemperatureRise(), RiseOutcome::ShowTable);
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_TRUE(chain.empty());
  const model::ThermalMesh& m = model::Model();
  EXPECT_EQ(m.StepDateBasePath, m.BasePath);
  EXPECT_EQ(m.StepCount, 4);
  // K(1 - e^(-alpha t)), t in days from the lift's first step, worked out by hand
  EXPECT_EQ(TempRiseRow(1), (std::vector<std::string>{" 1", " 6", "2004", "5", "10", "6", " 11.74", "  0.00"}));
  EXPECT_EQ(TempRiseRow(3), (std::vector<std::string>{" 3", " 25", "2004", "5", "11", "1", " 32.32", "  2.11"}));
  EXPECT_EQ(TempRiseRow(4), (std::vector<std::string>{" 4", " 48", "2004", "5", "12", "0", " 41.19", " 31.36"}));
}

TEST_F(ThermalRun, RiseWithTheCompositeModelShowsNoTableAndEnablesTheDeck) {
  testsupport::ColumnProject project;
  project.lift2 = " 2 , 2004 , 5 , 11 , 999 , 999 \r\n";
  Opened(project);
  model::Model().CompositeHeatModel = 1;  // left from an earlier project: cleared first
  EXPECT_EQ(PrepareTemperatureRise(), RiseOutcome::Composite);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "複合水和発熱モデルでは、断熱温度上昇量は表示されません。\r次にお進みください。");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::None);
  EXPECT_EQ(ui->messages[0].title, "");
  EXPECT_EQ(chain, (Chain{{"mnuSaveTempDat", true}}));

  // a project without the composite model clears the flag
  ui->messages.clear();
  chain.clear();
  Opened();
  EXPECT_EQ(PrepareTemperatureRise(), RiseOutcome::ShowTable);
  EXPECT_EQ(model::Model().CompositeHeatModel, 0);
}

TEST_F(ThermalRun, RiseWithoutTheStepScheduleIsAFileError) {
  Opened();
  std::filesystem::remove(dir.file("p.wk5"));
  EXPECT_EQ(PrepareTemperatureRise(), RiseOutcome::Failed);
  ExpectFileNotFound();
  EXPECT_TRUE(chain.empty());
}

TEST_F(ThermalRun, RiseWithoutTheLiftDatesSaysWhyAndShowsNoTable) {
  Opened();
  std::filesystem::remove(dir.file("p.wk4"));
  EXPECT_EQ(PrepareTemperatureRise(), RiseOutcome::Failed);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("p.wk4"), std::string::npos) << ui->messages[0].text;
}

TEST_F(ThermalRun, SaveAfterOpeningWritesTheDeckAndEnablesTheRun) {
  Opened();
  ASSERT_EQ(PrepareTemperatureRise(), RiseOutcome::ShowTable);
  // "開く " forgot the calendar; the rise table of this run is kept.
  model::Model().StepDateBasePath.clear();
  ASSERT_TRUE(SaveThermalData());
  EXPECT_TRUE(ui->messages.empty()) << ui->messages[0].text;
  EXPECT_TRUE(std::filesystem::exists(dir.file("p.dat")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("p.stp")));
  EXPECT_EQ(chain, (Chain{{"mnuThermalCalcStart", true}}));
}

TEST_F(ThermalRun, SaveWithAFileMissingIsReportedAndAdvancesNothing) {
  Opened();
  ASSERT_EQ(PrepareTemperatureRise(), RiseOutcome::ShowTable);
  std::filesystem::remove(dir.file("p.wk8"));
  EXPECT_FALSE(SaveThermalData());
  ExpectFileNotFound();
  EXPECT_FALSE(std::filesystem::exists(dir.file("p.dat")));
  EXPECT_TRUE(chain.empty());
}

TEST_F(ThermalRun, RunWithoutTheDeckIsAFileErrorAndTheRunCanStartAgain) {
  model::Model().BasePath = dir.file("none");
  EXPECT_FALSE(RunThermalAnalysisFromMenu());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。\rファイル：" + dir.file("none.dat"));
  EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_FALSE(ThermalRunActive());

  // the deck of a small strip runs to its end
  ui->messages.clear();
  for (const char* ext : {".dat", ".stp"})
    std::filesystem::copy_file(testsupport::Fixture(std::string("heat-strip/strip") + ext),
                               dir.file(std::string("strip") + ext));
  model::Model().BasePath = dir.file("strip");
  EXPECT_TRUE(RunThermalAnalysisFromMenu());
  ASSERT_FALSE(ui->messages.empty());
  EXPECT_EQ(ui->messages.back().text, "計算終了");
  EXPECT_TRUE(std::filesystem::exists(dir.file("strip.tmp")));
}

// Every way the run's result set can fail is told in the same box whether the run was started
// from the menu or by the tools, naming the file or the folder, and the files are as the box
// says. The strip's five result files all have earlier ones, but for the last case.
TEST_F(ThermalRun, EachFaultOfTheResultSetIsToldAlikeFromTheMenuAndTheTools) {
  testsupport::ResultSetRun<bool> run;
  run.name = "strip";
  run.exts = {".out", ".tmp", ".del", ".qdt", ".mtp"};
  run.makeProject = [](const std::string& base) {
    for (const char* ext : {".dat", ".stp"})
      std::filesystem::copy_file(testsupport::Fixture(std::string("heat-strip/strip") + ext), base + ext);
  };
  run.run = [this](const std::string& base, bool menu, std::vector<testsupport::ShownBox>& shown) {
    ui->messages.clear();
    bool completed = false;
    if (menu) {
      model::Model().BasePath = base;
      completed = RunThermalAnalysisFromMenu();
    } else {
      completed = heat::RunThermalAnalysisHeadless(base, 0);
    }
    for (const platform::ShownMessage& m : ui->messages) shown.push_back({m.text, m.title});
    return completed;
  };
  run.after = [](bool, const std::vector<testsupport::ShownBox>&) { EXPECT_FALSE(ThermalRunActive()); };
  // The run's error box says it stopped and gives the error's number; the run is true only
  // when it finishes, and then says so in a box of its own.
  run.stoppedLine = "温度解析を中止しました。\r";
  run.errorNumber = true;
  run.errorTitle = "計算エラ－";
  run.stopped = false;
  run.finished = true;
  run.notRun = false;
  run.finishedBoxes = {{"計算終了", ""}};
  run.readOnly = ".del";
  run.readOnlyWhat = "increments file";
  testsupport::CheckResultSetFaults(run);
}
