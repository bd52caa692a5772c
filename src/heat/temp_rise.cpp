#include "heat/temp_rise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/model.h"
#include "model/thermal_deck.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"

namespace heat {
namespace {

// A value passed through its 15-digit decimal text and back, as the constants are when
// they come from the dialogs.
double Through15Digits(double v) {
  double out = v;
  return platform::ParseNumber(platform::GeneralText(v), out) ? out : v;
}

}  // namespace

void CalcTempRiseTable() {
  model::ThermalMesh& m = model::Model();

  // Everything is read before the model is touched, so a bad file changes nothing.
  platform::TextReader schedule(m.BasePath + ".wk5");
  const int lifts = schedule.ReadInt16();
  const int steps = schedule.ReadInt16();
  if (lifts < 0 || lifts > m.MaxLifts || steps < 0 || steps > m.MaxSteps) platform::Raise(platform::kErrSubscript);
  std::vector<int> firstStep(static_cast<std::size_t>(lifts) + 1, 0);
  for (int i = 1; i <= lifts; ++i) {
    firstStep[static_cast<std::size_t>(i)] = schedule.ReadInt16();
    (void)schedule.ReadInt16();
    (void)schedule.ReadInt16();
    if (firstStep[static_cast<std::size_t>(i)] < 0 || firstStep[static_cast<std::size_t>(i)] > steps)
      platform::Raise(platform::kErrSubscript);
  }
  // The step times come from the same file as the step numbers: the hours in memory may
  // belong to a table loaded later from another file.
  std::vector<double> hours(static_cast<std::size_t>(steps) + 1, 0.0);
  for (double& h : hours) h = schedule.ReadDouble();

  platform::TextReader parameters(m.BasePath + ".lf2");
  parameters.SkipLine();
  std::vector<std::array<double, 6>> record(static_cast<std::size_t>(lifts) + 1, std::array<double, 6>{});
  for (int i = 1; i <= lifts; ++i) {
    (void)parameters.ReadInt16();
    for (int k = 1; k <= 5; ++k)
      record[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = parameters.ReadDouble();
  }

  m.LiftCount = static_cast<model::int16>(lifts);
  m.StepCount = static_cast<model::int16>(steps);
  m.LiftStageTable.ReDim(lifts, 3);
  m.AdiabaticRise.ReDim(steps, lifts);
  m.LiftData.ReDim(m.MaxLifts, 5);
  if (m.StepHours.UBound() < steps) m.StepHours.ReDimPreserve(std::max<int>(m.MaxSteps, steps));
  for (int s = 0; s <= steps; ++s) m.StepHours(s) = hours[static_cast<std::size_t>(s)];

  for (int L = 1; L <= lifts; ++L) {
    const int f = firstStep[static_cast<std::size_t>(L)];
    m.LiftStageTable(L, 1) = static_cast<model::int16>(f);
    for (int k = 1; k <= 5; ++k) m.LiftData(L, k) = record[static_cast<std::size_t>(L)][static_cast<std::size_t>(k)];
    const double K = Through15Digits(m.LiftData(L, 4));
    const double alpha = Through15Digits(m.LiftData(L, 5));
    if (model::IsCompositeLift(K, alpha)) {
      m.CompositeHeatModel = 1;  // the composite model heats this lift; its row stays 0
      continue;
    }
    for (int s = f; s <= steps; ++s) {
      const double days = (m.StepHours(s) - m.StepHours(f)) / 24;
      m.AdiabaticRise(s, L) = (1 - std::exp(-alpha * days)) * K;
    }
  }
  m.AdiabaticRiseBasePath = m.BasePath;
}

}  // namespace heat
