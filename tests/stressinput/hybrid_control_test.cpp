// The hybrid method's ".par": its fixed-column layout, the reader's rules for where each
// section ends (also in files written for another lift count, cut short or garbled), the
// checks of both saves, and how each save carries the other dialog's section over.
#include "stressinput/hybrid_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace si = stressinput;

// Worked out by hand from the patterns: " 0.000" of 5000 is " 5000.000" (9 characters),
// padded to 10; "0" of 5 padded to 10; " 0" of 200 is " 200"; " 0.00" of 2 is " 2.00".
const std::string kDefaultSectionA3 =
    "  5000.000         5\r\n"
    "       200\r\n"
    "  1000.000      2.00     10.00\r\n"
    "    1    3\r\n"
    "     0.200\r\n";
const std::string kDefaultBars12 =
    "    1   12\r\n"
    "   345.000     0.005     5.000     1.000     1.500     2.000\r\n";

using Rows3 = std::vector<std::array<std::string, 3>>;
using Rows8 = std::vector<std::array<std::string, 8>>;

std::array<std::string, 8> BarRow(const char* first, const char* last, const char* sy = "345") {
  return {first, last, sy, "0.005", "5", "1", "1.5", "2"};
}
const std::array<std::string, 6> kDefaultBoxes = {"5000.0", "5", "200", "1000.0", "2.0", "10.0"};

class HybridControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::Model().BasePath = dir.file("wall");
    model::Model().LiftCount = 3;
    model::Model().BarCount = 12;
  }
  std::string Par() const { return dir.file("wall.par"); }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

TEST_F(HybridControlTest, DefaultsAreWrittenInTheirColumns) {
  si::HybridSectionA a = si::DefaultHybridSectionA(3);
  si::WriteHybridControl(Par(), a, {si::DefaultHybridBarPair(12)});
  EXPECT_EQ(ReadBytes(Par()), kDefaultSectionA3 + kDefaultBars12);

  // A value wider than its field runs on; a pattern's own blank still parts it from the one
  // before. A last number of 0 is written as nothing ("###").
  a.halfLength = 123456789.0;
  a.liftPairs = {{1, 0, 0.25}};
  EXPECT_EQ(si::HybridControlText(a, {}),
            " 123456789.000         5\r\n       200\r\n  1000.000      2.00     10.00\r\n    1\r\n     0.250\r\n");
  // A last number of five characters keeps a blank before it, so that it reads back apart.
  a.liftPairs = {{12345, 23456, 0.25}, {3, -1000, 0}};
  si::HybridSectionA valuesOnly = a;
  valuesOnly.liftPairs.clear();
  const std::string pairs = si::HybridControlText(a, {}).substr(si::HybridControlText(valuesOnly, {}).size());
  EXPECT_EQ(pairs, "12345 23456\r\n     0.250\r\n    3 -1000\r\n     0.000\r\n");
  const si::HybridControlRead back = si::ParseHybridControl(si::HybridControlText(a, {}), 30000);
  ASSERT_EQ(back.a.liftPairs.size(), 2u);
  EXPECT_EQ(back.a.liftPairs[0].last, 23456);
  EXPECT_EQ(back.a.liftPairs[1].last, -1000);
}

TEST_F(HybridControlTest, ReaderFindsWhereEachSectionEnds) {
  const std::string head = "5000 5\r\n200\r\n1000 2 10\r\n";
  const std::string bar = "    1   12\r\n   345.000     0.005     5.000     1.000     1.500     2.000\r\n";
  const struct {
    const char* name;
    std::string text;
    int liftCount;
    int values, lifts, bars;
    bool complete;
    int lastLiftOfLastPair;
  } cases[] = {
      {"pairs up to the one reaching the lift count", head + "1 1\r\n.2\r\n2 3\r\n.25\r\n" + bar, 3, 6, 2, 1, true, 3},
      {"a last number beyond the count ends them too", head + "1 5\r\n.2\r\n" + bar + bar, 3, 6, 1, 2, true, 5},
      {"a first number below 1 ends them, not counted", head + "1 1\r\n.2\r\n0 3\r\n.2\r\n" + bar, 3, 6, 1, 1, false,
       1},
      // Written for two lifts, read for three: the bar pair is not taken for a lift pair.
      {"lift count grew", head + "1 2\r\n.2\r\n" + bar, 3, 6, 1, 1, false, 2},
      // Written for three lifts, read for two: the pair beyond is not a bar pair.
      {"lift count shrank", head + "1 1\r\n.2\r\n2 2\r\n.2\r\n3 3\r\n.2\r\n" + bar, 2, 6, 2, 1, true, 2},
      {"no bar pairs", head + "1 3\r\n.2\r\n", 3, 6, 1, 0, true, 3},
      // An older rebar save without control data: six zeros and no lift pair.
      {"no lift pair before the bars", "      .000         0\r\n         0\r\n      .000       .00       .00\r\n" + bar,
       3, 6, 0, 1, false, 0},
      {"a bar pair with a first number below 1 ends them",
       head + "1 3\r\n.2\r\n" + bar + "0 12\r\n1 2 3 4 5 6\r\n" + bar, 3, 6, 1, 1, true, 3},
      {"unknown lift count: every lift pair", head + "1 1\r\n.2\r\n2 3\r\n.2\r\n" + bar, 0, 6, 2, 1, true, 3},
      {"unknown lift count, no bars", head + "1 1\r\n.2\r\n2 3\r\n.2\r\n", 0, 6, 2, 0, true, 3},
      {"the empty last number of a 0", head + "    1\r\n     0.200\r\n" + bar, 0, 6, 1, 1, true, 0},
      {"cut after four values", "5000 5\r\n200\r\n1000", 3, 4, 0, 0, false, 0},
      {"cut inside a pair", head + "1 1\r\n.2\r\n2 3\r\n", 3, 6, 1, 0, false, 1},
      {"cut inside a bar line", head + "1 3\r\n.2\r\n1 12\r\n345 0.005 5", 3, 6, 1, 0, true, 3},
      {"text where a value belongs", head + "1 3\r\nabc\r\n", 3, 6, 0, 0, false, 0},
      {"garbage", "\x01\x02 zz", 3, 0, 0, 0, false, 0},
      {"empty", "", 3, 0, 0, 0, false, 0},
      {"a pair number beyond 16 bits", head + "    140000\r\n.2\r\n", 3, 6, 0, 0, false, 0},
      {"blank lines and commas are tolerated", "5000,5\r\n\r\n200\r\n1000,2,10\r\n1,3\r\n.2\r\n", 3, 6, 1, 0, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const si::HybridControlRead r = si::ParseHybridControl(c.text, c.liftCount);
    EXPECT_EQ(r.valuesRead, c.values);
    ASSERT_EQ(static_cast<int>(r.a.liftPairs.size()), c.lifts);
    EXPECT_EQ(static_cast<int>(r.bars.size()), c.bars);
    EXPECT_EQ(r.sectionAComplete, c.complete);
    if (c.lifts > 0) {
      EXPECT_EQ(r.a.liftPairs.back().last, c.lastLiftOfLastPair);
    }
  }

  const si::HybridControlRead r = si::ParseHybridControl(kDefaultSectionA3 + kDefaultBars12, 3);
  EXPECT_DOUBLE_EQ(r.a.halfLength, 5000.0);
  EXPECT_EQ(r.a.divisions, 5);
  EXPECT_EQ(r.a.maxIterations, 200);
  EXPECT_DOUBLE_EQ(r.a.alpha3, 10.0);
  EXPECT_DOUBLE_EQ(r.a.liftPairs[0].poisson, 0.2);
  ASSERT_EQ(r.bars.size(), 1u);
  EXPECT_EQ(r.bars[0].last, 12);
  EXPECT_DOUBLE_EQ(r.bars[0].value[1], 0.005);
  EXPECT_DOUBLE_EQ(r.bars[0].value[5], 2.0);
}

TEST_F(HybridControlTest, ReaderKeepsToTheTables) {
  std::string text = "5000 5\r\n200\r\n1000 2 10\r\n";
  for (int i = 1; i <= 200; ++i) text += std::to_string(i) + " " + std::to_string(i) + "\r\n.2\r\n";
  EXPECT_EQ(si::ParseHybridControl(text, 300).a.liftPairs.size(), std::size_t(si::kHybridMaxLiftPairs));
  text = "5000 5\r\n200\r\n1000 2 10\r\n1 1\r\n.2\r\n";
  for (int i = 1; i <= 200; ++i) text += std::to_string(i) + " " + std::to_string(i) + "\r\n1 2 3 4 5 6\r\n";
  EXPECT_EQ(si::ParseHybridControl(text, 1).bars.size(), std::size_t(si::kHybridBarPairRows));

  // A number beyond the range of a double ends the reading there, quietly; what came
  // before it stays.
  const si::HybridControlRead cut =
      si::ParseHybridControl("5000 5\r\n200\r\n1000 2 10\r\n1 3\r\n.2\r\n1 12\r\n1e999 0 0 0 0 0\r\n", 3);
  EXPECT_EQ(cut.a.liftPairs.size(), 1u);
  EXPECT_TRUE(cut.bars.empty());
  EXPECT_NO_THROW(si::ParseHybridControl("1e309 5\r\n", 3));
}

TEST_F(HybridControlTest, BlankLedTextsAndMessages) {
  EXPECT_EQ(si::HybridControlLabel5(3), "注意）最終ﾘﾌﾄNOが最大ﾘﾌﾄ数[ 3]となるまで記入が必要！！");
  EXPECT_EQ(si::HyBarPropLabel5(12), "注意）終了鉄筋NOが最大鉄筋番号[ 12]となるまで記入が必要！！");
  EXPECT_EQ(si::HybridLiftCheckMessage(3), "最終ﾘﾌﾄNO( 3)の設定が見つかりません。データを正しく設定して下さい");
  EXPECT_EQ(si::HybridBarCheckMessage(12), "最終鉄筋NO( 12)の設定が見つかりません。鉄筋データを正しく設定して下さい");
  EXPECT_EQ(si::HybridBlankLed(5000.0), " 5000");
  EXPECT_EQ(si::HybridBlankLed(0.005), " .005");
  EXPECT_EQ(si::HybridBlankLed(-2.5), "-2.5");
  EXPECT_EQ(si::HybridValueCell(0.2), "     0.200");
  EXPECT_EQ(si::HybridValueCell(345.0), "   345.000");
}

TEST_F(HybridControlTest, CellsTakeWholeNumbersOrThreeDecimals) {
  const struct {
    int col;
    const char* typed;
    const char* cell;
  } cases[] = {
      {1, "2.6", "3"},
      {2, "2.5", "3"},
      {2, "-2.6", "-3"},
      {1, "abc", "0"},
      {3, "0.12345", "0.123"},
      {3, ".2", "0.200"},
      {8, "1234.5675", "1234.568"},
      {5, "12x", "12.000"},
      {3, "", "0.000"},
  };
  for (const auto& c : cases) {
    const si::HybridCellCommit commit = si::CommitHybridCell(c.col, c.typed);
    EXPECT_TRUE(commit.accepted) << c.typed;
    EXPECT_EQ(commit.cellText, c.cell) << c.typed;
  }
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_FALSE(si::CommitHybridCell(0, "5").accepted);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, si::kHybridCellReadOnlyMessage);
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Critical);
  EXPECT_FALSE(si::CommitHybridCell(3, "1e400").accepted);  // overflow: the error box
  EXPECT_EQ(ui->messages.size(), 2u);
}

TEST_F(HybridControlTest, ControlLoadShowsTheDefaultsOrTheFile) {
  si::HybridControlForm f = si::LoadHybridControlForm();
  EXPECT_EQ(f.boxes, kDefaultBoxes);
  EXPECT_EQ(f.label5, si::HybridControlLabel5(3));
  ASSERT_EQ(f.pairs.size(), 1u);
  EXPECT_EQ(f.pairs[0].last, 3);
  EXPECT_DOUBLE_EQ(f.pairs[0].poisson, 0.2);
  EXPECT_EQ(model::Model().HybridHalfLength, 0.0);  // nothing read

  WriteBytes(Par(),
             "  4500.000         8\r\n       150\r\n  1200.000      2.50     12.00\r\n"
             "    1    2\r\n     0.180\r\n    3    3\r\n     0.190\r\n");
  f = si::LoadHybridControlForm();
  EXPECT_EQ(f.boxes, (std::array<std::string, 6>{" 4500", " 8", " 150", " 1200", " 2.5", " 12"}));
  ASSERT_EQ(f.pairs.size(), 2u);
  EXPECT_EQ(f.pairs[1].first, 3);
  const model::ThermalMesh& m = model::Model();
  EXPECT_EQ(m.HybridHalfLength, 4500.0);
  EXPECT_EQ(m.HybridDivisionCount, 8);
  EXPECT_EQ(m.HybridMaxIterations, 150);
  EXPECT_EQ(m.HybridAlpha3, 12.0);

  // Cut short: what was read, the rest at the defaults.
  WriteBytes(Par(), "  4500.000         8\r\n       15");
  f = si::LoadHybridControlForm();
  EXPECT_EQ(f.boxes, (std::array<std::string, 6>{" 4500", " 8", " 15", "1000.0", "2.0", "10.0"}));
  ASSERT_EQ(f.pairs.size(), 1u);
  EXPECT_EQ(f.pairs[0].last, 3);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(HybridControlTest, ControlLoadTakesTheLiftCountFromTheMesh) {
  model::ThermalMesh& m = model::Model();
  m.LiftCount = 0;
  (void)si::LoadHybridControlForm();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "cmファイルが見つかりません。");
  EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(m.LiftCount, 0);
  WriteBytes(dir.file("wall.cm"), "4, 30\r\n");
  const si::HybridControlForm f = si::LoadHybridControlForm();
  EXPECT_EQ(m.LiftCount, 4);
  EXPECT_EQ(f.label5, si::HybridControlLabel5(4));
  EXPECT_EQ(f.pairs[0].last, 4);
}

TEST_F(HybridControlTest, ControlSaveChecksThePairsDownToTheLastLift) {
  const struct {
    const char* name;
    Rows3 rows;
  } refused[] = {
      {"last row below the lift count", {{"1", "1", "0.2"}, {"2", "2", "0.2"}}},
      {"an empty row before the last lift", {{"1", "1", "0.2"}, {"", "", ""}, {"2", "3", "0.2"}}},
      {"the row reaching it has no first lift", {{"0", "3", "0.2"}}},
      {"no rows", {}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ui->messages.clear();
    EXPECT_FALSE(si::SaveHybridControl(kDefaultBoxes, c.rows));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "最終ﾘﾌﾄNO( 3)の設定が見つかりません。データを正しく設定して下さい");
    EXPECT_EQ(ui->messages[0].buttons, platform::MsgButtons::OK);
    EXPECT_FALSE(std::filesystem::exists(Par()));
  }
  // Pairs are taken as typed: neither sorted nor checked for gaps; rows after the one
  // reaching the last lift are left out.
  ui->messages.clear();
  ASSERT_TRUE(si::SaveHybridControl({"4500", "8.5", "150", "1200", "2.5", "12"},
                                    {{"2", "1", "0.2"}, {"1", "3", "0.1234"}, {"4", "4", "0.3"}}));
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(ReadBytes(Par()),
            "  4500.000         8\r\n       150\r\n  1200.000      2.50     12.00\r\n"
            "    2    1\r\n     0.200\r\n    1    3\r\n     0.123\r\n");
  const model::ThermalMesh& m = model::Model();
  EXPECT_EQ(m.HybridHalfLength, 4500.0);
  EXPECT_EQ(m.HybridDivisionCount, 8);  // 8.5 to the even 8
  EXPECT_EQ(m.HybridJointModulus, 1200.0);
  EXPECT_EQ(m.HybridAlpha2, 2.5);
}

TEST_F(HybridControlTest, EachSaveCarriesTheOtherSectionOver) {
  // The rebar dialog first, no ".par" yet: the control dialog's defaults go ahead of the bars.
  Rows8 bars;
  for (int i = 1; i <= 150; ++i) bars.push_back(BarRow(std::to_string(i).c_str(), std::to_string(i).c_str()));
  model::Model().BarCount = 150;
  ASSERT_TRUE(si::SaveHyBarProp(bars));
  const std::string afterBars = ReadBytes(Par());
  ASSERT_EQ(afterBars.substr(0, kDefaultSectionA3.size()), kDefaultSectionA3);
  const std::string sectionB = afterBars.substr(kDefaultSectionA3.size());
  EXPECT_EQ(sectionB.substr(0, 22), "    1    1\r\n   345.000");
  EXPECT_EQ(si::ParseHybridControl(afterBars, 3).bars.size(), 150u);

  // The control dialog keeps all 150 bar pairs.
  ASSERT_TRUE(si::SaveHybridControl({"4500", "8", "150", "1200", "2.5", "12"}, {{"1", "3", "0.25"}}));
  const std::string sectionA =
      "  4500.000         8\r\n       150\r\n  1200.000      2.50     12.00\r\n    1    3\r\n     0.250\r\n";
  EXPECT_EQ(ReadBytes(Par()), sectionA + sectionB);

  // The rebar dialog keeps that section A, byte for byte.
  ASSERT_TRUE(si::SaveHyBarProp({BarRow("1", "150", "400")}));
  EXPECT_EQ(ReadBytes(Par()),
            sectionA + "    1  150\r\n   400.000     0.005     5.000     1.000     1.500     2.000\r\n");
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(HybridControlTest, ControlSaveKeepsTheBarsOfAFileWrittenForAnotherLiftCount) {
  const std::string bars =
      kDefaultBars12 + "   13   20\r\n     1.000     2.000     3.000     4.000     5.000     6.000\r\n";
  const std::string head = "  5000.000         5\r\n       200\r\n  1000.000      2.00     10.00\r\n";
  // Written for two lifts (the lift count has grown to 3), and for four (it has shrunk).
  for (const std::string& lifts : {std::string("    1    2\r\n     0.200\r\n"),
                                   std::string("    1    3\r\n     0.200\r\n    4    4\r\n     0.300\r\n")}) {
    WriteBytes(Par(), head + lifts + bars);
    ASSERT_TRUE(si::SaveHybridControl(kDefaultBoxes, {{"1", "3", "0.2"}}));
    EXPECT_EQ(ReadBytes(Par()), kDefaultSectionA3 + bars);
  }
}

TEST_F(HybridControlTest, RebarSaveTakesTheSectionAOfTheFileAsItIsThen) {
  ASSERT_TRUE(si::SaveHybridControl(kDefaultBoxes, {{"1", "3", "0.2"}}));
  const si::HyBarPropForm loaded = si::LoadHyBarPropForm();  // the rebar dialog opens
  ASSERT_EQ(loaded.pairs.size(), 1u);
  EXPECT_EQ(loaded.pairs[0].last, 12);  // the default pair
  // The control dialog saves again while it is open.
  ASSERT_TRUE(si::SaveHybridControl({"6000", "5", "200", "1000", "2", "10"}, {{"1", "3", "0.3"}}));
  ASSERT_TRUE(si::SaveHyBarProp({BarRow("1", "12")}));
  const si::HybridControlRead r = si::ReadHybridControl(Par(), 3);
  EXPECT_DOUBLE_EQ(r.a.halfLength, 6000.0);
  EXPECT_DOUBLE_EQ(r.a.liftPairs[0].poisson, 0.3);
  ASSERT_EQ(r.bars.size(), 1u);
}

TEST_F(HybridControlTest, RebarSaveRefusesWhatCannotBeReadBack) {
  model::ThermalMesh& m = model::Model();
  const struct {
    const char* name;
    Rows8 rows;
    int barCount;
    std::string message;
  } refused[] = {
      {"last row below the bar count", {BarRow("1", "5"), BarRow("6", "11")}, 12, si::HybridBarCheckMessage(12)},
      {"a row without a first bar before it", {BarRow("1", "5"), BarRow("0", "12")}, 12, si::HybridBarCheckMessage(12)},
      {"a last bar of 0", {BarRow("1", "0")}, 0, si::kHybridZeroLastBarMessage},
      {"a middle row ending at 0", {BarRow("1", "0"), BarRow("1", "12")}, 12, si::kHybridZeroLastBarMessage},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ui->messages.clear();
    m.BarCount = static_cast<int16_t>(c.barCount);
    EXPECT_FALSE(si::SaveHyBarProp(c.rows));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, c.message);
    EXPECT_FALSE(std::filesystem::exists(Par()));
  }

  // With no lift count the defaults of section A would end at lift 0.
  ui->messages.clear();
  m.BarCount = 12;
  m.LiftCount = 0;
  EXPECT_FALSE(si::SaveHyBarProp({BarRow("1", "12")}));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, si::kHybridSectionAMissingMessage);
  EXPECT_FALSE(std::filesystem::exists(Par()));

  // A ".par" whose section A stops short (written for two lifts, now three, or cut) is not
  // written back as it is.
  m.LiftCount = 3;
  for (const std::string& old : {std::string("  5000.000         5\r\n       200\r\n  1000.000      2.00     10.00\r\n"
                                             "    1    2\r\n     0.200\r\n") +
                                     kDefaultBars12,
                                 std::string("  5000.000         5\r\n  20")}) {
    ui->messages.clear();
    WriteBytes(Par(), old);
    EXPECT_FALSE(si::SaveHyBarProp({BarRow("1", "12")}));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, si::kHybridSectionAMissingMessage);
    EXPECT_EQ(ReadBytes(Par()), old);
  }
}

TEST_F(HybridControlTest, ControlSaveRefusesALastLiftOfZero) {
  model::Model().LiftCount = 0;
  EXPECT_FALSE(si::SaveHybridControl(kDefaultBoxes, {{"1", "0", "0.2"}}));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, si::kHybridZeroLastLiftMessage);
  EXPECT_FALSE(std::filesystem::exists(Par()));
  // A count of 0 is reached by any last lift from 0 up: 1 is written and read back.
  EXPECT_TRUE(si::SaveHybridControl(kDefaultBoxes, {{"1", "1", "0.2"}}));
}

TEST_F(HybridControlTest, RebarLoadCutsAtTheBarCountAndReportsAMissingBarFile) {
  model::ThermalMesh& m = model::Model();
  WriteBytes(Par(), kDefaultSectionA3 + "    1    5\r\n 1 2 3 4 5 6\r\n    6   12\r\n 1 2 3 4 5 6\r\n" +
                        "   13   20\r\n 1 2 3 4 5 6\r\n");
  si::HyBarPropForm f = si::LoadHyBarPropForm();
  ASSERT_EQ(f.pairs.size(), 2u);
  EXPECT_EQ(f.pairs[1].last, 12);
  EXPECT_TRUE(ui->messages.empty());

  m.BarCount = 0;
  f = si::LoadHyBarPropForm();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "鉄筋ファイルが見つかりません。");
  EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
  EXPECT_EQ(f.label5, si::HyBarPropLabel5(0));
  ASSERT_EQ(f.pairs.size(), 1u);  // every pair reaches a count of 0

  WriteBytes(dir.file("wall.bar"), "1, 10, 20, 100\r\n2, 30, 20, 100\r\n");
  std::filesystem::remove(Par());
  f = si::LoadHyBarPropForm();
  EXPECT_EQ(m.BarCount, 2);
  EXPECT_EQ(f.label5, si::HyBarPropLabel5(2));
  ASSERT_EQ(f.pairs.size(), 1u);
  EXPECT_EQ(f.pairs[0].last, 2);
  EXPECT_DOUBLE_EQ(f.pairs[0].value[0], 345.0);
  EXPECT_DOUBLE_EQ(f.pairs[0].value[1], 0.005);
}

TEST_F(HybridControlTest, AFailedWriteIsReportedAndTheOldFileStays) {
  WriteBytes(Par(), kDefaultSectionA3 + kDefaultBars12);
  std::filesystem::permissions(Par(), std::filesystem::perms::owner_read);
  EXPECT_FALSE(si::SaveHybridControl({"1", "2", "3", "4", "5", "6"}, {{"1", "3", "0.2"}}));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  70\r", 0), 0u);
  EXPECT_EQ(model::Model().HybridHalfLength, 0.0);  // the model follows the file only
  EXPECT_FALSE(si::SaveHyBarProp({BarRow("1", "12", "400")}));
  EXPECT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ReadBytes(Par()), kDefaultSectionA3 + kDefaultBars12);
  // A number beyond 16 bits in a whole-number box is shown too, nothing written.
  std::filesystem::permissions(Par(), std::filesystem::perms::owner_all);
  EXPECT_FALSE(si::SaveHybridControl({"1", "70000", "3", "4", "5", "6"}, {{"1", "3", "0.2"}}));
  EXPECT_EQ(ui->messages.size(), 3u);
  EXPECT_EQ(ReadBytes(Par()), kDefaultSectionA3 + kDefaultBars12);
}

}  // namespace
