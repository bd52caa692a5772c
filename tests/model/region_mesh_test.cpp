#include "model/region_mesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

using namespace model;

namespace {

using testsupport::WriteBytes;

// Two region lifts of 2 and 1 steps (4 region steps), six nodes, two elements.
constexpr const char* kRegionMesh =
    "    2    4\r\n"
    "    2    1\r\n"
    "    6    2\r\n"
    "         1      30.0      20.0\r\n"
    "         2    1030.0       0.0\r\n"
    "         3       0.0    1020.0\r\n"
    "         4    1000.0    1020.0\r\n"
    "         5      20.0    2020.0\r\n"
    "         6    1020.0    2020.0\r\n"
    "         1         1         2         4         3         1\r\n"
    "         2         3         4         6         5         2\r\n";

class RegionMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel();
    InitConstants();
    InitModelArrays();
    Model().BasePath = dir.file("wall");
  }
  std::string File(const char* ext) const { return dir.file(std::string("wall") + ext); }
  // The three files of a region: the mesh above, 30 ages 0.5, 1.0, ... 15.0 days, and bars
  // 1, 2 and 12 (numbered with a gap, as a hand-edited file may be).
  void WriteRegion() {
    WriteBytes(File(".cm"), kRegionMesh);
    std::string ages;
    for (int k = 1; k <= 30; ++k) ages += std::to_string(k * 0.5) + "\r\n";
    WriteBytes(File(".-pt"), ages);
    WriteBytes(File(".bar"), "1, 100, 50, 387\r\n2, 200, 50, 387\r\n12, 950.5, 1900, 506.7\r\n");
  }

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
};

TEST_F(RegionMeshTest, LoadsTheMeshTheAgesAndTheBars) {
  WriteRegion();
  ThermalMesh& m = Model();
  m.StepHours(0) = 7.5;
  ASSERT_TRUE(ReadRegionMeshSteps());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(m.LiftCount, 2);
  EXPECT_EQ(m.StressStepCount, 4);
  ASSERT_EQ(m.StressLiftSteps.UBound(), 2);
  EXPECT_EQ(m.StressLiftSteps(1), 2);
  EXPECT_EQ(m.StressLiftSteps(2), 1);
  EXPECT_EQ(m.NodeCount, 6);
  EXPECT_EQ(m.ElementCount, 2);
  EXPECT_EQ(m.NodeX(2), 1030);
  EXPECT_EQ(m.NodeY(6), 2020);
  const int corners[4] = {3, 4, 6, 5};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.ElementNodes(2, k), corners[k - 1]);
  EXPECT_EQ(m.ElementLiftNo(1), 1);
  EXPECT_EQ(m.ElementLiftNo(2), 2);
  // The first age goes to StepHours(1), in hours; StepHours(0) is left as it was.
  EXPECT_EQ(m.StepHours(0), 7.5);
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(m.StepHours(k), 24 * k * 0.5) << k;
  EXPECT_EQ(m.StepHours(31), 0);
  // The count is the number of the last bar read.
  EXPECT_EQ(m.BarCount, 12);
  EXPECT_EQ(m.BarTable(12, 1), 950.5);
  EXPECT_EQ(m.BarTable(12, 2), 1900);
  EXPECT_EQ(m.BarTable(12, 3), 506.7);
  EXPECT_EQ(m.BarTable(2, 1), 200);
}

TEST_F(RegionMeshTest, TheMeshLoaderLeavesTheAgesAlone) {
  WriteRegion();
  std::filesystem::remove(File(".-pt"));
  Model().StepHours(1) = 3;
  ASSERT_TRUE(ReadRegionMesh());
  EXPECT_EQ(Model().StepHours(1), 3);
  EXPECT_EQ(Model().NodeCount, 6);
  EXPECT_EQ(Model().BarCount, 12);
}

// Blanks and empty lines after the last record end the file as its last line end does.
TEST_F(RegionMeshTest, TrailingBlankLinesEndTheAgesAndTheBars) {
  WriteRegion();
  WriteBytes(File(".-pt"), "0.5\r\n1.5\r\n\r\n  \r\n");
  WriteBytes(File(".bar"), "1, 100, 50, 387\r\n\r\n");
  ASSERT_TRUE(ReadRegionMeshSteps());
  EXPECT_EQ(Model().StepHours(2), 36);
  EXPECT_EQ(Model().StepHours(3), 0);
  EXPECT_EQ(Model().BarCount, 1);
}

// A failure ends the load where it happened, in the error-number box naming the file; what
// was read before stays, the files after it are not read.
TEST_F(RegionMeshTest, AFailureIsShownAndWhatWasReadStays) {
  struct Case {
    const char* what;
    const char* file;  // replaced (or removed with "-")
    std::string text;
    std::string box;  // before the file's path
    int nodes;        // NodeCount afterwards
    int bars;         // BarCount afterwards (99: the files after the failure were not read)
  } cases[] = {
      {"no mesh", ".cm", "-", "Error Number =  53\rファイルが見つかりません。", -1, 99},
      {"a mesh cut in its elements", ".cm", std::string(kRegionMesh).substr(0, std::string(kRegionMesh).size() - 20),
       "Error Number =  62\rファイルにこれ以上データがありません。", 6, 99},
      {"a corner beyond the nodes", ".cm",
       std::string(kRegionMesh)
           .replace(std::string(kRegionMesh).find("         3         1\r\n"), 20, "         7         1"),
       "Error Number =  9\r要素1の節点番号（7）が 1～6 の範囲にありません。", 6, 99},
      {"more lifts than the tables hold", ".cm", "   21    4\r\n",
       "Error Number =  9\rリフト数（21）が 0～20 の範囲にありません。", -1, 99},
      {"an age that is not a number", ".-pt", "0.5\r\nx\r\n", "Error Number =  13\r型が一致しません。", 6, 99},
      {"no bar file", ".bar", "-", "Error Number =  53\rファイルが見つかりません。", 6, 99},
      {"a bar number above 500", ".bar", "1, 100, 50, 387\r\n501, 1, 1, 1\r\n",
       "Error Number =  9\r鉄筋番号（501）が 0～500 の範囲にありません。", 6, 1},
      {"a bar number below 0", ".bar", "-1, 1, 1, 1\r\n",
       "Error Number =  9\r鉄筋番号（-1）が 0～500 の範囲にありません。", 6, 99},
      {"a bar record cut short", ".bar", "3, 100, 50, 387\r\n4, 100\r\n",
       "Error Number =  62\rファイルにこれ以上データがありません。", 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteRegion();
    if (c.text == "-")
      std::filesystem::remove(File(c.file));
    else
      WriteBytes(File(c.file), c.text);
    ThermalMesh& m = Model();
    m.NodeCount = -1;
    m.BarCount = 99;
    ui->messages.clear();
    EXPECT_FALSE(ReadRegionMeshSteps());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, c.box + "\r" + File(c.file));
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(m.NodeCount, c.nodes);
    EXPECT_EQ(m.BarCount, c.bars);
    EXPECT_FALSE(ui->busyCursor);
  }
}

// More nodes than the tables hold: the nodes up to the capacity are loaded and the failure
// is reported at the next one.
TEST_F(RegionMeshTest, NodesBeyondTheCapacityAreReportedAtTheFirstOneThatDoesNotFit) {
  std::string mesh = "    1    1\r\n    1\r\n 3001    1\r\n";
  for (int u = 1; u <= 3001; ++u) mesh += std::to_string(u) + " " + std::to_string(u) + ".5 7\r\n";
  WriteBytes(File(".cm"), mesh);
  EXPECT_FALSE(ReadRegionMeshSteps());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Error Number =  9\r節点数（3001）が 0～3000 の範囲にありません。\r" + File(".cm"));
  EXPECT_EQ(Model().NodeCount, 3000);
  EXPECT_EQ(Model().NodeX(3000), 3000.5);
}

// A region of every step of a run at the capacity has MaxSteps + 1 ages; one more is an
// index failure.
TEST_F(RegionMeshTest, AgesOfEveryStepOfAFullRunFit) {
  WriteRegion();
  std::string ages;
  for (int k = 1; k <= 10001; ++k) ages += "1.25\r\n";
  WriteBytes(File(".-pt"), ages);
  ASSERT_TRUE(ReadRegionMeshSteps());
  EXPECT_EQ(Model().StepHours(10001), 30);
  WriteBytes(File(".-pt"), ages + "1.25\r\n");
  EXPECT_FALSE(ReadRegionMeshSteps());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  9\r", 0), 0u);
}

TEST(RebarTable, RaisesAtTheFailingRecordKeepingTheRowsBefore) {
  testsupport::TempDir dir;
  ResetModel();
  const std::string path = dir.file("x.bar");
  WriteBytes(path, "5 1 2 3\r\n6 4 x 6\r\n");
  try {
    ReadRebarTable(path);
    FAIL() << "no failure";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrTypeMismatch);
  }
  EXPECT_EQ(Model().BarCount, 6);
  EXPECT_EQ(Model().BarTable(5, 3), 3);
  EXPECT_EQ(Model().BarTable(6, 1), 4);
}

}  // namespace
