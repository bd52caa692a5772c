// Strength development by age: the placing step of each lift, the age of an element, the
// correction factor phi and the three values the CP data set takes.
#include "stressinput/strength_model.h"

#include <gtest/gtest.h>

#include "model/model.h"
#include "platform/errors.h"
#include "stressinput/strength_files.h"

namespace {

using stressinput::CalcCompressive;
using stressinput::CalcTensile;
using stressinput::CalcYoung;

class StrengthModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    model::ThermalMesh& m = model::Model();
    m.LiftCount = 3;
    m.StressLiftSteps.ReDim(3);
    for (int j = 1; j <= 7; ++j)
      m.YoungAgeFactor(j) = stressinput::kDefaultYoungAgeFactors[static_cast<std::size_t>(j)];
  }
  // Element e of `lift` with the coefficients a..f and the design strength fck.
  static void SetElement(int e, int lift, double fck, double a, double b, double c = 0.44, double d = 0.5,
                         double ee = 4700, double f = 0.5) {
    model::ThermalMesh& m = model::Model();
    m.ElementLiftNo(e) = static_cast<int16_t>(lift);
    m.ElementProperty(e, 1) = fck;
    const double k[7] = {0, a, b, c, d, ee, f};
    for (int i = 1; i <= 6; ++i) m.StrengthCoefficient(e, i) = k[i];
  }
  static int Failure(double (*f)(int, int), int e, int s) {
    try {
      (void)f(e, s);
    } catch (const platform::PlatformError& err) {
      return err.number();
    }
    return 0;
  }
};

TEST_F(StrengthModelTest, TensileAndYoungFollowTheCompressiveStrength) {
  // a = 0, b = 1 gives fc'(t) = t / t x fck = 25 at any age: ft = 0.44 x 25^0.5 = 2.2,
  // E = 1.0 x 4700 x 25^0.5 = 23500 beyond 7 days (10 days here).
  model::Model().StepHours(4) = 240;
  SetElement(1, 1, 25, 0, 1);
  EXPECT_DOUBLE_EQ(CalcCompressive(1, 4), 25);
  EXPECT_DOUBLE_EQ(CalcTensile(1, 4), 2.2);
  EXPECT_DOUBLE_EQ(CalcYoung(1, 4), 23500);

  // Ordinary Portland cement, fck 30, lift 1 at 84 h = 3.5 days:
  // fc' = 3.5 / (4.5 + 0.95 x 3.5) x 30 = 3.5 / 7.825 x 30 = 13.41853...,
  // ft = 0.44 x 3.663131... = 1.611778, phi = (0.73 + 0.865) / 2 = 0.7975,
  // E = 0.7975 x 4700 x 3.663131 = 13730.33.
  model::Model().StepHours(3) = 84;
  SetElement(2, 1, 30, 4.5, 0.95);
  EXPECT_NEAR(CalcCompressive(2, 3), 13.418530351, 1e-8);
  EXPECT_NEAR(CalcTensile(2, 3), 1.611777738, 1e-8);
  EXPECT_NEAR(CalcYoung(2, 3), 13730.3316038, 1e-6);
}

TEST_F(StrengthModelTest, YoungFactorInterpolatesBetweenWholeDays) {
  EXPECT_DOUBLE_EQ(stressinput::YoungFactor(3.5), 0.7975);  // 0.5 x 0.73 + 0.5 x 0.865
  // Distinct factors show which day each age takes.
  for (int j = 1; j <= 7; ++j) model::Model().YoungAgeFactor(j) = j / 10.0;
  const struct {
    double age, phi;
  } cases[] = {{-3, 0.1},     {0, 0.1},      {0.5, 0.1}, {1, 0.1},    {1.5, 0.15}, {2, 0.2},
               {2.25, 0.225}, {6.75, 0.675}, {7, 0.7},   {7.01, 0.7}, {30, 0.7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(stressinput::YoungFactor(c.age), c.phi) << c.age;
  // Day 2 is exactly its own factor, not a blend with day 3.
  EXPECT_EQ(stressinput::YoungFactor(2), model::Model().YoungAgeFactor(2));
}

TEST_F(StrengthModelTest, LaterLiftsCountTheirAgeFromTheirPlacingStep) {
  model::ThermalMesh& m = model::Model();
  m.StressLiftSteps(1) = 10;
  m.StressLiftSteps(2) = 12;
  m.StressLiftSteps(3) = 8;
  EXPECT_EQ(stressinput::LiftPlacingStep(1), 0);
  EXPECT_EQ(stressinput::LiftPlacingStep(2), 11);  // 1 + 10
  EXPECT_EQ(stressinput::LiftPlacingStep(3), 23);  // 1 + 10 + 12
  for (int s = 0; s <= 40; ++s) m.StepHours(s) = 6.0 * s + (s == 23 ? 1 : 0);
  SetElement(1, 1, 30, 4.5, 0.95);
  SetElement(3, 3, 30, 0, 0);  // no coefficients: the values before hardening need none
  EXPECT_DOUBLE_EQ(stressinput::ElementAge(1, 25), 150.0 / 24);
  // Lift 3 at step 25 counts from StepHours(23) = 139 h: (150 - 139) / 24.
  EXPECT_DOUBLE_EQ(stressinput::ElementAge(3, 25), 11.0 / 24);
  EXPECT_DOUBLE_EQ(stressinput::ElementAge(3, 23), 0);
  EXPECT_LT(stressinput::ElementAge(3, 20), 0);
  for (const int s : {0, 20, 22, 23}) {
    EXPECT_EQ(CalcCompressive(3, s), 0) << s;
    EXPECT_EQ(CalcTensile(3, s), 0) << s;
    EXPECT_EQ(CalcYoung(3, s), 0) << s;
  }
  // Once the lift has an age, a + b t = 0 is a division by zero.
  EXPECT_EQ(Failure(CalcCompressive, 3, 24), platform::kErrDivisionByZero);
  EXPECT_EQ(Failure(CalcYoung, 3, 24), platform::kErrDivisionByZero);
}

TEST_F(StrengthModelTest, LiftPlacedAfterALongStepTakesItsOwnStepAsAgeZero) {
  // Lift 1 has 3 steps; lift 2 is placed at step 4, after a 48-hour step (72 h -> 120 h).
  model::ThermalMesh& m = model::Model();
  m.StressLiftSteps(1) = 3;
  const double hours[] = {0, 24, 48, 72, 120, 144, 168};
  for (int s = 0; s <= 6; ++s) m.StepHours(s) = hours[s];
  SetElement(5, 2, 30, 4.5, 0.95);
  EXPECT_EQ(CalcYoung(5, 4), 0);
  // Step 5, age (144 - 120) / 24 = 1 day: fc' = 1 / 5.45 x 30 = 5.504587,
  // ft = 0.44 x 2.346186 = 1.032322, E = 0.73 x 4700 x 2.346186 = 8049.763.
  EXPECT_NEAR(CalcCompressive(5, 5), 5.504587156, 1e-8);
  EXPECT_NEAR(CalcTensile(5, 5), 1.032321691, 1e-8);
  EXPECT_NEAR(CalcYoung(5, 5), 8049.763003, 1e-5);
  // Step 6, age 2 days: fc' = 2 / 6.4 x 30 = 9.375, ft = 0.44 x 3.061862 = 1.347219,
  // E = phi(2) 0.73 x 4700 x 3.061862 = 10505.249.
  EXPECT_DOUBLE_EQ(CalcCompressive(5, 6), 9.375);
  EXPECT_NEAR(CalcTensile(5, 6), 1.347219359, 1e-8);
  EXPECT_NEAR(CalcYoung(5, 6), 10505.24913, 1e-5);
}

TEST_F(StrengthModelTest, IndexesOutsideTheArraysAndInvalidPowersFail) {
  model::ThermalMesh& m = model::Model();
  m.StepHours(2) = 48;
  SetElement(1, 1, 30, 4.5, 0.95);
  EXPECT_EQ(Failure(CalcCompressive, m.MaxElements + 1, 2), platform::kErrSubscript);
  EXPECT_EQ(Failure(CalcCompressive, 1, m.MaxSteps + 1), platform::kErrSubscript);
  SetElement(2, 5, 30, 4.5, 0.95);  // a lift the region does not have
  EXPECT_EQ(Failure(CalcCompressive, 2, 2), platform::kErrSubscript);
  SetElement(3, 1, -30, 4.5, 0.95);  // a negative strength has no square root
  EXPECT_EQ(Failure(CalcTensile, 3, 2), platform::kErrInvalidCall);
}

}  // namespace
