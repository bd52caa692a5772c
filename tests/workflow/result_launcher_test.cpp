// The result handlers' launcher: the prompt only without a project, then the mode string,
// then the window.
#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "workflow/project_prompt.h"
#include "workflow/result_launcher.h"

namespace {

class ResultLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    workflow::ResetMainFileDialog();
  }
  platform::ScopedFakeUI ui;
  std::string mode = "old";
  int opened = 0;
};

TEST_F(ResultLauncher, WithAProjectTheWindowOpensAtOnce) {
  model::Model().BasePath = "/p/wall";
  EXPECT_TRUE(workflow::ResultWindowLauncher("mnuCPMStressContour", mode, "CPMStressColor", [&] { ++opened; }));
  EXPECT_TRUE(ui->fileRequests.empty());
  EXPECT_EQ(mode, "CPMStressColor");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(model::Model().BasePath, "/p/wall");
}

TEST_F(ResultLauncher, WithoutAProjectTheItemsPromptComesFirst) {
  ui->fileAnswers = {"/p/wall.cm"};
  EXPECT_TRUE(workflow::ResultWindowLauncher("mnuCPMStressMesh", mode, "CPMStressMesh", [&] {
    // The window loads from the project just chosen.
    EXPECT_EQ(model::Model().BasePath, "/p/wall");
    ++opened;
  }));
  ASSERT_EQ(ui->fileRequests.size(), 1u);
  EXPECT_EQ(ui->fileRequests[0].title, "ファイル名を入力してください。");
  EXPECT_EQ(ui->fileRequests[0].filter, "デ－タ(*.cm)|*.cm");
  EXPECT_EQ(model::Model().DataFileName, "/p/wall.cm");
  EXPECT_EQ(mode, "CPMStressMesh");
  EXPECT_EQ(opened, 1);
}

TEST_F(ResultLauncher, AFailingLoadIsReportedByTheFileErrorTrap) {
  model::Model().BasePath = "/p/wall";
  EXPECT_FALSE(workflow::ResultWindowLauncher("mnuFEMThermalContour", mode, "FEMThermalColor",
                                              [] { platform::Raise(platform::kErrFileNotFound); }));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。");
  EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
  EXPECT_EQ(mode, "FEMThermalColor");
}

}  // namespace
