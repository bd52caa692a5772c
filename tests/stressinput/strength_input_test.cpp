// The strength dialogs' work on the shared model: the cement table, the design strength
// with the 28-day conversion, the coefficients, the FEM materials, and the commits and OKs
// of the correction-factor and manual E / ft grids.
#include "stressinput/strength_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "platform/fake_ui.h"
#include "stressinput/strength_files.h"
#include "support/test_support.h"

namespace {

using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace si = stressinput;

// Ordinary Portland cement, 24 N/mm2 at 28 days on the 91-day basis:
// (4.5 + 28 x 0.95) / 28 x 24 = 31.1 / 28 x 24 = 26.657142857...
constexpr double kOpc28Of24 = 31.1 / 28 * 24;

class StrengthInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    model::ThermalMesh& m = model::Model();
    m.BasePath = dir.file("p");
    m.ElementCount = 4;
    m.ElementSelected.ReDim(m.MaxElements);
    m.ElementSelected(1) = m.ElementSelected(3) = 1;
    m.ElementMark(3) = 1;  // marked by an earlier pick
    m.StrengthTableRows = 4;
    m.StrengthTable.ReDim(4, 2);
  }
  std::vector<std::string> Lines(const char* ext) { return CrlfLines(ReadBytes(dir.file(std::string("p") + ext))); }
  bool Exists(const char* ext) { return std::filesystem::exists(dir.file(std::string("p") + ext)); }
  // A project folder that does not exist: every write fails with 76.
  void UnwritableProject() { model::Model().BasePath = dir.file("missing/p"); }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

TEST_F(StrengthInputTest, CementTableSetsAAndB) {
  const struct {
    const char* entry;
    double a, b;
  } cements[] = {{"普通ポルトランドセメント", 4.5, 0.95},
                 {"早強ポルトランドセメント", 2.9, 0.97},
                 {"高炉セメントＢ種", 6.2, 0.93},
                 {"中庸熱ポルトランドセメント", 6.2, 0.93}};
  model::ThermalMesh& m = model::Model();
  for (const auto& c : cements) {
    EXPECT_EQ(si::ChooseStrengthMaterial(c.entry), si::MaterialChoice::Cement) << c.entry;
    EXPECT_EQ(m.DefaultStrengthCoefficient(1), c.a);
    EXPECT_EQ(m.DefaultStrengthCoefficient(2), c.b);
  }
  EXPECT_EQ(si::ChooseStrengthMaterial("強度係数の入力"), si::MaterialChoice::TypeCoefficients);
  EXPECT_EQ(m.DefaultStrengthCoefficient(1), 0);
  EXPECT_EQ(m.DefaultStrengthCoefficient(2), 0);

  // Direct input stays on when a cement is chosen after it, until the dialog loads again.
  EXPECT_EQ(si::ChooseStrengthMaterial("弾性係数、引張強度の直接入力"), si::MaterialChoice::DirectInput);
  si::ChooseStrengthMaterial("普通ポルトランドセメント");
  EXPECT_EQ(m.ManualStrengthInput, 1);
  m.StrengthTable(2, 1) = 5;
  m.YoungAgeFactor(3) = 0.5;
  EXPECT_TRUE(si::LoadStrengthDialog());
  EXPECT_EQ(m.ManualStrengthInput, 0);
  EXPECT_EQ(m.DefaultStrengthCoefficient(1), 0);
  EXPECT_EQ(m.StrengthTable(2, 1), 0);
  EXPECT_EQ(m.YoungAgeFactor(3), 0.73);
  EXPECT_EQ(Lines(".wc1").at(3), "    4     0.865");

  // The FEM dialog keeps a and b for "強度係数の入力" and edits the one pseudo element.
  m.ElementCount = 9;
  si::ChooseStressMaterial("早強ポルトランドセメント");
  EXPECT_EQ(si::ChooseStressMaterial("強度係数の入力"), si::MaterialChoice::TypeCoefficients);
  EXPECT_EQ(m.DefaultStrengthCoefficient(1), 2.9);
  EXPECT_EQ(m.ElementCount, 1);
  EXPECT_EQ(m.ElementSelected(1), 1);
}

TEST_F(StrengthInputTest, DesignStrengthGoesToTheSelectedElements) {
  model::ThermalMesh& m = model::Model();
  m.ManualSetCount = 3;
  si::ChooseStrengthMaterial("普通ポルトランドセメント");
  const struct {
    const char* material;
    const char* strength;
    bool days28;
    double stored;
    int table;
  } cases[] = {
      {"普通ポルトランドセメント", "24", true, kOpc28Of24, 0},
      {"普通ポルトランドセメント", " 30N/mm2", false, 30, 0},  // leading-number rule
      {"普通ポルトランドセメント", "abc", false, 0, 0},
      {"弾性係数、引張強度の直接入力", "24", false, 24, 2},  // the table confirmed last
      {"弾性係数、引張強度の直接入力", "24", true, 0, 2},
  };
  for (const auto& c : cases) {
    m.ElementProperty(1, 2) = 9;
    m.ElementProperty(2, 1) = -1;
    ASSERT_TRUE(si::AcceptStrength({c.material, c.strength, c.days28})) << c.strength;
    for (const int e : {1, 3}) {
      EXPECT_NEAR(m.ElementProperty(e, 1), c.stored, 1e-12) << c.material << c.strength;
      EXPECT_EQ(m.ElementMaterial(e), c.table);
    }
    EXPECT_EQ(m.ElementProperty(1, 2), 0);
    EXPECT_EQ(m.ElementProperty(2, 1), -1);  // not selected
    EXPECT_EQ(m.SurfaceDesignStrength, static_cast<float>(c.stored));
  }
  // Five OKs added the selection five times.
  EXPECT_EQ(m.ElementMark(1), 5);
  EXPECT_EQ(m.ElementMark(2), 0);
  EXPECT_EQ(m.ElementMark(3), 6);
  EXPECT_FALSE(Exists(".s02"));  // the CP method has none
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StrengthInputTest, SurfaceMethodWritesItsStrengthFileOrStoresNothing) {
  model::ThermalMesh& m = model::Model();
  m.InputMode = "SurfaceStrength";
  si::ChooseStrengthMaterial("普通ポルトランドセメント");
  ASSERT_TRUE(si::AcceptCoefficients(si::CoefficientBoxTexts()));
  ASSERT_TRUE(si::AcceptStrength({"普通ポルトランドセメント", "24", true}));
  const std::vector<std::string> expected = {"      26.7", "       4.5", "      0.95", "      0.44", "      4700"};
  EXPECT_EQ(Lines(".s02"), expected);

  UnwritableProject();
  const int16_t mark = m.ElementMark(1);
  EXPECT_FALSE(si::AcceptStrength({"普通ポルトランドセメント", "50", false}));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  76\r", 0), 0u);
  EXPECT_NEAR(m.ElementProperty(1, 1), kOpc28Of24, 1e-12);
  EXPECT_EQ(m.ElementMark(1), mark);
  EXPECT_NEAR(m.SurfaceDesignStrength, 26.657143f, 1e-5);
}

TEST_F(StrengthInputTest, CoefficientsGoToTheSelectionTheDefaultsAndTheSurfaceInput) {
  model::ThermalMesh& m = model::Model();
  si::ChooseStrengthMaterial("普通ポルトランドセメント");
  const std::array<std::string, 6> opc = {"4.5", "0.95", "0.44", "0.5", "4700", "0.5"};
  EXPECT_EQ(si::CoefficientBoxTexts(), opc);
  si::ChooseStrengthMaterial("強度係数の入力");
  const std::array<std::string, 6> typed = {"", "", "0.44", "0.5", "4700", "0.5"};
  EXPECT_EQ(si::CoefficientBoxTexts(), typed);
  m.DefaultStrengthCoefficient(1) = 0.5;  // the standard text has no leading zero
  m.DefaultStrengthCoefficient(2) = 0.875;
  EXPECT_EQ(si::CoefficientBoxTexts()[0], ".5");
  EXPECT_EQ(si::CoefficientBoxTexts()[1], "0.88");

  ASSERT_TRUE(si::AcceptCoefficients({"5", "0.9", "0.4", "0.6", "4000", "0.7"}));
  const double k[7] = {0, 5, 0.9, 0.4, 0.6, 4000, 0.7};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(m.StrengthCoefficient(1, i), k[i]);
    EXPECT_EQ(m.StrengthCoefficient(3, i), k[i]);
    EXPECT_EQ(m.StrengthCoefficient(2, i), 0);
    EXPECT_EQ(m.DefaultStrengthCoefficient(i), k[i]);
  }
  EXPECT_EQ(m.ElementMark(1), 1);
  EXPECT_EQ(m.ElementMark(3), 2);
  EXPECT_EQ(m.SurfaceCoefficients[1], 5.0f);
  EXPECT_EQ(m.SurfaceCoefficients[2], 0.9f);
  EXPECT_EQ(m.SurfaceCoefficients[3], 0.4f);
  EXPECT_EQ(m.SurfaceCoefficients[4], 4000.0f);

  // A number too large for a box stores nothing.
  EXPECT_FALSE(si::AcceptCoefficients({"1E999", "1", "1", "1", "1", "1"}));
  EXPECT_EQ(m.StrengthCoefficient(1, 2), 0.9);
  EXPECT_EQ(m.ElementMark(1), 1);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  6\r", 0), 0u);
}

TEST_F(StrengthInputTest, FemMaterialsOfFixedModulusFillEveryStep) {
  model::ThermalMesh& m = model::Model();
  m.StepCount = 3;
  ASSERT_TRUE(si::LoadStressMaterialDialog());
  EXPECT_EQ(m.StrengthTableRows, 3);
  for (const int kind : {0, 1, 3}) {
    m.StressMaterialKind = static_cast<int16_t>(kind);
    EXPECT_EQ(si::AcceptStressMaterial({"", std::to_string(1000 * (kind + 1)), "0.2", "0.00001", false}),
              si::StressMaterialResult::Stored);
    EXPECT_EQ(m.StressMaterialConstants(kind + 1, 1), 0.2f);
    EXPECT_EQ(m.StressMaterialConstants(kind + 1, 2), 0.00001f);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.StressMaterialYoung(kind + 1, i), 1000.0f * (kind + 1));
  }
  EXPECT_FALSE(Exists(".yng"));
}

TEST_F(StrengthInputTest, NewConcreteFollowsTheModelStepByStep) {
  model::ThermalMesh& m = model::Model();
  m.StepCount = 4;
  const double hours[5] = {0, 12, 48, 84, 240};  // 0.5, 2, 3.5 and 10 days
  for (int i = 0; i <= 4; ++i) m.StepHours(i) = hours[i];
  ASSERT_TRUE(si::LoadStressMaterialDialog());
  m.StressMaterialKind = 2;
  si::ChooseStressMaterial("普通ポルトランドセメント");
  ASSERT_TRUE(si::AcceptCoefficients(si::CoefficientBoxTexts()));
  ASSERT_EQ(si::AcceptStressMaterial({"24", "", "0.16", "0.00001", true}), si::StressMaterialResult::TableWritten);
  // F91 = 26.657143; fc = t / (4.5 + 0.95 t) x F91; E = phi x 4700 x fc^0.5, ft = 0.44 x fc^0.5.
  //   t = 0.5: fc 2.679110, phi(1) 0.73  -> E 5615.856, ft 0.720191
  //   t = 2:   fc 8.330357, phi(2) 0.73  -> E 9902.675, ft 1.269944
  //   t = 3.5: fc 11.92332, phi 0.7975   -> E 12942.77, ft 1.519327
  //   t = 10:  fc 7464 / 392 = 19.04082, phi(7) 1 -> E 20508.82, ft 1.919974
  const double E[5] = {0, 5615.856183, 9902.675059, 12942.768952, 20508.818412};
  const double ft[5] = {0, 0.720191408, 1.269943756, 1.519327243, 1.919974490};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(m.StrengthTable(i, 1), E[i], 1e-5) << i;
    EXPECT_NEAR(m.StrengthTable(i, 2), ft[i], 1e-8) << i;
    EXPECT_NEAR(m.StressMaterialYoung(3, i), E[i], 1e-2) << i;
  }
  EXPECT_EQ(m.StressMaterialConstants(3, 1), 0.16f);
  const std::vector<std::string> expected = {
      "    1     5.6159E+03     7.2019E-01", "    2     9.9027E+03     1.2699E+00",
      "    3     1.2943E+04     1.5193E+00", "    4     2.0509E+04     1.9200E+00"};
  EXPECT_EQ(Lines(".yng"), expected);
}

TEST_F(StrengthInputTest, NewConcreteWithoutCoefficientsIsRefused) {
  model::ThermalMesh& m = model::Model();
  m.StepCount = 2;
  m.StepHours(1) = 24;
  m.StepHours(2) = 48;
  ASSERT_TRUE(si::LoadStressMaterialDialog());
  m.StressMaterialKind = 2;
  m.StressMaterialConstants(3, 1) = 0.3f;
  m.StrengthTable(1, 1) = 77;
  EXPECT_EQ(si::AcceptStressMaterial({"24", "", "0.16", "0.00001", false}), si::StressMaterialResult::Refused);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, si::kNoStrengthCoefficientsMessage);
  EXPECT_EQ(m.StressMaterialConstants(3, 1), 0.3f);
  EXPECT_EQ(m.StrengthTable(1, 1), 77);
  EXPECT_FALSE(Exists(".yng"));

  // A .yng that cannot be written keeps the table and the constants as they were.
  si::ChooseStressMaterial("普通ポルトランドセメント");
  ASSERT_TRUE(si::AcceptCoefficients(si::CoefficientBoxTexts()));
  UnwritableProject();
  EXPECT_EQ(si::AcceptStressMaterial({"24", "", "0.16", "0.00001", false}), si::StressMaterialResult::Refused);
  EXPECT_EQ(m.StrengthTable(1, 1), 77);
  EXPECT_EQ(m.StressMaterialConstants(3, 1), 0.3f);
}

TEST_F(StrengthInputTest, CorrectionFactorsAreRoundedToThreeDecimals) {
  model::ThermalMesh& m = model::Model();
  WriteBytes(dir.file("p.wc1"), "1 0.5\r\n2 0.6\r\n");
  si::LoadYoungCorrectionFactors();
  EXPECT_EQ(si::CorrectionDayText(1), " 1");
  EXPECT_EQ(si::CorrectionFactorText(2), "0.600");
  EXPECT_EQ(si::CorrectionFactorText(4), "0.865");  // a default the file does not cover
  m.YoungAgeFactor(5) = 0;
  EXPECT_EQ(si::CorrectionFactorText(5), "");

  const si::CellCommit c = si::CommitCorrectionCell(3, 1, "0.81249");
  EXPECT_TRUE(c.accepted);
  EXPECT_EQ(c.cellText, "0.812");
  EXPECT_EQ(m.YoungAgeFactor(3), 0.812);
  EXPECT_EQ(si::CommitCorrectionCell(6, 1, ".98765x").cellText, "0.988");

  EXPECT_FALSE(si::CommitCorrectionCell(3, 0, "9").accepted);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "この欄は、デ－タの入力や変更はできません。");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(m.YoungAgeFactor(3), 0.812);

  ASSERT_TRUE(si::AcceptCorrection());
  EXPECT_EQ(Lines(".wc1").at(2), "    3     0.812");
  EXPECT_EQ(Lines(".wc1").at(4), "    5     0.000");
}

TEST_F(StrengthInputTest, ManualTableEditsAndConfirmation) {
  model::ThermalMesh& m = model::Model();
  m.ManualSetCount = 1;
  // No file: the value columns stay empty.
  EXPECT_EQ(si::LoadManualTable(), 0);
  m.StepHours(2) = 36.5;
  m.StepCalendar(2, 1) = 2024;
  m.StepCalendar(2, 2) = 7;
  m.StepCalendar(2, 3) = 15;
  m.StepCalendar(2, 4) = 12;
  const std::array<std::string, 8> empty = {" 2", " 36.5", " 2024", " 7", " 15", " 12", "", ""};
  EXPECT_EQ(si::ManualRowTexts(2, false), empty);

  WriteBytes(dir.file("p.yng"), "    1     2.3456E+04     2.2000E+00\r\n    2 0 0\r\n");
  EXPECT_EQ(si::LoadManualTable(), 1);
  EXPECT_EQ(si::ManualRowTexts(1, true)[6], "   23456.0");
  EXPECT_EQ(si::ManualRowTexts(1, true)[7], "      2.20");

  const si::CellCommit ft = si::CommitManualCell(2, 7, "2.35");
  EXPECT_EQ(ft.cellText, "2.4");
  EXPECT_EQ(m.StrengthTable(2, 2), 2.4);
  EXPECT_EQ(si::CommitManualCell(3, 6, "12345.67").cellText, "12345.7");
  EXPECT_EQ(m.StrengthTable(3, 1), 12345.7);
  EXPECT_FALSE(si::CommitManualCell(3, 1, "5").accepted);
  EXPECT_EQ(ui->messages.at(0).text, si::kReadOnlyCellMessage);

  ASSERT_TRUE(si::AcceptManualTable());
  ASSERT_TRUE(si::AcceptManualTable());
  EXPECT_EQ(m.ManualSetCount, 3);
  const std::vector<std::string> expected = {
      "    1     2.3456E+04     2.2000E+00", "    2     0.0000E+00     2.4000E+00",
      "    3     1.2346E+04     0.0000E+00", "    4     0.0000E+00     0.0000E+00"};
  EXPECT_EQ(Lines(".yng"), expected);

  UnwritableProject();
  EXPECT_FALSE(si::AcceptManualTable());
  EXPECT_EQ(m.ManualSetCount, 3);
}

}  // namespace
