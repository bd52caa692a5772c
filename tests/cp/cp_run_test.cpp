// The CP run on small hand-made data sets whose stresses can be worked out by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cp/cp_data.h"
#include "cp/cp_run.h"
#include "cp/cp_run_dataset.h"
#include "cp/cp_section.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/texts.h"
#include "support/file_faults.h"
#include "support/result_set_faults.h"
#include "support/test_support.h"

namespace {

using cptest::DataSet;
using cptest::OneLiftWithBars;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

const cp::ListingTime kWhen{2026, 3, 4, 5, 6};

class CPRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    cp::ResetEngine();
    cp::ResetRunState();
    model::Model().BasePath = dir.file("wall");
  }

  std::string Path(const std::string& ext) const { return model::Model().BasePath + ext; }
  void Write(const std::string& ext, const std::string& text) const {
    std::error_code ec;
    std::filesystem::remove(Path(ext), ec);
    testsupport::WriteBytes(Path(ext), text);
  }
  bool Exists(const std::string& ext) const { return std::filesystem::exists(Path(ext)); }
  std::vector<std::string> Lines(const std::string& ext) const {
    return testsupport::CrlfLines(platform::Cp932ToUtf8(testsupport::ReadBytes(Path(ext))));
  }

  // Every crack question is answered No.
  cp::CPRunOutcome Run(platform::ScopedFakeUI& ui) {
    ui->messageAnswers.assign(16, MsgResult::No);
    return cp::RunCPMAnalysis(kWhen);
  }

  // The values of a history row after its age.
  static std::vector<double> Values(const std::string& row) {
    std::vector<double> v;
    for (std::size_t p = 7; p + 10 <= row.size(); p += 10) v.push_back(std::atof(row.substr(p, 10).c_str()));
    return v;
  }

  testsupport::TempDir dir;
};

// (a) Uniform cooling of 10 °C in one step, α 1e-5, Ec 20000, Es 200000: the section
// shortens freely by ε = α·ΔT = -1e-4 and the restraint puts back RN·Ec·1e-4 on the
// concrete: 2.000 at RN 1, 1.000 at RN 0.5. A bar keeps (1 - RN)·ε of the free shortening,
// so its stress is Es·(ε(1 - RN) - α·ΔT) = 200000·1e-4·RN: 20.000 at RN 1, 10.000 at 0.5.
// The crack index FT / σ = 1.5 / 2 = 0.75 is below the threshold 1.0: a question for every
// node; at RN 0.5 it is 1.5, none.
TEST_F(CPRunTest, UniformCoolingRestrainedGivesHandWorkedStresses) {
  struct Case {
    double rn, concrete, steel;
    int questions;
  };
  for (const Case c : {Case{1, 2.0, 20.0, 4}, Case{0.5, 1.0, 10.0, 0}}) {
    SCOPED_TRACE(c.rn);
    SetUp();
    DataSet d = OneLiftWithBars();
    d.rn = c.rn;
    cptest::WriteDataSet(d);
    platform::ScopedFakeUI ui;
    ASSERT_EQ(Run(ui), cp::CPRunOutcome::Finished);
    const auto pst = Lines(".pst");
    ASSERT_EQ(pst.size(), 1u);
    EXPECT_EQ(pst[0].substr(0, 7), "   2.00");
    for (double v : Values(pst[0])) EXPECT_NEAR(v, c.concrete, 1e-9);
    const auto pss = Lines(".pss");
    ASSERT_EQ(pss.size(), 1u);
    ASSERT_EQ(Values(pss[0]).size(), 2u);
    for (double v : Values(pss[0])) EXPECT_NEAR(v, c.steel, 1e-9);
    EXPECT_EQ(Lines(".pwd")[0], "   2.00     0.000     0.000");
    ASSERT_EQ(static_cast<int>(ui->messages.size()), c.questions);
    if (c.questions > 0) {
      EXPECT_EQ(ui->messages[0].text, "材齢 2日、節点 1でひび割れが発生しました\rひび割れ幅解析に進みますか");
      EXPECT_EQ(ui->messages[0].buttons, MsgButtons::YesNo);
      EXPECT_EQ(ui->messages[0].icon, MsgIcon::None);
      EXPECT_EQ(ui->messages[0].title, "ひび割れ解析");
      EXPECT_EQ(Lines(".pci")[0], "   2.00  7.50E-01  7.50E-01  7.50E-01  7.50E-01");
    }
  }
}

// (b) One lift without bars, three levels (Y 0, 500, 1000; tributary heights 250, 500, 250),
// cooled linearly in y: ΔT = 0, -5, -10. The plane fits the free strain exactly, so without
// restraint no stress arises. With full bending restraint (RM1 = 1) the curvature is put
// back: σ = -Ec·α·(ΔT(y) - ΔT(mid)) = -0.2·(ΔT + 5): -1.0 at the bottom, 0 at mid-height,
// +1.0 at the top. The bottom's negative index shows as asterisks in the report.
TEST_F(CPRunTest, LinearCoolingWithAndWithoutBendingRestraint) {
  struct Case {
    double rm1;
    double bottom, mid, top;
  };
  for (const Case c : {Case{0, 0, 0, 0}, Case{1, -1.0, 0, 1.0}}) {
    SCOPED_TRACE(c.rm1);
    SetUp();
    DataSet d;
    d.lifts = {{0, 500, 1000}};
    d.rn = 0;
    d.rm1 = c.rm1;
    d.crackWidths = 0;
    d.temp = [](int n, int s) { return s == 1 ? 20.0 : 20.0 - 5.0 * ((n - 1) / 2); };
    cptest::WriteDataSet(d);
    platform::ScopedFakeUI ui;
    ASSERT_EQ(Run(ui), cp::CPRunOutcome::Finished);
    const auto v = Values(Lines(".pst")[0]);
    ASSERT_EQ(v.size(), 6u);
    const double expected[6] = {c.bottom, c.bottom, c.mid, c.mid, c.top, c.top};
    for (int n = 0; n < 6; ++n) EXPECT_NEAR(v[static_cast<std::size_t>(n)], expected[n], 1e-9) << n;
    EXPECT_TRUE(ui->messages.empty());
    if (c.rm1 == 1) {
      const auto report = Lines(".CPM");
      EXPECT_NE(std::find(report.begin(), report.end(), "    1       0.0    -1.000          ******"), report.end());
      EXPECT_NE(std::find(report.begin(), report.end(), "    5       0.0     1.000           1.50"), report.end());
    }
  }
}

// (c) Two lifts of equal modulus sharing the level Y 1000, no external restraint, uneven
// temperatures: the internal increments of every lift, summed with each lift's node areas,
// balance to zero force and zero moment about the neutral axis; the accumulated stresses too.
TEST_F(CPRunTest, TwoLiftsWithoutRestraintBalanceForceAndMoment) {
  DataSet d;
  d.lifts = {{0, 500, 1000}, {1000, 1500, 2000}};
  d.rn = 0;
  d.crackWidths = 0;
  d.steps = 5;
  d.temp = [](int n, int s) { return 20.0 + std::round(100 * std::sin(1.7 * n * s + n)) / 10; };
  cptest::WriteDataSet(d);
  platform::ScopedFakeUI ui;
  ASSERT_EQ(Run(ui), cp::CPRunOutcome::Finished);
  const cp::CPRunState& st = cp::RunState();
  double force = 0, moment = 0, scale = 0, total = 0, totalScale = 0;
  for (int j = 1; j <= 2; ++j)
    for (const cp::LiftNode& p : st.LiftNodes[static_cast<std::size_t>(j)]) {
      force += st.IntStressInc(p.n) * p.a;
      moment += st.IntStressInc(p.n) * (p.y - st.NeutralAxisY) * p.a;
      scale += std::fabs(st.IntStressInc(p.n)) * p.a;
      total += st.NodeStress(p.n) * p.a;
      totalScale += std::fabs(st.NodeStress(p.n)) * p.a;
      EXPECT_EQ(st.ExtStressInc(p.n), 0.0);
    }
  ASSERT_GT(scale, 0);
  EXPECT_NEAR(force / scale, 0, 1e-12);
  EXPECT_NEAR(moment / (scale * 1000), 0, 1e-12);
  EXPECT_NEAR(total / totalScale, 0, 1e-6);
  EXPECT_NEAR(st.NeutralAxisY, 1000, 1e-9);  // equal lifts: the middle of the stack
  EXPECT_EQ(Lines(".pst").size(), 4u);       // steps 2..5
}

// A fresh run writes the four zeros of the crack state, each between blanks, reads them back
// at the end, and heads its report with the title, the moment and the data name.
TEST_F(CPRunTest, FreshRunWritesCrackStateAndReportHead) {
  DataSet d = OneLiftWithBars();
  d.crackWidths = 0;
  cptest::WriteDataSet(d);
  cp::Engine().FirstCrackFlag = 1;
  platform::ScopedFakeUI ui;
  ASSERT_EQ(Run(ui), cp::CPRunOutcome::Finished);
  EXPECT_EQ(testsupport::ReadBytes(Path(".-pa")), " 0  0  0  0 \r\n");
  EXPECT_EQ(cp::Engine().FirstCrackFlag, 0);
  const auto report = Lines(".CPM");
  ASSERT_GE(report.size(), 8u);
  EXPECT_EQ(report[0], "ＣＰ法温度応力、ひび割れ幅解析　解析結果    2026年3月4日 5時6分");
  EXPECT_EQ(report[1], "　データ名：" + model::Model().BasePath);
  EXPECT_EQ(report[2], "");
  EXPECT_EQ(report[3], "ステップ番号：  2  （材齢：2.0日）");
  EXPECT_EQ(report[5], " コンクリート応力");
  EXPECT_EQ(report[6], " NODE     X         Stress        Crack Index");
  EXPECT_EQ(report[8], "    1       0.0     2.000           0.75");
  EXPECT_EQ(report.back(), "    2     750.0    20.000");
  EXPECT_TRUE(Exists(".cpi"));
  EXPECT_FALSE(ui->progress.shown);
}

// The run's result files are one set: when the second of them cannot be written (a full
// disk), every earlier result stays byte for byte, and the box names the file.
TEST_F(CPRunTest, AResultFileThatCannotBeWrittenReplacesNoEarlierResult) {
  cptest::WriteDataSet(OneLiftWithBars());
  const char* const results[] = {".pst", ".pci", ".pss", ".pwd", ".CPM", ".-pa"};
  for (const char* ext : results) Write(ext, std::string("earlier ") + ext + "\r\n");
  platform::ScopedFakeUI ui;
  {
    // The listing is the first file written in the folder, the stress history the second.
    const testsupport::FileFaults full(testsupport::FullDisk{dir.path().string(), 3, 5});
    EXPECT_EQ(Run(ui), cp::CPRunOutcome::Stopped);
    EXPECT_GT(full.failed(), 0);
  }
  for (const char* ext : results)
    EXPECT_EQ(testsupport::ReadBytes(Path(ext)), std::string("earlier ") + ext + "\r\n") << ext;
  ASSERT_FALSE(ui->messages.empty());
  EXPECT_EQ(ui->messages.back().text, "ディスクの空き容量が不足しています。\rファイル：" + Path(".pci") +
                                          "\r前回の結果ファイルはそのまま残っています。");
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind(".vd2-", 0), 0u) << e.path();
}

// Another run of the project (a second copy of the program) holds it: this one is refused
// before anything is written, and says why.
TEST_F(CPRunTest, ARunOfAProjectThatAnotherRunHoldsIsRefused) {
  cptest::WriteDataSet(OneLiftWithBars());
  const char* const results[] = {".pst", ".pci", ".pss", ".pwd", ".CPM", ".-pa"};
  for (const char* ext : results) Write(ext, std::string("earlier ") + ext + "\r\n");
  platform::ScopedFakeUI ui;
  {
    resultfiles::ProjectLock other(model::Model().BasePath);
    EXPECT_EQ(Run(ui), cp::CPRunOutcome::NotRun);
  }
  for (const char* ext : results)
    EXPECT_EQ(testsupport::ReadBytes(Path(ext)), std::string("earlier ") + ext + "\r\n") << ext;
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages.back().text, std::string("ファイルは既に開かれています。\r") +
                                          resultfiles::kRunInProgressText + "\rファイル：" + model::Model().BasePath +
                                          "\r前回の結果ファイルはそのまま残っています。");
  EXPECT_EQ(Run(ui), cp::CPRunOutcome::Finished);
}

// Another user's twins of every file the run writes, its input listing too, are named in the one
// refusal, before anything is written.
TEST_F(CPRunTest, EveryOtherUsersTwinOfTheRunsFilesIsNamedInTheOneRefusal) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files can be made only by the administrator";
  cptest::WriteDataSet(OneLiftWithBars());
  const std::vector<std::string> twins = {"WALL.PST", "WALL.PCI", "WALL.PSS", "WALL.PWD", "WALL.-PA", "WALL.CPI"};
  for (const std::string& twin : twins) {
    testsupport::WriteBytes(dir.file(twin), "theirs\r\n");
    ASSERT_EQ(::chown(dir.file(twin).c_str(), 65534, 65534), 0);
  }
  platform::ScopedFakeUI ui;
  EXPECT_NE(Run(ui), cp::CPRunOutcome::Finished);
  ASSERT_EQ(ui->messages.size(), 1u);
  const std::string& box = ui->messages[0].text;
  EXPECT_NE(box.find(resultfiles::kForeignTwinText), std::string::npos) << box;
  for (const std::string& twin : twins)
    EXPECT_NE(box.find(dir.file(twin) + "（所有者：nobody）"), std::string::npos) << twin << "\n" << box;
  EXPECT_FALSE(Exists(".cpi"));
  EXPECT_FALSE(Exists(".pst"));
}

// Every way the run's result set can fail is told in the same box whether the run was started
// from the menu or by the tools, naming the file or the folder, and the files are as the box
// says. All six result files have earlier ones, but for the last case.
TEST_F(CPRunTest, EachFaultOfTheResultSetIsToldAlikeFromTheMenuAndTheTools) {
  using Outcome = cp::CPRunOutcome;
  std::optional<platform::ScopedFakeUI> ui;
  testsupport::ResultSetRun<Outcome> run;
  run.name = "wall";
  run.exts = {".pst", ".pci", ".pss", ".pwd", ".CPM", ".-pa"};
  run.makeProject = [this](const std::string& base) {
    SetUp();
    model::Model().BasePath = base;
    DataSet d = OneLiftWithBars();
    d.crackWidths = 0;
    cptest::WriteDataSet(d);
  };
  run.run = [&ui](const std::string& base, bool menu, std::vector<testsupport::ShownBox>& shown) {
    ui.reset();
    ui.emplace();
    cp::CPRunScript script;
    const Outcome outcome = menu ? cp::RunCPMAnalysis(kWhen) : cp::RunCPMAnalysisHeadless(base, script, kWhen);
    // The tools' user records the text alone.
    for (const std::string& text : script.messages) shown.push_back({text, std::nullopt});
    if (menu) {
      for (const platform::ShownMessage& m : (*ui)->messages) {
        shown.push_back({m.text, m.title});
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
      }
    }
    return outcome;
  };
  run.after = [](Outcome, const std::vector<testsupport::ShownBox>&) { EXPECT_FALSE(cp::CPRunActive()); };
  // The run's boxes give the failure's text alone and are titled "エラー"; the recovery's and
  // the warning's have none.
  run.errorTitle = "エラー";
  run.stopped = Outcome::Stopped;
  run.finished = Outcome::Finished;
  run.notRun = Outcome::NotRun;
  run.readOnly = ".pss";
  run.readOnlyWhat = "steel stress history";
  testsupport::CheckResultSetFaults(run);
}

// The threshold: a limit already set stays and leaves ".ci" unread (even an unreadable one);
// without a limit ".ci" gives it, and without ".ci" it is 1.0. At RN 1 the index is 0.75.
TEST_F(CPRunTest, CrackIndexThreshold) {
  struct Case {
    double preset;
    const char* ci;  // nullptr: no file
    double limit;
    int questions;
  };
  // A threshold of 0 is the user's to store: no index lies below it.
  for (const Case c : {Case{0, nullptr, 1.0, 4}, Case{0, "0.5\r\n", 0.5, 0}, Case{0.5, "abc\r\n", 0.5, 0},
                       Case{2.0, nullptr, 2.0, 4}, Case{0, "0\r\n", 0.0, 0}}) {
    SCOPED_TRACE(c.limit);
    SetUp();
    cptest::WriteDataSet(OneLiftWithBars());
    if (c.ci) Write(".ci", c.ci);
    model::Model().CrackIndexLimit = c.preset;
    platform::ScopedFakeUI ui;
    EXPECT_EQ(Run(ui), cp::CPRunOutcome::Finished);
    EXPECT_EQ(model::Model().CrackIndexLimit, c.limit);
    EXPECT_EQ(static_cast<int>(ui->messages.size()), c.questions);
  }
}

// The run's own inputs beside the data set (the region mesh, the crack-index threshold) and
// bar levels the run cannot interpolate: one box titled "エラー" that leads with the
// platform's text of the failure the run would meet there and then names the file, the
// line and the item; nothing written, earlier results left as they were.
TEST_F(CPRunTest, RunInputsThatCannotBeUsedAreNamedAndNothingIsWritten) {
  DataSet twoLevels = OneLiftWithBars();
  twoLevels.bars = {{{500, 250, 100, 1, 2, 3, 4}, {500, 750, 100, 1, 2, 3, 4}}};
  struct Case {
    const char* name;
    DataSet data;
    const char* ext;
    const char* bytes;  // nullptr: the file is removed
    const char* lead;   // the platform's text, the box's first line
    const char* named;
  } cases[] = {
      {"no region mesh", OneLiftWithBars(), ".cm", nullptr, "ファイルが見つかりません。",
       "wall.cm：ファイルがありません。"},
      {"short region mesh", OneLiftWithBars(), ".cm", "1 0 1\r\n", "ファイルにこれ以上データがありません。",
       "wall.cm：節点数の途中でファイルが終わっています"},
      {"negative lift count", OneLiftWithBars(), ".cm", "-1 0\r\n", "インデックスが有効範囲にありません。",
       "wall.cm：1 行目：リフト数（-1）が 0～10000 の範囲にありません。"},
      {"empty threshold", OneLiftWithBars(), ".ci", "", "ファイルにこれ以上データがありません。",
       "wall.ci：ひび割れの発生条件（ひび割れ指数）の途中でファイルが終わっています"},
      {"threshold not a number", OneLiftWithBars(), ".ci", "abc\r\n", "型が一致しません。",
       "wall.ci：1 行目：ひび割れの発生条件（ひび割れ指数）に数値でない値があります。"},
      {"bar level above the lift", twoLevels, ".-pl", "250\r\n1200\r\n", "インデックスが有効範囲にありません。",
       "wall.-pl：2 行目：鉄筋の高さ（Ｙ座標）の 2 番目（1200）が、リフト1 "
       "の一番上の節点の高さ（1000）より上にあります。"},
      {"bar level on the lowest level at 0", OneLiftWithBars(), ".-pl", "0\r\n", "0 で除算しました。",
       "wall.-pl：1 行目：鉄筋の高さ（Ｙ座標）の 1 番目（0）が、一番下の節点の高さ（0）より上にありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    cptest::WriteDataSet(c.data);
    if (c.bytes)
      Write(c.ext, c.bytes);
    else
      std::filesystem::remove(Path(c.ext));
    Write(".pst", "old\r\n");
    platform::ScopedFakeUI ui;
    EXPECT_EQ(Run(ui), cp::CPRunOutcome::NotRun);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "エラー");
    EXPECT_EQ(ui->messages[0].text.substr(0, ui->messages[0].text.find('\r')), c.lead) << ui->messages[0].text;
    EXPECT_NE(ui->messages[0].text.find(std::string("\r") + c.named), std::string::npos) << ui->messages[0].text;
    EXPECT_FALSE(ui->progress.shown);
    EXPECT_EQ(testsupport::ReadBytes(Path(".pst")), "old\r\n");
    for (const char* ext : {".pci", ".pss", ".pwd", ".CPM", ".-pa", ".cpi"}) EXPECT_FALSE(Exists(ext)) << ext;
  }
}

// A data-set file missing, cut short or not numeric: a message naming it, nothing written,
// earlier results left as they were.
TEST_F(CPRunTest, BadDataSetFileIsNamedAndNothingIsWritten) {
  struct Case {
    const char* ext;
    const char* bytes;  // nullptr: the file is removed
  };
  for (const Case c : {Case{".-px", nullptr}, Case{".-po", "20 20\r\n"}, Case{".-pe", "abc\r\n20000\r\n"},
                       Case{".-ps", "1 2\r\n"}, Case{".-pr", nullptr}}) {
    SCOPED_TRACE(c.ext);
    SetUp();
    cptest::WriteDataSet(OneLiftWithBars());
    if (c.bytes)
      Write(c.ext, c.bytes);
    else
      std::filesystem::remove(Path(c.ext));
    Write(".pst", "old\r\n");
    platform::ScopedFakeUI ui;
    EXPECT_EQ(Run(ui), cp::CPRunOutcome::NotRun);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "エラー");
    EXPECT_NE(ui->messages[0].text.find(std::string("wall") + c.ext), std::string::npos) << ui->messages[0].text;
    EXPECT_EQ(testsupport::ReadBytes(Path(".pst")), "old\r\n");
    for (const char* ext : {".pci", ".pss", ".pwd", ".CPM", ".-pa", ".cpi"}) EXPECT_FALSE(Exists(ext)) << ext;
    EXPECT_FALSE(ui->progress.shown);
  }
}

// A lift whose modulus falls back to 0 takes no part: its nodes keep their stresses even
// though the temperature keeps falling (the last step's increments are not added again).
TEST_F(CPRunTest, LiftLeavingTheStepKeepsItsStresses) {
  DataSet d = OneLiftWithBars();
  d.steps = 3;
  d.crackWidths = 0;
  d.temp = [](int, int s) { return s == 1 ? 20.0 : s == 2 ? 10.0 : 5.0; };
  cptest::WriteDataSet(d);
  Write(".-pe", "20000\r\n20000\r\n0\r\n");
  platform::ScopedFakeUI ui;
  ASSERT_EQ(Run(ui), cp::CPRunOutcome::Finished);
  const auto pst = Lines(".pst");
  ASSERT_EQ(pst.size(), 2u);
  EXPECT_EQ(pst[1], "   3.00     2.000     2.000     2.000     2.000");
}

// A step in which no lift takes part at all (the lift is placed at step 3, every modulus 0
// at step 2) computes no change instead of dividing by zero, and still gets its block and
// row; the next step computes as usual.
TEST_F(CPRunTest, StepWithoutAnyLiftIsWrittenAsNoChange) {
  DataSet d = OneLiftWithBars();
  d.steps = 3;
  d.crackWidths = 0;
  d.mk = {3};
  d.temp = [](int, int s) { return s < 3 ? 20.0 : 10.0; };
  cptest::WriteDataSet(d);
  Write(".-pe", "0\r\n0\r\n20000\r\n");
  platform::ScopedFakeUI ui;
  ASSERT_EQ(Run(ui), cp::CPRunOutcome::Finished);
  const auto pst = Lines(".pst");
  ASSERT_EQ(pst.size(), 2u);
  EXPECT_EQ(pst[0], "   2.00");
  EXPECT_EQ(pst[1], "   3.00     2.000     2.000     2.000     2.000");
  const auto report = Lines(".CPM");
  EXPECT_NE(std::find(report.begin(), report.end(), "ステップ番号：  2  （材齢：2.0日）"), report.end());
}

// Answering Yes to a crack ends the run in order with the rows written so far.
TEST_F(CPRunTest, HeadlessRunnerAnswersFromItsQueue) {
  cptest::WriteDataSet(OneLiftWithBars());
  cp::CPRunScript script;
  script.messageAnswers = {MsgResult::No, MsgResult::No};
  EXPECT_EQ(cp::RunCPMAnalysisHeadless(model::Model().BasePath, script, kWhen), cp::CPRunOutcome::Finished);
  EXPECT_EQ(script.messages.size(), 4u);  // two answered No, two left unanswered (No)
  EXPECT_EQ(Lines(".pst").size(), 1u);
}

// A negative Young's modulus means nothing to the run: a steel modulus below 0, or a
// concrete modulus below 0 at a step the run computes (2 on), is refused before anything
// is written, in the data-set box that names the file, the line and the item. Step 1's
// modulus is never used, so a negative one there is let be.
TEST_F(CPRunTest, NegativeModuliAreRefusedBeforeAnythingIsWritten) {
  DataSet twoLifts;
  twoLifts.lifts = {{0, 500, 1000}, {1000, 1500, 2000}};
  twoLifts.steps = 3;
  struct Case {
    const char* name;
    DataSet data;
    double steel;
    const char* moduli;  // ".-pe"; nullptr: as written
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"steel", OneLiftWithBars(), -200000, nullptr, {"wall.-pj：15 行目：鉄筋のヤング係数（-200000）が負の値です。"}},
      {"concrete at step 2",
       OneLiftWithBars(),
       200000,
       "20000\r\n-20000\r\n",
       {"wall.-pe：2 行目：リフト1 のステップ2 のヤング係数（-20000）が負の値です。"}},
      {"second lift, step 3, and the steel",
       twoLifts,
       -1,
       "0 20000 20000\r\n0 20000 -5\r\n",
       {"wall.-pj：15 行目：鉄筋のヤング係数（-1）が負の値です。",
        "wall.-pe：2 行目：リフト2 のステップ3 のヤング係数（-5）が負の値です。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DataSet d = c.data;
    d.es = c.steel;
    cptest::WriteDataSet(d);
    if (c.moduli) Write(".-pe", c.moduli);
    Write(".pst", "old\r\n");
    platform::ScopedFakeUI ui;
    EXPECT_EQ(Run(ui), cp::CPRunOutcome::NotRun);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "エラー");
    for (const std::string& named : c.named)
      EXPECT_NE(ui->messages[0].text.find("\r" + named + "\r"), std::string::npos) << ui->messages[0].text;
    EXPECT_FALSE(ui->progress.shown);
    EXPECT_EQ(testsupport::ReadBytes(Path(".pst")), "old\r\n");
    for (const char* ext : {".pci", ".pss", ".pwd", ".CPM", ".-pa", ".cpi"}) EXPECT_FALSE(Exists(ext)) << ext;
  }
  SetUp();
  cptest::WriteDataSet(OneLiftWithBars());
  Write(".-pe", "-20000\r\n20000\r\n");
  platform::ScopedFakeUI ui;
  EXPECT_EQ(Run(ui), cp::CPRunOutcome::Finished);
}

// Results that could not be read back end the run as a failure of the computation, named
// by the step and the file: a node at X 1E+308 makes every stress NaN, a modulus of 3.0E+38
// stresses of 35 digits that would run into one another. The steps before are put in place
// as the partial result, each row whole; the failing step leaves nothing in any file.
TEST_F(CPRunTest, ResultsThatCannotBeReadBackEndTheRunAtTheirStep) {
  struct Case {
    const char* name;
    std::vector<double> xs;
    const char* moduli;  // ".-pe"; nullptr: as written
    std::string failure;
    std::size_t rows;  // before the failing step
  };
  const Case cases[] = {
      {"node X of 1E+308", {0, 1e308}, nullptr, "ステップ 2 の結果が数値になりません", 0},
      {"concrete modulus of 3.0E+38",
       {0, 1000},
       "20000\r\n20000\r\n3.0E+38\r\n",
       "ステップ 3 の結果が欄の幅に収まりません",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DataSet d = OneLiftWithBars();
    d.xs = c.xs;
    d.steps = 3;
    d.crackWidths = 0;
    d.temp = [](int, int s) { return s == 1 ? 20.0 : s == 2 ? 10.0 : 5.0; };
    cptest::WriteDataSet(d);
    if (c.moduli) Write(".-pe", c.moduli);
    for (const char* ext : {".pst", ".pci", ".pss", ".pwd", ".CPM"}) Write(ext, "earlier\r\n");
    platform::ScopedFakeUI ui;
    EXPECT_EQ(Run(ui), cp::CPRunOutcome::Stopped);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "オーバーフローしました。\r" + c.failure + "（" + Path(".pst") +
                                        "）。\rこの解析の結果ファイルには、中止までの結果が保存されています。");
    EXPECT_FALSE(ui->progress.shown);
    for (const char* ext : {".pst", ".pci"}) {
      const auto rows = Lines(ext);
      ASSERT_EQ(rows.size(), c.rows) << ext;
      for (const std::string& row : rows) {
        // Read back value by value: the age and the four nodes' values, all numbers.
        std::size_t values = 0;
        for (std::size_t p = row.find_first_not_of(' '); p != std::string::npos;
             p = row.find_first_not_of(' ', row.find(' ', p))) {
          char* end = nullptr;
          const std::string token = row.substr(p, row.find(' ', p) - p);
          EXPECT_TRUE(std::isfinite(std::strtod(token.c_str(), &end))) << token;
          EXPECT_EQ(*end, '\0') << token;
          ++values;
        }
        EXPECT_EQ(values, 5u) << ext << ": " << row;
      }
    }
    EXPECT_EQ(Lines(".pss").size(), c.rows);
    EXPECT_EQ(Lines(".pwd").size(), c.rows);
    const auto report = Lines(".CPM");
    EXPECT_EQ(std::count_if(report.begin(), report.end(),
                            [](const std::string& l) { return l.rfind("ステップ番号：", 0) == 0; }),
              static_cast<long>(c.rows));
    EXPECT_EQ(report.back().find("NaN"), std::string::npos);
  }
}

// A value as wide as its field runs into the field before it. Only the histories are read
// back (by the graphs), so only there does that end the run: a bar at X 1E+9 fills its field
// of the report at every step, and the report keeps it as written, run into the bar's
// number; a history value that runs into its neighbour (a concrete modulus of 3.0E+38 at
// step 3) still ends the run at its step, the report's crowded rows before it kept.
TEST_F(CPRunTest, OnlyAHistoryValueThatFillsItsFieldEndsTheRun) {
  struct Case {
    const char* name;
    const char* moduli;  // ".-pe"; nullptr: as written
    cp::CPRunOutcome outcome;
    std::size_t steps;  // written
  };
  const Case cases[] = {
      {"crowded in the report alone", nullptr, cp::CPRunOutcome::Finished, 2},
      {"crowded in the stress history at step 3", "20000\r\n20000\r\n3.0E+38\r\n", cp::CPRunOutcome::Stopped, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DataSet d = OneLiftWithBars();
    d.bars = {{{250, 500, 100, 1, 2, 3, 4}, {1e9, 500, 100, 1, 2, 3, 4}}};
    d.steps = 3;
    d.crackWidths = 0;
    d.temp = [](int, int s) { return s == 1 ? 20.0 : s == 2 ? 10.0 : 5.0; };
    cptest::WriteDataSet(d);
    if (c.moduli) Write(".-pe", c.moduli);
    platform::ScopedFakeUI ui;
    EXPECT_EQ(Run(ui), c.outcome);
    if (c.outcome == cp::CPRunOutcome::Stopped) {
      EXPECT_EQ(ui->messages.back().text, "オーバーフローしました。\rステップ 3 の結果が欄の幅に収まりません（" +
                                              Path(".pst") +
                                              "）。\rこの解析の結果ファイルには、中止までの結果が保存されています。");
    }
    for (const char* ext : {".pst", ".pci", ".pss", ".pwd"}) EXPECT_EQ(Lines(ext).size(), c.steps) << ext;
    const auto report = Lines(".CPM");
    EXPECT_EQ(std::count_if(report.begin(), report.end(),
                            [](const std::string& l) { return l.rfind("    21000000000.0", 0) == 0; }),
              static_cast<long>(c.steps));
    // Step 2, cooled by 10 °C under full restraint: the bars carry 20 N/mm².
    EXPECT_NE(std::find(report.begin(), report.end(), "    1     250.0    20.000"), report.end());
    EXPECT_NE(std::find(report.begin(), report.end(), "    21000000000.0    20.000"), report.end());
  }
}

// A data-set fault that only the making of the lift sections finds (the rebar groups of
// the lifts listing more bars than the data set has) is a fault of that file: nothing of
// the run is put in place, and the box names the file.
TEST_F(CPRunTest, AFaultFoundWhileTheSectionsAreMadeKeepsTheEarlierResults) {
  DataSet d;
  d.lifts = {{0, 500, 1000}, {1000, 1500, 2000}};
  d.bars = {{{250, 500, 100, 1, 2, 3, 4}, {750, 500, 100, 1, 2, 3, 4}}};
  cptest::WriteDataSet(d);
  // Lift 2 takes the one rebar group too: four bars listed, two in the data set.
  Write(".-pn", "1000 1000 30 3 1 1\r\n1000 1000 30 3 1 1\r\n");
  Write(".-ph", "1 2\r\n1 2\r\n1 2 \r\n1 2 \r\n");
  for (const char* ext : {".pst", ".pci", ".pss", ".pwd", ".CPM"}) Write(ext, "earlier\r\n");
  platform::ScopedFakeUI ui;
  EXPECT_EQ(Run(ui), cp::CPRunOutcome::Stopped);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "インデックスが有効範囲にありません。\rファイル：" + Path(".-ph") +
                                      "\r鉄筋グループの鉄筋の数が鉄筋数を超えています。\r前回の結果ファイルはそのまま"
                                      "残っています。");
  for (const char* ext : {".pst", ".pci", ".pss", ".pwd", ".CPM"})
    EXPECT_EQ(testsupport::ReadBytes(Path(ext)), "earlier\r\n") << ext;
  EXPECT_FALSE(ui->progress.shown);
}

// ---------------------------------------------------------------- cracks

// The answers of a run that accepts the crack question of node `node` (every node before
// it in range declined) and says the member has one wall.
std::deque<MsgResult> AcceptCrackAt(int node) {
  std::deque<MsgResult> a(static_cast<std::size_t>(node - 1), MsgResult::No);
  a.push_back(MsgResult::Yes);
  a.push_back(MsgResult::Yes);
  return a;
}

// One lift 1000 x 1000 on three levels (Y 0, 500, 1000: nodes 1..6), a bar of 100 mm² at
// Y 250 and one at Y 750, symmetric about mid-height.
DataSet OneLiftTwoBarLevels() {
  DataSet d;
  d.lifts = {{0, 500, 1000}};
  d.bars = {{{500, 250, 100, 1, 2, 3, 4}, {500, 750, 100, 3, 4, 5, 6}}};
  return d;
}

// (d), (e) Uniform cooling of 10 °C at step 2 under full axial restraint, crack at node 1.
// The restraint put on the lift since it was placed: RN·α·10·(Ec·B·H + Es·ΣAs) =
// 1e-4·(20000·1e6 + 200000·200) = 2.004e6 N. With the bars symmetric and the concrete
// released, the bars carry it all: BarCrackStrain = 2.004e6 / (200000·200) = 0.0501, so
// σs = 10020.000 and w = 2·LS·ε = 2·200·0.0501 = 20.040 mm. In every later row the width
// stays 2·LS·σs/Es, or 0 where the bar is in compression (warming by 580 °C at step 3
// shortens the bars by about 1.06e-4 per °C, past their crack strain).
TEST_F(CPRunTest, FirstCrackPutsTheRestraintForceOnTheBars) {
  DataSet d = OneLiftTwoBarLevels();
  d.steps = 4;
  d.temp = [](int, int s) { return s == 1 ? 20.0 : s == 2 ? 10.0 : s == 3 ? 600.0 : 0.0; };
  cptest::WriteDataSet(d);
  platform::ScopedFakeUI ui;
  ui->messageAnswers = AcceptCrackAt(1);
  ASSERT_EQ(cp::RunCPMAnalysis(kWhen), cp::CPRunOutcome::Finished);
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].text.substr(0, std::string("壁の数は１つですか？\r").size()), "壁の数は１つですか？\r");
  EXPECT_EQ(ui->messages[1].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui->messages[1].icon, MsgIcon::Question);
  EXPECT_EQ(ui->messages[1].title, "");
  EXPECT_TRUE(ui->inputPrompts.empty());  // node 1 lies in lift 1 only

  const auto pss = Lines(".pss"), pwd = Lines(".pwd"), pst = Lines(".pst");
  ASSERT_EQ(pst.size(), 4u);  // the crack step twice, then steps 3 and 4
  ASSERT_EQ(pss.size(), 4u);
  EXPECT_EQ(pst[0].substr(0, 7), pst[1].substr(0, 7));
  for (double v : Values(pss[1])) EXPECT_NEAR(v, 10020.0, 1e-3);
  for (double v : Values(pwd[1])) EXPECT_NEAR(v, 20.04, 1e-3);
  bool compressed = false;
  for (std::size_t r = 1; r < 4; ++r) {
    const auto s = Values(pss[r]), w = Values(pwd[r]);
    ASSERT_EQ(s.size(), 2u);
    for (std::size_t b = 0; b < 2; ++b) {
      EXPECT_NEAR(w[b], std::max(0.0, 2 * 200 * s[b] / 200000), 1.1e-3) << r << " " << b;
      compressed = compressed || s[b] < 0;
    }
  }
  EXPECT_TRUE(compressed);  // step 3 warms the bars past zero strain, step 4 cools them again
  EXPECT_EQ(testsupport::ReadBytes(Path(".-pa")), " 1  2  0  0 \r\n");
  const auto report = Lines(".CPM");
  const auto record = std::find(report.begin(), report.end(), "クラック発生　ステップ番号：  2  （材齢：2.0日）");
  ASSERT_NE(record, report.end());
  EXPECT_EQ(*(record + 1), "　　　　　　　    節点番号：    1  リフト番号：  1");
  EXPECT_EQ(*(record + 6), " NODE       X      Stress        Crack Index");
  EXPECT_NE(std::find(record, report.end(), " NODE       X       Stress       Crack Width"), report.end());
}

// (f) Three equal lifts cracked in the top one: the redistribution is linear in y, so the
// joint node of the two lower lifts (Y 1000) changes by the mean of the changes at Y 500
// and Y 1500, one lift's increment, not the sum of two.
TEST_F(CPRunTest, JointNodeBelowTheCrackTakesOneIncrement) {
  DataSet d;
  d.lifts = {{0, 500, 1000}, {1000, 1500, 2000}, {2000, 2500, 3000}};
  cptest::WriteDataSet(d);
  platform::ScopedFakeUI ui;
  ui->messageAnswers = AcceptCrackAt(11);  // node 11: Y 2500, inside lift 3
  ASSERT_EQ(cp::RunCPMAnalysis(kWhen), cp::CPRunOutcome::Finished);
  const auto pst = Lines(".pst");
  ASSERT_EQ(pst.size(), 2u);
  const auto before = Values(pst[0]), after = Values(pst[1]);
  ASSERT_EQ(before.size(), 14u);
  auto change = [&](int n) { return after[static_cast<std::size_t>(n - 1)] - before[static_cast<std::size_t>(n - 1)]; };
  ASSERT_GT(std::fabs(change(5)), 0.05);
  EXPECT_NEAR(change(5), (change(3) + change(7)) / 2, 2e-3);
  EXPECT_NEAR(change(6), change(5), 1e-9);
}

// The lift box on a boundary node: text, zero and a lift that does not meet at the node are
// refused with the "不正" prompt; the other lift of the node is taken. An empty answer ends
// the run with the first crack already recorded.
TEST_F(CPRunTest, BoundaryCrackAsksForOneOfTheTwoLifts) {
  struct Case {
    std::deque<std::string> inputs;
    cp::CPRunOutcome outcome;
    int refused;
  };
  for (const Case& c :
       {Case{{"abc", "0", "3", "1"}, cp::CPRunOutcome::Finished, 3}, Case{{""}, cp::CPRunOutcome::Stopped, 0}}) {
    SetUp();
    DataSet d;
    d.lifts = {{0, 500, 1000}, {1000, 1500, 2000}, {2000, 2500, 3000}};
    cptest::WriteDataSet(d);
    platform::ScopedFakeUI ui;
    ui->messageAnswers = AcceptCrackAt(5);  // node 5: Y 1000, lifts 1 and 2
    ui->inputAnswers = c.inputs;
    EXPECT_EQ(cp::RunCPMAnalysis(kWhen), c.outcome);
    ASSERT_EQ(ui->inputPrompts.size(), c.inputs.size());
    EXPECT_EQ(ui->inputPrompts[0],
              "ひび割れがリフトの境界（節点5）で生じましたひび割れの生じる方向のリフト番号を入力して下さい");
    for (int k = 1; k <= c.refused; ++k)
      EXPECT_EQ(ui->inputPrompts[static_cast<std::size_t>(k)], "リフト番号が不正です\r再入力して下さい");
    for (const std::string& def : ui->inputDefaults) EXPECT_EQ(def, "2");
    EXPECT_EQ(testsupport::ReadBytes(Path(".-pa")), " 1  2  0  0 \r\n");
    EXPECT_EQ(ui->messages.size(), 6u);  // five questions and the wall count; no error box
    if (c.outcome == cp::CPRunOutcome::Finished) {
      const auto report = Lines(".CPM");
      EXPECT_NE(std::find(report.begin(), report.end(), "　　　　　　　    節点番号：    5  リフト番号：  1"),
                report.end());
    }
  }
}

// The headless runner types its answers into the lift box; a box that refuses an answer
// with none left, or refuses the same answer twice, makes it give up instead of answering
// for ever: the box is cancelled (the run stops) and the reason kept.
TEST_F(CPRunTest, HeadlessRunnerTypesAnswersAndGivesUpOnARefusingBox) {
  struct Case {
    std::deque<std::string> typed;
    cp::CPRunOutcome outcome;
    std::size_t boxes;
    const char* failure;  // a part of the reason, "" for none
  } cases[] = {
      {{}, cp::CPRunOutcome::Finished, 1, ""},  // the proposed lift 2 is taken
      {{"3", "1"}, cp::CPRunOutcome::Finished, 2, ""},
      {{"3"}, cp::CPRunOutcome::Stopped, 2, "no answer left"},
      {{"3", "3", "1"}, cp::CPRunOutcome::Stopped, 3, "refused twice"},
  };
  for (const Case& c : cases) {
    SetUp();
    DataSet d;
    d.lifts = {{0, 500, 1000}, {1000, 1500, 2000}, {2000, 2500, 3000}};
    cptest::WriteDataSet(d);
    cp::CPRunScript script;
    script.messageAnswers = AcceptCrackAt(5);  // node 5: Y 1000, lifts 1 and 2
    script.inputAnswers = c.typed;
    EXPECT_EQ(cp::RunCPMAnalysisHeadless(model::Model().BasePath, script, kWhen), c.outcome);
    EXPECT_EQ(script.prompts.size(), c.boxes);
    if (*c.failure == '\0')
      EXPECT_EQ(script.failure, "");
    else
      EXPECT_NE(script.failure.find(c.failure), std::string::npos) << script.failure;
  }
}

// The runner's command line: letters answer the questions, "=" and a text types into the
// next input box; anything else is refused whole.
TEST(CPRunAnswers, LettersAnswerQuestionsAndEqualsTypesText) {
  cp::CPRunScript script;
  for (const char* a : {"nY", "=2", "=", "y"}) EXPECT_TRUE(cp::AddCPRunAnswers(a, script)) << a;
  EXPECT_EQ(script.messageAnswers, (std::deque<MsgResult>{MsgResult::No, MsgResult::Yes, MsgResult::Yes}));
  EXPECT_EQ(script.inputAnswers, (std::deque<std::string>{"2", ""}));
  for (const char* a : {"", "ny2", "x"}) EXPECT_FALSE(cp::AddCPRunAnswers(a, script)) << a;
  EXPECT_EQ(script.messageAnswers.size(), 3u);
  EXPECT_EQ(script.inputAnswers.size(), 2u);
}

// A stress-release zone no longer than the bond-loss zone leaves no crack width to compute:
// the run says so and ends before the crack is recorded. A cracked lift without bars and
// nothing else to carry the load is a degenerate section: the platform's division text,
// the lift named on the next line, the files closed with the rows written so far.
TEST_F(CPRunTest, CracksThatCannotBeComputedEndTheRun) {
  {
    DataSet d = OneLiftWithBars();
    d.release = 200.4;  // LC - LS rounds to 0
    cptest::WriteDataSet(d);
    platform::ScopedFakeUI ui;
    ui->messageAnswers = {MsgResult::Yes};
    EXPECT_EQ(cp::RunCPMAnalysis(kWhen), cp::CPRunOutcome::Stopped);
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[1].icon, MsgIcon::Exclamation);
    EXPECT_EQ(testsupport::ReadBytes(Path(".-pa")), " 0  0  0  0 \r\n");
    EXPECT_EQ(Lines(".pst").size(), 1u);
  }
  DataSet plain;
  plain.lifts = {{0, 500, 1000}};
  // A plain slab under a reinforced wall placed at step 3: at step 2 the slab stands alone.
  DataSet slabUnderWall;
  slabUnderWall.lifts = {{0, 500, 1000}, {1000, 1500, 2000}};
  slabUnderWall.bars = {{}, {{500, 1250, 100, 5, 6, 7, 8}, {500, 1750, 100, 7, 8, 9, 10}}};
  slabUnderWall.mk = {1, 3};
  slabUnderWall.steps = 4;
  for (const DataSet& d : {plain, slabUnderWall}) {
    SetUp();
    cptest::WriteDataSet(d);
    platform::ScopedFakeUI ui;
    ui->messageAnswers = AcceptCrackAt(1);
    EXPECT_EQ(cp::RunCPMAnalysis(kWhen), cp::CPRunOutcome::Stopped);
    ASSERT_EQ(ui->messages.size(), 3u);
    EXPECT_EQ(ui->messages[2].text,
              "0 で除算しました。\r"
              "ひび割れたリフト 1 には鉄筋がありません。ひび割れた後の断面に剛性がないため、計算を続けられません。\r"
              "この解析の結果ファイルには、中止までの結果が保存されています。");
    EXPECT_EQ(ui->messages[2].title, "エラー");
    EXPECT_EQ(Lines(".pst").size(), 1u);
    EXPECT_EQ(testsupport::ReadBytes(Path(".-pa")), " 1  2  0  0 \r\n");
    EXPECT_FALSE(ui->progress.shown);
  }
}

// (e) with two walls: a first crack in lift 1 (node 1), then a second in lift 2. A node only
// of the first crack's lift is never offered again; on the boundary the box refuses lift 1.
// In every row from its crack on, each bar of a cracked lift has w = max(0, 2·LS·σs/Es):
// the first crack's bars keep it through the second crack's redistribution too.
TEST_F(CPRunTest, SecondCrackInTheOtherWall) {
  DataSet d;
  d.lifts = {{0, 500, 1000}, {1000, 1500, 2000}};
  d.bars = {{{500, 250, 100, 1, 2, 3, 4}, {500, 750, 100, 3, 4, 5, 6}},
            {{500, 1250, 100, 5, 6, 7, 8}, {500, 1750, 100, 7, 8, 9, 10}}};
  d.steps = 5;
  d.temp = [](int, int s) { return 30.0 - 10.0 * s; };
  cptest::WriteDataSet(d);
  platform::ScopedFakeUI ui;
  ui->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes};
  ui->inputAnswers = {"1", "2"};
  ASSERT_EQ(cp::RunCPMAnalysis(kWhen), cp::CPRunOutcome::Finished);
  ASSERT_EQ(ui->messages.size(), 3u);
  const std::string& second = ui->messages[2].text;
  EXPECT_NE(second.find("ひび割れが発生しました　異なる壁でのひび割れのみ解析可能です\rひび割れ幅解析に進みますか"),
            std::string::npos);
  const int node = std::atoi(second.substr(second.find("節点 ") + std::string("節点 ").size()).c_str());
  EXPECT_GE(node, 5);  // nodes 1..4 lie only in the first crack's lift
  if (node <= 6) {
    ASSERT_EQ(ui->inputPrompts.size(), 2u);
    EXPECT_EQ(ui->inputPrompts[0], "ひび割れがリフトの境界（節点" + std::to_string(node) +
                                       "）で生じました\rひび割れの生じる方向のリフト番号を入力して下さい");
    EXPECT_EQ(ui->inputPrompts[1], "リフト番号が不正です\r再入力して下さい");
  }
  EXPECT_EQ(testsupport::ReadBytes(Path(".-pa")), " 1  2  1  3 \r\n");
  EXPECT_EQ(cp::Engine().SecondCrackStep, 3);
  EXPECT_EQ(cp::RunState().SecondCrackLift, 2);
  const auto pss = Lines(".pss"), pwd = Lines(".pwd");
  ASSERT_EQ(pss.size(), 6u);  // steps 2 and 3 twice, then 4 and 5
  for (std::size_t r = 1; r < 6; ++r) {
    const auto st = Values(pss[r]), w = Values(pwd[r]);
    ASSERT_EQ(st.size(), 4u);
    for (std::size_t b = 0; b < 4; ++b) {
      const bool cracked = b < 2 || r >= 3;
      EXPECT_NEAR(w[b], cracked ? std::max(0.0, 2 * 200 * st[b] / 200000) : 0.0, 1.1e-3) << r << " " << b;
    }
  }
  const auto report = Lines(".CPM");
  EXPECT_NE(std::find(report.begin(), report.end(), "クラック発生　ステップ番号：  3  （材齢：3.0日）"), report.end());
}

// A node only of a lift placed at this very step has no lift to crack yet: it is not
// offered, though it carries stress. Lift 2 is placed at step 2 with a modulus at once.
TEST_F(CPRunTest, NodeOfALiftPlacedAtTheStepIsNotOffered) {
  DataSet d;
  d.lifts = {{0, 500, 1000}, {1000, 1500, 2000}};
  d.mk = {1, 2};
  cptest::WriteDataSet(d);
  platform::ScopedFakeUI ui;
  ASSERT_EQ(Run(ui), cp::CPRunOutcome::Finished);
  const auto v = Values(Lines(".pst")[0]);
  ASSERT_EQ(v.size(), 10u);
  EXPECT_GT(v[9], 0.5);                // node 10, of lift 2 only, is stressed
  ASSERT_EQ(ui->messages.size(), 6u);  // nodes 1..6: lift 1 and its top, shared with lift 2
  EXPECT_NE(ui->messages[5].text.find("節点 6で"), std::string::npos);
}

}  // namespace
