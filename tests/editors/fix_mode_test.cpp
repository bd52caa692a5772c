// The restraint mode of the attribute editor: the restraint-direction dialog's codes and
// marks, and the End that writes the restrained crack-analysis mesh (".nes").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editors/boundary_modes.h"
#include "editors/crack_mesh_fixture.h"
#include "editors/element_mesh_view.h"
#include "editors/rubber_band.h"
#include "editors/section_fixture.h"
#include "model/colors.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

namespace editors {
namespace {

using editorstest::CrackGrid;
using model::Model;
using testsupport::CrlfLines;
using testsupport::ReadBytes;

// The editor in "Fix" mode over the crack grid's geometry, as the main window's item
// "拘束条件" leaves it: node n of the grid at (dx (c - 1), dy (h - 1)).
class FixModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editorstest::FreshModel();
    Model().BasePath = base;
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { enabled.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  void ShowGrid(const CrackGrid& grid) {
    model::ThermalMesh& m = Model();
    grid.Write(base);
    const int nodes = grid.Nodes(), p = grid.PerRow();
    m.NodeX.ReDim(std::max<int>(nodes, m.MaxNodes));
    m.NodeY.ReDim(std::max<int>(nodes, m.MaxNodes));
    for (int n = 1; n <= nodes; ++n) {
      m.NodeX(n) = grid.dx * ((n - 1) % p);
      m.NodeY(n) = grid.dy * ((n - 1) / p);
    }
    const std::vector<CrackGrid::Element> table = grid.ElementTable();
    m.ElementNodes.ReDim(std::max<int>(grid.Quads(), m.MaxElements), 4);
    for (int e = 1; e <= grid.Quads(); ++e)
      for (int k = 1; k <= 4; ++k) m.ElementNodes(e, k) = static_cast<int16_t>(table[e - 1].node[k - 1]);
    m.NodeCount = static_cast<int16_t>(nodes);
    m.ElementCount = static_cast<int16_t>(grid.Quads());
    m.InputMode = kFixMode;
    OpenBoundaryEditor();
  }

  // A rubber band from one model point to another, as the editor's release evaluates it.
  void Band(double x1, double y1, double x2, double y2) {
    model::ThermalMesh& m = Model();
    m.DragStartX = x1;
    m.DragStartY = y1;
    m.DragEndX = x2;
    m.DragEndY = y2;
    m.RegionSelected = 1;
    DrawList highlight;
    RunSelectionTests(m.InputMode, highlight);
  }

  // Fields of a node line of ".nes" / ".f15", read free-format.
  static std::vector<int> Codes(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    double x = 0;
    while (in >> x) v.push_back(x);
    // number, X, Y, X codes 1..3, Y codes 1..3, ...
    return {static_cast<int>(v.at(3)), static_cast<int>(v.at(4)), static_cast<int>(v.at(6)), static_cast<int>(v.at(7))};
  }

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  std::string base = dir.file("wall");
  std::vector<std::pair<std::string, bool>> enabled;
};

// ---------------------------------------------------------------- the dialog's OK

// One code replaces the last: X, then Y for the same node, is fixed in Y only, and the node
// has been marked twice. A node selected once with X and Y is held both ways.
TEST_F(FixModeTest, EachOkReplacesTheCodeAndCountsTheMark) {
  ShowGrid(CrackGrid{});
  model::ThermalMesh& m = Model();
  struct Step {
    std::vector<int> selected;
    int16_t code;
  };
  const Step steps[] = {{{3, 7}, kRestrainX}, {{7}, kRestrainY}, {{11}, kRestrainXY}, {{}, kRestrainX}};
  for (const Step& s : steps) {
    m.NodeSelected.ReDim(m.NodeCount);
    for (int n : s.selected) m.NodeSelected(n) = 1;
    EXPECT_TRUE(ApplyRestraintDirection(s.code));
  }
  struct Expect {
    int node, support, mark;
  } const expected[] = {{3, 1, 1}, {7, 2, 2}, {11, 3, 1}, {1, 0, 0}, {8, 0, 0}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.node);
    EXPECT_EQ(m.NodeSupport(e.node), e.support);
    EXPECT_EQ(m.NodeMark(e.node), e.mark);
  }
}

// Without a direction nothing is marked: such a node would be "restrained" in no direction.
TEST_F(FixModeTest, NoDirectionChangesNothing) {
  ShowGrid(CrackGrid{});
  model::ThermalMesh& m = Model();
  m.NodeSelected.ReDim(m.NodeCount);
  m.NodeSelected(4) = 1;
  for (int16_t code : {0, 4, -1}) EXPECT_FALSE(ApplyRestraintDirection(code)) << code;
  EXPECT_EQ(m.NodeSupport(4), 0);
  EXPECT_EQ(m.NodeMark(4), 0);
}

// ---------------------------------------------------------------- the End

// Nodes 7 (Y) and 3 (X and Y), chosen by rubber bands, become supported nodes 3 and 7 with
// rows (1, 1) and (0, 1); ".nes" is ".f15" with these codes in the first computational-node
// slot. The generated codes of nodes 2 and 5 (1 and 1) are kept: only the marked nodes'
// first slot changes. Lines: 15 nodes + 12 element records + the step line = 28.
TEST_F(FixModeTest, EndWritesTheRestraintsIntoTheRestrainedMesh) {
  const CrackGrid grid;
  ShowGrid(grid);
  model::ThermalMesh& m = Model();
  Band(-1, 79, 1, 81);  // (0, 80): node 7
  ASSERT_EQ(m.NodeSelected(7), 1);
  ASSERT_TRUE(ApplyRestraintDirection(kRestrainY));
  Band(99, -1, 101, 1);  // (100, 0): node 3
  ASSERT_EQ(m.NodeSelected(3), 1);
  ASSERT_EQ(m.NodeSelected(7), 0);
  ASSERT_TRUE(ApplyRestraintDirection(kRestrainXY));

  ASSERT_TRUE(RunBoundaryEnd());
  ASSERT_EQ(m.SupportedNodeCount, 2);
  EXPECT_EQ(m.SupportedNodes(1), 3);
  EXPECT_EQ(m.SupportedNodes(2), 7);
  EXPECT_EQ(m.SupportRestraint(1, 1), 1);
  EXPECT_EQ(m.SupportRestraint(1, 2), 1);
  EXPECT_EQ(m.SupportRestraint(2, 1), 0);
  EXPECT_EQ(m.SupportRestraint(2, 2), 1);

  const std::vector<std::string> nes = CrlfLines(ReadBytes(base + ".nes"));
  const std::vector<std::string> f15 = CrlfLines(ReadBytes(base + ".f15"));
  ASSERT_EQ(nes.size(), static_cast<std::size_t>(grid.Nodes() + grid.Elements() + 1));
  for (int n = 1; n <= grid.Nodes(); ++n) {
    SCOPED_TRACE(n);
    std::vector<int> codes = Codes(f15[n - 1]);
    if (n == 3) codes = {1, 0, 1, 0};
    if (n == 7) codes = {0, 0, 1, 0};
    EXPECT_EQ(Codes(nes[n - 1]), codes);
  }
  EXPECT_EQ(enabled, (decltype(enabled){{"mnuFEMMaterial", true}}));
  // The marks and the selection are cleared for the next opening.
  EXPECT_EQ(m.NodeMark(3) + m.NodeMark(7) + m.NodeSupport(3), 0);
  EXPECT_TRUE(ui->messages.empty());
}

// No marked node: ".nes" holds the generated codes unchanged.
TEST_F(FixModeTest, EndWithoutMarksCopiesTheGeneratedCodes) {
  const CrackGrid grid;
  ShowGrid(grid);
  ASSERT_TRUE(RunBoundaryEnd());
  EXPECT_EQ(Model().SupportedNodeCount, 0);
  const std::vector<std::string> nes = CrlfLines(ReadBytes(base + ".nes"));
  const std::vector<std::string> f15 = CrlfLines(ReadBytes(base + ".f15"));
  for (int n = 1; n <= grid.Nodes(); ++n) EXPECT_EQ(Codes(nes[n - 1]), Codes(f15[n - 1])) << n;
  EXPECT_EQ(Codes(nes[1]), (std::vector<int>{1, 0, 1, 0}));
}

// A mesh that cannot be read, one regenerated with other counts since the editor opened, or a
// ".nes" that cannot be written: reported, nothing enabled, the marks stay and the editor
// keeps its mesh.
TEST_F(FixModeTest, AFailedEndIsReportedAndDoesNotAdvance) {
  struct Case {
    const char* name;
    void (*spoil)(const std::string& base);
    const char* says;
  } const cases[] = {
      {"no mesh files", [](const std::string& b) { std::filesystem::remove(b + ".f15"); }, "Error Number =  53"},
      {"a mesh regenerated larger",
       [](const std::string& b) {
         CrackGrid g;
         g.newLayers = 2;
         g.Write(b);
       },
       "節点数（18）が、表示している要素分割の節点数（15）と合いません"},
      {"a folder in the place of .nes", [](const std::string& b) { std::filesystem::create_directory(b + ".nes"); },
       "Error Number =  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ShowGrid(CrackGrid{});
    model::ThermalMesh& m = Model();
    m.NodeSelected.ReDim(m.NodeCount);
    m.NodeSelected(7) = 1;
    ASSERT_TRUE(ApplyRestraintDirection(kRestrainX));
    c.spoil(base);
    ui->messages.clear();
    enabled.clear();

    EXPECT_FALSE(RunBoundaryEnd());
    EXPECT_FALSE(std::filesystem::is_regular_file(base + ".nes"));
    EXPECT_TRUE(enabled.empty());
    EXPECT_EQ(m.NodeMark(7), 1);
    EXPECT_EQ(m.NodeCount, 15);
    EXPECT_EQ(m.ElementCount, 8);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(c.says), std::string::npos) << ui->messages[0].text;
    std::filesystem::remove_all(base + ".nes");
  }
}

// A crack mesh of more than 3000 nodes (NB 12, ND 30, 10 rows: 3610 nodes, 3240
// quadrilaterals) is edited whole: the editor's arrays follow the mesh, not the thermal
// capacities, and node 3500 is restrained like any other.
TEST_F(FixModeTest, AMeshBeyondTheThermalCapacitiesIsEditedWhole) {
  CrackGrid grid;
  grid.sections = 12;
  grid.halfWidth = 30;
  grid.lowerLayers = 4;
  grid.newLayers = 3;
  grid.rebarRows = 0;
  grid.dx = 20;  // coordinates stay below the files' 10000 cm
  ASSERT_EQ(grid.Nodes(), 3610);
  ShowGrid(grid);
  model::ThermalMesh& m = Model();
  EXPECT_GE(m.NodeMark.UBound(), 3610);
  EXPECT_GE(m.ElementMark.UBound(), 3240);
  // Node 3500 is row 10, column 3500 - 9 x 361 = 251: (250 x 20, 9 x 40) = (5000, 360).
  Band(4999, 359, 5001, 361);
  ASSERT_EQ(m.NodeSelected(3500), 1);
  ASSERT_TRUE(ApplyRestraintDirection(kRestrainXY));
  // The picture shows the node's symbol: the three green sides of its triangle.
  DrawList picture;
  ASSERT_TRUE(DrawElementMeshFull(picture, {}));
  int green = 0;
  for (const DrawCommand& c : picture.Commands())
    if (c.kind == DrawCommand::Kind::Line && c.color == model::PaletteColor(3)) ++green;
  EXPECT_EQ(green, 3);
  ASSERT_TRUE(RunBoundaryEnd());
  ASSERT_EQ(m.SupportedNodeCount, 1);
  EXPECT_EQ(m.SupportedNodes(1), 3500);
  const std::vector<std::string> nes = CrlfLines(ReadBytes(base + ".nes"));
  EXPECT_EQ(Codes(nes[3499]), (std::vector<int>{1, 0, 1, 0}));
}

}  // namespace
}  // namespace editors
