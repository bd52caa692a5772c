// The temperature history and maximum-temperature readers of the picture window.
#include "pictures/thermal_results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "heat/heat_deck_writer.h"
#include "heat/heat_engine.h"
#include "heat/heat_result_records.h"
#include "heat/heat_run.h"
#include "heat/result_files.h"
#include "model/model.h"
#include "pictures/picture_mesh.h"
#include "pictures/picture_test_support.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

using pictures::PictureData;
using picturetest::AllRecords;
using picturetest::HistoryText;
using picturetest::LiftRow;
using ::testing::HasSubstr;

class ThermalResults : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
  }
  std::string Base() const { return dir.file("t"); }
  void WriteHistory(const std::string& text) { testsupport::WriteBytes(Base() + ".tmp", text); }
  void WriteMaxima(const std::vector<double>& maxima, int count = -1, int elements = 7) {
    model::Array2<double> table(static_cast<int>(maxima.size()), 2);
    for (std::size_t i = 0; i < maxima.size(); ++i) {
      table(static_cast<int>(i) + 1, 1) = maxima[i];
      table(static_cast<int>(i) + 1, 2) = 0.5 * (i + 1);
    }
    heat::WriteMaximumTemperatures(Base() + ".mtp", static_cast<int>(maxima.size()), elements, table);
    if (count >= 0) {  // a header that promises other than the records hold
      std::string bytes = testsupport::ReadBytes(Base() + ".mtp");
      bytes.replace(0, bytes.find("\r\n"), std::to_string(count) + " " + std::to_string(elements));
      testsupport::WriteBytes(Base() + ".mtp", bytes);
    }
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  PictureData data;
};

TEST_F(ThermalResults, ColourRangesFromTheExtremesRead) {
  // One lift of two nodes over steps 0..1: the four temperatures set low and high.
  const struct {
    double a, b;
    double bottom, top;
  } cases[] = {
      {12.3, 57.8, 10, 60}, {5.0, 10.0, 0, 20},    {20.0, 30.0, 20, 40},     {5.0, 9.99, 0, 10},
      {0.25, 0.5, 0, 1},    {-3.2, 15.0, -10, 20}, {120.0, 150.0, 100, 160}, {-5.0, -1.0, -10, 1},
  };
  for (const auto& c : cases) {
    const std::vector<LiftRow> lifts = {{0, 2, 1}};
    WriteHistory(HistoryText(1, lifts, AllRecords(1, lifts, [&](int j, int) { return j == 1 ? c.a : c.b; })));
    data = PictureData{};
    ASSERT_TRUE(pictures::ReadTemperatureHistory(Base(), data));
    EXPECT_EQ(data.TempRangeBottom, c.bottom) << c.a << " " << c.b;
    EXPECT_EQ(data.TempRangeTop, c.top) << c.a << " " << c.b;
    EXPECT_TRUE(data.TemperaturesLoaded);
  }
  EXPECT_TRUE(ui->messages.empty());
  // The rounding alone, with the values that sit on a boundary.
  EXPECT_EQ(pictures::TemperatureRange(20.0, 30.0).bottom, 20);
  EXPECT_EQ(pictures::TemperatureRange(100.0, 0.0).top, 1);
}

TEST_F(ThermalResults, RecordsGoWhereTheirStepNumbersSay) {
  // Lifts at steps 0 and 5 of 9: steps 0..4 list stage 1's 4 nodes, 5..9 stage 2's 6.
  const std::vector<LiftRow> lifts = {{0, 4, 1}, {5, 6, 2}};
  const auto records = AllRecords(9, lifts, [](int j, int k) { return 10.0 + j + 0.5 * k; });
  ASSERT_EQ(records.size(), 10u);
  WriteHistory(HistoryText(9, lifts, records));
  ASSERT_TRUE(pictures::ReadTemperatureHistory(Base(), data));
  EXPECT_EQ(data.LiftCount, 2);
  EXPECT_EQ(data.StepCount, 9);
  EXPECT_EQ(data.StepsRead, 10);
  EXPECT_EQ(data.LiftStageTable(2, 1), 5);
  EXPECT_EQ(data.LiftStageTable(3, 1), 9);
  EXPECT_EQ(data.LiftStageTable(2, 3), 2);
  EXPECT_EQ(data.NodeTemperature.UBound1(), 6);
  EXPECT_EQ(data.NodeTemperature(4, 4), 16.0f);
  EXPECT_EQ(data.NodeTemperature(5, 4), 0.0f);  // not yet placed
  EXPECT_EQ(data.NodeTemperature(6, 9), 20.5f);
  EXPECT_EQ(data.ResultTime(9), 2.25);

  // A lift starting where the next starts has no records of its own.
  const std::vector<LiftRow> empty = {{0, 2, 1}, {3, 3, 2}, {3, 4, 3}};
  WriteHistory(HistoryText(4, empty, AllRecords(4, empty, [](int, int) { return 20.0; })));
  data = PictureData{};
  ASSERT_TRUE(pictures::ReadTemperatureHistory(Base(), data));
  EXPECT_EQ(data.StepsRead, 5);
}

TEST_F(ThermalResults, BadHistoriesAreReportedWithTheFileAndTheValuesReadKept) {
  const std::vector<LiftRow> lifts = {{0, 4, 1}, {5, 6, 2}};
  const std::string good = HistoryText(9, lifts, AllRecords(9, lifts, [](int j, int k) { return 12.0 + j + k; }));

  // Cut in the middle of step 7's record: steps 0..6 stay, the range covers them.
  const std::size_t cut = good.find("\r\n    7 ") + 19 + 3 * 12;  // three values of step 7
  WriteHistory(good.substr(0, cut));
  EXPECT_FALSE(pictures::ReadTemperatureHistory(Base(), data));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  62\r"));
  EXPECT_THAT(ui->messages[0].text, HasSubstr(Base() + ".tmp"));
  EXPECT_FALSE(data.TemperaturesLoaded);
  EXPECT_EQ(data.StepsRead, 7);
  EXPECT_EQ(data.TempRangeBottom, 10);
  EXPECT_EQ(data.TempRangeTop, 30);  // highest read: 12 + 6 + 6 = 24 (step 7 not complete)
  EXPECT_FALSE(ui->busyCursor);

  // Headers beyond the capacities or against each other, a step outside the steps.
  const struct {
    std::string text;
    const char* what;
  } bad[] = {
      {"   25\r\n    9\r\n", "リフト数 25"},
      {"    1\r\n20000\r\n", "最終ステップ番号 20000"},
      {"    1\r\n    9\r\n    0 3001    1\r\n", "節点数 3001"},
      {"    2\r\n    9\r\n    0    8    1\r\n    5    6    2\r\n", "最後の段階より多い"},
      {"    2\r\n    9\r\n    0    4    1\r\n   12    6    2\r\n", "リフトの最初のステップ 12"},
      {"    1\r\n    9\r\n    0    1    1\r\n   12   0.5   20.0\r\n", "ステップ番号 12"},
  };
  for (const auto& b : bad) {
    ui->messages.clear();
    data = PictureData{};
    WriteHistory(b.text);
    EXPECT_FALSE(pictures::ReadTemperatureHistory(Base(), data)) << b.what;
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  9\r"));
    EXPECT_THAT(ui->messages[0].text, HasSubstr(b.what));
    EXPECT_LE(data.NodeTemperature.UBound1(), pictures::kMaxPictureNodes);
    EXPECT_LE(data.NodeTemperature.UBound2(), pictures::kMaxPictureSteps);
  }

  // No file: the file-error box.
  ui->messages.clear();
  EXPECT_FALSE(pictures::ReadTemperatureHistory(dir.file("none"), data));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。");
  EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
}

TEST_F(ThermalResults, MaximaRanges) {
  const struct {
    std::vector<double> maxima;
    double bottom, top;
  } cases[] = {
      {{23.4, 57.8, 30.0}, 20, 60}, {{25.0, 40.0}, 20, 50}, {{20.0, 35.0}, 20, 40},
      {{-0.5, 12.0}, -10, 20},      {{-3.0, 0.0}, -10, 10}, {{101.0, 140.0}, 100, 150},
  };
  for (const auto& c : cases) {
    WriteMaxima(c.maxima);
    data = PictureData{};
    ASSERT_TRUE(pictures::ReadMaxTemp(Base(), data));
    EXPECT_EQ(data.MaxTempRangeBottom, c.bottom) << c.maxima[0];
    EXPECT_EQ(data.MaxTempRangeTop, c.top) << c.maxima[0];
    EXPECT_EQ(data.ResultNodeCount, static_cast<int>(c.maxima.size()));
    EXPECT_EQ(data.ResultElementCount, 7);
    EXPECT_EQ(data.NodeMaxTemperature(2, 2), 1.0);
  }
  EXPECT_TRUE(ui->messages.empty());

  // More records than the count: the rest is not read. Fewer: reported, the range of
  // what was read.
  WriteMaxima({30.0, 45.0, 99.0}, 2);
  data = PictureData{};
  ASSERT_TRUE(pictures::ReadMaxTemp(Base(), data));
  EXPECT_EQ(data.MaxTempRangeTop, 50);
  WriteMaxima({30.0, 45.0}, 5);
  data = PictureData{};
  EXPECT_FALSE(pictures::ReadMaxTemp(Base(), data));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  62\r"));
  EXPECT_THAT(ui->messages[0].text, HasSubstr(Base() + ".mtp"));
  EXPECT_FALSE(data.MaxTempLoaded);
  EXPECT_EQ(data.MaxTempRangeBottom, 30);
  EXPECT_EQ(data.MaxTempRangeTop, 50);
  WriteMaxima({30.0}, 30000);
  ui->messages.clear();
  EXPECT_FALSE(pictures::ReadMaxTemp(Base(), data));
  EXPECT_THAT(ui->messages.at(0).text, HasSubstr("節点数 30000"));
}

// Two lifts of a 3 x 2 strip, the second placed at step 4 of 7.
heattest::DeckModel TwoLiftStrip() {
  heattest::DeckModel deck;
  deck.liftCount = 2;
  std::vector<int> top;
  for (int j = 1; j <= 2; ++j) {
    const heattest::Grid g =
        heattest::AddGrid(deck, 0, (j - 1) * 500.0, 500, 250, 3, 2, j, 18, j == 1 ? nullptr : &top);
    top = {g.Node(0, 2), g.Node(1, 2), g.Node(2, 2), g.Node(3, 2)};
    for (int e : g.element) deck.elements[e - 1].heat = true;
  }
  deck.edges.resize(2);
  deck.hours = {0, 12, 24, 36, 48, 60, 72, 96};
  deck.liftFirstStep = {0, 4};
  deck.ambient.assign(8, 15.0);
  deck.rise.assign(8, {0.0, 0.0});
  for (int k = 1; k < 8; ++k) {
    deck.rise[k][0] = 30 * (1 - std::exp(-0.03 * deck.hours[k]));
    deck.rise[k][1] = k >= 4 ? 30 * (1 - std::exp(-0.03 * (deck.hours[k] - 48))) : 0;
  }
  return deck;
}

TEST_F(ThermalResults, ReadsWhatTheHeatRunWrote) {
  const heattest::DeckModel deck = TwoLiftStrip();
  heattest::WriteDeck(deck, Base());
  ASSERT_TRUE(heat::RunThermalAnalysisHeadless(Base(), 0));

  ASSERT_TRUE(pictures::ReadTemperatureHistory(Base(), data));
  ASSERT_TRUE(pictures::ReadMaxTemp(Base(), data));
  const auto records = heattest::Records(testsupport::ReadBytes(Base() + ".tmp"), 4);
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(data.StepCount, 7);
  EXPECT_EQ(data.StepsRead, 8);
  for (const auto& r : records) {
    EXPECT_EQ(data.ResultTime(r.number), r.age);
    for (std::size_t j = 0; j < r.values.size(); ++j)
      EXPECT_EQ(data.NodeTemperature(static_cast<int>(j) + 1, r.number), static_cast<float>(r.values[j]));
  }
  // The maxima are the heat run's own, and every temperature lies in the history's range.
  const int nodes = heattest::StageSize(deck, 2).first;
  EXPECT_EQ(data.ResultNodeCount, nodes);
  EXPECT_EQ(data.ResultElementCount, 12);
  model::Array2<double> written(nodes, 2);
  heat::ReadMaximumTemperatures(Base() + ".mtp", nodes, written);
  for (int j = 1; j <= nodes; ++j) EXPECT_EQ(data.NodeMaxTemperature(j, 1), written(j, 1));
  for (const auto& r : records)
    for (double t : r.values) {
      EXPECT_GE(t, data.TempRangeBottom);
      EXPECT_LT(t, data.TempRangeTop);
    }

  // And the mesh of the same project sits under those nodes.
  pictures::PictureView view;
  ASSERT_TRUE(pictures::ReadPictureMesh("FEMThermalColor", Base(), data, view));
  EXPECT_EQ(data.NodeCount, nodes);
  EXPECT_EQ(data.LiftStageTable(2, 3), data.ElementCount);
}

// A heat run stopped part-way keeps whole records: a history that ends at the start of a
// record is read without a box, its steps only offered, the range over what it holds. (A
// history cut inside a record is reported: see above.)
TEST_F(ThermalResults, AHistoryEndingAtARecordIsThatOfAStoppedRun) {
  const std::vector<LiftRow> lifts = {{0, 4, 1}, {5, 6, 2}};
  const auto records = AllRecords(9, lifts, [](int j, int k) { return 12.0 + j + k; });
  const struct {
    int kept;           // records kept: steps 0..kept - 1
    double top;         // highest kept: 12 + the stage's nodes + the last step
    const char* blank;  // what follows the last record
  } cases[] = {
      {10, 30, ""},           // whole: 27
      {9, 30, ""},            // all but the last step's record: 26
      {7, 30, "\r\n"},        // into lift 2's stage: 24
      {3, 20, "  \r\n\r\n"},  // lift 1's stage only: 18
      {0, 7, ""},             // the header alone: the range keeps what it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    WriteHistory(
        HistoryText(9, lifts, std::vector<picturetest::HistoryRecord>(records.begin(), records.begin() + c.kept)) +
        c.blank);
    data = PictureData{};
    data.TempRangeBottom = -7, data.TempRangeTop = 7;
    ui->messages.clear();
    ASSERT_TRUE(pictures::ReadTemperatureHistory(Base(), data));
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_TRUE(data.TemperaturesLoaded);
    EXPECT_EQ(data.PartialResults, c.kept < 10);
    EXPECT_EQ(data.StepCount, 9);
    EXPECT_EQ(data.StepsRead, c.kept);
    EXPECT_EQ(data.TempRangeTop, c.top);
    EXPECT_EQ(data.TempRangeBottom, c.kept > 0 ? 10 : -7);
    if (c.kept > 0) {
      EXPECT_EQ(data.NodeTemperature(1, c.kept - 1), static_cast<float>(12 + 1 + c.kept - 1));
    }
    EXPECT_FALSE(ui->busyCursor);
  }
}

// The heat run itself stopped by a failure of its computation: what it kept is read as it
// stands. A run stopped in its first lift has made no maxima, and its set has no ".mtp":
// that is not told as a missing file. Once a lift is done the maxima belong to the set, and
// a missing ".mtp" is told.
TEST_F(ThermalResults, ReadsWhatAStoppedHeatRunKept) {
  const heattest::DeckModel deck = TwoLiftStrip();
  const struct {
    int failingStep;
    int records;  // steps 0..failingStep - 1
    bool maxima;
  } cases[] = {{6, 6, true}, {5, 5, true}, {4, 4, false}, {2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingStep);
    heattest::WriteDeck(deck, Base());
    std::remove((Base() + ".mtp").c_str());
    heat::Engine().StepObserver = [&] {
      if (model::Model().StepCounter == c.failingStep) platform::Raise(platform::kErrOverflow);
    };
    const bool ran = heat::RunThermalAnalysisHeadless(Base(), 0);
    heat::Engine().StepObserver = nullptr;
    ASSERT_FALSE(ran);
    ASSERT_EQ(std::filesystem::exists(Base() + ".mtp"), c.maxima);

    ui->messages.clear();
    data = PictureData{};
    ASSERT_TRUE(pictures::ReadTemperatureHistory(Base(), data));
    EXPECT_TRUE(data.PartialResults);
    EXPECT_EQ(data.StepCount, 7);
    EXPECT_EQ(data.StepsRead, c.records);
    const auto written = heattest::Records(testsupport::ReadBytes(Base() + ".tmp"), 4);
    ASSERT_EQ(written.size(), static_cast<std::size_t>(c.records));
    EXPECT_EQ(data.NodeTemperature(1, c.records - 1), static_cast<float>(written.back().values[0]));
    EXPECT_EQ(pictures::HeatRunStoppedBeforeItsMaxima(data), !c.maxima);
    EXPECT_EQ(pictures::ReadMaxTemp(Base(), data), c.maxima);
    EXPECT_EQ(data.MaxTempLoaded, c.maxima);
    EXPECT_TRUE(ui->messages.empty());
    if (c.maxima) {
      EXPECT_EQ(data.ResultNodeCount, heattest::StageSize(deck, 1).first);
      // The maxima of a finished lift are its set's: a missing one is told.
      std::remove((Base() + ".mtp").c_str());
      EXPECT_FALSE(pictures::ReadMaxTemp(Base(), data));
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。");
    }
  }
  // A whole history's maxima are never passed over.
  heattest::WriteDeck(deck, Base());
  ASSERT_TRUE(heat::RunThermalAnalysisHeadless(Base(), 0));
  std::remove((Base() + ".mtp").c_str());
  ui->messages.clear();
  data = PictureData{};
  ASSERT_TRUE(pictures::ReadTemperatureHistory(Base(), data));
  EXPECT_FALSE(data.PartialResults);
  EXPECT_FALSE(pictures::ReadMaxTemp(Base(), data));
  EXPECT_EQ(ui->messages.size(), 1u);
}

}  // namespace
