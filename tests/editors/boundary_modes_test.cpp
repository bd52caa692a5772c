#include "editors/boundary_modes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <utility>

#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/folder_names.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/project_prompt.h"

namespace editors {
namespace {

using model::Model;
using Enabled = std::vector<std::pair<std::string, bool>>;

// Two elements of 1000 x 1000 side by side: nodes 1..3 at y = 0, 4..6 at y = 1000;
// element 1 = 1, 2, 5, 4 and element 2 = 2, 3, 6, 5.
class BoundaryModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    editorstest::SetGridMesh(2, 1, 1000, 1000);
    OpenBoundaryEditor();
    workflow::ResetMainFileDialog();
    Model().BasePath = dir.file("wall");
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { enabled.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  std::string File(const char* ext) const { return dir.file(std::string("wall") + ext); }
  std::string Text(const char* ext) const { return platform::ReadTextFile(File(ext)); }

  // Attributes as the dialogs leave them.
  void EnterAttributes() {
    model::ThermalMesh& m = Model();
    m.NodeInitialTemperature(1) = 20.5;
    m.NodeFixedTemperature(1) = 1;
    m.NodeInitialTemperature(4) = -3.5;
    m.ElementLiftNo(1) = 1;
    m.ElementLiftNo(2) = 2;
    m.ElementHeatGeneration(1) = 1;
    const double lifts[2][5] = {{2004, 5, 10, 45.3, 1.2}, {2004, 5, 20, 999, 999}};
    for (int l = 1; l <= 2; ++l)
      for (int k = 1; k <= 5; ++k) m.LiftData(l, k) = lifts[l - 1][k - 1];
    const double material[4] = {2.7, 2400, 1.15, 1};
    for (int k = 1; k <= 4; ++k) m.ElementProperty(1, k) = material[k - 1];
  }

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  Enabled enabled;
};

// ---------------------------------------------------------------- the tables

TEST_F(BoundaryModesTest, ModeRows) {
  using D = DragSelects;
  using W = workflow::StepWriter;
  struct Row {
    const char* mode;
    const char* caption;
    D selects;
    bool hides;
    std::vector<std::string_view> visible;
    int16_t model::ThermalMesh::*flag;
    std::vector<AttributeFile> files;
    std::optional<W> chain;
  };
  const std::vector<Row> rows = {
      {"InitialTemp",
       "初期温度・温度固定境界の設定",
       D::Nodes,
       true,
       {"mnuInitialTemp", "Line1", "mnuInitialTempEdit", "Line6", "mnuZoom"},
       &model::ThermalMesh::InitialTempEntered,
       {AttributeFile::InitialTemperatures},
       W::BoundaryEndInitialTemp},
      {"Lift",
       "打設リフトの設定",
       D::Elements,
       true,
       {"mnuLift", "Line2", "mnuLiftEdit1", "mnuLiftEdit2", "Line6", "mnuZoom"},
       &model::ThermalMesh::LiftDataEntered,
       {AttributeFile::LiftFiles, AttributeFile::HeatGenerationFlags},
       W::BoundaryEndLift},
      {"ThermalMaterial",
       "材料特性値（温度解析）の設定",
       D::Elements,
       true,
       {"mnuMaterial", "Line3", "mnuMaterialEdit", "Line6", "mnuZoom"},
       &model::ThermalMesh::ThermalMaterialEntered,
       {AttributeFile::ThermalMaterials},
       W::BoundaryEndThermalMaterial},
      {"Fix",
       "固定条件の設定",
       D::Nodes,
       true,
       {"mnuFix", "Line4", "mnuFixEdit", "Line6", "mnuZoom"},
       nullptr,
       {},
       W::BoundaryEndFix},
      {"InputThermalData",
       "温度デ－タの読み込み",
       D::Nodes,
       true,
       {"mnuInputThermalData", "mnuInputThermalAverage", "mnuInputThermalAll", "Line7", "mnuZoom"},
       nullptr,
       {},
       W::BoundaryEndInputThermalData},
      {"CPMMesh",
       "ＣＰ法で用いる解析領域の選択",
       D::ElementsAndNodes,
       true,
       {"mnuCPMMeshSelect", "Line6", "mnuZoom"},
       nullptr,
       {},
       {}},
      {"SurfaceMesh", "表面ひび割れ幅法で用いる解析領域", D::Nothing, false, {}, nullptr, {}, {}},
  };
  ASSERT_EQ(BoundaryModes().size(), rows.size());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    const BoundaryMode* mode = FindBoundaryMode(r.mode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->caption, r.caption);
    EXPECT_EQ(mode->selects, r.selects);
    EXPECT_EQ(mode->rightButtonHides, r.hides);
    EXPECT_EQ(mode->visibleItems, r.visible);
    EXPECT_EQ(mode->enteredFlag, r.flag);
    EXPECT_EQ(mode->endFiles, r.files);
    EXPECT_EQ(mode->endChain, r.chain);
  }
  EXPECT_EQ(FindBoundaryMode("CPMMesh")->openedBy, (std::vector<std::string_view>{"mnuCPMMesh", "mnuHybridCPMesh"}));
  // exact and with case
  EXPECT_EQ(FindBoundaryMode("lift"), nullptr);
  EXPECT_EQ(FindBoundaryMode("StressMaterial"), nullptr);
  EXPECT_EQ(FindBoundaryMode(""), nullptr);
}

TEST_F(BoundaryModesTest, PopupItemsInDesignOrder) {
  std::string names;
  for (const PopupItem& item : BoundaryPopupItems()) names += std::string(item.name) + " ";
  EXPECT_EQ(names,
            "mnuInitialTemp Line1 mnuInitialTempEdit mnuLift Line2 mnuLiftEdit1 mnuLiftEdit2 mnuMaterial Line3 "
            "mnuMaterialEdit mnuFix Line4 mnuFixEdit mnuStressMaterial Line5 mnuStressMaterialEdit mnuCPMMeshSelect "
            "Line6 mnuInputThermalData mnuInputThermalAverage mnuInputThermalAll Line7 mnuZoom ");
  const auto items = BoundaryPopupItems();
  EXPECT_EQ(items[5].caption, "入力値の確認と修正（リフト番号）");
  EXPECT_EQ(items[13].caption, "材料特性値の設定");
  EXPECT_EQ(items[20].caption, "そのまま利用（スラブ等）");
  EXPECT_EQ(items[20].parent, "mnuInputThermalData");
  EXPECT_EQ(items[22].caption, "ズ－ム");
}

// The right button hides whatever the mode does not leave; it never shows anything again.
TEST_F(BoundaryModesTest, RightButtonHidesWhatTheModeDoesNotLeave) {
  std::set<std::string_view> all;
  for (const PopupItem& item : BoundaryPopupItems()) all.insert(item.name);
  for (const BoundaryMode& mode : BoundaryModes()) {
    SCOPED_TRACE(std::string(mode.inputMode));
    const std::vector<std::string_view> hidden = PopupItemsToHide(mode.inputMode);
    if (!mode.rightButtonHides) {
      EXPECT_TRUE(hidden.empty());
      continue;
    }
    std::set<std::string_view> left = all;
    for (std::string_view h : hidden) left.erase(h);
    std::set<std::string_view> expected(mode.visibleItems.begin(), mode.visibleItems.end());
    expected.insert("mnuInputThermalAll");  // never hidden itself; seen only with its parent
    EXPECT_EQ(left, expected);
  }
  const std::vector<std::string_view> lift = PopupItemsToHide("Lift");
  EXPECT_EQ(lift.size(), 16u);  // 23 items, 6 left, mnuInputThermalAll never hidden
  EXPECT_EQ(lift.front(), "mnuInitialTemp");
  EXPECT_EQ(lift.back(), "Line7");
  EXPECT_TRUE(PopupItemsToHide("SurfaceMesh").empty());
  EXPECT_TRUE(PopupItemsToHide("Strength").empty());
}

// ---------------------------------------------------------------- opening

TEST_F(BoundaryModesTest, OpeningClearsMarksSelectionAndOnlyItsOwnFlag) {
  model::ThermalMesh& m = Model();
  struct Case {
    const char* mode;
    const char* caption;
    int16_t initial, lift, material;  // flags after opening, all 1 before
  } cases[] = {
      {"InitialTemp", "初期温度・温度固定境界の設定", 0, 1, 1},
      {"Lift", "打設リフトの設定", 1, 0, 1},
      {"ThermalMaterial", "材料特性値（温度解析）の設定", 1, 1, 0},
      {"Fix", "固定条件の設定", 1, 1, 1},
      {"Unknown", "", 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    m.InputMode = c.mode;
    m.InitialTempEntered = m.LiftDataEntered = m.ThermalMaterialEntered = 1;
    m.NodeMark.ReDim(6);
    m.NodeMark(3) = 2;
    m.NodeSupport(3) = 1;
    m.ElementMark(2) = 1;
    m.ElementSelected.ReDim(2);
    m.ElementSelected(2) = 1;
    m.RegionSelected = 1;
    EXPECT_EQ(OpenBoundaryEditor(), c.caption);
    EXPECT_EQ(m.InitialTempEntered, c.initial);
    EXPECT_EQ(m.LiftDataEntered, c.lift);
    EXPECT_EQ(m.ThermalMaterialEntered, c.material);
    EXPECT_EQ(m.NodeMark.UBound(), 3000);
    EXPECT_EQ(m.ElementSelected.UBound(), 3000);
    EXPECT_EQ(m.NodeMark(3) + m.NodeSupport(3) + m.ElementMark(2) + m.ElementSelected(2), 0);
    EXPECT_EQ(m.RegionSelected, 0);
  }
}

// ---------------------------------------------------------------- the drag

TEST_F(BoundaryModesTest, ADragSelectsWhatTheModeSelects) {
  model::ThermalMesh& m = Model();
  // The earlier selection is node 6 and element 2; the rectangle holds element 1 only.
  struct Case {
    const char* mode;
    bool armed;
    std::vector<int> nodes, elements;
  } cases[] = {
      {"InitialTemp", true, {1, 2, 4, 5}, {2}},
      {"Fix", true, {1, 2, 4, 5}, {2}},
      {"Lift", true, {6}, {1}},
      {"ThermalMaterial", true, {6}, {1}},
      {"CPMMesh", true, {1, 2, 4, 5}, {1}},
      {"CPMMesh", false, {}, {}},  // a click empties both selections
      {"Lift", false, {6}, {}},
      {"SurfaceMesh", true, {6}, {2}},
      {"Other", true, {6}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.armed ? " drag" : " click"));
    m.InputMode = c.mode;
    m.NodeSelected.ReDim(6);
    m.NodeSelected(6) = 1;
    m.ElementSelected.ReDim(2);
    m.ElementSelected(2) = 1;
    m.DragStartX = -10, m.DragStartY = -10, m.DragEndX = 1010, m.DragEndY = 1010;
    m.RegionSelected = c.armed ? 1 : 0;
    DrawList highlight;
    RunSelectionTests(c.mode, highlight);
    std::vector<int> nodes, elements;
    for (int i = 1; i <= 6; ++i)
      if (m.NodeSelected(i)) nodes.push_back(i);
    for (int e = 1; e <= 2; ++e)
      if (m.ElementSelected(e)) elements.push_back(e);
    EXPECT_EQ(nodes, c.nodes);
    EXPECT_EQ(elements, c.elements);
  }
}

// ---------------------------------------------------------------- the End

TEST_F(BoundaryModesTest, EndWritesTheModesFilesOnlyWhenEnteredAndMovesTheWorkflowOn) {
  EnterAttributes();
  struct Case {
    const char* mode;
    int16_t flag;
    std::vector<const char*> written;
    Enabled enabled;
  } cases[] = {
      {"InitialTemp", 0, {}, {{"mnuLift", true}}},
      {"InitialTemp", 1, {".ini"}, {{"mnuLift", true}}},
      {"Lift", 0, {}, {{"mnuMaterial", true}}},
      {"Lift", 1, {".lf1", ".lf2", ".wk6"}, {{"mnuMaterial", true}}},
      {"ThermalMaterial", 0, {}, {{"mnuStep", true}}},
      {"ThermalMaterial", 1, {".mat"}, {{"mnuStep", true}}},
      {"InputThermalData", 1, {}, {{"mnuFEMCalcStart", true}}},
      {"SurfaceMesh", 1, {}, {}},
      {"StressMaterial", 1, {}, {}},  // a mode the editor does not know
  };
  const char* const all[] = {".ini", ".lf1", ".lf2", ".wk6", ".mat"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " flag " + std::to_string(c.flag));
    for (const char* ext : all) testsupport::WriteBytes(File(ext), "earlier");
    model::ThermalMesh& m = Model();
    m.InputMode = c.mode;
    OpenBoundaryEditor();
    m.InitialTempEntered = m.LiftDataEntered = m.ThermalMaterialEntered = c.flag;
    m.NodeMark(2) = 1;
    m.ElementMark(1) = 3;
    m.NodeSelected(5) = 1;
    enabled.clear();
    EXPECT_TRUE(RunBoundaryEnd());
    for (const char* ext : all) {
      const bool expected = std::find(c.written.begin(), c.written.end(), std::string_view(ext)) != c.written.end();
      EXPECT_EQ(testsupport::ReadBytes(File(ext)) != "earlier", expected) << ext;
    }
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(m.NodeMark(2) + m.ElementMark(1) + m.NodeSelected(5), 0);
    EXPECT_TRUE(ui->messages.empty());
  }
}

TEST_F(BoundaryModesTest, EndFilesHoldTheValuesInMemory) {
  EnterAttributes();
  model::ThermalMesh& m = Model();
  m.InitialTempEntered = m.LiftDataEntered = m.ThermalMaterialEntered = 1;
  for (const char* mode : {"InitialTemp", "Lift", "ThermalMaterial"}) {
    m.InputMode = mode;
    ASSERT_TRUE(RunBoundaryEnd()) << mode;
  }
  EXPECT_EQ(Text(".ini"),
            "節点番号,初期温度,温度固定\r\n"
            " 1 , 20.5 , 1 \r\n 2 , 0 , 0 \r\n 3 , 0 , 0 \r\n 4 ,-3.5 , 0 \r\n 5 , 0 , 0 \r\n 6 , 0 , 0 \r\n");
  EXPECT_EQ(Text(".lf1"), "要素番号,リフト番号\r\n 1 , 1 \r\n 2 , 2 \r\n");
  EXPECT_EQ(Text(".lf2"),
            "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n"
            " 1 , 2004 , 5 , 10 , 45.3 , 1.2 \r\n"
            " 2 , 2004 , 5 , 20 , 999 , 999 \r\n");
  EXPECT_EQ(Text(".wk6"), " 1 \r\n 0 \r\n");
  EXPECT_EQ(Text(".mat"),
            "要素番号,熱伝導率,密度,比熱,数字の１\r\n 1 , 2.7 , 2400 , 1.15 , 1 \r\n 2 , 0 , 0 , 0 , 0 \r\n");
  EXPECT_EQ(m.LiftCount, 2);
}

// A file that cannot be written is reported, and the End goes no further: the workflow
// stays where it was, the marks stay, the window stays open.
TEST_F(BoundaryModesTest, AFailedWriteIsReportedAndDoesNotAdvance) {
  EnterAttributes();
  model::ThermalMesh& m = Model();
  struct Case {
    const char* mode;
    const char* blocked;  // made a folder, so that no file of that name can be put in place
  } cases[] = {{"InitialTemp", ".ini"}, {"Lift", ".lf2"}, {"Lift", ".wk6"}, {"ThermalMaterial", ".mat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.blocked);
    std::filesystem::create_directory(File(c.blocked));
    m.InputMode = c.mode;
    m.InitialTempEntered = m.LiftDataEntered = m.ThermalMaterialEntered = 1;
    m.ElementMark(2) = 1;
    enabled.clear();
    ui->messages.clear();
    EXPECT_FALSE(RunBoundaryEnd());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  ", 0), 0u) << ui->messages[0].text;
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_TRUE(enabled.empty());
    EXPECT_EQ(m.ElementMark(2), 1);
    EXPECT_EQ(m.InitialTempEntered + m.LiftDataEntered + m.ThermalMaterialEntered, 3);
    std::filesystem::remove(File(c.blocked));
  }
  // a folder that cannot be written to at all
  if (geteuid() != 0) {
    testsupport::TempDir locked;
    m.BasePath = locked.file("wall");
    std::filesystem::permissions(locked.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    m.InputMode = "InitialTemp";
    ui->messages.clear();
    enabled.clear();
    EXPECT_FALSE(RunBoundaryEnd());
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(enabled.empty());
    std::filesystem::permissions(locked.path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(locked.path()));
  }
}

TEST_F(BoundaryModesTest, CPMMeshEndShowsTheGuidanceAndKeepsEverything) {
  model::ThermalMesh& m = Model();
  m.InputMode = "CPMMesh";
  m.ElementSelected(1) = 1;
  m.NodeMark(4) = 1;
  EXPECT_FALSE(RunBoundaryEnd());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(ui->messages[0].title, "");
  EXPECT_EQ(ui->messages[0].text,
            "領域が選択されていません。\r\rＣＰ法で計算する領域を選択してください。\r\r\r"
            "ＣＰ法で計算する領域を取り出すには、\r\r"
            "①マウスの左ボタンを押しながらＣＰ法で計算する領域を選択してください。\r\r"
            "②マウスの右ボタンを押して、「ＣＰ法解析領域選択」をクリックします。");
  EXPECT_TRUE(enabled.empty());
  EXPECT_EQ(m.ElementSelected(1) + m.NodeMark(4), 2);
}

TEST_F(BoundaryModesTest, SupportedNodesFollowTheMarksInNodeOrder) {
  model::ThermalMesh& m = Model();
  editorstest::SetGridMesh(3, 2, 1000, 1000);  // 12 nodes
  m.NodeMark(7) = 1;
  m.NodeSupport(7) = 2;
  m.NodeMark(3) = 2;
  m.NodeSupport(3) = 3;
  m.NodeSupport(5) = 1;  // not marked
  m.NodeMark(9) = 1;     // marked without a support type: listed, restrains nothing
  m.NodeMark(11) = 1;
  m.NodeSupport(11) = 1;
  BuildSupportedNodeList();
  ASSERT_EQ(m.SupportedNodeCount, 4);
  const int expected[4][3] = {{3, 1, 1}, {7, 0, 1}, {9, 0, 0}, {11, 1, 0}};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(m.SupportedNodes(k), expected[k - 1][0]);
    EXPECT_EQ(m.SupportRestraint(k, 1), expected[k - 1][1]);
    EXPECT_EQ(m.SupportRestraint(k, 2), expected[k - 1][2]);
  }
  m.NodeMark.ReDim(m.MaxNodes);
  BuildSupportedNodeList();
  EXPECT_EQ(m.SupportedNodeCount, 0);
}

// ---------------------------------------------------------------- pop-up items

TEST_F(BoundaryModesTest, LiftItemCountsTheSelectionIntoTheMarks) {
  model::ThermalMesh& m = Model();
  m.ElementSelected.ReDim(2);
  m.ElementSelected(2) = 1;
  m.ElementMark(2) = 4;
  RaiseLiftMarks();
  RaiseLiftMarks();
  EXPECT_EQ(m.ElementMark(1), 0);
  EXPECT_EQ(m.ElementMark(2), 6);
  // a selection that does not cover the mesh: failure 9, and no mark is raised
  m.ElementSelected.ReDim(1);
  m.ElementSelected(1) = 1;
  try {
    RaiseLiftMarks();
    FAIL() << "no failure";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrSubscript);
  }
  EXPECT_EQ(m.ElementMark(1), 0);
  m.ElementSelected.ReDim(2);
  m.ElementSelected(1) = 1;
  m.ElementMark(1) = 32767;
  EXPECT_THROW(RaiseLiftMarks(), platform::PlatformError);
}

TEST_F(BoundaryModesTest, WorksheetItemsWriteWhenEnteredThenOpenTheFile) {
  EnterAttributes();
  model::ThermalMesh& m = Model();
  struct Case {
    WorksheetItem item;
    int16_t flag;
    const char* reviewed;
    std::vector<const char*> written;
  } cases[] = {
      {WorksheetItem::InitialTempEdit, 1, ".ini", {".ini"}},
      {WorksheetItem::LiftEdit1, 1, ".lf1", {".lf1", ".lf2"}},
      {WorksheetItem::LiftEdit2, 1, ".lf2", {".lf1", ".lf2"}},
      {WorksheetItem::MaterialEdit, 1, ".mat", {".mat"}},
      {WorksheetItem::LiftEdit2, 0, ".lf2", {}},  // the file as the user left it
  };
  const char* const all[] = {".ini", ".lf1", ".lf2", ".wk6", ".mat"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reviewed);
    for (const char* ext : all) testsupport::WriteBytes(File(ext), "earlier");
    m.InitialTempEntered = m.LiftDataEntered = m.ThermalMaterialEntered = c.flag;
    ui->reviewedFiles.clear();
    EXPECT_TRUE(WorksheetCheck(c.item));
    EXPECT_EQ(ui->reviewedFiles, std::vector<std::string>{File(c.reviewed)});
    for (const char* ext : all) {
      const bool expected = std::find(c.written.begin(), c.written.end(), std::string_view(ext)) != c.written.end();
      EXPECT_EQ(testsupport::ReadBytes(File(ext)) != "earlier", expected) << ext;
    }
    EXPECT_EQ(m.InitialTempEntered + m.LiftDataEntered + m.ThermalMaterialEntered, 3 * c.flag);
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(BoundaryModesTest, WorksheetFailuresEndInTheErrorNumberBox) {
  model::ThermalMesh& m = Model();
  // nothing entered and no file yet
  m.InitialTempEntered = 0;
  EXPECT_FALSE(WorksheetCheck(WorksheetItem::InitialTempEdit));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  53\r", 0), 0u) << ui->messages[0].text;
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_TRUE(ui->reviewedFiles.empty());
  // a write that fails opens nothing
  m.ThermalMaterialEntered = 1;
  std::filesystem::create_directory(File(".mat"));
  EXPECT_FALSE(WorksheetCheck(WorksheetItem::MaterialEdit));
  EXPECT_EQ(ui->messages.size(), 2u);
  EXPECT_TRUE(ui->reviewedFiles.empty());
}

TEST_F(BoundaryModesTest, HelpBoxesPerMode) {
  EXPECT_EQ(BoundaryHelp("InitialTemp").size(), 1u);
  EXPECT_EQ(BoundaryHelp("Lift").size(), 2u);
  EXPECT_EQ(BoundaryHelp("ThermalMaterial").size(), 1u);
  EXPECT_EQ(BoundaryHelp("CPMMesh").size(), 1u);
  for (const char* none : {"Fix", "InputThermalData", "SurfaceMesh", "x"}) EXPECT_TRUE(BoundaryHelp(none).empty());
  auto has = [](const std::vector<std::string>& box, const char* line) {
    return std::find(box.begin(), box.end(), line) != box.end();
  };
  EXPECT_TRUE(has(BoundaryHelp("Lift")[0],
                  "　　 既設コンクリ－トや岩盤、地盤などの非発熱体のリフト番号は、０（ゼロ）を入力してください。"));
  EXPECT_TRUE(has(BoundaryHelp("Lift")[0], "　　 リフト番号は、打設順に順番に付けてください。"));
  EXPECT_TRUE(
      has(BoundaryHelp("InitialTemp")[0],
          "　節点ごとに初期温度、温度固定境界かどうか（1:温度固定境界、0:温度固定境界ではない）が表示されます。"));
}

// ---------------------------------------------------------------- the main window's handlers

class AttributeModeHandlerTest : public BoundaryModesTest {
 protected:
  void WriteMesh(const std::string& text) { testsupport::WriteBytes(File(".wme"), text); }
  static constexpr const char* kMesh =
      "    6    2\r\n"
      "    1      0.00      0.00\r\n    2   1000.00      0.00\r\n    3   2000.00      0.00\r\n"
      "    4      0.00   1000.00\r\n    5   1000.00   1000.00\r\n    6   2000.00   1000.00\r\n"
      "    1         1         2         5         4\r\n    2         2         3         6         5\r\n";
  int shown = 0;
  std::function<void()> show = [this] { ++shown; };
};

TEST_F(AttributeModeHandlerTest, EachItemLoadsTheMeshClearsItsArraysAndSetsTheMode) {
  model::ThermalMesh& m = Model();
  WriteMesh(kMesh);
  struct Case {
    const char* item;
    const char* mode;
  } cases[] = {{"mnuInitialTemp", "InitialTemp"}, {"mnuLift", "Lift"}, {"mnuMaterial", "ThermalMaterial"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    m.NodeCount = m.ElementCount = 1;
    m.NodeInitialTemperature.ReDim(10);
    m.NodeInitialTemperature(3) = 25;
    m.NodeFixedTemperature.ReDim(10);
    m.NodeFixedTemperature(3) = 1;
    m.ElementHeatGeneration.ReDim(10);
    m.ElementHeatGeneration(2) = 1;
    m.ElementProperty(2, 1) = 2.7;
    shown = 0;
    EXPECT_TRUE(RunAttributeModeHandler(c.item, show));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(m.InputMode, c.mode);
    EXPECT_EQ(m.MeshFileName, File(".wme"));
    EXPECT_EQ(m.NodeCount, 6);
    EXPECT_EQ(m.ElementNodes(2, 3), 6);
    const bool initial = std::string_view(c.item) == "mnuInitialTemp";
    const bool lift = std::string_view(c.item) == "mnuLift";
    EXPECT_EQ(m.NodeInitialTemperature.UBound(), initial ? 6 : 10);
    EXPECT_EQ(m.NodeInitialTemperature(3), initial ? 0 : 25);
    EXPECT_EQ(m.NodeFixedTemperature(3), initial ? 0 : 1);
    EXPECT_EQ(m.ElementHeatGeneration.UBound(), lift ? 2 : 10);
    EXPECT_EQ(m.ElementHeatGeneration(2), lift ? 0 : 1);
    EXPECT_EQ(m.ElementProperty(2, 1), 0);  // the mesh reader clears the materials too
  }
  EXPECT_TRUE(ui->fileRequests.empty());
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(AttributeModeHandlerTest, AProjectIsAskedForFirst) {
  Model().BasePath.clear();
  WriteMesh(kMesh);
  ui->fileAnswers.push_back(File(".dat"));
  EXPECT_TRUE(RunAttributeModeHandler("mnuLift", show));
  ASSERT_EQ(ui->fileRequests.size(), 1u);
  EXPECT_EQ(ui->fileRequests[0].filter, "デ－タ(*.dat)|*.dat");
  EXPECT_EQ(Model().BasePath, File(""));
  EXPECT_EQ(Model().ElementCount, 2);
  EXPECT_EQ(shown, 1);
}

// A mesh file that is missing, cut short or not numbers: the mesh reader's box, and the
// editor opens on what is in memory; no project file is written.
TEST_F(AttributeModeHandlerTest, ABadMeshIsReportedAndNothingIsWritten) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    int number;
  } cases[] = {
      {"missing", nullptr, 53},
      {"cut short", "    6    2\r\n    1      0.00      0.00\r\n    2   1000.00", 62},
      {"not a number", "    6    2\r\n    1      0.00      zero\r\n", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resultfiles::RemoveFile(File(".wme"));
    if (c.text) WriteMesh(c.text);
    ui->messages.clear();
    shown = 0;
    EXPECT_TRUE(RunAttributeModeHandler("mnuInitialTemp", show));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  " + std::to_string(c.number), 0), 0u) << ui->messages[0].text;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Model().InputMode, "InitialTemp");
    EXPECT_EQ(Model().NodeInitialTemperature.UBound(), Model().NodeCount);
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.path().extension() != ".wme";
  EXPECT_EQ(files, 0u);
}

}  // namespace
}  // namespace editors
