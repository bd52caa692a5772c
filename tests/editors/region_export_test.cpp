#include "editors/region_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/boundary_modes.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace editors {
namespace {

using model::Model;
using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// A run as the heat analysis leaves it: the step table (".stp") and the temperature history
// (".tmp"), whose temperature of node u at step s is 10 u + s + 0.125 (the .125 makes every
// value a rounding half: 32.125 is written 32.13).
struct ThermalRun {
  std::vector<std::array<int, 3>> stages;  // per lift: first step, nodes, elements
  std::vector<double> hours;               // steps 0..
  std::vector<std::array<int, 4>> calendar;
  int Steps() const { return static_cast<int>(hours.size()) - 1; }
  int Lifts() const { return static_cast<int>(stages.size()); }
};

double Temperature(int node, int step) { return 10.0 * node + step + 0.125; }

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

std::string StepText(const ThermalRun& r) {
  std::string s = std::to_string(r.Lifts()) + "\r\n" + std::to_string(r.Steps()) + "\r\n";
  s += std::to_string(r.stages.back()[1]) + "\r\n" + std::to_string(r.stages.back()[2]) + "\r\n";
  for (const auto& st : r.stages)
    s += std::to_string(st[0]) + " " + std::to_string(st[1]) + " " + std::to_string(st[2]) + "\r\n";
  for (int k = 0; k <= r.Steps(); ++k) {
    s += std::to_string(k) + " " + Number(r.hours[k]);
    for (int c : r.calendar[k]) s += " " + std::to_string(c);
    s += " 20.00";  // ambient
    for (int l = 0; l < r.Lifts(); ++l) s += " 1.5";
    s += "\r\n";
  }
  return s;
}

std::string Record(const ThermalRun& r, int step, int nodes) {
  std::string s = std::to_string(step) + " " + Number(r.hours[step] / 24) + "\r\n";
  for (int u = 1; u <= nodes; ++u) s += " " + Number(Temperature(u, step)) + (u % 10 == 0 || u == nodes ? "\r\n" : "");
  return s;
}

std::string HistoryText(const ThermalRun& r) {
  std::string s = std::to_string(r.Lifts()) + "\r\n" + std::to_string(r.Steps()) + "\r\n";
  for (const auto& st : r.stages)
    s += std::to_string(st[0]) + " " + std::to_string(st[1]) + " " + std::to_string(st[2]) + "\r\n";
  for (int l = 0; l < r.Lifts(); ++l) {
    const int next = l + 1 < r.Lifts() ? r.stages[l + 1][0] : r.Steps();
    for (int step = r.stages[l][0]; step < next; ++step) s += Record(r, step, r.stages[l][1]);
  }
  return s + Record(r, r.Steps(), r.stages.back()[1]);
}

// A column of four lifts, one element each, slightly skewed so that the smallest X and the
// smallest Y of a region come from different nodes:
//   9 (0,4000)    10 (1000,4000)      lift 4: element 4 = 7 8 10 9
//   7 (40,3000)    8 (1040,3000)      lift 3: element 3 = 5 6 8 7
//   5 (20,2000)    6 (1020,2000)      lift 2: element 2 = 3 4 6 5
//   3 (50,1000)    4 (1050,980)       lift 1: element 1 = 1 2 4 3
//   1 (0,0)        2 (1000,0)
// Lifts start at steps 0, 2, 4 and 5 of 0..7, with stages of 4, 6, 8 and 10 nodes.
ThermalRun ColumnRun() {
  ThermalRun r;
  r.stages = {{0, 4, 1}, {2, 6, 2}, {4, 8, 3}, {5, 10, 4}};
  r.hours = {0, 12, 24, 37, 48, 60, 84, 108};
  r.calendar = {{2004, 5, 10, 0}, {2004, 5, 10, 12}, {2004, 5, 11, 0},  {2004, 5, 11, 13},
                {2004, 5, 12, 0}, {2004, 5, 12, 12}, {2004, 5, 13, 12}, {2004, 5, 14, 12}};
  return r;
}

void ColumnMesh() {
  editorstest::SetMesh({{0, 0},
                        {1000, 0},
                        {50, 1000},
                        {1050, 980},
                        {20, 2000},
                        {1020, 2000},
                        {40, 3000},
                        {1040, 3000},
                        {0, 4000},
                        {1000, 4000}},
                       {{1, 2, 4, 3}, {3, 4, 6, 5}, {5, 6, 8, 7}, {7, 8, 10, 9}});
  for (int e = 1; e <= 4; ++e) Model().ElementLiftNo(e) = static_cast<int16_t>(e);
}

constexpr const char* kRegionFiles[] = {".cm", ".csp", ".-po", ".-pt"};

class RegionExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    ColumnMesh();
    Model().BasePath = dir.file("wall");
    Model().NodeSelected.ReDim(Model().MaxNodes);
    Model().ElementSelected.ReDim(Model().MaxElements);
  }

  std::string File(const std::string& ext) const { return dir.file("wall" + ext); }
  std::string Text(const std::string& ext) const { return ReadBytes(File(ext)); }
  void WriteRun(const ThermalRun& r) {
    WriteBytes(File(".stp"), StepText(r));
    WriteBytes(File(".tmp"), HistoryText(r));
  }
  void Select(const std::vector<int>& elements, const std::vector<int>& nodes) {
    for (int e : elements) Model().ElementSelected(e) = 1;
    for (int n : nodes) Model().NodeSelected(n) = 1;
  }
  void WriteOldRegion() {
    for (const char* ext : kRegionFiles) WriteBytes(File(ext), std::string("old ") + ext);
  }
  void ExpectOldRegion() {
    for (const char* ext : kRegionFiles) EXPECT_EQ(Text(ext), std::string("old ") + ext) << ext;
  }

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
};

struct RegionCase {
  const char* what;
  std::vector<int> elements, nodes;
  const char *cm, *csp, *po, *pt;
};

// Expected files worked out by hand from the column above.
const RegionCase kRegionCases[] = {
    // Lifts 2 and 3 (a = 2, b = 3) with node 10 of lift 4, which no selected element uses:
    // f = 2, g = first step of lift 4 = 5, n = 4, t0 = hours(2) = 24. Region nodes 3 4 5 6 7 8
    // 10 -> 1..7; smallest X 20 (node 5), smallest Y 980 (node 4). Nodes 7, 8 enter at step 4
    // and node 10 at step 5: before, they take 74.125, 84.125 and 105.125.
    {"lifts 2-3 of 4 and a node of no element",
     {2, 3},
     {3, 4, 5, 6, 7, 8, 10},
     "    2    4\r\n"
     "    2    1\r\n"
     "    7    2\r\n"
     "         1      30.0      20.0\r\n"
     "         2    1030.0       0.0\r\n"
     "         3       0.0    1020.0\r\n"
     "         4    1000.0    1020.0\r\n"
     "         5      20.0    2020.0\r\n"
     "         6    1020.0    2020.0\r\n"
     "         7     980.0    3020.0\r\n"
     "         1         1         2         4         3         1\r\n"
     "         2         3         4         6         5         2\r\n",
     "    4\r\n"
     "    0       0.0  2004   5  11   0\r\n"
     "    1      13.0  2004   5  11  13\r\n"
     "    2      24.0  2004   5  12   0\r\n"
     "    3      36.0  2004   5  12  12\r\n",
     "   32.13   42.13   52.13   62.13   74.13   84.13  105.13\r\n"
     "   33.13   43.13   53.13   63.13   74.13   84.13  105.13\r\n"
     "   34.13   44.13   54.13   64.13   74.13   84.13  105.13\r\n"
     "   35.13   45.13   55.13   65.13   75.13   85.13  105.13\r\n",
     // 13 / 24 = 0.5417
     "      0.00\r\n      0.54\r\n      1.00\r\n      1.50\r\n"},
    // Lifts 1 and 3 only: three region lifts, the middle one without elements; f = 0,
    // g = 5, t0 = 0. Nodes 5, 6 enter at step 2 and 7, 8 at step 4, step 0 included.
    {"lifts 1 and 3",
     {1, 3},
     {1, 2, 3, 4, 5, 6, 7, 8},
     "    3    6\r\n"
     "    2    2    1\r\n"
     "    8    2\r\n"
     "         1       0.0       0.0\r\n"
     "         2    1000.0       0.0\r\n"
     "         3      50.0    1000.0\r\n"
     "         4    1050.0     980.0\r\n"
     "         5      20.0    2000.0\r\n"
     "         6    1020.0    2000.0\r\n"
     "         7      40.0    3000.0\r\n"
     "         8    1040.0    3000.0\r\n"
     "         1         1         2         4         3         1\r\n"
     "         2         5         6         8         7         3\r\n",
     "    6\r\n"
     "    0       0.0  2004   5  10   0\r\n"
     "    1      12.0  2004   5  10  12\r\n"
     "    2      24.0  2004   5  11   0\r\n"
     "    3      37.0  2004   5  11  13\r\n"
     "    4      48.0  2004   5  12   0\r\n"
     "    5      60.0  2004   5  12  12\r\n",
     "   10.13   20.13   30.13   40.13   52.13   62.13   74.13   84.13\r\n"
     "   11.13   21.13   31.13   41.13   52.13   62.13   74.13   84.13\r\n"
     "   12.13   22.13   32.13   42.13   52.13   62.13   74.13   84.13\r\n"
     "   13.13   23.13   33.13   43.13   53.13   63.13   74.13   84.13\r\n"
     "   14.13   24.13   34.13   44.13   54.13   64.13   74.13   84.13\r\n"
     "   15.13   25.13   35.13   45.13   55.13   65.13   75.13   85.13\r\n",
     // 37 / 24 = 1.5417
     "      0.00\r\n      0.50\r\n      1.00\r\n      1.54\r\n      2.00\r\n      2.50\r\n"},
    // The top lift: f = 5, g = StepCount = 7, t0 = hours(5) = 60; lift 4 has 7 - 5 = 2 steps.
    {"the top lift",
     {4},
     {7, 8, 9, 10},
     "    1    3\r\n"
     "    2\r\n"
     "    4    1\r\n"
     "         1      40.0       0.0\r\n"
     "         2    1040.0       0.0\r\n"
     "         3       0.0    1000.0\r\n"
     "         4    1000.0    1000.0\r\n"
     "         1         1         2         4         3         1\r\n",
     "    3\r\n"
     "    0       0.0  2004   5  12  12\r\n"
     "    1      24.0  2004   5  13  12\r\n"
     "    2      48.0  2004   5  14  12\r\n",
     "   75.13   85.13   95.13  105.13\r\n"
     "   76.13   86.13   96.13  106.13\r\n"
     "   77.13   87.13   97.13  107.13\r\n",
     "      0.00\r\n      1.00\r\n      2.00\r\n"},
    // Lift 1 with node 7, which enters only at step 4, after the region's last step 2: the
    // history is read on for it.
    {"a node entering after the region's steps",
     {1},
     {1, 2, 3, 4, 7},
     "    1    3\r\n"
     "    2\r\n"
     "    5    1\r\n"
     "         1       0.0       0.0\r\n"
     "         2    1000.0       0.0\r\n"
     "         3      50.0    1000.0\r\n"
     "         4    1050.0     980.0\r\n"
     "         5      40.0    3000.0\r\n"
     "         1         1         2         4         3         1\r\n",
     "    3\r\n"
     "    0       0.0  2004   5  10   0\r\n"
     "    1      12.0  2004   5  10  12\r\n"
     "    2      24.0  2004   5  11   0\r\n",
     "   10.13   20.13   30.13   40.13   74.13\r\n"
     "   11.13   21.13   31.13   41.13   74.13\r\n"
     "   12.13   22.13   32.13   42.13   74.13\r\n",
     "      0.00\r\n      0.50\r\n      1.00\r\n"},
};

TEST_F(RegionExportTest, WritesTheRegionsFourFiles) {
  for (const RegionCase& c : kRegionCases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteRun(ColumnRun());
    Select(c.elements, c.nodes);
    ASSERT_TRUE(CreateCPMMesh());
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(Text(".cm"), c.cm);
    EXPECT_EQ(Text(".csp"), c.csp);
    EXPECT_EQ(Text(".-po"), c.po);
    EXPECT_EQ(Text(".-pt"), c.pt);
  }
}

// The shared step table is the run's, unshifted; the region's hours went to the files only.
TEST_F(RegionExportTest, LeavesTheRunsStepTableInTheModel) {
  WriteRun(ColumnRun());
  model::ThermalMesh& m = Model();
  m.LiftCount = 9;
  m.StepCount = 99;
  Select({2, 3}, {3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(CreateCPMMesh());
  EXPECT_EQ(m.LiftCount, 4);
  EXPECT_EQ(m.StepCount, 7);
  EXPECT_EQ(m.StepCounter, 7);
  EXPECT_EQ(m.StrengthTableRows, 4);  // steps 2..5
  const int stages[6][3] = {{0, 0, 0}, {0, 4, 1}, {2, 6, 2}, {4, 8, 3}, {5, 10, 4}, {7, 0, 0}};
  for (int l = 1; l <= 5; ++l)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(m.LiftStageTable(l, c), stages[l][c - 1]) << l << "," << c;
  const double hours[] = {0, 12, 24, 37, 48, 60, 84, 108};
  for (int s = 0; s <= 7; ++s) EXPECT_EQ(m.StepHours(s), hours[s]) << s;
  EXPECT_EQ(m.StepCalendar(3, 3), 11);
  EXPECT_EQ(m.StepCalendar(3, 4), 13);
}

// A lift placed at the same step as the next has no step of its own: its count stays a
// field, "0", so that the counts after it keep their places.
TEST_F(RegionExportTest, ALiftOfNoStepKeepsItsCount) {
  ThermalRun r = ColumnRun();
  r.stages[2][0] = 2;  // lift 3 starts with lift 2, at step 2
  WriteRun(r);
  Select({2, 3}, {3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(CreateCPMMesh());
  const std::vector<std::string> cm = CrlfLines(Text(".cm"));
  ASSERT_GE(cm.size(), 2u);
  EXPECT_EQ(cm[0], "    2    4");  // steps 2..5
  EXPECT_EQ(cm[1], "    0    3");
  // Step 2 is lift 3's first record, which already holds nodes 7 and 8.
  EXPECT_EQ(CrlfLines(Text(".-po"))[0], "   32.13   42.13   52.13   62.13   72.13   82.13");
}

// Twelve region nodes take a line of ten and a line of two per step; twenty take exactly two
// lines, with no empty line after them.
TEST_F(RegionExportTest, TemperatureRecordsHoldTenValuesToALine) {
  struct Case {
    int elements;
    std::vector<std::string> lines;
  } cases[] = {
      {5,
       {"   10.13   20.13   30.13   40.13   50.13   60.13   70.13   80.13   90.13  100.13", "  110.13  120.13",
        "   11.13   21.13   31.13   41.13   51.13   61.13   71.13   81.13   91.13  101.13", "  111.13  121.13"}},
      {9,
       {"   10.13   20.13   30.13   40.13   50.13   60.13   70.13   80.13   90.13  100.13",
        "  110.13  120.13  130.13  140.13  150.13  160.13  170.13  180.13  190.13  200.13",
        "   11.13   21.13   31.13   41.13   51.13   61.13   71.13   81.13   91.13  101.13",
        "  111.13  121.13  131.13  141.13  151.13  161.13  171.13  181.13  191.13  201.13"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    // One lift of c.elements elements in a row: nodes 1..k+1 below, k+2..2k+2 above.
    SetUp();
    editorstest::SetGridMesh(c.elements, 1, 1000, 1000);
    model::ThermalMesh& m = Model();
    for (int e = 1; e <= m.ElementCount; ++e) {
      m.ElementLiftNo(e) = 1;
      m.ElementSelected(e) = 1;
    }
    for (int n = 1; n <= m.NodeCount; ++n) m.NodeSelected(n) = 1;
    ThermalRun r;
    r.stages = {{0, m.NodeCount, m.ElementCount}};
    r.hours = {0, 24};
    r.calendar = {{2004, 5, 10, 0}, {2004, 5, 11, 0}};
    WriteRun(r);
    ASSERT_TRUE(CreateCPMMesh());
    EXPECT_EQ(CrlfLines(Text(".-po")), c.lines);
  }
}

TEST_F(RegionExportTest, RefusesARegionItCannotExportAndReplacesNothing) {
  struct Case {
    const char* what;
    std::vector<int> elements, nodes;
    int bodyElement;  // given lift 0 (the existing body); 0: none
    int liftBeyond;   // element given lift 5, beyond the run's four; 0: none
    const char* says;
  } cases[] = {
      {"no element", {}, {3, 4, 5, 6}, 0, 0, "選択した領域に要素がありません。"},
      {"a corner not selected", {2}, {3, 4, 5}, 0, 0, "要素2の節点6が選択されていません。"},
      {"the existing body", {1, 2}, {1, 2, 3, 4, 5, 6}, 1, 0, "既設の部分（リフト番号0の要素1）"},
      {"a lift the run does not have", {3, 4}, {5, 6, 7, 8, 9, 10}, 0, 4, "リフト番号（5）が、温度解析のリフト数（4）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui->messages.clear();
    WriteRun(ColumnRun());
    WriteOldRegion();
    if (c.bodyElement) Model().ElementLiftNo(c.bodyElement) = 0;
    if (c.liftBeyond) Model().ElementLiftNo(c.liftBeyond) = 5;
    Model().StepCount = 99;
    Select(c.elements, c.nodes);
    EXPECT_FALSE(CreateCPMMesh());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(c.says), std::string::npos) << ui->messages[0].text;
    EXPECT_NE(ui->messages[0].text.find("解析領域のファイルは作成されていません。"), std::string::npos);
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(ui->messages[0].title, "ＣＰ法解析領域選択");
    ExpectOldRegion();
    EXPECT_EQ(Model().StepCount, 99);
  }
}

std::string Without(std::string text, const std::string& cut) {
  const std::size_t at = text.find(cut);
  if (at != std::string::npos) text.erase(at, cut.size());
  return text;
}
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(RegionExportTest, AMissingOrFaultyRunIsReportedAndReplacesNothing) {
  const std::string stp = StepText(ColumnRun()), tmp = HistoryText(ColumnRun());
  struct Case {
    const char* what;
    std::string stp, tmp;  // "-": no file
    const char* file;      // the file the message names
    const char* says;
  } cases[] = {
      {"no step table", "-", tmp, ".stp", "が見つかりません。"},
      {"no history", stp, "-", ".tmp", "が見つかりません。"},
      {"a step table cut short", Without(stp, "7 108.000 2004 5 14 12 20.00 1.5 1.5 1.5 1.5\r\n"), tmp, ".stp",
       "（ステップの行）"},
      {"a step table of no lift", "0\r\n7\r\n10\r\n4\r\n", tmp, ".stp", "リフト数 0 が 1～20 の範囲にありません。"},
      {"a history cut short", stp, tmp.substr(0, tmp.size() - 10), ".tmp", "（最後のステップの記録）"},
      {"a history of another run", stp, Replaced(tmp, "4\r\n7\r\n", "4\r\n6\r\n"), ".tmp",
       "最終ステップ番号が解析ステップのファイル（.stp）と合いません。"},
      {"a history with its records out of order", stp, Replaced(tmp, "3 1.542\r\n", "2 1.542\r\n"), ".tmp",
       "ステップ番号 2 が、記録の順番（ステップ3）と合いません。"},
      {"a history with a word for a temperature", stp, Replaced(tmp, "53.125", "abc"), ".tmp", "（ステップの記録）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    std::filesystem::remove(File(".stp"));
    std::filesystem::remove(File(".tmp"));
    if (c.stp != "-") WriteBytes(File(".stp"), c.stp);
    if (c.tmp != "-") WriteBytes(File(".tmp"), c.tmp);
    WriteOldRegion();
    Model().StepCount = 99;
    Model().ElementSelected.Fill(0);
    Select({2, 3}, {3, 4, 5, 6, 7, 8});
    EXPECT_FALSE(CreateCPMMesh());
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string& text = ui->messages[0].text;
    EXPECT_NE(text.find("ファイル " + File(c.file)), std::string::npos) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    ExpectOldRegion();
    EXPECT_EQ(Model().StepCount, 99);
  }
}

// The largest file goes in place first: when it cannot, none of the four is replaced.
TEST_F(RegionExportTest, AFileThatCannotBeWrittenLeavesTheOthersAsTheyWere) {
  WriteRun(ColumnRun());
  WriteOldRegion();
  std::filesystem::remove(File(".-po"));
  std::filesystem::create_directory(File(".-po"));
  Select({2, 3}, {3, 4, 5, 6, 7, 8});
  EXPECT_FALSE(CreateCPMMesh());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  ", 0), 0u) << ui->messages[0].text;
  EXPECT_TRUE(ui->messages[0].text.ends_with("\rファイル：" + File(".-po"))) << ui->messages[0].text;
  for (const char* ext : {".cm", ".csp", ".-pt"}) EXPECT_EQ(Text(ext), std::string("old ") + ext);
}

// What the export writes is what the region loader reads.
TEST_F(RegionExportTest, TheRegionLoaderReadsTheExport) {
  WriteRun(ColumnRun());
  Select({2, 3}, {3, 4, 5, 6, 7, 8, 10});
  ASSERT_TRUE(CreateCPMMesh());
  WriteBytes(File(".bar"), "1, 500, 20, 387\r\n");
  editorstest::FreshModel();
  Model().BasePath = dir.file("wall");
  ASSERT_TRUE(model::ReadRegionMeshSteps());
  const model::ThermalMesh& m = Model();
  EXPECT_EQ(m.LiftCount, 2);
  EXPECT_EQ(m.StressStepCount, 4);
  EXPECT_EQ(m.StressLiftSteps(1), 2);
  EXPECT_EQ(m.StressLiftSteps(2), 1);
  EXPECT_EQ(m.NodeCount, 7);
  EXPECT_EQ(m.ElementCount, 2);
  EXPECT_EQ(m.NodeX(7), 980);
  EXPECT_EQ(m.NodeY(7), 3020);
  const int corners[4] = {3, 4, 6, 5};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.ElementNodes(2, k), corners[k - 1]);
  EXPECT_EQ(m.ElementLiftNo(2), 2);
  // The ages as written, two decimals: 0.54 days is 12.96 hours.
  const double hours[] = {0, 0, 12.96, 24, 36};
  for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(m.StepHours(k), hours[k]) << k;
  EXPECT_EQ(m.BarCount, 1);
  EXPECT_EQ(m.BarTable(1, 3), 387);
}

// ---------------------------------------------------------------- the surface method

// The End of the "SurfaceMesh" mode writes the whole mesh as one lift of every step, each
// element keeping its own lift (0 for the existing body), coordinates unshifted.
TEST_F(RegionExportTest, SurfaceEndWritesTheWholeMeshUnderOneLift) {
  model::ThermalMesh& m = Model();
  m.ElementLiftNo(1) = 0;
  for (int e = 2; e <= 4; ++e) m.ElementLiftNo(e) = static_cast<int16_t>(e - 1);
  m.StepCount = 3;
  const double hours[] = {0, 24, 36, 60};
  for (int s = 0; s <= 3; ++s) m.StepHours(s) = hours[s];
  m.InputMode = kSurfaceMeshMode;
  OpenBoundaryEditor();
  EXPECT_TRUE(RunBoundaryEnd());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(Text(".cm"),
            "    1    3\r\n"
            "    3\r\n"
            "   10    4\r\n"
            "         1       0.0       0.0\r\n"
            "         2    1000.0       0.0\r\n"
            "         3      50.0    1000.0\r\n"
            "         4    1050.0     980.0\r\n"
            "         5      20.0    2000.0\r\n"
            "         6    1020.0    2000.0\r\n"
            "         7      40.0    3000.0\r\n"
            "         8    1040.0    3000.0\r\n"
            "         9       0.0    4000.0\r\n"
            "        10    1000.0    4000.0\r\n"
            "         1         1         2         4         3         0\r\n"
            "         2         3         4         6         5         1\r\n"
            "         3         5         6         8         7         2\r\n"
            "         4         7         8        10         9         3\r\n");
  EXPECT_EQ(Text(".-pt"), "      0.00\r\n      1.00\r\n      1.50\r\n      2.50\r\n");
  EXPECT_FALSE(std::filesystem::exists(File(".-po")));
}

TEST_F(RegionExportTest, SurfaceExportOfARunOfStepZeroOnlyKeepsItsZeros) {
  Model().StepCount = 0;
  ASSERT_EQ(CreateSurfaceMesh(), SurfaceExport::Written);
  const std::vector<std::string> lines = CrlfLines(Text(".cm"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "    1    0");
  EXPECT_EQ(lines[1], "    0");
  EXPECT_EQ(Text(".-pt"), "      0.00\r\n");
}

TEST_F(RegionExportTest, SurfaceExportWithoutAMeshIsRefused) {
  WriteOldRegion();
  Model().NodeCount = 0;
  Model().ElementCount = 0;
  EXPECT_EQ(CreateSurfaceMesh(), SurfaceExport::NotWritten);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("解析領域のファイルは作成されていません。"), std::string::npos);
  ExpectOldRegion();
}

// A count beyond the mesh tables (a damaged deck) is an index failure, not a crash.
TEST_F(RegionExportTest, SurfaceExportOfAMeshOverrunByItsCountIsAnIndexFailure) {
  WriteOldRegion();
  Model().NodeCount = static_cast<int16_t>(Model().MaxNodes + 1);
  EXPECT_EQ(CreateSurfaceMesh(), SurfaceExport::NotWritten);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  9\r", 0), 0u) << ui->messages[0].text;
  ExpectOldRegion();
}

// The whole-mesh export replaces its own files, and files of no CP region, without a word,
// however often it runs: only a region mesh that the CP method's region export wrote is
// worth a question.
TEST_F(RegionExportTest, SurfaceExportAsksNothingBeforeReplacingFilesOfNoCPRegion) {
  model::ThermalMesh& m = Model();
  for (const int steps : {0, 3}) {
    m.StepCount = static_cast<int16_t>(steps);
    for (int s = 0; s <= steps; ++s) m.StepHours(s) = 24.0 * s;
    ASSERT_EQ(CreateSurfaceMesh(), SurfaceExport::Written) << steps;
    ASSERT_EQ(CreateSurfaceMesh(), SurfaceExport::Written) << steps;
  }
  EXPECT_TRUE(ui->messages.empty());
  const struct {
    const char* what;
    const char* ext;
    const char* bytes;
  } cases[] = {
      {"a file that is no region mesh", ".cm", "old"},
      {"a region mesh cut before its step counts", ".cm", "    2    4\r\n"},
      {"more step counts than lifts", ".cm", "    1    4\r\n    1    2\r\n"},
      {"step ages alone", ".-pt", "      0.00\r\n"},
      {"bars alone", ".bar", "old"},
      {"region steps alone", ".csp", "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* ext : {".cm", ".-pt", ".bar", ".csp"}) std::filesystem::remove(File(ext));
    WriteBytes(File(c.ext), c.bytes);
    ui->messages.clear();
    EXPECT_EQ(CreateSurfaceMesh(), SurfaceExport::Written);
    EXPECT_TRUE(ui->messages.empty()) << ui->messages[0].text;
    EXPECT_EQ(Text(".cm").rfind("    1    3\r\n    3\r\n", 0), 0u);
  }
}

// A region mesh of the CP method, as its export writes it (its lifts' step counts adding up
// to one less than its step count), and as an older export wrote one whose lift had no step
// (no field for it): asked before it is replaced, いいえ the default.
TEST_F(RegionExportTest, SurfaceExportAsksBeforeReplacingACPRegionAndNoKeepsIt) {
  std::vector<std::string> regions;
  for (const RegionCase& c : kRegionCases) regions.emplace_back(c.cm);
  regions.emplace_back("    2    4\r\n    3\r\n    7    2\r\n");
  model::ThermalMesh& m = Model();
  for (const std::string& region : regions) {
    SCOPED_TRACE(region.substr(0, 20));
    m.StepCount = 3;
    for (int s = 0; s <= 3; ++s) m.StepHours(s) = 24.0 * s;
    WriteBytes(File(".cm"), region);
    WriteBytes(File(".-pt"), "region ages");
    ui->messages.clear();
    ui->messageAnswers = {platform::MsgResult::No};
    EXPECT_EQ(CreateSurfaceMesh(), SurfaceExport::Declined);
    ASSERT_EQ(ui->messages.size(), 1u);
    const platform::ShownMessage& asked = ui->messages[0];
    EXPECT_EQ(asked.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, platform::MsgDefault::Second);
    EXPECT_EQ(asked.icon, platform::MsgIcon::Question);
    EXPECT_NE(asked.text.find(File(".cm")), std::string::npos) << asked.text;
    EXPECT_NE(asked.text.find(File(".-pt")), std::string::npos) << asked.text;
    EXPECT_EQ(Text(".cm"), region);
    EXPECT_EQ(Text(".-pt"), "region ages");

    ui->messageAnswers = {platform::MsgResult::Yes};
    EXPECT_EQ(CreateSurfaceMesh(), SurfaceExport::Written);
    EXPECT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(Text(".cm").rfind("    1    3\r\n    3\r\n", 0), 0u);
    EXPECT_EQ(Text(".-pt"), "      0.00\r\n      1.00\r\n      2.00\r\n      3.00\r\n");
  }
}

// The region the CP method exports itself is one the question protects.
TEST_F(RegionExportTest, TheCPExportsOwnRegionMeshIsAskedAbout) {
  WriteRun(ColumnRun());
  Select({2, 3}, {3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(CreateCPMMesh());
  const std::string region = Text(".cm");
  ui->messageAnswers = {platform::MsgResult::No};
  EXPECT_EQ(CreateSurfaceMesh(), SurfaceExport::Declined);
  EXPECT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(Text(".cm"), region);
}

// いいえ is no export done: the surface window's End leaves the window open (its selection
// as it was) instead of closing as after an export.
TEST_F(RegionExportTest, SurfaceEndAnsweredNoKeepsTheWindowOpen) {
  model::ThermalMesh& m = Model();
  m.StepCount = 3;
  m.InputMode = kSurfaceMeshMode;
  m.NodeSelected(2) = 1;
  WriteBytes(File(".cm"), kRegionCases[0].cm);
  ui->messageAnswers = {platform::MsgResult::No};
  EXPECT_FALSE(RunBoundaryEnd());
  EXPECT_EQ(m.NodeSelected(2), 1);
  EXPECT_EQ(Text(".cm"), kRegionCases[0].cm);
  ui->messageAnswers = {platform::MsgResult::Yes};
  EXPECT_TRUE(RunBoundaryEnd());
  EXPECT_EQ(m.NodeSelected(2), 0);
  EXPECT_EQ(Text(".cm").rfind("    1    3\r\n", 0), 0u);
}

}  // namespace
}  // namespace editors
