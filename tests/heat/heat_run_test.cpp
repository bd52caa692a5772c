// The heat run on whole projects: files, record numbering, failures and the physics.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "heat/composite_heat_source.h"
#include "heat/heat_deck_writer.h"
#include "heat/heat_engine.h"
#include "heat/heat_result_records.h"
#include "heat/heat_run.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/recovery.h"
#include "resultfiles/settling.h"
#include "resultfiles/text_writer.h"
#include "resultfiles/texts.h"
#include "support/file_faults.h"
#include "support/test_support.h"

namespace {

using heattest::DeckEdge;
using heattest::DeckModel;
using ::testing::HasSubstr;
using ::testing::Not;

using heattest::Record;
using heattest::Records;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Records of a temperature file; value lines are those holding an exponent.
class HeatRun : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    heat::ResetEngine();
  }
  void TearDown() override { heat::SetCompositeHeatSource(nullptr); }

  std::string Base(const std::string& name) const { return dir.file(name); }
  std::string Read(const std::string& name) const { return testsupport::ReadBytes(dir.file(name)); }
  bool Run(const std::string& name, int solver) { return heat::RunThermalAnalysisHeadless(Base(name), solver); }
  // The heat run's result set, and earlier files of each of its members under a base name.
  static constexpr const char* kResultSet[] = {".out", ".tmp", ".del", ".qdt", ".mtp"};
  void WriteEarlierResults(const std::string& name) const {
    for (const char* ext : kResultSet) testsupport::WriteBytes(Base(name + ext), std::string("earlier") + ext);
  }
  std::string CopyStrip() {
    for (const char* ext : {".dat", ".stp"})
      std::filesystem::copy_file(testsupport::Fixture(std::string("heat-strip/strip") + ext),
                                 dir.file(std::string("strip") + ext));
    return "strip";
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

// ---- a hand-written one-lift project

constexpr const char* kStripListing =
    "節点の総数　－－－－－－－－－    6\r\n"
    "要素の総数　－－－－－－－－－    2\r\n"
    "１要素当りの節点数　－－－－－    4\r\n"
    "１節点当りの自由度数　－－－－    1\r\n"
    "使用するカウス積分点の数　－－    3\r\n"
    "ガウス積分点の総数  －－－－－    9\r\n"
    "次元の数　－－－－－－－－－－    2\r\n"
    "温度が規定されている節点の総数    1\r\n"
    "内部発熱を有する要素の総数－－    1\r\n"
    "熱伝達境界を有する要素の総数－    1\r\n"
    "\r\n"
    "***** 節点座標 ***** \r\n"
    "\r\n"
    "    Node No           x-directon          y-direction \r\n"
    "         1                 0.0                 0.0\r\n"
    "         2                 1.0                 0.0\r\n"
    "         3                 2.0                 0.0\r\n"
    "         4                 0.0                 1.0\r\n"
    "         5                 1.0                 1.0\r\n"
    "         6                 2.0                 1.0\r\n"
    "\r\n"
    "***** 要素構成節点番号と材料定数 *****\r\n"
    "\r\n"
    "Element No.  (1)  (2)  (3)  (4)  リフト番号　　熱伝導率　　密度　　比熱　　厚さ\r\n"
    "         1    1    2    5    4         1   2.430E+00   2.400E+03   1.000E+00   1.000E+00\r\n"
    "         2    2    3    6    5         1   2.430E+00   2.400E+03   1.000E+00   1.000E+00\r\n"
    "\r\n"
    "***** 温度規定境界 *****\r\n"
    "\r\n"
    "Node No.      Temperature\r\n"
    "    3           20.0\r\n"
    "\r\n"
    "***** 内部発熱要素 *****\r\n"
    "\r\n"
    "Element No.\r\n"
    "    1\r\n"
    "\r\n"
    "***** 熱伝達境界 *****\r\n"
    "\r\n"
    "Element No. 節点１　節点２　 Step1  Step2　  熱伝達率１　  熱伝達率２　  熱伝達率３\r\n"
    "      2       3       6       2    9999           10.0           12.0            0.0\r\n"
    "\r\n";

TEST_F(HeatRun, OneLiftProjectWritesEveryFile) {
  const std::string name = CopyStrip();
  ASSERT_TRUE(Run(name, 0));
  EXPECT_EQ(platform::Cp932ToUtf8(Read(name + ".out")), kStripListing);

  const std::string history = Read(name + ".tmp");
  const std::string header = "    1\r\n    3\r\n    0    6    2\r\n";
  EXPECT_EQ(history.substr(0, header.size()), header);
  const auto th = Records(history, 3);
  ASSERT_EQ(th.size(), 4u);
  const double ages[] = {0.0, 0.417, 0.833, 1.25};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(th[k].number, k);
    EXPECT_DOUBLE_EQ(th[k].age, ages[k]);
    ASSERT_EQ(th[k].values.size(), 6u);
    EXPECT_EQ(th[k].values[2], 20.0);  // the prescribed node
  }
  EXPECT_THAT(history, HasSubstr("    0       0.0\r\n   2.000E+01   2.000E+01   2.000E+01   2.000E+01"));
  EXPECT_GT(th[3].values[0], th[3].values[2]);  // the heated element warms its nodes

  const auto ti = Records(Read(name + ".del"), 0);
  ASSERT_EQ(ti.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ti[k].number, k + 1);
  EXPECT_THAT(Read(name + ".del"), HasSubstr("         1     0.417\r\n"));

  const auto mtp = Lines(Read(name + ".mtp"));
  ASSERT_EQ(mtp.size(), 7u);
  EXPECT_EQ(mtp[0], " 6 " + std::string(11, ' ') + " 2 ");
  EXPECT_EQ(mtp[3], "    3     20.00      0.00");  // never above its start

  EXPECT_TRUE(std::filesystem::exists(dir.file(name + ".qdt")));
  EXPECT_EQ(Read(name + ".qdt"), "");
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "計算終了");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::None);
  EXPECT_EQ(ui->messages[0].title, "");
  EXPECT_EQ(ui->progress.barMax[1], 3);
  EXPECT_EQ(ui->progress.barValue[1], 3);
  EXPECT_EQ(ui->progress.barUpdates, 3);
  EXPECT_FALSE(ui->progress.shown);

  // A second run in the same program gives the same files.
  const std::string first = history + Read(name + ".del") + Read(name + ".mtp") + Read(name + ".out");
  ASSERT_TRUE(Run(name, 0));
  EXPECT_EQ(Read(name + ".tmp") + Read(name + ".del") + Read(name + ".mtp") + Read(name + ".out"), first);
}

// ---- generated projects

// A strip of nx x ny elements of dx x dy mm per lift, lifts stacked in y.
DeckModel StackedStrip(int lifts, int nx, int ny, double dx, double dy, double t0) {
  DeckModel d;
  d.liftCount = lifts;
  std::vector<int> top;
  for (int j = 1; j <= lifts; ++j) {
    const heattest::Grid g = heattest::AddGrid(d, 0, (j - 1) * ny * dy, dx, dy, nx, ny, j, t0, j == 1 ? nullptr : &top);
    top.clear();
    for (int i = 0; i <= nx; ++i) top.push_back(g.Node(i, ny));
    for (int e : g.element) d.elements[e - 1].heat = true;
    std::vector<DeckEdge> edges;
    for (int i = 0; i < nx; ++i)
      edges.push_back({g.Element(i, ny - 1), g.Node(i + 1, ny), g.Node(i, ny), 3, 9999, 8, 14, 0});
    for (int jj = 0; jj < ny; ++jj)
      edges.push_back({g.Element(nx - 1, jj), g.Node(nx, jj), g.Node(nx, jj + 1), 9999, 9999, 6, 0, 0});
    d.edges.push_back(edges);
  }
  return d;
}

void Steps(DeckModel& d, const std::vector<double>& hours, const std::vector<int>& firstSteps, double riseK = 35) {
  d.hours = hours;
  d.liftFirstStep = firstSteps;
  d.ambient.assign(hours.size(), 0);
  d.rise.assign(hours.size(), std::vector<double>(d.liftCount, 0.0));
  for (std::size_t k = 0; k < hours.size(); ++k) {
    d.ambient[k] = 15 + 5 * std::sin(hours[k] / 24 * 6.283);
    for (int j = 1; j <= d.liftCount; ++j) {
      const double age = (hours[k] - hours[firstSteps[j - 1]]) / 24;
      d.rise[k][j - 1] = age > 0 ? riseK * (1 - std::exp(-0.8 * age)) : 0.0;
    }
  }
}

TEST_F(HeatRun, TwoLiftRecordNumberingZeroStepAndMaxima) {
  DeckModel d = StackedStrip(2, 3, 2, 500, 250, 18);
  d.initial[0] = -5;  // a fixed node that never rises above its start
  d.fixed[0] = 1;
  Steps(d, {0, 6, 12, 24, 36, 48, 60, 60, 72}, {0, 5});
  heattest::WriteDeck(d, Base("two"));
  ASSERT_TRUE(Run("two", 0));
  const int n1 = heattest::StageSize(d, 1).first, n2 = heattest::StageSize(d, 2).first;

  const auto th = Records(Read("two.tmp"), 4);
  ASSERT_EQ(th.size(), 9u);
  for (int k = 0; k <= 8; ++k) {
    EXPECT_EQ(th[k].number, k);
    EXPECT_EQ(th[k].values.size(), static_cast<std::size_t>(k < 5 ? n1 : n2)) << k;
  }
  // Record 5 is stage 2's start: stage 1's step-5 temperatures and the new nodes' initial ones.
  const auto ti = Records(Read("two.del"), 0);
  ASSERT_EQ(ti.size(), 8u);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(ti[k - 1].number, k);
  EXPECT_EQ(ti[4].values.size(), static_cast<std::size_t>(n1));
  for (int u = n1 + 1; u <= n2; ++u) EXPECT_EQ(th[5].values[u - 1], 18.0);
  // A step of no length changes nothing.
  for (double v : ti[6].values) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(th[7].values, th[6].values);

  // The maxima file covers stage 2; the node held at -5 °C keeps -5 as its maximum.
  const auto mtp = Lines(Read("two.mtp"));
  EXPECT_EQ(mtp.size(), static_cast<std::size_t>(n2 + 1));
  EXPECT_EQ(mtp[1], "    1     -5.00      0.00");
  EXPECT_EQ(model::Model().NodeMaxTemperature(1, 1), -5.0);
}

// The run's result files are one set: a file that cannot be written replaces none of the
// earlier ones, and a failure in the computation leaves only this run's files.
TEST_F(HeatRun, ResultFilesAreOneSet) {
  DeckModel d = StackedStrip(2, 3, 2, 500, 250, 18);
  Steps(d, {0, 6, 12, 24, 36, 48, 60, 60, 72}, {0, 5});
  heattest::WriteDeck(d, Base("two"));
  const auto& set = kResultSet;
  auto earlier = [&] { WriteEarlierResults("two"); };

  // The disk is full when the second file (the history) goes out.
  earlier();
  {
    const testsupport::FileFaults full(testsupport::FullDisk{dir.path().string(), 2, 10});
    EXPECT_FALSE(Run("two", 0));
    EXPECT_GT(full.failed(), 0);
  }
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text,
              HasSubstr("Error Number =  61\rディスクの空き容量が不足しています。\rファイル：" + Base("two.tmp")));
  EXPECT_THAT(ui->messages[0].text, HasSubstr("前回の結果ファイルはそのまま残っています。"));
  for (const char* ext : set) EXPECT_EQ(Read(std::string("two") + ext), std::string("earlier") + ext) << ext;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 7);  // deck, steps and the set

  // A computation that fails in the second lift: the whole set is this run's, the maxima
  // those of the first lift.
  earlier();
  ui->messages.clear();
  heat::Engine().StepObserver = [] {
    if (model::Model().StepCounter == 7) platform::Raise(platform::kErrOverflow);
  };
  EXPECT_FALSE(Run("two", 0));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("この解析の結果ファイルには、中止までの結果が保存されています。"));
  for (const char* ext : set) EXPECT_NE(Read(std::string("two") + ext), std::string("earlier") + ext) << ext;
  EXPECT_EQ(Records(Read("two.tmp"), 4).size(), 7u);  // records 0..6
  const auto mtp = Lines(Read("two.mtp"));
  EXPECT_EQ(mtp.size(), static_cast<std::size_t>(heattest::StageSize(d, 1).first + 1));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 7);
}

TEST_F(HeatRun, ResultSetsSurviveAKillASecondRunAndAFailedFolderSync) {
  DeckModel d = StackedStrip(2, 3, 2, 500, 250, 18);
  Steps(d, {0, 6, 12, 24, 36, 48, 60, 60, 72}, {0, 5});
  heattest::WriteDeck(d, Base("two"));
  const auto& set = kResultSet;
  auto earlier = [&] { WriteEarlierResults("two"); };
  auto files = [&] {
    std::vector<std::string> bytes;
    for (const char* ext : set) bytes.push_back(Read(std::string("two") + ext));
    return bytes;
  };
  auto onlyProjectFiles = [&] {
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind(".vd2-", 0) == 0) return false;
    return true;
  };
  ASSERT_TRUE(Run("two", 0));
  const std::vector<std::string> results = files();

  // Another run holds the project: this one is refused before anything is written.
  earlier();
  ui->messages.clear();
  {
    resultfiles::ProjectLock other(Base("two"));
    EXPECT_FALSE(Run("two", 0));
  }
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  55"));
  EXPECT_THAT(ui->messages[0].text, HasSubstr(resultfiles::kRunInProgressText));
  EXPECT_THAT(ui->messages[0].text, HasSubstr("前回の結果ファイルはそのまま残っています。"));
  for (const char* ext : set) EXPECT_EQ(Read(std::string("two") + ext), std::string("earlier") + ext) << ext;

  // A run killed at each rename of its commit: the next run finds the set completed, says
  // so, and runs.
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("killed at rename " + std::to_string(k));
    earlier();
    const pid_t child = ::fork();
    if (child == 0) {
      const testsupport::FileFaults kill(dir.path().string(),
                                         {{resultfiles::FileCall::Rename, k, testsupport::Act::Kill}});
      (void)Run("two", 0);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ui->messages.clear();
    EXPECT_TRUE(Run("two", 0));
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_THAT(ui->messages[0].text, HasSubstr("書き込みを完了しました"));
    EXPECT_THAT(ui->messages[0].text, HasSubstr("\rtwo.out"));
    EXPECT_EQ(ui->messages[1].text, "計算終了");
    EXPECT_EQ(files(), results);
    EXPECT_TRUE(onlyProjectFiles());
  }

  // The folder could not be synced once every file was in place: the run has its results,
  // and ends as a finished run does, after a box that names the folder it could not make sure of.
  earlier();
  ui->messages.clear();
  {
    const testsupport::FileFaults sync(dir.path().string(),
                                       {{resultfiles::FileCall::Fsync, 2, testsupport::Act::Fail, EIO}});
    EXPECT_TRUE(Run("two", 0));
  }
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].text,
            "結果ファイルはすべて書き込みましたが、ディスクへの書き込みを確かめられませんでした。\rフォルダ：" +
                dir.path().string());
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(ui->messages[1].text, "計算終了");
  EXPECT_EQ(files(), results);
  // Its journal stays until the next use of the folder has made sure of the set.
  EXPECT_FALSE(onlyProjectFiles());
  const auto recovered = resultfiles::RecoverFolder(dir.path().string());
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].outcome, resultfiles::RecoveredCommit::Outcome::Completed);
  EXPECT_EQ(files(), results);
  EXPECT_TRUE(onlyProjectFiles());
}

TEST_F(HeatRun, ARecoveryThatAnotherProjectsUseOfTheFolderStopsMidwayNeverMixesTheNextRun) {
  DeckModel d = StackedStrip(2, 3, 2, 500, 250, 18);
  Steps(d, {0, 6, 12, 24, 36, 48, 60, 60, 72}, {0, 5});
  heattest::WriteDeck(d, Base("two"));
  ASSERT_TRUE(Run("two", 0));
  const auto files = [&] {
    std::vector<std::string> bytes;
    for (const char* ext : kResultSet) bytes.push_back(Read(std::string("two") + ext));
    return bytes;
  };
  const std::vector<std::string> results = files();
  // Run 1 is killed at its second rename: a mixed set and its journal.
  WriteEarlierResults("two");
  const pid_t run1 = ::fork();
  if (run1 == 0) {
    const testsupport::FileFaults kill(dir.path().string(),
                                       {{resultfiles::FileCall::Rename, 2, testsupport::Act::Kill}});
    (void)Run("two", 0);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(run1, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Another project's run in the folder settles that journal and is stopped inside it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    const testsupport::FileFaults stop([&](resultfiles::FileCall call, int n, const auto&) {
      if (call == resultfiles::FileCall::Rename && n == 1) {
        char c = 0;
        (void)!::write(ready[1], &c, 1);
        ::raise(SIGSTOP);
      }
      return false;
    });
    resultfiles::RecoverFolderBeside(Base("other"), {Base("other.out")});
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(::waitpid(other, &status, WUNTRACED), other);
  ASSERT_TRUE(WIFSTOPPED(status));
  const std::vector<std::string> mixed = files();
  // Run 2 is refused while that recovery holds the project: nothing written. The box says
  // that the project's results are being settled, and promises nothing of them.
  ui->messages.clear();
  EXPECT_FALSE(Run("two", 0));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr(resultfiles::kSetBeingSettledText));
  EXPECT_THAT(ui->messages[0].text, Not(HasSubstr(model::kEarlierResultsKeptNote)));
  EXPECT_EQ(files(), mixed);
  // The recovery goes on and completes run 1's set; run 2 then runs.
  ::kill(other, SIGCONT);
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_EQ(files(), results);
  ui->messages.clear();
  EXPECT_TRUE(Run("two", 0));
  EXPECT_EQ(ui->messages.back().text, "計算終了");
  EXPECT_EQ(files(), results);
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind(".vd2-", 0), 0u) << e.path();
}

// Heat for the composite runs: a fixed rate, with every request recorded.
class RecordingSource : public heat::CompositeHeatSource {
 public:
  double BeginRun() override {
    ++runs;
    return 0.25;
  }
  void BeginStage(int elements) override { stages.push_back(elements); }
  double ElementHeatRate(const heat::HydrationHeatRequest& r) override {
    requests.push_back(r);
    return 30.0;
  }
  void EndRun() override { ++ends; }
  int runs = 0, ends = 0;
  std::vector<int> stages;
  std::vector<heat::HydrationHeatRequest> requests;
};

TEST_F(HeatRun, CompositeModelRunsTwoPassesAndWritesEveryFifthStep) {
  DeckModel d = StackedStrip(2, 2, 1, 500, 500, 20);
  std::vector<double> hours;
  for (int k = 0; k <= 20; ++k) hours.push_back(0.24 * k);
  Steps(d, hours, {0, 10});
  heattest::WriteDeck(d, Base("comp"), true);
  resultfiles::WriteTextFile(Base("comp.wk4"), "2\r\n");
  resultfiles::WriteTextFile(Base("comp.lf2"), "header\r\n1,2024,4,1,999,999\r\n2,2024,4,1,999,999\r\n");
  RecordingSource source;
  heat::SetCompositeHeatSource(&source);
  ASSERT_TRUE(Run("comp", 0)) << (ui->messages.empty() ? "" : ui->messages[0].text);

  const std::string history = Read("comp.tmp");
  EXPECT_EQ(history.substr(0, 24), "    2\r\n    4\r\n    0    6");
  EXPECT_THAT(history, HasSubstr("\r\n    2    9    4\r\n"));
  const int n1 = heattest::StageSize(d, 1).first, n2 = heattest::StageSize(d, 2).first;
  const auto th = Records(history, 4);
  ASSERT_EQ(th.size(), 5u);
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(th[k].number, k);
    EXPECT_NEAR(th[k].age, 5 * k * 0.24 / 24, 1e-3);
    EXPECT_EQ(th[k].values.size(), static_cast<std::size_t>(k < 2 ? n1 : n2));
  }
  const auto ti = Records(Read("comp.del"), 0);
  ASSERT_EQ(ti.size(), 4u);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(ti[k - 1].number, k);

  EXPECT_EQ(source.runs, 1);
  EXPECT_EQ(source.ends, 1);
  EXPECT_EQ(source.stages, (std::vector<int>{2, 4}));
  // Two passes of every step: 10 steps x 2 elements, then 10 x 4.
  ASSERT_EQ(source.requests.size(), 2u * (10 * 2 + 10 * 4));
  EXPECT_EQ(source.requests[0].passIndex, 1);
  EXPECT_EQ(source.requests[2].passIndex, 2);
  EXPECT_EQ(source.requests[0].liftStepIndex, 1);
  EXPECT_DOUBLE_EQ(source.requests[0].timeIncrement, 0.24);
  EXPECT_EQ(source.requests[40].lift, 1);
  EXPECT_EQ(source.requests[40].liftStepIndex, 1);  // first step of lift 2
  // Pass 1 of stage 2's first step: the carried nodes hold their temperatures, not 0
  // (element 1 has nodes 1, 2, 5 and 4; record 2 holds them at the stage's start).
  const double carried = (th[2].values[0] + th[2].values[1] + th[2].values[4] + th[2].values[3]) / 4;
  EXPECT_GT(carried, 15.0);
  EXPECT_NEAR(source.requests[40].meanTemperature, carried, 0.01);  // the file keeps 4 digits
  EXPECT_NEAR(source.requests[0].meanTemperature, 20.0, 1e-12);
}

// No set.dat beside the program: a composite run ends with a box that names the file.
TEST_F(HeatRun, CompositeRunWithoutModelConstantsEndsWithABox) {
  DeckModel d = StackedStrip(1, 2, 1, 500, 500, 20);
  Steps(d, {0, 0.24}, {0});
  heattest::WriteDeck(d, Base("nomodel"), true);
  resultfiles::WriteTextFile(Base("nomodel.wk4"), "1\r\n");
  resultfiles::WriteTextFile(Base("nomodel.lf2"), "header\r\n1,2024,4,1,999,999\r\n");
  EXPECT_FALSE(Run("nomodel", 0));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("set.dat"));
}

// ---- the arithmetic: solvers, reuse of the factorised matrix

// Two lifts with heat, films that change, prescribed nodes and steps of several lengths.
DeckModel MixedProject() {
  DeckModel d = StackedStrip(2, 6, 4, 400, 300, 20);
  d.fixed[2] = 1;
  d.initial[2] = 12.5;
  std::vector<double> hours = {0};
  for (int k = 1; k <= 40; ++k) hours.push_back(hours.back() + (k < 8 ? 1 : k < 20 ? 3 : k == 25 ? 0 : 6));
  Steps(d, hours, {0, 20});
  return d;
}

TEST_F(HeatRun, ReusedFactorisationGivesIdenticalFilesAndSolversAgree) {
  const DeckModel d = MixedProject();
  heattest::WriteDeck(d, Base("mix"));
  std::vector<std::vector<double>> finals;
  for (int solver : {0, 1, 2}) {
    std::string files[2];
    for (int reuse : {0, 1}) {
      heat::Engine().ReuseFactorisation = reuse == 1;
      ASSERT_TRUE(Run("mix", solver)) << ui->messages.back().text;
      files[reuse] = Read("mix.tmp") + Read("mix.del") + Read("mix.mtp") + Read("mix.out");
      if (reuse == 1) {
        EXPECT_LT(heat::Engine().Statistics.factorisations, 12);
        finals.push_back(heat::Engine().StepStartTemperature);
      }
    }
    EXPECT_TRUE(files[0] == files[1]) << "solver " << solver;
  }
  heat::Engine().ReuseFactorisation = true;
  ASSERT_EQ(finals[0].size(), finals[1].size());
  for (std::size_t i = 1; i < finals[0].size(); ++i) {
    EXPECT_NEAR(finals[1][i], finals[0][i], 1e-9) << i;
    EXPECT_NEAR(finals[2][i], finals[0][i], 1e-3) << i;
  }
}

TEST_F(HeatRun, InsulatedBlockRisesByTheAdiabaticRise) {
  // A distorted block, all heat-generating, no films, no prescribed nodes.
  DeckModel d;
  const heattest::Grid g = heattest::AddGrid(d, 0, 0, 400, 300, 4, 3, 1, 10);
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 4; ++i) d.nodes[g.Node(i, j) - 1][0] += 37.0 * ((i * 7 + j * 3) % 5) - 60.0 * j;
  for (auto& e : d.elements) e.heat = true;
  d.edges.push_back({});
  std::vector<double> hours = {0, 1, 2, 4, 8, 16, 28, 52, 100};
  Steps(d, hours, {0});
  heattest::WriteDeck(d, Base("block"));
  for (int solver : {0, 1, 2}) {
    model::ThermalMesh& m = model::Model();
    heat::HeatEngine& E = heat::Engine();
    double worst = 0;
    E.StepObserver = [&] {
      const heat::HeatEngine& e = heat::Engine();
      const double rise = m.AdiabaticRise(m.StepCounter, 1) - m.AdiabaticRise(m.StepCounter - 1, 1);
      for (int u = 1; u <= m.StageNodeCount; ++u)
        worst = std::max(worst, std::fabs(e.SolutionTemperature[u] - e.StepStartTemperature[u] - rise));
    };
    ASSERT_TRUE(Run("block", solver));
    EXPECT_LT(worst, solver == 2 ? 1e-4 : 1e-9) << solver;
    heat::Engine().StepObserver = nullptr;
  }
}

TEST_F(HeatRun, StageBeyondSixteenBitArraySizes) {
  // 2091 nodes and a half bandwidth of 53: the band and compressed-row arrays hold about
  // 110000 entries, more than 16-bit sizes allow. An insulated block rises by the
  // adiabatic rise at every node with each solver.
  DeckModel d;
  heattest::AddGrid(d, 0, 0, 200, 150, 50, 40, 1, 12.5);
  for (auto& e : d.elements) e.heat = true;
  d.edges.push_back({});
  Steps(d, {0, 2, 5}, {0});
  heattest::WriteDeck(d, Base("large"));
  for (int solver : {0, 1, 2}) {
    ASSERT_TRUE(Run("large", solver)) << ui->messages.back().text;
    EXPECT_EQ(model::Model().StageNodeCount, 2091);
    EXPECT_EQ(heat::Engine().HalfBandwidth, 53);
    const double expected = 12.5 + model::Model().AdiabaticRise(2, 1);
    const auto& t = heat::Engine().StepStartTemperature;
    for (int u = 1; u <= 2091; ++u) ASSERT_NEAR(t[u], expected, solver == 2 ? 1e-4 : 1e-9) << solver << " " << u;
  }
}

TEST_F(HeatRun, ConvectiveSlabAgainstTheAnalyticSolution) {
  // Half-thickness 1 m, insulated mid-plane at x = 0, film to 20 °C at x = 1 m.
  DeckModel d;
  const heattest::Grid g = heattest::AddGrid(d, 0, 0, 25, 25, 40, 1, 1, 20);
  for (auto& e : d.elements) {
    e.conductivity = 2.43;
    e.heat = true;
  }
  d.edges.push_back({{g.Element(39, 0), g.Node(40, 0), g.Node(40, 1), 9999, 9999, 9.0, 0, 0}});
  std::vector<double> hours;
  for (int k = 0; k <= 14 * 24; ++k) hours.push_back(k);
  d.hours = hours;
  d.liftFirstStep = {0};
  d.ambient.assign(hours.size(), 20.0);
  for (double h : hours) d.rise.push_back({30.0 * (1 - std::exp(-h / 24))});
  heattest::WriteDeck(d, Base("slab"));

  const int centre = g.Node(0, 0), surface = g.Node(40, 0);
  struct Expected {
    int day;
    double centre, surface;
  };
  const Expected expected[] = {{1, 38.8763, 29.2821}, {2, 44.6232, 29.7080}, {3, 44.6514, 28.6929},
                               {5, 39.9293, 26.4883}, {7, 34.9793, 24.7961}, {14, 25.2262, 21.6667}};
  model::ThermalMesh& m = model::Model();
  std::vector<std::pair<double, double>> atDays(15);
  heat::Engine().StepObserver = [&] {
    if (m.StepCounter % 24 == 0) {
      const auto& t = heat::Engine().SolutionTemperature;
      atDays[m.StepCounter / 24] = {t[centre], t[surface]};
    }
  };
  ASSERT_TRUE(Run("slab", 1));
  for (const Expected& e : expected) {
    EXPECT_NEAR(atDays[e.day].first, e.centre, 0.01) << "day " << e.day;
    EXPECT_NEAR(atDays[e.day].second, e.surface, 0.01) << "day " << e.day;
  }
}

// Bilinear rectangle of a x b (x by y), corners counter-clockwise from the lower left.
double RectConduction(int i, int j, double a, double b) {
  static const int kx[4][4] = {{2, -2, -1, 1}, {-2, 2, 1, -1}, {-1, 1, 2, -2}, {1, -1, -2, 2}};
  static const int ky[4][4] = {{2, 1, -1, -2}, {1, 2, -2, -1}, {-1, -2, 2, 1}, {-2, -1, 1, 2}};
  return (b / a * kx[i][j] + a / b * ky[i][j]) / 6.0;
}
double RectCapacity(int i, int j, double a, double b) {
  static const int c[4][4] = {{4, 2, 1, 2}, {2, 4, 2, 1}, {1, 2, 4, 2}, {2, 1, 2, 4}};
  return a * b * c[i][j] / 36.0;
}

TEST_F(HeatRun, EnergyBalance) {
  // Heat generated + heat given by the prescribed nodes = heat stored + heat lost through
  // the films, step by step, each worked out here from rectangle formulas.
  const DeckModel d = MixedProject();
  heattest::WriteDeck(d, Base("energy"));
  model::ThermalMesh& m = model::Model();
  const double rhoC = 2400 * 1.0, kPrime = 4.0 * 2.7, a = 0.4, b = 0.3;
  double worst = 0, generatedTotal = 0;
  heat::Engine().StepObserver = [&] {
    const heat::HeatEngine& E = heat::Engine();
    const double dt = E.TimeIncrement;
    if (dt == 0) return;
    const int lift = m.LiftCount >= 2 && m.StageNodeCount > heattest::StageSize(d, 1).first ? 2 : 1;
    const auto& T0 = E.StepStartTemperature;
    const auto& T1 = E.SolutionTemperature;
    double stored = 0, generated = 0, lost = 0, fixedTaken = 0;
    const int s = m.StepCounter;
    std::vector<double> fixedRow(m.StageNodeCount + 1, 0.0);  // residual of prescribed rows
    for (int e = 1; e <= m.StageElementCount; ++e) {
      const auto& el = d.elements[e - 1];
      const double rise = m.AdiabaticRise(s, el.lift) - m.AdiabaticRise(s - 1, el.lift);
      generated += rhoC * rise * a * b;
      for (int i = 0; i < 4; ++i) {
        stored += rhoC * a * b / 4 * (T1[el.nodes[i]] - T0[el.nodes[i]]);
        const int p = el.nodes[i];
        if (!d.fixed[p - 1]) continue;
        double r = -rhoC * rise * a * b / 4 / dt;  // M dT/dt + K Tmid - F, times dt below
        for (int j = 0; j < 4; ++j) {
          const int q = el.nodes[j];
          r += rhoC * RectCapacity(i, j, a, b) * (T1[q] - T0[q]) / dt +
               kPrime * RectConduction(i, j, a, b) * (T0[q] + T1[q]) / 2;
        }
        fixedRow[p] += r * dt;
      }
    }
    for (const DeckEdge& r : d.edges[lift - 1]) {
      const double h = s >= r.s2 ? r.h3 : s >= r.s1 ? r.h2 : r.h1;
      const double len =
          std::hypot(d.nodes[r.a - 1][0] - d.nodes[r.b - 1][0], d.nodes[r.a - 1][1] - d.nodes[r.b - 1][1]) / 1000;
      const double ta = (T0[r.a] + T1[r.a]) / 2, tb = (T0[r.b] + T1[r.b]) / 2;
      const double ambient = m.StepAmbientTemperature(s);
      lost += dt * 4.0 * h * len * ((ta + tb) / 2 - ambient);
      // The prescribed rows also carry their share of the film.
      for (int node : {r.a, r.b}) {
        if (!d.fixed[node - 1]) continue;
        const double mine = node == r.a ? T0[r.a] + T1[r.a] : T0[r.b] + T1[r.b];
        const double other = node == r.a ? T0[r.b] + T1[r.b] : T0[r.a] + T1[r.a];
        fixedRow[node] += dt * 4.0 * h * len / 6 * (2 * mine / 2 + other / 2) - dt * 4.0 * h * ambient * len / 2;
      }
    }
    for (double r : fixedRow) fixedTaken += r;
    generatedTotal += generated;
    worst = std::max(worst, std::fabs(generated - lost + fixedTaken - stored) / std::max(1.0, std::fabs(generated)));
  };
  ASSERT_TRUE(Run("energy", 0));
  EXPECT_GT(generatedTotal, 1e4);
  EXPECT_LT(worst, 1e-9);
}

// ---- failures

TEST_F(HeatRun, MissingDeckEndsWithAnErrorBox) {
  EXPECT_FALSE(Run("nothing", 0));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "計算エラ－");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  53"));
  EXPECT_THAT(ui->messages[0].text, HasSubstr("nothing.dat"));
  EXPECT_EQ(ui->progress.showCount, 0);
}

TEST_F(HeatRun, ShortDeckReplacesNoEarlierResult) {
  // Input that cannot be read whole is no result: the earlier run's files stay as they were.
  const std::string name = CopyStrip();
  const std::string deck = Read(name + ".dat");
  for (const char* ext : {".out", ".tmp", ".del", ".mtp", ".qdt"})
    testsupport::WriteBytes(dir.file(name + ext), std::string("earlier ") + ext + "\r\n");
  testsupport::WriteBytes(dir.file(name + ".dat"), deck.substr(0, deck.find("    3           20.0")));
  EXPECT_FALSE(Run(name, 0));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  62"));
  EXPECT_THAT(ui->messages[0].text, HasSubstr("strip.dat"));
  EXPECT_THAT(ui->messages[0].text, HasSubstr("前回の結果ファイルはそのまま残っています。"));
  EXPECT_FALSE(ui->progress.shown);
  EXPECT_EQ(ui->progress.closeCount, 1);
  for (const char* ext : {".out", ".tmp", ".del", ".mtp", ".qdt"})
    EXPECT_EQ(Read(name + ext), std::string("earlier ") + ext + "\r\n") << ext;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 7);  // no temporary file
}

TEST_F(HeatRun, StepTableBeyondTheCapacitiesIsRefusedBeforeAnythingIsSized) {
  // A damaged step table must not size the step tables (steps x lifts) beyond the model.
  const std::string name = CopyStrip();
  const std::string steps = Read(name + ".stp");
  for (const char* counts : {"   21\r\n    3\r\n", "    1\r\n10001\r\n", "    1\r\n32767\r\n"}) {
    SCOPED_TRACE(counts);
    testsupport::WriteBytes(dir.file(name + ".stp"), counts + steps.substr(steps.find("    6\r\n")));
    ui->messages.clear();
    EXPECT_FALSE(Run(name, 0));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  9"));
    EXPECT_THAT(ui->messages[0].text, HasSubstr("strip.stp"));
    EXPECT_LE(model::Model().StepHours.UBound(), model::Model().MaxSteps);
    EXPECT_LE(model::Model().AdiabaticRise.UBound2(), model::Model().MaxLifts);
  }
}

// Counts that no deck or step table can mean are refused before any step is computed: the
// box names the file, the line of the count and what it counts, and "計算終了" never comes.
TEST_F(HeatRun, ImpossibleCountsAreRefusedNamingTheirFileAndLine) {
  DeckModel d = StackedStrip(2, 2, 1, 500, 250, 18);
  Steps(d, {0, 12, 24, 36, 48}, {0, 2});
  // Stage 1: 6 nodes, 2 elements, both heating, 3 edges, none fixed: lines 2..22 of the
  // deck (header 2, coordinates 6, elements 2, heat 2, edges 3, temperatures 6), so stage
  // 2's header is line 23.
  const std::vector<std::string> deck = Lines(heattest::DeckText(d));
  const std::vector<std::string> steps = Lines(heattest::StepTableText(d));
  ASSERT_EQ(deck[22].substr(0, 10), "    9    4");
  struct Case {
    const char* name;
    bool stepTable;
    int line;  // 1-based
    std::string text;
    const char* expected;
  } cases[] = {
      {"lift count -1", false, 1, "   -1", "1 行目：リフト数（-1）が 1～2 の範囲にありません。"},
      {"no lift", false, 1, "    0", "1 行目：リフト数（0）が 1～2 の範囲にありません。"},
      {"more lifts than the step table", false, 1, "    3", "1 行目：リフト数（3）が 1～2 の範囲にありません。"},
      {"stage node count -6", false, 23, "   -6    4    4    1    3    9    2",
       "23 行目：節点の総数（-6）が 0～3000 の範囲にありません。"},
      {"fixed node count -1", false, 3, "   -1    2    3",
       "3 行目：温度が規定されている節点の総数（-1）が 0～6 の範囲にありません。"},
      {"step table lift count -1", true, 1, "   -1", "1 行目：リフト数（-1）が 0～20 の範囲にありません。"},
      {"step table step count -4", true, 2, "   -4", "2 行目：ステップ数（-4）が 0～"},
      {"lift 2 placed before lift 1", true, 6, "   -1    9    4",
       "6 行目：リフト 2 の開始ステップ（-1）が 0～4 の範囲にありません。"},
      {"lift 2 placed after the last step", true, 6, "    5    9    4",
       "6 行目：リフト 2 の開始ステップ（5）が 0～4 の範囲にありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> spoilt = c.stepTable ? steps : deck;
    spoilt[static_cast<std::size_t>(c.line - 1)] = c.text;
    std::string text;
    for (const std::string& l : spoilt) text += l + "\r\n";
    heattest::WriteDeck(d, Base("bad"));
    resultfiles::WriteTextFile(Base("bad") + (c.stepTable ? ".stp" : ".dat"), text);
    ui->messages.clear();
    EXPECT_FALSE(Run("bad", 0));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "計算エラ－");
    EXPECT_THAT(ui->messages[0].text, HasSubstr(c.expected));
    EXPECT_THAT(ui->messages[0].text, HasSubstr(std::string("bad") + (c.stepTable ? ".stp" : ".dat")));
    EXPECT_FALSE(ui->progress.shown);
  }
}

TEST_F(HeatRun, DegenerateElementWritesHaltLinesAndEndsTheRun) {
  const std::string name = CopyStrip();
  std::string deck = Read(name + ".dat");
  // Node 4 moved onto the line of nodes 1 and 2: element 1 has no area.
  deck.replace(deck.find("         4       0.0    1000.0"), 30, "         4    -500.0       0.0");
  deck.replace(deck.find("         5    1000.0    1000.0"), 30, "         5    1500.0       0.0");
  testsupport::WriteBytes(dir.file(name + ".dat"), deck);
  EXPECT_FALSE(Run(name, 0));
  const std::string listing = Read(name + ".out");
  const std::string halt = "\r\n\r\nProgram halted in JACOB\r\nzero or negativ area)\r\n 0 \r\n";
  ASSERT_GT(listing.size(), halt.size());
  EXPECT_EQ(listing.substr(listing.size() - halt.size()), halt);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("要素の面積が０または負です（要素番号 1）"));
  EXPECT_EQ(ui->messages[0].title, "計算エラ－");
}

// The user interface of a run, with the result files as they stand on disk whenever a
// message box comes up.
class BoxTimeUI : public platform::FakeUI {
 public:
  struct Snapshot {
    bool progressShown;
    std::string listing, history, increments;
  };
  explicit BoxTimeUI(std::string base) : base_(std::move(base)) {}
  platform::MsgResult MessageBox(const std::string& text, platform::MsgButtons buttons, platform::MsgIcon icon,
                                 const std::string& title) override {
    snapshots.push_back({progress.shown, OnDisk(".out"), OnDisk(".tmp"), OnDisk(".del")});
    return FakeUI::MessageBox(text, buttons, icon, title);
  }
  std::vector<Snapshot> snapshots;

 private:
  std::string OnDisk(const char* ext) const {
    const std::string path = base_ + ext;
    return std::filesystem::exists(path) ? testsupport::ReadBytes(path) : "<missing>";
  }
  std::string base_;
};

class InstalledUI {
 public:
  explicit InstalledUI(platform::UserInterface* ui) : previous_(&platform::UI()) { platform::SetUI(ui); }
  ~InstalledUI() { platform::SetUI(previous_); }
  InstalledUI(const InstalledUI&) = delete;
  InstalledUI& operator=(const InstalledUI&) = delete;

 private:
  platform::UserInterface* previous_;
};

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// A run that cannot go on ends in one order: the listing gets its lines, the result files
// are put in place, as one set, with the records written so far, the progress window
// closes, and only then does the one error box come up. The program goes on.
TEST_F(HeatRun, AbortedRunClosesItsFilesBeforeTheErrorBox) {
  struct Edit {
    std::string from, to;
  };
  struct Case {
    const char* label;
    int solver;
    std::vector<Edit> deck, steps;  // changes to the strip project
    std::vector<Edit> listing;      // the same changes as the listing shows them
    std::string box;
    std::string halt;       // lines the listing ends with after the stage data
    std::size_t completed;  // records of the history written before the failure
  };
  // Step 3's adiabatic rise is absurdly large: its heat load overflows, so its temperatures
  // are not numbers (band solvers) or the iteration cannot converge (ICCG).
  const std::vector<Edit> overflow = {{"   10.0000\r\n", "    1E+308\r\n"}};
  // Edge 3-3 of element 2 has no length.
  const std::vector<Edit> zeroEdge = {{"     2     3     6     2  9999", "     2     3     3     2  9999"}};
  const std::vector<Edit> zeroEdgeListed = {{"      2       3       6       2", "      2       3       3       2"}};
  // Element 1 lies flat on the x axis.
  const std::vector<Edit> flat = {{"         4       0.0    1000.0", "         4    -500.0       0.0"},
                                  {"         5    1000.0    1000.0", "         5    1500.0       0.0"}};
  const std::vector<Edit> flatListed = {
      {"         4                 0.0                 1.0", "         4                -0.5                 0.0"},
      {"         5                 1.0                 1.0", "         5                 1.5                 0.0"}};
  const std::string notNumbers =
      "温度解析を中止しました。\rError Number =  6\rオーバーフローしました。（節点 1 "
      "の温度が数値になりません）\rリフト 1、ステップ 3";
  const Case cases[] = {
      {"overflow, band Gauss", 0, {}, overflow, {}, notNumbers, "", 3},
      {"overflow, band Cholesky", 1, {}, overflow, {}, notNumbers, "", 3},
      {"overflow, ICCG", 2, {}, overflow, {}, "ソルバー計算が収束しません！", "", 3},
      {"zero-length edge, band Gauss",
       0,
       zeroEdge,
       {},
       zeroEdgeListed,
       "熱伝達境界の辺の長さが０です（要素番号 2）。計算を中止しました。",
       "Program halted in JACOB\r\nzero or negativ area \r\n 0 \r\nKgasp     1\r\n",
       1},
      {"zero-length edge, ICCG",
       2,
       zeroEdge,
       {},
       zeroEdgeListed,
       "熱伝達境界の辺の長さが０です（要素番号 2）。計算を中止しました。",
       "Program halted in JACOB\r\nzero or negativ area \r\n 0 \r\nKgasp     1\r\n",
       1},
      {"element without area, band Cholesky",
       1,
       flat,
       {},
       flatListed,
       "要素の面積が０または負です（要素番号 1）。計算を中止しました。",
       "Program halted in JACOB\r\nzero or negativ area)\r\n 0 \r\n",
       1},
  };
  const std::string deck = testsupport::ReadBytes(testsupport::Fixture("heat-strip/strip.dat"));
  const std::string steps = testsupport::ReadBytes(testsupport::Fixture("heat-strip/strip.stp"));
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "abort" + std::to_string(++number);
    std::string caseDeck = deck, caseSteps = steps, listing = platform::Utf8ToCp932(kStripListing);
    for (const Edit& e : c.deck) ReplaceOnce(caseDeck, e.from, e.to);
    for (const Edit& e : c.steps) ReplaceOnce(caseSteps, e.from, e.to);
    for (const Edit& e : c.listing) ReplaceOnce(listing, e.from, e.to);
    testsupport::WriteBytes(Base(name + ".dat"), caseDeck);
    testsupport::WriteBytes(Base(name + ".stp"), caseSteps);
    // The same project run through without the fault, for the records before it.
    testsupport::WriteBytes(Base("sound.dat"), deck);
    testsupport::WriteBytes(Base("sound.stp"), steps);
    ASSERT_TRUE(Run("sound", c.solver));
    const std::string soundHistory = Read("sound.tmp"), soundIncrements = Read("sound.del");

    // An earlier run's files of the set: none of them may stay beside this run's.
    testsupport::WriteBytes(Base(name + ".mtp"), "earlier maxima\r\n");
    testsupport::WriteBytes(Base(name + ".qdt"), "earlier\r\n");
    BoxTimeUI box(Base(name));
    {
      InstalledUI installed(&box);
      EXPECT_FALSE(Run(name, c.solver));
    }
    ASSERT_EQ(box.messages.size(), 1u);
    // The box says that the files hold the results up to the failure.
    EXPECT_EQ(box.messages[0].text, c.box + "\rこの解析の結果ファイルには、中止までの結果が保存されています。");
    EXPECT_FALSE(std::filesystem::exists(Base(name + ".mtp")));  // the failure came before the first lift's end
    EXPECT_EQ(Read(name + ".qdt"), "");
    EXPECT_EQ(box.messages[0].title, "計算エラ－");
    EXPECT_EQ(box.messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(box.messages[0].buttons, platform::MsgButtons::OK);
    EXPECT_EQ(box.progress.showCount, 1);
    EXPECT_EQ(box.progress.closeCount, 1);

    // When the box came up, everything was already in place.
    const BoxTimeUI::Snapshot& atBox = box.snapshots[0];
    EXPECT_FALSE(atBox.progressShown);
    EXPECT_EQ(atBox.listing, listing + c.halt);
    EXPECT_EQ(atBox.history, Read(name + ".tmp"));
    EXPECT_EQ(atBox.increments, Read(name + ".del"));

    // The history and increments hold whole records up to the failing step, exactly as the
    // sound run wrote them.
    const auto history = Records(atBox.history, 3);
    ASSERT_EQ(history.size(), c.completed);
    for (std::size_t k = 0; k < c.completed; ++k) {
      EXPECT_EQ(history[k].number, static_cast<int>(k));
      EXPECT_EQ(history[k].values.size(), 6u);
    }
    EXPECT_EQ(soundHistory.substr(0, atBox.history.size()), atBox.history);
    EXPECT_EQ(atBox.history.substr(atBox.history.size() - 2), "\r\n");
    EXPECT_EQ(Records(atBox.increments, 0).size(), c.completed - 1);
    EXPECT_EQ(soundIncrements.substr(0, atBox.increments.size()), atBox.increments);
  }
}

}  // namespace
