// A run of a project whose folder is not there (a wrong path, a disk not mounted) says so,
// naming the folder and what to do about it, from each of the three runs; it is no second
// run of the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cp/cp_run.h"
#include "femcrack/fem_run.h"
#include "heat/heat_run.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "resultfiles/texts.h"
#include "support/test_support.h"

namespace {

TEST(RunsOfAMissingFolder, EachRunNamesTheFolderAndWhatToDoAndNeverClaimsAnotherRun) {
  testsupport::TempDir dir;
  const std::string folder = dir.file("not mounted");
  const std::string base = folder + "/wall";
  model::ResetModel();
  model::InitConstants();
  model::Model().BasePath = base;
  const auto check = [&](const std::string& text) {
    // The box ends with what happened, the folder, and what to do, a line each.
    const std::string tail = std::string(resultfiles::kProjectFolderMissingText) + "\rフォルダ：" + folder +
                             "\rフォルダを元に戻すか、「ファイル」→「開く」でデータを選び直してください。";
    EXPECT_TRUE(text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) << text;
    EXPECT_EQ(text.find(resultfiles::kRunInProgressText), std::string::npos) << text;
    EXPECT_EQ(text.find("前回の結果ファイル"), std::string::npos) << text;
  };
  {
    SCOPED_TRACE("the heat run");
    platform::ScopedFakeUI ui;
    EXPECT_FALSE(heat::RunThermalAnalysisHeadless(base, 0));
    ASSERT_EQ(ui->messages.size(), 1u);
    check(ui->messages[0].text);
  }
  {
    SCOPED_TRACE("the CP run");
    platform::ScopedFakeUI ui;
    cp::CPRunScript script;
    EXPECT_EQ(cp::RunCPMAnalysisHeadless(base, script), cp::CPRunOutcome::NotRun);
    ASSERT_EQ(script.messages.size(), 1u);
    check(script.messages[0]);
  }
  {
    SCOPED_TRACE("the FEM crack-width run");
    platform::ScopedFakeUI ui;
    EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(base), femcrack::FEMRunOutcome::Failed);
    check(femcrack::LastFEMRunMessage());
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
