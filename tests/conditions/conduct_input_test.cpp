#include "conditions/conduct_input.h"

#include <gtest/gtest.h>

#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"

namespace conditions {
namespace {

using platform::DateSerial;

class ConductInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    // two rows of two 1000 x 1000 elements; nodes 1..9 row by row from the bottom
    editorstest::SetGridMesh(2, 2, 1000, 1000);
    model::ThermalMesh& m = model::Model();
    m.BoundaryLift = 1;
    m.EdgeSelected.ReDim(m.ElementCount, 4);
    m.BoundaryEdgeCount.ReDim(m.MaxLifts);
    m.BoundaryEdge.ReDim(m.MaxLifts, model::BoundaryRecordCapacity(), 5);
    m.BoundaryCoefficient.ReDim(m.MaxLifts, model::BoundaryRecordCapacity(), 3);
    // steps 0..4: the placing at 0:00 on 10 May, two steps on 10 May (6:00 and 18:00), one at
    // noon on 11 May and one on 13 May
    m.StepCount = 4;
    m.StepDate.ReDim(4);
    const double hours[] = {0, 6, 18, 36, 72};
    for (int s = 0; s <= 4; ++s) m.StepDate(s) = DateSerial(2004, 5, 10) + hours[s] / 24;
  }

  // Flags corners of element e as a band would.
  void Pick(int e, std::initializer_list<int> corners) {
    model::ThermalMesh& m = model::Model();
    for (int k : corners) m.EdgeSelected(e, k) = 1;
    m.EdgeSelected(e, 0) = static_cast<int16_t>(corners.size());
  }

  static ConductEntry Entry(const char* first, const char* second = "", const char* third = "") {
    ConductEntry entry;
    entry.coefficient = {first, second, third};
    entry.secondStart = DateSerial(2004, 5, 10);
    entry.thirdStart = DateSerial(2004, 5, 10);
    return entry;
  }

  // Record r of lift l: element, the two nodes, the two start steps.
  static std::vector<int> Edge(int l, int r) {
    const model::ThermalMesh& m = model::Model();
    std::vector<int> out;
    for (int k = 1; k <= 5; ++k) out.push_back(m.BoundaryEdge(l, r, k));
    return out;
  }

  platform::ScopedFakeUI ui;
};

TEST_F(ConductInputTest, StepFromDateTakesTheFirstStepOnOrAfterTheDay) {
  struct Case {
    int month, day;
    int step;
  } const cases[] = {
      {5, 9, 1},               // before step 1's day: step 1, never step 0
      {5, 10, 1},              // two steps that day: the earlier
      {5, 11, 3},              // the step at noon counts for its day
      {5, 12, 4},              // no step that day: the next one
      {5, 13, 4}, {5, 14, 5},  // after the last step's day: StepCount + 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(StepFromDate(DateSerial(2004, c.month, c.day)), c.step);
    // the time of day of the date does not matter
    EXPECT_EQ(StepFromDate(DateSerial(2004, c.month, c.day) + 23.0 / 24), c.step);
  }
}

TEST_F(ConductInputTest, ThePickIsTheSidesWithTwoCornersInCornerOrder) {
  Pick(1, {1, 4});  // nodes 1 and 4 (corner 1 (1), corner 4 (4))
  Pick(2, {2, 3});  // element 2 = (2, 3, 6, 5): corner 2 node 3 first
  Pick(3, {1});     // one corner: no side
  const EdgePick pick = TakeEdgePick();
  EXPECT_EQ(pick.lift, 1);
  ASSERT_EQ(pick.sides.size(), 2u);
  EXPECT_EQ(pick.sides[0], (PickedSide{1, 1, 4}));
  EXPECT_EQ(pick.sides[1], (PickedSide{2, 3, 6}));
}

TEST_F(ConductInputTest, OkAppendsOneRecordPerSide) {
  model::ThermalMesh& m = model::Model();
  m.BoundaryEdgeCount(1) = 2;  // two records from an earlier hand-over
  Pick(3, {3, 4});
  Pick(1, {1, 2});
  ASSERT_TRUE(ApplyConductance(TakeEdgePick(), Entry("14")));
  ASSERT_EQ(m.BoundaryEdgeCount(1), 4);
  // in element order, after the earlier records; unused periods 9999
  EXPECT_EQ(Edge(1, 3), (std::vector<int>{1, 1, 2, 9999, 9999}));
  EXPECT_EQ(Edge(1, 4), (std::vector<int>{3, 8, 7, 9999, 9999}));
  EXPECT_EQ(m.BoundaryCoefficient(1, 3, 1), 14);
  EXPECT_EQ(m.BoundaryCoefficient(1, 3, 2), 0);
  EXPECT_EQ(m.BoundaryCoefficient(1, 3, 3), 0);
  EXPECT_EQ(m.BoundaryEdgeCount(2), 0);
}

TEST_F(ConductInputTest, PeriodsTwoAndThreeStartAtTheStepsOfTheirDates) {
  model::ThermalMesh& m = model::Model();
  Pick(1, {1, 2});
  ConductEntry entry = Entry("14", " 5 W", "x");
  entry.secondStart = DateSerial(2004, 5, 11);
  entry.thirdStart = DateSerial(2004, 6, 1);
  ASSERT_TRUE(ApplyConductance(TakeEdgePick(), entry));
  EXPECT_EQ(Edge(1, 1), (std::vector<int>{1, 1, 2, 3, 5}));
  EXPECT_EQ(m.BoundaryCoefficient(1, 1, 2), 5);  // the leading number
  EXPECT_EQ(m.BoundaryCoefficient(1, 1, 3), 0);  // a box that holds text switches the period on with 0
}

// The dialog stores the sides it was handed: the editor forgets its pick at every redraw,
// and before, an OK after a redraw stored nothing although the sides had turned green.
TEST_F(ConductInputTest, TheHandedOverSidesAreStoredWhateverTheEditorPicksSince) {
  Pick(4, {3, 4});
  const EdgePick handed = TakeEdgePick();
  model::ThermalMesh& m = model::Model();
  m.EdgeSelected.ReDim(m.ElementCount, 4);  // a redraw
  Pick(1, {1, 2});                          // and a new band
  m.BoundaryLift = 2;                       // on the next lift
  ASSERT_TRUE(ApplyConductance(handed, Entry("8")));
  EXPECT_EQ(m.BoundaryEdgeCount(1), 1);
  EXPECT_EQ(m.BoundaryEdgeCount(2), 0);
  EXPECT_EQ(Edge(1, 1), (std::vector<int>{4, 9, 8, 9999, 9999}));
}

TEST_F(ConductInputTest, AnotherHandOverJoinsThePickOnce) {
  EdgePick pick{1, {{3, 7, 8}, {1, 1, 2}}};
  pick.Add({1, {{2, 2, 3}, {3, 7, 8}}});
  EXPECT_EQ(pick.sides, (std::vector<PickedSide>{{1, 1, 2}, {2, 2, 3}, {3, 7, 8}}));
}

// More records than a lift's table holds would run past it: refused, nothing stored.
TEST_F(ConductInputTest, ALiftHoldsAtMost750Records) {
  model::ThermalMesh& m = model::Model();
  m.BoundaryEdgeCount(1) = 749;
  Pick(1, {1, 2});
  Pick(2, {1, 2});
  EXPECT_FALSE(ApplyConductance(TakeEdgePick(), Entry("14")));
  EXPECT_EQ(m.BoundaryEdgeCount(1), 749);
  EXPECT_EQ(m.BoundaryEdge(1, 750, 1), 0);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("750"), std::string::npos);
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);

  m.EdgeSelected.ReDim(m.ElementCount, 4);
  Pick(2, {1, 2});
  EXPECT_TRUE(ApplyConductance(TakeEdgePick(), Entry("14")));
  EXPECT_EQ(m.BoundaryEdgeCount(1), 750);
  EXPECT_EQ(m.BoundaryEdge(1, 750, 1), 2);
}

TEST_F(ConductInputTest, AnEmptyPickStoresNothing) {
  EXPECT_TRUE(ApplyConductance(TakeEdgePick(), Entry("14")));
  EXPECT_EQ(model::Model().BoundaryEdgeCount(1), 0);
}

TEST_F(ConductInputTest, CaptionsAndDates) {
  EXPECT_EQ(ConductInCaption(1), "第 1 リフト　熱伝達率の入力");
  EXPECT_EQ(ConductInLiftHeading(3), "第 3 リフト");
  EXPECT_EQ(LongDateText(DateSerial(2004, 5, 10)), "2004年5月10日");
  EXPECT_STREQ(kSurfacePresets[7].caption, "養生マット");
  EXPECT_STREQ(kSurfacePresets[7].coefficient, "5");
  EXPECT_EQ(kSurfacePresets[0].coefficient, nullptr);
}

}  // namespace
}  // namespace conditions
