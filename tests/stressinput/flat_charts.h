#pragma once
// Restraint charts for the calculator's tests: breakpoints at L/H 2, 4, 6 ... and flat
// values, 0.5 for RN, 0.6 for RM1 and 0.7 for RM2, so that any point inside them gives those.
#include "app/restraint_charts.h"
#include "model/model.h"

namespace testsupport {

inline void FlatCharts() {
  model::ThermalMesh& m = model::Model();
  app::PrepareRestraintCharts(m);
  for (int t = 0; t <= 2; ++t)
    for (int c = 0; c <= 2; ++c)
      for (int j = 1; j <= m.RestraintChartPoints(t, c); ++j) {
        m.RestraintChartLH(j, t, c) = 2.0f * static_cast<float>(j);
        for (int k = 1; k <= m.RestraintChartRows; ++k)
          m.RestraintChartValue(k, j, t, c) = 0.5f + 0.1f * static_cast<float>(c);
      }
  m.RestraintChartsLoaded = true;
}

}  // namespace testsupport
