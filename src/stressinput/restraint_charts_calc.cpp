#include "stressinput/restraint_charts_calc.h"

#include "model/format.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace stressinput {
namespace {

// Checks what the interpolation indexes before it indexes it: the tables come from a file.
bool ChartUsable(const model::ThermalMesh& m, int type) {
  if (!m.RestraintChartsLoaded || type < 0 || type > 2) return false;
  if (m.RestraintChartRows < 2 || m.RestraintChartRows > m.RestraintChartEcEr.UBound()) return false;
  if (m.RestraintChartPoints.UBound1() < 2 || m.RestraintChartPoints.UBound2() < 2) return false;
  for (int c = 0; c <= 2; ++c) {
    const int p = m.RestraintChartPoints(type, c);
    if (p < 2 || p > m.RestraintChartLH.UBound1() || p > m.RestraintChartValue.UBound(2)) return false;
  }
  return m.RestraintChartRows <= m.RestraintChartValue.UBound(1) && m.RestraintChartLH.UBound2() >= 2 &&
         m.RestraintChartValue.UBound(3) >= 2 && m.RestraintChartValue.UBound(4) >= 2 &&
         m.RestraintChartLH.UBound3() >= 2;
}

// Bilinear value of chart (type, c) at (x, y), or nothing when x lies in no cell.
std::optional<double> Interpolate(const model::ThermalMesh& m, int type, int c, float x, float y) {
  const int points = m.RestraintChartPoints(type, c);
  const int rows = m.RestraintChartRows;
  auto LH = [&](int j) { return m.RestraintChartLH(j, type, c); };
  auto E = [&](int k) { return m.RestraintChartEcEr(k); };
  auto V = [&](int k, int j) { return static_cast<double>(m.RestraintChartValue(k, j, type, c)); };

  int lo = 0;
  if (x <= LH(1)) {
    lo = 1;  // below the first breakpoint: extrapolate the first cell
  } else {
    for (int j = 1; j < points; ++j)
      if (LH(j) < x && x <= LH(j + 1)) {
        lo = j;
        break;
      }
  }
  if (lo == 0) return std::nullopt;
  const int hi = lo + 1;

  int rlo = 0;
  if (y < E(rows)) {
    rlo = rows - 1;  // negative Ec/Er: extrapolate the bottom cell
  } else if (y >= E(1)) {
    rlo = 1;
  } else {
    for (int k = 1; k < rows; ++k)
      if (E(k) > y && y >= E(k + 1)) {
        rlo = k;
        break;
      }
  }
  if (rlo == 0) return std::nullopt;
  const int rhi = rlo + 1;
  const double width = static_cast<double>(LH(hi)) - LH(lo);
  const double height = static_cast<double>(E(rlo)) - E(rhi);
  if (!(width > 0) || !(height > 0)) return std::nullopt;  // a chart whose breakpoints do not rise

  // Local coordinates: xi -1 at LH(lo), +1 at LH(hi); eta +1 at the larger Ec/Er (row rlo).
  const double xi = (x - (static_cast<double>(LH(lo)) + LH(hi)) / 2) * 2 / width;
  const double eta = (y - (static_cast<double>(E(rlo)) + E(rhi)) / 2) * 2 / height;
  const double n1 = (1 - eta) * (1 - xi) / 4, n2 = (1 - eta) * (1 + xi) / 4;
  const double n3 = (1 + eta) * (1 + xi) / 4, n4 = (1 + eta) * (1 - xi) / 4;
  return n1 * V(rhi, lo) + n2 * V(rhi, hi) + n3 * V(rlo, hi) + n4 * V(rlo, lo);
}

}  // namespace

RestraintCalculation CalculateRestraint(const model::ThermalMesh& m, int type, float lh, float ecer) {
  RestraintCalculation r;
  if (!ChartUsable(m, type)) {
    r.refusal = kChartsNotLoadedMessage;
    return r;
  }
  for (int c = 0; c <= 2; ++c) {
    const float last = m.RestraintChartLH(m.RestraintChartPoints(type, c), type, c);
    if (type != kRestraintSlab && lh > last) {
      r.refusal = kLHOutOfChartMessage;
      return r;
    }
    if (ecer > m.RestraintChartEcEr(1)) {
      r.refusal = kEcErOutOfChartMessage;
      return r;
    }
    const bool slabRule = type == kRestraintSlab && c >= 1 && lh > kSlabBendingLimit;
    if (slabRule) {
      r.values[c] = RestraintValue{1.0, kLaterLiftFactor};
      continue;
    }
    const std::optional<double> v = Interpolate(m, type, c, lh, ecer);
    if (!v) {
      // A slab beyond the end of its chart, where the slab rule does not reach.
      r.refusal = kLHOutOfChartMessage;
      return r;
    }
    r.values[c] = RestraintValue{*v, *v * kLaterLiftFactor};
  }
  return r;
}

std::string RestraintBoxText(const std::optional<RestraintValue>& v, bool laterLifts) {
  if (!v) return {};
  return model::FormatNumber(laterLifts ? v->later : v->plain, "0.00");
}

}  // namespace stressinput
