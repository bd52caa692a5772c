#include "stressinput/cpm_window.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editors/element_mesh_view.h"
#include "editors/section_fixture.h"
#include "model/colors.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "resultfiles/text_writer.h"
#include "stressinput/cp_chain.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

namespace stressinput {
namespace {

using editors::DrawCommand;
using editors::DrawList;
using Kind = DrawCommand::Kind;
using Bar = std::array<double, 3>;  // X, Y, area

constexpr model::Color kWhite = model::RGB(255, 255, 255);
constexpr model::Color kRed = model::RGB(255, 0, 0);
constexpr model::Color kYellow = model::RGB(255, 255, 0);
constexpr model::Color kCyan = model::RGB(0, 255, 255);

void SetBars(const std::vector<Bar>& bars) {
  model::ThermalMesh& m = model::Model();
  m.BarCount = static_cast<int16_t>(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i)
    for (int c = 0; c < 3; ++c) m.BarTable(static_cast<int>(i) + 1, c + 1) = bars[i][static_cast<std::size_t>(c)];
}

void SetCandidates(const std::vector<Bar>& bars) {
  model::ThermalMesh& m = model::Model();
  m.CandidateBarCount = static_cast<int16_t>(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i)
    for (int c = 0; c < 3; ++c) m.CandidateBars(static_cast<int>(i) + 1, c + 1) = bars[i][static_cast<std::size_t>(c)];
}

std::vector<Bar> Registered() {
  const model::ThermalMesh& m = model::Model();
  std::vector<Bar> out;
  for (int b = 1; b <= m.BarCount; ++b) out.push_back({m.BarTable(b, 1), m.BarTable(b, 2), m.BarTable(b, 3)});
  return out;
}

std::vector<Bar> Candidates() {
  const model::ThermalMesh& m = model::Model();
  std::vector<Bar> out;
  for (int b = 1; b <= m.CandidateBarCount; ++b)
    out.push_back({m.CandidateBars(b, 1), m.CandidateBars(b, 2), m.CandidateBars(b, 3)});
  return out;
}

std::vector<DrawCommand> Of(const DrawList& list, Kind kind) {
  std::vector<DrawCommand> out;
  for (const DrawCommand& c : list.Commands())
    if (c.kind == kind) out.push_back(c);
  return out;
}

class CPMWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    // Two elements of 1000 x 1000 side by side: range 2000, bar radius 2000 / 150.
    editorstest::SetGridMesh(2, 1, 1000, 1000);
    model::Model().InputMode = kReinforcingBarMode;
  }
  platform::ScopedFakeUI ui;
};

// ---- registration

TEST_F(CPMWindowTest, RegistrationAppendsOnlyBarsNotAtTheSamePlace) {
  struct Case {
    const char* name;
    std::vector<Bar> registered, proposed, expected;
  };
  const std::vector<Case> cases = {
      {"a new bar is appended", {{100, 200, 10}}, {{300, 200, 20}}, {{100, 200, 10}, {300, 200, 20}}},
      {"a bar on a registered one is not, whatever its area", {{100, 200, 10}}, {{100, 200, 99}}, {{100, 200, 10}}},
      {"of two identical proposals only the first", {}, {{100, 200, 10}, {100, 200, 20}}, {{100, 200, 10}}},
      {"the same X alone is another bar", {{100, 200, 10}}, {{100, 350, 10}}, {{100, 200, 10}, {100, 350, 10}}},
      {"a hair apart is another bar", {{100, 200, 10}}, {{100.0001, 200, 10}}, {{100, 200, 10}, {100.0001, 200, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBars(c.registered);
    SetCandidates(c.proposed);
    const BarRegistration r = RegisterCandidateBars();
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(Registered(), c.expected);
    EXPECT_EQ(r.appended, static_cast<int>(c.expected.size() - c.registered.size()));
    // The proposal stays pending; registering it again adds nothing.
    EXPECT_EQ(Candidates(), c.proposed);
    EXPECT_EQ(RegisterCandidateBars().appended, 0);
    EXPECT_EQ(Registered(), c.expected);
  }
}

TEST_F(CPMWindowTest, RegistrationNeverTakesTheTableBeyond500Bars) {
  std::vector<Bar> full;
  for (int b = 1; b <= 499; ++b) full.push_back({b * 10.0, 100, 1});
  SetBars(full);
  // One new bar and one on bar 7: 500 bars, allowed.
  SetCandidates({{7000, 100, 1}, {70, 100, 1}});
  EXPECT_EQ(RegisterCandidateBars().appended, 1);
  EXPECT_EQ(model::Model().BarCount, 500);
  // One more would be bar 501: nothing is appended and the user is told.
  SetCandidates({{1, 1, 1}});
  ui->messageAnswers = {platform::MsgResult::OK};
  EXPECT_TRUE(AskBarRegistration());
  EXPECT_EQ(model::Model().BarCount, 500);
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].text, kBarTableFullMessage);
  // A proposal of several bars is refused whole, not cut at the limit.
  full.resize(498);
  SetBars(full);
  SetCandidates({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  const BarRegistration r = RegisterCandidateBars();
  EXPECT_TRUE(r.refused);
  EXPECT_EQ(model::Model().BarCount, 498);
}

TEST_F(CPMWindowTest, TheQuestionRegistersOnOkOnlyAndIsNotDueOnAResize) {
  SetCandidates({{500, 500, 198.6}});
  EXPECT_TRUE(RegistrationDue(false));
  EXPECT_FALSE(RegistrationDue(true));

  ui->messageAnswers = {platform::MsgResult::Cancel};
  EXPECT_FALSE(AskBarRegistration());
  EXPECT_EQ(model::Model().BarCount, 0);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "鉄筋の座標は正しく表示されていますか。\r鉄筋の登録を行って良いですか。");
  EXPECT_EQ(ui->messages[0].buttons, platform::MsgButtons::OKCancel);

  ui->messageAnswers = {platform::MsgResult::OK};
  EXPECT_TRUE(AskBarRegistration());
  EXPECT_EQ(Registered(), (std::vector<Bar>{{500, 500, 198.6}}));

  // Nothing proposed, or a strength mode: no question.
  model::Model().InputMode = kStrengthMode;
  EXPECT_FALSE(RegistrationDue(false));
  model::Model().InputMode = kReinforcingBarMode;
  model::Model().CandidateBarCount = 0;
  EXPECT_FALSE(RegistrationDue(false));
}

// ---- the rebar placement dialog's row

TEST_F(CPMWindowTest, ARowOfBarsFromTheFirstByPitchAndDirection) {
  struct Case {
    const char* name;
    BarRowEntry entry;
    std::vector<Bar> expected;
  };
  const std::vector<Case> cases = {
      {"five to the right",
       {"100", "200", "198.6", "150", true, "5", "右"},
       {{100, 200, 198.6}, {250, 200, 198.6}, {400, 200, 198.6}, {550, 200, 198.6}, {700, 200, 198.6}}},
      {"up", {"0", "50", "71.33", "100", true, "3", "上"}, {{0, 50, 71.33}, {0, 150, 71.33}, {0, 250, 71.33}}},
      {"down below the reference point",
       {"500", "200", "1", "300", true, "3", "下"},
       {{500, 200, 1}, {500, -100, 1}, {500, -400, 1}}},
      {"left", {"900", "10", "2", "400", true, "2", "左"}, {{900, 10, 2}, {500, 10, 2}}},
      {"one bar unless the row is ticked", {"100", "200", "5", "150", false, "5", "右"}, {{100, 200, 5}}},
      {"a row without a count proposes nothing", {"100", "200", "5", "150", true, "", "右"}, {}},
      // No direction chosen: every bar of the row stands on the first one.
      {"no direction", {"30", "40", "5", "150", true, "3", ""}, {{30, 40, 5}, {30, 40, 5}, {30, 40, 5}}},
      {"leading numbers", {" 12.5mm", "abc", "", "", false, "", ""}, {{12.5, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildCandidateBars(c.entry), static_cast<int>(c.expected.size()));
    EXPECT_EQ(Candidates(), c.expected);
  }
}

TEST_F(CPMWindowTest, BarSizesWriteTheirAreas) {
  const auto sizes = BarSizes();
  ASSERT_EQ(sizes.size(), 14u);
  EXPECT_EQ(std::string(sizes[0].item), "マニュアル設定");
  EXPECT_EQ(std::string(sizes[0].area), "");
  EXPECT_EQ(std::string(sizes[5].item), "D19");
  EXPECT_EQ(std::string(sizes[5].area), "286.5");
  EXPECT_EQ(std::string(sizes[13].item), "D51");
  EXPECT_EQ(std::string(sizes[13].area), "2027");
}

// ---- the picture

TEST_F(CPMWindowTest, RebarPictureHasReferenceSquareRedNumberedBarsAndYellowProposals) {
  model::ThermalMesh& m = model::Model();
  // Block outlines of the thermal section left in memory are not part of the region.
  editorstest::SetBlocks({editorstest::Rect(0, 0, 2000, 1000)});
  SetBars({{250, 500, 10}, {1500, 500, 10}});
  SetCandidates({{750, 250, 10}});
  DrawList list;
  ASSERT_TRUE(DrawCPMesh(list, {false, false, "鉄筋設定"}));
  EXPECT_EQ(m.MeshBlockCount, 1);
  for (const DrawCommand& c : Of(list, Kind::Line)) EXPECT_NE(c.color, kCyan);
  EXPECT_EQ(Of(list, Kind::Line).size(), 8u);  // the two elements' outlines only

  const double r = 2000.0 / 150;
  const auto boxes = Of(list, Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_DOUBLE_EQ(boxes[0].x1, -r);
  EXPECT_DOUBLE_EQ(boxes[0].y1, -r);
  EXPECT_DOUBLE_EQ(boxes[0].x2, r);
  EXPECT_DOUBLE_EQ(boxes[0].y2, r);
  EXPECT_EQ(boxes[0].color, kWhite);

  const auto discs = Of(list, Kind::Circle);
  ASSERT_EQ(discs.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(discs[i].filled);
    EXPECT_EQ(discs[i].fill, kRed);
    EXPECT_EQ(discs[i].color, kRed);
    EXPECT_DOUBLE_EQ(discs[i].radius, r);
  }
  EXPECT_EQ(discs[0].x1, 250);
  EXPECT_EQ(discs[1].x1, 1500);
  // The proposal is drawn last, over any registered bar at its place.
  EXPECT_EQ(discs[2].fill, kYellow);
  EXPECT_EQ(discs[2].color, kWhite);
  EXPECT_EQ(discs[2].x1, 750);
  EXPECT_EQ(discs[2].y1, 250);

  const auto texts = Of(list, Kind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "1");
  EXPECT_EQ(texts[1].text, "2");
  EXPECT_DOUBLE_EQ(texts[1].x1, 1500 + r);
  EXPECT_DOUBLE_EQ(texts[1].y1, 500 - r);
  EXPECT_EQ(m.CandidateBarCount, 1);  // still pending

  // After registration the bars are drawn again, red, without numbers.
  DrawList overlay;
  DrawRegisteredBars(overlay);
  EXPECT_FALSE(overlay.Clears());
  EXPECT_EQ(Of(overlay, Kind::Circle).size(), 2u);
  EXPECT_TRUE(Of(overlay, Kind::Text).empty());

  // The bar colours are the bars' own, whatever the palette.
  m.ReverseColours = -1;
  DrawList reversed;
  ASSERT_TRUE(DrawCPMesh(reversed, {}));
  EXPECT_EQ(Of(reversed, Kind::Circle)[0].fill, kRed);
  EXPECT_EQ(Of(reversed, Kind::Circle)[2].fill, kYellow);
}

TEST_F(CPMWindowTest, StrengthPictureHasNoBarsAndDropsAProposal) {
  model::ThermalMesh& m = model::Model();
  SetBars({{250, 500, 10}});
  SetCandidates({{750, 250, 10}});
  for (const char* mode : {kStrengthMode, kSurfaceStrengthMode}) {
    SCOPED_TRACE(mode);
    m.InputMode = mode;
    m.CandidateBarCount = 1;
    m.ElementMark(2) = 1;
    DrawList list;
    ASSERT_TRUE(DrawCPMesh(list, {}));
    EXPECT_TRUE(Of(list, Kind::Circle).empty());
    EXPECT_TRUE(Of(list, Kind::Box).empty());
    EXPECT_EQ(m.CandidateBarCount, 0);
    // the element given a strength is drawn marked: green, width 2
    int green = 0;
    for (const DrawCommand& c : Of(list, Kind::Line))
      if (c.color == model::RGB(0, 255, 0) && c.lineWidth == 2) ++green;
    EXPECT_EQ(green, 4);
  }
}

TEST_F(CPMWindowTest, AMeshWithoutExtentDrawsNoBars) {
  model::ThermalMesh& m = model::Model();
  m.ElementCount = 0;
  SetBars({{250, 500, 10}});
  DrawList list;
  EXPECT_FALSE(DrawCPMesh(list, {false, false, "鉄筋設定"}));
  EXPECT_TRUE(Of(list, Kind::Circle).empty());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "節点のＸ座標の値が不正です");
  EXPECT_EQ(ui->messages[0].title, "鉄筋設定");
}

// ---- opening and selection

TEST_F(CPMWindowTest, OpeningClearsMarksAndProposalAndNamesTheMode) {
  model::ThermalMesh& m = model::Model();
  m.ElementMark(1) = 3;
  m.NodeMark(2) = 1;
  m.ElementSelected.ReDim(m.MaxElements);
  m.ElementSelected(2) = 1;
  m.CandidateBarCount = 4;
  struct Case {
    const char* mode;
    CPMWindowMode expected;
  };
  const Case cases[] = {{kReinforcingBarMode, {"鉄筋設定", true, false}},
                        {kStrengthMode, {"強度設定", false, true}},
                        {kSurfaceStrengthMode, {"強度設定", false, true}},
                        {"RNRM", {"", false, false}}};
  for (const Case& c : cases) {
    m.InputMode = c.mode;
    EXPECT_EQ(OpenCPMWindow(), c.expected.caption);
    const CPMWindowMode mode = CPMModeOf(c.mode);
    EXPECT_EQ(mode.barItems, c.expected.barItems) << c.mode;
    EXPECT_EQ(mode.strengthItem, c.expected.strengthItem) << c.mode;
  }
  EXPECT_EQ(m.ElementMark(1), 0);
  EXPECT_EQ(m.NodeMark(2), 0);
  EXPECT_EQ(m.ElementSelected(2), 0);
  EXPECT_EQ(m.CandidateBarCount, 0);
  EXPECT_GE(m.NodeSupport.UBound(), m.NodeCount);
}

TEST_F(CPMWindowTest, TheBandSelectsElementsInStrengthModesOnly) {
  model::ThermalMesh& m = model::Model();
  (void)OpenCPMWindow();
  auto drag = [&] {
    m.DragStartX = -10;
    m.DragStartY = 1010;
    m.DragEndX = 1010;
    m.DragEndY = -10;
    m.RegionSelected = 1;
    DrawList highlight;
    RunCPMSelection(highlight);
    return highlight;
  };
  m.InputMode = kStrengthMode;
  const DrawList highlight = drag();
  EXPECT_EQ(m.ElementSelected(1), 1);
  EXPECT_EQ(m.ElementSelected(2), 0);
  EXPECT_FALSE(Of(highlight, Kind::Line).empty());
  EXPECT_EQ(m.RegionSelected, 0);
  // A click without a drag clears the selection.
  DrawList none;
  RunCPMSelection(none);
  EXPECT_EQ(m.ElementSelected(1), 0);

  m.InputMode = kReinforcingBarMode;
  EXPECT_TRUE(Of(drag(), Kind::Line).empty());
  EXPECT_EQ(m.ElementSelected(1), 0);
  EXPECT_EQ(m.RegionSelected, 0);
}

// ---- the bar file

class RebarFileTest : public CPMWindowTest {
 protected:
  void SetUp() override {
    CPMWindowTest::SetUp();
    model::Model().BasePath = dir.file("wall");
  }
  std::string File(const char* ext) const { return dir.file(std::string("wall") + ext); }
  testsupport::TempDir dir;
};

TEST_F(RebarFileTest, LoadReadsTheBarsAndReportsAMissingFile) {
  model::ThermalMesh& m = model::Model();
  m.InputMode = kStrengthMode;
  EXPECT_FALSE(LoadRebarFile());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。");
  EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
  EXPECT_EQ(m.InputMode, kStrengthMode);

  resultfiles::WriteTextFile(File(".bar"),
                             "    1     100.0     200.0     198.6\r\n"
                             "    2     250.0     200.0     198.6\r\n");
  ui->messages.clear();
  EXPECT_TRUE(LoadRebarFile());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(Registered(), (std::vector<Bar>{{100, 200, 198.6}, {250, 200, 198.6}}));
  EXPECT_EQ(m.InputMode, kReinforcingBarMode);
}

TEST_F(RebarFileTest, LoadEndsAtABadLineKeepingTheRowsBefore) {
  model::ThermalMesh& m = model::Model();
  // A bar number beyond the table is told; the bars before it stay.
  resultfiles::WriteTextFile(File(".bar"), "1 100 200 10\r\n2 300 200 10\r\n501 1 1 1\r\n");
  EXPECT_FALSE(LoadRebarFile());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, kBarNumberTooLargeMessage);
  EXPECT_EQ(m.BarCount, 2);
  EXPECT_EQ(m.BarTable(2, 1), 300);

  // Any other damage ends the load silently at that line.
  ui->messages.clear();
  SetBars({});
  resultfiles::WriteTextFile(File(".bar"), "1 100 200 10\r\nx 300 200 10\r\n");
  EXPECT_FALSE(LoadRebarFile());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(m.BarCount, 1);
}

TEST_F(RebarFileTest, ReviewOpensTheFileOrShowsTheErrorNumber) {
  EXPECT_FALSE(ReviewRebarFile());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  53\r", 0), 0u);
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);

  resultfiles::WriteTextFile(File(".bar"), "1 100 200 10\r\n");
  EXPECT_TRUE(ReviewRebarFile());
  EXPECT_EQ(ui->reviewedFiles, std::vector<std::string>{File(".bar")});
}

// ---- the main window's handlers

class CPChainHandlerTest : public RebarFileTest {
 protected:
  void SetUp() override {
    RebarFileTest::SetUp();
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { enabled.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  // A region of one lift and 12 steps: 4 nodes, 1 element; two bars in its bar file.
  void WriteRegion() {
    resultfiles::WriteTextFile(File(".cm"),
                               "    1   12   12\r\n    4    1\r\n"
                               "    1       0.0       0.0\r\n    2    1000.0       0.0\r\n"
                               "    3    1000.0    1000.0\r\n    4       0.0    1000.0\r\n"
                               "    1    1    2    3    4    1\r\n");
    std::string ages;
    for (int s = 1; s <= 12; ++s) ages += std::to_string(s * 0.5) + "\r\n";
    resultfiles::WriteTextFile(File(".-pt"), ages);
    resultfiles::WriteTextFile(File(".bar"), "1 100 200 10\r\n2 300 200 10\r\n");
  }

  std::vector<std::pair<std::string, bool>> enabled;
};

TEST_F(CPChainHandlerTest, RebarAndStrengthItemsLoadTheRegionAndMoveTheChainOn) {
  model::ThermalMesh& m = model::Model();
  WriteRegion();
  m.BarCount = 7;
  int barsWhenShown = -1;
  ASSERT_TRUE(RunCPChainHandler("mnuReinforcingBar", [&] {
    barsWhenShown = m.BarCount;
    EXPECT_EQ(m.InputMode, kReinforcingBarMode);
  }));
  EXPECT_TRUE(ui->fileRequests.empty());  // a project is chosen: no dialog
  EXPECT_EQ(barsWhenShown, 2);            // the loader read the bar file...
  EXPECT_EQ(m.BarCount, 0);               // ...but the opening starts with no bar
  EXPECT_EQ(m.ManualSetCount, 1);
  EXPECT_EQ(m.NodeCount, 4);
  EXPECT_DOUBLE_EQ(m.StepHours(12), 144);
  const std::vector<std::pair<std::string, bool>> rebarRow = {{"mnuCPMMesh", true},
                                                              {"mnuReinforcingBar", true},
                                                              {"mnuCPMMaterial", true},
                                                              {"mnuCPMFixCondition", false},
                                                              {"mnuCPMCalcStart", false}};
  EXPECT_EQ(enabled, rebarRow);

  enabled.clear();
  m.ManualSetCount = 5;
  ASSERT_TRUE(RunCPChainHandler("mnuCPMMaterial", [&] { EXPECT_EQ(m.InputMode, kStrengthMode); }));
  // A region of 12 steps: a table of 13 rows by 3 columns, all zero.
  EXPECT_EQ(m.StrengthTable.UBound1(), 12);
  EXPECT_EQ(m.StrengthTable.UBound2(), 2);
  EXPECT_EQ(m.StrengthTableRows, 12);
  EXPECT_EQ(m.ManualSetCount, 1);
  EXPECT_EQ(m.BarCount, 2);  // the strength item keeps the bars of the file
  EXPECT_EQ(enabled.size(), 4u);
  EXPECT_EQ(enabled.back(), (std::pair<std::string, bool>{"mnuCPMCalcStart", false}));
}

TEST_F(CPChainHandlerTest, MeshItemsLoadTheThermalModelWithoutBlocks) {
  model::ThermalMesh& m = model::Model();
  struct Case {
    const char* item;
    const char* mode;
    workflow::StepWriter row;
  };
  const Case cases[] = {{"mnuCPMMesh", "CPMMesh", workflow::StepWriter::CPMMesh},
                        {"mnuSurfaceMesh", "SurfaceMesh", workflow::StepWriter::SurfaceMesh},
                        {"mnuHybridCPMesh", "CPMMesh", workflow::StepWriter::HybridCPMesh}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    m.MeshBlockCount = 3;
    enabled.clear();
    bool shown = false;
    // No thermal deck: the loader reports nothing and the editor still opens.
    ASSERT_TRUE(RunCPChainHandler(c.item, [&] { shown = true; }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(m.InputMode, c.mode);
    EXPECT_EQ(m.MeshBlockCount, 0);
    const workflow::StepChainWrite& row = workflow::StepChainRow(c.row);
    EXPECT_EQ(enabled.size(), row.on.size() + row.off.size());
  }
}

TEST_F(CPChainHandlerTest, AFailureEndsTheHandlerBeforeTheChain) {
  model::ThermalMesh& m = model::Model();
  WriteRegion();
  EXPECT_FALSE(RunCPChainHandler("mnuReinforcingBar", [] { platform::Raise(platform::kErrFileNotFound); }));
  ASSERT_FALSE(ui->messages.empty());
  EXPECT_EQ(ui->messages.back().text, "ファイルが見つかりません。");
  EXPECT_EQ(ui->messages.back().title, "ファイルエラ－");
  EXPECT_TRUE(enabled.empty());
  EXPECT_EQ(m.BarCount, 2);  // the steps after the failure are not done

  // Without a project the item asks for the thermal deck first.
  m.BasePath.clear();
  ui->fileAnswers = {File(".dat")};
  ASSERT_TRUE(RunCPChainHandler("mnuCPMMaterial", [] {}));
  ASSERT_EQ(ui->fileRequests.size(), 1u);
  EXPECT_EQ(ui->fileRequests[0].filter, "デ－タ(*.dat)|*.dat");
  EXPECT_EQ(m.BasePath, File(""));
  EXPECT_EQ(m.StressStepCount, 12);
}

}  // namespace
}  // namespace stressinput
