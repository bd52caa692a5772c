#include "conditions/stress_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

using namespace conditions;

namespace {

using Chain = std::vector<std::pair<std::string, bool>>;

class StressModel : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    model::Model().BasePath = dir.file("wall");
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { chain.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  // Two lifts: element 1 (lift 1) spans nodes 1..30, element 2 (lift 2) nodes 29..60.
  void TwoStages(std::vector<int> supports, int dof) {
    model::ThermalMesh& m = model::Model();
    m.LiftCount = 2;
    m.NodeCount = 60;
    m.ElementCount = 2;
    m.DofPerNode = static_cast<model::int16>(dof);
    const int corners[2][4] = {{1, 2, 29, 30}, {29, 30, 59, 60}};
    for (int e = 1; e <= 2; ++e) {
      m.ElementLiftNo(e) = static_cast<model::int16>(e);
      for (int k = 1; k <= 4; ++k) m.ElementNodes(e, k) = static_cast<model::int16>(corners[e - 1][k - 1]);
    }
    m.SupportedNodeCount = static_cast<model::int16>(supports.size());
    for (int k = 1; k <= static_cast<int>(supports.size()); ++k) {
      m.SupportedNodes(k) = static_cast<model::int16>(supports[k - 1]);
      m.SupportRestraint(k, 1) = 1;
      m.SupportRestraint(k, 2) = 0;
    }
  }

  std::vector<std::string> Lines() const {
    return testsupport::CrlfLines(testsupport::ReadBytes(dir.file("wall.sdt")));
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  Chain chain;
};

// The supports of a stage are those inside its nodes: 2 and 3 of stage 1 (30 nodes), all four
// of stage 2 (60 nodes). Each support line carries one restraint field per degree of freedom.
TEST_F(StressModel, EachStageWritesTheSupportsInsideIt) {
  for (int dof : {1, 2}) {
    SCOPED_TRACE(dof);
    TwoStages({2, 3, 40, 41}, dof);
    WriteStressModel();
    const auto lines = Lines();
    // Stage 1: 1 lift line, 2 headers, 30 nodes, 1 element, then the supports.
    ASSERT_GE(lines.size(), 1u + 2 + 30 + 1 + 2);
    EXPECT_EQ(lines[0], "    2");
    EXPECT_EQ(lines[1], "   30    1    2    4" + std::string(dof == 1 ? "    1" : "    2"));
    EXPECT_EQ(lines[2], "    4    3    9    2    3    2");
    const std::string restraint = dof == 1 ? "    1" : "    1    0";
    std::size_t at = 1 + 2 + 30 + 1;
    EXPECT_EQ(lines[at], "    2" + restraint);
    EXPECT_EQ(lines[at + 1], "    3" + restraint);
    // Stage 2: 60 nodes, 2 elements, 4 supports; nothing after them.
    at += 2;
    EXPECT_EQ(lines[at].substr(0, 15), "   60    2    4");
    at += 2 + 60 + 2;
    ASSERT_EQ(lines.size(), at + 4);
    EXPECT_EQ(lines[at + 2], "   40" + restraint);
    EXPECT_EQ(lines[at + 3], "   41" + restraint);

    const model::ThermalMesh& m = model::Model();
    EXPECT_EQ(m.LiftStageTable(1, 2), 30);
    EXPECT_EQ(m.LiftStageTable(1, 3), 1);
    EXPECT_EQ(m.LiftStageTable(2, 2), 60);
    EXPECT_EQ(m.LiftStageTable(2, 3), 2);
    EXPECT_EQ(m.StageSupportedNodeCount, 4);
  }
  EXPECT_EQ(chain, (Chain{{"mnuFEMCalcStart", true}, {"mnuFEMCalcStart", true}}));
}

// Node and element lines: every field at its pattern and width (worked out by hand).
TEST_F(StressModel, NodeAndElementLinesKeepTheirColumns) {
  model::ThermalMesh& m = model::Model();
  m.LiftCount = 1;
  m.NodeCount = 4;
  m.ElementCount = 1;
  const double xy[4][2] = {{0, 0}, {1500.25, 0}, {1500.25, 800}, {0, 800}};
  for (int u = 1; u <= 4; ++u) {
    m.NodeX(u) = xy[u - 1][0];
    m.NodeY(u) = xy[u - 1][1];
    m.ElementNodes(1, u) = static_cast<model::int16>(u);
  }
  m.ElementLiftNo(1) = 1;
  m.ElementMaterial(1) = 3;
  const double props[4] = {2.7, 1.15, 2400, 0.00001};
  for (int k = 1; k <= 4; ++k) m.ElementProperty(1, k) = props[k - 1];
  const double coef[6] = {4.5, 0.95, 0.0125, 1.0, 0.00035, 0.67};
  for (int k = 1; k <= 6; ++k) m.StrengthCoefficient(1, k) = coef[k - 1];

  WriteStressModel();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u + 2 + 4 + 1);
  EXPECT_EQ(lines[1], "    4    1    0    4    1");  // no supports: Si written as 0, not left empty
  EXPECT_EQ(lines[4], "         2   1500.25       0.0");
  EXPECT_EQ(lines[7],
            "         1     1     2     3     4       1       3"
            "       2.700E+00       1.150E+00       2.400E+03       1.000E-05"
            "    4.50    0.95  0.0125    1.00  3.5000E-04    0.67");
}

// A failure part way (here an element whose corner lies beyond the node arrays) leaves the
// earlier file whole and the FEM run disabled; the save handler reports it.
TEST_F(StressModel, FailedWriteKeepsTheEarlierFileAndIsReported) {
  TwoStages({2}, 2);
  model::Model().ElementNodes(2, 3) = static_cast<model::int16>(model::Model().MaxNodes + 1);
  testsupport::WriteBytes(dir.file("wall.sdt"), "earlier\r\n");
  EXPECT_THROW(WriteStressModel(), platform::PlatformError);
  EXPECT_FALSE(SaveStressModel());
  EXPECT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("wall.sdt")), "earlier\r\n");
  EXPECT_TRUE(chain.empty());
}

}  // namespace
