// The CP pictures read what the CP run writes: a run over the region's steps writes a row
// for every step but the first, and the picture reader and the maxima take every one of
// them, the last step's included; a run stopped at a crack keeps the rows before the stop,
// which the pictures and the graphs read as they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cp/cp_run.h"
#include "cp/cp_run_dataset.h"
#include "histories/history_data.h"
#include "model/model.h"
#include "pictures/max_stress.h"
#include "pictures/stopped_cp_run.h"
#include "pictures/stress_results.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

// The fields of a history row: the age, then one value per node.
std::vector<double> Fields(const std::string& line) {
  std::vector<double> out;
  const char* p = line.c_str();
  char* end = nullptr;
  for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
    out.push_back(v);
    p = end;
  }
  return out;
}

TEST(CPPictureRoundTrip, EveryRowOfTheRunIsReadTheLastStepIncluded) {
  testsupport::TempDir dir;
  model::ResetModel();
  model::InitConstants();
  model::InitModelArrays();
  const std::string base = dir.file("wall");
  model::Model().BasePath = base;
  // Two lifts of a 1 m wide wall (nodes 1..6 up to 1000 mm, 7..10 up to 2000), the second
  // placed at step 3 of 6, cooled 10 °C a step.
  constexpr int kSteps = 6;
  cptest::DataSet d;
  d.lifts = {{0, 500, 1000}, {1000, 1500, 2000}};
  d.bars = {{{500, 250, 100, 1, 2, 3, 4}, {500, 750, 100, 3, 4, 5, 6}},
            {{500, 1250, 100, 5, 6, 7, 8}, {500, 1750, 100, 7, 8, 9, 10}}};
  d.steps = kSteps;
  d.mk = {1, 3};
  d.temp = [](int, int s) { return 30.0 - 10.0 * s; };
  cptest::WriteDataSet(d);
  // The region mesh as the export writes it: the lifts' steps add up to the step count
  // less one (2 + 3 of steps 1..6).
  std::string cm = "    2    6\r\n    2    3\r\n   10    4\r\n";
  const double ys[] = {0, 500, 1000, 1500, 2000};
  char line[120];
  for (int l = 0; l < 5; ++l)
    for (int k = 0; k < 2; ++k) {
      std::snprintf(line, sizeof line, "%10d%10.1f%10.1f\r\n", l * 2 + k + 1, k * 1000.0, ys[l]);
      cm += line;
    }
  for (int e = 1; e <= 4; ++e) {
    const int b = (e - 1) * 2;
    std::snprintf(line, sizeof line, "%10d%10d%10d%10d%10d%10d\r\n", e, b + 1, b + 2, b + 4, b + 3, e <= 2 ? 1 : 2);
    cm += line;
  }
  testsupport::WriteBytes(base + ".cm", cm);
  testsupport::WriteBytes(base + ".nnn", "    6    2\r\n   10    4\r\n");
  cp::CPRunScript script;
  script.messageAnswers.assign(100, platform::MsgResult::No);
  ASSERT_EQ(cp::RunCPMAnalysisHeadless(base, script), cp::CPRunOutcome::Finished);

  const std::vector<std::string> rows = testsupport::CrlfLines(testsupport::ReadBytes(base + ".pst"));
  ASSERT_EQ(rows.size(), std::size_t{kSteps - 1});  // steps 2..6
  const std::vector<double> last = Fields(rows.back());
  ASSERT_EQ(last.size(), 11u);  // the age and the ten nodes of both lifts

  platform::ScopedFakeUI ui;
  pictures::PictureData data;
  ASSERT_TRUE(pictures::ReadCPMStress(base, data));
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(data.ResultLastStep, kSteps);
  EXPECT_DOUBLE_EQ(data.ResultTime(kSteps), last[0]);
  for (int n = 1; n <= 10; ++n) EXPECT_NEAR(data.StressHistory(n, kSteps), last[static_cast<std::size_t>(n)], 1e-3);

  // Cooling all the way: every node's largest stress is that of the last step.
  ASSERT_TRUE(pictures::ReadMaxStressC(base, data));
  for (int n = 1; n <= 10; ++n) {
    EXPECT_NEAR(data.NodeMaxStress(n, 1), last[static_cast<std::size_t>(n)], 1e-3) << n;
    EXPECT_DOUBLE_EQ(data.NodeMaxStress(n, 2), last[0]) << n;
  }
}

TEST(CPPictureRoundTrip, ARunStoppedAtACrackIsReadAsFarAsItWent) {
  testsupport::TempDir dir;
  const std::string base = dir.file("slab");
  cp::CPRunOutcome outcome{};
  const std::vector<std::string> boxes = stoppedcp::MakeProject(base, outcome);
  ASSERT_EQ(outcome, cp::CPRunOutcome::Stopped);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[2].find("この解析の結果ファイルには、中止までの結果が保存されています。"), std::string::npos);
  // Every history file holds the rows of steps 2..5, whole.
  for (const char* ext : {".pst", ".pci", ".pss", ".pwd"}) {
    const std::string bytes = testsupport::ReadBytes(base + ext);
    EXPECT_EQ(testsupport::CrlfLines(bytes).size(), std::size_t{stoppedcp::kLastStepKept - 1}) << ext;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << ext;
  }
  const std::vector<std::string> rows = testsupport::CrlfLines(testsupport::ReadBytes(base + ".pst"));
  const std::vector<double> last = Fields(rows.back());
  ASSERT_EQ(last.size(), 7u);  // the age and the six nodes

  // The picture: no box, the steps kept, the last one's values, maxima over them.
  platform::ScopedFakeUI ui;
  pictures::PictureData data;
  ASSERT_TRUE(pictures::ReadCPMStress(base, data));
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_TRUE(data.PartialResults);
  EXPECT_EQ(data.StepCount, stoppedcp::kSteps);
  EXPECT_EQ(data.ResultLastStep, stoppedcp::kLastStepKept);
  EXPECT_DOUBLE_EQ(data.ResultTime(stoppedcp::kLastStepKept), last[0]);
  for (int n = 1; n <= 6; ++n)
    EXPECT_NEAR(data.StressHistory(n, stoppedcp::kLastStepKept), last[static_cast<std::size_t>(n)], 1e-3);
  ASSERT_TRUE(pictures::ReadMaxStressC(base, data));
  for (int n = 1; n <= 6; ++n) EXPECT_NEAR(data.NodeMaxStress(n, 1), last[static_cast<std::size_t>(n)], 1e-3) << n;

  // The graphs: the four files read in step, as many records as they hold.
  histories::HistoryData history;
  histories::ReadCPMStressData(base, history);
  EXPECT_TRUE(history.Complete);
  EXPECT_TRUE(history.PartialResults);
  EXPECT_EQ(history.StepCount, stoppedcp::kLastStepKept - 1);
  EXPECT_DOUBLE_EQ(history.ResultTime(history.StepCount), last[0]);
  EXPECT_NEAR(history.StressHistory(1, history.StepCount), last[1], 1e-3);
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
