#include "stressinput/strength_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/model.h"
#include "platform/errors.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace stressinput {
namespace {

// x ^ y as the platform computes it: a negative base with a fractional exponent is an
// invalid call, not a NaN that would travel into the data set.
double Power(double x, double y) {
  if (x < 0 && std::floor(y) != y) platform::Raise(platform::kErrInvalidCall);
  const double r = std::pow(x, y);
  if (!std::isfinite(r) && std::isfinite(x) && std::isfinite(y)) platform::Raise(platform::kErrOverflow);
  return r;
}

}  // namespace

int16_t LiftPlacingStep(int lift) {
  if (lift <= 1) return 0;
  const model::ThermalMesh& m = model::Model();
  long step = 1;
  for (int l = 1; l < lift; ++l) {
    step += m.StressLiftSteps(l);
    if (step > std::numeric_limits<int16_t>::max() || step < std::numeric_limits<int16_t>::min())
      platform::Raise(platform::kErrOverflow);
  }
  return static_cast<int16_t>(step);
}

double ElementAge(int e, int s) {
  const model::ThermalMesh& m = model::Model();
  const int lift = m.ElementLiftNo(e);
  if (lift <= 1) return m.StepHours(s) / 24.0;
  return (m.StepHours(s) - m.StepHours(LiftPlacingStep(lift))) / 24.0;
}

double NewConcreteAge(int s) {
  const model::ThermalMesh& m = model::Model();
  const int lift = m.StressMaterialLift;
  if (lift <= 1) return m.StepHours(s) / 24;
  const int placed = m.LiftStageTable(lift, 1);
  const int first = placed + 1;
  if (placed < 0 || first > m.StepHours.UBound()) platform::Raise(platform::kErrSubscript);
  const double origin = m.StepHours(placed);
  if (!(m.StepHours(first) > origin)) platform::Raise(platform::kErrInvalidCall);
  return (m.StepHours(std::max(s, first)) - origin) / 24;
}

double YoungFactor(double ageDays) {
  const model::ThermalMesh& m = model::Model();
  if (ageDays <= 1) return m.YoungAgeFactor(1);
  for (int k = 1; k <= 6; ++k) {
    if (ageDays <= k + 1) {
      const double w = ageDays - k;
      return (1 - w) * m.YoungAgeFactor(k) + w * m.YoungAgeFactor(k + 1);
    }
  }
  return m.YoungAgeFactor(7);
}

double CalcCompressive(int e, int s) {
  const model::ThermalMesh& m = model::Model();
  const double t = ElementAge(e, s);
  // Nothing has hardened yet at or before the placing of the lift.
  if (!(t > 0)) return 0;
  const double a = m.StrengthCoefficient(e, 1);
  const double b = m.StrengthCoefficient(e, 2);
  const double denominator = a + b * t;
  if (denominator == 0) platform::Raise(platform::kErrDivisionByZero);
  return t / denominator * m.ElementProperty(e, 1);
}

double CalcTensile(int e, int s) {
  const double fc = CalcCompressive(e, s);
  if (fc == 0) return 0;
  const model::ThermalMesh& m = model::Model();
  return m.StrengthCoefficient(e, 3) * Power(fc, m.StrengthCoefficient(e, 4));
}

double CalcYoung(int e, int s) {
  const double fc = CalcCompressive(e, s);
  if (fc == 0) return 0;
  const model::ThermalMesh& m = model::Model();
  return YoungFactor(ElementAge(e, s)) * m.StrengthCoefficient(e, 5) * Power(fc, m.StrengthCoefficient(e, 6));
}

}  // namespace stressinput
