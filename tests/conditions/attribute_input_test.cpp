// The lift, initial-temperature and material dialogs' work on the shared model, without windows.
#include "conditions/attribute_input.h"

#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"
#include "platform/numtext.h"

using namespace conditions;
using platform::DateSerial;

namespace {

constexpr const char* kOrdinary = "普通ポルトランドセメント";

struct RiseCase {
  const char* temperature;
  double K, alpha;
  const char* kText;      // as the dialog shows it
  const char* alphaText;  // nullptr: only approximately
};

// Ordinary Portland cement, 300 kg/m3; K and alpha worked out by hand from the 10/20/30 °C
// coefficients (a 0.12/0.11/0.11, b 11/13/12, g 0.0015/0.0038/0.0040, h 0.135/-0.036/0.337).
const RiseCase kOrdinaryAt300[] = {
    {"20", 46, 1.104, " 46", " 1.104"},        // tabled values
    {"15", 46.5, 0.8445, " 46.5", " .8445"},   // halfway between 10 and 20
    {"10", 47, 0.585, " 47", " .585"},         // the 10 °C values unchanged
    {"5", 47.5, 0.3255, " 47.5", " .3255"},    // the 10-20 slope carried below 10
    {"0", 48, 0.066, " 48", nullptr},          // the 0 °C values (alpha shows the last of 15 digits) ...
    {"-5", 48, 0.066, " 48", nullptr},         // ... held below 0
    {"35", 44.5, 1.7535, " 44.5", " 1.7535"},  // the 20-30 slope carried above 30
    {"40", 44, 1.97, " 44", " 1.97"},          // the 40 °C values ...
    {"45", 44, 1.97, " 44", " 1.97"},          // ... held above 40
};

class AttributeInput : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
  }
  platform::ScopedFakeUI ui;
};

}  // namespace

TEST(AdiabaticRise, OrdinaryPortlandCementAcrossPlacingTemperatures) {
  for (const RiseCase& c : kOrdinaryAt300) {
    SCOPED_TRACE(c.temperature);
    const RiseConstants r = CalcAdiabaticTemperatureRise(kOrdinary, "300", c.temperature);
    EXPECT_NEAR(r.K, c.K, 1e-9);
    EXPECT_NEAR(r.Alpha, c.alpha, 1e-9);
    EXPECT_EQ(platform::StrText(r.K), c.kText);
    if (c.alphaText) {
      EXPECT_EQ(platform::StrText(r.Alpha), c.alphaText);
    }
  }
}

TEST(AdiabaticRise, OtherRowsTypedTextsAndUnknownCements) {
  // Blast-furnace B at 30 °C, 350 kg: 0.10 x 350 + 15, 0.0035 x 350 + 0.332.
  RiseConstants r = CalcAdiabaticTemperatureRise("高炉セメントＢ種", "350", "30");
  EXPECT_NEAR(r.K, 50, 1e-9);
  EXPECT_NEAR(r.Alpha, 1.557, 1e-9);
  // Fly-ash B at 25 °C, 250 kg: a 0.115, b 9.5, g 0.0029, h -0.042.
  r = CalcAdiabaticTemperatureRise("フライアッシュセメントＢ種", "250", "25");
  EXPECT_NEAR(r.K, 0.115 * 250 + 9.5, 1e-9);
  EXPECT_NEAR(r.Alpha, 0.0029 * 250 - 0.042, 1e-9);
  // Texts by the leading-number rule: blanks dropped, trailing text ignored.
  r = CalcAdiabaticTemperatureRise(kOrdinary, " 3 00kg", "20℃");
  EXPECT_NEAR(r.K, 46, 1e-9);
  // Manual entry, an unknown text or nothing chosen: zeros, shown " 0".
  for (const char* cement : {kManualCement, "", "普通ポルトランド"}) {
    r = CalcAdiabaticTemperatureRise(cement, "300", "20");
    EXPECT_EQ(platform::StrText(r.K), " 0");
    EXPECT_EQ(platform::StrText(r.Alpha), " 0");
  }
  // Empty or overflowing texts read 0 rather than failing.
  EXPECT_EQ(TypedNumber(""), 0);
  EXPECT_EQ(TypedNumber("abc"), 0);
  EXPECT_EQ(TypedNumber("1e999"), 0);
  r = CalcAdiabaticTemperatureRise(kOrdinary, "", "1e999");
  EXPECT_NEAR(r.K, 9, 1e-9);  // U and T read as 0: K = b at 0 °C = 11 - (13 - 11)
}

TEST_F(AttributeInput, PlacingDateAgainstThePreviousLift) {
  model::ThermalMesh& m = model::Model();
  const double lift1[] = {2004, 5, 20}, lift2[] = {2004, 5, 10};
  for (int k = 1; k <= 3; ++k) {
    m.LiftData(1, k) = lift1[k - 1];
    m.LiftData(2, k) = lift2[k - 1];
  }
  struct Case {
    int lift;
    double placed;
    bool accepted;
  } cases[] = {
      {2, DateSerial(2004, 5, 20), true},         // same day as lift 1
      {2, DateSerial(2004, 5, 20) + 0.75, true},  // the hour does not count
      {2, DateSerial(2004, 5, 19), false},        // one day earlier
      {3, DateSerial(2004, 5, 10), true},         // lift 3 against lift 2, not lift 1
      {3, DateSerial(2004, 5, 9), false},        {1, DateSerial(1999, 1, 1), true},  // lift 1 and 0 are never checked
      {0, DateSerial(1999, 1, 1), true},         {4, DateSerial(1999, 1, 1), true},  // nothing stored for lift 3 yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lift);
    EXPECT_EQ(PlacingDateAccepted(c.lift, c.placed), c.accepted);
  }
  EXPECT_TRUE(ui->messages.empty());

  EXPECT_FALSE(CheckPlacingDate(2, DateSerial(2004, 5, 19)));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "打設日が前リフトの打設日より前になっています。");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(ui->messages[0].buttons, platform::MsgButtons::OK);
  EXPECT_TRUE(ui->messages[0].title.empty());
}

TEST_F(AttributeInput, LiftOkStoresTheLiftOnTheSelection) {
  model::ThermalMesh& m = model::Model();
  m.ElementCount = 4;
  m.ElementSelected.ReDim(4);
  m.ElementSelected(2) = m.ElementSelected(3) = 1;
  m.ElementHeatGeneration(3) = 1;
  m.ElementMark(2) = 1;
  m.LiftCount = 7;

  // "非発熱体": the lift is stored, the earlier heat flag stays.
  LiftEntry entry;
  entry.lift = 1;
  entry.placed = DateSerial(2004, 5, 10);
  entry.finalRise = " 46";
  entry.riseRate = " 1.104abc";
  ASSERT_TRUE(ApplyLift(entry));
  EXPECT_EQ(m.CurrentLift, 1);
  EXPECT_EQ(m.ElementLiftNo(1), 0);
  EXPECT_EQ(m.ElementLiftNo(2), 1);
  EXPECT_EQ(m.ElementLiftNo(3), 1);
  EXPECT_EQ(m.ElementHeatGeneration(2), 0);
  EXPECT_EQ(m.ElementHeatGeneration(3), 1);
  const double stored[] = {2004, 5, 10, 46, 1.104};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(m.LiftData(1, k), stored[k - 1]) << k;
  EXPECT_EQ(m.LiftDataEntered, 1);
  EXPECT_EQ(m.LiftCount, 7);       // the lift files set it
  EXPECT_EQ(m.ElementMark(2), 1);  // the editor counted the selection already

  // "発熱体" with the composite model: the flag set, 999 whatever was typed.
  entry.lift = 2;
  entry.heatGenerating = true;
  entry.composite = true;
  entry.placed = DateSerial(2004, 5, 10);
  ASSERT_TRUE(ApplyLift(entry));
  EXPECT_EQ(m.ElementHeatGeneration(2), 1);
  EXPECT_EQ(m.LiftData(2, 4), 999);
  EXPECT_EQ(m.LiftData(2, 5), 999);

  // A placing date before lift 2's: nothing stored, the lift still becomes the current one.
  model::ResetModel();
  model::InitConstants();
  model::InitModelArrays();
  model::ThermalMesh& fresh = model::Model();
  fresh.ElementCount = 4;
  fresh.ElementSelected.ReDim(4);
  fresh.ElementSelected(1) = 1;
  fresh.LiftData(2, 1) = 2004;
  fresh.LiftData(2, 2) = 6;
  fresh.LiftData(2, 3) = 1;
  entry.lift = 3;
  entry.placed = DateSerial(2004, 5, 31);
  EXPECT_FALSE(ApplyLift(entry));
  EXPECT_EQ(fresh.CurrentLift, 3);
  EXPECT_EQ(fresh.ElementLiftNo(1), 0);
  EXPECT_EQ(fresh.ElementHeatGeneration(1), 0);
  EXPECT_EQ(fresh.LiftData(3, 1), 0);
  EXPECT_EQ(fresh.LiftDataEntered, 0);
  EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(AttributeInput, InitialTemperatureOkOnTheSelectedNodes) {
  model::ThermalMesh& m = model::Model();
  m.NodeCount = 5;
  m.NodeSelected.ReDim(5);
  m.NodeMark.ReDim(5);
  m.NodeSelected(1) = m.NodeSelected(2) = m.NodeSelected(4) = 1;
  m.NodeInitialTemperature(3) = 12;
  ApplyInitialTemperature("20", true);
  const double temps[] = {0, 20, 20, 12, 20, 0};
  const int16_t fixedFlags[] = {0, 1, 1, 0, 1, 0};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(m.NodeInitialTemperature(i), temps[i]) << i;
    EXPECT_EQ(m.NodeFixedTemperature(i), fixedFlags[i]) << i;
    EXPECT_EQ(m.NodeMark(i), m.NodeSelected(i)) << i;
  }
  EXPECT_EQ(m.InitialTempEntered, 1);

  // "NO" later on the same nodes: the later temperature, the fixed flag kept, marks again.
  ApplyInitialTemperature("-3.5", false);
  EXPECT_EQ(m.NodeInitialTemperature(2), -3.5);
  EXPECT_EQ(m.NodeFixedTemperature(2), 1);
  EXPECT_EQ(m.NodeMark(2), 2);
  EXPECT_EQ(m.NodeMark(3), 0);

  // Nothing selected (no rubber band drawn yet): nothing stored, the flag all the same.
  m.NodeSelected.Erase();
  m.InitialTempEntered = 0;
  ApplyInitialTemperature("99", true);
  EXPECT_EQ(m.NodeInitialTemperature(2), -3.5);
  EXPECT_EQ(m.NodeMark(2), 2);
  EXPECT_EQ(m.InitialTempEntered, 1);
}

TEST(MaterialRange, WarningsAtTheBounds) {
  const char* const kFollowUp = "\rこのまま処理を続けても良いですか。";
  const std::string conductivity = "入力された熱伝導率が標準的な範囲(1～5W/m℃）を越えています。";
  const std::string density = "入力された密度が標準的な範囲(500～3000kg/m3）を越えています。";
  const std::string specificHeat = "入力された比熱が標準的な範囲(0.5～5kJ/kg℃）を越えています。";
  struct Case {
    int index;
    double value;
    const std::string* warning;  // nullptr: accepted
  } cases[] = {
      {0, 2.7, nullptr},     {0, 1, nullptr},       {0, 5, nullptr},         {0, 0.5, &conductivity},
      {0, 6, &conductivity}, {0, 0, &conductivity}, {1, 2400, nullptr},      {1, 500, nullptr},
      {1, 3000, nullptr},    {1, 499.9, &density},  {1, 3000.1, &density},   {2, 1.15, nullptr},
      {2, 0.5, nullptr},     {2, 5, nullptr},       {2, 0.4, &specificHeat}, {2, 5.01, &specificHeat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.value));
    EXPECT_EQ(MaterialRangeWarning(c.index, c.value), c.warning ? *c.warning + kFollowUp : std::string());
  }

  platform::ScopedFakeUI ui;
  CheckMaterialRange(1, "3000.1kg");
  CheckMaterialRange(1, "2400");
  CheckMaterialRange(2, "");  // an empty box reads 0
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].text, density + kFollowUp);
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(ui->messages[0].buttons, platform::MsgButtons::OK);
  EXPECT_TRUE(ui->messages[0].title.empty());
  EXPECT_EQ(ui->messages[1].text, specificHeat + kFollowUp);
}

TEST_F(AttributeInput, MaterialOkOnTheSelectedElements) {
  model::ThermalMesh& m = model::Model();
  m.ElementCount = 3;
  m.ElementSelected.ReDim(3);
  m.ElementSelected(1) = m.ElementSelected(3) = 1;
  m.ElementProperty(2, 1) = 1.8;
  ApplyThermalMaterial("2.7", "2400", "1.15");
  const double expected[4][5] = {{}, {0, 2.7, 2400, 1.15, 1}, {0, 1.8, 0, 0, 0}, {0, 2.7, 2400, 1.15, 1}};
  for (int e = 1; e <= 3; ++e)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.ElementProperty(e, k), expected[e][k]) << e << "," << k;
  EXPECT_EQ(m.ElementMark(1), 1);
  EXPECT_EQ(m.ElementMark(2), 0);
  EXPECT_EQ(m.ThermalMaterialEntered, 1);

  m.ElementSelected.ReDim(3);  // nothing selected
  m.ThermalMaterialEntered = 0;
  ApplyThermalMaterial("9", "9", "9");
  EXPECT_EQ(m.ElementProperty(1, 1), 2.7);
  EXPECT_EQ(m.ElementMark(1), 1);
  EXPECT_EQ(m.ThermalMaterialEntered, 1);
}
