// The FEM crack-width run through its files: set-up, analytic stress states, crack
// propagation by priority, the result layouts, and what a bad project does.
#include "femcrack/fem_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fem_run_fixture.h"
#include "femcrack/fem_run_input.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/texts.h"
#include "support/file_faults.h"
#include "support/result_set_faults.h"
#include "support/test_support.h"

namespace {

using femcrack::FEMRunOutcome;
using femfixture::Project;
using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

double Field(const std::string& line, std::size_t start, std::size_t width) {
  return std::strtod(line.substr(start, width).c_str(), nullptr);
}

// One quadrilateral on nodes 1..4 (computational nodes 1..4), 100 × 50 cm.
Project OneQuad() {
  Project p;
  const int a = p.NewNode(0, 0), b = p.NewNode(100, 0), c = p.NewNode(100, 50), d = p.NewNode(0, 50);
  femfixture::Element q;
  q.geo = {a, b, c, d};
  q.comp = {1, 2, 3, 4};
  p.quads.push_back(q);
  return p;
}

class FEMRun : public ::testing::Test {
 protected:
  std::string Base() const { return dir.file("p"); }
  FEMRunOutcome Run(const Project& p) {
    p.Write(Base());
    return femcrack::RunFEMCrackAnalysisHeadless(Base());
  }
  std::vector<std::string> Lines(const char* ext) const { return CrlfLines(ReadBytes(Base() + ext)); }
  // The lines of step s's block of a file of `block` lines per step after `head` lines.
  std::vector<std::string> Block(const char* ext, int s, int block, int head = 0) const {
    const auto all = Lines(ext);
    const auto from = all.begin() + head + (s - 1) * block;
    return {from, from + block};
  }
  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

TEST_F(FEMRun, OneQuadOnNodesOneToFourHasHalfBandwidthEight) {
  Project p = OneQuad();
  p.Write(Base());
  femcrack::FEMRunModel m;
  femcrack::ReadFEMRunModel(Base(), m);
  EXPECT_EQ(m.halfBandwidth, 8);
  EXPECT_EQ(m.equationCount, 8);
  EXPECT_EQ(m.loadedElementCount, 1);
}

// Every value of the two condition flags has its meaning: a load flag other than 0 or 1 is
// a run without loads, every displacement and stress zero although ".dt" holds
// temperatures; a plane flag other than 1 is plane strain, the results those of flag 0.
TEST_F(FEMRun, ConditionFlagsOutsideZeroAndOneKeepTheirMeaning) {
  for (const int load : {2, -1, 32767}) {
    SCOPED_TRACE("load flag " + std::to_string(load));
    Project p = OneQuad();
    p.Fix(1, true, true);
    p.Fix(2, false, true);
    p.load = load;
    p.temperature = [](int, int) { return 30.0f; };
    ASSERT_EQ(Run(p), FEMRunOutcome::Finished) << femcrack::LastFEMRunMessage();
    EXPECT_EQ(Lines("1.WJ2"), (std::vector<std::string>{"    1         0.00         0.00         0.00"}));
    const auto d = Lines("3.WJ2");
    ASSERT_EQ(d.size(), 8u);
    for (int k = 4; k < 8; ++k) EXPECT_EQ(d[k], "  0.0000E+00  0.0000E+00");
  }
  // Held everywhere and warmed, so that plane stress and plane strain differ (ν 0.2).
  auto results = [&](int plane) {
    Project p = OneQuad();
    for (auto& n : p.nodes) p.Fix(n.n, true, true);
    p.plane = plane;
    p.temperature = [](int, int) { return 10.0f; };
    EXPECT_EQ(Run(p), FEMRunOutcome::Finished) << femcrack::LastFEMRunMessage();
    std::string all;
    for (const char* r : {".OUT", "1.WJ2", "2.WJ2", "3.WJ2"}) all += ReadBytes(Base() + r);
    return all;
  };
  const std::string strain = results(0);
  EXPECT_NE(strain, results(1));
  for (const int plane : {2, -1, 32767}) EXPECT_EQ(results(plane), strain) << "plane flag " << plane;
}

// A negative Young's modulus or tensile strength and a Poisson's ratio beyond ±1 are no
// material at all: refused before any result is touched, the file, its line and the value named.
TEST_F(FEMRun, ImpossibleModuliAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Project&)> spoil;
    const char* ext;
    const char* named;
    const char* at = "（";  // after the file's path
  } cases[] = {
      {"negative modulus",
       [](Project& p) { p.young = [](int s, int m) { return m == 3 && s == 2 ? -20000.0f : 20000.0f; }; }, ".em",
       "ステップ 2 のヤング係数（-20000）が負の値です。\r"},
      {"negative tensile strength", [](Project& p) { p.strength = [](int s) { return s == 2 ? -1.0f : 2.5f; }; },
       ".ten", "引張強度（-1）が負の値です。\r", "（2 行目、ステップ 2 の引張強度）"},
      {"Poisson's ratio -2", [](Project& p) { p.poisson[3] = -2.0f; }, ".po",
       "ポアソン比（-2）が -1～1 の範囲にありません。\r", "（4 行目、材料 3 のポアソン比）"},
      {"Poisson's ratio 1.5", [](Project& p) { p.poisson[5] = 1.5f; }, ".po",
       "ポアソン比（1.5）が -1～1 の範囲にありません。\r", "（6 行目、材料 5 のポアソン比）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = OneQuad();
    p.Fix(1, true, true);
    p.Fix(2, false, true);
    p.steps = 2;
    c.spoil(p);
    p.Write(Base());
    for (const char* r : {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"}) WriteBytes(Base() + r, "old\r\n");
    ui->messages.clear();
    EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string& text = ui->messages[0].text;
    EXPECT_EQ(ui->messages[0].title, "計算エラ－");
    EXPECT_NE(text.find(Base() + c.ext + c.at), std::string::npos) << text;
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
    for (const char* r : {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"}) EXPECT_EQ(ReadBytes(Base() + r), "old\r\n") << r;
  }
  // The modulus line: 1 + 2 steps of materials 1 and 2, then material 3's second step.
  Project p = OneQuad();
  p.steps = 2;
  p.young = [](int s, int m) { return m == 3 && s == 2 ? -1.0f : 20000.0f; };
  p.Write(Base());
  ui->messages.clear();
  EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find(Base() + ".em（7 行目、材料 3 のヤング係数）"), std::string::npos)
      << ui->messages[0].text;
}

// A zero Young's modulus of a material that elements use leaves them without stiffness: the
// run refuses it before any result is touched, naming the material and the step item that
// sets it. Materials no element uses may stay at 0, as the material step writes them.
TEST_F(FEMRun, ZeroModulusOfAMaterialInUseIsRefusedBeforeTheRun) {
  struct Case {
    const char* name;
    std::function<float(int, int)> young;
    bool bar;
    const char* named;  // empty: the run goes through
  } cases[] = {
      {"new concrete never set", [](int, int m) { return m == 3 ? 0.0f : 20000.0f; }, false,
       "材料番号３（新コンクリ－ト要素）のヤング係数がステップ 1 で 0 です。"},
      {"new concrete 0 at step 2", [](int s, int m) { return m == 3 && s == 2 ? 0.0f : 20000.0f; }, false,
       "材料番号３（新コンクリ－ト要素）のヤング係数がステップ 2 で 0 です。"},
      {"bars never set", [](int, int m) { return m == 4 ? 0.0f : 20000.0f; }, true,
       "材料番号４（鉄筋要素）のヤング係数がステップ 1 で 0 です。"},
      {"only unused materials 0", [](int, int m) { return m == 3 ? 20000.0f : 0.0f; }, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = OneQuad();
    if (c.bar) {
      femfixture::Element b;
      b.kind = 1;
      b.geo = {1, 2, 0, 0};
      b.comp = {1, 2, 0, 0};
      b.material = 4;
      p.bars.push_back(b);
    }
    p.Fix(1, true, true);
    p.Fix(2, false, true);
    p.steps = 2;
    p.young = c.young;
    p.temperature = [](int, int) { return -5.0f; };
    p.Write(Base());
    for (const char* r : {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"}) WriteBytes(Base() + r, "old\r\n");
    ui->messages.clear();
    if (*c.named == 0) {
      EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Finished);
      EXPECT_TRUE(ui->messages.empty());
      continue;
    }
    EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string& text = ui->messages[0].text;
    EXPECT_EQ(ui->messages[0].title, "計算エラ－");
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
    EXPECT_NE(text.find("「材料の強度特性」"), std::string::npos) << text;
    EXPECT_NE(text.find(Base() + ".em"), std::string::npos) << text;
    EXPECT_EQ(text.find("対角要素"), std::string::npos) << text;
    if (&c == &cases[0]) {
      EXPECT_EQ(
          text,
          "ＦＥＭひび割れ幅解析を中止しました。\rError Number =  11\r"
          "材料番号３（新コンクリ－ト要素）のヤング係数がステップ 1 で 0 です。要素 1 などがこの材料の要素です。\r"
          "「材料の強度特性」を開いて材料番号３の「設定」で値を入れ、O K を押してから、もう一度計算してください。\r（" +
              Base() + ".em）\r前回の結果ファイルはそのまま残っています。");
    }
    EXPECT_FALSE(ui->progress.shown);
    for (const char* r : {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"}) EXPECT_EQ(ReadBytes(Base() + r), "old\r\n") << r;
    if (&c == &cases[0]) {
      // A project never run has no earlier results for the box to keep, and it says none.
      const std::string shown = text;
      const std::string kept = "\r前回の結果ファイルはそのまま残っています。";
      for (const char* r : {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"}) std::filesystem::remove(Base() + r);
      ui->messages.clear();
      EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].text, shown.substr(0, shown.size() - kept.size()));
      for (const char* r : {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"})
        EXPECT_FALSE(std::filesystem::exists(Base() + r)) << r;
    }
  }
}

// Held everywhere, a quadrilateral under ΔT carries −D ε: −EαΔT/(1−ν) in plane stress and
// −EαΔT/(1−2ν) in plane strain; a bar held at both ends carries −EαΔT.
TEST_F(FEMRun, HeldBodiesCarryTheFreeThermalStress) {
  struct Case {
    const char* name;
    bool bar;
    int plane;
    float nu, dT;
    double sx, sy;
  } cases[] = {
      {"plane stress", false, 1, 0.2f, 10.0f, -20000 * 1e-4 / 0.8, -20000 * 1e-4 / 0.8},
      {"plane strain", false, 0, 0.2f, 10.0f, -20000 * 1e-4 / 0.6, -20000 * 1e-4 / 0.6},
      {"plane stress, cooled", false, 1, 0.25f, -15.0f, 20000 * 1.5e-4 / 0.75, 20000 * 1.5e-4 / 0.75},
      {"bar", true, 1, 0.2f, 10.0f, -200000 * 1e-4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    if (c.bar) {
      p.NewNode(0, 0);
      p.NewNode(50, 0);
      femfixture::Element b;
      b.kind = 1;
      b.geo = {2, 1, 0, 0};
      b.comp = {2, 1, 0, 0};
      b.material = 4;
      p.bars.push_back(b);
    } else {
      p = OneQuad();
    }
    for (auto& n : p.nodes) p.Fix(n.n, true, true);
    p.plane = c.plane;
    p.poisson = {0, c.nu, c.nu, c.nu, c.nu, c.nu};
    const float dT = c.dT;
    p.temperature = [dT](int, int) { return dT; };
    ASSERT_EQ(Run(p), FEMRunOutcome::Finished);
    const auto s = Lines("1.WJ2");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(Field(s[0], 5, 13), c.sx, 0.006);
    EXPECT_NEAR(Field(s[0], 18, 13), c.sy, 0.006);
    EXPECT_EQ(s[0].substr(31), "         0.00");
    // Every degree of freedom is held: all displacements exactly zero.
    const auto d = Lines("3.WJ2");
    const int ncn = static_cast<int>(p.nodes.size());
    for (int k = ncn; k < 2 * ncn; ++k) EXPECT_EQ(d[k], "  0.0000E+00  0.0000E+00");
  }
}

// Held only as far as rigid motion needs, a body under uniform ΔT expands freely:
// u = αΔT·x, v = αΔT·y, no stress; the held degrees stay exactly 0.
TEST_F(FEMRun, FreeBodyExpandsWithoutStress) {
  Project p = OneQuad();
  p.Fix(1, true, true);
  p.Fix(2, false, true);
  p.temperature = [](int, int) { return 20.0f; };  // αΔT = 2e-4
  p.steps = 2;
  ASSERT_EQ(Run(p), FEMRunOutcome::Finished);
  for (const std::string& line : Lines("1.WJ2")) {
    EXPECT_NEAR(Field(line, 5, 13), 0, 0.005);
    EXPECT_NEAR(Field(line, 18, 13), 0, 0.005);
    EXPECT_NEAR(Field(line, 31, 13), 0, 0.005);
  }
  const auto d = Lines("3.WJ2");
  ASSERT_EQ(d.size(), 12u);
  EXPECT_EQ(d[0], "  0.0000E+00  0.0000E+00");
  EXPECT_EQ(d[2], "  1.0000E+02  5.0000E+01");
  const double step1[4][2] = {{0, 0}, {2e-2, 0}, {2e-2, 1e-2}, {0, 1e-2}};
  for (int s = 1; s <= 2; ++s)
    for (int k = 0; k < 4; ++k) {
      const std::string& line = d[4 * s + k];
      EXPECT_NEAR(Field(line, 0, 12), s * step1[k][0], 2e-6) << line;
      EXPECT_NEAR(Field(line, 12, 12), s * step1[k][1], 2e-6) << line;
    }
  EXPECT_EQ(d[4].substr(0, 24), "  0.0000E+00  0.0000E+00");
  EXPECT_EQ(d[5].substr(12), "  0.0000E+00");
}

// Three walls of 4 × 2 quadrilaterals (10 cm), cut through by a crack line at their centre,
// ends held in x, bottom in y, cooled by 5 °C a step (E 20000, α 1e-5): σx = 1, 2, 3, 4
// N/mm² before cracking, strength 2.5. Wall A has priority 1, wall B priority 1500, wall C
// priority 0 (a section without a crack).
class CrackingWalls : public FEMRun {
 protected:
  void SetUp() override {
    p.AddWall(0, 4, 2, 10, 10, true, [](int) { return 1; });
    p.AddWall(100, 4, 2, 10, 10, true, [](int) { return 1500; });
    p.AddWall(200, 4, 2, 10, 10, true, [](int) { return 0; });
    p.steps = 4;
    p.temperature = [](int, int) { return -5.0f; };
  }
  Project p;
  // Crack-line nodes: the centre column (3) of rows 1..3 of each wall of 15 nodes.
  static constexpr int kA[3] = {3, 8, 13}, kB[3] = {18, 23, 28}, kC[3] = {33, 38, 43};
  static constexpr int kElements = 24 + 9;
  static constexpr int kCrackLineNodes = 9;
};

TEST_F(CrackingWalls, CracksOpenByPriorityAndTheirWidthsCountFromTheNextPass) {
  ASSERT_EQ(Run(p), FEMRunOutcome::Finished);
  const auto& stats = femcrack::LastFEMRunStatistics();
  // Steps 1, 2 and 4 crack nothing (one pass each); step 3 opens A, then B, then stops.
  EXPECT_EQ(stats.steps, 4);
  EXPECT_EQ(stats.passes, 6);
  EXPECT_EQ(stats.crackedNodes, 6);
  // The matrix changes only at the first pass and after each of the two cracking passes.
  EXPECT_EQ(stats.eliminations, 3);

  const auto out = Lines(".OUT");
  std::vector<std::string> cracking;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] == "** CRACKING NODE **") cracking.push_back(out[i - 1] + "|" + out[i + 1]);
  // Both in step 3: A's nodes together in node order, then B's in the next pass.
  ASSERT_EQ(cracking.size(), 2u);
  EXPECT_EQ(cracking[0], "    3 STEP|     3     8    13");
  EXPECT_EQ(cracking[1], "     3     8    13|    18    23    28");

  // Before cracking every wall carries σx = −ΣEαΔT.
  const int E = kElements;
  for (int s = 1; s <= 2; ++s)
    for (const std::string& line : Block("1.WJ2", s, E)) {
      if (Field(line, 0, 5) > 24) continue;
      EXPECT_NEAR(Field(line, 5, 13), s * 1.0, 0.006) << line;
    }
  // After it, A and B relax; C (priority 0) keeps its 3 and 4 N/mm².
  for (int s = 3; s <= 4; ++s)
    for (const std::string& line : Block("1.WJ2", s, E)) {
      const int e = static_cast<int>(Field(line, 0, 5));
      if (e > 24) continue;
      EXPECT_NEAR(Field(line, 5, 13), e <= 16 ? 0.0 : s * 1.0, 0.006) << line;
    }

  // Widths: released, a half of 20 cm held at its outer end shrinks by αΣΔT·20, so the crack
  // opens by α·|ΣΔT|·40: 6e-3 cm at step 3 (15 °C), 8e-3 at step 4; C stays closed.
  for (int s = 1; s <= 4; ++s) {
    const auto w = Block("2.WJ2", s, kCrackLineNodes);
    for (int i = 0; i < kCrackLineNodes; ++i) {
      const int n = static_cast<int>(Field(w[i], 0, 5));
      const double expected = (s < 3 || n >= kC[0]) ? 0.0 : (s == 3 ? 6e-3 : 8e-3);
      EXPECT_NEAR(Field(w[i], 5, 13), expected, 2e-6) << "step " << s << ": " << w[i];
    }
  }
}

TEST_F(CrackingWalls, ResultBlocksHaveTheirLengthsAndRepeatExactly) {
  ASSERT_EQ(Run(p), FEMRunOutcome::Finished);
  const int E = kElements, ncn = 45 + 9;
  EXPECT_EQ(Lines("1.WJ2").size(), 4u * E);
  EXPECT_EQ(Lines("2.WJ2").size(), 4u * kCrackLineNodes);
  EXPECT_EQ(Lines("3.WJ2").size(), 5u * ncn);
  // .OUT: per step an empty line, the step line, two lines per cracking pass, the three
  // stress heading lines and E element lines, five crack heading lines and the cracked nodes.
  const auto out = Lines(".OUT");
  EXPECT_EQ(out.size(), 4u * (2 + 3 + E + 5) + 2 * 2 + (6 + 6));
  const std::vector<std::string> stepHead = {"", "    1 STEP", "", "ELEMENT STRESS",
                                             " ELEM    TYPE       SIG-X        SIG-Y        TAU-XY"};
  EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 5), stepHead);
  // The last step: its crack data lists A and B with their links and widths.
  const std::vector<std::string> tail(out.end() - 11, out.end());
  EXPECT_EQ(tail[0], "");
  EXPECT_EQ(tail[1], "***** CRACK DATA *****");
  EXPECT_EQ(tail[3], "     CRACKING NODE    NODE1        NODE2        NODE3     CRACK WIDTH");
  EXPECT_EQ(tail[5].substr(0, 52), "            3            3            4            0");
  EXPECT_EQ(tail[5].size(), 52u + 17u);
  EXPECT_NEAR(Field(tail[5], 52, 17), 8e-3, 2e-6);
  EXPECT_EQ(tail[10].substr(0, 13), "           28");
  // An element line of .OUT and its twin in 1.WJ2: kind 2 for the last element (a joint).
  const std::string& lastElement = out[out.size() - 12];
  EXPECT_EQ(lastElement.substr(0, 12), "   33      2");

  const std::string files[] = {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"};
  std::vector<std::string> first;
  for (const auto& f : files) first.push_back(ReadBytes(Base() + f));
  // A second run, and a run that eliminates afresh in every pass, write the same bytes.
  for (const bool reuse : {true, false}) {
    femcrack::SetFEMFactorReuse(reuse);
    ASSERT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Finished);
    femcrack::SetFEMFactorReuse(true);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(ReadBytes(Base() + files[i]), first[i]) << files[i];
  }
  EXPECT_EQ(femcrack::LastFEMRunStatistics().eliminations, 6);
}

// The step's modulus changing every step forces an elimination per step.
TEST_F(CrackingWalls, ANewModulusIsEliminatedAfreshAndMatchesAFullRebuild) {
  p.young = [](int s, int) { return 20000.0f + 1000.0f * static_cast<float>(s); };
  ASSERT_EQ(Run(p), FEMRunOutcome::Finished);
  EXPECT_EQ(femcrack::LastFEMRunStatistics().eliminations, 4 + 2);
  const std::string stresses = ReadBytes(Base() + "1.WJ2"), widths = ReadBytes(Base() + "2.WJ2");
  femcrack::SetFEMFactorReuse(false);
  ASSERT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Finished);
  femcrack::SetFEMFactorReuse(true);
  EXPECT_EQ(ReadBytes(Base() + "1.WJ2"), stresses);
  EXPECT_EQ(ReadBytes(Base() + "2.WJ2"), widths);
}

TEST_F(FEMRun, ListingOfAStepWithoutCracks) {
  Project p = OneQuad();
  for (auto& n : p.nodes) p.Fix(n.n, true, true);
  p.temperature = [](int, int) { return 10.0f; };
  WriteBytes(Base() + ".out", "thermal listing\r\n");
  ASSERT_EQ(Run(p), FEMRunOutcome::Finished);
  // The listing replaces the thermal run's ".out".
  EXPECT_FALSE(std::filesystem::exists(Base() + ".out"));
  EXPECT_EQ(Lines(".OUT"), (std::vector<std::string>{
                               "",
                               "    1 STEP",
                               "",
                               "ELEMENT STRESS",
                               " ELEM    TYPE       SIG-X        SIG-Y        TAU-XY",
                               "    1      0        -2.50        -2.50         0.00",
                               "",
                               "***** CRACK DATA *****",
                               "",
                               "     CRACKING NODE    NODE1        NODE2        NODE3     CRACK WIDTH",
                               "",
                           }));
  EXPECT_EQ(Lines("1.WJ2"), (std::vector<std::string>{"    1        -2.50        -2.50         0.00"}));
  EXPECT_TRUE(Lines("2.WJ2").empty());
  EXPECT_EQ(Lines("3.WJ2"), (std::vector<std::string>{"  0.0000E+00  0.0000E+00", "  1.0000E+02  0.0000E+00",
                                                      "  1.0000E+02  5.0000E+01", "  0.0000E+00  5.0000E+01",
                                                      "  0.0000E+00  0.0000E+00", "  0.0000E+00  0.0000E+00",
                                                      "  0.0000E+00  0.0000E+00", "  0.0000E+00  0.0000E+00"}));
  const auto chk = Lines(".chk");
  ASSERT_EQ(chk.size(), 1u + 4 + 1 + 1 + 10 + 5 + 5 + 1 + 1 + 1);
  EXPECT_EQ(chk[0], " 1  0  0  2  1  0  4  1  0  0  0  4 ");
  EXPECT_EQ(chk[5], " 1  0  1  2  3  4  1  2  3  4  3 ");
  EXPECT_EQ(chk[6], " 1  5 ");
  EXPECT_EQ(chk[7], " .2 ");
  EXPECT_EQ(chk.back(), " 10 ");
  EXPECT_EQ(ui->progress.caption, "ＦＥＭひび割れ幅解析");
  EXPECT_FALSE(ui->progress.shown);
  EXPECT_TRUE(ui->messages.empty());
}

// A crack-line node's load is shared by its two copies, and an external-load run keeps its
// loads in every pass. One quadrilateral 10 × 10 cm (t 10, ν 0), held at its left edge and
// its bottom, pulled by 1000 at both right nodes, which lie on a crack line (their right
// copies hang on the joints): σx = 2000 / (10·10) = 20.
TEST_F(FEMRun, NodalLoadsAreSharedByCrackCopiesAndActInEveryPass) {
  for (const bool cracks : {false, true}) {
    SCOPED_TRACE(cracks ? "cracking" : "intact");
    Project p;
    p.NewNode(0, 0);
    p.NewNode(10, 0);
    p.NewNode(10, 10);
    p.NewNode(0, 10);
    p.Double(2);
    p.Double(3);
    for (const int n : {2, 3}) {
      p.nodes[n - 1].priority = 1;
      p.nodes[n - 1].direction = 1;
    }
    femfixture::Element q;
    q.geo = {1, 2, 3, 4};
    q.comp = {1, 2, 3, 4};
    p.quads.push_back(q);
    p.Joint(2);
    p.Joint(3);
    p.Fix(1, true, true);
    p.Fix(4, true, false);
    p.Fix(2, false, true);
    p.poisson = {0, 0, 0, 0, 0, 0};
    p.load = 1;
    p.strength = [cracks](int) { return cracks ? 15.0f : 50.0f; };
    p.nodalLoads = "3\r\n2, 500, 7\r\n2, 1000, 0\r\n3 1000 0\r\n";  // the later load on node 2 wins
    ASSERT_EQ(Run(p), FEMRunOutcome::Finished);
    EXPECT_EQ(femcrack::LastFEMRunStatistics().passes, cracks ? 2 : 1);
    const auto s = Lines("1.WJ2");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(Field(s[0], 5, 13), 20.0, 0.02);
    EXPECT_NEAR(Field(s[0], 18, 13), 0.0, 0.02);
    const auto w = Lines("2.WJ2");
    ASSERT_EQ(w.size(), 2u);
    // Cracked, each right copy hangs on springs of 1.0 that carry its half, 500.
    for (const auto& line : w) EXPECT_NEAR(Field(line, 5, 13), cracks ? 500.0 : 0.0, cracks ? 0.5 : 1e-9) << line;
  }
}

// A missing input: "ファイルが見つかりません。", no result touched. A truncated one: a
// "計算エラ－" box, no result touched.
TEST_F(FEMRun, BadInputsLeaveTheEarlierResults) {
  const char* results[] = {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"};
  struct Case {
    const char* ext;
    bool missing;
    int load;
  } cases[] = {
      {".cns", true, 0},  {".nes", true, 0}, {".po", true, 0},   {".ek", true, 0},  {".em", true, 0},
      {".ten", true, 0},  {".djk", true, 0}, {".dt", true, 1},   {".KAJ", true, 1}, {".cns", false, 0},
      {".nes", false, 0}, {".po", false, 0}, {".ek", false, 0},  {".em", false, 0}, {".ten", false, 0},
      {".djk", false, 0}, {".dt", false, 0}, {".KAJ", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ext) + (c.missing ? " missing" : " truncated"));
    Project p;
    p.AddWall(0, 2, 1, 10, 10, true);
    p.steps = 2;
    p.load = c.load;
    p.temperature = [](int, int) { return -1.0f; };
    p.nodalLoads = "1\r\n1 10 10\r\n";
    p.Write(Base());
    for (const char* r : results) WriteBytes(Base() + r, "old\r\n");
    const std::string path = Base() + c.ext;
    if (c.missing) {
      std::filesystem::remove(path);
    } else {
      const std::string bytes = ReadBytes(path);
      WriteBytes(path, bytes.substr(0, bytes.size() / 2));
    }
    ui->messages.clear();
    const FEMRunOutcome outcome = femcrack::RunFEMCrackAnalysisHeadless(Base());
    EXPECT_EQ(outcome, c.missing ? FEMRunOutcome::MissingFile : FEMRunOutcome::Failed);
    ASSERT_EQ(ui->messages.size(), 1u);
    if (c.missing) {
      EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。\rファイル：" + path);
      EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
    } else {
      EXPECT_EQ(ui->messages[0].title, "計算エラ－");
      EXPECT_NE(ui->messages[0].text.find(path), std::string::npos) << ui->messages[0].text;
    }
    EXPECT_FALSE(ui->progress.shown);
    for (const char* r : results) EXPECT_EQ(ReadBytes(Base() + r), "old\r\n") << r;
  }
}

// Meshes and materials the run cannot compute: each is named in a "計算エラ－" box.
TEST_F(FEMRun, UncomputableProjectsAreNamed) {
  struct Case {
    const char* name;
    std::function<void(Project&)> spoil;
    const char* named;
    bool beforeOutput;
  } cases[] = {
      {"zero pivot", [](Project& p) { p.NewNode(500, 500); }, "計算節点 5 のＸ方向", false},
      {"zero-area triangle",
       [](Project& p) {
         p.nodes[2].x = 0;
         p.nodes[2].y = 0;
       },
       "要素 1", true},
      {"zero-length bar",
       [](Project& p) {
         femfixture::Element b;
         b.kind = 1;
         b.geo = {1, 1, 0, 0};
         b.comp = {1, 2, 0, 0};
         b.material = 4;
         p.bars.push_back(b);
       },
       "要素 2", true},
      {"Poisson's ratio 1, plane stress", [](Project& p) { p.poisson[3] = 1.0f; }, "要素 1", true},
      {"Poisson's ratio 0.5, plane strain",
       [](Project& p) {
         p.plane = 0;
         p.poisson[3] = 0.5f;
       },
       "要素 1", true},
      {"Poisson's ratio 0.7, plane strain",
       [](Project& p) {
         p.plane = 0;
         p.poisson[3] = 0.7f;
       },
       "要素 1：材料 3 のポアソン比 .7 では弾性係数が求められません。", true},
      {"five quadrilaterals at a node",
       [](Project& p) {
         for (int k = 0; k < 4; ++k) p.quads.push_back(p.quads[0]);
       },
       "節点 1", true},
      {"crack-line node at no quadrilateral",
       [](Project& p) {
         const int n = p.NewNode(300, 0);
         p.Double(n);
         p.Fix(n, true, true);
       },
       "節点 5", true},
      {"empty node slot", [](Project& p) { p.quads[0].comp[3] = 0; }, "要素 1", true},
      {"material out of range", [](Project& p) { p.quads[0].material = 7; }, "要素 1", true},
      {"computational node beyond the count", [](Project& p) { p.nodes[3].links[0] = 9; }, "節点 4", true},
      {"step count above the header's", [](Project& p) { p.stepTable = 0; }, "ステップ数", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = OneQuad();
    p.Fix(1, true, true);
    p.Fix(2, false, true);
    p.temperature = [](int, int) { return 5.0f; };
    c.spoil(p);
    p.Write(Base());
    WriteBytes(Base() + ".OUT", "old\r\n");
    ui->messages.clear();
    EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "計算エラ－");
    EXPECT_NE(ui->messages[0].text.find(c.named), std::string::npos) << ui->messages[0].text;
    EXPECT_FALSE(ui->progress.shown);
    EXPECT_EQ(ReadBytes(Base() + ".OUT") == "old\r\n", c.beforeOutput);
    EXPECT_FALSE(femcrack::FEMRunActive());
  }
}

// The run's result files are one set. A file that cannot be written (the second to go out,
// the displacements, on a full disk) replaces none of the earlier results; a failure
// in the computation after the results began puts this run's whole set in place.
TEST_F(FEMRun, ResultFilesAreOneSet) {
  const char* const results[] = {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"};
  Project p = OneQuad();
  p.Fix(1, true, true);
  p.Fix(2, false, true);
  p.temperature = [](int, int) { return 5.0f; };
  p.Write(Base());
  for (const char* r : results) WriteBytes(Base() + r, std::string("earlier ") + r);
  {
    const testsupport::FileFaults full(testsupport::FullDisk{dir.path().string(), 2, 0});
    EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
    EXPECT_GT(full.failed(), 0);
  }
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text,
            "ＦＥＭひび割れ幅解析を中止しました。\rError Number =  61\rディスクの空き容量が不足しています。\r"
            "ファイル：" +
                Base() + "3.WJ2\r前回の結果ファイルはそのまま残っています。");
  for (const char* r : results) EXPECT_EQ(ReadBytes(Base() + r), std::string("earlier ") + r) << r;

  // A node that nothing holds: the elimination meets a zero pivot once the files are begun.
  p.NewNode(500, 500);
  p.Write(Base());
  ui->messages.clear();
  EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
  ASSERT_EQ(ui->messages.size(), 1u);
  const std::string partial = "\rこの解析の結果ファイルには、中止までの結果が保存されています。";
  EXPECT_EQ(ui->messages[0].text.substr(ui->messages[0].text.size() - partial.size()), partial);
  for (const char* r : results) EXPECT_NE(ReadBytes(Base() + r), std::string("earlier ") + r) << r;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind(".vd2-", 0), 0u) << e.path();
}

// Another run of the project (a second copy of the program) holds it: this one is refused
// before anything is written, and says why.
TEST_F(FEMRun, ARunOfAProjectThatAnotherRunHoldsIsRefused) {
  Project p = OneQuad();
  p.Fix(1, true, true);
  p.Fix(2, false, true);
  p.Write(Base());
  WriteBytes(Base() + ".OUT", "earlier");
  {
    resultfiles::ProjectLock other(Base());
    EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
  }
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, std::string("ＦＥＭひび割れ幅解析を中止しました。\rError Number =  55\r"
                                              "ファイルは既に開かれています。\r") +
                                      resultfiles::kRunInProgressText + "\rファイル：" + Base() +
                                      "\r前回の結果ファイルはそのまま残っています。");
  EXPECT_EQ(ReadBytes(Base() + ".OUT"), "earlier");
  EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Finished);
}

// Every way the run's result set can fail, and an input that cannot be read, is told in the
// same box whether the run was started from the menu or by the tools, naming the file or the
// folder, and the files are as the box says. All five result files have earlier ones, but for
// the last case.
TEST_F(FEMRun, EachFaultOfTheResultSetIsToldAlikeFromTheMenuAndTheTools) {
  Project p = OneQuad();
  p.Fix(1, true, true);
  p.Fix(2, false, true);
  p.temperature = [](int, int) { return 5.0f; };
  testsupport::ResultSetRun<FEMRunOutcome> run;
  run.name = "p";
  run.exts = {".OUT", "3.WJ2", "1.WJ2", "2.WJ2", ".chk"};
  run.makeProject = [&p](const std::string& base) { p.Write(base); };
  run.run = [this](const std::string& base, bool menu, std::vector<testsupport::ShownBox>& shown) {
    ui->messages.clear();
    FEMRunOutcome outcome;
    if (menu) {
      model::Model().BasePath = base;
      outcome = femcrack::RunFEMCrackAnalysis();
    } else {
      outcome = femcrack::RunFEMCrackAnalysisHeadless(base);
    }
    for (const platform::ShownMessage& m : ui->messages) shown.push_back({m.text, m.title});
    return outcome;
  };
  run.after = [](FEMRunOutcome outcome, const std::vector<testsupport::ShownBox>& shown) {
    // A failure's box is the last one, and the tools find it.
    EXPECT_EQ(femcrack::LastFEMRunMessage(),
              outcome == FEMRunOutcome::Finished || shown.empty() ? std::string() : shown.back().text);
    EXPECT_FALSE(femcrack::FEMRunActive());
  };
  // The run's error box says it stopped and gives the error's number; whether stopped or
  // refused, the run has failed.
  run.stoppedLine = "ＦＥＭひび割れ幅解析を中止しました。\r";
  run.errorNumber = true;
  run.errorTitle = "計算エラ－";
  run.stopped = FEMRunOutcome::Failed;
  run.finished = FEMRunOutcome::Finished;
  run.notRun = FEMRunOutcome::Failed;
  run.readOnly = "2.WJ2";
  run.readOnlyWhat = "crack width file";
  // An input that cannot be read is named before anything is written.
  const std::vector<testsupport::ResultSetFault<FEMRunOutcome>> unreadableInputs = {
      {"a missing input",
       [](const std::string& base) { std::filesystem::remove(base + ".ten"); },
       nullptr,
       FEMRunOutcome::MissingFile,
       {{"ファイルが見つかりません。\rファイル：{dir}/p.ten", "ファイルエラ－"}},
       "eeeee"},
      {"an input that is a FIFO",
       [](const std::string& base) {
         std::filesystem::remove(base + ".em");
         testsupport::MakeFifo(base + ".em");
       },
       nullptr,
       FEMRunOutcome::MissingFile,
       {{"ファイルが見つかりません。\rファイル：{dir}/p.em", "ファイルエラ－"}},
       "eeeee"},
      {"an input that is a device",
       [](const std::string& base) {
         std::filesystem::remove(base + ".djk");
         std::filesystem::create_symlink("/dev/zero", base + ".djk");
       },
       nullptr,
       FEMRunOutcome::MissingFile,
       {{"ファイルが見つかりません。\rファイル：{dir}/p.djk", "ファイルエラ－"}},
       "eeeee"},
  };
  testsupport::CheckResultSetFaults(run, unreadableInputs);
}

// A stress too wide for its field would run into the field before it: the run ends at that
// step as a failure of the computation, named by the step and the file, and the steps
// before are put in place whole; the failing step leaves no value in any result file.
TEST_F(FEMRun, ResultsThatCannotBeReadBackEndTheRunAtTheirStep) {
  const char* const results[] = {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"};
  Project p = OneQuad();
  for (auto& n : p.nodes) p.Fix(n.n, true, true);
  p.steps = 2;
  // Held everywhere: σ = -EαΔT/(1-ν), -2.50 at step 1 and 2.5E+29 at step 2 (0.8 of 2E+29).
  p.temperature = [](int, int s) { return s == 1 ? 10.0f : -1e30f; };
  p.Write(Base());
  for (const char* r : results) WriteBytes(Base() + r, "earlier\r\n");
  EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
  ASSERT_EQ(ui->messages.size(), 1u);
  const std::string& text = ui->messages[0].text;
  EXPECT_EQ(ui->messages[0].title, "計算エラ－");
  EXPECT_EQ(text.rfind("ステップ 2 の要素 1 の応力（2.", 0), 0u) << text;
  EXPECT_NE(text.find("E+29）が欄の幅に収まりません（" + Base() +
                      "1.WJ2）。計算を中止しました。\rこの解析の結果ファイルには、中止までの結果が保存されています。"),
            std::string::npos)
      << text;
  EXPECT_EQ(Lines("1.WJ2"), (std::vector<std::string>{"    1        -2.50        -2.50         0.00"}));
  EXPECT_EQ(Lines("3.WJ2").size(), 8u);  // four coordinates, then step 1's four displacements
  const auto listing = Lines(".OUT");
  EXPECT_EQ(std::count(listing.begin(), listing.end(), "ELEMENT STRESS"), 1);
  EXPECT_EQ(listing.back(), "    2 STEP");
  EXPECT_FALSE(ui->progress.shown);
}

// A ".em" written for another step table: more moduli than materials × steps.
TEST_F(FEMRun, YoungModuliOfAnotherStepTableAreRefused) {
  Project p = OneQuad();
  p.Fix(1, true, true);
  p.Fix(2, false, true);
  p.steps = 2;
  p.Write(Base());
  std::string em = ReadBytes(Base() + ".em");
  WriteBytes(Base() + ".em", em + "       20000.00\r\n");
  EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find(".em"), std::string::npos);
  // Exactly M × n values (trailing blank lines allowed) is taken.
  WriteBytes(Base() + ".em", em + "\r\n  \r\n");
  EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Finished);
}

TEST_F(FEMRun, ASecondStartDuringARunIsRefused) {
  struct Reentrant : platform::FakeUI {
    FEMRunOutcome inner = FEMRunOutcome::Finished;
    bool tried = false;
    void DoEvents() override {
      if (!tried && femcrack::FEMRunActive()) {
        tried = true;
        inner = femcrack::RunFEMCrackAnalysis();
      }
    }
  } reentrant;
  platform::UserInterface* previous = &platform::UI();
  platform::SetUI(&reentrant);
  Project p = OneQuad();
  p.Fix(1, true, true);
  p.Fix(2, false, true);
  const FEMRunOutcome outcome = Run(p);
  platform::SetUI(previous);
  EXPECT_EQ(outcome, FEMRunOutcome::Finished);
  EXPECT_TRUE(reentrant.tried);
  EXPECT_EQ(reentrant.inner, FEMRunOutcome::NotRun);
}

}  // namespace
