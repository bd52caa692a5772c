// The "終了" of the CP mesh window: the rebar and strength passes of the CP data set, their
// refusals and the files they leave, checked against files worked out by hand.
#include "stressinput/cp_dataset.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/fake_ui.h"
#include "stressinput/cp_derivation.h"
#include "support/test_support.h"

namespace {

using model::ThermalMesh;
using platform::MsgButtons;
using platform::MsgResult;
using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using Lines = std::vector<std::string>;

struct Node {
  double x, y;
};
struct Element {
  int n1, n2, n3, n4, lift;
};
struct BarRow {
  double x, y, area;
};

const char* const kRebarFiles[] = {".bar", ".-px", ".-py", ".-pz", ".-ps", ".-pl", ".-ph", ".-pj"};
const char* const kStrengthFiles[] = {".-pf", ".-pe", ".-pn", ".cpm", ".nnn"};

ThermalMesh& M() { return model::Model(); }

void SetMesh(const std::vector<Node>& nodes, const std::vector<Element>& elements, const std::vector<int>& liftSteps) {
  ThermalMesh& m = M();
  m.NodeCount = static_cast<model::int16>(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    m.NodeX(static_cast<int>(i) + 1) = nodes[i].x;
    m.NodeY(static_cast<int>(i) + 1) = nodes[i].y;
  }
  m.ElementCount = static_cast<model::int16>(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const int e = static_cast<int>(i) + 1;
    const Element& el = elements[i];
    m.ElementNodes(e, 1) = static_cast<model::int16>(el.n1);
    m.ElementNodes(e, 2) = static_cast<model::int16>(el.n2);
    m.ElementNodes(e, 3) = static_cast<model::int16>(el.n3);
    m.ElementNodes(e, 4) = static_cast<model::int16>(el.n4);
    m.ElementLiftNo(e) = static_cast<model::int16>(el.lift);
  }
  m.LiftCount = static_cast<model::int16>(liftSteps.size());
  m.StressLiftSteps.ReDim(m.LiftCount);
  int steps = 0;
  for (std::size_t l = 0; l < liftSteps.size(); ++l) {
    m.StressLiftSteps(static_cast<int>(l) + 1) = static_cast<model::int16>(liftSteps[l]);
    steps += liftSteps[l];
  }
  m.StressStepCount = static_cast<model::int16>(steps);
}

// Strength input of element e: design strength fck and coefficients a..f.
void SetStrength(int e, double fck, double a, double b) {
  ThermalMesh& m = M();
  m.ElementProperty(e, 1) = fck;
  const double k[7] = {0, a, b, 0.44, 0.5, 4700, 0.5};
  for (int i = 1; i <= 6; ++i) m.StrengthCoefficient(e, i) = k[i];
}

void SetBars(const std::vector<BarRow>& bars) {
  ThermalMesh& m = M();
  m.BarCount = static_cast<model::int16>(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const int b = static_cast<int>(i) + 1;
    m.BarTable(b, 1) = bars[i].x;
    m.BarTable(b, 2) = bars[i].y;
    m.BarTable(b, 3) = bars[i].area;
  }
}

// A column one element wide (X 0..1000), rows 100 high; row r (1-based) in lift liftOf(r).
template <class LiftOf>
void SetColumn(int rows, LiftOf liftOf, const std::vector<int>& liftSteps) {
  std::vector<Node> nodes;
  for (int r = 0; r <= rows; ++r) {
    nodes.push_back({0, 100.0 * r});
    nodes.push_back({1000, 100.0 * r});
  }
  std::vector<Element> elements;
  for (int r = 1; r <= rows; ++r) elements.push_back({2 * r - 1, 2 * r, 2 * r + 2, 2 * r + 1, liftOf(r)});
  SetMesh(nodes, elements, liftSteps);
  for (int e = 1; e <= rows; ++e) SetStrength(e, 30, 4.5, 0.95);
}

class CPDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    ThermalMesh& m = M();
    m.BasePath = dir.file("wall");
    m.ExpansionCoefficient = 0.00001;
    m.StressReleaseLength = 2200;
    m.BondLossLength = 200;
    m.CrackWidthAnalysis = 1;
    m.SteelYoungModulus = 200000;
    const double factors[8] = {0, 0.73, 0.73, 0.73, 0.865, 1, 1, 1};
    for (int j = 1; j <= 7; ++j) m.YoungAgeFactor(j) = factors[j];
    SetTwoLiftRegion();
  }

  // Lift 1: 2000 wide, 800 high, columns 500 / 1000 / 500, rows 400 / 400 (elements 1..6).
  // Lift 2: the middle 1000 (X 500..1500), rows 300 / 300 (elements 7, 8) on nodes 10, 11.
  //
  //   15-----16          Y 1400
  //   |  e8   |
  //   13-----14          Y 1100
  //   |  e7   |
  //  9-10-----11-12      Y 800
  //  |e4|  e5  |e6|
  //  5--6------7--8      Y 400
  //  |e1|  e2  |e3|
  //  1--2------3--4      Y 0      X 0, 500, 1500, 2000
  //
  // Steps: lift 1 steps 1..3, lift 2 placed at step 4 (120 h), after a 48-hour step.
  static void SetTwoLiftRegion() {
    SetMesh({{0, 0},
             {500, 0},
             {1500, 0},
             {2000, 0},
             {0, 400},
             {500, 400},
             {1500, 400},
             {2000, 400},
             {0, 800},
             {500, 800},
             {1500, 800},
             {2000, 800},
             {500, 1100},
             {1500, 1100},
             {500, 1400},
             {1500, 1400}},
            {{1, 2, 6, 5, 1},
             {2, 3, 7, 6, 1},
             {3, 4, 8, 7, 1},
             {5, 6, 10, 9, 1},
             {6, 7, 11, 10, 1},
             {7, 8, 12, 11, 1},
             {10, 11, 14, 13, 2},
             {13, 14, 16, 15, 2}},
            {3, 3});
    const double hours[7] = {0, 24, 48, 72, 120, 144, 192};
    for (int s = 0; s <= 6; ++s) M().StepHours(s) = hours[s];
    for (int e = 1; e <= 8; ++e) SetStrength(e, 100, 3, 1);
    SetStrength(2, 40, 3, 1);
    M().ElementMaterial(8) = 1;  // a manual set number reaches only ".cpm"
  }

  // Rows as the user registered them: lift-2 bars among lift-1 bars.
  static void SetTwoLiftBars() {
    SetBars({{1000, 1250, 387.1},
             {500, 400, 198.6},
             {1500, 200, 286.5},
             {700, 950, 642.4},
             {1000, 600, 506.7},
             {250.125, 400, 126.7}});
  }

  std::string Path(const std::string& ext) const { return M().BasePath + ext; }
  Lines Read(const std::string& ext) const { return CrlfLines(ReadBytes(Path(ext))); }
  bool Exists(const std::string& ext) const { return std::filesystem::exists(Path(ext)); }

  template <std::size_t N>
  void WriteOld(const char* const (&exts)[N]) {
    for (const char* ext : exts) WriteBytes(Path(ext), std::string("old ") + ext + "\r\n");
  }
  template <std::size_t N>
  void ExpectOld(const char* const (&exts)[N]) {
    for (const char* ext : exts) EXPECT_EQ(ReadBytes(Path(ext)), std::string("old ") + ext + "\r\n") << ext;
  }
  // No scratch or kept copy is left in the project folder.
  void ExpectNoScratch() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_NE(entry.path().filename().string().rfind(".vd2-", 0), 0u) << entry.path();
  }

  bool End(const std::string& mode) {
    M().InputMode = mode;
    return stressinput::RunCPMeshEnd();
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

// ------------------------------------------------------------------ rebar pass

TEST_F(CPDataSetTest, RebarPassWritesTheHandWorkedFilesWithBarsRenumberedByLift) {
  SetTwoLiftBars();
  ASSERT_TRUE(End("ReinforcingBar"));
  EXPECT_TRUE(ui->messages.empty());

  // Lift 1 (top 800) holds rows 2, 3, 5, 6, lift 2 rows 1, 4: new numbers 1..4 and 5, 6.
  EXPECT_EQ(Read(".bar"), (Lines{"    1     500.0     400.0     198.6", "    2    1500.0     200.0     286.5",
                                 "    3    1000.0     600.0     506.7", "    4   250.125     400.0     126.7",
                                 "    5    1000.0    1250.0     387.1", "    6     700.0     950.0     642.4"}));
  const double expected[6][3] = {{500, 400, 198.6},     {1500, 200, 286.5},  {1000, 600, 506.7},
                                 {250.125, 400, 126.7}, {1000, 1250, 387.1}, {700, 950, 642.4}};
  for (int b = 1; b <= 6; ++b)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(M().BarTable(b, c), expected[b - 1][c - 1]) << b << "," << c;

  EXPECT_EQ(Read(".-px"), (Lines{"       0.0", "     500.0", "    1500.0", "    2000.0", "       0.0", "     500.0",
                                 "    1500.0", "    2000.0", "       0.0", "     500.0", "    1500.0", "    2000.0",
                                 "     500.0", "    1500.0", "     500.0", "    1500.0"}));
  EXPECT_EQ(Read(".-py"), (Lines{"       0.0", "     400.0", "     800.0", "    1100.0", "    1400.0"}));

  // Bar 1 on node 6: 6 x4. Bar 2 on the edge 3-7 of elements 2 and 3: lower twice, upper
  // twice. Bar 3 inside element 5 (6, 7, 11, 10): corners 1, 2, 4, 3. Bar 4 on the edge
  // 5-6 between element 1 (below, numbered first) and element 4: right, left, left, right.
  // Bars 5, 6 inside elements 8 and 7. Then one more line end.
  EXPECT_EQ(Read(".-pz"),
            (Lines{"     500.0     198.6    6    6    6    6", "    1500.0     286.5    3    3    7    7",
                   "    1000.0     506.7    6    7   10   11", "   250.125     126.7    6    5    5    6",
                   "    1000.0     387.1   13   14   15   16", "     700.0     642.4   10   11   13   14", ""}));

  // Lift 1: levels 0, 400, 800 of elements 1..6; lift 2: 800 (its joint), 1100, 1400.
  EXPECT_EQ(Read(".-ps"), (Lines{"    1    4", "    2    4", "    3    4", "    3    2", "    4    2", "    5    2",
                                 "    1    2    3    4", "    5    6    7    8", "    9   10   11   12", "   10   11",
                                 "   13   14", "   15   16"}));

  // Bar heights 200 (bar 2), 400 (1, 4), 600 (3), 950 (6), 1250 (5).
  EXPECT_EQ(Read(".-pl"), (Lines{"     200.0", "     400.0", "     600.0", "     950.0", "    1250.0"}));
  EXPECT_EQ(Read(".-ph"), (Lines{"    1    1", "    2    2", "    3    1", "    4    1", "    5    1", "    2",
                                 "    1    4", "    3", "    6", "    5"}));

  EXPECT_EQ(Read(".-pj"), (Lines{M().BasePath, "   16", "    5", "    6", "    5", "    2", "    2", "    3", "    4",
                                 "    6", "   0.00001", "    2200.0", "     200.0", "    1", "  200000.0"}));
  ExpectNoScratch();
}

TEST_F(CPDataSetTest, BarNodesForEachPositionOnTheMesh) {
  const stressinput::BarNodeFinder finder(M());
  struct Case {
    const char* where;
    double x, y;
    std::array<int, 4> nodes;
  } const cases[] = {
      {"on node 6", 500, 400, {6, 6, 6, 6}},
      {"on node 1, a corner of the mesh", 0, 0, {1, 1, 1, 1}},
      {"on the inner vertical edge 3-7", 1500, 200, {3, 3, 7, 7}},
      {"on the outer vertical edge 1-5", 0, 200, {1, 1, 5, 5}},
      {"on the vertical edge 10-13 of lift 2", 500, 1000, {10, 10, 13, 13}},
      {"inside element 2", 1000, 100, {2, 3, 6, 7}},
      {"on the inner horizontal edge 6-7", 1000, 400, {7, 6, 6, 7}},
      {"on the outer horizontal edge 1-2 (bottom)", 250, 0, {1, 2, 0, 0}},
      {"outside every element", 100, 1000, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(finder.Find(c.x, c.y), c.nodes) << c.where;
}

TEST_F(CPDataSetTest, EachBarStartsWithNoNodesOfTheBarBefore) {
  // The bar outside every element follows one inside: it must not inherit its nodes, and
  // so it is refused instead of being written with them.
  SetBars({{1000, 600, 100}, {100, 1000, 100}});
  WriteOld(kRebarFiles);
  EXPECT_FALSE(End("ReinforcingBar"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("鉄筋2（Ｘ＝100、Ｙ＝1000）："), std::string::npos) << ui->messages[0].text;
  ExpectOld(kRebarFiles);
}

TEST_F(CPDataSetTest, BarsTheEngineCannotPlaceAreRefusedTogetherAndNothingIsReplaced) {
  SetBars({{1000, 600, 100},     // inside element 5: fine
           {100, 1000, 100},     // beside the narrower lift 2
           {1000, 800, 100},     // on the joint of lifts 1 and 2
           {1000, 0, 100},       // on the bottom
           {1000, -50, 100},     // below it
           {1000, 1400, 100},    // on the top
           {1000, 1500, 100}});  // above it
  WriteOld(kRebarFiles);
  EXPECT_FALSE(End("ReinforcingBar"));
  ASSERT_EQ(ui->messages.size(), 1u);
  const std::string& text = ui->messages[0].text;
  EXPECT_EQ(ui->messages[0].title, "鉄筋設定");
  EXPECT_EQ(text.find("鉄筋1（"), std::string::npos) << text;
  const std::string named[] = {"鉄筋2（Ｘ＝100、Ｙ＝1000）：どの要素の中にもないか、領域の外周の水平な辺の上にあります",
                               "鉄筋3（Ｘ＝1000、Ｙ＝800）：リフトの打継目の上にあります",
                               "鉄筋4（Ｘ＝1000、Ｙ＝0）：領域の底面上またはその下にあります",
                               "鉄筋5（Ｘ＝1000、Ｙ＝-50）：領域の底面上またはその下にあります",
                               "鉄筋6（Ｘ＝1000、Ｙ＝1400）：最上リフトの天端上またはその上にあります",
                               "鉄筋7（Ｘ＝1000、Ｙ＝1500）：最上リフトの天端上またはその上にあります"};
  for (const std::string& line : named) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  ExpectOld(kRebarFiles);
  EXPECT_EQ(M().BarTable(2, 1), 100);  // the table in memory keeps its order
  ExpectNoScratch();
}

TEST_F(CPDataSetTest, WithoutBarsOneEmptyLevelStandsInTheFilesAndNoLiftCountsIt) {
  // The level comes from the first row of the bar table, whatever an earlier opening left.
  M().BarTable(1, 2) = 300;
  M().BarCount = 0;
  ASSERT_TRUE(End("ReinforcingBar"));
  EXPECT_TRUE(ui->messages.empty());  // no bar file yet: nothing to ask
  EXPECT_EQ(ReadBytes(Path(".bar")), "");
  EXPECT_EQ(Read(".-pz"), (Lines{""}));
  EXPECT_EQ(Read(".-pl"), (Lines{"     300.0"}));
  EXPECT_EQ(Read(".-ph"), (Lines{"    1    0", ""}));
  const Lines control = Read(".-pj");
  ASSERT_EQ(control.size(), 15u);
  EXPECT_EQ(control[3], "    0");  // BarCount
  EXPECT_EQ(control[4], "    1");  // CPBarGroupCount
  EXPECT_EQ(control[5], "    0");  // CPMaxBarsPerGroup

  ASSERT_TRUE(End("Strength"));
  const Lines lifts = Read(".-pn");
  ASSERT_EQ(lifts.size(), 2u);
  for (const std::string& line : lifts) EXPECT_EQ(line.substr(40), "    0") << line;  // SL
}

TEST_F(CPDataSetTest, EndingWithoutBarsAsksBeforeEmptyingABarFileThatHoldsBars) {
  WriteOld(kRebarFiles);
  WriteBytes(Path(".bar"), "    1     500.0     400.0     198.6\r\n");
  M().BarCount = 0;

  ui->messageAnswers.push_back(MsgResult::No);
  EXPECT_FALSE(End("ReinforcingBar"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].buttons, MsgButtons::YesNo);
  EXPECT_NE(ui->messages[0].text.find("鉄筋が登録されていません。"), std::string::npos);
  EXPECT_EQ(ReadBytes(Path(".bar")), "    1     500.0     400.0     198.6\r\n");
  ExpectOld({".-px", ".-py", ".-pz", ".-ps", ".-pl", ".-ph", ".-pj"});

  ui->messageAnswers.push_back(MsgResult::Yes);
  EXPECT_TRUE(End("ReinforcingBar"));
  EXPECT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ReadBytes(Path(".bar")), "");
  EXPECT_EQ(Read(".-pj")[3], "    0");

  // The bar file is empty now: ending again asks nothing.
  EXPECT_TRUE(End("ReinforcingBar"));
  EXPECT_EQ(ui->messages.size(), 2u);
}

TEST_F(CPDataSetTest, UnsetConditionsSendTheUserToTheConditionsFirst) {
  for (double ThermalMesh::*field : {&ThermalMesh::ExpansionCoefficient, &ThermalMesh::SteelYoungModulus}) {
    SetUp();
    SetTwoLiftBars();
    WriteOld(kRebarFiles);
    M().*field = 0;
    EXPECT_FALSE(End("ReinforcingBar"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find("「基本条件設定」"), std::string::npos);
    ExpectOld(kRebarFiles);
    ui->messages.clear();
  }
}

TEST_F(CPDataSetTest, TablesBeyondFiveHundredAreRefused) {
  struct Case {
    const char* what;
    void (*set)();
    const char* message;
  } const cases[] = {
      {"501 rows in one lift: 502 levels", [] { SetColumn(501, [](int) { return 1; }, {5}); },
       "リフト1 の節点の高さ（Ｙ座標）の数が500を超えています"},
      {"500 rows in 20 lifts of 25: 20 x 26 groups",
       [] {
         std::vector<int> steps(20, 1);
         SetColumn(
             500, [](int r) { return (r - 1) / 25 + 1; }, steps);
       },
       "節点グループ（リフトごとの節点の高さ）の数が500を超えています"},
      {"501 columns: 502 nodes on one level",
       [] {
         std::vector<Node> nodes;
         for (int c = 0; c <= 501; ++c) nodes.push_back({10.0 * c, 0});
         for (int c = 0; c <= 501; ++c) nodes.push_back({10.0 * c, 100});
         std::vector<Element> elements;
         for (int c = 1; c <= 501; ++c) elements.push_back({c, c + 1, 503 + c, 502 + c, 1});
         SetMesh(nodes, elements, {5});
       },
       "に並ぶ節点の数が500を超えています"},
      {"501 bars", [] { M().BarCount = 501; }, "501"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set();
    WriteOld(kRebarFiles);
    WriteOld(kStrengthFiles);
    for (const char* mode : {"ReinforcingBar", "Strength"}) {
      ui->messages.clear();
      EXPECT_FALSE(End(mode)) << c.what << " " << mode;
      ASSERT_EQ(ui->messages.size(), 1u) << c.what << " " << mode;
      EXPECT_NE(ui->messages[0].text.find(c.message), std::string::npos) << c.what << "\n" << ui->messages[0].text;
    }
    ExpectOld(kRebarFiles);
    ExpectOld(kStrengthFiles);
  }
}

TEST_F(CPDataSetTest, AFailedWritePutsBackTheFilesOfThePassAlreadyReplaced) {
  SetTwoLiftBars();
  WriteOld(kRebarFiles);
  std::filesystem::remove(Path(".-py"));  // a file that was not there before
  std::filesystem::remove(Path(".-ps"));
  std::filesystem::create_directory(Path(".-ps"));  // cannot be replaced by a file
  EXPECT_FALSE(End("ReinforcingBar"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  ", 0), 0u) << ui->messages[0].text;
  EXPECT_TRUE(ui->messages[0].text.ends_with("\rファイル：" + Path(".-ps"))) << ui->messages[0].text;
  ExpectOld({".bar", ".-px", ".-pz", ".-pl", ".-ph", ".-pj"});
  EXPECT_FALSE(Exists(".-py"));
  EXPECT_EQ(M().BarTable(1, 2), 1250);  // memory keeps the numbering of the files on disk
  ExpectNoScratch();
}

// ------------------------------------------------------------------ strength pass

TEST_F(CPDataSetTest, StrengthPassWritesTheHandWorkedFiles) {
  SetTwoLiftBars();
  ASSERT_TRUE(End("Strength"));
  EXPECT_TRUE(ui->messages.empty());

  // a = 3, b = 1, fck = 100, c = 0.44, d = 0.5, e = 4700, f = 0.5, phi 0.73 to 3 days,
  // 0.865 at 4, 1 from 5 days. fc'(t) = 100 t / (3 + t).
  // Lift 1 (element 1, age = hours / 24):
  //   t 1: fc' 25, ft 0.44 x 5 = 2.2, E 0.73 x 4700 x 5 = 17155
  //   t 2: fc' 40, ft 0.44 x 6.324555 = 2.7828, E 0.73 x 4700 x 6.324555 = 21699.549
  //   t 3: fc' 50, ft 0.44 x 7.071068 = 3.1113, E 3431 x 7.071068 = 24260.834
  //   t 5: fc' 62.5, ft 0.44 x 7.905694 = 3.4785, E 4700 x 7.905694 = 37156.763
  //   t 6: fc' 66.667, ft 0.44 x 8.164966 = 3.5926, E 4700 x 8.164966 = 38375.339
  //   t 8: fc' 72.727, ft 0.44 x 8.528029 = 3.7523, E 4700 x 8.528029 = 40081.735
  // Lift 2 (element 7) is placed at step 4 (120 h), after the 48-hour step 3 -> 4: its age
  // is 0 up to step 4, (144 - 120) / 24 = 1 day at step 5 and (192 - 120) / 24 = 3 at 6.
  EXPECT_EQ(Read(".-pf"),
            (Lines{"     25.00      2.20", "     40.00      2.78", "     50.00      3.11", "     62.50      3.48",
                   "     66.67      3.59", "     72.73      3.75", "      0.00      0.00", "      0.00      0.00",
                   "      0.00      0.00", "      0.00      0.00", "     25.00      2.20", "     50.00      3.11"}));
  EXPECT_EQ(Read(".-pe"), (Lines{"       17155.00", "       21699.55", "       24260.83", "       37156.76",
                                 "       38375.34", "       40081.73", "           0.00", "           0.00",
                                 "           0.00", "           0.00", "       17155.00", "       24260.83"}));

  // H 800 and 1400 - 800; B 2000 - 0 and 1500 - 500; FF (5 x 100 + 40) / 6 = 90 and 100;
  // NL the three groups of each lift in ".-ps"; MK 0 and 1 + 3; SL 3 (200, 400, 600) and
  // 2 (950, 1250).
  EXPECT_EQ(Read(".-pn"),
            (Lines{"    800.00   2000.00     90.00    3    0    3", "    600.00   1000.00    100.00    3    4    2"}));

  const Lines nodes[] = {{"    1       0.0       0.0"}, {"    2     500.0       0.0"}, {"    3    1500.0       0.0"},
                         {"    4    2000.0       0.0"}, {"    5       0.0     400.0"}, {"    6     500.0     400.0"},
                         {"    7    1500.0     400.0"}, {"    8    2000.0     400.0"}, {"    9       0.0     800.0"},
                         {"   10     500.0     800.0"}, {"   11    1500.0     800.0"}, {"   12    2000.0     800.0"},
                         {"   13     500.0    1100.0"}, {"   14    1500.0    1100.0"}, {"   15     500.0    1400.0"},
                         {"   16    1500.0    1400.0"}};
  const std::string coefficients = "    3.00    1.00  0.4400    0.50  4.7000E+03    0.50";
  const std::string elements[] = {"    1    1    2    6    5     1.0000E+02     0.0000E+00    0    1" + coefficients,
                                  "    2    2    3    7    6     4.0000E+01     0.0000E+00    0    1" + coefficients,
                                  "    3    3    4    8    7     1.0000E+02     0.0000E+00    0    1" + coefficients,
                                  "    4    5    6   10    9     1.0000E+02     0.0000E+00    0    1" + coefficients,
                                  "    5    6    7   11   10     1.0000E+02     0.0000E+00    0    1" + coefficients,
                                  "    6    7    8   12   11     1.0000E+02     0.0000E+00    0    1" + coefficients,
                                  "    7   10   11   14   13     1.0000E+02     0.0000E+00    0    2" + coefficients,
                                  "    8   13   14   16   15     1.0000E+02     0.0000E+00    1    2" + coefficients};
  Lines stageMesh{"    2    6   16", "    3   12    6"};
  for (int n = 0; n < 12; ++n) stageMesh.push_back(nodes[n][0]);
  for (int e = 0; e < 6; ++e) stageMesh.push_back(elements[e]);
  stageMesh.push_back("    3   16    8");
  for (int n = 0; n < 16; ++n) stageMesh.push_back(nodes[n][0]);
  for (int e = 0; e < 8; ++e) stageMesh.push_back(elements[e]);
  EXPECT_EQ(Read(".cpm"), stageMesh);
  EXPECT_EQ(Read(".nnn"), (Lines{"   12    6", "   16    8"}));
  ExpectNoScratch();
}

TEST_F(CPDataSetTest, NodeGroupsOfTheRebarPassAreTheNLOfTheStrengthPass) {
  // Node 4's Y differs from node 3's only beyond single precision: two lines of ".-py",
  // one level of the lift, so two groups with the same nodes. NL and the largest group
  // count per lift must both count the groups the reader hands out.
  SetMesh({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000.000000001}}, {{1, 2, 3, 4, 1}}, {2});
  M().StepHours(1) = 24;
  M().StepHours(2) = 48;
  SetStrength(1, 30, 4.5, 0.95);
  ASSERT_TRUE(End("ReinforcingBar"));
  ASSERT_TRUE(End("Strength"));
  EXPECT_EQ(Read(".-py"), (Lines{"       0.0", "    1000.0", "    1000.0"}));
  EXPECT_EQ(Read(".-ps"), (Lines{"    1    2", "    2    2", "    3    2", "    1    2", "    3    4", "    3    4"}));
  EXPECT_EQ(Read(".-pj")[7], "    3");                // CPMaxGroupsPerLift
  EXPECT_EQ(Read(".-pn")[0].substr(30, 5), "    3");  // NL
}

TEST_F(CPDataSetTest, PlacingStepsAndManualRowsOfThreeLiftsOfTenTwelveAndEightSteps) {
  SetColumn(3, [](int r) { return r; }, {10, 12, 8});
  for (int s = 0; s <= 30; ++s) M().StepHours(s) = 24.0 * s;
  M().ManualStrengthInput = 1;
  std::string table;  // row r: E = 1000 r, ft = r
  for (int r = 1; r <= 30; ++r)
    table += std::to_string(r) + " " + std::to_string(1000 * r) + " " + std::to_string(r) + "\r\n";
  WriteBytes(Path(".yng"), table);
  ASSERT_TRUE(End("Strength"));
  EXPECT_TRUE(ui->messages.empty());

  const Lines lifts = Read(".-pn");
  ASSERT_EQ(lifts.size(), 3u);
  EXPECT_EQ(lifts[0].substr(35, 5), "    0");
  EXPECT_EQ(lifts[1].substr(35, 5), "   11");  // 1 + 10
  EXPECT_EQ(lifts[2].substr(35, 5), "   23");  // 1 + 10 + 12

  // Lift 1 row s; lift L from 2 on row s - MK + 1, 0 before its placing. FC is always 0.
  const Lines strengths = Read(".-pf"), moduli = Read(".-pe");
  ASSERT_EQ(strengths.size(), 90u);
  ASSERT_EQ(moduli.size(), 90u);
  struct Case {
    int lift, step;
    const char* strength;
    const char* modulus;
  } const cases[] = {
      {1, 1, "      0.00      1.00", "        1000.00"},  {1, 30, "      0.00     30.00", "       30000.00"},
      {2, 10, "      0.00      0.00", "           0.00"}, {2, 11, "      0.00      1.00", "        1000.00"},
      {3, 22, "      0.00      0.00", "           0.00"}, {3, 23, "      0.00      1.00", "        1000.00"},
      {3, 25, "      0.00      3.00", "        3000.00"},  // rows 3 at step 25
  };
  for (const Case& c : cases) {
    const std::size_t line = static_cast<std::size_t>((c.lift - 1) * 30 + c.step - 1);
    EXPECT_EQ(strengths[line], c.strength) << c.lift << " " << c.step;
    EXPECT_EQ(moduli[line], c.modulus) << c.lift << " " << c.step;
  }
}

TEST_F(CPDataSetTest, AMissingOrShortManualTableIsReportedAndNothingReplaced) {
  M().ManualStrengthInput = 1;
  WriteOld(kStrengthFiles);
  struct Case {
    const char* yng;  // nullptr: no file
    const char* message;
  } const cases[] = {
      {nullptr, "がありません。"},
      {"1 1000 1\r\n2 2000 2\r\n", "のデータが、解析ステップ数 6 に足りません。"},
      {"1 1000 1\r\n2 abc 2\r\n", "に読めない値があります"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Path(".yng"));
    if (c.yng) WriteBytes(Path(".yng"), c.yng);
    ui->messages.clear();
    EXPECT_FALSE(End("Strength"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find("wall.yng"), std::string::npos) << ui->messages[0].text;
    EXPECT_NE(ui->messages[0].text.find(c.message), std::string::npos) << ui->messages[0].text;
    EXPECT_EQ(ui->messages[0].title, "強度設定");
    ExpectOld(kStrengthFiles);
  }
}

TEST_F(CPDataSetTest, CoefficientsThatMakeTheStrengthDivideByZeroNameTheLift) {
  SetStrength(7, 100, 0, 0);  // lift 2's element: no cement chosen
  WriteOld(kStrengthFiles);
  EXPECT_FALSE(End("Strength"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("リフト2（要素7）"), std::string::npos) << ui->messages[0].text;
  ExpectOld(kStrengthFiles);
}

TEST_F(CPDataSetTest, ALiftWithoutElementsIsReportedInBothPasses) {
  SetMesh({{0, 0}, {1000, 0}, {1000, 100}, {0, 100}, {0, 200}, {1000, 200}}, {{1, 2, 3, 4, 1}, {4, 3, 6, 5, 3}},
          {2, 2, 2});
  WriteOld(kRebarFiles);
  WriteOld(kStrengthFiles);
  for (const char* mode : {"ReinforcingBar", "Strength"}) {
    ui->messages.clear();
    EXPECT_FALSE(End(mode));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find("リフト2 に要素がありません。"), std::string::npos) << ui->messages[0].text;
  }
  ExpectOld(kRebarFiles);
  ExpectOld(kStrengthFiles);
}

TEST_F(CPDataSetTest, ALiftOfNoStepsKeepsItsZeroInTheStageMesh) {
  M().StressLiftSteps(2) = 0;
  M().StressStepCount = 3;
  ASSERT_TRUE(End("Strength"));
  const Lines stageMesh = Read(".cpm");
  EXPECT_EQ(stageMesh[0], "    2    3   16");
  EXPECT_EQ(stageMesh[2 + 12 + 6], "    0   16    8");
}

// ------------------------------------------------------------------ other modes and meshes

TEST_F(CPDataSetTest, OtherModesWriteNothingAndClose) {
  SetTwoLiftBars();
  for (const char* mode : {"SurfaceStrength", "StressMaterial", ""}) {
    EXPECT_TRUE(End(mode)) << mode;
    for (const char* ext : kRebarFiles) EXPECT_FALSE(Exists(ext)) << mode << ext;
    for (const char* ext : kStrengthFiles) EXPECT_FALSE(Exists(ext)) << mode << ext;
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(CPDataSetTest, TheSurfaceMeshTakesOnlyTheBarTable) {
  // The surface method's whole mesh: one lift in the header, the elements keeping the
  // thermal lifts (0 for the existing body). Only ".bar" serves it; its bars keep their rows.
  M().ElementLiftNo(1) = 0;
  M().ElementLiftNo(8) = 3;
  SetTwoLiftBars();
  M().ExpansionCoefficient = 0;  // the CP conditions are not its concern
  ASSERT_TRUE(End("ReinforcingBar"));
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(Read(".bar")[0], "    1    1000.0    1250.0     387.1");
  for (const char* ext : kRebarFiles) {
    if (std::string(ext) != ".bar") {
      EXPECT_FALSE(Exists(ext)) << ext;
    }
  }
  EXPECT_EQ(M().BarTable(1, 2), 1250);

  EXPECT_FALSE(End("Strength"));  // no CP data set belongs to it
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_NE(ui->messages[0].text.find("要素1 のリフト番号（0）"), std::string::npos) << ui->messages[0].text;
}

}  // namespace
