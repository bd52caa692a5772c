// The readers of the region methods' results: CP histories with their crack rows, hybrid
// stress and crack-width histories, surface crack indices.
#include "pictures/stress_results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "pictures/max_stress.h"
#include "pictures/picture_test_support.h"
#include "pictures/stress_fixtures.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

using pictures::PictureData;
using stressfixture::CPRow;
using stressfixture::FreeRecord;
using stressfixture::RegionHead;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kNotFound = "ファイルが見つかりません。";

class StressResults : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
  }
  std::string Base() const { return dir.file("r"); }
  void Write(const std::string& ext, const std::string& bytes) const { testsupport::WriteBytes(Base() + ext, bytes); }
  // ".pst" and ".pci" from rows of (age, stresses, crack indices).
  struct Row {
    double age;
    std::vector<double> stress, index;
  };
  void WriteCP(const std::vector<Row>& rows) const {
    std::string pst, pci;
    for (const Row& r : rows) {
      pst += CPRow(r.age, r.stress, false);
      pci += CPRow(r.age, r.index, true);
    }
    Write(".pst", pst);
    Write(".pci", pci);
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  PictureData data;
};

TEST_F(StressResults, CPRangeFromTheStressesRead) {
  // One lift of three steps, two nodes: records for steps 2 and 3.
  const struct {
    double a, b, bottom, top;
  } cases[] = {{-2.5, 3.2, 0, 4}, {1.5, 12.0, 0, 20}, {10.0, 23.4, 10, 30}, {-3.0, -1.0, 0, 0}};
  for (const auto& c : cases) {
    Write(".cm", RegionHead(3, {3}, 2, 1));
    Write(".nnn", "2 1\r\n");
    WriteCP({{1.0, {c.a, c.b}, {5, 5}}, {2.0, {c.b, c.a}, {5, 5}}});
    data = PictureData{};
    ASSERT_TRUE(pictures::ReadCPMStress(Base(), data));
    EXPECT_EQ(data.StressRangeBottom, c.bottom) << c.a << " " << c.b;
    EXPECT_EQ(data.StressRangeTop, c.top) << c.a << " " << c.b;
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StressResults, CPRecordsFollowTheLiftStages) {
  // Lifts of 3 and 4 steps; lift 1 uses nodes 1..12, lift 2 nodes 1..20. Steps 2 and 3 carry
  // 12 values, steps 4..7 20; step 1 has none. Node n at step s holds s + n / 100.
  Write(".cm", RegionHead(7, {3, 4}, 20, 8));
  Write(".nnn", "12 4\r\n20 8\r\n");
  std::vector<Row> rows;
  for (int s = 2; s <= 7; ++s) {
    Row r{0.5 * s, {}, {}};
    for (int n = 1; n <= (s <= 3 ? 12 : 20); ++n) {
      r.stress.push_back(s + n / 100.0);
      r.index.push_back(n == 1 && s == 2 ? -0.8 : n == 2 && s == 2 ? 0.0 : 1.25);
    }
    rows.push_back(r);
  }
  WriteCP(rows);
  ASSERT_TRUE(pictures::ReadCPMStress(Base(), data));
  EXPECT_TRUE(data.StressLoaded);
  EXPECT_EQ(data.ResultLastStep, 7);
  EXPECT_EQ(data.ResultNodeCount, 20);
  EXPECT_EQ(data.RegionLiftStageTable(2, 1), 4);
  EXPECT_EQ(data.RegionLiftStageTable(1, 2), 12);
  EXPECT_EQ(data.RegionLiftStageTable(2, 3), 8);
  EXPECT_FLOAT_EQ(data.StressHistory(12, 3), 3.12f);
  EXPECT_EQ(data.StressHistory(13, 3), 0.0f);  // not yet placed
  EXPECT_EQ(data.CrackIndexHistory(13, 3), 20.0f);
  EXPECT_FLOAT_EQ(data.StressHistory(1, 4), 4.01f);
  EXPECT_FLOAT_EQ(data.StressHistory(20, 7), 7.20f);
  EXPECT_EQ(data.ResultTime(7), 3.5);
  // Step 1 has no record: age 0, stresses 0, crack indices 20.
  EXPECT_EQ(data.ResultTime(1), 0.0);
  EXPECT_EQ(data.StressHistory(5, 1), 0.0f);
  EXPECT_EQ(data.CrackIndexHistory(5, 1), 20.0f);
  // Compression (a negative index) is stored as 20; 0 stays.
  EXPECT_EQ(data.CrackIndexHistory(1, 2), 20.0f);
  EXPECT_EQ(data.CrackIndexHistory(2, 2), 0.0f);
  EXPECT_EQ(data.CrackIndexHistory(3, 2), 1.25f);
}

TEST_F(StressResults, CPFilesOfOneLiftOfFiveSteps) {
  // Four records (steps 2..5) make the files complete. Three in both are the set of a run
  // stopped after step 4, read as it is; three in the stress file alone are a short file,
  // reported, with the range taken from what was read.
  const struct {
    int records, crackRecords;
    bool ok, stopped;
  } cases[] = {{4, 4, true, false}, {3, 3, true, true}, {3, 4, false, false}};
  for (const auto& c : cases) {
    Write(".cm", RegionHead(5, {5}, 1, 1));
    Write(".nnn", "1 1\r\n");
    std::vector<Row> rows;
    for (int r = 0; r < c.records; ++r) rows.push_back({1.0 + r, {r == 1 ? 14.0 : 2.0}, {3.0}});
    WriteCP(rows);
    std::string pci;
    for (int r = 0; r < c.crackRecords; ++r) pci += CPRow(1.0 + r, {3.0}, true);
    Write(".pci", pci);
    data = PictureData{};
    ui->messages.clear();
    const bool ok = pictures::ReadCPMStress(Base(), data);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(data.StressLoaded, c.ok);
    EXPECT_EQ(data.PartialResults, c.stopped);
    EXPECT_EQ(data.ResultLastStep, c.records + 1);
    EXPECT_EQ(data.StressRangeTop, 20);
    if (!c.ok) {
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_THAT(ui->messages[0].text, StartsWith("Error Number =  62"));
      EXPECT_THAT(ui->messages[0].text, HasSubstr(".pst"));
    } else {
      EXPECT_TRUE(ui->messages.empty());
    }
  }
}

// A CP run stopped part-way (a crack it cannot compute, a failure of its computation)
// keeps the rows of the steps before the stop, whole in both files: they are read without a
// box and offer only their steps. A file that ends inside a row, or ends alone, is damaged
// and still reported, naming the file and what was read.
TEST_F(StressResults, CPFilesEndingTogetherAtARowAreAStoppedRunsSet) {
  // Lifts of 3 and 4 steps (nodes 1..12, then 1..20) over 8 steps: the run writes rows for
  // steps 2..8, the last in lift 2's stage. Step 4 cracks: its row twice, the same age.
  // Node n at step s holds s + n / 100.
  auto rowOf = [](int step, double age, double shift) {
    Row r{age, {}, {}};
    for (int n = 1; n <= (step <= 3 ? 12 : 20); ++n) {
      r.stress.push_back(step + n / 100.0 + shift);
      r.index.push_back(1.25);
    }
    return r;
  };
  std::vector<Row> rows;
  for (int s = 2; s <= 8; ++s) {
    rows.push_back(rowOf(s, 0.5 * s, 0));
    if (s == 4) rows.push_back(rowOf(s, 0.5 * s, -3.0));  // after the crack
  }
  std::vector<std::string> pstRows, pciRows;
  for (const Row& r : rows) {
    pstRows.push_back(CPRow(r.age, r.stress, false));
    pciRows.push_back(CPRow(r.age, r.index, true));
  }
  auto first = [](const std::vector<std::string>& all, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += all[i];
    return s;
  };
  const std::string wholePst = first(pstRows, pstRows.size()), wholePci = first(pciRows, pciRows.size());
  const struct {
    const char* what;
    std::string pst, pci;
    int lastStep;     // the last step offered
    const char* box;  // the file the box names, or nullptr for none
  } cases[] = {
      {"whole", wholePst, wholePci, 8, nullptr},
      {"stopped after step 3, in lift 1's stage", first(pstRows, 2), first(pciRows, 2), 3, nullptr},
      {"stopped at the crack, its row before the crack kept", first(pstRows, 3), first(pciRows, 3), 4, nullptr},
      {"stopped after step 6", first(pstRows, 6), first(pciRows, 6), 6, nullptr},
      {"stopped before any row", "", "", 0, nullptr},
      {"blank lines after the last row", first(pstRows, 6) + "\r\n  \r\n", first(pciRows, 6) + "\r\n", 6, nullptr},
      {"the stress file alone a row short", first(pstRows, 6), wholePci, 6, ".pst"},
      {"the crack-index file alone a row short", wholePst, first(pciRows, 6), 6, ".pci"},
      {"the stress file cut inside a row", first(pstRows, 6) + pstRows[6].substr(0, 37), first(pciRows, 7), 6, ".pst"},
      {"both cut after a row's age", first(pstRows, 6) + pstRows[6].substr(0, 7),
       first(pciRows, 6) + pciRows[6].substr(0, 7), 6, ".pst"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(".cm", RegionHead(8, {3, 4}, 20, 8));
    Write(".nnn", "12 4\r\n20 8\r\n");
    Write(".pst", c.pst);
    Write(".pci", c.pci);
    data = PictureData{};
    ui->messages.clear();
    EXPECT_EQ(pictures::ReadCPMStress(Base(), data), c.box == nullptr);
    EXPECT_EQ(data.ResultLastStep, c.lastStep);
    EXPECT_EQ(data.PartialResults, c.box == nullptr && c.lastStep < 8);
    if (c.box) {
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_THAT(ui->messages[0].text, StartsWith("Error Number =  62"));
      EXPECT_THAT(ui->messages[0].text, HasSubstr(Base() + c.box));
      EXPECT_THAT(ui->messages[0].text, HasSubstr("ステップの記録"));
    } else {
      EXPECT_TRUE(ui->messages.empty());
    }
    // The steps read hold their rows, the crack's second row on top; the range covers them
    // (the highest, below 10, is the last step's: its top is that + 1, floored).
    if (c.lastStep >= 3) {
      EXPECT_FLOAT_EQ(data.StressHistory(12, 3), 3.12f);
      EXPECT_EQ(data.StressRangeTop, c.lastStep + 1);
    }
    if (c.lastStep >= 5) {
      EXPECT_FLOAT_EQ(data.StressHistory(1, 4), 1.01f);
    }
    // The maxima are taken over the steps read, the row the crack replaced included.
    ASSERT_TRUE(pictures::ReadMaxStressC(Base(), data));
    if (c.lastStep >= 4) {
      EXPECT_FLOAT_EQ(static_cast<float>(data.NodeMaxStress(1, 1)), c.lastStep + 0.01f);
    }
  }
}

TEST_F(StressResults, ACrackRowReplacesItsStepAndTheLaterStepsStayInPlace) {
  // One lift of five steps, two nodes; the CP run cracks at step 3 and again at step 5, the
  // last, writing each crack step's row twice with the same age.
  Write(".cm", RegionHead(5, {5}, 2, 1));
  Write(".nnn", "2 1\r\n");
  WriteCP({{1.0, {1.0, 0.5}, {4.0, 4.0}},
           {2.0, {12.0, 0.7}, {0.8, 1.5}},  // step 3 before the crack
           {2.0, {0.2, 0.9}, {3.0, 0.4}},   // step 3 after it
           {3.0, {2.0, 1.0}, {2.0, 2.0}},
           {4.0, {2.5, 1.2}, {2.0, 2.0}},
           {4.0, {0.1, 1.1}, {2.0, 2.0}}});
  ASSERT_TRUE(pictures::ReadCPMStress(Base(), data));
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(data.ReplacedRows, 2);
  EXPECT_FLOAT_EQ(data.StressHistory(1, 3), 0.2f);
  EXPECT_FLOAT_EQ(data.CrackIndexHistory(2, 3), 0.4f);
  EXPECT_FLOAT_EQ(data.StressHistory(1, 4), 2.0f);  // not shifted a step late
  EXPECT_EQ(data.ResultTime(4), 3.0);
  EXPECT_FLOAT_EQ(data.StressHistory(1, 5), 0.1f);
  // What the crack replaced is kept for the maxima, and the range saw it.
  EXPECT_DOUBLE_EQ(data.ReplacedRowMaxStress(1, 1), 12.0);
  EXPECT_EQ(data.ReplacedRowMaxStress(1, 2), 2.0);
  EXPECT_EQ(data.ReplacedRowMaxStress(1, 3), 3);
  EXPECT_FLOAT_EQ(static_cast<float>(data.ReplacedRowMinCrackIndex(1, 1)), 0.8f);
  EXPECT_EQ(data.StressRangeTop, 20);
}

TEST_F(StressResults, CPReportsAMissingFileAndKeepsTheRange) {
  Write(".cm", RegionHead(3, {3}, 2, 1));
  WriteCP({{1.0, {1, 2}, {5, 5}}, {2.0, {1, 2}, {5, 5}}});
  data.StressRangeBottom = -7, data.StressRangeTop = 7;
  EXPECT_FALSE(pictures::ReadCPMStress(Base(), data));  // no ".nnn"
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, kNotFound);
  EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
  EXPECT_EQ(data.StressRangeTop, 7);
  EXPECT_FALSE(data.StressLoaded);
  EXPECT_FALSE(ui->busyCursor);
}

// The two files are read alternately: a crack-index row cut short is reported in ".pci",
// not in the stress file read just before it.
TEST_F(StressResults, AShortCrackIndexRowNamesItsFile) {
  Write(".cm", RegionHead(5, {4}, 2, 1));
  Write(".nnn", "    2    1\r\n");
  std::string pst, pci;
  for (int s = 2; s <= 4; ++s) {
    pst += CPRow(s, {1.0 * s, 2.0}, false);
    if (s < 4) pci += CPRow(s, {0.5, 0.6}, true);
  }
  pci += "   4.00  5.00E-01\r\n";
  Write(".pst", pst);
  Write(".pci", pci);
  EXPECT_FALSE(pictures::ReadCPMStress(Base(), data));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find(".pci"), std::string::npos) << ui->messages[0].text;
  EXPECT_EQ(ui->messages[0].text.find(".pst"), std::string::npos) << ui->messages[0].text;
}

// CP results of a region the mesh no longer is (the surface method's mesh item has
// rewritten ".cm" with the whole section since the run) are refused, naming both files.
TEST_F(StressResults, CPResultsOfAnotherRegionAreRefused) {
  const struct {
    std::string mesh;
    const char* stages;
  } cases[] = {
      {RegionHead(7, {7}, 20, 8), "12 4\r\n20 8\r\n"},      // one lift now: a line too many
      {RegionHead(7, {3, 4}, 30, 12), "12 4\r\n20 8\r\n"},  // more elements than the run's
  };
  for (const auto& c : cases) {
    Write(".cm", c.mesh);
    Write(".nnn", c.stages);
    WriteCP({{1.0, {1, 2}, {5, 5}}, {2.0, {1, 2}, {5, 5}}});
    data = PictureData{};
    ui->messages.clear();
    EXPECT_FALSE(pictures::ReadCPMStress(Base(), data));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_THAT(ui->messages[0].text, HasSubstr(Base() + ".nnn"));
    EXPECT_THAT(ui->messages[0].text, HasSubstr(Base() + ".cm"));
    EXPECT_FALSE(data.StressLoaded);
    EXPECT_TRUE(data.ResultsRefused);  // the window is not to open on them
  }
  // Results of this region that are only cut short are shown as far as they go.
  Write(".cm", RegionHead(7, {3, 4}, 20, 8));
  Write(".nnn", "12 4\r\n20 8\r\n");
  Write(".pst", "");
  EXPECT_FALSE(pictures::ReadCPMStress(Base(), data));
  EXPECT_FALSE(data.ResultsRefused);
}

TEST_F(StressResults, RegionHeadCountsAreCheckedBeforeAnythingIsAllocated) {
  const struct {
    std::string head;
    const char* says;
  } cases[] = {
      {RegionHead(5, {5}, 30000, 1), "節点数 30000"},
      {RegionHead(5, {5}, 10, 30000), "要素数 30000"},
      {RegionHead(4, {3, 3}, 10, 1), "リフトのステップ数の合計 6"},
      {RegionHead(20000, {3}, 10, 1), "ステップ数 20000"},
      {"0 5\r\n1 1\r\n", "リフト数 0"},
  };
  for (const auto& c : cases) {
    Write(".cm", c.head);
    Write(".nnn", "1 1\r\n");
    WriteCP({});
    data = PictureData{};
    ui->messages.clear();
    EXPECT_FALSE(pictures::ReadCPMStress(Base(), data));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_THAT(ui->messages[0].text, HasSubstr(c.says));
    EXPECT_FALSE(data.StressHistory.Allocated());
  }
}

class HybridResults : public StressResults {
 protected:
  // Two lifts of two steps: lift 1's element uses nodes 1..4, lift 2's nodes 3..6.
  void SetUp() override {
    StressResults::SetUp();
    data = picturetest::MeshData({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2}}, {{1, 2, 3, 4, 1}, {4, 3, 5, 6, 2}});
    Write(".cm", RegionHead(4, {2, 2}, 6, 2));
  }
  // Step s's record: node n holds 0.01 n + 0.001 s; nodes 5 and 6 hold 50 while absent.
  static std::string Records(int count) {
    std::string s;
    for (int step = 1; step <= count; ++step) {
      std::vector<double> v;
      for (int n = 1; n <= 6; ++n) v.push_back(n > 4 && step <= 2 ? 50.0 : 0.01 * n + 0.001 * step);
      s += FreeRecord(step * 1.5, v);
    }
    return s;
  }
};

TEST_F(HybridResults, CrackWidthsAreDoubledAndOnlyPlacedNodesColour) {
  Write(".dis", Records(4));
  ASSERT_TRUE(pictures::ReadHyCPPost(Base(), 1, data));
  EXPECT_EQ(data.RegionLiftStageTable(1, 2), 4);
  EXPECT_EQ(data.RegionLiftStageTable(1, 3), 1);
  EXPECT_EQ(data.RegionLiftStageTable(2, 2), 6);
  EXPECT_FLOAT_EQ(data.StressHistory(3, 2), 2 * 0.032f);
  EXPECT_EQ(data.StressHistory(5, 1), 100.0f);  // read and kept, but not in the range
  EXPECT_EQ(data.ResultTime(4), 6.0);           // the age is not doubled
  EXPECT_EQ(data.CrackIndexHistory(2, 3), 20.0f);
  // Widths 0.011..0.064 read, doubled to at most 0.128: 0..1.
  EXPECT_EQ(data.StressRangeBottom, 0);
  EXPECT_EQ(data.StressRangeTop, 1);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(HybridResults, AFileOneRecordShortIsComplete) {
  // The mesh has 4 steps; the external program writes 3 records.
  const struct {
    int records;
    bool ok;
    int last;
  } cases[] = {{4, true, 4}, {3, true, 3}, {2, false, 2}};
  for (const auto& c : cases) {
    Write(".scs", Records(c.records));
    ui->messages.clear();
    EXPECT_EQ(pictures::ReadHyCPPost(Base(), 0, data), c.ok) << c.records;
    EXPECT_EQ(data.StressLoaded, c.ok);
    EXPECT_EQ(data.ResultLastStep, c.last);
    EXPECT_EQ(ui->messages.size(), c.ok ? 0u : 1u);
    EXPECT_FLOAT_EQ(data.StressHistory(6, 2), 50.0f);
  }
}

TEST_F(HybridResults, AMissingFileLeavesNoStaleHistory) {
  Write(".scs", Records(4));
  ASSERT_TRUE(pictures::ReadHyCPPost(Base(), 0, data));
  // A new mesh head, and no result file beside it.
  Write(".cm", RegionHead(9, {9}, 3, 1));
  std::remove((Base() + ".scs").c_str());
  EXPECT_FALSE(pictures::ReadHyCPPost(Base(), 0, data));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, kNotFound);
  EXPECT_EQ(data.NodeCount, 3);
  EXPECT_FALSE(data.StressHistory.Allocated());
  EXPECT_FALSE(data.StressLoaded);
}

TEST_F(StressResults, SurfaceCrackIndicesOfEveryStepButTheLast) {
  // ".tmp" counts 10 steps: 9 records of the 98 elements of the first stage of ".dat".
  Write(".inp", "1 2 3\r\n");
  Write(".tmp", "4 10\r\n");
  Write(".dat", "3\r\n120 98 4 1 3 9 2\r\n");
  std::string hci;
  for (int s = 1; s <= 9; ++s) {
    std::vector<double> v;
    for (int n = 1; n <= 98; ++n) v.push_back(n == 7 ? -0.5 : s + n / 1000.0);
    hci += FreeRecord(s * 2.0, v);
  }
  for (const bool complete : {true, false}) {
    Write(".hci", complete ? hci : hci.substr(0, hci.size() / 2));
    data = PictureData{};
    ui->messages.clear();
    EXPECT_EQ(pictures::ReadSurfaceCrackIndex(Base(), data), complete);
    EXPECT_EQ(data.StepCount, 9);
    EXPECT_EQ(data.BarCount, 3);
    EXPECT_EQ(data.CrackIndexHistory.UBound1(), 98);
    EXPECT_EQ(data.CrackIndexHistory.UBound2(), 11);
    EXPECT_FLOAT_EQ(data.CrackIndexHistory(98, 1), 1.098f);
    EXPECT_EQ(data.CrackIndexHistory(7, 1), -0.5f);  // kept as read
    if (complete) {
      EXPECT_FLOAT_EQ(data.CrackIndexHistory(98, 9), 9.098f);
      EXPECT_EQ(data.ResultLastStep, 9);
      EXPECT_TRUE(ui->messages.empty());
    } else {
      EXPECT_LT(data.ResultLastStep, 9);
      EXPECT_EQ(ui->messages.size(), 1u);
    }
  }
}

}  // namespace
