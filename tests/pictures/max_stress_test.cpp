// The all-period stress maxima and crack-index minima: from ".fmx", and derived from the CP
// and hybrid histories, the rows a crack replaced included.
#include "pictures/max_stress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "pictures/picture_test_support.h"
#include "pictures/stress_fixtures.h"
#include "pictures/stress_results.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

using pictures::PictureData;
using stressfixture::CPRow;
using stressfixture::RegionHead;
using ::testing::HasSubstr;

class MaxStress : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
  }
  std::string Base() const { return dir.file("m"); }
  void Write(const std::string& ext, const std::string& bytes) const { testsupport::WriteBytes(Base() + ext, bytes); }
  // Histories of one lift: stress[s - 1][n - 1] and index[s - 1][n - 1] at steps 1..,
  // ages 10 s.
  static PictureData Histories(const std::vector<std::vector<double>>& stress,
                               const std::vector<std::vector<double>>& index) {
    PictureData d;
    d.LiftCount = 1;
    d.StepCount = static_cast<int16_t>(stress.size());
    d.NodeCount = static_cast<int16_t>(stress[0].size());
    d.RegionLiftStageTable.ReDim(1, 3);
    d.RegionLiftStageTable(1, 3) = 1;
    d.StressHistory.ReDim(d.NodeCount, d.StepCount);
    d.CrackIndexHistory.ReDim(d.NodeCount, d.StepCount);
    d.ResultTime.ReDim(d.StepCount);
    for (int s = 1; s <= d.StepCount; ++s) {
      d.ResultTime(s) = 10.0 * s;
      for (int n = 1; n <= d.NodeCount; ++n) {
        d.StressHistory(n, s) = static_cast<float>(stress[s - 1][n - 1]);
        d.CrackIndexHistory(n, s) = static_cast<float>(index.empty() ? 20.0 : index[s - 1][n - 1]);
      }
    }
    d.ResultLastStep = d.StepCount;
    return d;
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  PictureData data;
};

TEST_F(MaxStress, MapRangeOfTheCPAndHybridMaxima) {
  // Two nodes, one step each: their maxima are the stresses.
  const struct {
    double a, b, bottom, top;
  } cases[] = {{0.1, 0.35, 0, 1}, {0.0, 9.99, 0, 10}, {0.0, 10.0, 0, 20},
               {0.0, 0.0, 0, 1},  {3.2, 15.0, 0, 20}, {12.0, 25.0, 10, 30}};
  for (const auto& c : cases) {
    data = Histories({{c.a, c.b}}, {});
    pictures::DeriveMaxStressC(data);
    EXPECT_EQ(data.MaxStressRangeBottom, c.bottom) << c.a << " " << c.b;
    EXPECT_EQ(data.MaxStressRangeTop, c.top) << c.a << " " << c.b;
  }
}

TEST_F(MaxStress, ExtremesKeepTheEarlierAgeAndTakeOnlyPositiveIndices) {
  // Node 1: stress 2, 5, 5, 1 and index 3, 0.5, 0.5, 4; node 2 never above 0, its indices 0
  // or negative.
  data = Histories({{2, -1}, {5, -2}, {5, 0}, {1, -3}}, {{3, 0}, {0.5, -1}, {0.5, 0}, {4, -0.2}});
  pictures::DeriveMaxStressC(data);
  EXPECT_EQ(data.NodeMaxStress(1, 1), 5.0);
  EXPECT_EQ(data.NodeMaxStress(1, 2), 20.0);
  EXPECT_EQ(data.NodeMinCrackIndex(1, 1), 0.5);
  EXPECT_EQ(data.NodeMinCrackIndex(1, 2), 20.0);
  EXPECT_EQ(data.NodeMaxStress(2, 1), 0.0);
  EXPECT_EQ(data.NodeMaxStress(2, 2), 0.0);
  EXPECT_EQ(data.NodeMinCrackIndex(2, 1), 20.0);
  EXPECT_EQ(data.NodeMinCrackIndex(2, 2), 0.0);
  EXPECT_EQ(data.ResultNodeCount, 2);
  EXPECT_EQ(data.ResultElementCount, 1);
}

TEST_F(MaxStress, TheRowsACrackReplacedCount) {
  // CP rows: step 3 written before and after a crack. Node 1's largest stress (12) and node
  // 2's smallest index (0.3) are in the replaced row; node 2's largest stress equals in the
  // replaced row and at step 5: the replaced row is earlier.
  Write(".cm", RegionHead(5, {5}, 2, 1));
  Write(".nnn", "2 1\r\n");
  std::string pst, pci;
  const struct {
    double age, s1, s2, i1, i2;
  } rows[] = {{1.0, 1.0, 0.5, 4, 4},
              {2.0, 12.0, 4.0, 2, 0.3},
              {2.0, 0.2, 0.9, 3, 0.6},
              {3.0, 2.0, 1.0, 2, 2},
              {4.0, 2.5, 4.0, 1.5, 2}};
  for (const auto& r : rows) {
    pst += CPRow(r.age, {r.s1, r.s2}, false);
    pci += CPRow(r.age, {r.i1, r.i2}, true);
  }
  Write(".pst", pst);
  Write(".pci", pci);
  ASSERT_TRUE(pictures::ReadCPMStress(Base(), data));
  ASSERT_TRUE(pictures::ReadMaxStressC(Base(), data));
  EXPECT_EQ(data.NodeMaxStress(1, 1), 12.0);
  EXPECT_EQ(data.NodeMaxStress(1, 2), 2.0);
  EXPECT_EQ(data.NodeMaxStress(2, 1), 4.0);
  EXPECT_EQ(data.NodeMaxStress(2, 2), 2.0);
  EXPECT_FLOAT_EQ(static_cast<float>(data.NodeMinCrackIndex(2, 1)), 0.3f);
  EXPECT_EQ(data.NodeMinCrackIndex(2, 2), 2.0);
  EXPECT_FLOAT_EQ(static_cast<float>(data.NodeMinCrackIndex(1, 1)), 1.5f);
  EXPECT_EQ(data.NodeMinCrackIndex(1, 2), 4.0);
  EXPECT_EQ(data.MaxStressRangeTop, 20);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(MaxStress, LiftTableRebuiltFromTheMeshWithLiftZero) {
  // Elements of lifts 0, 1, 2: row 1 covers lifts 0 and 1, row 2 everything.
  data = picturetest::MeshData({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2}, {1, 3}, {0, 3}},
                               {{1, 2, 3, 4, 0}, {4, 3, 5, 6, 1}, {6, 5, 7, 8, 2}});
  PictureData histories = Histories({{1, 1, 1, 1, 1, 1, 1, 1}}, {});
  data.StressHistory = histories.StressHistory;
  data.CrackIndexHistory = histories.CrackIndexHistory;
  data.ResultTime = histories.ResultTime;
  data.ResultLastStep = 1;
  Write(".cm", RegionHead(2, {1, 1}, 8, 3));
  ASSERT_TRUE(pictures::ReadMaxStressC(Base(), data));
  EXPECT_EQ(data.RegionLiftStageTable(1, 2), 6);
  EXPECT_EQ(data.RegionLiftStageTable(1, 3), 2);
  EXPECT_EQ(data.RegionLiftStageTable(2, 2), 8);
  EXPECT_EQ(data.ResultElementCount, 3);
  EXPECT_EQ(data.ResultNodeCount, 8);
}

TEST_F(MaxStress, WithoutHistoriesThereAreNoMaxima) {
  Write(".cm", RegionHead(2, {2}, 4, 1));
  EXPECT_FALSE(pictures::ReadMaxStressC(Base(), data));
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_FALSE(data.MaxStressLoaded);
  std::remove((Base() + ".cm").c_str());
  EXPECT_FALSE(pictures::ReadMaxStressC(Base(), data));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。");
}

TEST_F(MaxStress, FEMMaximaFile) {
  // Node i: stress, its age, index, its age. Extra records are not read.
  auto fmx = [](int count, const std::vector<double>& stresses) {
    std::string s = std::to_string(count) + " 7\r\n";
    for (std::size_t i = 0; i < stresses.size(); ++i)
      s += std::to_string(i + 1) + " " + model::FormatNumber(stresses[i], "0.0##") + " " + std::to_string(i + 3) +
           " 0.75 " + std::to_string(i + 5) + "\r\n";
    return s;
  };
  const struct {
    int count;
    std::vector<double> stresses;
    bool ok;
    double bottom, top;
  } cases[] =
      {
          {3, {23.4, 57.8, 40.0}, true, 20, 60}, {2, {-0.5, 40.0, 99.0}, true, -10, 50},
          {2, {0.0, -1.0}, true, -10, 10},       {2, {120.0, 150.0}, true, 100, 160},
          {3, {23.4, 57.8}, false, 20, 60},  // one record short: reported, range from what was read
      };
  for (const auto& c : cases) {
    Write(".fmx", fmx(c.count, c.stresses));
    data = PictureData{};
    ui->messages.clear();
    EXPECT_EQ(pictures::ReadMaxStressF(Base(), data), c.ok);
    EXPECT_EQ(data.MaxStressLoaded, c.ok);
    EXPECT_EQ(data.ResultNodeCount, c.count);
    EXPECT_EQ(data.ResultElementCount, 7);
    EXPECT_EQ(data.MaxStressRangeBottom, c.bottom) << c.stresses[0];
    EXPECT_EQ(data.MaxStressRangeTop, c.top) << c.stresses[0];
    EXPECT_EQ(data.NodeMaxStress(2, 2), 4.0);
    EXPECT_EQ(data.NodeMinCrackIndex(2, 1), 0.75);
    EXPECT_EQ(data.NodeMinCrackIndex(2, 2), 6.0);
    EXPECT_EQ(ui->messages.size(), c.ok ? 0u : 1u);
  }
  Write(".fmx", "30000 7\r\n");
  EXPECT_FALSE(pictures::ReadMaxStressF(Base(), data));
  EXPECT_THAT(ui->messages.back().text, HasSubstr("節点数 30000"));
}

}  // namespace
