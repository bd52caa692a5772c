#include "stressinput/restraint_charts_calc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/restraint_charts.h"
#include "platform/textfile.h"

using stressinput::CalculateRestraint;
using stressinput::RestraintBoxText;

namespace {

// The synthetic chart: breakpoints L/H = 2, 4, 6 ... and, at table row k (Ec/Er 52 - 2k)
// and breakpoint j, the value 0.001 k² + 0.01 j² + 0.1 c + 0.3 t — curved in both
// directions, so a wrong cell or a wrong corner shows.
double Value(int k, int j, int t, int c) { return 0.001 * k * k + 0.01 * j * j + 0.1 * c + 0.3 * t; }

// Written in the file's own order (per chart: breakpoints, then rows from Ec/Er 0 upward).
std::string SyntheticChartText() {
  const int points[3][3] = {{21, 20, 20}, {27, 27, 27}, {16, 16, 16}};
  std::string s;
  char buf[32];
  for (int t = 0; t <= 2; ++t)
    for (int c = 0; c <= 2; ++c) {
      for (int j = 1; j <= points[t][c]; ++j) s += std::to_string(2 * j) + "\r\n";
      for (int r = 1; r <= 26; ++r)
        for (int j = 1; j <= points[t][c]; ++j) {
          std::snprintf(buf, sizeof buf, "%.6f\r\n", Value(27 - r, j, t, c));
          s += buf;
        }
    }
  return s;
}

class RestraintChartsCalc : public ::testing::Test {
 protected:
  void SetUp() override {
    app::PrepareRestraintCharts(m);
    platform::TextReader in = platform::TextReader::FromText(SyntheticChartText());
    app::ReadRestraintCharts(in, m);
  }
  float Table(int k, int j, int t, int c) const { return m.RestraintChartValue(k, j, t, c); }
  model::ThermalMesh m;
};

TEST_F(RestraintChartsCalc, ChartNodesGiveTheTableValueExactly) {
  // Breakpoint j is L/H 2j; row k is Ec/Er 52 - 2k. Row 1 (Ec/Er 50) and row 26 (0) included;
  // slab nodes stay at L/H 20 or below, where the slab rule does not replace RM1 and RM2.
  struct Node {
    int t, j, k;
  } nodes[] = {{0, 1, 1}, {0, 7, 13}, {0, 10, 26}, {1, 27, 1}, {1, 2, 25}, {2, 16, 26}, {2, 9, 2}};
  for (const Node& n : nodes) {
    const auto r = CalculateRestraint(m, n.t, 2.0f * n.j, 52.0f - 2.0f * n.k);
    ASSERT_TRUE(r.ok()) << r.refusal;
    for (int c = 0; c <= 2; ++c) {
      ASSERT_TRUE(r.values[c]);
      EXPECT_EQ(r.values[c]->plain, static_cast<double>(Table(n.k, n.j, n.t, c))) << n.t << " " << n.j << " " << n.k;
    }
  }
}

TEST_F(RestraintChartsCalc, CellCentreAndEdgeByHand) {
  // Wall first lift, RN: V(k, j) = 0.001 k² + 0.01 j² + 0.3.
  // Centre of cell L/H 2..4, Ec/Er 50..48: mean of 0.311, 0.341, 0.314, 0.344 = 0.3275.
  auto centre = CalculateRestraint(m, 1, 3.0f, 49.0f);
  ASSERT_TRUE(centre.values[0]);
  EXPECT_NEAR(centre.values[0]->plain, 0.3275, 1e-6);
  // On the row Ec/Er 48 (k = 2), a quarter of the way from L/H 2 to 4: 0.314 + 0.25 × 0.03.
  auto edge = CalculateRestraint(m, 1, 2.5f, 48.0f);
  EXPECT_NEAR(edge.values[0]->plain, 0.3215, 1e-6);
  // On the breakpoint L/H 4 (j = 2), between Ec/Er 48 and 46 (k = 2, 3): 0.344 + 0.5 × 0.005.
  auto vertical = CalculateRestraint(m, 1, 4.0f, 47.0f);
  EXPECT_NEAR(vertical.values[0]->plain, 0.3465, 1e-6);
  EXPECT_NEAR(vertical.values[0]->later, 0.3465 * 0.8, 1e-6);
}

TEST_F(RestraintChartsCalc, ExtrapolatesBelowTheFirstBreakpointAndBelowTheBottomRow) {
  // L/H 1 on row Ec/Er 50 (k = 1), wall later lifts RM1: V(1, 1) = 0.711, V(1, 2) = 0.741,
  // so the first cell rises 0.015 per unit of L/H and one unit left of L/H 2 gives 0.696.
  auto below = CalculateRestraint(m, 2, 1.0f, 50.0f);
  ASSERT_TRUE(below.ok());
  EXPECT_NEAR(below.values[1]->plain, 0.696, 1e-6);
  // Ec/Er −2 at L/H 2 from rows 25 (Ec/Er 2) and 26 (Ec/Er 0), wall first lift RN:
  // V(26, 1) = 0.986, V(25, 1) = 0.935, so −2 gives 0.986 + 0.051 = 1.037.
  auto negative = CalculateRestraint(m, 1, 2.0f, -2.0f);
  ASSERT_TRUE(negative.ok());
  EXPECT_NEAR(negative.values[0]->plain, 1.037, 1e-6);
}

TEST_F(RestraintChartsCalc, SlabRuleAndOptions) {
  // Slab, L/H 25: RN from its chart (between L/H 24 and 26, row Ec/Er 50:
  // 0.001 + 0.01 × (144 + 169) / 2 = 1.566), RM1 and RM2 from the slab rule.
  auto r = CalculateRestraint(m, 0, 25.0f, 50.0f);
  ASSERT_TRUE(r.ok());
  EXPECT_NEAR(r.values[0]->plain, 1.566, 1e-6);
  EXPECT_EQ(RestraintBoxText(r.values[0], false), "1.57");
  EXPECT_EQ(RestraintBoxText(r.values[0], true), "1.25");  // 1.2528
  for (int c : {1, 2}) {
    EXPECT_EQ(RestraintBoxText(r.values[c], true), "0.80");
    EXPECT_EQ(RestraintBoxText(r.values[c], false), "1.00");
  }
  // At exactly 20 the charts are used: L/H 20 is breakpoint 10, row 1: 0.001 + 1 + 0.1 = 1.101.
  auto at20 = CalculateRestraint(m, 0, 20.0f, 50.0f);
  EXPECT_NEAR(at20.values[1]->plain, 1.101, 1e-6);
}

TEST_F(RestraintChartsCalc, Refusals) {
  using stressinput::kEcErOutOfChartMessage;
  using stressinput::kLHOutOfChartMessage;
  // Walls: the last breakpoint is accepted, anything above refused before any value.
  EXPECT_TRUE(CalculateRestraint(m, 1, 54.0f, 10.0f).ok());
  EXPECT_TRUE(CalculateRestraint(m, 2, 32.0f, 10.0f).ok());
  for (auto [t, x] : {std::pair{1, 54.01f}, std::pair{2, 32.5f}}) {
    auto r = CalculateRestraint(m, t, x, 10.0f);
    EXPECT_EQ(r.refusal, kLHOutOfChartMessage);
    EXPECT_FALSE(r.values[0] || r.values[1] || r.values[2]);
  }
  // Ec/Er above 50, whatever the type.
  for (int t = 0; t <= 2; ++t) {
    auto r = CalculateRestraint(m, t, 3.0f, 50.5f);
    EXPECT_EQ(r.refusal, kEcErOutOfChartMessage);
    EXPECT_FALSE(r.values[0]);
  }
  // Slab beyond the RN chart (last breakpoint 42): refused, not a stale value.
  auto slabFar = CalculateRestraint(m, 0, 43.0f, 10.0f);
  EXPECT_EQ(slabFar.refusal, kLHOutOfChartMessage);
  EXPECT_FALSE(slabFar.values[0]);
  // A slab RM1 chart ending at L/H 18: 19 is refused at RM1 with RN kept; 21 takes the slab rule.
  for (int j = 1; j <= 20; ++j) m.RestraintChartLH(j, 0, 1) = 0.9f * j;
  auto gap = CalculateRestraint(m, 0, 19.0f, 10.0f);
  EXPECT_EQ(gap.refusal, kLHOutOfChartMessage);
  EXPECT_TRUE(gap.values[0]);
  EXPECT_FALSE(gap.values[1] || gap.values[2]);
  EXPECT_EQ(RestraintBoxText(gap.values[1], false), "");
  EXPECT_TRUE(CalculateRestraint(m, 0, 21.0f, 10.0f).ok());
}

TEST(RestraintChartsCalcNoCharts, RefusesWhenTheChartsAreNotLoaded) {
  model::ThermalMesh m;
  EXPECT_EQ(CalculateRestraint(m, 0, 3.0f, 10.0f).refusal, stressinput::kChartsNotLoadedMessage);
  app::PrepareRestraintCharts(m);  // sized but not read
  auto r = CalculateRestraint(m, 1, 3.0f, 10.0f);
  EXPECT_EQ(r.refusal, stressinput::kChartsNotLoadedMessage);
  EXPECT_FALSE(r.values[0]);
}

}  // namespace
