// The save handlers of the chains that report a failed write with the error-number box: each
// box keeps its first two lines and names, on a third, the file that could not be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "conditions/ambient_input.h"
#include "conditions/step_input.h"
#include "editors/heat_transfer_edges.h"
#include "femcrack/fem_conditions.h"
#include "heat/cement_composition.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/texts.h"
#include "stressinput/conditions_input.h"
#include "stressinput/cp_chain.h"
#include "stressinput/hybrid_control.h"
#include "support/file_faults.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

namespace {

namespace si = stressinput;

class SaveFailureBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    femcrack::ResetFEMState();
    workflow::SetMenuEnabler([](std::string_view, bool) {});
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  testsupport::TempDir dir;
  testsupport::TempDir linkDir;  // the surface program's link file lies outside the project
  platform::ScopedFakeUI ui;
};

struct Handler {
  const char* name;
  std::function<void()> prepare;  // the model as the handler's window leaves it
  std::function<bool()> save;
  bool inLinkFolder = false;  // the file lies in linkDir, not in the project's folder
  const char* file;           // the file whose write fails
};

// A step table of three steps from 2004/05/10, for the ambient list.
void ThreeSteps() {
  model::ThermalMesh& m = model::Model();
  m.StepCount = 2;
  m.StepHours.ReDim(m.MaxSteps);
  m.StepDate.ReDim(m.MaxSteps);
  for (int k = 0; k <= 2; ++k) {
    m.StepHours(k) = 12.0 * k;
    m.StepDate(k) = platform::DateSerial(2004, 5, 10) + k / 2.0;
  }
  m.StepAmbientTemperature.ReDim(2);
  m.StepDateBasePath = m.BasePath;
}

void OneLift() {
  model::ThermalMesh& m = model::Model();
  m.LiftCount = 1;
  m.LiftData(1, 1) = 2004;
  m.LiftData(1, 2) = 5;
  m.LiftData(1, 3) = 10;
  m.StepMode = 1;
}

std::vector<Handler> Handlers(const std::string& linkFile, const std::string& preset, platform::FakeUI& ui) {
  const auto nothing = [] {};
  return {
      {"外気温の一覧の O K", ThreeSteps, [] { return conditions::AcceptAmbientList(model::Model().BasePath, 2); },
       false, "p.wk8"},
      {"解析ステップの作成", OneLift, [] { return conditions::BuildTimeSteps(platform::DateSerial(2004, 5, 11)); },
       false, "p.wk4"},
      {"熱伝達境界の書き込み", [] { model::Model().LiftCount = 1; }, [] { return editors::WriteConductivityFile(); },
       false, "p.wk7"},
      {"セメントの鉱物組成の設定ファイル書き込み", [&ui, preset] { ui.fileAnswers = {preset}; },
       [] {
         heat::CementComposition values;
         return heat::SavePreset(heat::CompositionForm{}, values);
       },
       false, "c.set"},
      {"表面ひび割れ幅解析の開始（フォルダ）", nothing, [linkFile] { return si::StartSurfaceProgram(linkFile); }, true,
       "path.dat"},
      {"表面ひび割れ幅解析の開始（名前）", nothing, [linkFile] { return si::StartSurfaceProgram(linkFile); }, false,
       "title.dat"},
      {"ＣＰ法の基本条件", nothing, [] { return si::AcceptCPConditions({}); }, false, "p.ci"},
      {"表面ひび割れ幅法の基本条件", nothing,
       [] {
         return si::AcceptSurfaceConditions({"1e-5", "1", "1", "1", "1", "200000", "1"});
       },
       false, "p.s01"},
      {"ハイブリッドの制御データ", [] { model::Model().LiftCount = 1; },
       [] {
         return si::SaveHybridControl({"5000.0", "5", "200", "1000.0", "2.0", "10.0"}, {{"1", "1", "0.2"}});
       },
       false, "p.par"},
      {"ＦＥＭの解析条件", nothing,
       [] {
         return femcrack::AcceptConditionDialog({true, false});
       },
       false, "p.djk"},
      {"ＦＥＭの断面形状", nothing,
       [] {
         return femcrack::AcceptCrossSectionDialog({"1", "2", "3", "4", "5"});
       },
       false, "p.ek"},
  };
}

// A full disk (61) and a read-only file in the target's place (70): the box names the file.
TEST_F(SaveFailureBoxes, EveryBoxOfAFailedWriteNamesTheFile) {
  const std::string linkFile = linkDir.file("path.dat");
  for (const Handler& h : Handlers(linkFile, dir.file("c.set"), *ui)) {
    const std::string folder = (h.inLinkFolder ? linkDir : dir).path().string();
    const std::string file = (h.inLinkFolder ? linkDir : dir).file(h.file);
    for (const int fault : {61, 70}) {
      SCOPED_TRACE(std::string(h.name) + " " + std::to_string(fault));
      model::ResetModel();
      model::InitConstants();
      model::InitModelArrays();
      model::Model().BasePath = dir.file("p");
      h.prepare();
      ui->messages.clear();
      bool saved = true;
      if (fault == 61) {
        const testsupport::FileFaults full(testsupport::FullDisk{folder, 1});
        saved = h.save();
      } else {
        // The owner's write bit is off: the file is kept as it is, even for the administrator.
        testsupport::WriteBytes(file, "earlier\r\n");
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        saved = h.save();
        EXPECT_EQ(testsupport::ReadBytes(file), "earlier\r\n");
        ::chmod(file.c_str(), 0644);
        std::filesystem::remove(file);
      }
      EXPECT_FALSE(saved);
      ASSERT_EQ(ui->messages.size(), 1u);
      const std::string said = fault == 61 ? "Error Number =  61\rディスクの空き容量が不足しています。"
                                           : "Error Number =  70\r書き込みできません。";
      EXPECT_EQ(ui->messages[0].text, said + "\rファイル：" + file);
      EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
      EXPECT_TRUE(ui->startedPrograms.empty());
    }
  }
}

// A save refused over a set that an earlier commit left unsettled writes nothing, and its box
// says so: the files listed may be partly new and partly earlier, not the earlier ones kept.
TEST_F(SaveFailureBoxes, ASaveSettlesAnUnsettledSetFirstAndWhenItCannotSaysItWroteNothing) {
  const std::string base = dir.file("p");
  model::Model().BasePath = base;
  OneLift();
  for (const char* ext : {".wk4", ".wk5"}) testsupport::WriteBytes(base + ext, std::string("earlier") + ext);
  ASSERT_TRUE(testsupport::LeaveUnsettledCommit({base + ".wk4", base + ".wk5"}));
  // The save settles the project's set first; when that fails once more, it writes nothing.
  {
    const testsupport::FileFaults putBackFails(
        [](resultfiles::FileCall call, int n, const auto&) { return call == resultfiles::FileCall::Rename && n == 1; });
    EXPECT_FALSE(conditions::BuildTimeSteps(platform::DateSerial(2004, 5, 11)));
  }
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_NE(ui->messages[0].text.find("前の内容に戻せませんでした"), std::string::npos) << ui->messages[0].text;
  EXPECT_EQ(ui->messages[1].text,
            "Error Number =  70\r書き込みできません。\r"
            "前回の書き込みが途中のままのファイルがあるため、次のファイルを書き換えられません。\r"
            "ファイル：" +
                base +
                ".wk4\rファイルを何も書き込んでいません。次のファイルは、前回の書き込みがまだ仕上がっていません。"
                "\rフォルダ：" +
                dir.path().string() + "\rp.wk4\rp.wk5");
  EXPECT_EQ(testsupport::ReadBytes(base + ".wk4"), "unsettled\r\n");
  EXPECT_EQ(testsupport::ReadBytes(base + ".wk5"), "earlier.wk5");
  // The next save puts the earlier files back, says so, and writes its own.
  ui->messages.clear();
  EXPECT_TRUE(conditions::BuildTimeSteps(platform::DateSerial(2004, 5, 11)));
  ASSERT_GE(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("書き込みを取り消しました"), std::string::npos) << ui->messages[0].text;
  EXPECT_EQ(testsupport::ReadBytes(base + ".wk4").substr(0, 4), " 1 \r");
}

}  // namespace
