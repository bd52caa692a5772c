#include "conditions/attribute_input.h"

#include <algorithm>

#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/ui.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace conditions {

namespace {

using model::Array1;
using model::Array2;

// A coefficient at the placing temperatures 10, 20 and 30 °C.
struct Tabled {
  double at10, at20, at30;
};

struct CementRow {
  Tabled a, b, g, h;  // K = a U + b, alpha = g U + h
};

constexpr CementRow kCementRows[kCementTypes.size()] = {
    {{0.12, 0.11, 0.11}, {11, 13, 12}, {0.0015, 0.0038, 0.0040}, {0.135, -0.036, 0.337}},
    {{0.11, 0.10, 0.11}, {6, 9, 9}, {0.0003, 0.0015, 0.0021}, {0.303, 0.279, 0.299}},
    {{0.13, 0.13, 0.13}, {15, 12, 10}, {0.0016, 0.0025, 0.0014}, {0.478, 0.65, 1.72}},
    {{0.11, 0.10, 0.10}, {14, 15, 15}, {0.0014, 0.0025, 0.0035}, {0.073, 0.207, 0.332}},
    {{0.15, 0.12, 0.11}, {-3, 8, 11}, {0.0007, 0.0028, 0.0030}, {0.141, -0.143, 0.059}},
};

double AtTemperature(const Tabled& x, double t) {
  if (t <= 0) return x.at10 - (x.at20 - x.at10);
  if (t <= 10) return x.at10 - ((x.at20 - x.at10) / 10) * (10 - t);
  if (t <= 20) return x.at10 + ((x.at20 - x.at10) / 10) * (t - 10);
  if (t <= 30) return x.at20 + ((x.at30 - x.at20) / 10) * (t - 20);
  if (t <= 40) return x.at30 + ((x.at30 - x.at20) / 10) * (t - 30);
  return x.at30 + (x.at30 - x.at20);
}

// The dialogs run on whatever the editor allocated; a table shorter than the mesh grows
// (keeping its values) rather than failing the OK.
template <class T>
void Reach(Array1<T>& a, int upper) {
  if (a.UBound() < upper) a.ReDimPreserve(upper);
}

bool Selected(const Array1<int16_t>& flags, int i) { return i <= flags.UBound() && flags(i) == 1; }

void AddSelectionToMarks(const Array1<int16_t>& selected, Array1<int16_t>& marks, int count) {
  for (int i = 1; i <= count; ++i) {
    if (i > selected.UBound()) break;
    if (selected(i) == 0) continue;
    Reach(marks, count);
    marks(i) = static_cast<int16_t>(marks(i) + selected(i));
  }
}

struct MaterialLimit {
  double low, high;
  const char* warning;
};

constexpr MaterialLimit kMaterialLimits[kMaterialBoxes] = {
    {1, 5, "入力された熱伝導率が標準的な範囲(1～5W/m℃）を越えています。"},
    {500, 3000, "入力された密度が標準的な範囲(500～3000kg/m3）を越えています。"},
    {0.5, 5, "入力された比熱が標準的な範囲(0.5～5kJ/kg℃）を越えています。"},
};

}  // namespace

double TypedNumber(std::string_view text) {
  try {
    return platform::Val(text);
  } catch (const platform::PlatformError&) {
    return 0;
  }
}

RiseConstants AdiabaticRiseConstants(std::string_view cement, double content, double temperature) {
  const auto found = std::find(kCementTypes.begin(), kCementTypes.end(), cement);
  if (found == kCementTypes.end()) return {};
  const CementRow& row = kCementRows[found - kCementTypes.begin()];
  RiseConstants r;
  r.K = AtTemperature(row.a, temperature) * content + AtTemperature(row.b, temperature);
  r.Alpha = AtTemperature(row.g, temperature) * content + AtTemperature(row.h, temperature);
  return r;
}

RiseConstants CalcAdiabaticTemperatureRise(std::string_view cement, std::string_view content,
                                           std::string_view temperature) {
  return AdiabaticRiseConstants(cement, TypedNumber(content), TypedNumber(temperature));
}

bool PlacingDateAccepted(int lift, platform::DateTime placed) {
  if (lift < 2) return true;
  const Array2<double>& data = model::Model().LiftData;
  const int previous = lift - 1;
  if (previous > data.UBound1() || data.UBound2() < 3) return true;
  const double year = data(previous, 1), month = data(previous, 2), day = data(previous, 3);
  // Nothing stored for the previous lift yet: no date to compare with.
  if (!(year >= 1 && month >= 1 && day >= 1)) return true;
  const platform::DateTime before =
      platform::DateSerial(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  return platform::DateDiffDays(before, placed) >= 0;
}

bool CheckPlacingDate(int lift, platform::DateTime placed) {
  if (PlacingDateAccepted(lift, placed)) return true;
  platform::UI().MessageBox(kEarlierPlacingMessage, platform::MsgButtons::OK, platform::MsgIcon::Critical);
  return false;
}

bool ApplyLift(const LiftEntry& entry) {
  model::ThermalMesh& m = model::Model();
  const int n = entry.lift;
  m.CurrentLift = static_cast<int16_t>(n);
  if (!CheckPlacingDate(n, entry.placed)) return false;
  for (int i = 1; i <= m.ElementCount; ++i) {
    if (!Selected(m.ElementSelected, i)) continue;
    Reach(m.ElementLiftNo, m.ElementCount);
    m.ElementLiftNo(i) = static_cast<int16_t>(n);
    if (entry.heatGenerating) {
      Reach(m.ElementHeatGeneration, m.ElementCount);
      m.ElementHeatGeneration(i) = 1;
    }
  }
  if (m.LiftData.UBound1() < n || m.LiftData.UBound2() < 5)
    m.LiftData.ReDimPreserve(std::max<int>({n, m.MaxLifts, m.LiftData.UBound1()}), 5);
  m.LiftData(n, 1) = platform::Year(entry.placed);
  m.LiftData(n, 2) = platform::Month(entry.placed);
  m.LiftData(n, 3) = platform::Day(entry.placed);
  m.LiftData(n, 4) = TypedNumber(entry.finalRise);
  m.LiftData(n, 5) = TypedNumber(entry.riseRate);
  if (entry.composite) {
    // The marker of the composite hydration-heat model.
    m.LiftData(n, 4) = 999;
    m.LiftData(n, 5) = 999;
  }
  m.LiftDataEntered = 1;
  return true;
}

void ApplyInitialTemperature(std::string_view temperature, bool fixed) {
  model::ThermalMesh& m = model::Model();
  const double t = TypedNumber(temperature);
  for (int i = 1; i <= m.NodeCount; ++i) {
    if (!Selected(m.NodeSelected, i)) continue;
    Reach(m.NodeInitialTemperature, m.NodeCount);
    m.NodeInitialTemperature(i) = t;
    if (fixed) {
      Reach(m.NodeFixedTemperature, m.NodeCount);
      m.NodeFixedTemperature(i) = 1;
    }
  }
  AddSelectionToMarks(m.NodeSelected, m.NodeMark, m.NodeCount);
  m.InitialTempEntered = 1;
}

std::string MaterialRangeWarning(int index, double value) {
  if (index < 0 || index >= kMaterialBoxes) return {};
  const MaterialLimit& limit = kMaterialLimits[index];
  if (value >= limit.low && value <= limit.high) return {};
  return std::string(limit.warning) + "\rこのまま処理を続けても良いですか。";
}

void CheckMaterialRange(int index, std::string_view text) {
  const std::string warning = MaterialRangeWarning(index, TypedNumber(text));
  if (!warning.empty()) platform::UI().MessageBox(warning, platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

void ApplyThermalMaterial(std::string_view conductivity, std::string_view density, std::string_view specificHeat) {
  model::ThermalMesh& m = model::Model();
  const double k = TypedNumber(conductivity), rho = TypedNumber(density), cp = TypedNumber(specificHeat);
  for (int i = 1; i <= m.ElementCount; ++i) {
    if (!Selected(m.ElementSelected, i)) continue;
    if (m.ElementProperty.UBound1() < m.ElementCount || m.ElementProperty.UBound2() < 4)
      m.ElementProperty.ReDimPreserve(std::max<int>(m.ElementProperty.UBound1(), m.ElementCount), 4);
    m.ElementProperty(i, 1) = k;
    m.ElementProperty(i, 2) = rho;
    m.ElementProperty(i, 3) = cp;
    m.ElementProperty(i, 4) = 1.0;
  }
  AddSelectionToMarks(m.ElementSelected, m.ElementMark, m.ElementCount);
  m.ThermalMaterialEntered = 1;
}

}  // namespace conditions
