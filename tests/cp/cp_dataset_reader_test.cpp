// The CP data-set reader over files made by the program's own writers: every array against
// the hand-worked values of the two-lift region, the control file's rules, and every kind
// of fault named by the checking read.
#include "cp/cp_dataset_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cp/cp_data.h"
#include "cp/cp_fixture.h"
#include "platform/errors.h"

namespace {

using cptest::M;
using cptest::Temperature;
using Lines = std::vector<std::string>;

cp::CPEngine& E() { return cp::Engine(); }

class CPReaderTest : public cptest::CPDataSetFixture {
 protected:
  // Reads the data set; the faults' texts are given on a failure.
  bool ReadAll() {
    cp::InitCPFileTable();
    faults.clear();
    const bool ok = cp::ReadCPDataSet(faults);
    if (!ok) last = cp::CPDataSetFaultText(faults);
    return ok;
  }

  // Replaces line `index` (0-based) of a file.
  void EditLine(const std::string& ext, std::size_t index, const std::string& text) {
    Lines lines = ReadLines(ext);
    ASSERT_LT(index, lines.size()) << ext;
    lines[index] = text;
    WriteLines(ext, lines);
  }

  // The data set made once and put back before each case of a table.
  void Keep() {
    MakeDataSet();
    kept.clear();
    for (const char* ext : kFiles) kept.emplace_back(ext, testsupport::ReadBytes(Path(ext)));
  }
  void Restore() const {
    for (const auto& [ext, bytes] : kept) Write(ext, bytes);
  }

  static constexpr const char* kFiles[] = {".-pj", ".-px", ".-py", ".-pz", ".-pn", ".-ps", ".-pl",
                                           ".-ph", ".-pt", ".-po", ".-pf", ".-pe", ".-pr", ".-pa"};
  std::vector<cp::CPFileFault> faults;
  std::string last;
  std::vector<std::pair<std::string, std::string>> kept;
};

// ------------------------------------------------------------------ round trip

TEST_F(CPReaderTest, TheWritersDataSetReadsBackIntoEveryArray) {
  MakeDataSet();
  ASSERT_TRUE(ReadAll()) << last;
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(E().CPFileLoaded(i), 1) << i;

  // Control values (".-pj" of the rebar pass).
  const int counts[9] = {E().CPNodeCount,        E().CPNodeGroupCount,   E().BarCount,
                         E().CPBarGroupCount,    E().CPMaxBarsPerGroup,  E().CPLiftCount,
                         E().CPMaxGroupsPerLift, E().CPMaxNodesPerGroup, E().CPStepCount};
  const int expected[9] = {16, 5, 6, 5, 2, 2, 3, 4, 6};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(counts[i], expected[i]) << i;
  EXPECT_FLOAT_EQ(E().CPExpansionCoefficient, 0.00001f);
  EXPECT_EQ(E().StressReleaseLength, 2200);
  EXPECT_EQ(E().BondLossLength, 200);
  EXPECT_EQ(E().CrackWidthAnalysis, 1);
  EXPECT_EQ(E().SteelYoungModulus, 200000);

  // Nodes and levels.
  const double x[17] = {0, 0, 500, 1500, 2000, 0, 500, 1500, 2000, 0, 500, 1500, 2000, 500, 1500, 500, 1500};
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(E().NodeX(n), x[n]) << n;
  const double y[6] = {0, 0, 400, 800, 1100, 1400};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(E().NodeY(k), y[k]) << k;

  // Bars, renumbered lift by lift, and the nodes around them (worked out in the writer's test).
  const float xs[7] = {0, 500, 1500, 1000, 250.125f, 1000, 700};
  const float as[7] = {0, 198.6f, 286.5f, 506.7f, 126.7f, 387.1f, 642.4f};
  const int around[7][4] = {{},           {6, 6, 6, 6},     {3, 3, 7, 7},    {6, 7, 10, 11},
                            {6, 5, 5, 6}, {13, 14, 15, 16}, {10, 11, 13, 14}};
  for (int b = 1; b <= 6; ++b) {
    EXPECT_EQ(E().XS(b), xs[b]) << b;
    EXPECT_EQ(E().ASS(b), as[b]) << b;
    EXPECT_EQ((std::vector<int>{E().N1(b), E().N2(b), E().N3(b), E().N4(b)}),
              (std::vector<int>(around[b], around[b] + 4)))
        << b;
  }

  // Lifts: H 800 and 600, B 2000 and 1000, FF (5 x 100 + 40) / 6 = 90 and 100, NL 3 and 3,
  // MK 0 and 1 + 3, SL 3 (bar heights 200, 400, 600) and 2 (950, 1250).
  const float h[3] = {0, 800, 600}, w[3] = {0, 2000, 1000}, ff[3] = {0, 90, 100};
  const int nl[3] = {0, 3, 3}, mk[3] = {0, 0, 4}, sl[3] = {0, 3, 2};
  for (int L = 1; L <= 2; ++L) {
    EXPECT_EQ(E().H(L), h[L]);
    EXPECT_EQ(E().B(L), w[L]);
    EXPECT_EQ(E().FF(L), ff[L]);
    EXPECT_EQ(E().NL(L), nl[L]);
    EXPECT_EQ(E().MK(L), mk[L]);
    EXPECT_EQ(E().SL(L), sl[L]);
  }

  // Node groups: lift 1 on levels 1..3 of four nodes, lift 2 on levels 3..5 of two.
  const std::vector<int> members[3][4] = {
      {}, {{}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}, {{}, {10, 11}, {13, 14}, {15, 16}}};
  const int levelOf[3][4] = {{}, {0, 1, 2, 3}, {0, 3, 4, 5}};
  for (int L = 1; L <= 2; ++L)
    for (int g = 1; g <= 3; ++g) {
      EXPECT_EQ(E().IY(L, g), levelOf[L][g]) << L << "," << g;
      ASSERT_EQ(E().NX(L, g), static_cast<int>(members[L][g].size())) << L << "," << g;
      for (int k = 1; k <= E().NX(L, g); ++k) EXPECT_EQ(E().IX(L, g, k), members[L][g][k - 1]);
    }
  EXPECT_EQ(E().LiftMaxNode(1), 12);
  EXPECT_EQ(E().LiftMaxNode(2), 16);

  // Bar levels 200, 400, 600, 950, 1250; lift 1 takes groups 1..3, lift 2 groups 4, 5.
  const float ys[6] = {0, 200, 400, 600, 950, 1250};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(E().YS(k), ys[k]);
  const std::vector<int> bars[3][4] = {{}, {{}, {2}, {1, 4}, {3}}, {{}, {6}, {5}, {}}};
  for (int L = 1; L <= 2; ++L)
    for (int g = 1; g <= E().SL(L); ++g) {
      EXPECT_EQ(E().IYS(L, g), L == 1 ? g : g + 3);
      ASSERT_EQ(E().NXS(L, g), static_cast<int>(bars[L][g].size()));
      for (int k = 1; k <= E().NXS(L, g); ++k) EXPECT_EQ(E().IXS(L, g, k), bars[L][g][k - 1]);
    }
  EXPECT_EQ(E().LiftMaxBar(1), 4);
  EXPECT_EQ(E().LiftMaxBar(2), 6);

  // The region's steps from the first value of ".-pt"; the temperatures step by step.
  const float ages[7] = {0, 1, 2, 3, 5, 6, 8};
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(E().TIM(s), ages[s]);
  for (int s = 1; s <= 6; ++s)
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(E().CPTemperature(n, s), Temperature(n, s)) << n << "," << s;

  // Strengths of the strength pass (hand values in its test): lift 2 hardens from step 5.
  const float fc[3][7] = {{}, {0, 25, 40, 50, 62.5f, 66.67f, 72.73f}, {0, 0, 0, 0, 0, 25, 50}};
  const float ft[3][7] = {{}, {0, 2.2f, 2.78f, 3.11f, 3.48f, 3.59f, 3.75f}, {0, 0, 0, 0, 0, 2.2f, 3.11f}};
  const float ec[3][7] = {
      {}, {0, 17155, 21699.55f, 24260.83f, 37156.76f, 38375.34f, 40081.73f}, {0, 0, 0, 0, 0, 17155, 24260.83f}};
  for (int L = 1; L <= 2; ++L)
    for (int s = 1; s <= 6; ++s) {
      EXPECT_EQ(E().FC(L, s), fc[L][s]) << L << "," << s;
      EXPECT_EQ(E().FT(L, s), ft[L][s]) << L << "," << s;
      EXPECT_EQ(E().EC(L, s), ec[L][s]) << L << "," << s;
    }
  EXPECT_EQ(E().RN(1), 0.5f);
  EXPECT_EQ(E().RM1(1), 0.3f);
  EXPECT_EQ(E().RM2(1), 0.2f);
  EXPECT_EQ(E().RN(2), 1.0f);
  EXPECT_EQ(E().RM1(2), 0.0f);
  EXPECT_EQ(E().RM2(2), 0.6f);

  // Sized as the counts say; the results keep rows 0..2 only.
  EXPECT_EQ(E().TIM.UBound(), 8);
  EXPECT_EQ(E().CPTemperature.UBound1(), 16);
  EXPECT_EQ(E().CPTemperature.UBound2(), 6);
  EXPECT_EQ(E().IX.UBound3(), 4);
  EXPECT_EQ(E().IXS.UBound3(), 2);
  EXPECT_EQ(E().StressHistory.UBound1(), 2);
  EXPECT_EQ(E().StressHistory.UBound2(), 16);
  EXPECT_EQ(E().CrackWidthHistory.UBound2(), 6);

  // The shared conditions follow the data set; the shared mesh keeps its coordinates.
  EXPECT_EQ(M().BarCount, 6);
  EXPECT_EQ(M().StressReleaseLength, 2200);
  EXPECT_EQ(M().SteelYoungModulus, 200000);
  EXPECT_EQ(M().NodeX.UBound(), M().MaxNodes);

  // The crack state is the run's own index, read on its own.
  cp::ReadCPDataFile(11);
  EXPECT_EQ(E().CPFileLoaded(11), 1);
  EXPECT_EQ(E().FirstCrackFlag + E().FirstCrackStep + E().SecondCrackFlag + E().SecondCrackStep, 0);
  Write(".-pa", " 1  3  1  5 \r\n");
  cp::ReadCPDataFile(11);
  EXPECT_EQ((std::vector<int>{E().FirstCrackFlag, E().FirstCrackStep, E().SecondCrackFlag, E().SecondCrackStep}),
            (std::vector<int>{1, 3, 1, 5}));
}

TEST_F(CPReaderTest, WithoutBarsTheStandInLevelOfTheRebarGroupsIsNoFault) {
  SetTwoLiftRegion();
  M().BarCount = 0;
  M().InputMode = "ReinforcingBar";
  ASSERT_TRUE(stressinput::RunCPMeshEnd());
  M().InputMode = "Strength";
  ASSERT_TRUE(stressinput::RunCPMeshEnd());
  WriteRegionFiles(16, 6);
  WriteRestraint();
  ASSERT_TRUE(ReadAll()) << last;
  EXPECT_EQ(E().BarCount, 0);
  EXPECT_EQ(E().SL(1) + E().SL(2), 0);
  EXPECT_EQ(E().LiftMaxBar(1) + E().LiftMaxBar(2), 0);
}

// ------------------------------------------------------------------ the control file

TEST_F(CPReaderTest, TheSteelModulusIsOptional) {
  MakeDataSet();
  const Lines control = ReadLines(".-pj");
  ASSERT_EQ(control.size(), 15u);
  const struct {
    const char* name;
    std::vector<std::string> tail;  // what stands after the 13 control values
    double modulus;
  } cases[] = {
      {"13 control values", {}, 210000},
      {"not a number", {"abc"}, 210000},
      {"blank lines", {"", "  "}, 210000},
      {"its own value", {"  205000.0"}, 205000},
  };
  for (const auto& c : cases) {
    Lines lines(control.begin(), control.begin() + 14);
    lines.insert(lines.end(), c.tail.begin(), c.tail.end());
    WriteLines(".-pj", lines);
    cp::InitCPFileTable();
    cp::ReadCPDataFile(0);
    EXPECT_EQ(E().CPFileLoaded(0), 1) << c.name;
    EXPECT_EQ(E().SteelYoungModulus, c.modulus) << c.name;
    EXPECT_EQ(M().SteelYoungModulus, c.modulus) << c.name;
  }
}

class CPReaderCommaTest : public CPReaderTest {
 protected:
  std::string BaseName() const override { return "wall,2"; }
};

TEST_F(CPReaderCommaTest, ACommaInTheBasePathShiftsNoCount) {
  MakeDataSet();
  ASSERT_EQ(ReadLines(".-pj")[0], M().BasePath);
  ASSERT_TRUE(ReadAll()) << last;
  EXPECT_EQ(E().CPNodeCount, 16);
  EXPECT_EQ(E().CPStepCount, 6);
  EXPECT_EQ(E().SteelYoungModulus, 200000);
}

TEST_F(CPReaderTest, CountsBeyondTheCapacitiesAreRefusedAndTheEarlierDataSetStays) {
  MakeDataSet();
  ASSERT_TRUE(ReadAll()) << last;
  const Lines good = ReadLines(".-pj");
  // Line of the count in ".-pj" and a value just beyond what the data set holds.
  const struct {
    std::size_t line;
    int value;
  } cases[] = {{1, 3001}, {2, 501}, {3, 501},   {4, 501}, {5, 501}, {6, 21},
               {7, 501},  {8, 501}, {9, 10002}, {1, -1},  {9, -2}};
  for (const auto& c : cases) {
    Lines lines = good;
    lines[c.line] = "  " + std::to_string(c.value);
    WriteLines(".-pj", lines);
    EXPECT_FALSE(ReadAll()) << c.line << ": " << c.value;
    ASSERT_EQ(faults.size(), 1u) << last;
    EXPECT_EQ(faults[0].index, 0);
    EXPECT_EQ(faults[0].number, platform::kErrSubscript);
    EXPECT_NE(faults[0].reason.find("（" + std::to_string(c.value) + "）"), std::string::npos) << faults[0].reason;
    // Counts and arrays of the last good read, together.
    EXPECT_EQ(E().CPNodeCount, 16);
    EXPECT_EQ(E().CPStepCount, 6);
    EXPECT_EQ(E().NodeX(3), 1500);
    EXPECT_EQ(E().CPTemperature(16, 6), Temperature(16, 6));
  }
  // The largest tables still read (3000 nodes, 20 lifts, 500 of the rest), and a region of
  // every step of a full run (10001 steps).
  const char* full[2][9] = {{" 3000", "  500", "  500", "  500", "  500", "   20", "  500", "  500", "    6"},
                            {"   16", "    5", "    6", "    5", "    2", "    2", "    3", "    4", "10001"}};
  for (const auto& counts : full) {
    Lines lines = good;
    for (std::size_t i = 0; i < 9; ++i) lines[i + 1] = counts[i];
    WriteLines(".-pj", lines);
    cp::ReadCPDataFile(0);
    EXPECT_EQ(E().CPFileLoaded(0), 1);
    EXPECT_EQ(E().CPTemperature.UBound1(), std::stoi(counts[0]));
    EXPECT_EQ(E().CPTemperature.UBound2(), std::stoi(counts[8]));
  }
  EXPECT_EQ(E().TIM.UBound(), 10003);
}

TEST_F(CPReaderTest, ReadingTheControlFileAgainDiscardsWhatWasReadAfterIt) {
  MakeDataSet();
  ASSERT_TRUE(ReadAll()) << last;
  cp::ReadCPDataFile(0);
  EXPECT_EQ(E().CPFileLoaded(0), 1);
  EXPECT_EQ(E().CPTemperature(16, 6), 0.0f);
  EXPECT_EQ(E().NodeX(3), 0.0);
  EXPECT_EQ(E().NL(1), 0);
}

// ------------------------------------------------------------------ faults

// Every file of the data set spoilt in three ways: each is named, with the failure's
// number, and the other indexes read as before.
TEST_F(CPReaderTest, EveryMissingTruncatedOrNonNumericFileIsNamed) {
  const struct {
    const char* ext;
    int index;
  } files[] = {{".-pj", 0}, {".-px", 1}, {".-py", 2}, {".-pz", 3}, {".-pn", 4}, {".-ps", 4}, {".-pl", 5},
               {".-ph", 5}, {".-pt", 6}, {".-po", 7}, {".-pf", 8}, {".-pe", 9}, {".-pr", 10}};
  enum Spoil { kMissing, kTruncated, kNonNumeric };
  const int numbers[3] = {platform::kErrFileNotFound, platform::kErrPastEndOfFile, platform::kErrTypeMismatch};
  Keep();
  for (const auto& f : files)
    for (Spoil spoil : {kMissing, kTruncated, kNonNumeric}) {
      Restore();
      const std::string what = std::string(f.ext) + " spoil " + std::to_string(spoil);
      if (spoil == kMissing) {
        std::filesystem::remove(Path(f.ext));
      } else if (spoil == kTruncated) {
        // The first half of the lines: a value is missing whatever the file.
        Lines lines = ReadLines(f.ext);
        lines.resize(lines.size() / 2);
        WriteLines(f.ext, lines);
      } else {
        EditLine(f.ext, 1, "  abc");
      }
      EXPECT_FALSE(ReadAll()) << what;
      ASSERT_EQ(faults.size(), 1u) << what << "\n" << last;
      EXPECT_EQ(faults[0].index, f.index) << what;
      EXPECT_EQ(faults[0].path, Path(f.ext)) << what;
      EXPECT_EQ(faults[0].number, numbers[spoil]) << what << ": " << faults[0].reason;
      EXPECT_NE(last.find(std::string("wall") + f.ext + "："), std::string::npos) << last;
      // Nothing is read without the counts, and the rebar groups not without the lifts' SL.
      for (int i = 0; i <= 10; ++i) {
        const bool unread = i == f.index || f.index == 0 || (std::string(f.ext) == ".-pn" && i == 5);
        EXPECT_EQ(E().CPFileLoaded(i), unread ? 0 : 1) << what << " index " << i;
      }
    }
}

TEST_F(CPReaderTest, AFaultTellsTheLineAndTheValueBeingRead) {
  Keep();
  EditLine(".-pz", 2, "    1000.0     506.7    6    7   10   x11");
  EXPECT_FALSE(ReadAll());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].reason, "3 行目：鉄筋3に数値でない値があります。");

  Restore();
  Lines temps = ReadLines(".-po");
  temps[4] = "   23.25   23.50   abc";  // step 3 from line 5 (two lines a step)
  WriteLines(".-po", temps);
  EXPECT_FALSE(ReadAll());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].reason, "5 行目：ステップ3 の節点温度に数値でない値があります。");

  Restore();
  Lines ages = ReadLines(".-pt");
  ages.resize(4);
  WriteLines(".-pt", ages);
  EXPECT_FALSE(ReadAll());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].reason, "ステップの材齢の途中でファイルが終わっています（データが足りません）。");

  Restore();
  EditLine(".-pe", 3, "  1.0E+39");
  EXPECT_FALSE(ReadAll());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].number, platform::kErrOverflow);
  EXPECT_EQ(faults[0].reason, "4 行目：リフト1 のヤング係数の値が大きすぎます。");
}

// A file written for other counts, and group lists that do not match the lifts' NL / SL,
// are faults instead of arrays filled from the wrong values.
TEST_F(CPReaderTest, FilesThatDoNotMatchTheirCountsAreFaults) {
  const struct {
    const char* name;
    const char* ext;   // file edited
    std::size_t line;  // its line replaced (npos: a line added at the end)
    const char* text;
    const char* failing;  // the file named
    int number;
  } cases[] = {
      // NL of lift 1 one less: the sixth group is left over.
      {"fewer groups in NL", ".-pn", 0, "    800.00   2000.00     90.00    2    0    3", ".-ps", 9},
      // SL of lift 2 one less: the fifth rebar group is left over.
      {"fewer groups in SL", ".-pn", 1, "    600.00   1000.00    100.00    3    4    1", ".-ph", 9},
      // A group pair gone: the member lists are read as pairs and run out.
      {"a group missing", ".-ps", 5, "", ".-ps", 62},
      {"one node too many", ".-px", std::string::npos, "    2500.0", ".-px", 9},
      {"one step too many", ".-pt", std::string::npos, "     10.00", ".-pt", 9},
      {"one lift too many", ".-pr", std::string::npos, "      0.00      0.00      0.00", ".-pr", 9},
      {"a step too many", ".-pe", std::string::npos, "           0.00", ".-pe", 9},
      {"temperatures of another region", ".-po", std::string::npos, "   20.00", ".-po", 9},
  };
  Keep();
  for (const auto& c : cases) {
    Restore();
    Lines lines = ReadLines(c.ext);
    if (c.line == std::string::npos)
      lines.push_back(c.text);
    else if (std::string(c.text).empty())
      lines.erase(lines.begin() + static_cast<long>(c.line));
    else
      lines[c.line] = c.text;
    WriteLines(c.ext, lines);
    EXPECT_FALSE(ReadAll()) << c.name;
    ASSERT_EQ(faults.size(), 1u) << c.name << "\n" << last;
    EXPECT_EQ(faults[0].path, Path(c.failing)) << c.name;
    EXPECT_EQ(faults[0].number, c.number) << c.name << ": " << faults[0].reason;
  }
}

// Every number that points into another table is checked against it.
TEST_F(CPReaderTest, IndexesFromTheFilesAreChecked) {
  const struct {
    const char* ext;
    std::size_t line;
    const char* text;
    const char* reason;
  } cases[] = {
      {".-pz", 0, "     500.0     198.6    6    6   17    6",
       "鉄筋1 の周りの節点番号 N3（17）が 1～16 の範囲にありません。"},
      {".-pz", 0, "     500.0     198.6    0    6    6    6",
       "鉄筋1 の周りの節点番号 N1（0）が 1～16 の範囲にありません。"},
      {".-pn", 1, "    600.00   1000.00    100.00    4    4    2",
       "リフト2 の節点グループ数 NL（4）が 0～3 の範囲にありません。"},
      {".-pn", 1, "    600.00   1000.00    100.00    3    8    2",
       "リフト2 の打設ステップ MK（8）が 0～7 の範囲にありません。"},
      {".-pn", 1, "    600.00   1000.00    100.00    3    4    6",
       "リフト2 の鉄筋グループ数 SL（6）が 0～5 の範囲にありません。"},
      {".-ps", 0, "    6    4", "リフト1 の節点グループ1 の IY（6）が 1～5 の範囲にありません。"},
      {".-ps", 1, "    2    5", "リフト1 の節点グループ2 の NX（5）が 0～4 の範囲にありません。"},
      {".-ps", 11, "   15   17", "リフト2 の節点グループ3 の IX（17）が 1～16 の範囲にありません。"},
      {".-ph", 8, "    7", "リフト2 の鉄筋グループ1 の IXS（7）が 1～6 の範囲にありません。"},
      {".-ph", 1, "    2    3", "リフト1 の鉄筋グループ2 の NXS（3）が 0～2 の範囲にありません。"},
  };
  Keep();
  for (const auto& c : cases) {
    Restore();
    EditLine(c.ext, c.line, c.text);
    EXPECT_FALSE(ReadAll()) << c.ext << c.line;
    ASSERT_EQ(faults.size(), 1u) << last;
    EXPECT_EQ(faults[0].path, Path(c.ext));
    EXPECT_EQ(faults[0].number, platform::kErrSubscript);
    EXPECT_NE(faults[0].reason.find(c.reason), std::string::npos) << faults[0].reason;
  }
}

TEST_F(CPReaderTest, WithoutTheControlFileTheOtherFilesAreOnlyLookedFor) {
  MakeDataSet();
  std::filesystem::remove(Path(".-pj"));
  std::filesystem::remove(Path(".-ps"));
  std::filesystem::remove(Path(".-pr"));
  EXPECT_FALSE(ReadAll());
  ASSERT_EQ(faults.size(), 3u) << last;
  EXPECT_EQ(faults[0].path, Path(".-pj"));
  EXPECT_EQ(faults[1].path, Path(".-ps"));
  EXPECT_EQ(faults[2].path, Path(".-pr"));
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(E().CPFileLoaded(i), 0) << i;
  EXPECT_EQ(last,
            "ＣＰ法の入力データのファイルを読み込めません。次のファイルを確認してください。\r\r"
            "wall.-pj：ファイルがありません。\rwall.-ps：ファイルがありません。\rwall.-pr：ファイルがありません。\r\r"
            "入力データを作成し直してから、もう一度実行してください。");
}

// The quiet read of one index: nothing shown, values read before a failure stay.
TEST_F(CPReaderTest, TheQuietReadKeepsWhatItReadBeforeAFailure) {
  MakeDataSet();
  std::filesystem::remove(Path(".-ps"));
  cp::InitCPFileTable();
  for (int i = 0; i <= 10; ++i) cp::ReadCPDataFile(i);
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_FALSE(ui->busyCursor);
  EXPECT_EQ(E().CPFileLoaded(4), 0);
  EXPECT_EQ(E().CPFileLoaded(5), 1);
  EXPECT_EQ(E().H(2), 600.0f);
  EXPECT_EQ(E().SL(2), 2);
  EXPECT_EQ(E().IY(1, 1), 0);
  EXPECT_EQ(E().LiftMaxNode(2), 0);

  // Out of the table: nothing at all.
  cp::ReadCPDataFile(12);
  cp::ReadCPDataFile(-1);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(CPReaderTest, TheFileTableAndPathExists) {
  E().CPFileLoaded(3) = 1;
  cp::InitCPFileTable();
  const char* ext[12] = {".-pj", ".-px", ".-py", ".-pz", ".-pn", ".-pl",
                         ".-pt", ".-po", ".-pf", ".-pe", ".-pr", ".-pa"};
  for (int i = 0; i <= 11; ++i) {
    EXPECT_EQ(E().CPFileExtension(i), ext[i]);
    EXPECT_EQ(E().CPFileLoaded(i), 0);
  }

  Write(".CI", "0.8\r\n");
  EXPECT_TRUE(cp::PathExists(Path(".ci")));  // whatever the case of its suffix
  EXPECT_TRUE(cp::PathExists(dir.path().string()));
  EXPECT_FALSE(cp::PathExists(Path(".cix")));
  EXPECT_FALSE(cp::PathExists(""));
}

// The temperatures of a large region come through the decoding ahead in pieces: every value
// in place, and a fault still at its own line.
TEST_F(CPReaderTest, ALargeTemperatureFileReadsInPlace) {
  MakeDataSet();
  const int nodes = 3000, steps = 400;  // about 9.6 MB
  Lines control = ReadLines(".-pj");
  control[1] = " 3000";
  control[9] = "  400";
  WriteLines(".-pj", control);
  WriteRegionFiles(nodes, steps);
  cp::InitCPFileTable();
  cp::ReadCPDataFile(0);
  ASSERT_EQ(E().CPFileLoaded(0), 1);
  cp::ReadCPDataFile(7);
  ASSERT_EQ(E().CPFileLoaded(7), 1);
  for (int s : {1, 2, 199, 200, 201, 399, 400})
    for (int n : {1, 10, 11, 1500, 2999, 3000}) EXPECT_EQ(E().CPTemperature(n, s), Temperature(n, s)) << n << "," << s;
  cp::ReadCPDataFile(6);
  EXPECT_EQ(E().TIM(400), 402.0f);

  // Step 300, nodes 2991..3000: the 300th line of that step's 300.
  std::string bytes = testsupport::ReadBytes(Path(".-po"));
  const std::size_t line = 300 * 300;
  std::size_t at = 0;
  for (std::size_t l = 1; l < line; ++l) at = bytes.find("\r\n", at) + 2;
  bytes.replace(at + 8, 8, "   x1.00");
  Write(".-po", bytes);
  std::vector<cp::CPFileFault> found;
  EXPECT_FALSE(cp::ReadCPDataSet(found));
  bool named = false;
  for (const auto& f : found)
    if (f.path == Path(".-po")) {
      named = true;
      EXPECT_EQ(f.reason, "90000 行目：ステップ300 の節点温度に数値でない値があります。");
    }
  EXPECT_TRUE(named);
}

}  // namespace
