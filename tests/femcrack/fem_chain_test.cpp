// The main window's handlers of the FEM crack-width chain: the prompt each asks with, what
// each prepares before its window opens, and the failures that keep the window shut.
#include "femcrack/fem_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/element_mesh_view.h"
#include "fem_generated_project.h"
#include "model/attribute_files.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/project_prompt.h"

namespace {

using testsupport::WriteBytes;
namespace fc = femcrack;

class FEMChainHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    workflow::ResetMainFileDialog();
    workflow::SetMenuEnabler([this](std::string_view item, bool) { chain.emplace_back(item); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  bool Run(const char* item) {
    return fc::RunFEMChainHandler(item, [this] { ++shown; });
  }
  bool Shown(const std::string& text) {
    for (const platform::ShownMessage& m : ui->messages)
      if (m.text == text) return true;
    return false;
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  std::vector<std::string> chain;
  int shown = 0;
};

TEST_F(FEMChainHandlers, PromptsWithTheItemsFilterAndCut) {
  const struct {
    const char* item;
    const char* filter;
    const char* chosen;  // the file picked in the dialog
  } cases[] = {
      {"mnuFEMCondition", "デ－タ(*.djk)|*.djk", "proj.djk"}, {"mnuFEMCrossSection", "デ－タ(*.ek)|*.ek", "proj.ek"},
      {"mnuMesh1", "デ－タ(*.djk|*.djk", "proj.djk"},         {"mnuMesh2", "デ－タ(*.djk|*.djk", "proj.djk"},
      {"mnuPriority", "デ－タ(*.djk|*.djk", "proj.djk"},      {"mnuFixed", "デ－タ(*.djk|*.djk", "proj.djk"},
      {"mnuFEMMaterial", "デ－タ(*.po|*.po", "proj.po"},  // cut 3: the same base path
      {"mnuTemperature", "デ－タ(*.dat)|*.dat", "proj.dat"},
  };
  ASSERT_EQ(fc::FEMChainItems().size(), std::size(cases));
  for (const auto& c : cases) {
    model::Model().BasePath.clear();
    ui->fileRequests.clear();
    ui->fileAnswers = {dir.file(c.chosen)};
    (void)Run(c.item);
    ASSERT_EQ(ui->fileRequests.size(), 1u) << c.item;
    EXPECT_EQ(ui->fileRequests[0].filter, c.filter) << c.item;
    EXPECT_EQ(ui->fileRequests[0].title, workflow::kPromptTitle);
    EXPECT_EQ(model::Model().BasePath, dir.file("proj")) << c.item;
    EXPECT_EQ(model::Model().DataFileName, dir.file(c.chosen)) << c.item;
  }
  // With a project chosen, no dialog.
  ui->fileRequests.clear();
  EXPECT_TRUE(Run("mnuMesh2"));
  EXPECT_TRUE(ui->fileRequests.empty());
  // The handlers enable nothing themselves: the windows' OKs do.
  EXPECT_TRUE(chain.empty());
}

TEST_F(FEMChainHandlers, ConditionsStartAFreshModelAndMaterialsClearElementProperties) {
  model::ThermalMesh& m = model::Model();
  m.BasePath = dir.file("p");
  m.NodeX(5) = 12.5;
  m.StepHours(3) = 72;
  ASSERT_TRUE(Run("mnuFEMCondition"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(m.NodeX(5), 0.0);
  EXPECT_EQ(m.StepHours(3), 0.0);

  m.ElementCount = 7;
  m.ElementProperty(2, 1) = 3.5;
  ASSERT_TRUE(Run("mnuFEMMaterial"));
  EXPECT_EQ(m.ElementProperty.UBound1(), 7);
  EXPECT_EQ(m.ElementProperty.UBound2(), m.MaterialConstantCount);
  EXPECT_EQ(m.ElementProperty(2, 1), 0.0);
  EXPECT_EQ(shown, 2);
}

TEST_F(FEMChainHandlers, CrackMeshIsCopiedIntoTheEditorsMesh) {
  model::ThermalMesh& m = model::Model();
  // A crack mesh bigger than the thermal capacities: 3500 nodes, 3200 quadrilaterals.
  const int nodes = 3500, quads = 3200;
  ASSERT_GT(nodes, m.MaxNodes);
  m.NodeCount = nodes;
  m.ElementCount = quads;
  m.CrackNodeX.ReDim(nodes);
  m.CrackNodeY.ReDim(nodes);
  m.CrackElementTable.ReDim(quads + 10, 10);
  m.CrackNodeX(nodes) = 1234.5f;
  m.CrackNodeY(nodes) = 0.25f;
  // element 3: kind 0, corners 10 11 21 20, computational nodes 10 11 22 21, material 3
  const int row[] = {0, 0, 10, 11, 21, 20, 10, 11, 22, 21, 3};
  for (int k = 1; k <= 10; ++k) m.CrackElementTable(3, k) = static_cast<int16_t>(row[k]);
  m.CrackElementTable(quads, 10) = 2;

  fc::CopyCrackMeshToEditor();
  EXPECT_EQ(m.NodeX.UBound(), nodes);
  EXPECT_EQ(m.NodeY.UBound(), nodes);
  EXPECT_EQ(m.ElementNodes.UBound1(), quads);
  EXPECT_DOUBLE_EQ(m.NodeX(nodes), 1234.5);
  EXPECT_DOUBLE_EQ(m.NodeY(nodes), 0.25);
  EXPECT_EQ(m.ElementNodes(3, 0), 3);
  EXPECT_EQ(m.ElementNodes(3, 1), 10);
  EXPECT_EQ(m.ElementNodes(3, 2), 11);
  EXPECT_EQ(m.ElementNodes(3, 3), 21);
  EXPECT_EQ(m.ElementNodes(3, 4), 20);
  EXPECT_EQ(m.ElementNodes(quads, 0), 2);
}

TEST_F(FEMChainHandlers, RestraintsNeedTheCrackMesh) {
  model::ThermalMesh& m = model::Model();
  m.BasePath = dir.file("p");
  m.InputMode = "Lift";
  EXPECT_FALSE(Run("mnuFixed"));
  EXPECT_EQ(shown, 0);
  ASSERT_FALSE(ui->messages.empty());  // the mesh reader said why
  EXPECT_EQ(m.InputMode, "Lift");
}

// The section's blocks, read by "温度デ－タの読み込み" in millimetres, have no place over the
// crack-analysis mesh (centimetres): the restraint editor starts from no blocks and draws
// only the crack mesh.
TEST_F(FEMChainHandlers, RestraintEditorShowsNoBlocksOfTheSection) {
  const std::string base = dir.file("p");
  ASSERT_TRUE(femgenerated::WriteGeneratedProject(base, femgenerated::GeneratedWall::Small()));
  model::InitModelArrays();
  model::ThermalMesh& m = model::Model();
  // The blocks as "温度デ－タの読み込み" leaves them.
  WriteBytes(dir.file("p.wk2"),
             "2\r\n0 0\r\n8000 0\r\n8000 1000\r\n0 1000\r\n"
             "3000 1000\r\n5000 1000\r\n5000 4000\r\n3000 4000\r\n");
  model::ReadBlockCorners(dir.file("p.wk2"));
  ASSERT_EQ(m.MeshBlockCount, 2);

  ASSERT_TRUE(Run("mnuFixed"));
  EXPECT_EQ(m.InputMode, "Fix");
  EXPECT_EQ(m.MeshBlockCount, 0);
  editors::DrawList picture;
  ASSERT_TRUE(editors::DrawElementMeshFull(picture, {false, false, "固定条件の設定"}));
  double right = 0, top = 0;
  for (int n = 1; n <= m.NodeCount; ++n) {
    right = std::max(right, m.NodeX(n));
    top = std::max(top, m.NodeY(n));
  }
  int lines = 0;
  for (const editors::DrawCommand& c : picture.Commands()) {
    if (c.kind != editors::DrawCommand::Kind::Line) continue;
    ++lines;
    EXPECT_EQ(c.lineWidth, 1);
    for (const double x : {c.x1, c.x2}) EXPECT_LE(x, right);
    for (const double y : {c.y1, c.y2}) EXPECT_LE(y, top);
  }
  EXPECT_GT(lines, 0);
}

TEST_F(FEMChainHandlers, TemperatureInputLoadsLikeTheHeatTransferItem) {
  model::ThermalMesh& m = model::Model();
  m.BasePath = dir.file("p");
  // No lift dates: the file error, and the editor stays shut.
  EXPECT_FALSE(Run("mnuTemperature"));
  EXPECT_TRUE(Shown(workflow::kFileNotFoundMessage));
  EXPECT_EQ(shown, 0);

  // No section mesh: its reader reports it and the editor opens with what is in memory.
  WriteBytes(dir.file("p.wk4"), "1\r\n2024/04/01\r\n2024/05/01\r\n");
  WriteBytes(dir.file("p.wk2"), "1\r\n0 0\r\n100 0\r\n100 50\r\n0 50\r\n");
  ui->messages.clear();
  m.BoundaryLift = 4;
  EXPECT_TRUE(Run("mnuTemperature"));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(ui->messages.empty());
  EXPECT_EQ(m.MeshFileName, dir.file("p.wme"));
  EXPECT_EQ(m.InputMode, "InputThermalData");
  EXPECT_EQ(m.BoundaryLift, 1);
  EXPECT_EQ(m.LiftCount, 1);
  EXPECT_EQ(m.MeshBlockCount, 1);
  EXPECT_DOUBLE_EQ(m.BlockCornerPoint(1, 3, 2), 50.0);
  EXPECT_TRUE(chain.empty());
}

}  // namespace
