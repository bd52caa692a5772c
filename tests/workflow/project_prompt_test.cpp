#include "workflow/project_prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "app/menu_tree.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "resultfiles/texts.h"
#include "support/test_support.h"
#include "workflow/help.h"
#include "workflow/menu_chain.h"

using platform::MsgIcon;

class ProjectPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    workflow::ResetMainFileDialog();
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }
  platform::ScopedFakeUI ui;
};

TEST(BasePath, RealExtensionIsRemoved) {
  struct {
    const char* chosen;
    const char* base;
  } cases[] = {
      {"C:\\w\\abc.dat", "C:\\w\\abc"},
      {"C:\\w\\abc.cm", "C:\\w\\abc"},  // a fixed cut of 4 would give "C:\w\ab"
      {"/w/abc.dat", "/w/abc"},
      {"/w/abc.-pj", "/w/abc"},
      {"/w/abc.ek", "/w/abc"},
      {"/w/a.b.djk", "/w/a.b"},
      {"/w/abc", "/w/abc"},  // no extension: nothing to cut
      {"/w.d/abc", "/w.d/abc"},
      {"/w/.hidden", "/w/.hidden"},
      {"/w/abc.", "/w/abc"},
      {"/w/abc.backup", "/w/abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(workflow::BasePathOf(c.chosen), c.base) << c.chosen;
}

TEST(PromptTable, FiltersAndCuts) {
  struct {
    const char* item;
    const char* filter;
    int cut;
    bool save;
  } cases[] = {
      {"mnuFileNew", "", 4, true},
      {"mnuFileOpen", "", 4, false},
      {"mnuThermalMesh", "デ－タ(*.dat)|*.dat", 4, false},
      {"mnuSaveTempDat", "", 4, true},
      {"SaveStressModel", "", 4, true},
      {"mnuFEMCondition", "デ－タ(*.djk)|*.djk", 4, false},
      {"mnuFEMCrossSection", "デ－タ(*.ek)|*.ek", 3, false},
      {"mnuMesh1", "デ－タ(*.djk|*.djk", 4, false},
      {"mnuFEMMaterial", "デ－タ(*.po|*.po", 3, false},
      {"mnuCP_Condition", "デ－タ(*.-pj)|*.-pj", 4, false},
      {"mnuFEMThermalContour", "デ－タ(*.dat|*.dat", 4, false},
      {"mnuCPMStressMesh", "デ－タ(*.cm)|*.cm", 3, false},
      {"mnuHybridCPMeshDisp", "デ－タ(*.cm)|*.cm", 3, false},
      {"mnuHybridCPCrackContour", "デ－タ(*.dis)|*.dis", 4, false},
  };
  for (const auto& c : cases) {
    const workflow::PromptRow& s = workflow::PromptFor(c.item);
    EXPECT_EQ(workflow::PromptFilter(s), c.filter) << c.item;
    EXPECT_EQ(s.cut, c.cut) << c.item;
    EXPECT_EQ(s.save, c.save) << c.item;
  }
  EXPECT_EQ(workflow::PromptFor("mnuStep").trap, workflow::PromptTrap::ErrorNumberBox);
  EXPECT_THROW(workflow::PromptFor("mnuAmbient"), std::logic_error);  // never prompts
}

TEST(PromptTable, RowsAreConsistent) {
  std::set<std::string_view> items;
  for (const workflow::PromptRow& s : workflow::PromptTable()) {
    SCOPED_TRACE(std::string(s.item));
    EXPECT_TRUE(items.insert(s.item).second);
    // The expected length of ".ext" agrees with the filter's extension.
    if (!s.extension.empty()) {
      EXPECT_EQ(static_cast<int>(s.extension.size()) + 1, s.cut);
    }
    if (s.item != "SaveStressModel") {
      EXPECT_NE(app::FindMenuEntry(s.item), nullptr);
    }
    EXPECT_EQ(s.keepsDataFileName, s.save && s.item != "mnuFileNew");
  }
  EXPECT_EQ(items.size(), 66u);
}

TEST_F(ProjectPrompt, AsksOnlyWhileNoProjectIsChosen) {
  ui->fileAnswers = {"/w/abc.cm"};
  workflow::ProjectFilePrompt("mnuCPMStressMesh");
  ASSERT_EQ(ui->fileRequests.size(), 1u);
  const platform::FileDialogRequest& r = ui->fileRequests[0];
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.title, "ファイル名を入力してください。");
  EXPECT_EQ(r.filter, "デ－タ(*.cm)|*.cm");
  EXPECT_EQ(r.defaultExtension, "dat");
  EXPECT_EQ(r.fileName, "");
  EXPECT_EQ(r.initialDirectory, "");
  EXPECT_EQ(model::Model().BasePath, "/w/abc");
  EXPECT_EQ(model::Model().DataFileName, "/w/abc.cm");

  workflow::ProjectFilePrompt("mnuThermalMesh");
  workflow::ProjectFilePrompt("mnuFEMThermalContour");
  EXPECT_EQ(ui->fileRequests.size(), 1u);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(ProjectPrompt, DialogKeepsTheLastFilterWhenARowSetsNone) {
  EXPECT_EQ(workflow::MainFileDialog().filter, "デ－タ(*.dat)|*.dat|テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*");
  ui->fileAnswers = {"/w/p.ek", "/w/q.dat"};
  workflow::ProjectFilePrompt("mnuFEMCrossSection");
  model::Model().BasePath.clear();
  model::Model().DataFileName = "kept";
  workflow::ProjectFilePrompt("mnuSaveTempDat");
  ASSERT_EQ(ui->fileRequests.size(), 2u);
  EXPECT_EQ(ui->fileRequests[1].filter, "デ－タ(*.ek)|*.ek");
  EXPECT_TRUE(ui->fileRequests[1].save);
  EXPECT_EQ(model::Model().BasePath, "/w/q");
  EXPECT_EQ(model::Model().DataFileName, "kept");
}

TEST_F(ProjectPrompt, CancelAsksAgainUntilAFileIsChosen) {
  ui->fileAnswers = {"", "", "", "/w/abc.dat"};
  workflow::ProjectFilePrompt("mnuLift");
  EXPECT_EQ(ui->fileRequests.size(), 4u);
  ASSERT_EQ(ui->messages.size(), 3u);
  for (const platform::ShownMessage& m : ui->messages) {
    EXPECT_EQ(m.text, "ファイルを選んでください。");
    EXPECT_EQ(m.title, "ファイルエラ－");
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
  }
  EXPECT_EQ(model::Model().BasePath, "/w/abc");
}

TEST_F(ProjectPrompt, StepPromptCancelEndsWithTheErrorNumberBox) {
  ui->fileAnswers = {""};
  const bool ok = model::WithErrorNumberBox([] { workflow::ProjectFilePrompt("mnuStep"); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(ui->fileRequests.size(), 1u);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  32755\r", 0), 0u) << ui->messages[0].text;
  EXPECT_TRUE(model::Model().BasePath.empty());
}

TEST_F(ProjectPrompt, FileErrorHandlerByNumber) {
  struct {
    int number;
    const char* message;  // nullptr: the error-number box
  } cases[] = {{53, "ファイルが見つかりません。"}, {32755, "ファイルを選んでください。"}, {62, nullptr}, {13, nullptr}};
  for (const auto& c : cases) {
    ui->messages.clear();
    int after = 0;
    const bool ok = workflow::RunWithFileErrorHandler([&] {
      platform::Raise(c.number);
      ++after;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(after, 0);
    if (c.message) {
      ASSERT_EQ(ui->messages.size(), 1u) << c.number;
      EXPECT_EQ(ui->messages[0].text, c.message);
      EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
      EXPECT_EQ(ui->messages[0].icon, MsgIcon::Exclamation);
    } else {
      // A short or malformed file is reported, never passed over in silence.
      ASSERT_EQ(ui->messages.size(), 1u) << c.number;
      EXPECT_EQ(ui->messages[0].text,
                "Error Number =  " + std::to_string(c.number) + "\r" + platform::ErrorDescription(c.number));
      EXPECT_EQ(ui->messages[0].icon, MsgIcon::Exclamation);
    }
  }
  // The base path chosen before a failure stays.
  ui->fileAnswers = {"/w/x.dat"};
  workflow::RunWithFileErrorHandler([] {
    workflow::ProjectFilePrompt("mnuInitialTemp");
    platform::Raise(platform::kErrFileNotFound);
  });
  EXPECT_EQ(model::Model().BasePath, "/w/x");
}

TEST_F(ProjectPrompt, NewAndOpenAlwaysAskAndSetTheWorkflow) {
  std::map<std::string, bool> writes;
  workflow::SetMenuEnabler([&](std::string_view item, bool on) { writes[std::string(item)] = on; });
  model::Model().BasePath = "/old/project";
  model::Model().SolverChoice = 2;
  model::Model().MaxNodes = 7;

  ui->fileAnswers = {"/w/new.dat"};
  workflow::FileNew();
  ASSERT_EQ(ui->fileRequests.size(), 1u);
  EXPECT_TRUE(ui->fileRequests[0].save);
  EXPECT_EQ(ui->fileRequests[0].title, "新規ファイルのファイル名を入力してください。");
  EXPECT_EQ(model::Model().BasePath, "/w/new");
  EXPECT_EQ(model::Model().DataFileName, "/w/new.dat");
  EXPECT_EQ(writes, (std::map<std::string, bool>{{"mnuThermalMesh", true}}));
  EXPECT_EQ(model::Model().MaxNodes, 3000);   // capacities restored
  EXPECT_EQ(model::Model().SolverChoice, 2);  // the solver survives

  writes.clear();
  model::Model().MaxNodes = 7;
  ui->fileAnswers = {"", "/w/other.cm"};
  workflow::FileOpen();
  EXPECT_EQ(ui->fileRequests.size(), 3u);
  EXPECT_FALSE(ui->fileRequests[2].save);
  EXPECT_EQ(ui->fileRequests[2].title, "ファイル名を入力してください。");
  EXPECT_EQ(model::Model().BasePath, "/w/other");
  EXPECT_EQ(writes.size(), 32u);
  for (const auto& [item, on] : writes) EXPECT_TRUE(on) << item;
  EXPECT_EQ(model::Model().MaxNodes, 7);  // "開く " leaves the capacities alone
}

TEST(Help, LinesAreJoinedByCarriageReturns) {
  platform::ScopedFakeUI ui;
  workflow::HelpMessageBox({"一行目", "", "三行目"});
  workflow::ShowHelpNotSupported();
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].text, "一行目\r\r三行目");
  EXPECT_EQ(ui->messages[0].buttons, platform::MsgButtons::OK);
  EXPECT_EQ(ui->messages[0].icon, MsgIcon::None);
  EXPECT_EQ(ui->messages[0].title, "");
  EXPECT_EQ(ui->messages[1].text, "この機能は、現在サポ－トされておりません。");
  workflow::OpenSupportWebPage();
  workflow::OpenSupportMail();
  EXPECT_EQ(ui->openedDocuments,
            (std::vector<std::string>{"https://vardelo2.example.org/support", "mailto:support@vardelo2.example.org"}));
}

TEST_F(ProjectPrompt, OpeningAProjectSettlesWhatAKilledRunLeftInItsFolder) {
  testsupport::TempDir dir;
  // The temporary and keep files of a process that no longer exists, no journal naming them.
  const std::string dead = std::to_string(testsupport::DeadProcessId());
  testsupport::WriteBytes(dir.file(".vd2-" + dead + "-4.tmp"), "half a result");
  testsupport::WriteBytes(dir.file(".vd2-keep-" + dead + "-1"), "an earlier result");
  // A commit cut short after its first rename: wall.out is new, wall.del still the earlier one.
  testsupport::WriteBytes(dir.file("wall.out"), "new out");
  testsupport::WriteBytes(dir.file(".vd2-keep-" + dead + "-2"), "old out");
  testsupport::WriteBytes(dir.file(".vd2-" + dead + "-5.tmp"), "new del");
  testsupport::WriteBytes(dir.file("wall.del"), "old del");
  testsupport::WriteBytes(dir.file(".vd2-journal-" + dead + "-3"),
                          "vd2-journal 1\nM\t.vd2-" + dead + "-6.tmp\t.vd2-keep-" + dead + "-2\twall.out\nM\t.vd2-" +
                              dead + "-5.tmp\t.vd2-keep-" + dead + "-7\twall.del\nend 2\n");
  testsupport::WriteBytes(dir.file("wall.dat"), "deck");
  ui->fileAnswers.push_back(dir.file("wall.dat"));
  workflow::ProjectFilePrompt("mnuFileOpen", workflow::MainFileDialog());
  EXPECT_EQ(model::Model().BasePath, dir.file("wall"));
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  // The keep file of no journal holds the only copy of an earlier file: it is handed to the
  // user under a name of its own, and told of once.
  EXPECT_EQ(names, (std::set<std::string>{"vd2-keep-" + dead + "-1.earlier", "wall.dat", "wall.del", "wall.out"}));
  EXPECT_EQ(testsupport::ReadBytes(dir.file("wall.out")), "new out");
  EXPECT_EQ(testsupport::ReadBytes(dir.file("wall.del")), "new del");
  EXPECT_EQ(testsupport::ReadBytes(dir.file("wall.dat")), "deck");
  // The user is told, the set named; then the keep file, and what it holds.
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].text, std::string(resultfiles::kJournalLostText) + "\rフォルダ：" + dir.path().string() +
                                      "\r" + resultfiles::kHandedOverText + "\r? ← vd2-keep-" + dead + "-1.earlier");
  EXPECT_EQ(ui->messages[0].text,
            "前回、ファイルの書き込みが途中で止まっていました。\r"
            "書き込みを完了しました。次のファイルはすべて新しい内容です。\r"
            "フォルダ：" +
                dir.path().string() + "\rwall.out\rwall.del");
  EXPECT_EQ(ui->messages[0].icon, MsgIcon::Information);
}
