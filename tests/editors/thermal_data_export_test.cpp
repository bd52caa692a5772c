#include "editors/thermal_data_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editors/crack_mesh_fixture.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

namespace editors {
namespace {

using editorstest::CrackGrid;
using editorstest::IncrementRecord;
using editorstest::StepTableHead;
using model::Model;
using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class ThermalDataExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    Model().BasePath = base;
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { enabled.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  // The thermal mesh shown in the editor: nx by ny rectangles of sx by sy.
  void ThermalGrid(int nx, int ny, double sx, double sy) {
    editorstest::SetGridMesh(nx, ny, sx, sy);
    Model().NodeSelected.ReDim(Model().MaxNodes);
  }
  void Select(std::initializer_list<int> nodes) {
    for (int n : nodes) Model().NodeSelected(n) = 1;
  }

  // A run of one lift over every node; increment(n, s) gives record s.
  void OneLiftRun(int steps, int nodes, const std::function<double(int, int)>& increment) {
    WriteBytes(base + ".stp", StepTableHead(steps, {{0, nodes}}));
    std::string del;
    for (int s = 1; s <= steps; ++s) {
      std::vector<double> v;
      for (int n = 1; n <= nodes; ++n) v.push_back(increment(n, s));
      del += IncrementRecord(s, v);
    }
    WriteBytes(base + ".del", del);
  }

  std::vector<std::string> Dt() const { return CrlfLines(ReadBytes(base + ".dt")); }

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  std::string base = dir.file("slab");
  std::vector<std::pair<std::string, bool>> enabled;
};

// Values per line of a ".dt": every value takes eight columns.
std::vector<std::size_t> ValuesPerLine(const std::vector<std::string>& lines) {
  std::vector<std::size_t> out;
  for (const std::string& l : lines) out.push_back(l.size() / 8);
  return out;
}

// ---------------------------------------------------------------- the nodes as they are

// The default grid (NB 1, ND 2, LLC 1, NLC 1, NR 1): 5 rows of 3 nodes, quadrilaterals
// n, n+1, n+4, n+3 for n = 1, 2, 4, 5, 7, 8, 10, 11, one bar 4-5, three joints. With the
// increment of node n at step 1 equal to n, a quadrilateral's mean is n + 2: 3, 4, 6, 7, 9,
// 10, 12, 13, and the bar's (4 + 5) / 2 = 4.5. At step 2 the increment is -n / 4: the means
// are -(n + 2) / 4, and the bar's -1.125 rounds away from zero to -1.13.
TEST_F(ThermalDataExportTest, AsIsAveragesTheNodesOfEachQuadrilateralAndBar) {
  CrackGrid grid;
  grid.steps = 2;
  grid.Write(base);
  ThermalGrid(2, 4, 500, 400);
  OneLiftRun(2, 15, [](int n, int s) { return s == 1 ? n : -n / 4.0; });
  WriteBytes(base + ".dt", "earlier");

  ASSERT_TRUE(CreateThermalData(ThermalDataMode::AsIs));
  EXPECT_EQ(Dt(), (std::vector<std::string>{
                      "    3.00    4.00    6.00    7.00    9.00   10.00   12.00   13.00    4.50",
                      "   -0.75   -1.00   -1.50   -1.75   -2.25   -2.50   -3.00   -3.25   -1.13",
                  }));
  EXPECT_EQ(enabled, (decltype(enabled){{"mnuFEMCalcStart", true}}));
  EXPECT_TRUE(ui->messages.empty());
  // The editor still shows the thermal mesh.
  EXPECT_EQ(Model().NodeCount, 15);
  EXPECT_EQ(Model().ElementCount, 8);
}

// 25 quadrilaterals and bars (NB 1, ND 2, LLC 5, NLC 5, NR 1: 24 + 1, and 7 joints that
// write nothing) give lines of 10, 10 and 5 values per step; 20 (LLC 4, NLC 4, NR 0) give
// two full lines and the empty line that ends the step.
TEST_F(ThermalDataExportTest, TenValuesToALineAndEveryStepOnANewLine) {
  struct Case {
    int lower, inner, rebars;
    std::vector<std::size_t> perLine;
  } cases[] = {
      {5, 5, 1, {10, 10, 5, 10, 10, 5}},
      {4, 4, 0, {10, 10, 0, 10, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rebars);
    CrackGrid grid;
    grid.lowerLayers = c.lower;
    grid.newLayers = c.inner;
    grid.rebarRows = c.rebars;
    grid.steps = 2;
    grid.Write(base);
    ThermalGrid(2, grid.Rows() - 1, 500, 400);
    OneLiftRun(4, grid.Nodes(), [](int, int s) { return 1.5 * s; });
    ASSERT_TRUE(CreateThermalData(ThermalDataMode::AsIs));
    const std::vector<std::string> lines = Dt();
    EXPECT_EQ(ValuesPerLine(lines), c.perLine);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].substr(0, 16), "    1.50    1.50");
    EXPECT_EQ(lines[3].substr(0, 16), "    3.00    3.00");  // step 2 starts its own line
  }
}

// A heat run of two lifts writes the records of lift 1 with the nodes of its stage only
// (nodes 1..6 here), those of lift 2 with all fifteen. Record 1 must end where its six
// values end: the nodes not yet placed have no increment. Step 1: quadrilaterals 1 and 2 take
// (1+2+5+4)/4 = 3 and (2+3+6+5)/4 = 4, quadrilaterals 3 and 4 (4+5)/4 = 2.25 and
// (5+6)/4 = 2.75, the others 0; the bar (4+5)/2 = 4.5. Step 2 has 100 on every node.
TEST_F(ThermalDataExportTest, RecordsOfAnEarlierLiftCarryOnlyTheNodesOfItsStage) {
  CrackGrid grid;
  grid.steps = 2;
  grid.Write(base);
  ThermalGrid(2, 4, 500, 400);
  WriteBytes(base + ".stp", StepTableHead(2, {{0, 6}, {1, 15}}));
  WriteBytes(base + ".del",
             IncrementRecord(1, {1, 2, 3, 4, 5, 6}) + IncrementRecord(2, std::vector<double>(15, 100.0)));
  ASSERT_TRUE(CreateThermalData(ThermalDataMode::AsIs));
  EXPECT_EQ(Dt(), (std::vector<std::string>{
                      "    3.00    4.00    2.25    2.75    0.00    0.00    0.00    0.00    4.50",
                      "  100.00  100.00  100.00  100.00  100.00  100.00  100.00  100.00  100.00",
                  }));
}

// ---------------------------------------------------------------- the level means

// A thermal section of 3 x 4 nodes at the heights 0, 500, 1000 and 1500 (four levels; node
// 5 lies 1e-9 above 500, the same height in single precision). Selected: the left column
// 1, 4, 7, 10 and node 5, so level 2 is the mean of nodes 4 and 5. With increment n x s the
// levels at step 1 are 1, (4 + 5) / 2 = 4.5, 7 and 10. The crack mesh of four rows (LLC 1,
// NLC 0) takes them row by row: a quadrilateral between rows h and h + 1 has the mean of the
// two levels, 2.75, 5.75 and 8.5; the bar in row 2 takes 4.5. Step 2 doubles everything.
TEST_F(ThermalDataExportTest, SelectedAverageGivesEachNodeRowTheMeanOfItsLevel) {
  CrackGrid grid;
  grid.newLayers = 0;
  grid.steps = 2;
  grid.Write(base);
  ThermalGrid(2, 3, 1000, 500);
  Model().NodeY(5) = 500 + 1e-9;
  Select({1, 4, 7, 10, 5});
  OneLiftRun(2, 12, [](int n, int s) { return n * s; });

  ASSERT_TRUE(CreateThermalData(ThermalDataMode::SelectedAverage));
  EXPECT_EQ(Dt(), (std::vector<std::string>{
                      "    2.75    2.75    5.75    5.75    8.50    8.50    4.50",
                      "    5.50    5.50   11.50   11.50   17.00   17.00    9.00",
                  }));
  EXPECT_EQ(enabled, (decltype(enabled){{"mnuFEMCalcStart", true}}));
}

// Levels above the crack mesh's rows take no part, so they need no selected node.
TEST_F(ThermalDataExportTest, LevelsAboveTheRowsNeedNoSelection) {
  CrackGrid grid;
  grid.newLayers = 0;
  grid.steps = 1;
  grid.Write(base);
  ThermalGrid(2, 4, 1000, 500);  // five heights
  Select({1, 4, 7, 10});
  OneLiftRun(1, 15, [](int n, int) { return n; });
  ASSERT_TRUE(CreateThermalData(ThermalDataMode::SelectedAverage));
  EXPECT_EQ(Dt(), (std::vector<std::string>{"    2.50    2.50    5.50    5.50    8.50    8.50    4.00"}));
}

// ---------------------------------------------------------------- refusals

// Each fault is explained and writes nothing: ".dt" stays as it was, the workflow stays.
TEST_F(ThermalDataExportTest, EachRefusalWritesNothing) {
  struct Case {
    const char* name;
    ThermalDataMode mode;
    std::function<void(const std::string& base)> spoil;
    const char* says;
  };
  const Case cases[] = {
      {"a used level without a selected node", ThermalDataMode::SelectedAverage,
       [](const std::string&) { Model().NodeSelected(7) = 0; }, "高さ 1000.0 mm の節点が選択されていません"},
      {"more node rows than levels", ThermalDataMode::SelectedAverage,
       [](const std::string& b) {
         CrackGrid g;
         g.steps = 2;
         g.Write(b);
       },
       "節点の段数（5）が、温度解析の要素分割の高さの数（4）より多くなっています"},
      {"an element node beyond the thermal mesh", ThermalDataMode::AsIs,
       [](const std::string& b) {
         CrackGrid g;
         g.lowerLayers = 2;  // 15 nodes over the thermal 12
         g.newLayers = 0;
         g.steps = 2;
         g.Write(b);
       },
       "要素 7 の節点 14 が、温度解析の要素分割（節点 1～12）にありません"},
      {"more crack steps than thermal steps", ThermalDataMode::AsIs,
       [](const std::string& b) {
         WriteBytes(b + ".stp", StepTableHead(1, {{0, 12}}));
         WriteBytes(b + ".del", IncrementRecord(1, std::vector<double>(12, 1.0)));
       },
       "ひび割れ解析のステップ数（2）が、温度解析のステップ数（1）を超えています"},
      {"no step table", ThermalDataMode::AsIs, [](const std::string& b) { std::filesystem::remove(b + ".stp"); },
       "slab.stp が見つかりません"},
      {"a step table cut in its lifts", ThermalDataMode::AsIs,
       [](const std::string& b) { WriteBytes(b + ".stp", "    1\r\n    2\r\n   12\r\n    6\r\n    0"); },
       "slab.stp を読み込めません。\r5 行目（見出し）"},
      {"a step table of another mesh", ThermalDataMode::AsIs,
       [](const std::string& b) {
         WriteBytes(b + ".stp", StepTableHead(2, {{0, 20}}));
       },
       "温度解析の節点数（20）が、表示している温度解析の要素分割の節点数（12）と合いません"},
      {"no increments", ThermalDataMode::AsIs, [](const std::string& b) { std::filesystem::remove(b + ".del"); },
       "slab.del が見つかりません"},
      {"increments cut in step 2", ThermalDataMode::AsIs,
       [](const std::string& b) {
         WriteBytes(b + ".del", IncrementRecord(1, std::vector<double>(12, 1.0)) +
                                    IncrementRecord(2, std::vector<double>(11, 1.0)));
       },
       "（ステップ 2 の記録）"},
      {"a record out of step", ThermalDataMode::AsIs,
       [](const std::string& b) {
         WriteBytes(b + ".del", IncrementRecord(1, std::vector<double>(12, 1.0)) +
                                    IncrementRecord(3, std::vector<double>(12, 1.0)));
       },
       "記録の番号 3 が、ステップ 2 と合いません"},
      {"no thermal mesh", ThermalDataMode::AsIs, [](const std::string&) { Model().NodeCount = 0; },
       "温度解析の要素分割が読み込まれていません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CrackGrid grid;  // four rows of three nodes: the thermal grid's
    grid.newLayers = 0;
    grid.steps = 2;
    grid.Write(base);
    ThermalGrid(2, 3, 1000, 500);
    Select({1, 4, 7, 10});
    OneLiftRun(2, 12, [](int n, int s) { return n * s; });
    c.spoil(base);
    WriteBytes(base + ".dt", "earlier");
    const int shownNodes = Model().NodeCount;
    ui->messages.clear();
    enabled.clear();

    EXPECT_FALSE(CreateThermalData(c.mode));
    EXPECT_EQ(ReadBytes(base + ".dt"), "earlier");
    EXPECT_TRUE(enabled.empty());
    EXPECT_EQ(Model().NodeCount, shownNodes);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(c.says), std::string::npos) << ui->messages[0].text;
    EXPECT_NE(ui->messages[0].text.find("（.dt）は作成されていません"), std::string::npos);
    EXPECT_EQ(ui->messages[0].title, "温度デ－タの読み込み");
  }
}

// A crack mesh that cannot be read is reported by its loader; nothing is written.
TEST_F(ThermalDataExportTest, AMissingCrackMeshWritesNothing) {
  ThermalGrid(2, 3, 1000, 500);
  OneLiftRun(2, 12, [](int n, int) { return n; });
  EXPECT_FALSE(CreateThermalData(ThermalDataMode::AsIs));
  EXPECT_FALSE(std::filesystem::exists(base + ".dt"));
  EXPECT_TRUE(enabled.empty());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("Error Number =  53"), std::string::npos);
}

// A ".dt" that cannot be put in place is reported and moves nothing on.
TEST_F(ThermalDataExportTest, AFailedWriteIsReportedAndEnablesNothing) {
  CrackGrid grid;
  grid.newLayers = 0;
  grid.steps = 1;
  grid.Write(base);
  ThermalGrid(2, 3, 1000, 500);
  OneLiftRun(1, 12, [](int n, int) { return n; });
  std::filesystem::create_directory(base + ".dt");  // a folder where the file goes
  EXPECT_FALSE(CreateThermalData(ThermalDataMode::AsIs));
  EXPECT_TRUE(std::filesystem::is_directory(base + ".dt"));
  EXPECT_TRUE(enabled.empty());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("Error Number =  "), std::string::npos);
  EXPECT_TRUE(ui->messages[0].text.ends_with("\rファイル：" + base + ".dt")) << ui->messages[0].text;
}

}  // namespace
}  // namespace editors
