// The analysis-condition, cross-section and material dialogs of the FEM crack-width chain
// on the shared model: what each shows when it loads, what its OK writes, and that the
// workflow moves on only when the files were written.
#include "femcrack/fem_conditions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "femcrack/fem_files.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "stressinput/strength_input.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

namespace {

using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fc = femcrack;

// Steps 0, 28 and 91 days (0, 672 and 2184 hours) of one lift.
constexpr const char* kSteps3 =
    "    1\r\n    2\r\n   10\r\n    4\r\n"
    "    0   10    4\r\n"
    "    0      0.00  2024   4   1     00.00   10.00    0.0000\r\n"
    "    1    672.00  2024   4  29     00.00   12.50    5.0000\r\n"
    "    2   2184.00  2024   7   1     00.00   20.00    8.0000\r\n";

class FEMDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    fc::ResetFEMState();
    model::Model().BasePath = dir.file("p");
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { chain.emplace_back(std::string(item), on); });
  }
  void TearDown() override { workflow::SetMenuEnabler(nullptr); }

  std::string File(const char* ext) const { return dir.file(std::string("p") + ext); }
  std::vector<std::string> Lines(const char* ext) const { return CrlfLines(ReadBytes(File(ext))); }
  bool Exists(const char* ext) const { return std::filesystem::exists(File(ext)); }
  // A project folder that does not exist: every write fails with 76.
  void UnwritableProject() { model::Model().BasePath = dir.file("missing/p"); }
  bool ShownErrorNumber(int n) {
    for (const platform::ShownMessage& m : ui->messages)
      if (m.text.rfind("Error Number =  " + std::to_string(n) + "\r", 0) == 0) return true;
    return false;
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  std::vector<std::pair<std::string, bool>> chain;
};

using Chain = std::vector<std::pair<std::string, bool>>;

TEST_F(FEMDialogs, ConditionsPrefillFromTheFileOrTheLastOK) {
  // First use, no ".djk": plane strain and temperature loads.
  fc::ConditionChoice c = fc::LoadConditionDialog();
  EXPECT_FALSE(c.planeStress);
  EXPECT_FALSE(c.externalLoad);

  ASSERT_TRUE(fc::AcceptConditionDialog({true, true}));
  EXPECT_EQ(ReadBytes(File(".djk")), "    1    1\r\n");
  EXPECT_EQ(chain, (Chain{{"mnuFEMCrossSection", true}}));

  // Another project without ".djk" in the same run shows the last OK.
  model::Model().BasePath = dir.file("other");
  c = fc::LoadConditionDialog();
  EXPECT_TRUE(c.planeStress);
  EXPECT_TRUE(c.externalLoad);

  // 2 is not 1: plane strain and temperature.
  WriteBytes(dir.file("other.djk"), "    2    2\r\n");
  c = fc::LoadConditionDialog();
  EXPECT_FALSE(c.planeStress);
  EXPECT_FALSE(c.externalLoad);

  ASSERT_TRUE(fc::AcceptConditionDialog({true, false}));
  EXPECT_EQ(ReadBytes(dir.file("other.djk")), "    1    0\r\n");
}

TEST_F(FEMDialogs, ConditionsNotWrittenEnableNothing) {
  ASSERT_TRUE(fc::AcceptConditionDialog({false, false}));
  chain.clear();
  UnwritableProject();
  EXPECT_FALSE(fc::AcceptConditionDialog({true, true}));
  EXPECT_TRUE(ShownErrorNumber(platform::kErrPathNotFound));
  EXPECT_TRUE(chain.empty());
  // The conditions last confirmed are those of the file last written.
  EXPECT_FALSE(fc::LoadConditionDialog().planeStress);
}

TEST_F(FEMDialogs, CrossSectionBoxesAndFile) {
  // Nothing to read: five empty boxes, and OK writes the count 5 and five zeros.
  fc::CrossSectionBoxes boxes = fc::LoadCrossSectionDialog();
  for (const std::string& b : boxes) EXPECT_EQ(b, "");
  ASSERT_TRUE(fc::AcceptCrossSectionDialog(boxes));
  EXPECT_EQ(Lines(".ek"),
            (std::vector<std::string>{"    5", "     0.000", "     0.000", "     0.000", "     0.000", "     0.000"}));
  EXPECT_EQ(chain, (Chain{{"mnuMesh1", true}}));

  // Five values: the first four shown, the fifth carried back, rounded to three decimals.
  WriteBytes(File(".ek"), "5\r\n100\r\n0.5\r\n12.25\r\n3.14159\r\n0.12345\r\n");
  boxes = fc::LoadCrossSectionDialog();
  EXPECT_EQ(boxes, (fc::CrossSectionBoxes{"100", "0.5", "12.25", "3.14159", "0.12345"}));
  boxes[1] = "80cm";  // a number followed by letters counts by its number
  boxes[2] = "cm80";  // letters first: 0
  ASSERT_TRUE(fc::AcceptCrossSectionDialog(boxes));
  EXPECT_EQ(Lines(".ek"),
            (std::vector<std::string>{"    5", "   100.000", "    80.000", "     0.000", "     3.142", "     0.123"}));

  // A file of three values is written back with three.
  WriteBytes(File(".ek"), "3\r\n10\r\n20\r\n");
  boxes = fc::LoadCrossSectionDialog();
  EXPECT_EQ(boxes, (fc::CrossSectionBoxes{"10", "20", "", "", ""}));
  ASSERT_TRUE(fc::AcceptCrossSectionDialog(boxes));
  EXPECT_EQ(Lines(".ek"), (std::vector<std::string>{"    3", "    10.000", "    20.000", "     0.000"}));

  // A count the dialog cannot hold is not taken: back to 5 and empty boxes.
  WriteBytes(File(".ek"), "9\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  boxes = fc::LoadCrossSectionDialog();
  EXPECT_EQ(fc::FEMState().CrossSectionMaterialCount, 5);
  EXPECT_EQ(boxes[0], "");

  chain.clear();
  UnwritableProject();
  EXPECT_FALSE(fc::AcceptCrossSectionDialog(boxes));
  EXPECT_TRUE(ShownErrorNumber(platform::kErrPathNotFound));
  EXPECT_TRUE(chain.empty());
}

// The whole material step of a project, as the user goes through it: rock, old concrete,
// new concrete (ordinary Portland cement, 24 N/mm2 at 28 days) and bars, then O K. Leaves
// the files the step writes in the project.
void GoThroughMaterials(const std::string& stp) {
  WriteBytes(model::Model().BasePath + ".stp", ReadBytes(testsupport::Fixture("fem-material/" + stp)));
  ASSERT_TRUE(fc::LoadFEMMaterialDialog());
  const std::pair<int, stressinput::StressMaterialForm> plain[] = {
      {0, {"", "5000", "0.2", "0.000008", false}},
      {1, {"", "25000", "0.18", "0.00001", false}},
      {3, {"", "200000", "", "0.000012", false}},
  };
  for (const auto& [row, form] : plain) {
    ASSERT_TRUE(fc::ChooseFEMMaterialRow(row));
    ASSERT_TRUE(stressinput::LoadStressMaterialDialog());
    ASSERT_EQ(stressinput::AcceptStressMaterial(form), stressinput::StressMaterialResult::Stored);
  }
  ASSERT_TRUE(fc::ChooseFEMMaterialRow(2));
  ASSERT_TRUE(stressinput::LoadStressMaterialDialog());
  stressinput::ChooseStressMaterial(stressinput::kCementOrdinary);
  ASSERT_TRUE(stressinput::AcceptCoefficients({"4.5", "0.95", "0.44", "0.5", "4700", "0.5"}));
  ASSERT_EQ(stressinput::AcceptStressMaterial({"24", "", "0.16", "0.00001", true}),
            stressinput::StressMaterialResult::TableWritten);
  ASSERT_TRUE(fc::AcceptFEMMaterialDialog());
}

constexpr const char* kMaterialStepFiles[] = {".ti", ".wc1", ".yng", ".po", ".em", ".ten"};

// The files of a project whose new concrete is lift 1 are those the material step wrote
// when the new concrete's age was counted from the start of the step table: the fixtures
// "fem-material/<table>.<ext>" hold those bytes. One lift asks nothing; with two lifts the
// user is asked, the last lift proposed, and answers 1.
TEST_F(FEMDialogs, NewConcreteOfLiftOneWritesTheSameBytes) {
  struct Case {
    const char* table;
    const char* answer;  // nullptr: no question expected
  } cases[] = {{"one-lift", nullptr}, {"two-lifts", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    ui->inputPrompts.clear();
    if (c.answer) ui->inputAnswers.push_back(c.answer);
    GoThroughMaterials(std::string(c.table) + ".stp");
    for (const char* ext : kMaterialStepFiles)
      EXPECT_EQ(ReadBytes(File(ext)), ReadBytes(testsupport::Fixture(std::string("fem-material/") + c.table + ext)))
          << ext;
    // The run is told that the new concrete is there from the start.
    EXPECT_EQ(ReadBytes(File(".plc")), "    0\r\n");
    if (!c.answer) {
      EXPECT_TRUE(ui->inputPrompts.empty());
      continue;
    }
    ASSERT_EQ(ui->inputPrompts.size(), 1u);
    EXPECT_EQ(ui->inputPrompts[0], fc::NewConcreteLiftPrompt(2));
    EXPECT_EQ(ui->inputTitles[0], "新コンクリ－トのリフト");
    EXPECT_EQ(ui->inputDefaults[0], "2");
  }
}

// Lift 2 of "two-lifts" is placed at step 9, 720 hours (30 days) after lift 1; its steps 10
// to 19 lie 1, 6, 12, 24, 48, 72, 120, 168, 336 and 720 hours after that. The new concrete
// (ordinary Portland cement: a 4.5, b 0.95; 24 N/mm2 at 28 days, so fc'(91) = (4.5 + 28 x
// 0.95) / 28 x 24 = 26.657143; c 0.44, d 0.5, e 4700, f 0.5) ages from its own placing:
//   step 12, t = 0.5 d:  fc = 0.5 / 4.975 x 26.657143 = 2.679110, phi 0.73,
//                        E = 0.73 x 4700 x 1.636799 = 5615.86, ft = 0.44 x 1.636799 = 0.720
//   step 16, t = 5 d:    fc = 5 / 9.25 x 26.657143 = 14.409266, phi 1.0,
//                        E = 4700 x 3.795954 = 17840.98, ft = 1.670
//   step 19, t = 30 d:   fc = 30 / 33 x 26.657143 = 24.233766, E = 4700 x 4.922780 = 23137.07,
//                        ft = 2.166
//   steps 1 to 9, before the placing, take step 10 (t = 1/24 d): fc = 0.041667 / 4.539583 x
//                        26.657143 = 0.244673, E = 0.73 x 4700 x 0.494644 = 1697.13, ft = 0.218
// Counted from lift 1 instead, step 12 would be 30.5 days old (E 23162.97).
TEST_F(FEMDialogs, NewConcreteOfALaterLiftAgesFromItsPlacing) {
  GoThroughMaterials("two-lifts.stp");  // the proposed lift, 2
  EXPECT_EQ(model::Model().StressMaterialLift, 2);
  const std::vector<std::string> em = Lines(".em"), ten = Lines(".ten");
  ASSERT_EQ(em.size(), 1u + 5 * 19);
  ASSERT_EQ(ten.size(), 19u);
  const auto newConcrete = [&](int step) { return em[static_cast<std::size_t>(1 + 2 * 19 + step - 1)]; };
  const auto strength = [&](int step) { return ten[static_cast<std::size_t>(step - 1)]; };
  EXPECT_EQ(newConcrete(12), "        5615.86");
  EXPECT_EQ(strength(12), "     0.720");
  EXPECT_EQ(newConcrete(16), "       17840.98");
  EXPECT_EQ(strength(16), "     1.670");
  EXPECT_EQ(newConcrete(19), "       23137.07");
  EXPECT_EQ(strength(19), "     2.166");
  for (int s = 1; s <= 10; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(newConcrete(s), "        1697.13");
    EXPECT_EQ(strength(s), "     0.218");
  }
  // The other materials and files are those of the same project counted from lift 1.
  const std::vector<std::string> before = CrlfLines(ReadBytes(testsupport::Fixture("fem-material/two-lifts.em")));
  for (std::size_t i = 0; i < em.size(); ++i) {
    const bool newConcreteLine = i >= 1 + 2 * 19 && i < 1 + 3 * 19;
    if (!newConcreteLine) {
      EXPECT_EQ(em[i], before[i]) << "line " << i + 1;
    }
  }
  for (const char* ext : {".ti", ".wc1", ".po"})
    EXPECT_EQ(ReadBytes(File(ext)), ReadBytes(testsupport::Fixture(std::string("fem-material/two-lifts") + ext)))
        << ext;
  // The run leaves the new concrete unloaded up to its lift's placing step.
  EXPECT_EQ(ReadBytes(File(".plc")), "    9\r\n");
}

// The question of the new concrete's lift: a cancel opens no window and changes nothing; an
// answer that is no lift of the table asks again; a lift placed at the last step never
// ages and is refused with a message.
TEST_F(FEMDialogs, NewConcreteLiftIsAskedUntilItIsALift) {
  WriteBytes(File(".stp"), ReadBytes(testsupport::Fixture("fem-material/two-lifts.stp")));
  ASSERT_TRUE(fc::LoadFEMMaterialDialog());
  model::ThermalMesh& m = model::Model();
  ASSERT_TRUE(fc::ChooseFEMMaterialRow(0));

  ui->inputAnswers = {""};
  EXPECT_FALSE(fc::ChooseFEMMaterialRow(2));
  EXPECT_EQ(m.StressMaterialKind, 0);
  EXPECT_EQ(m.StressMaterialLift, 1);

  ui->inputPrompts.clear();
  ui->inputAnswers = {"3", "0", "1.5", "x", " 2 "};
  EXPECT_TRUE(fc::ChooseFEMMaterialRow(2));
  EXPECT_EQ(m.StressMaterialKind, 2);
  EXPECT_EQ(m.StressMaterialLift, 2);
  ASSERT_EQ(ui->inputPrompts.size(), 5u);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(ui->inputPrompts[i], fc::kNewConcreteLiftRetry);
  EXPECT_TRUE(ui->messages.empty());

  // Lift 2 placed at the table's last step, 19.
  std::string late = ReadBytes(testsupport::Fixture("fem-material/two-lifts.stp"));
  const std::size_t at = late.find("    9   20    8\r\n");
  ASSERT_NE(at, std::string::npos);
  late.replace(at, 5, "   19");
  WriteBytes(File(".stp"), late);
  ASSERT_TRUE(fc::LoadFEMMaterialDialog());
  ASSERT_TRUE(fc::ChooseFEMMaterialRow(1));
  ui->inputAnswers = {"2"};
  EXPECT_FALSE(fc::ChooseFEMMaterialRow(2));
  EXPECT_EQ(m.StressMaterialKind, 1);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, fc::NewConcreteLiftTooLateMessage(2, 19));
  EXPECT_EQ(ui->messages[0].title, "新コンクリ－トのリフト");
  // Lift 1 ages over the whole table.
  ui->inputAnswers = {"1"};
  EXPECT_TRUE(fc::ChooseFEMMaterialRow(2));
  EXPECT_EQ(m.StressMaterialLift, 1);
}

TEST_F(FEMDialogs, MaterialDialogWithoutStepTable) {
  EXPECT_FALSE(fc::LoadFEMMaterialDialog());
  EXPECT_TRUE(ShownErrorNumber(platform::kErrFileNotFound));
  EXPECT_FALSE(Exists(".ti"));

  ui->messages.clear();
  EXPECT_FALSE(fc::AcceptFEMMaterialDialog());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, fc::kMaterialStepsMissingMessage);
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  for (const char* ext : {".po", ".em", ".ten", ".plc"}) EXPECT_FALSE(Exists(ext)) << ext;
  EXPECT_TRUE(chain.empty());
}

TEST_F(FEMDialogs, MaterialDialogWithShortStepTableChangesNothing) {
  // A complete table first, then one shorter than its header says.
  WriteBytes(File(".stp"), kSteps3);
  ASSERT_TRUE(fc::LoadFEMMaterialDialog());
  const std::string ti = ReadBytes(File(".ti"));
  model::ThermalMesh& m = model::Model();
  ASSERT_EQ(m.StepCount, 2);

  // The header announces five steps; three records follow.
  WriteBytes(File(".stp"), "    1\r\n    5\r\n" + std::string(kSteps3).substr(14));
  EXPECT_FALSE(fc::LoadFEMMaterialDialog());
  EXPECT_TRUE(ShownErrorNumber(platform::kErrPastEndOfFile));
  EXPECT_EQ(ReadBytes(File(".ti")), ti);  // no half file
  EXPECT_EQ(m.StepCount, 2);              // no half table
  EXPECT_DOUBLE_EQ(m.StepHours(2), 2184);

  ui->messages.clear();
  EXPECT_FALSE(fc::AcceptFEMMaterialDialog());
  EXPECT_EQ(ui->messages.at(0).text, fc::kMaterialStepsMissingMessage);
  EXPECT_FALSE(Exists(".em"));
}

TEST_F(FEMDialogs, MaterialFilesForTheLoadedSteps) {
  WriteBytes(File(".stp"), kSteps3);
  model::ThermalMesh& m = model::Model();
  m.StrengthTableRows = 500;  // left by another editor
  ASSERT_TRUE(fc::LoadFEMMaterialDialog());
  EXPECT_EQ(Lines(".ti"), (std::vector<std::string>{"  0.000", " 28.000", " 91.000"}));
  EXPECT_EQ(m.StepCount, 2);
  EXPECT_EQ(m.LiftCount, 1);
  EXPECT_EQ(m.LiftStageTable(1, 2), 10);
  EXPECT_EQ(m.StepCalendar(1, 3), 29);
  EXPECT_DOUBLE_EQ(m.StepAmbientTemperature(1), 12.5);
  EXPECT_EQ(m.LiftStepIndex, 3);
  EXPECT_EQ(m.StressMaterialYoung.UBound2(), 2);
  EXPECT_EQ(m.StrengthTable.UBound1(), 2);

  // Rock through its material window: E 5000, nu 0.2, alpha 8e-6.
  ASSERT_TRUE(fc::ChooseFEMMaterialRow(0));
  ASSERT_TRUE(stressinput::LoadStressMaterialDialog());
  ASSERT_EQ(stressinput::AcceptStressMaterial({"", "5000", "0.2", "0.000008", false}),
            stressinput::StressMaterialResult::Stored);

  // New concrete: ordinary Portland cement, 24 N/mm2 on the 91-day basis, c 0.44, d 0.5,
  // e 4700, f 0.5. At t days fc = t / (4.5 + 0.95 t) x 24, E = 4700 fc^0.5 (factor 1 from
  // 5 days on), ft = 0.44 fc^0.5.
  //   28 d: fc = 28 / 31.1 x 24 = 21.60772, E = 4700 x 4.648410 = 21847.53, ft = 2.045
  //   91 d: corrected in the manual table to E 30000, ft 2.5
  ASSERT_TRUE(fc::ChooseFEMMaterialRow(2));
  ASSERT_TRUE(stressinput::LoadStressMaterialDialog());
  stressinput::ChooseStressMaterial(stressinput::kCementOrdinary);
  ASSERT_TRUE(stressinput::AcceptCoefficients({"4.5", "0.95", "0.44", "0.5", "4700", "0.5"}));
  ASSERT_EQ(stressinput::AcceptStressMaterial({"24", "", "0.16", "0.00001", false}),
            stressinput::StressMaterialResult::TableWritten);
  // The manual table shows the moduli as its file keeps them (five significant digits);
  // step 1 left so keeps the computed modulus.
  ASSERT_EQ(stressinput::LoadManualTable(), 2);
  EXPECT_DOUBLE_EQ(m.StrengthTable(1, 1), 21848.0);
  ASSERT_TRUE(stressinput::CommitManualCell(2, 6, "30000").accepted);
  ASSERT_TRUE(stressinput::CommitManualCell(2, 7, "2.5").accepted);
  ASSERT_TRUE(stressinput::AcceptManualTable());
  m.StrengthTableRows = 1;  // stale again: the step table decides

  ASSERT_TRUE(fc::AcceptFEMMaterialDialog());
  EXPECT_EQ(Lines(".po"),
            (std::vector<std::string>{"    5", "     0.200", "     0.000", "     0.160", "     0.000", "     0.000",
                                      "  0.000008", "  0.000000", "  0.000010", "  0.000000", "  0.000000"}));
  EXPECT_EQ(Lines(".em"), (std::vector<std::string>{"    5",
                                                    "        5000.00",  // rock
                                                    "        5000.00",
                                                    "           0.00",  // old concrete never set
                                                    "           0.00",
                                                    "       21847.53",  // new concrete, computed
                                                    "       30000.00",  // corrected
                                                    "           0.00",  // bars never set
                                                    "           0.00",
                                                    "           0.00",  // joint
                                                    "           0.00"}));
  EXPECT_EQ(Lines(".ten"), (std::vector<std::string>{"     2.045", "     2.500"}));
  EXPECT_EQ(chain, (Chain{{"mnuTemperature", true}}));

  // Loading again clears the per-step tables but keeps the constants of the run.
  ASSERT_TRUE(fc::LoadFEMMaterialDialog());
  ASSERT_TRUE(fc::AcceptFEMMaterialDialog());
  EXPECT_EQ(Lines(".em")[1], "           0.00");
  EXPECT_EQ(Lines(".po")[1], "     0.200");

  chain.clear();
  UnwritableProject();
  EXPECT_FALSE(fc::AcceptFEMMaterialDialog());
  EXPECT_TRUE(ShownErrorNumber(platform::kErrPathNotFound));
  EXPECT_TRUE(chain.empty());
}

}  // namespace
