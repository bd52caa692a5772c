// The CP input listing (".cpi"): a small data set set by hand against the whole file worked
// out by hand, its progress messages, the layouts of its edge cases, a failed write, and
// the listing of a data set read back from the writers' files.
#include "cp/cp_listing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cp/cp_data.h"
#include "cp/cp_dataset_reader.h"
#include "cp/cp_fixture.h"
#include "platform/errors.h"
#include "platform/textfile.h"

namespace {

using cptest::M;
using platform::MsgIcon;
using Lines = std::vector<std::string>;

cp::CPEngine& E() { return cp::Engine(); }

constexpr cp::ListingTime kWhen{2024, 3, 5, 9, 7};

class CPListingTest : public cptest::CPDataSetFixture {
 protected:
  // Two lifts over three nodes on two levels, one bar, two steps. Lift 2 has no groups;
  // the second group of lift 1 has no nodes.
  static void SetSmallDataSet() {
    cp::CPEngine& e = E();
    e.CPNodeCount = 3;
    e.CPNodeGroupCount = 2;
    e.BarCount = 1;
    e.CPBarGroupCount = 1;
    e.CPMaxBarsPerGroup = 1;
    e.CPLiftCount = 2;
    e.CPMaxGroupsPerLift = 2;
    e.CPMaxNodesPerGroup = 3;
    e.CPStepCount = 2;
    e.CPExpansionCoefficient = 0.00001f;
    e.StressReleaseLength = 2200;
    e.BondLossLength = 200.5;
    e.CrackWidthAnalysis = 1;
    e.SteelYoungModulus = 200000;
    cp::AllocCPData();
    e.NodeX(2) = 500;
    e.NodeX(3) = 1000;
    e.NodeY(2) = 750;
    e.XS(1) = 500;
    e.ASS(1) = 506.7f;
    e.N1(1) = 1;
    e.N2(1) = 2;
    e.N3(1) = 1;
    e.N4(1) = 2;
    const float h[3] = {0, 750, 300}, ff[3] = {0, 24, 30};
    const int nl[3] = {0, 2, 0}, mk[3] = {0, 0, 2}, sl[3] = {0, 1, 0};
    for (int L = 1; L <= 2; ++L) {
      e.H(L) = h[L];
      e.B(L) = 1000;
      e.FF(L) = ff[L];
      e.NL(L) = static_cast<model::int16>(nl[L]);
      e.MK(L) = static_cast<model::int16>(mk[L]);
      e.SL(L) = static_cast<model::int16>(sl[L]);
    }
    e.IY(1, 1) = 1;
    e.NX(1, 1) = 3;
    for (int k = 1; k <= 3; ++k) e.IX(1, 1, k) = static_cast<model::int16>(k);
    e.IY(1, 2) = 2;
    e.YS(1) = 375.5f;
    e.IYS(1, 1) = 1;
    e.NXS(1, 1) = 1;
    e.IXS(1, 1, 1) = 1;
    e.TIM(1) = 1.5f;
    e.TIM(2) = 3;
    const float t[3][4] = {{}, {0, 20.5f, 21, -3.25f}, {0, 100, 99.99f, 0}};
    for (int s = 1; s <= 2; ++s)
      for (int n = 1; n <= 3; ++n) e.CPTemperature(n, s) = t[s][n];
    e.FC(1, 1) = 10.5f;
    e.FT(1, 1) = 1.05f;
    e.FC(1, 2) = 20;
    e.FT(1, 2) = 2;
    e.EC(1, 1) = 12345.67f;
    e.EC(1, 2) = 23000;
    const float r[3][3] = {{}, {0.5f, 0.3f, 0.2f}, {1, 0, 0.6f}};
    for (int L = 1; L <= 2; ++L) {
      e.RN(L) = r[L][0];
      e.RM1(L) = r[L][1];
      e.RM2(L) = r[L][2];
    }
  }

  // The listing as text (it is CP932 on disk).
  Lines Listing() const { return testsupport::CrlfLines(platform::Cp932ToUtf8(testsupport::ReadBytes(Path(".cpi")))); }

  // The lines of one section: from its title to the empty line before the next.
  Lines Section(const std::string& title) const {
    const Lines all = Listing();
    auto begin = std::find(all.begin(), all.end(), title);
    if (begin == all.end()) return {};
    auto end = std::find(begin, all.end(), "");
    return Lines(begin + 1, end);
  }
};

TEST_F(CPListingTest, TheWholeListingOfASmallDataSet) {
  SetSmallDataSet();
  cp::WriteCPInputListing(kWhen);
  EXPECT_TRUE(ui->messages.empty());
  const Lines expected = {
      "ＣＰ法温度応力、ひび割れ幅解析　入力データ    2024年3月5日 9時7分",
      "　データ名：" + M().BasePath,
      "",
      "計算条件データ",
      "　節点数　　　　　　：    3",
      "　Ｙ節点数　　　　　：    2",
      "　鉄筋数　　　　　　：    1",
      "　Ｙ鉄筋数　　　　　：    1",
      "　Ｘ最大鉄筋数　　　：    1",
      "　リフト数　　　　　：    2",
      "　Ｙ最大節点数(1ﾘﾌﾄ)：    2",
      "　Ｘ最大節点数　　　：    3",
      "　ステップ数　　　　：    2",
      "　熱膨張係数　　　　：   0.00001",
      "　応力解放領域　　　：    2200.0",
      "　付着喪失等価領域　：     200.5",
      "　鉄筋ヤング係数　　：  200000.0",
      "　ひび割れ幅解析　　： 行う",
      "",
      "Ｘ座標データ",
      "  NO.       X",
      "    1       0.0",
      "    2     500.0",
      "    3    1000.0",
      "",
      "Ｙ座標データ",
      "  NO.       Y",
      "    1       0.0",
      "    2     750.0",
      "",
      "鉄筋座標データ",
      "  NO.      XS       ASS     N1   N2   N3   N4",
      "    1     500.0     506.7    1    2    1    2",
      "",
      "リフト、節点データ",
      "  NO.      H         B      NL   SL      FF     MK",
      "    1     750.0    1000.0    2    1      24.0    0",
      "    2     300.0    1000.0    0    0      30.0    2",
      " リフト番号： 1",
      "  NO.   IY   NX     IX",
      "    1    1    3      1   2   3",
      "    2    2    0   ",
      " リフト番号： 2",
      "  NO.   IY   NX     IX",
      "",
      "鉄筋構成データ",
      "  NO.      YS",
      "    1     375.5",
      " リフト番号：  1",
      "  NO.  IYS  NXS  IXS",
      "    1    1    1    1",
      " リフト番号：  2",
      "  NO.  IYS  NXS  IXS",
      "",
      "ステップデータ",
      "   NO.     TIM",
      "    1      1.50",
      "    2      3.00",
      "",
      "温度データ",
      " ステップ番号： 1",
      "   20.50   21.00   -3.25",
      " ステップ番号： 2",
      "  100.00   99.99    0.00",
      "",
      "強度データ",
      " リフト番号：  1",
      "   NO.     FC        FT",
      "    1     10.50      1.05",
      "    2     20.00      2.00",
      " リフト番号：  2",
      "   NO.     FC        FT",
      "    1      0.00      0.00",
      "    2      0.00      0.00",
      "",
      "ヤング係数データ",
      " リフト番号：  1",
      "  NO.     EC",
      "    1  12345.67",
      "    2  23000.00",
      " リフト番号：  2",
      "  NO.     EC",
      "    1      0.00",
      "    2      0.00",
      "",
      "拘束データ",
      "  NO.      RN        RM1       RM2",
      "    1      0.50      0.30      0.20",
      "    2      1.00      0.00      0.60",
  };
  EXPECT_EQ(Listing(), expected);

  // The section messages go to the first label, each followed by one turn of the events;
  // the window is neither shown nor hidden.
  const Lines messages = {
      "計算条件データを出力しています",   "Ｘ座標データを出力しています",       "Ｙ座標データを出力しています",
      "鉄筋座標データを出力しています",   "リフト、節点データを出力しています", "鉄筋構成データを出力しています",
      "ステップデータを出力しています",   "温度データを出力しています",         "強度データを出力しています",
      "ヤング係数データを出力しています", "拘束データを出力しています"};
  EXPECT_EQ(ui->progress.labelHistory, messages);
  EXPECT_EQ(ui->progress.label[1], messages.back());
  EXPECT_EQ(ui->doEventsCount, 11);
  EXPECT_EQ(ui->progress.showCount + ui->progress.closeCount, 0);
  EXPECT_EQ(ui->progress.label[2], "Element No.");

  // Written anew: a second listing replaces the first.
  cp::WriteCPInputListing({2025, 12, 31, 23, 59});
  const Lines again = Listing();
  ASSERT_EQ(again.size(), expected.size());
  EXPECT_EQ(again[0], "ＣＰ法温度応力、ひび割れ幅解析　入力データ    2025年12月31日 23時59分");
}

// Ten temperatures to a line: the line ends after every tenth node and after the last.
TEST_F(CPListingTest, TenAndElevenNodesOfTemperatures) {
  for (int nodes : {10, 11}) {
    cp::ResetEngine();
    E().CPNodeCount = static_cast<model::int16>(nodes);
    E().CPStepCount = 1;
    cp::AllocCPData();
    for (int n = 1; n <= nodes; ++n) E().CPTemperature(n, 1) = static_cast<float>(n);
    cp::WriteCPInputListing(kWhen);
    const std::string ten = "    1.00    2.00    3.00    4.00    5.00    6.00    7.00    8.00    9.00   10.00";
    const Lines expected = nodes == 10 ? Lines{" ステップ番号： 1", ten} : Lines{" ステップ番号： 1", ten, "   11.00"};
    EXPECT_EQ(Section("温度データ"), expected) << nodes;
  }
}

TEST_F(CPListingTest, CrackWidthAnalysisOnlyForOne) {
  for (int value : {0, 1, 2, -1}) {
    E().CrackWidthAnalysis = static_cast<model::int16>(value);
    cp::WriteCPInputListing(kWhen);
    const Lines conditions = Section("計算条件データ");
    ASSERT_EQ(conditions.size(), 14u);
    EXPECT_EQ(conditions.back(), value == 1 ? "　ひび割れ幅解析　　： 行う" : "　ひび割れ幅解析　　： 行わない")
        << value;
  }
}

// A node number of four digits touches the one before it; one of five runs into it.
TEST_F(CPListingTest, WideNumbersAreNeverCut) {
  SetSmallDataSet();
  E().IX(1, 1, 2) = 1000;
  E().IX(1, 1, 3) = 10000;
  cp::WriteCPInputListing(kWhen);
  const Lines lifts = Section("リフト、節点データ");
  ASSERT_GE(lifts.size(), 6u);
  EXPECT_EQ(lifts[5], "    1    1    3      1100010000");
}

// Counts the arrays do not hold (nothing sized): the values are left out, the rows stay.
TEST_F(CPListingTest, ValuesTheStateCannotGiveAreLeftOut) {
  E().CPNodeCount = 2;
  E().CPLiftCount = 1;
  E().CPStepCount = 1;
  cp::WriteCPInputListing(kWhen);
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(Section("Ｘ座標データ"), (Lines{"  NO.       X", "    1", "    2"}));
  EXPECT_EQ(Section("リフト、節点データ"), (Lines{"  NO.      H         B      NL   SL      FF     MK", "    1",
                                                  " リフト番号： 1", "  NO.   IY   NX     IX"}));
  EXPECT_EQ(Section("温度データ"), (Lines{" ステップ番号： 1"}));  // then the line of no values
  EXPECT_EQ(Section("拘束データ"), (Lines{"  NO.      RN        RM1       RM2", "    1"}));
}

TEST_F(CPListingTest, AFailedWriteShowsTheWriteErrorBoxAndKeepsTheEarlierListing) {
  SetSmallDataSet();
  Write(".cpi", "earlier listing\r\n");
  ASSERT_EQ(::chmod(Path(".cpi").c_str(), 0444), 0);
  cp::WriteCPInputListing(kWhen);
  ::chmod(Path(".cpi").c_str(), 0644);
  ASSERT_EQ(ui->messages.size(), 1u);
  // The box names the file it could not write.
  EXPECT_EQ(ui->messages[0].text,
            platform::ErrorDescription(platform::kErrPermissionDenied) + "\rファイル：" + Path(".cpi"));
  EXPECT_EQ(ui->messages[0].title, "ファイル書込エラー");
  EXPECT_EQ(ui->messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(testsupport::ReadBytes(Path(".cpi")), "earlier listing\r\n");

  ui->messages.clear();
  M().BasePath = dir.file("missing/wall");
  cp::WriteCPInputListing(kWhen);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "パスが見つかりません。\rファイル：" + dir.file("missing/wall.cpi"));
  EXPECT_EQ(ui->messages[0].title, "ファイル書込エラー");
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// The writers' data set, read back and listed: the lift tables by hand (H, B, NL, SL, FF, MK
// in that order, which is not the order of ".-pn").
TEST_F(CPListingTest, TheListingOfTheWritersDataSet) {
  MakeDataSet();
  cp::InitCPFileTable();
  std::vector<cp::CPFileFault> faults;
  ASSERT_TRUE(cp::ReadCPDataSet(faults)) << cp::CPDataSetFaultText(faults);
  cp::WriteCPInputListing(kWhen);
  EXPECT_EQ(
      Section("リフト、節点データ"),
      (Lines{"  NO.      H         B      NL   SL      FF     MK", "    1     800.0    2000.0    3    3      90.0    0",
             "    2     600.0    1000.0    3    2     100.0    4", " リフト番号： 1", "  NO.   IY   NX     IX",
             "    1    1    4      1   2   3   4", "    2    2    4      5   6   7   8",
             "    3    3    4      9  10  11  12", " リフト番号： 2", "  NO.   IY   NX     IX",
             "    1    3    2     10  11", "    2    4    2     13  14", "    3    5    2     15  16"}));
  EXPECT_EQ(Section("鉄筋構成データ"),
            (Lines{"  NO.      YS", "    1     200.0", "    2     400.0", "    3     600.0", "    4     950.0",
                   "    5    1250.0", " リフト番号：  1", "  NO.  IYS  NXS  IXS", "    1    1    1    2",
                   "    2    2    2    1   4", "    3    3    1    3", " リフト番号：  2", "  NO.  IYS  NXS  IXS",
                   "    1    4    1    6", "    2    5    1    5"}));
  // Nodes 11..16 at step 6: 20 + 6 + n / 4.
  const Lines temps = Section("温度データ");
  ASSERT_EQ(temps.size(), 18u);
  EXPECT_EQ(temps[15], " ステップ番号： 6");
  EXPECT_EQ(temps[17], "   28.75   29.00   29.25   29.50   29.75   30.00");
}

}  // namespace
