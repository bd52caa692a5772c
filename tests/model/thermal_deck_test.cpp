#include "model/thermal_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "heat/temp_rise.h"
#include "model/ambient.h"
#include "model/attribute_files.h"
#include "model/model.h"
#include "model/section_mesh.h"
#include "model/time_steps.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

using namespace model;

namespace {

platform::DateTime At(int year, int month, int day, double hour) {
  return platform::DateSerial(year, month, day) + hour / 24.0;
}

// A column of two elements, one per lift:
//   5---6      element 2 (lift 2)
//   3---4      element 1 (lift 1)
//   1---2      nodes 1 and 2 fixed at 15 degrees
struct ColumnProject {
  std::string wme =
      "    6    2\r\n"
      "    1      0.00      0.00\r\n"
      "    2   1000.00      0.00\r\n"
      "    3      0.00    500.00\r\n"
      "    4   1000.00    500.00\r\n"
      "    5      0.00   1000.00\r\n"
      "    6   1000.00   1000.00\r\n"
      "    1         1         2         4         3\r\n"
      "    2         3         4         6         5\r\n";
  std::string lf1 = "要素番号,リフト番号\r\n 1 , 1 \r\n 2 , 2 \r\n";
  std::string lift2 = " 2 , 2004 , 5 , 11 , 47 , 1.1 \r\n";
  std::string wk5 =
      "    2\r\n    4\r\n    0    0    0\r\n    2    0    0\r\n 0.00\r\n 6.00\r\n24.00\r\n25.00\r\n48.00\r\n";
  std::string wk8 =
      " 4 \r\n"
      " 0                18.50\r\n"
      " 1                17.25\r\n"
      " 2                19.00\r\n"
      " 3                20.75\r\n"
      " 4                -1.50\r\n";
  std::string wk7 =
      " 1 \r\n"
      "     1     4     3     3  9999        14.0000         8.5000         0.0000\r\n"
      " 2 \r\n"
      "     2     6     5     2  9999        14.0000         8.0000         0.0000\r\n"
      "     2     5     3  9999  9999         6.5000         0.0000         0.0000\r\n";
  std::string wk4 = " 2 \r\n2004/05/10\r\n2004/05/11\r\n2004/05/12\r\n 1 \r\n 2 \r\n";

  void WriteTo(const testsupport::TempDir& dir) const {
    auto put = [&](const char* ext, const std::string& text) {
      resultfiles::WriteTextFile(dir.file(std::string("p") + ext), text);
    };
    put(".wme", wme);
    put(".mat",
        "要素番号,熱伝導率,密度,比熱,数字の１\r\n 1 , 2.7 , 2400 , 1.15 , 1 \r\n 2 , 2.6 , 2350 , 1.05 , 1 \r\n");
    put(".lf1", lf1);
    put(".lf2", "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n 1 , 2004 , 5 , 10 , 45.3 , 1.2 \r\n" + lift2);
    put(".ini",
        "節点番号,初期温度,温度固定\r\n 1 , 15 , 1 \r\n 2 , 15 , 1 \r\n 3 , 20.5 , 0 \r\n 4 , 20.5 , 0 \r\n"
        " 5 , 22.25 , 0 \r\n 6 , 22.25 , 0 \r\n");
    put(".wk6", " 1 \r\n 1 \r\n");
    put(".wk7", wk7);
    put(".wk4", wk4);
    put(".wk5", wk5);
    put(".wk8", wk8);
  }
};

class ThermalDeck : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel();
    InitConstants();
    Model().BasePath = dir.file("p");
  }

 public:
  // The step calendar and rise table that this run's step dialog and rise item would leave.
  void TablesInMemory(const std::vector<double>& hours, const std::vector<std::vector<double>>& rise) {
    ThermalMesh& m = Model();
    m.StepDate.ReDim(m.MaxSteps);
    for (std::size_t k = 0; k < hours.size(); ++k)
      m.StepDate(static_cast<int>(k)) = At(2004, 5, 10, std::round(hours[k]));
    m.AdiabaticRise.ReDim(static_cast<int>(rise.size()) - 1, 2);
    for (std::size_t k = 0; k < rise.size(); ++k)
      for (int l = 1; l <= 2; ++l) m.AdiabaticRise(static_cast<int>(k), l) = rise[k][l - 1];
    m.StepDateBasePath = m.AdiabaticRiseBasePath = m.BasePath;
  }
  void ColumnTables() {
    TablesInMemory({0, 6, 24, 25, 48}, {{0, 0}, {12.3456, 0}, {31.6559, 0}, {32.5, 1.5}, {40.125, 20.25}});
  }
  std::vector<std::string> FileLines(const char* ext) {
    return testsupport::CrlfLines(testsupport::ReadBytes(dir.file(std::string("p") + ext)));
  }
  bool Exists(const char* ext) { return std::filesystem::exists(dir.file(std::string("p") + ext)); }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

}  // namespace

TEST(CompositeLift, BothConstantsMustBe999) {
  struct Case {
    double k, alpha;
    bool composite;
  } cases[] = {
      {999, 999, true},
      {999, 1.2, false},
      {45.3, 999, false},
      {999.001, 999, false},
      {999.0000000000001, 999, true},  // 16th digit: not in the file's text
      {0, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCompositeLift(c.k, c.alpha), c.composite) << c.k << " " << c.alpha;
}

TEST_F(ThermalDeck, TableModelDeckAndStepTable) {
  ColumnProject project;
  project.WriteTo(dir);
  resultfiles::WriteTextFile(dir.file("p.kis"), "fine table of an earlier build\r\n");
  ColumnTables();

  ASSERT_TRUE(WriteThermalDeck());
  EXPECT_TRUE(ui->messages.empty());

  const std::vector<std::string> deck = {
      "    2",
      // stage 1: nodes, elements, nodes per element, dof, gauss per axis, gauss points, dimensions
      "    4    1    4    1    3    9    2",
      "    2    1    1",  // fixed nodes, heat elements, transfer records
      "         1       0.0       0.0",
      "         2    1000.0       0.0",
      "         3       0.0     500.0",
      "         4    1000.0     500.0",
      "         1     1     2     4     3       1       2.700E+00       2.400E+03       1.150E+00       1.000E+00",
      "    1           15.0",
      "    2           15.0",
      "         1",
      "     1     4     3     3  9999        14.0000         8.5000         0.0000",
      "      15.0",
      "      15.0",
      "      20.5",
      "      20.5",
      // stage 2
      "    6    2    4    1    3    9    2",
      "    2    2    2",
      "         1       0.0       0.0",
      "         2    1000.0       0.0",
      "         3       0.0     500.0",
      "         4    1000.0     500.0",
      "         5       0.0    1000.0",
      "         6    1000.0    1000.0",
      "         1     1     2     4     3       1       2.700E+00       2.400E+03       1.150E+00       1.000E+00",
      "         2     3     4     6     5       2       2.600E+00       2.350E+03       1.050E+00       1.000E+00",
      "    1           15.0",
      "    2           15.0",
      "         1",
      "         2",
      "     2     6     5     2  9999        14.0000         8.0000         0.0000",
      "     2     5     3  9999  9999         6.5000         0.0000         0.0000",
      "      15.0",
      "      15.0",
      "      20.5",
      "      20.5",
      "     22.25",
      "     22.25",
  };
  EXPECT_EQ(FileLines(".dat"), deck);

  // clang-format off
  const std::vector<std::string> steps = {
      "    2",  // lifts
      "    4",  // last step
      "    6",  // nodes of the largest stage
      "    2",  // elements of the largest stage
      "    0    4    1",
      "    2    6    2",
      // step, hours, year, month, day, hour, ambient, rise of lift 1 and 2
      "    0" "      0.00" "  2004" "   5" "  10" "     00.00" "   18.50" "    0.0000" "    0.0000",
      "    1" "      6.00" "  2004" "   5" "  10" "     06.00" "   17.25" "   12.3456" "    0.0000",
      "    2" "     24.00" "  2004" "   5" "  11" "     00.00" "   19.00" "   31.6559" "    0.0000",
      "    3" "     25.00" "  2004" "   5" "  11" "     01.00" "   20.75" "   32.5000" "    1.5000",
      "    4" "     48.00" "  2004" "   5" "  12" "     00.00" "   -1.50" "   40.1250" "   20.2500",
  };
  EXPECT_EQ(FileLines(".stp"), steps);
  // clang-format on
  // Without the composite model the fine table is neither written nor removed.
  EXPECT_EQ(FileLines(".kis"), std::vector<std::string>{"fine table of an earlier build"});

  const ThermalMesh& m = Model();
  EXPECT_EQ(m.CompositeHeatModel, 0);
  EXPECT_EQ(m.LiftStageTable(1, 2), 4);
  EXPECT_EQ(m.LiftStageTable(1, 3), 1);
  EXPECT_EQ(m.LiftStageTable(2, 2), 6);
  EXPECT_EQ(m.LiftStageTable(2, 3), 2);
  EXPECT_EQ(m.StageBoundaryCount[1], 2);
  EXPECT_EQ(m.StageBoundaryCount[2], 2);
  EXPECT_EQ(m.StageBoundaryCount[3], 2);
  EXPECT_EQ(m.StepAmbientTemperature(4), -1.5);
}

TEST_F(ThermalDeck, LiftWithoutHeatTransferRecordsWritesNone) {
  ColumnProject project;
  project.wk7 =
      " 0 \r\n"
      " 1 \r\n"
      "     2     6     5     2  9999        14.0000         8.0000         0.0000\r\n";
  project.WriteTo(dir);
  ColumnTables();
  ASSERT_TRUE(WriteThermalDeck());
  const std::vector<std::string> deck = FileLines(".dat");
  ASSERT_GE(deck.size(), 20u);
  EXPECT_EQ(deck[2], "    2    1    0");
  // stage 1: its heat element is followed at once by the initial temperatures
  EXPECT_EQ(deck[10], "         1");
  EXPECT_EQ(deck[11], "      15.0");
  EXPECT_EQ(deck[16], "    2    2    1");
}

TEST_F(ThermalDeck, CompositeModelWritesFineStepsAndEveryFifthAsTheCoarseTable) {
  ColumnProject project;
  project.lift2 = " 2 , 2004 , 5 , 10 , 999 , 999 \r\n";
  // Thirteen fine steps of 0.24 h; lift 2 starts at step 10.
  project.wk5 = "    2\r\n   12\r\n    0    0    0\r\n   10    0    0\r\n";
  std::vector<double> hours;
  std::vector<std::vector<double>> rise;
  project.wk8 = " 12 \r\n";
  for (int k = 0; k <= 12; ++k) {
    hours.push_back(0.24 * k);
    rise.push_back({0.5 * k, 0});
    char line[64];
    std::snprintf(line, sizeof line, " %.2f\r\n", 0.24 * k);
    project.wk5 += line;
    std::snprintf(line, sizeof line, " %d  %.2f\r\n", k, 20 + 0.1 * k);
    project.wk8 += line;
  }
  project.WriteTo(dir);
  TablesInMemory(hours, rise);

  ASSERT_TRUE(WriteThermalDeck());
  EXPECT_EQ(Model().CompositeHeatModel, 1);

  // clang-format off
  const std::vector<std::string> fine = {
      "    2",
      "   12",
      "    6",
      "    2",
      "    0    4    1",
      "   10    6    2",
      "    0" "      0.00" "  2004" "   5" "  10" "     00.00" "   20.00" "    0.0000" "    0.0000",
      "    1" "      0.24" "  2004" "   5" "  10" "     00.00" "   20.10" "    0.5000" "    0.0000",
      "    2" "      0.48" "  2004" "   5" "  10" "     00.00" "   20.20" "    1.0000" "    0.0000",
      "    3" "      0.72" "  2004" "   5" "  10" "     01.00" "   20.30" "    1.5000" "    0.0000",
      "    4" "      0.96" "  2004" "   5" "  10" "     01.00" "   20.40" "    2.0000" "    0.0000",
      "    5" "      1.20" "  2004" "   5" "  10" "     01.00" "   20.50" "    2.5000" "    0.0000",
      "    6" "      1.44" "  2004" "   5" "  10" "     01.00" "   20.60" "    3.0000" "    0.0000",
      "    7" "      1.68" "  2004" "   5" "  10" "     02.00" "   20.70" "    3.5000" "    0.0000",
      "    8" "      1.92" "  2004" "   5" "  10" "     02.00" "   20.80" "    4.0000" "    0.0000",
      "    9" "      2.16" "  2004" "   5" "  10" "     02.00" "   20.90" "    4.5000" "    0.0000",
      "   10" "      2.40" "  2004" "   5" "  10" "     02.00" "   21.00" "    5.0000" "    0.0000",
      "   11" "      2.64" "  2004" "   5" "  10" "     03.00" "   21.10" "    5.5000" "    0.0000",
      "   12" "      2.88" "  2004" "   5" "  10" "     03.00" "   21.20" "    6.0000" "    0.0000",
  };
  EXPECT_EQ(FileLines(".kis"), fine);

  const std::vector<std::string> coarse = {
      "    2",
      "    2",  // 12 \ 5
      "    6",
      "    2",
      "    0    4    1",
      "    2    6    2",  // lift 2 starts at coarse step 10 \ 5
      "    0" "      0.00" "  2004" "   5" "  10" "     00.00" "   20.00" "    0.0000" "    0.0000",
      "    1" "      1.20" "  2004" "   5" "  10" "     01.00" "   20.50" "    2.5000" "    0.0000",
      "    2" "      2.40" "  2004" "   5" "  10" "     02.00" "   21.00" "    5.0000" "    0.0000",
  };
  EXPECT_EQ(FileLines(".stp"), coarse);
  // clang-format on
}

TEST_F(ThermalDeck, LiftZeroBodyBelongsToEveryStage) {
  // Every element is existing body; the lift dates still name two lifts. The element lifts
  // give no lift, so no heat-transfer record is read and both stages have B = 0.
  ColumnProject project;
  project.lf1 = "要素番号,リフト番号\r\n 1 , 0 \r\n 2 , 0 \r\n";
  project.WriteTo(dir);
  ColumnTables();
  ASSERT_TRUE(WriteThermalDeck());
  const std::vector<std::string> deck = FileLines(".dat");
  ASSERT_GE(deck.size(), 3u);
  EXPECT_EQ(deck[0], "    2");
  EXPECT_EQ(deck[1], "    6    2    4    1    3    9    2");
  EXPECT_EQ(deck[2], "    2    2    0");
  EXPECT_EQ(std::count(deck.begin(), deck.end(), "    6    2    4    1    3    9    2"), 2);
}

TEST_F(ThermalDeck, RefusesAndWritesNothingWhenTheDeckWouldBeWrong) {
  struct Case {
    const char* name;
    const char* reason;  // part of the message
    void (*prepare)(ColumnProject&, ThermalDeck&);
  };
  const Case cases[] = {
      {"no step calendar in this run", "解析ステップの設定を行った後に",
       [](ColumnProject&, ThermalDeck& t) {
         t.ColumnTables();
         Model().StepDate.Erase();
       }},
      {"calendar of another schedule", "解析ステップの設定を行った後に",
       [](ColumnProject&, ThermalDeck& t) {
         t.TablesInMemory({0, 1, 2, 3, 4}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
       }},
      {"no rise table", "断熱温度上昇量の設定を行った後に",
       [](ColumnProject&, ThermalDeck& t) {
         t.ColumnTables();
         Model().AdiabaticRise.Erase();
       }},
      {"rise table of fewer steps", "断熱温度上昇量の設定を行った後に",
       [](ColumnProject&, ThermalDeck& t) {
         t.TablesInMemory({0, 6, 24, 25, 48}, {{0, 0}, {0, 0}, {0, 0}});
       }},
      {"rise table of more steps", "断熱温度上昇量の設定を行った後に",
       [](ColumnProject&, ThermalDeck& t) {
         t.TablesInMemory({0, 6, 24, 25, 48}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
       }},
      {"later lift element reaching beyond its stage", "要素番号がリフトの順になっていません",
       [](ColumnProject& p, ThermalDeck& t) {
         // Element 1 (lift 2) sits on top and is numbered first: stage 1 would hold it
         // without its nodes 5 and 6.
         p.wme =
             "    6    2\r\n    1 0 0\r\n    2 1000 0\r\n    3 0 500\r\n    4 1000 500\r\n    5 0 1000\r\n"
             "    6 1000 1000\r\n    1 3 4 6 5\r\n    2 1 2 4 3\r\n";
         p.lf1 = "要素番号,リフト番号\r\n 1 , 2 \r\n 2 , 1 \r\n";
         t.ColumnTables();
       }},
      {"later lift element numbered inside an earlier stage on its nodes",
       "リフト1の解析領域（要素1～2）に、まだ打設されていないリフト2の要素1",
       [](ColumnProject& p, ThermalDeck& t) {
         // The wall (lift 2) entered before the foundation (lift 1): its nodes lie within
         // stage 1, which would otherwise hold the wall from the foundation's placing on.
         p.lf1 = "要素番号,リフト番号\r\n 1 , 2 \r\n 2 , 1 \r\n";
         t.ColumnTables();
       }},
      {"ground numbered after the lifts", "まだ打設されていないリフト2の要素1",
       [](ColumnProject& p, ThermalDeck& t) {
         // Lift 0 belongs to every stage, so ground numbered last pulls lift 2 into stage 1.
         p.lf1 = "要素番号,リフト番号\r\n 1 , 2 \r\n 2 , 0 \r\n";
         t.ColumnTables();
       }},
      {"corner that is not a node", "要素2の節点番号7が",
       [](ColumnProject& p, ThermalDeck& t) {
         p.wme =
             "    6    2\r\n    1 0 0\r\n    2 1000 0\r\n    3 0 500\r\n    4 1000 500\r\n    5 0 1000\r\n"
             "    6 1000 1000\r\n    1 1 2 4 3\r\n    2 3 4 7 5\r\n";
         t.ColumnTables();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetModel();
    InitConstants();
    Model().BasePath = dir.file("p");
    ui->messages.clear();
    ColumnProject project;
    c.prepare(project, *this);
    project.WriteTo(dir);
    resultfiles::WriteTextFile(dir.file("p.dat"), "old deck\r\n");
    resultfiles::WriteTextFile(dir.file("p.stp"), "old steps\r\n");

    EXPECT_FALSE(WriteThermalDeck());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(c.reason), std::string::npos) << ui->messages[0].text;
    EXPECT_NE(ui->messages[0].text.find("温度解析デ－タは保存されていません。"), std::string::npos);
    EXPECT_EQ(ui->messages[0].title, "温度解析デ－タ保存エラ－");
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(FileLines(".dat"), std::vector<std::string>{"old deck"});
    EXPECT_EQ(FileLines(".stp"), std::vector<std::string>{"old steps"});
    EXPECT_FALSE(Exists(".kis"));
  }
}

TEST_F(ThermalDeck, TakesOnlyTablesBuiltForThisProjectAfterItsStepTable) {
  ColumnProject project;
  project.WriteTo(dir);
  ThermalMesh& m = Model();
  auto buildSteps = [&] {
    InitModelArrays();
    m.LiftCount = 2;
    ReadLiftParameters(dir.file("p.lf2"), 2);
    m.StepMode = 0;
    ASSERT_TRUE(CreateTimeSteps(platform::DateSerial(2004, 5, 12)));
    m.AmbientMode = 1;
    m.AmbientConstant = 20;
    ASSERT_TRUE(CalcAmbientTemperature());
    WriteAmbientTemperatures(dir.file("p.wk8"));
  };
  buildSteps();
  heat::CalcTempRiseTable();
  ASSERT_TRUE(WriteThermalDeck());
  // Lift 1 (45.3, 1.2) one day on, at step 7: 45.3 (1 - e^-1.2) = 31.6559.
  EXPECT_EQ(FileLines(".stp")[6 + 7].substr(47, 10), "   31.6559");
  ASSERT_TRUE(ui->messages.empty());

  // A new step table after the rise table: the rise must be computed again.
  std::filesystem::remove(dir.file("p.dat"));
  std::filesystem::remove(dir.file("p.stp"));
  buildSteps();
  EXPECT_FALSE(WriteThermalDeck());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("断熱温度上昇量の設定を行った後に"), std::string::npos);
  EXPECT_FALSE(Exists(".dat"));
  EXPECT_FALSE(Exists(".stp"));

  // Another project opened with the same files: neither table of this one is taken.
  heat::CalcTempRiseTable();
  for (const char* ext : {".wme", ".mat", ".lf1", ".lf2", ".ini", ".wk6", ".wk7", ".wk4", ".wk5", ".wk8"})
    std::filesystem::copy_file(dir.file(std::string("p") + ext), dir.file(std::string("q") + ext));
  m.BasePath = dir.file("q");
  ui->messages.clear();
  EXPECT_FALSE(WriteThermalDeck());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("解析ステップの設定を行った後に"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("q.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("q.stp")));
}

TEST_F(ThermalDeck, MissingInputFileFailsForTheCallerWithNothingWritten) {
  ColumnProject project;
  project.WriteTo(dir);
  ColumnTables();
  std::filesystem::remove(dir.file("p.wk8"));
  int error = 0;
  try {
    WriteThermalDeck();
  } catch (const platform::PlatformError& e) {
    error = e.number();
  }
  EXPECT_EQ(error, 53);
  EXPECT_FALSE(Exists(".dat"));
  EXPECT_FALSE(Exists(".stp"));
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(ThermalDeck, CheckCompositeHeat) {
  ThermalMesh& m = Model();
  const std::string header = "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n";
  struct Case {
    const char* name;
    const char* wk4;  // nullptr: no file
    const char* lf2;  // nullptr: no file
    int16_t flag;
    int16_t liftCount;
  } cases[] = {
      {"both 999", " 2 \r\n", " 1 , 2004 , 5 , 10 , 45 , 1 \r\n 2 , 2004 , 5 , 11 , 999 , 999 \r\n", 1, 2},
      {"K alone is a table lift", " 2 \r\n", " 1 , 2004 , 5 , 10 , 999 , 1.2 \r\n 2 , 2004 , 5 , 11 , 45 , 1 \r\n", 0,
       2},
      {"no lift dates: lift count kept", nullptr, " 1 , 2004 , 5 , 10 , 45 , 1 \r\n 2 , 2004 , 5 , 11 , 999 , 999 \r\n",
       1, 5},
      {"no lift parameters", " 2 \r\n", nullptr, 0, 2},
      {"composite lift cut short", " 2 \r\n", " 1 , 2004 , 5 , 10 , 45 , 1 \r\n 2 , 2004 , 5 , 11 , 999 \r\n", 0, 2},
      {"lift dates beyond the lift tables: lift count kept", " 30000 \r\n",
       " 1 , 2004 , 5 , 10 , 45 , 1 \r\n 2 , 2004 , 5 , 11 , 999 , 999 \r\n", 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.file("p.wk4"));
    std::filesystem::remove(dir.file("p.lf2"));
    if (c.wk4) resultfiles::WriteTextFile(dir.file("p.wk4"), c.wk4);
    if (c.lf2) resultfiles::WriteTextFile(dir.file("p.lf2"), header + c.lf2);
    m.LiftCount = 5;
    int16_t flag = 7;
    CheckCompositeHeat(flag);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(m.LiftCount, c.liftCount);
    EXPECT_EQ(m.LiftData.UBound1(), c.liftCount);
  }
  // A lift count left beyond the tables by a failed load sizes them no further.
  resultfiles::RemoveFile(dir.file("p.wk4"));
  m.LiftCount = 30000;
  int16_t flag = 7;
  CheckCompositeHeat(flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(m.LiftData.UBound1(), m.MaxLifts);
  EXPECT_TRUE(ui->messages.empty());
}

// ---------------------------------------------------------------- loader

namespace {

// A hand-built deck of three stages (40/30, 80/65, 120/100 nodes/elements) in which every
// stage carries values of its own, so that the loaded values show which stage they came from.
std::string ThreeStageDeck() {
  const int nodes[4] = {0, 40, 80, 120};
  const int elements[4] = {0, 30, 65, 100};
  const int records[4] = {0, 2, 3, 1};
  std::string s = "    3\r\n";
  char line[200];
  for (int i = 1; i <= 3; ++i) {
    const int fixed = i == 3 ? 2 : 0;
    std::snprintf(line, sizeof line, "%5d%5d    4    1    3    9    2\r\n%5d%5d%5d\r\n", nodes[i], elements[i], fixed,
                  elements[i], records[i]);
    s += line;
    for (int u = 1; u <= nodes[i]; ++u) {
      std::snprintf(line, sizeof line, "%10d%10.1f%10.1f\r\n", u, 10.0 * u + i, 0.5 * u);
      s += line;
    }
    for (int e = 1; e <= elements[i]; ++e) {
      std::snprintf(line, sizeof line, "%10d%6d%6d%6d%6d%8d%16.3E%16.3E%16.3E%16.3E\r\n", e, e, e + 1, e + 21, e + 20,
                    i, 2.0 + i / 10.0, 2400.0, 1.15, 1.0);
      s += line;
    }
    for (int f = 1; f <= fixed; ++f) {
      std::snprintf(line, sizeof line, "%5d%15.1f\r\n", f, 99.5);
      s += line;
    }
    for (int e = 1; e <= elements[i]; ++e) {
      std::snprintf(line, sizeof line, "%10d\r\n", e);
      s += line;
    }
    for (int r = 1; r <= records[i]; ++r) {
      std::snprintf(line, sizeof line, "%6d%6d%6d%6d%6d%15.4f%15.4f%15.4f\r\n", 10 * i + r, r, r + 1, 9999, 9999,
                    i + r / 10.0, 0.0, 0.0);
      s += line;
    }
    for (int u = 1; u <= nodes[i]; ++u) {
      std::snprintf(line, sizeof line, "%10.2f\r\n", i + u / 4.0);
      s += line;
    }
  }
  return s;
}

const char* kThreeStageSteps =
    "    3\r\n    3\r\n  120\r\n  100\r\n"
    "    0   40   30\r\n    1   80   65\r\n    2  120  100\r\n"
    "    0      0.00  2004   5  10     00.00   18.50    0.0000    0.0000    0.0000\r\n"
    "    1     32.00  2004   5  11     08.00   17.25   20.0000    0.0000    0.0000\r\n"
    "    2     48.00  2004   5  12     00.00   16.00   30.0000   10.0000    0.0000\r\n"
    "    3     63.50  2004   5  12     15.00   -2.75   35.0000   20.0000    5.0000\r\n";

}  // namespace

class ThermalDeckLoader : public ThermalDeck {
 protected:
  void SetUp() override {
    ThermalDeck::SetUp();
    InitModelArrays();
  }
};

TEST_F(ThermalDeckLoader, LoadsTheLastStageAndTheStepTable) {
  resultfiles::WriteTextFile(dir.file("p.dat"), ThreeStageDeck());
  resultfiles::WriteTextFile(dir.file("p.stp"), kThreeStageSteps);
  ReadThermalDeck();
  const ThermalMesh& m = Model();
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(m.DataFileName, dir.file("p.dat"));
  EXPECT_EQ(m.NodeCount, 120);
  EXPECT_EQ(m.ElementCount, 100);
  EXPECT_EQ(m.NodeX(1), 13.0);  // stage 3's coordinates
  EXPECT_EQ(m.NodeX(120), 1203.0);
  EXPECT_EQ(m.NodeY(120), 60.0);
  EXPECT_EQ(m.ElementNodes(100, 1), 100);
  EXPECT_EQ(m.ElementNodes(100, 3), 121);
  EXPECT_EQ(m.ElementLiftNo(30), 3);
  EXPECT_DOUBLE_EQ(m.ElementProperty(100, 1), 2.3);
  EXPECT_EQ(m.ElementProperty(100, 2), 2400.0);
  EXPECT_EQ(m.StageBoundaryCount[1], 2);
  EXPECT_EQ(m.StageBoundaryCount[2], 100);
  EXPECT_EQ(m.StageBoundaryCount[3], 1);
  // Each lift's heat-transfer records in its own row.
  EXPECT_EQ(m.BoundaryEdge(1, 1, 1), 11);
  EXPECT_EQ(m.BoundaryEdge(1, 2, 1), 12);
  EXPECT_EQ(m.BoundaryEdge(2, 3, 1), 23);
  EXPECT_EQ(m.BoundaryEdge(2, 3, 3), 4);
  EXPECT_EQ(m.BoundaryEdge(3, 1, 1), 31);
  EXPECT_EQ(m.BoundaryEdge(3, 2, 1), 0);
  EXPECT_EQ(m.BoundaryEdge(3, 1, 4), 9999);
  EXPECT_DOUBLE_EQ(m.BoundaryCoefficient(2, 3, 1), 2.3);
  // The initial-temperature lines, not the fixed temperatures, end in the node table.
  EXPECT_EQ(m.NodeInitialTemperature(1), 3.25);
  EXPECT_EQ(m.NodeInitialTemperature(2), 3.5);
  EXPECT_EQ(m.NodeInitialTemperature(120), 33.0);

  EXPECT_EQ(m.LiftCount, 3);
  EXPECT_EQ(m.StepCount, 3);
  EXPECT_EQ(m.LiftStageTable(2, 1), 1);
  EXPECT_EQ(m.LiftStageTable(3, 2), 120);
  EXPECT_EQ(m.LiftStageTable(3, 3), 100);
  EXPECT_EQ(m.StepHours(3), 63.5);
  EXPECT_EQ(m.StepCalendar(1, 1), 2004);
  EXPECT_EQ(m.StepCalendar(1, 2), 5);
  EXPECT_EQ(m.StepCalendar(1, 3), 11);
  EXPECT_EQ(m.StepCalendar(1, 4), 8);  // "08.00"
  EXPECT_EQ(m.StepCalendar(3, 4), 15);
  EXPECT_EQ(m.StepAmbientTemperature(3), -2.75);
  EXPECT_FALSE(ui->busyCursor);
}

TEST_F(ThermalDeckLoader, CutDeckLoadsAsFarAsItGoesWithoutAWord) {
  // Cut inside element 71 of stage 3.
  const std::string deck = ThreeStageDeck();
  const std::size_t stage3 = deck.find("  120  100");
  // element number, then nodes 71 and 72 of its four
  const std::size_t cut = deck.find("\r\n        71    71    72", stage3) + 2 + 22;
  resultfiles::WriteTextFile(dir.file("p.dat"), deck.substr(0, cut));
  resultfiles::WriteTextFile(dir.file("p.stp"), kThreeStageSteps);
  ReadThermalDeck();
  const ThermalMesh& m = Model();
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(m.NodeCount, 120);  // the last stage header read
  EXPECT_EQ(m.ElementCount, 100);
  EXPECT_EQ(m.NodeX(120), 1203.0);
  EXPECT_EQ(m.ElementLiftNo(70), 3);
  EXPECT_EQ(m.ElementLiftNo(65), 3);
  EXPECT_EQ(m.ElementNodes(71, 1), 71);  // read before the cut
  EXPECT_EQ(m.ElementLiftNo(71), 0);     // never reached
  EXPECT_EQ(m.ElementNodes(72, 1), 0);
  EXPECT_EQ(m.BoundaryEdge(3, 1, 1), 0);
  EXPECT_EQ(m.BoundaryEdge(2, 1, 1), 21);
  EXPECT_EQ(m.NodeInitialTemperature(80), 22.0);  // still stage 2's
  EXPECT_EQ(m.NodeInitialTemperature(81), 0.0);
  // The step table is a file of its own and loads whole.
  EXPECT_EQ(m.StepCount, 3);
  EXPECT_EQ(m.StepHours(3), 63.5);
}

TEST_F(ThermalDeckLoader, MissingFilesLeaveTheirTargetsAlone) {
  ThermalMesh& m = Model();
  m.NodeCount = 9;
  m.StepCount = 4;
  ReadThermalDeck();
  EXPECT_EQ(m.NodeCount, 0);
  EXPECT_EQ(m.ElementCount, 0);
  EXPECT_EQ(m.StepCount, 4);
  EXPECT_EQ(m.DataFileName, dir.file("p.dat"));

  resultfiles::WriteTextFile(dir.file("p.dat"), ThreeStageDeck());
  ReadThermalDeck();
  EXPECT_EQ(m.NodeCount, 120);
  EXPECT_EQ(m.StepHours(1), 0.0);
  EXPECT_TRUE(ui->messages.empty());
}

// ---------------------------------------------------------------- whole chain

TEST_F(ThermalDeck, WallOnFoundationFromBlocksToDeckAndBack) {
  // A wall on a foundation in three lifts: the foundation (block 1, 6 x 1 elements) is
  // lift 1, the wall (block 2, 2 x 4 elements) is lifts 2 and 3, two half heights.
  for (const auto& f : std::filesystem::directory_iterator(testsupport::Fixture("wall3")))
    std::filesystem::copy_file(f.path(), dir.path() / f.path().filename());
  ThermalMesh& m = Model();
  const std::string base = dir.file("wall3");
  m.BasePath = base;

  // Blocks and their divisions, as the block editors leave them.
  ReadBlockCorners(base + kBlockCornersExt);
  ReadBlockDivisions(base + kBlockDivisionsExt);
  GenerateSectionMesh();
  ASSERT_EQ(m.NodeCount, 26);
  ASSERT_EQ(m.ElementCount, 14);
  // The wall's bottom row shares the foundation's nodes 10..12; its own nodes follow.
  const int16_t corners[15][4] = {{},
                                  {1, 2, 9, 8},
                                  {2, 3, 10, 9},
                                  {3, 4, 11, 10},
                                  {4, 5, 12, 11},
                                  {5, 6, 13, 12},
                                  {6, 7, 14, 13},
                                  {10, 11, 16, 15},
                                  {11, 12, 17, 16},
                                  {15, 16, 19, 18},
                                  {16, 17, 20, 19},
                                  {18, 19, 22, 21},
                                  {19, 20, 23, 22},
                                  {21, 22, 25, 24},
                                  {22, 23, 26, 25}};
  for (int e = 1; e <= 14; ++e)
    for (int k = 1; k <= 4; ++k) ASSERT_EQ(m.ElementNodes(e, k), corners[e][k - 1]) << e << "," << k;
  std::vector<double> x, y;
  for (int u = 1; u <= 26; ++u) {
    x.push_back(m.NodeX(u));
    y.push_back(m.NodeY(u));
  }
  EXPECT_EQ(x[14], 1000.0);  // node 15
  EXPECT_EQ(y[14], 1500.0);

  // Steps: the lifts as the step item loads them, normal pattern up to 7 June.
  m.LiftCount = ReadElementLifts(base + kElementLiftsExt, m.ElementCount);
  ReadLiftParameters(base + kLiftParametersExt, m.LiftCount);
  m.StepMode = 0;
  ASSERT_TRUE(CreateTimeSteps(platform::DateSerial(2004, 6, 7)));
  // Ambient by place (latitude 35.7, altitude 6 m) and date.
  m.AmbientMode = 0;
  m.SiteLatitude = 35.7;
  m.SiteAltitude = 6;
  m.AmbientCorrection = 0;
  ASSERT_TRUE(CalcAmbientTemperature());
  WriteAmbientTemperatures(base + kAmbientTemperaturesExt);
  m.CompositeHeatModel = 0;
  heat::CalcTempRiseTable();

  ASSERT_TRUE(WriteThermalDeck());
  EXPECT_TRUE(ui->messages.empty());

  const std::vector<std::string> deck = testsupport::CrlfLines(testsupport::ReadBytes(base + ".dat"));
  // 1 + stage 1 (2 + 14 + 6 + 7 fixed + 6 heat + 8 edges + 14) + stage 2 (2 + 20 + 10 + 7 + 10 + 12 + 20)
  // + stage 3 (2 + 26 + 14 + 7 + 14 + 16 + 26)
  ASSERT_EQ(deck.size(), 1u + 57 + 81 + 105);
  EXPECT_EQ(deck[0], "    3");
  EXPECT_EQ(deck[1], "   14    6    4    1    3    9    2");
  EXPECT_EQ(deck[2], "    7    6    8");
  EXPECT_EQ(deck[3], "         1       0.0       0.0");
  EXPECT_EQ(deck[12], "        10    1000.0    1000.0");
  EXPECT_EQ(
      deck[17],
      "         1     1     2     9     8       1       2.700E+00       2.400E+03       1.150E+00       1.000E+00");
  EXPECT_EQ(deck[23], "    1           15.0");
  EXPECT_EQ(deck[30], "         1");
  EXPECT_EQ(deck[36], "     1     9     8    10  9999         8.0000        14.0000         0.0000");
  EXPECT_EQ(deck[44], "      15.0");  // node 1
  EXPECT_EQ(deck[57], "      18.0");  // node 14
  EXPECT_EQ(deck[58], "   20   10    4    1    3    9    2");
  EXPECT_EQ(deck[59], "    7   10   12");
  EXPECT_EQ(deck[139], "   26   14    4    1    3    9    2");
  EXPECT_EQ(deck[140], "    7   14   16");
  EXPECT_EQ(deck[141 + 25], "        26    2000.0    3000.0");
  EXPECT_EQ(
      deck[141 + 26 + 13],
      "        14    22    23    26    25       3       2.600E+00       2.350E+03       1.050E+00       1.000E+00");
  EXPECT_EQ(deck[141 + 26 + 14 + 7 + 14 + 15],
            "    14    26    25    41    50         8.0000        14.0000        12.5000");
  EXPECT_EQ(deck.back(), "      21.5");

  const std::vector<std::string> steps = testsupport::CrlfLines(testsupport::ReadBytes(base + ".stp"));
  ASSERT_EQ(steps.size(), 4u + 3 + 56);
  EXPECT_EQ(steps[0], "    3");
  EXPECT_EQ(steps[1], "   55");
  EXPECT_EQ(steps[2], "   26");
  EXPECT_EQ(steps[3], "   14");
  EXPECT_EQ(steps[4], "    0   14    6");
  EXPECT_EQ(steps[5], "   17   20   10");
  EXPECT_EQ(steps[6], "   34   26   14");
  // Ambient 35.7 N, 6 m: 10 May 16.466, 11 May 16.608, 17 May 17.461, 7 June 20.480.
  // Rise 45.3 (1 - e^(-1.2 t)): 31.6559 at one day, 45.2898 at seven.
  // clang-format off
  EXPECT_EQ(steps[7 + 0],
            "    0" "      0.00" "  2004" "   5" "  10" "     00.00" "   16.47" "    0.0000" "    0.0000" "    0.0000");
  EXPECT_EQ(steps[7 + 7],
            "    7" "     24.00" "  2004" "   5" "  11" "     00.00" "   16.61" "   31.6559" "    0.0000" "    0.0000");
  EXPECT_EQ(steps[7 + 17],
            "   17" "    168.00" "  2004" "   5" "  17" "     00.00" "   17.46" "   45.2898" "    0.0000" "    0.0000");
  EXPECT_EQ(steps[7 + 55],
            "   55" "    672.00" "  2004" "   6" "   7" "     00.00" "   20.48" "   45.3000" "   47.0000" "   47.0000");
  // clang-format on

  // The deck loads back to the mesh generated from the blocks.
  InitModelArrays();
  m.NodeCount = m.ElementCount = 0;
  ReadThermalDeck();
  ASSERT_EQ(m.NodeCount, 26);
  ASSERT_EQ(m.ElementCount, 14);
  for (int u = 1; u <= 26; ++u) {
    EXPECT_EQ(m.NodeX(u), x[u - 1]) << u;
    EXPECT_EQ(m.NodeY(u), y[u - 1]) << u;
  }
  for (int e = 1; e <= 14; ++e) {
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.ElementNodes(e, k), corners[e][k - 1]) << e << "," << k;
    EXPECT_EQ(m.ElementLiftNo(e), e <= 6 ? 1 : e <= 10 ? 2 : 3);
    EXPECT_EQ(m.ElementProperty(e, 2), e <= 6 ? 2400.0 : 2350.0);
  }
  EXPECT_EQ(m.BoundaryEdge(1, 8, 2), 7);
  EXPECT_EQ(m.BoundaryEdge(2, 12, 1), 10);
  EXPECT_EQ(m.BoundaryEdge(3, 16, 5), 50);
  EXPECT_EQ(m.NodeInitialTemperature(26), 21.5);
  EXPECT_EQ(m.StepCount, 55);
  EXPECT_EQ(m.LiftStageTable(3, 1), 34);
  EXPECT_EQ(m.StepHours(55), 672.0);  // 28 days after lift 1
  EXPECT_EQ(m.StepCalendar(17, 3), 17);
}
