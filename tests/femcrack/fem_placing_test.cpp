// The FEM crack-width run of a wall placed on a slab that was cast before it: the wall's
// elements, bars and crack joints take no load and show no stress until the step after
// its placing, and the slab meanwhile behaves as if the wall were not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fem_run_fixture.h"
#include "femcrack/fem_files.h"
#include "femcrack/fem_run.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

using femcrack::FEMRunOutcome;
using femfixture::Project;
using testsupport::CrlfLines;
using testsupport::ReadBytes;

double Field(const std::string& line, std::size_t start, std::size_t width) {
  return std::strtod(line.substr(start, width).c_str(), nullptr);
}

// A slab of 8 × 2 quadrilaterals (25 cm, old concrete) held in y at its bottom and in x at
// one corner, so that it may expand; on its middle four columns a wall of 4 × 4
// quadrilaterals (new concrete) cut by a crack line at x = 100 from its second node row up,
// with two bars. The slab is warmed more at its top than at its bottom over the first three
// steps, then cools; the wall is cooled by 15 °C a step once it stands. ".dt" gives the wall
// +20 °C a step before it stands: heat it must not feel.
constexpr int kSteps = 6;
constexpr int kPlacing = 3;  // the wall takes load from step 4
constexpr int kSlabQuads = 16, kWallQuads = 16, kBars = 2, kJoints = 4;
constexpr int kElements = kSlabQuads + kWallQuads + kBars + kJoints;

float SlabHeat(int row, int s) {
  static const float bottom[kSteps + 1] = {0, 5, 3, 1, -2, -2, -2};
  static const float top[kSteps + 1] = {0, 15, 8, 2, -3, -3, -3};
  return row == 1 ? bottom[s] : top[s];
}

Project SlabAndWall(bool withWall, bool slabWarmed = true) {
  Project p;
  p.steps = kSteps;
  int g[8][10] = {};  // geometric node by (row 1..7, column 1..9)
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 9; ++c) g[r][c] = p.NewNode(25.0 * (c - 1), 25.0 * (r - 1));
  for (int c = 1; c <= 9; ++c) p.Fix(g[1][c], c == 1, true);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 8; ++c) {
      femfixture::Element q;
      q.geo = {g[r][c], g[r][c + 1], g[r + 1][c + 1], g[r + 1][c]};
      for (int a = 0; a < 4; ++a) q.comp[a] = p.nodes[q.geo[a] - 1].links[0];
      q.material = 2;
      p.quads.push_back(q);
    }
  if (withWall) {
    constexpr int centre = 5;
    std::vector<int> doubled;
    for (int r = 4; r <= 7; ++r)
      for (int c = 3; c <= 7; ++c) {
        g[r][c] = p.NewNode(25.0 * (c - 1), 25.0 * (r - 1));
        if (c != centre) continue;
        p.Double(g[r][c]);
        p.nodes[g[r][c] - 1].priority = 1;
        p.nodes[g[r][c] - 1].direction = 1;
        doubled.push_back(g[r][c]);
      }
    for (int r = 3; r <= 6; ++r)
      for (int c = 3; c <= 6; ++c) {
        femfixture::Element q;
        q.geo = {g[r][c], g[r][c + 1], g[r + 1][c + 1], g[r + 1][c]};
        for (int a = 0; a < 4; ++a) {
          const femfixture::Node& nd = p.nodes[q.geo[a] - 1];
          q.comp[a] = nd.marker != 0 && c >= centre ? nd.links[1] : nd.links[0];
        }
        q.material = 3;
        p.quads.push_back(q);
      }
    for (const int c : {3, 6}) {
      femfixture::Element b;
      b.kind = 1;
      b.geo = {g[5][c], g[5][c + 1], 0, 0};
      b.comp = {p.nodes[g[5][c] - 1].links[0], p.nodes[g[5][c + 1] - 1].links[0], 0, 0};
      b.material = 4;
      p.bars.push_back(b);
    }
    for (const int n : doubled) p.Joint(n);
  }
  p.young = [](int s, int m) {
    switch (m) {
      case 2: return 25000.0f;
      // Before its placing the new concrete carries the modulus of its first step.
      case 3: return s <= kPlacing + 1 ? 3000.0f : (s == 5 ? 8000.0f : 15000.0f);
      case 4: return 200000.0f;
      case 5: return 0.0f;
      default: return 20000.0f;
    }
  };
  p.strength = [](int s) { return s <= kPlacing + 1 ? 0.3f : (s == 5 ? 0.6f : 0.9f); };
  p.temperature = [slabWarmed](int e, int s) {
    if (e <= kSlabQuads) return slabWarmed || s > kPlacing ? SlabHeat((e - 1) / 8 + 1, s) : 0.0f;
    return s <= kPlacing ? 20.0f : -15.0f;
  };
  return p;
}

class FEMPlacing : public ::testing::Test {
 protected:
  std::string Base() const { return dir.file("p"); }
  FEMRunOutcome Run(const Project& p, int placing) {
    p.Write(Base());
    std::filesystem::remove(Base() + femcrack::kNewConcretePlacingExt);
    if (placing >= 0) femcrack::WriteFEMNewConcretePlacing(Base() + femcrack::kNewConcretePlacingExt, placing);
    return femcrack::RunFEMCrackAnalysisHeadless(Base());
  }
  std::vector<std::string> Lines(const char* ext) const { return CrlfLines(ReadBytes(Base() + ext)); }
  // Step s's lines of a file of `block` lines per step after `head` lines.
  std::vector<std::string> Block(const char* ext, int s, int block, int head = 0) const {
    const auto all = Lines(ext);
    const auto from = all.begin() + head + (s - 1) * block;
    return {from, from + block};
  }
  // The steps whose passes cracked nodes, from the listing.
  std::vector<int> CrackingSteps() const {
    std::vector<int> steps;
    int step = 0;
    for (const std::string& line : Lines(".OUT")) {
      if (line.size() == 10 && line.substr(5) == " STEP") step = static_cast<int>(Field(line, 0, 5));
      if (line == "** CRACKING NODE **") steps.push_back(step);
    }
    return steps;
  }
  // The slab's stresses of steps 1..kPlacing: σx, σy, τxy of each of its quadrilaterals.
  std::vector<double> SlabStresses(int elements) const {
    std::vector<double> v;
    for (int s = 1; s <= kPlacing; ++s) {
      const auto lines = Block("1.WJ2", s, elements);
      for (int e = 0; e < kSlabQuads; ++e)
        for (int c = 0; c < 3; ++c) v.push_back(Field(lines[static_cast<std::size_t>(e)], 5 + 13 * c, 13));
    }
    return v;
  }
  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

TEST_F(FEMPlacing, NewConcreteCarriesNothingBeforeItsPlacing) {
  ASSERT_EQ(Run(SlabAndWall(true), kPlacing), FEMRunOutcome::Finished) << femcrack::LastFEMRunMessage();
  const std::vector<double> placed = SlabStresses(kElements);

  // The wall, its bars and its joints: zero before the placing, nothing cracked or open.
  for (int s = 1; s <= kPlacing; ++s) {
    const auto lines = Block("1.WJ2", s, kElements);
    for (int e = kSlabQuads + 1; e <= kElements; ++e) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%5d%13s%13s%13s", e, "0.00", "0.00", "0.00");
      EXPECT_EQ(lines[static_cast<std::size_t>(e - 1)], expected) << "step " << s;
    }
    for (const std::string& w : Block("2.WJ2", s, kJoints)) EXPECT_EQ(w.substr(5), "   0.0000E+00") << "step " << s;
  }
  // From the placing on the wall is cooled against the slab: it is stressed, and it cracks.
  const auto step4 = Block("1.WJ2", kPlacing + 1, kElements);
  double wallStress = 0;
  for (int e = kSlabQuads + 1; e <= kSlabQuads + kWallQuads; ++e)
    wallStress = std::max(wallStress, Field(step4[static_cast<std::size_t>(e - 1)], 5, 13));
  EXPECT_GT(wallStress, 0.1);
  const std::vector<int> cracking = CrackingSteps();
  ASSERT_FALSE(cracking.empty());
  EXPECT_GT(cracking.front(), kPlacing);

  // The slab alone, without the wall's elements and nodes: the same stresses within 1 %
  // (and the last printed digit).
  ASSERT_EQ(Run(SlabAndWall(false), -1), FEMRunOutcome::Finished) << femcrack::LastFEMRunMessage();
  const std::vector<double> alone = SlabStresses(kSlabQuads);
  ASSERT_EQ(placed.size(), alone.size());
  double largest = 0;
  for (std::size_t i = 0; i < alone.size(); ++i) {
    largest = std::max(largest, std::abs(alone[i]));
    EXPECT_NEAR(placed[i], alone[i], 0.01 * std::abs(alone[i]) + 0.01) << "value " << i;
  }
  EXPECT_GT(largest, 1.0);  // the slab's own stresses are worth comparing

  // A wall there from the first step (no placing step given) does hold the slab and carry
  // stress before step 4: what the comparison above tells apart.
  ASSERT_EQ(Run(SlabAndWall(true), -1), FEMRunOutcome::Finished) << femcrack::LastFEMRunMessage();
  const std::vector<double> fromStart = SlabStresses(kElements);
  double worst = 0;
  for (std::size_t i = 0; i < alone.size(); ++i) worst = std::max(worst, std::abs(fromStart[i] - alone[i]));
  EXPECT_GT(worst, 0.01 * largest + 0.01);
  const auto step1 = Block("1.WJ2", 1, kElements);
  EXPECT_NE(step1[kSlabQuads], std::string("   17         0.00         0.00         0.00"));
}

// With nothing moving before the placing, the run from the placing on is the run of the
// steps that follow on their own: the new concrete starts unstressed, and its stiffness is
// eliminated afresh at its placing although its modulus does not change there.
TEST_F(FEMPlacing, FromItsPlacingTheRunIsThatOfTheStepsThatFollow) {
  const Project whole = SlabAndWall(true, false);
  Project later = whole;
  later.steps = kSteps - kPlacing;
  later.young = [y = whole.young](int s, int m) { return y(s + kPlacing, m); };
  later.strength = [f = whole.strength](int s) { return f(s + kPlacing); };
  later.temperature = [t = whole.temperature](int e, int s) { return t(e, s + kPlacing); };

  const int ncn = whole.compNodes;
  const char* files[] = {"1.WJ2", "2.WJ2", "3.WJ2"};
  const int blocks[] = {kElements, kJoints, ncn};
  const int heads[] = {0, 0, ncn};
  auto blocksOf = [&](int step) {
    std::vector<std::string> all;
    for (int f = 0; f < 3; ++f) {
      const auto b = Block(files[f], step, blocks[f], heads[f]);
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  };

  ASSERT_EQ(Run(later, -1), FEMRunOutcome::Finished) << femcrack::LastFEMRunMessage();
  std::vector<std::vector<std::string>> expected;
  for (int s = 1; s <= kSteps - kPlacing; ++s) expected.push_back(blocksOf(s));
  const std::vector<int> laterCracks = CrackingSteps();
  ASSERT_FALSE(laterCracks.empty());
  // A placing at step 0 is a wall there from the start: the same bytes.
  const std::string stresses = ReadBytes(Base() + "1.WJ2");
  ASSERT_EQ(Run(later, 0), FEMRunOutcome::Finished);
  EXPECT_EQ(ReadBytes(Base() + "1.WJ2"), stresses);

  for (const bool reuse : {true, false}) {
    SCOPED_TRACE(reuse ? "elimination kept" : "elimination every pass");
    femcrack::SetFEMFactorReuse(reuse);
    const FEMRunOutcome outcome = Run(whole, kPlacing);
    femcrack::SetFEMFactorReuse(true);
    ASSERT_EQ(outcome, FEMRunOutcome::Finished) << femcrack::LastFEMRunMessage();
    for (int s = 1; s <= kPlacing; ++s)
      for (const std::string& line : Block("1.WJ2", s, kElements))
        EXPECT_EQ(line.substr(5), "         0.00         0.00         0.00") << "step " << s;
    for (int s = 1; s <= kSteps - kPlacing; ++s)
      EXPECT_EQ(blocksOf(s + kPlacing), expected[static_cast<std::size_t>(s - 1)]) << "step " << s + kPlacing;
    std::vector<int> cracks = CrackingSteps();
    for (int& s : cracks) s -= kPlacing;
    EXPECT_EQ(cracks, laterCracks);
  }
}

// A placing step that cannot be read, or is no step of the run, refuses the run naming its
// file; the earlier results stay. A placing at the run's last step or later would leave the
// new concrete out of every step: the run would end as if it had computed the wall.
TEST_F(FEMPlacing, AnUnreadablePlacingStepIsRefused) {
  const char* results[] = {".OUT", "1.WJ2", "2.WJ2", "3.WJ2", ".chk"};
  const struct {
    const char* text;
    const char* said;  // what the box says of the value, when it is one
  } cases[] = {
      {"", ""},
      {"-1\r\n", "新コンクリ－トの打設ステップ（-1）が 0～5 の範囲にありません。"},
      {"x\r\n", ""},
      {"    6\r\n", "新コンクリ－トの打設ステップ（6）が 0～5 の範囲にありません。"},
      {"    9\r\n", "新コンクリ－トの打設ステップ（9）が 0～5 の範囲にありません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    SlabAndWall(true).Write(Base());
    testsupport::WriteBytes(Base() + ".plc", c.text);
    for (const char* r : results) testsupport::WriteBytes(Base() + r, "old\r\n");
    ui->messages.clear();
    EXPECT_EQ(femcrack::RunFEMCrackAnalysisHeadless(Base()), FEMRunOutcome::Failed);
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string& text = ui->messages[0].text;
    EXPECT_NE(text.find(Base() + ".plc（1 行目、新コンクリ－トの打設ステップ）"), std::string::npos) << text;
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    for (const char* r : results) EXPECT_EQ(ReadBytes(Base() + r), "old\r\n") << r;
  }
  // The placing at the step before the last is taken: the wall stands at the last step.
  ASSERT_EQ(Run(SlabAndWall(true), kSteps - 1), FEMRunOutcome::Finished) << femcrack::LastFEMRunMessage();
  const auto last = Block("1.WJ2", kSteps, kElements);
  EXPECT_NE(last[kSlabQuads].substr(5), "         0.00         0.00         0.00");
}

}  // namespace
