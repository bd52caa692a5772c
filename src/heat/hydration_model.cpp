#include "heat/hydration_model.h"

#include <algorithm>
#include <cmath>

#include "heat/hydration_tables.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textfile.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace heat {

double& HydrationModelConstants::Value(int k) {
  double* const fields[] = {nullptr,
                            &SlagSulfateContent,
                            &SlagSulfateNote,
                            &FlyAshSulfateContent,
                            &FlyAshSulfateNote,
                            &RetardationCoefficientA,
                            &RetardationCoefficientB,
                            &SlagTotalHeat,
                            &SlagBoundWater,
                            &SlagHydroxideDemand,
                            &FlyAshTotalHeat,
                            &FlyAshBoundWater,
                            &FlyAshHydroxideDemand,
                            &AluminateSulfateDivisor,
                            &FerriteSulfateDivisor,
                            &StartupAge,
                            &HydrationExponent,
                            &MeanTemperatureWeight};
  if (k < 1 || k > 17) platform::Raise(platform::kErrSubscript);
  return *fields[k];
}

HydrationModelConstants ReadHydrationModelConstants(const std::string& path) {
  platform::TextReader in(path);
  HydrationModelConstants k;
  for (int i = 1; i <= 17; ++i) k.Value(i) = in.ReadDouble();
  if (k.SlagTotalHeat == 0 || k.FlyAshTotalHeat == 0 || k.AluminateSulfateDivisor == 0 || k.FerriteSulfateDivisor == 0)
    platform::Raise(platform::kErrDivisionByZero, path + ": k7, k10, k13 and k14 must not be 0");
  return k;
}

HydrationModelConstants ReadHydrationModelConstants() {
  return ReadHydrationModelConstants(platform::JoinPath(platform::ExecutableFolder(), kHydrationConstantsFile));
}

namespace {

// The heat run treats a division by zero as a run-time error, not as an infinity.
double Div(double a, double b) {
  if (b == 0) platform::Raise(platform::kErrDivisionByZero);
  return a / b;
}

double Clamp01(double x) {
  if (x > 1) x = 1;
  if (x < 0) x = 0;
  return x;
}

double Rate(const HydrationTable& table, double q) { return std::max(LookupTable(table, q), 0.0); }

// Arrhenius factor about 20 °C of activation temperature e (kelvin).
double Arrhenius(double e, double t) { return std::exp(-e * (1.0 / (t + 273.0) - 1.0 / 293.0)); }

// Scales a step value and its rate so that the reaction stops at its total.
void Limit(double& delta, double& rate, double sum, double total) {
  if (delta > 0 && sum + delta > total) {
    const double eta = (total - sum) / delta;
    rate *= eta;
    delta *= eta;
  }
}

// A working value ramped from 1 to its full value as the hydration degree passes lo..hi.
void Ramp(double& value, double degree, double lo, double hi) {
  if (degree < lo) {
    value = 1;
  } else if (degree < hi) {
    value = (value - 1) / (hi - lo) * (degree - lo) + 1;
  }
}

double UnreactedPercent(double heat, double total) { return std::max(100 - heat / total * 100, 0.0); }

double LayerThickness(double unreacted) {
  const double t = 100 - std::pow(unreacted * 10000, 0.333333);
  return t < 1 ? 1 : t;
}

}  // namespace

HydrationStep EvaluateHydration(const ElementHydration& element, const CementComposition& c,
                                const HydrationModelConstants& k, double temperature, double hours) {
  const double T = temperature;
  const double U = c.UnitPowderContent, w = c.WaterPowderRatio;
  const double a = c.AluminateContent, f = c.FerriteContent, s = c.AliteContent, b = c.BeliteContent;
  const double g = c.GypsumContent;
  const double Pc = c.CementPowderRatio, Ps = c.SlagPowderRatio, Pf = c.FlyAshPowderRatio, Pl = c.LimestonePowderRatio;
  const double m = c.AdmixtureFactor;

  HydrationStep out;
  // A step without length releases nothing and must not start the element: its start-up
  // belongs to the first step of its lift that has a length.
  if (hours <= 0) return out;
  HydrationValues A = element.Sum;  // the element's sums as this call sees them
  HydrationValues& D = out.Delta;

  // Entry.
  double d = hours / 24;
  double phiA = c.CementBlaine / 3380, phiF = phiA, phiS = phiA, phiB = phiA;
  const double phiC = c.CementBlaine / 3380;
  double phiSl = c.SlagBlaine / 4330;
  const double phiFa = c.FlyAshBlaine / 3280;
  const double phiL = c.LimestoneBlaine / 7000;
  const double sigmaSl = k.SlagTotalHeat / 110;
  const double sigmaFa = k.FlyAshTotalHeat / 50;
  const double slagDivisor = Div(k.SlagTotalHeat, sigmaSl);
  const double flyAshDivisor = Div(k.FlyAshTotalHeat, sigmaFa);
  const double deltaS = A[kAliteHeat] / 120 * 100;
  const double deltaB = A[kBeliteHeat] / 62 * 100;

  const double r0 = (0.02 * f + 0.08 * a) / 100 * Pc * phiC + 0.005 * Ps * phiSl + 0.025 * Pf * phiFa;
  double r1 = m * k.RetardationCoefficientA - r0;
  if (r1 < 0) r1 = 0;
  double r2 = k.RetardationCoefficientB * m + r1 + 0.02 * Pf * phiFa;
  if (r2 < 0) r2 = 0;
  const double r3 = (0.01 * b + 0.02 * s) / 100 * Pc * phiC + 0.005 * Ps * phiSl + 0.15 * Pl * phiL;
  const double R = Div(r2, r3);
  const double retardation = std::exp(-2 * R);

  const double beta = 1 - std::exp(-5000 * std::pow((b + s) / 100 * Pc / 100, 10));
  const double gamma = std::exp(-0.48 * std::pow(Div(s, b), 1.4));
  const double lambda = (1 - gamma * beta) * (1 + 0.4 * beta) + 0.1 * beta;
  double lambdaS = lambda, lambdaB = lambda;

  double epsA = 1, epsF = 1, epsS = 1, epsB = 1, epsSl = 1, epsFa = 1;
  double omega[6] = {0, 0, 0, 0, 0, 0};  // aluminate, ferrite, alite, belite, slag, fly ash
  bool startup = false;
  bool corrected = false;

  if (!element.Started) {
    A.fill(0);
    const double g0 = k.SlagSulfateContent * Ps / 100 + g * Pc / 100 + k.FlyAshSulfateContent * Pf / 100;
    A[kFirstStageGypsum] = g0;
    A[kSecondStageGypsum] = g0;
    d = k.StartupAge;
    startup = true;
  }

  double ua1 = 0, uf1 = 0, ua2 = 0, uf2 = 0, us = 0, ub = 0, usl = 0, ufa = 0;
  double rho2 = 0;
  double w2 = 0;  // free water after the correction; the real step after a start-up keeps it
  for (;;) {
    // Stage one: first stages of aluminate and ferrite against the first gypsum account.
    double r = phiA * Rate(kAluminateFirstStageRate, A[kAluminateFirstStageHeat]) * Arrhenius(6500, T);
    D[kAluminateFirstStageHeat] = 24 * d * r;
    Limit(D[kAluminateFirstStageHeat], r, A[kAluminateFirstStageHeat], 394);
    ua1 = a * r / 100 * Pc / 100;

    r = Rate(kFerriteFirstStageRate, A[kFerriteFirstStageHeat]) * phiF * Arrhenius(4000, T);
    D[kFerriteFirstStageHeat] = 24 * d * r;
    Limit(D[kFerriteFirstStageHeat], r, A[kFerriteFirstStageHeat], 100);
    uf1 = f * r / 100 * Pc / 100;

    const double d11 = D[kAluminateFirstStageHeat] / 394 * a * Pc / 100 / 270.2 * 516.546 +
                       D[kFerriteFirstStageHeat] / 100 * f * Pc / 100 / (485.92 / 2) * 516.546;
    const double rho1 = d11 > 0 ? Clamp01(A[kFirstStageGypsum] / d11) : 0;
    D[kAluminateFirstStageHeat] *= rho1;
    D[kFerriteFirstStageHeat] *= rho1;
    uf1 *= rho1;
    ua1 *= rho1;
    D[kFirstStageGypsum] = d11 * rho1;

    // Water: bound water, free water, unreacted shares and hydrate layers.
    const double wb = A[kAluminateSulfateHeat] / 207 * a / 100 * Pc * 0.8168 +
                      A[kFerriteSulfateHeat] / 100 * f / 100 * Pc * 0.8914 +
                      (A[kAluminateSecondStageHeat] - A[kAluminateSulfateHeat]) / 207 * a / 100 * Pc * 0.5501 +
                      (A[kFerriteSecondStageHeat] - A[kFerriteSulfateHeat]) / 100 * f / 100 * Pc * 0.5207 +
                      A[kAliteHeat] / 120 * s / 100 * Pc * 0.3867 + A[kBeliteHeat] / 62 * b / 100 * Pc * 0.3592 +
                      A[kSlagHeat] / slagDivisor * Ps * (k.SlagBoundWater + 0.15) +
                      A[kFlyAshHeat] / flyAshDivisor * Pf * (k.FlyAshBoundWater + 0.15);
    const double w0 = w - wb;
    const double w1 = Div(w0, Div(Ps + Pc + Pf, Pl + Ps + Pc + Pf));
    const double thickness[6] = {
        LayerThickness(UnreactedPercent(A[kAluminateSecondStageHeat], 207)),
        LayerThickness(UnreactedPercent(A[kFerriteSecondStageHeat], 100)),
        LayerThickness(UnreactedPercent(A[kAliteHeat], 120)),
        LayerThickness(UnreactedPercent(A[kBeliteHeat], 62)),
        LayerThickness(UnreactedPercent(A[kSlagHeat], 110)),
        LayerThickness(UnreactedPercent(A[kFlyAshHeat], 50)),
    };

    for (;;) {
      // Stage two.
      const double wm = corrected ? w2 : w1;
      const double fineness[6] = {phiA, phiF, phiS, phiB, phiSl, phiFa};
      double psi[6];
      for (int x = 0; x < 6; ++x) {
        if (fineness[x] != 0)
          omega[x] = (wm / std::pow(thickness[x], k.HydrationExponent)) / std::pow(fineness[x], 0.5);
      }
      for (int x = 0; x < 6; ++x) psi[x] = omega[x] >= 0 ? 1 - std::exp(-5 * std::pow(omega[x], 2.4)) : 0;
      double& psiA = psi[0];
      double& psiF = psi[1];
      double& psiS = psi[2];
      double& psiB = psi[3];
      double& psiSl = psi[4];
      double& psiFa = psi[5];

      // Aluminate and ferrite, second stage.
      r = phiA * Rate(kAluminateSecondStageRate, A[kAluminateSecondStageHeat]) * Arrhenius(6500, T);
      if (A[kAluminateSecondStageHeat] < 2.07) epsA = retardation;
      D[kAluminateSecondStageHeat] = (1 - rho1) * r * psiA * epsA * d * 24;
      Limit(D[kAluminateSecondStageHeat], r, A[kAluminateSecondStageHeat], 207);
      ua2 = (1 - rho1) * r * psiA * epsA * a / 100 * Pc / 100;

      r = phiF * Rate(kFerriteSecondStageRate, A[kFerriteSecondStageHeat]) * Arrhenius(4000, T);
      if (A[kFerriteSecondStageHeat] < 1) epsF = retardation;
      D[kFerriteSecondStageHeat] = (1 - rho1) * r * psiF * epsF * d * 24;
      Limit(D[kFerriteSecondStageHeat], r, A[kFerriteSecondStageHeat], 100);
      uf2 = (1 - rho1) * r * psiF * epsF * f / 100 * Pc / 100;

      // Second gypsum account.
      D[kAluminateSulfateHeat] = D[kAluminateSecondStageHeat] / k.AluminateSulfateDivisor;
      D[kFerriteSulfateHeat] = D[kFerriteSecondStageHeat] / k.FerriteSulfateDivisor;
      const double d12 = D[kAluminateSulfateHeat] / 207 * a * Pc / 100 / 270.2 * 172.182 +
                         D[kFerriteSulfateHeat] / 100 * f * Pc / 100 / 242.99 * 172.182;
      rho2 = d12 > 0 ? Clamp01(A[kSecondStageGypsum] / d12) : 0;
      D[kAluminateSulfateHeat] *= rho2;
      D[kFerriteSulfateHeat] *= rho2;
      D[kAluminateSecondStageHeat] *= rho2 / k.AluminateSulfateDivisor + 1 - rho2;
      D[kFerriteSecondStageHeat] *= rho2 / k.FerriteSulfateDivisor + 1 - rho2;
      D[kSecondStageGypsum] = d12 * rho2;

      // Alite.
      double h = Rate(kAliteRate, A[kAliteHeat]);
      double e = LookupTable(kAliteActivation, A[kAliteHeat]);
      Ramp(phiS, deltaS, 15, 25);
      r = phiS * h * Arrhenius(e, T);
      if (A[kAliteHeat] < 1.2) epsS = retardation;
      Ramp(lambdaS, deltaS, 15, 25);
      if (lambdaS < 1) {
        if (lambdaS < psiS)
          psiS = 1;
        else
          lambdaS = 1;
      }
      const double kappaS = lambdaS * psiS;
      D[kAliteHeat] = kappaS * r * epsS * d * 24;
      Limit(D[kAliteHeat], r, A[kAliteHeat], 120);
      us = kappaS * r * epsS * s / 100 * Pc / 100;

      // Belite.
      h = Rate(kBeliteRate, A[kBeliteHeat]);
      e = LookupTable(kBeliteActivation, A[kBeliteHeat]);
      Ramp(phiB, deltaB, 18, 30);
      r = phiB * h * Arrhenius(e, T);
      if (A[kBeliteHeat] < 0.62) epsB = retardation;
      Ramp(lambdaB, deltaB, 18, 30);
      if (lambdaB <= 1) {
        if (lambdaB < psiB)
          psiB = 1;
        else
          lambdaB = 1;
      }
      const double kappaB = lambdaB * psiB;
      D[kBeliteHeat] = kappaB * r * epsB * d * 24;
      Limit(D[kBeliteHeat], r, A[kBeliteHeat], 62);
      ub = kappaB * r * epsB * b / 100 * Pc / 100;

      // Slag and fly ash.
      h = Rate(kSlagRate, A[kSlagHeat]);
      const double deltaSl = A[kSlagHeat] / 110 * 100;
      Ramp(phiSl, deltaSl, 15, 25);
      double rSl = phiSl * h * Arrhenius(4500, T);
      if (A[kSlagHeat] < 1.1) epsSl = retardation;

      h = Rate(kFlyAshRate, A[kFlyAshHeat]);
      double rFa = phiFa * h * Arrhenius(8000, T);
      if (A[kFlyAshHeat] < 1.5) epsFa = 1;

      // Calcium hydroxide they would need at full rate, against what there is.
      const double dSl = rSl * epsSl * d * 24 / slagDivisor * Ps * k.SlagHydroxideDemand;
      const double dFa = epsFa * rFa * d * 24 / flyAshDivisor * Pf * k.FlyAshHydroxideDemand;
      const double dt = dSl + dFa;
      const double chi = dt > 0 ? A[kCalciumHydroxide] / dt : 10;
      const double mu = chi < 0 ? 0 : 1 - std::exp(-2 * std::pow(chi, 5));

      const double muSl = dSl == 0 ? 1 : mu;
      double nuSl = std::min(muSl, psiSl);
      if (nuSl < epsSl)
        epsSl = 1;
      else
        nuSl = 1;
      D[kSlagHeat] = rSl * nuSl * epsSl * d * 24;
      Limit(D[kSlagHeat], rSl, A[kSlagHeat], k.SlagTotalHeat);
      usl = rSl * sigmaSl * nuSl * epsSl * Ps / 100;
      if (Ps == 0) D[kSlagHeat] = 0;

      const double muFa = dFa == 0 ? 1 : mu;
      double nuFa = std::min(muFa, psiFa);
      if (nuFa < epsFa)
        epsFa = 1;
      else
        nuFa = 1;
      D[kFlyAshHeat] = nuFa * rFa * epsFa * d * 24;
      ufa = sigmaFa * rFa * nuFa * epsFa * Pf / 100;
      if (Pf == 0) D[kFlyAshHeat] = 0;

      if (corrected) break;
      // Slag and fly ash held back by calcium hydroxide leave part of their water unused.
      double cSl = (muSl < psiSl && psiSl > 0) ? muSl / psiSl : 1;
      if (cSl < 0) cSl = 0;
      double cFa = (muFa < psiFa && psiFa > 0) ? muFa / psiFa : 1;
      if (cFa < 0) cFa = 0;
      corrected = true;
      w2 = Div(w0, Div(Ps * cSl + Pc + Pf * cFa, Ps + Pc + Pf + Pl));
    }

    D[kCalciumHydroxide] = D[kAliteHeat] / 120 * s / 100 * Pc * 0.4868 + D[kBeliteHeat] / 62 * b / 100 * Pc * 0.2151 -
                           (1 - rho2) * D[kFerriteSecondStageHeat] / 100 * f / 100 * Pc * 0.3049 -
                           D[kSlagHeat] / 110 * Ps * k.SlagHydroxideDemand -
                           D[kFlyAshHeat] / 50 * Pf * k.FlyAshHydroxideDemand;

    if (!startup) break;
    // The start-up (the hydration before the concrete is placed) becomes the element's
    // starting state; then the real step runs once more from it.
    for (int i = 1; i <= kFlyAshHeat; ++i) A[i] = D[i];
    A[kFirstStageGypsum] -= D[kFirstStageGypsum];
    A[kSecondStageGypsum] -= D[kSecondStageGypsum];
    out.StartedUp = true;
    out.StartSums = A;
    d = hours / 24;
    startup = false;
  }

  out.HydrationHeatResult = U * (ua1 + uf1 + us + ua2 + uf2 + ub + usl + ufa) * 24;
  if (!std::isfinite(out.HydrationHeatResult)) platform::Raise(platform::kErrOverflow);
  for (int i = 1; i <= kHydrationSumCount; ++i)
    if (!std::isfinite(D[i])) platform::Raise(platform::kErrOverflow);
  return out;
}

void CommitHydration(ElementHydration& element, const HydrationStep& step) {
  if (step.StartedUp) {
    element.Sum = step.StartSums;
    element.Started = true;
  }
  for (int i = 1; i <= kHydrationSumCount; ++i) {
    if (i == kFirstStageGypsum || i == kSecondStageGypsum)
      element.Sum[i] -= step.Delta[i];
    else
      element.Sum[i] += step.Delta[i];
  }
}

double CalcHydrationHeat(ElementHydration& element, const CementComposition& c, const HydrationModelConstants& k,
                         double temperature, double hours, bool commit) {
  const HydrationStep step = EvaluateHydration(element, c, k, temperature, hours);
  if (commit) CommitHydration(element, step);
  return step.HydrationHeatResult;
}

double CompositeHeatRate(double hydrationHeatResult) { return hydrationHeatResult * 0.24 / 1.3764; }

const CementComposition& CompositionStore::ForLift(int lift) {
  if (lift < 1) platform::Raise(platform::kErrSubscript);
  auto it = byLift_.find(lift);
  if (it == byLift_.end()) {
    // Read through the program's composition values, as the dialog and the reader share them.
    ReadCompositionFile(CompositionFileName(basePath_, lift), CompositionValues());
    it = byLift_.emplace(lift, CompositionValues()).first;
  }
  return it->second;
}

void ReadCementComposition(int lift) {
  ReadCompositionFile(CompositionFileName(model::Model().BasePath, lift), CompositionValues());
}

}  // namespace heat
