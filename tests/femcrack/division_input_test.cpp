// The division and crack-priority dialogs on the shared model: prefill, the values taken at
// Enter and at a choice, and OK, which commits what the boxes show, refuses what the mesh
// cannot be built from and writes before it stores or enables anything.
#include "femcrack/division_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

using namespace femcrack;
using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using Lines = std::vector<std::string>;

namespace {

class DivisionInput : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    ResetDivisionDialog();
    model::Model().BasePath = dir.file("p");
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { chain.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  std::string File(const char* ext) const { return dir.file(std::string("p") + ext); }
  bool Exists(const char* ext) const { return std::filesystem::exists(File(ext)); }
  std::string LastMessage() { return ui->messages.empty() ? std::string() : ui->messages.back().text; }

  // LG 2, LC 1, L 5 with heights 1.5, 2, 0.5 and HH1 0.1, HH2 0.6, typed without Enter.
  static VerticalDivisionBoxes Vertical() {
    VerticalDivisionBoxes b;
    b.lg = "2", b.lc = "1", b.l = "5";
    b.heights[0] = "1.5", b.heights[1] = "2", b.heights[2] = "0.5";
    b.hh1 = "0.1", b.hh2 = "0.6";
    return b;
  }
  // ND 4 with W1 0.3, W2 0.2; rebar rows 1, 2, 5.
  static HorizontalDivisionBoxes Horizontal() {
    HorizontalDivisionBoxes b;
    b.nd = " 4";
    b.widths[0] = "0.3", b.widths[1] = "0.2";
    b.nr = " 3";
    b.rebarRows[0] = "1", b.rebarRows[1] = "2", b.rebarRows[2] = "5";
    return b;
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  std::vector<std::pair<std::string, bool>> chain;
};

using Chain = std::vector<std::pair<std::string, bool>>;

}  // namespace

// ---------------------------------------------------------------- vertical division

TEST_F(DivisionInput, VerticalOkWritesAndCommitsWhatTheBoxesShow) {
  ASSERT_TRUE(AcceptVerticalDivision(Vertical()));
  EXPECT_EQ(CrlfLines(ReadBytes(File(".f03"))),
            (Lines{"    2", "    1", "    5", "     1.500", "     2.000", "     0.500", "     0.100", "     0.600"}));
  const model::ThermalMesh& m = model::Model();
  EXPECT_EQ(m.RockLayerCount, 2);
  EXPECT_EQ(m.OldConcreteLayerCount, 1);
  EXPECT_EQ(DivisionDialog().NewConcreteLayerCount, 5);
  EXPECT_EQ(m.LowerLayerCount, 3);
  EXPECT_EQ(m.NewLayerCount, 3);
  ASSERT_EQ(m.LowerLayerHeights.UBound(), 3);
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(0), 0);
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(1), 1.5f);
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(2), 2.0f);
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(3), 0.5f);
  EXPECT_FLOAT_EQ(m.CoverHeight, 0.1f);
  EXPECT_FLOAT_EQ(m.NewLayerHeight, 0.6f);
  EXPECT_TRUE(m.VerticalDivisionLoaded);
  EXPECT_EQ(chain, (Chain{{"mnuMesh2", true}}));
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(DivisionInput, VerticalPrefillTakesTheFileAndMarksTheDivisionLoaded) {
  ASSERT_TRUE(AcceptVerticalDivision(Vertical()));
  model::ResetModel();
  ResetDivisionDialog();
  model::Model().BasePath = dir.file("p");
  const VerticalDivisionText t = PrefillVerticalDivision();
  EXPECT_EQ(t.heights, (Lines{"1.500", "2.000", "0.500"}));
  const model::ThermalMesh& m = model::Model();
  EXPECT_EQ(m.LowerLayerCount, 3);
  EXPECT_EQ(m.NewLayerCount, 3);
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(2), 2.0f);
  EXPECT_FLOAT_EQ(m.NewLayerHeight, 0.6f);
  EXPECT_EQ(DivisionDialog().NewConcreteLayerCount, 5);
  EXPECT_TRUE(m.VerticalDivisionLoaded);
}

TEST_F(DivisionInput, VerticalPrefillOfMissingShortOrOversizedFilesLeavesTheDivisionUnloaded) {
  model::ThermalMesh& m = model::Model();
  // No file: empty boxes, counts 0, NewLayerCount -2, only entry 0 of the heights.
  PrefillVerticalDivision();
  EXPECT_EQ(m.LowerLayerCount, 0);
  EXPECT_EQ(m.NewLayerCount, -2);
  EXPECT_EQ(m.LowerLayerHeights.UBound(), 0);
  EXPECT_FALSE(m.VerticalDivisionLoaded);

  // A short file fills the rest with the last value read, but is not a division to build on.
  WriteBytes(File(".f03"), "    1\r\n    1\r\n    4\r\n     2.000\r\n");
  const VerticalDivisionText t = PrefillVerticalDivision();
  EXPECT_EQ(t.heights, (Lines{"2.000", "2.000"}));
  EXPECT_EQ(t.hh2, "2.000");
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(2), 2.0f);
  EXPECT_FLOAT_EQ(m.CoverHeight, 2.0f);
  EXPECT_FALSE(m.VerticalDivisionLoaded);

  // Counts the dialog has no rows for leave the division as it was.
  ASSERT_TRUE(AcceptVerticalDivision(Vertical()));
  WriteBytes(File(".f03"), "   10\r\n   10\r\n    5\r\n");
  const VerticalDivisionText big = PrefillVerticalDivision();
  EXPECT_EQ(big.lg, "10");
  EXPECT_TRUE(big.heights.empty());
  EXPECT_EQ(m.LowerLayerCount, 3);
  EXPECT_FALSE(m.VerticalDivisionLoaded);
}

TEST_F(DivisionInput, VerticalEnterTakesCountsAndHeightsOneByOne) {
  model::ThermalMesh& m = model::Model();
  ASSERT_TRUE(TakeNewConcreteCount("2", "1", "5"));
  EXPECT_EQ(m.LowerLayerCount, 3);
  EXPECT_EQ(m.NewLayerCount, 3);
  EXPECT_EQ(m.LowerLayerHeights.UBound(), 3);
  TakeLowerLayerHeight(1, "1.5");
  TakeLowerLayerHeight(3, "0.5");
  TakeLowerLayerHeight(4, "9");  // no such row: nothing
  TakeCoverHeight("0.1");
  TakeNewLayerHeight("0.6");
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(1), 1.5f);
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(2), 0);
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(3), 0.5f);
  EXPECT_FLOAT_EQ(m.CoverHeight, 0.1f);
  // A new count empties the heights table; the cover heights stay.
  ASSERT_TRUE(TakeNewConcreteCount("1", "1", "2"));
  EXPECT_EQ(m.LowerLayerHeights.UBound(), 2);
  EXPECT_FLOAT_EQ(m.LowerLayerHeights(1), 0);
  EXPECT_EQ(m.NewLayerCount, 0);
  EXPECT_FLOAT_EQ(m.CoverHeight, 0.1f);
  // Counts beyond the rows are refused and change nothing.
  EXPECT_FALSE(TakeNewConcreteCount("10", "6", "5"));
  EXPECT_NE(LastMessage().find("16"), std::string::npos);
  EXPECT_NE(LastMessage().find("0 ～ 15"), std::string::npos);
  EXPECT_EQ(ui->messages.back().title, kVerticalDivisionTitle);
  EXPECT_EQ(m.LowerLayerCount, 2);
  EXPECT_FALSE(m.VerticalDivisionLoaded);  // Enter alone does not make a division loaded
}

TEST_F(DivisionInput, VerticalOkRefusesWhatTheMeshCannotBeBuiltFrom) {
  const struct {
    const char* what;
    void (*edit)(VerticalDivisionBoxes&);
    std::vector<const char*> says;
  } cases[] = {
      {"LG + LC above 15", [](VerticalDivisionBoxes& b) { b.lg = "10", b.lc = "6"; }, {"LG + LC", "16", "0 ～ 15"}},
      {"LG negative", [](VerticalDivisionBoxes& b) { b.lg = "-1"; }, {"LG", "-1", "0 ～ 15"}},
      {"L below 2", [](VerticalDivisionBoxes& b) { b.l = "1"; }, {"L", "（1）", "2 以上"}},
      {"a height of 0", [](VerticalDivisionBoxes& b) { b.heights[1] = "0"; }, {"H2", "0 より大きい"}},
      {"an empty cover height", [](VerticalDivisionBoxes& b) { b.hh1 = ""; }, {"HH1", "0 より大きい"}},
      {"a negative inner height", [](VerticalDivisionBoxes& b) { b.hh2 = "-0.6"; }, {"HH2", "-0.6"}},
      {"too many rows for the mesh", [](VerticalDivisionBoxes& b) { b.l = "5000", b.hh2 = "0.001"; }, {"9999"}},
      {"too high a section", [](VerticalDivisionBoxes& b) { b.heights[0] = "100"; }, {"10000 cm"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    VerticalDivisionBoxes b = Vertical();
    c.edit(b);
    EXPECT_FALSE(AcceptVerticalDivision(b));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    for (const char* s : c.says) EXPECT_NE(LastMessage().find(s), std::string::npos) << LastMessage();
    EXPECT_FALSE(Exists(".f03"));
    EXPECT_TRUE(chain.empty());
    EXPECT_FALSE(model::Model().VerticalDivisionLoaded);
    EXPECT_EQ(model::Model().LowerLayerCount, 0);
  }
}

TEST_F(DivisionInput, AFailedWriteIsShownAndNeitherCommitsNorEnables) {
  model::Model().BasePath = dir.file("missing/p");
  EXPECT_FALSE(AcceptVerticalDivision(Vertical()));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  76", 0), 0u) << ui->messages[0].text;
  EXPECT_FALSE(model::Model().VerticalDivisionLoaded);
  EXPECT_EQ(model::Model().LowerLayerCount, 0);
  EXPECT_FALSE(AcceptHorizontalDivision(Horizontal()));
  EXPECT_FALSE(model::Model().HorizontalDivisionLoaded);
  EXPECT_EQ(ui->messages.size(), 2u);
  CrackPriorityBoxes p;
  p.nb = " 2", p.cn = " 1", p.priorities[0] = "1";
  EXPECT_FALSE(AcceptCrackPriorities(p));
  EXPECT_EQ(ui->messages.size(), 3u);
  EXPECT_EQ(model::Model().SectionCount, 0);
  EXPECT_TRUE(chain.empty());
}

// ---------------------------------------------------------------- horizontal division

TEST_F(DivisionInput, HorizontalOkWritesCommitsAndTakesTheStepCount) {
  ASSERT_TRUE(AcceptVerticalDivision(Vertical()));  // NLC 3: rebar rows 1 ... 5
  chain.clear();
  WriteBytes(File(".stp"), "1\r\n120\r\n1\r\n0\r\n");
  ASSERT_TRUE(AcceptHorizontalDivision(Horizontal()));
  EXPECT_EQ(CrlfLines(ReadBytes(File(".f04"))),
            (Lines{"    4", "     0.300", "     0.200", "    3", "    1", "    2", "    5"}));
  const model::ThermalMesh& m = model::Model();
  EXPECT_EQ(m.HalfWidthDivisions, 4);
  const float widths[] = {0, 0.3f, 0.2f, 0.2f, 0.3f};
  ASSERT_EQ(m.DivisionWidths.UBound(), 4);
  for (int k = 0; k <= 4; ++k) EXPECT_FLOAT_EQ(m.DivisionWidths(k), widths[k]) << k;
  const float rows[] = {0, 1, 2, 5};
  ASSERT_EQ(m.RebarRows.UBound(), 3);
  for (int k = 0; k <= 3; ++k) EXPECT_FLOAT_EQ(m.RebarRows(k), rows[k]) << k;
  EXPECT_EQ(m.RebarRowCount, 3);
  EXPECT_EQ(m.CrackStepCount, 120);
  EXPECT_TRUE(m.HorizontalDivisionLoaded);
  EXPECT_EQ(chain, (Chain{{"mnuPriority", true}}));
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(DivisionInput, HorizontalOkWithoutStepsShowsTheFailureOnceAndGoesOn) {
  model::Model().CrackStepCount = 7;
  ASSERT_TRUE(AcceptHorizontalDivision(Horizontal()));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  53", 0), 0u);
  EXPECT_TRUE(Exists(".f04"));
  EXPECT_EQ(model::Model().CrackStepCount, 7);
  EXPECT_EQ(chain, (Chain{{"mnuPriority", true}}));
}

TEST_F(DivisionInput, HorizontalChoicesAndEnter) {
  model::ThermalMesh& m = model::Model();
  ASSERT_TRUE(ChooseHalfWidthDivisions(" 2"));
  EXPECT_EQ(m.DivisionWidths.UBound(), 2);
  TakeDivisionWidth(1, "0.4");
  EXPECT_FLOAT_EQ(m.DivisionWidths(0), 0);
  EXPECT_FLOAT_EQ(m.DivisionWidths(1), 0.4f);
  EXPECT_FLOAT_EQ(m.DivisionWidths(2), 0.4f);
  // ND 4: W1 0.3, W2 0.2 mirrored.
  ASSERT_TRUE(ChooseHalfWidthDivisions("4"));
  EXPECT_FLOAT_EQ(m.DivisionWidths(1), 0);  // a new count empties the table
  TakeDivisionWidth(1, "0.3");
  TakeDivisionWidth(2, "0.2");
  TakeDivisionWidth(5, "9");  // no such division
  const float widths[] = {0, 0.3f, 0.2f, 0.2f, 0.3f};
  for (int k = 0; k <= 4; ++k) EXPECT_FLOAT_EQ(m.DivisionWidths(k), widths[k]) << k;
  // A typed odd count is refused and changes nothing.
  EXPECT_FALSE(ChooseHalfWidthDivisions("5"));
  EXPECT_NE(LastMessage().find("ND（5）"), std::string::npos);
  EXPECT_EQ(m.HalfWidthDivisions, 4);

  // Rebar rows: three rows 1, 2, 5; a count of 0 keeps the table; 11 is refused.
  ASSERT_EQ(ChooseRebarRowCount(" 3"), 3);
  TakeRebarRow(1, "1");
  TakeRebarRow(2, "2");
  TakeRebarRow(3, "5");
  const float rows[] = {0, 1, 2, 5};
  for (int k = 0; k <= 3; ++k) EXPECT_FLOAT_EQ(m.RebarRows(k), rows[k]) << k;
  EXPECT_EQ(ChooseRebarRowCount("0"), 0);
  EXPECT_EQ(m.RebarRowCount, 0);
  EXPECT_EQ(m.RebarRows.UBound(), 3);
  EXPECT_EQ(ChooseRebarRowCount("11"), -1);
  EXPECT_NE(LastMessage().find("0 ～ 10"), std::string::npos);
  EXPECT_EQ(m.RebarRowCount, 0);
}

TEST_F(DivisionInput, HorizontalOkRefusesWhatTheMeshCannotBeBuiltFrom) {
  ASSERT_TRUE(AcceptVerticalDivision(Vertical()));  // NLC 3
  chain.clear();
  const struct {
    const char* what;
    void (*edit)(HorizontalDivisionBoxes&);
    std::vector<const char*> says;
  } cases[] = {
      {"no ND", [](HorizontalDivisionBoxes& b) { b.nd = ""; }, {"ND（0）", "2 ～ 30 の偶数"}},
      {"an odd ND", [](HorizontalDivisionBoxes& b) { b.nd = "5"; }, {"ND（5）"}},
      {"ND above 30", [](HorizontalDivisionBoxes& b) { b.nd = "32"; }, {"ND（32）"}},
      {"a width of 0", [](HorizontalDivisionBoxes& b) { b.widths[1] = "0"; }, {"W2", "0 より大きい"}},
      {"NR above 10", [](HorizontalDivisionBoxes& b) { b.nr = "11"; }, {"NR", "11", "0 ～ 4"}},
      {"NR above NLC + 1", [](HorizontalDivisionBoxes& b) { b.nr = "5"; }, {"NR", "（5）", "0 ～ 4"}},
      {"a rebar row of 0", [](HorizontalDivisionBoxes& b) { b.rebarRows[0] = "0"; }, {"1 段目", "1 ～ 5"}},
      {"a rebar row above NLC + 2", [](HorizontalDivisionBoxes& b) { b.rebarRows[2] = "6"; }, {"3 段目", "（6）"}},
      {"a negative NR", [](HorizontalDivisionBoxes& b) { b.nr = "-1"; }, {"NR", "-1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    HorizontalDivisionBoxes b = Horizontal();
    c.edit(b);
    EXPECT_FALSE(AcceptHorizontalDivision(b));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, kHorizontalDivisionTitle);
    for (const char* s : c.says) EXPECT_NE(LastMessage().find(s), std::string::npos) << LastMessage();
    EXPECT_FALSE(Exists(".f04"));
    EXPECT_TRUE(chain.empty());
    EXPECT_FALSE(model::Model().HorizontalDivisionLoaded);
  }
}

TEST_F(DivisionInput, HorizontalPrefillShowsTheStoredCountsAndMirrorsTheWidths) {
  WriteBytes(File(".f04"),
             "   12\r\n     0.300\r\n     0.200\r\n     0.100\r\n     0.100\r\n     0.100\r\n"
             "     0.050\r\n    0\r\n");
  const HorizontalDivisionText t = PrefillHorizontalDivision();
  EXPECT_EQ(ComboText(t.nd), " 12");
  EXPECT_EQ(ComboText("8"), " 8");
  EXPECT_EQ(ComboText(""), "");
  ASSERT_EQ(t.widths.size(), 6u);
  EXPECT_EQ(t.widths[0], "0.300");
  const model::ThermalMesh& m = model::Model();
  EXPECT_EQ(m.HalfWidthDivisions, 12);
  EXPECT_FLOAT_EQ(m.DivisionWidths(1), 0.3f);
  EXPECT_FLOAT_EQ(m.DivisionWidths(12), 0.3f);
  EXPECT_FLOAT_EQ(m.DivisionWidths(6), 0.05f);
  EXPECT_FLOAT_EQ(m.DivisionWidths(7), 0.05f);
  EXPECT_EQ(m.RebarRowCount, 0);
  EXPECT_TRUE(m.HorizontalDivisionLoaded);
  // A file cut short is not a division to build on.
  WriteBytes(File(".f04"), "    4\r\n     0.300\r\n");
  PrefillHorizontalDivision();
  EXPECT_FLOAT_EQ(m.DivisionWidths(2), 0.3f);
  EXPECT_FALSE(m.HorizontalDivisionLoaded);
}

TEST_F(DivisionInput, ReadStepCountReportsAFailureInTheErrorNumberBox) {
  model::ThermalMesh& m = model::Model();
  m.CrackStepCount = 3;
  WriteBytes(File(".stp"), "2\r\n48\r\n");
  EXPECT_FALSE(ReadStepCount());
  EXPECT_EQ(m.CrackStepCount, 48);  // taken before the file ended
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  62", 0), 0u);
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
}

// ---------------------------------------------------------------- crack priorities

TEST_F(DivisionInput, PriorityChoicesKeepConfirmedPrioritiesThatStillFit) {
  model::ThermalMesh& m = model::Model();
  ASSERT_TRUE(ChooseSectionCount(" 4"));
  EXPECT_EQ(CrackCountList(), (Lines{" 1", " 2", " 3", " 4"}));
  ASSERT_TRUE(ChooseCrackCount(" 2"));
  TakeCrackPriority(1, "5");
  TakeCrackPriority(2, "7");
  EXPECT_EQ(m.CrackSection(2), 2);
  EXPECT_EQ(m.CrackPriority(2), 7);
  // Choosing the same count again keeps both; fewer cracks drop the ones beyond.
  ASSERT_TRUE(ChooseCrackCount(" 2"));
  EXPECT_EQ(m.CrackPriority(1), 5);
  EXPECT_EQ(m.CrackPriority(2), 7);
  ASSERT_TRUE(ChooseCrackCount(" 1"));
  EXPECT_EQ(m.CrackPriority(1), 5);
  EXPECT_EQ(m.CrackSection(1), 1);
  EXPECT_EQ(m.CrackPriority(2), 0);
  EXPECT_EQ(m.CrackSection(2), 0);
  // Fewer sections keep the priorities of those that remain.
  ASSERT_TRUE(ChooseSectionCount(" 3"));
  EXPECT_EQ(m.CrackPriority.UBound(), 3);
  EXPECT_EQ(m.CrackPriority(1), 5);
  // A typed 0 (displacement or external loads) is taken.
  ASSERT_TRUE(ChooseCrackCount("0"));
  EXPECT_EQ(m.CrackCount, 0);
  // More cracks than sections, or a section count the dialog has no rows for, are refused.
  EXPECT_FALSE(ChooseCrackCount("4"));
  EXPECT_NE(LastMessage().find("CN（4）"), std::string::npos);
  EXPECT_NE(LastMessage().find("0 ～ 3"), std::string::npos);
  EXPECT_EQ(m.CrackCount, 0);
  EXPECT_FALSE(ChooseSectionCount("13"));
  EXPECT_NE(LastMessage().find("1 ～ 12"), std::string::npos);
  EXPECT_EQ(m.SectionCount, 3);
  EXPECT_EQ(SectionCaption(1), " 1セクション");
  EXPECT_EQ(SectionCaption(12), " 12セクション");
}

TEST_F(DivisionInput, PriorityOkRefusesCountsAndPrioritiesOutsideTheirRanges) {
  const struct {
    const char* what;
    void (*edit)(CrackPriorityBoxes&);
    std::vector<const char*> says;
  } cases[] = {
      {"no sections", [](CrackPriorityBoxes& b) { b.nb = ""; }, {"NB（0）", "1 ～ 12"}},
      {"13 sections", [](CrackPriorityBoxes& b) { b.nb = "13"; }, {"NB（13）"}},
      {"more cracks than sections", [](CrackPriorityBoxes& b) { b.cn = "4"; }, {"CN（4）", "0 ～ 3"}},
      {"a negative crack count", [](CrackPriorityBoxes& b) { b.cn = "-1"; }, {"CN（-1）"}},
      {"a priority of 0", [](CrackPriorityBoxes& b) { b.priorities[1] = "0"; }, {"セクション 2", "1 ～ 1000"}},
      {"a priority above 1000", [](CrackPriorityBoxes& b) { b.priorities[0] = "1001"; }, {"（1001）"}},
      {"a priority beyond 16 bits", [](CrackPriorityBoxes& b) { b.priorities[0] = "70000"; }, {"（70000）"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    CrackPriorityBoxes b;
    b.nb = " 3", b.cn = " 2", b.priorities[0] = "1", b.priorities[1] = "2", b.priorities[2] = "3";
    c.edit(b);
    EXPECT_FALSE(AcceptCrackPriorities(b));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, kCrackPriorityTitle);
    for (const char* s : c.says) EXPECT_NE(LastMessage().find(s), std::string::npos) << LastMessage();
    EXPECT_FALSE(Exists(".f05"));
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(model::Model().SectionCount, 0);
  }
  // The sections without a crack are not checked: their priorities reach no crack.
  CrackPriorityBoxes b;
  b.nb = "4", b.cn = "2", b.priorities = {"1", "2", "0", "5000"};
  EXPECT_EQ(CheckCrackPriorities(CrackPrioritiesOf(b).priorities), "");
}

TEST_F(DivisionInput, PriorityOkWritesTheFileButEnablesNothingWhenTheMeshIsNotGenerated) {
  // Typed texts, no Enter anywhere: the file and the shared priorities both get them.
  CrackPriorityBoxes b;
  b.nb = "3", b.cn = "2", b.priorities[0] = "1", b.priorities[1] = "2", b.priorities[2] = "3";
  b.yDirection = true;
  EXPECT_FALSE(AcceptCrackPriorities(b));  // no division loaded in this run: the generator refuses
  EXPECT_EQ(CrlfLines(ReadBytes(File(".f05"))), (Lines{"    3", "    2", "    1", "    2", "    3", "    1"}));
  const model::ThermalMesh& m = model::Model();
  EXPECT_EQ(m.SectionCount, 3);
  EXPECT_EQ(m.CrackCount, 2);
  EXPECT_EQ(m.CrackPriority(2), 2);
  EXPECT_EQ(m.CrackSection(3), 3);
  EXPECT_EQ(m.CrackDirectionFlag, 1);
  ASSERT_EQ(ui->messages.size(), 1u);  // the generator's reason
  EXPECT_FALSE(Exists(".cns"));
  EXPECT_TRUE(chain.empty());
}

TEST_F(DivisionInput, PriorityOkGeneratesTheMeshAndEnablesTheRestraints) {
  // The worked example of the mesh: NB 2, ND 4, LG = LC = 1, NLC 1, one rebar row, CN 1.
  VerticalDivisionBoxes v;
  v.lg = "1", v.lc = "1", v.l = "3", v.heights[0] = "1", v.heights[1] = "1", v.hh1 = "0.1", v.hh2 = "0.5";
  ASSERT_TRUE(AcceptVerticalDivision(v));
  WriteBytes(File(".stp"), "1 10 1 0\r\n");
  HorizontalDivisionBoxes h;
  h.nd = "4", h.widths[0] = "0.5", h.widths[1] = "0.25", h.nr = "1", h.rebarRows[0] = "1";
  ASSERT_TRUE(AcceptHorizontalDivision(h));
  chain.clear();
  CrackPriorityBoxes p;
  p.nb = " 2", p.cn = "1", p.priorities[0] = "1", p.priorities[1] = "2";
  p.yDirection = false;
  ASSERT_TRUE(AcceptCrackPriorities(p)) << LastMessage();
  EXPECT_TRUE(Exists(".cns"));
  EXPECT_TRUE(Exists(".f15"));
  EXPECT_EQ(model::Model().CrackDirectionFlag, 0);
  EXPECT_EQ(chain, (Chain{{"mnuFixed", true}}));
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(DivisionInput, PriorityPrefillRestoresTheThirdStateOrTheFirst) {
  model::ThermalMesh& m = model::Model();
  CrackPriorityPrefill none = PrefillCrackPriorities();
  EXPECT_EQ(none.state, PriorityState::SectionCount);
  EXPECT_EQ(none.blockText, "");
  EXPECT_EQ(m.SectionCount, 0);
  EXPECT_EQ(m.CrackCount, 0);
  EXPECT_EQ(m.CrackPriority.UBound(), 0);

  WriteBytes(File(".f05"), "    3\r\n    2\r\n    1\r\n    2\r\n    3\r\n    0\r\n");
  const CrackPriorityPrefill p = PrefillCrackPriorities();
  EXPECT_EQ(p.state, PriorityState::Priorities);
  EXPECT_EQ(p.blockText, " 3");
  EXPECT_EQ(p.text.cn, "2");
  EXPECT_EQ(p.text.priorities, (Lines{"1", "2", "3"}));
  EXPECT_EQ(m.SectionCount, 3);
  EXPECT_EQ(m.CrackCount, 2);
  EXPECT_EQ(m.CrackPriority(3), 3);
  EXPECT_EQ(m.CrackSection(2), 2);
  EXPECT_EQ(m.CrackDirectionFlag, 0);
  EXPECT_EQ(SectionRowsShown(), 3);

  // A short file: the values that cannot be read repeat the last one (a non-zero direction).
  WriteBytes(File(".f05"), "    2\r\n    1\r\n    4\r\n");
  PrefillCrackPriorities();
  EXPECT_EQ(m.CrackPriority(2), 4);
  EXPECT_EQ(m.CrackDirectionFlag, 1);
}
