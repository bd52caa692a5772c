// The surface and hybrid chains' rebar, strength and restraint items, the hybrid data item,
// and the starts of the surface program (with its two link files) and of the hybrid program
// (with the data set read and listed).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cp/cp_run_dataset.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "stressinput/cp_chain.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

namespace {

using testsupport::ReadBytes;
namespace si = stressinput;
using Chain = std::vector<std::pair<std::string, bool>>;

// The box of a program that cannot be found is the file-error box, its text first as it
// stands; the lines after it name the program as an external one, not a missing project file.
void ExpectNamedAsExternal(const platform::ShownMessage& m, const std::string& program) {
  EXPECT_EQ(m.text, "ファイルが見つかりません。\r外部プログラム " + program + " を起動できません。\r" + program +
                        " は Vardelo2 に含まれていない外部プログラムで、Vardelo2 とともには提供されていません。");
  EXPECT_EQ(m.title, "ファイルエラ－");
  EXPECT_EQ(m.icon, platform::MsgIcon::Exclamation);
}

class SurfaceChain : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { chain.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  static Chain RowOf(workflow::StepWriter writer) {
    Chain row;
    workflow::ApplyStepChain(writer, [&](std::string_view item, bool on) { row.emplace_back(std::string(item), on); });
    return row;
  }

  // Each test has a link file of its own.
  std::string Link() const { return link.file("path.dat"); }

  testsupport::TempDir dir;
  testsupport::TempDir link;
  platform::ScopedFakeUI ui;
  Chain chain;
};

TEST(SurfaceProject, FolderIsTheBasePathUpToItsLastSeparator) {
  const struct {
    const char* base;
    const char* folder;
    const char* name;
  } cases[] = {
      {"/data/kouji/wall1", "/data/kouji", "wall1"},
      {"/wall1", "", "wall1"},  // a project in the root: its title lands in "/title.dat"
      {"/data/my dir/壁 1", "/data/my dir", "壁 1"},
      {"wall1", ".", "wall1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    const si::SurfaceProject p = si::SplitSurfaceProject(c.base);
    EXPECT_EQ(p.folder, c.folder);
    EXPECT_EQ(p.name, c.name);
  }
}

// Each item opens its window in its own mode and writes its own workflow row; the rebar item
// leaves no bar registered. Without a region mesh the loader reports it and the window opens.
TEST_F(SurfaceChain, RebarAndStrengthItemsOpenTheMeshWindowInTheirModes) {
  const struct {
    const char* item;
    const char* mode;
    workflow::StepWriter row;
    bool rebar;
  } cases[] = {
      {"mnuSurfaceReinforcingBar", "ReinforcingBar", workflow::StepWriter::SurfaceReinforcingBar, true},
      {"mnuSurfaceMaterial", "SurfaceStrength", workflow::StepWriter::SurfaceMaterial, false},
      {"mnuHybridCPReinforcingBar", "ReinforcingBar", workflow::StepWriter::HybridCPReinforcingBar, true},
      {"mnuHybridCPMaterial", "Strength", workflow::StepWriter::HybridCPMaterial, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    model::Model().BasePath = dir.file("wall1");
    model::Model().BarCount = 7;
    chain.clear();
    int shown = 0;
    std::string modeWhenShown;
    EXPECT_TRUE(si::RunCPChainHandler(c.item, [&] {
      ++shown;
      modeWhenShown = model::Model().InputMode;
    }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(modeWhenShown, c.mode);
    EXPECT_EQ(model::Model().ManualSetCount, 1);
    EXPECT_EQ(chain, RowOf(c.row));
    EXPECT_FALSE(chain.empty());
    if (c.rebar) {
      EXPECT_EQ(model::Model().BarCount, 0);
    }
  }
}

TEST_F(SurfaceChain, StartWritesBothLinkFilesThenStartsTheProgram) {
  model::Model().BasePath = dir.file("壁 1");
  EXPECT_TRUE(si::StartSurfaceProgram(Link()));
  const std::string folder = dir.path().string();
  EXPECT_EQ(model::Model().ProjectFolder, folder);
  EXPECT_EQ(ReadBytes(Link()), folder + "\r\n");
  EXPECT_EQ(ReadBytes(dir.file("title.dat")), "\x95\xc7 1\r\n");  // CP932, no quotes
  EXPECT_EQ(ui->startedPrograms, (std::vector<std::string>{"orvellac.exe"}));
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_TRUE(chain.empty());
}

// Without a link of the test's own the start writes the user's: in their state folder, for
// them alone, whatever mode a file found there had.
TEST_F(SurfaceChain, TheLinkIsTheUsersOwnFile) {
  const testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  const testsupport::ScopedEnv state("XDG_STATE_HOME", link.file("state"));
  const std::string own = link.file("state/vardelo2/path.dat");
  std::filesystem::create_directories(link.file("state/vardelo2"));
  ::chmod(link.file("state/vardelo2").c_str(), 0700);
  testsupport::WriteBytes(own, "/elsewhere\r\n");
  ASSERT_EQ(::chmod(own.c_str(), 0666), 0);
  model::Model().BasePath = dir.file("wall1");
  EXPECT_TRUE(si::StartSurfaceProgram());
  EXPECT_EQ(ReadBytes(own), dir.path().string() + "\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_TRUE(ui->messages.empty());
}

// A state folder that others may write in is refused before anything is made or started,
// and the box names that folder.
TEST_F(SurfaceChain, AStateFolderOpenToOthersIsNamedAndNothingStarts) {
  const testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  const testsupport::ScopedEnv state("XDG_STATE_HOME", link.file("state"));
  std::filesystem::create_directories(link.file("state"));
  ASSERT_EQ(::chmod(link.file("state").c_str(), 0777), 0);
  model::Model().BasePath = dir.file("wall1");
  EXPECT_FALSE(si::StartSurfaceProgram());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Error Number =  70\r書き込みできません。\rファイル：" + link.file("state"));
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_FALSE(std::filesystem::exists(link.file("state/vardelo2")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("title.dat")));
  EXPECT_TRUE(ui->startedPrograms.empty());
}

TEST_F(SurfaceChain, StartWithoutAProjectAsksForTheDeckFirst) {
  ui->fileAnswers = {dir.file("wall1.dat")};
  EXPECT_TRUE(si::StartSurfaceProgram(Link()));
  ASSERT_EQ(ui->fileRequests.size(), 1u);
  EXPECT_EQ(ui->fileRequests[0].filter, "デ－タ(*.dat)|*.dat");
  EXPECT_EQ(ReadBytes(dir.file("title.dat")), "wall1\r\n");
  EXPECT_EQ(ui->startedPrograms.size(), 1u);
}

TEST_F(SurfaceChain, MissingProgramIsReportedAfterBothFiles) {
  model::Model().BasePath = dir.file("wall1");
  ui->programsFound = false;
  EXPECT_FALSE(si::StartSurfaceProgram(Link()));
  ASSERT_EQ(ui->messages.size(), 1u);
  ExpectNamedAsExternal(ui->messages[0], "orvellac.exe");
  EXPECT_EQ(ReadBytes(Link()), dir.path().string() + "\r\n");
  EXPECT_EQ(ReadBytes(dir.file("title.dat")), "wall1\r\n");
}

// A project folder that is gone: the title cannot be made, the user is told and nothing starts.
TEST_F(SurfaceChain, FileThatCannotBeMadeIsReportedAndNothingStarts) {
  model::Model().BasePath = dir.file("gone") + "/wall1";
  EXPECT_FALSE(si::StartSurfaceProgram(Link()));
  EXPECT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->startedPrograms.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
}

TEST_F(SurfaceChain, HybridRestraintAndDataItemsWriteTheirRows) {
  model::Model().BasePath = dir.file("wall1");
  std::string mode;
  EXPECT_TRUE(si::RunCPChainHandler("mnuHybridCPFixCondition", [&] { mode = model::Model().InputMode; }));
  EXPECT_EQ(mode, "RNRM");  // the hybrid method reads the CP method's ".-pr"
  EXPECT_EQ(chain, RowOf(workflow::StepWriter::HybridCPFixCondition));

  chain.clear();
  model::Model().BasePath.clear();
  ui->fileAnswers = {dir.file("wall1.par")};
  int shown = 0;
  EXPECT_TRUE(si::RunHybridControlHandler([&] { ++shown; }));
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(ui->fileRequests.size(), 1u);
  EXPECT_EQ(ui->fileRequests[0].filter, "デ－タ(*.par)|*.par");
  EXPECT_EQ(model::Model().BasePath, dir.file("wall1"));
  EXPECT_EQ(chain, (Chain{{"mnuHybridCPCalcStart", true}}));
}

TEST(HybridProgram, BasePathIsOneQuotedArgument) {
  EXPECT_EQ(si::HybridCommandArguments("D:\\work\\wall1"), "\"D:\\work\\wall1\"");
  EXPECT_EQ(si::HybridCommandArguments("/data/my work/wall 1"), "\"/data/my work/wall 1\"");
}

TEST_F(SurfaceChain, HybridStartReadsAndListsTheDataSetThenStartsTheProgram) {
  model::Model().BasePath = dir.file("my work") + "/wall1";
  std::filesystem::create_directories(dir.file("my work"));
  cptest::WriteDataSet(cptest::OneLiftWithBars());
  EXPECT_TRUE(si::StartHybridProgram());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_TRUE(std::filesystem::exists(model::Model().BasePath + ".cpi"));
  EXPECT_EQ(ui->startedPrograms, (std::vector<std::string>{"tessarin.exe \"" + dir.file("my work") + "/wall1\""}));
  EXPECT_TRUE(chain.empty());
}

// A data set that cannot be read whole names its files; nothing is listed or started.
TEST_F(SurfaceChain, HybridStartNamesMissingDataSetFilesAndStartsNothing) {
  model::Model().BasePath = dir.file("wall1");
  cptest::WriteDataSet(cptest::OneLiftWithBars());
  std::filesystem::remove(dir.file("wall1.-pr"));
  EXPECT_FALSE(si::StartHybridProgram());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find(".-pr"), std::string::npos) << ui->messages[0].text;
  EXPECT_TRUE(ui->startedPrograms.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("wall1.cpi")));
}

TEST_F(SurfaceChain, MissingHybridProgramIsReportedAfterTheListing) {
  model::Model().BasePath = dir.file("wall1");
  cptest::WriteDataSet(cptest::OneLiftWithBars());
  ui->programsFound = false;
  EXPECT_FALSE(si::StartHybridProgram());
  ASSERT_EQ(ui->messages.size(), 1u);
  ExpectNamedAsExternal(ui->messages[0], "tessarin.exe");
  EXPECT_TRUE(std::filesystem::exists(dir.file("wall1.cpi")));
}

}  // namespace
