#include "model/fem_crack_mesh.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/fem_crack_mesh_records.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

using namespace model;
using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// The node line of the mesh files, made here with printf so that the writer is compared
// with an independent layout.
std::string NodeLine(int n, double x, double y, int fixX, int fixY, int split, int marker, int first, int second,
                     int direction, int priority) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%5d%9.3f%9.3f%3d%3d%3d%3d%3d%3d%3d%3d%5d%5d%5d%3d%3d%3d", n, x, y, fixX, 0, 0, fixY,
                0, 0, split, marker, first, second, 0, 0, direction, priority);
  return buf;
}
std::string ElementRecord(int e, std::vector<int> values) {
  std::string s;
  char buf[8];
  values.insert(values.begin(), e);
  for (const int v : values) {
    std::snprintf(buf, sizeof buf, "%5d", v);
    s += buf;
  }
  return s;
}

// A mesh worked by hand: one section, ND 2, no lower rows, no inner row, no bar; node rows
// at y 0, 10, 20 cm and columns at x 0, 50, 100 cm; nodes 5 and 8 are doubled. N 9, Q 4,
// M 4 + 2 joints = 6, 11 computational nodes, 3 steps.
constexpr const char* kHeader = "    1    0    0    2    3    0    9    6    0    0    0   11\r\n";

std::vector<std::string> Nodes() {
  const int first[10] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 11};
  std::vector<std::string> lines;
  for (int n = 1; n <= 9; ++n) {
    const bool crack = n == 5 || n == 8;
    lines.push_back(NodeLine(n, 50.0 * ((n - 1) % 3), 10.0 * ((n - 1) / 3), 0, 0, crack ? 2 : 1, crack ? 1 : 0,
                             first[n],
                             n == 5   ? 6
                             : n == 8 ? 10
                                      : 0,
                             crack, crack ? 4 : 0));
  }
  return lines;
}

const std::vector<std::vector<int>> kElements = {{0, 1, 2, 5, 4, 1, 2, 5, 4, 3}, {0, 2, 3, 6, 5, 2, 3, 7, 6, 3},
                                                 {0, 4, 5, 8, 7, 4, 5, 9, 8, 3}, {0, 5, 6, 9, 8, 6, 7, 11, 10, 3},
                                                 {2, 5, 0, 0, 0, 6, 5, 0, 0, 5}, {2, 8, 0, 0, 0, 10, 9, 0, 0, 5}};

// ".f15" as generated: the element records on one line.
std::string GeneratedMesh() {
  std::string s;
  for (const std::string& line : Nodes()) s += line + "\r\n";
  for (size_t e = 0; e < kElements.size(); ++e) s += ElementRecord(static_cast<int>(e) + 1, kElements[e]);
  return s + "\r\n    3\r\n";
}
// The same mesh with one element record per line (".nes").
std::string RestrainedLayout() {
  std::string s;
  for (const std::string& line : Nodes()) s += line + "\r\n";
  for (size_t e = 0; e < kElements.size(); ++e) s += ElementRecord(static_cast<int>(e) + 1, kElements[e]) + "\r\n";
  return s + "    3\r\n";
}

class FEMCrackMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel();
    InitConstants();
    InitModelArrays();
    Model().BasePath = dir.file("dam");
  }
  std::string File(const char* ext) const { return dir.file(std::string("dam") + ext); }
  std::string Shown() { return ui->messages.empty() ? std::string() : ui->messages.back().text; }

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
};

TEST(CrackMeshSizes, WorkedInSixteenBits) {
  // (3 + 5 + 3) x (2 x 10 + 1) = 231; 10 x 2 x 10 = 200; 200 + 9 x 2 x 2 + 7 x 2 = 250;
  // 200 + 9 x 2 x 6 + 8 x 2 = 324.
  const CrackMeshSizes s = CrackMeshSizesOf(2, 3, 5, 10, 2);
  EXPECT_EQ(s.nodes, 231);
  EXPECT_EQ(s.quadrilaterals, 200);
  EXPECT_EQ(s.records, 250);
  EXPECT_EQ(s.tableBound, 324);
  // 200 x 200 = 40000 leaves 16 bits even though the mesh would be read no further.
  try {
    (void)CrackMeshSizesOf(200, 0, 0, 200, 0);
    ADD_FAILURE() << "no overflow";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrOverflow);
  }
  // (32765 + 3) fits, (32765 + 3) x 2 does not.
  EXPECT_THROW((void)CrackMeshSizesOf(1, 32765, 0, 1, 0), platform::PlatformError);
  EXPECT_THROW((void)CrackMeshSizesOf(1, 0, 0, 1, -1), platform::PlatformError);
}

TEST_F(FEMCrackMeshTest, ReadsBothElementLayoutsAlike) {
  for (const std::string& mesh : {GeneratedMesh(), RestrainedLayout()}) {
    SetUp();
    WriteBytes(File(".cns"), kHeader);
    WriteBytes(File(".f15"), mesh);
    ASSERT_TRUE(ReadFEMCrackMesh()) << Shown();
    const ThermalMesh& m = Model();
    EXPECT_EQ(m.SectionCount, 1);
    EXPECT_EQ(m.HalfWidthDivisions, 2);
    EXPECT_EQ(m.NodeCount, 9);
    EXPECT_EQ(m.ElementCount, 4);
    EXPECT_EQ(m.CrackNodeCount, 9);
    EXPECT_EQ(m.CrackElementCount, 6);
    EXPECT_EQ(m.DisplacementNodeCount, 11);
    EXPECT_EQ(m.CrackStepCount, 3);
    EXPECT_EQ(m.StepCounter, 3);
    EXPECT_FLOAT_EQ(m.CrackNodeX(9), 100.0f);
    EXPECT_FLOAT_EQ(m.CrackNodeY(9), 20.0f);
    EXPECT_EQ(m.CrackNodeSplit(8), 2);
    EXPECT_EQ(m.CrackNodeLinks(8, 2), 9);
    EXPECT_EQ(m.CrackNodeLinks(8, 3), 10);
    EXPECT_EQ(m.CrackNodeDirection(8), 1);
    EXPECT_EQ(m.CrackNodePriority(8), 4);
    for (int e = 1; e <= 6; ++e)
      for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.CrackElementTable(e, k), kElements[e - 1][k - 1]);
    // T = 4 + 1 x 1 x 1 + 3 x 1 = 8 rows in the element table.
    EXPECT_EQ(m.CrackElementTable.UBound1(), 8);
  }
}

TEST_F(FEMCrackMeshTest, AMeshFileCutAfterItsNodes) {
  // SC 2, LG 3, L2 5, HD 10, NR 2: 231 nodes, 250 element records.
  WriteBytes(File(".cns"), "    2    3    5   10   12    2  231  250   14    2    1  245\r\n  1\r\n  3\r\n");
  std::string mesh;
  for (int n = 1; n <= 231; ++n) mesh += NodeLine(n, n, 2.0 * n, 0, 0, 1, 0, n, 0, 0, 0) + "\r\n";
  WriteBytes(File(".f15"), mesh);
  EXPECT_FALSE(ReadFEMCrackMesh());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(Shown().rfind("Error Number =  62", 0), 0u) << Shown();
  const ThermalMesh& m = Model();
  // The sizes and the nodes read stay; the element being read was the first.
  EXPECT_EQ(m.NodeCount, 231);
  EXPECT_EQ(m.ElementCount, 200);
  EXPECT_EQ(m.CrackNodeX.UBound(), 231);
  EXPECT_EQ(m.CrackElementTable.UBound1(), 324);
  EXPECT_EQ(m.CrackNodeCount, 231);
  EXPECT_EQ(m.CrackElementCount, 1);
  EXPECT_FLOAT_EQ(m.CrackNodeY(231), 462.0f);
  EXPECT_FLOAT_EQ(m.RebarRows(2), 3.0f);
}

TEST_F(FEMCrackMeshTest, RefusesWhatDoesNotFit) {
  struct Case {
    const char* name;
    std::string header;
    std::function<std::string()> mesh;
    int error;
    const char* said;
  };
  const auto withElement = [](int e, int k, int value) {
    return [=] {
      std::vector<std::vector<int>> elements = kElements;
      elements[e - 1][k - 1] = value;
      std::string s;
      for (const std::string& line : Nodes()) s += line + "\r\n";
      for (size_t i = 0; i < elements.size(); ++i) s += ElementRecord(static_cast<int>(i) + 1, elements[i]);
      return s + "\r\n    3\r\n";
    };
  };
  const Case cases[] = {
      {"sizes beyond 16 bits", "  200    0    0  200    3    0    1    1    0    0    0    1\r\n", GeneratedMesh, 6,
       ""},
      {"a negative count", "    1    0    0    2    3   -1    9    6    0    0    0   11\r\n", GeneratedMesh, 9,
       "鉄筋の段数"},
      {"a count beyond 16 bits", "    1    0    0    2    3    0    9 40000    0    0    0   11\r\n", GeneratedMesh, 6,
       ""},
      {"a corner beyond the nodes", kHeader, withElement(3, 4, 10), 9, "要素 3 の節点番号（10）"},
      {"a computational node beyond the header's", kHeader, withElement(4, 8, 12), 9, "要素 4 の計算節点番号（12）"},
      {"a negative node", kHeader, withElement(1, 2, -1), 9, "（-1）"},
      {"text for a number", kHeader, [] { return std::string("    1    x\r\n"); }, 13, ""},
      {"no control header", "", GeneratedMesh, 53, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ui->messages.clear();
    std::filesystem::remove(File(".cns"));
    if (!c.header.empty()) WriteBytes(File(".cns"), c.header);
    WriteBytes(File(".f15"), c.mesh());
    EXPECT_FALSE(ReadFEMCrackMesh());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(Shown().rfind("Error Number =  " + std::to_string(c.error), 0), 0u) << Shown();
    EXPECT_NE(Shown().find(c.said), std::string::npos) << Shown();
  }
  // The link of a node beyond the computational nodes.
  SetUp();
  ui->messages.clear();
  WriteBytes(File(".cns"), kHeader);
  std::string mesh = GeneratedMesh();
  const std::string line = Nodes()[8];
  mesh.replace(mesh.find(line), line.size(), NodeLine(9, 100, 20, 0, 0, 1, 0, 12, 0, 0, 0));
  WriteBytes(File(".f15"), mesh);
  EXPECT_FALSE(ReadFEMCrackMesh());
  EXPECT_NE(Shown().find("節点 9 の計算節点番号（12）"), std::string::npos) << Shown();
  EXPECT_EQ(Model().CrackNodeCount, 9);
}

TEST_F(FEMCrackMeshTest, WritesTheRestrainedMeshOneRecordALine) {
  WriteBytes(File(".cns"), kHeader);
  WriteBytes(File(".f15"), GeneratedMesh());
  ASSERT_TRUE(ReadFEMCrackMesh());
  ThermalMesh& m = Model();
  // The restraint editor fixes node 1 in x and y and node 3 in y.
  m.CrackNodeFixX(1, 1) = 1;
  m.CrackNodeFixY(1, 1) = 1;
  m.CrackNodeFixY(3, 1) = 1;
  m.NodeCount = 0;
  WriteRestrainedMesh();
  EXPECT_EQ(m.NodeCount, 9);
  EXPECT_EQ(m.ElementCount, 4);
  const std::vector<std::string> lines = CrlfLines(ReadBytes(File(".nes")));
  ASSERT_EQ(lines.size(), 9u + 6u + 1u);  // N + M + 1
  std::vector<std::string> expected = CrlfLines(RestrainedLayout());
  expected[0] = NodeLine(1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0);
  expected[2] = NodeLine(3, 100, 0, 0, 1, 1, 0, 3, 0, 0, 0);
  EXPECT_EQ(lines, expected);

  // Read as a mesh file, the restrained copy gives the same mesh with its codes.
  WriteBytes(File(".f15"), ReadBytes(File(".nes")));
  ASSERT_TRUE(ReadFEMCrackMesh());
  EXPECT_EQ(m.CrackNodeFixX(1, 1), 1);
  EXPECT_EQ(m.CrackNodeFixY(3, 1), 1);
  EXPECT_EQ(m.CrackNodeFixX(3, 1), 0);
  EXPECT_EQ(m.CrackElementCount, 6);
}

TEST_F(FEMCrackMeshTest, RefusesToWriteFieldsThatWouldRunTogether) {
  WriteBytes(File(".cns"), kHeader);
  WriteBytes(File(".f15"), GeneratedMesh());
  ASSERT_TRUE(ReadFEMCrackMesh());
  WriteBytes(File(".nes"), "old restraints");
  ThermalMesh& m = Model();
  const std::function<void()> spoilers[] = {
      [&] { m.CrackNodeX(4) = 10000.0f; },         // "10000.000" fills its nine characters
      [&] { m.CrackElementTable(2, 7) = 10000; },  // five digits in a field of five
      [&] { m.CrackNodeFixX(2, 1) = 100; },
  };
  for (const auto& spoil : spoilers) {
    ASSERT_TRUE(ReadFEMCrackMesh());
    spoil();
    try {
      WriteRestrainedMesh();
      ADD_FAILURE() << "written";
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), platform::kErrOverflow);
      EXPECT_NE(e.description().find("収まりません"), std::string::npos) << e.description();
    }
    EXPECT_EQ(ReadBytes(File(".nes")), "old restraints");
  }
  // A priority of 1000 keeps a blank before it instead.
  ASSERT_TRUE(ReadFEMCrackMesh());
  m.CrackNodePriority(5) = 1000;
  std::string line;
  AppendCrackNodeRecord(line, m, 5);
  EXPECT_EQ(line, NodeLine(5, 50, 10, 0, 0, 2, 1, 5, 6, 1, 0).substr(0, 68) + " 1000");
}

}  // namespace
