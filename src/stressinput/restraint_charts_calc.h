#pragma once
// The chart calculator's arithmetic: RN, RM1 and RM2 of one lift read off the restraint
// charts (loaded at start into the shared model) by L/H and Ec/Er, with bilinear
// interpolation inside the chart cell that holds the point.
#include <array>
#include <optional>
#include <string>

#include "model/model.h"

namespace stressinput {

// Structure types of the charts and of the calculator buttons.
inline constexpr int kRestraintSlab = 0;
inline constexpr int kRestraintWallFirstLift = 1;
inline constexpr int kRestraintWallLaterLifts = 2;

// Slab placed in lifts: the second and later lifts take 0.8 times the chart values.
inline constexpr double kLaterLiftFactor = 0.8;
// A slab longer than this (L/H) takes RM1 = RM2 = 1.0 whatever its chart says.
inline constexpr double kSlabBendingLimit = 20.0;

inline constexpr const char* kLHOutOfChartMessage =
    "L/Hが外部拘束係数算出図の範囲を越えています。\r外部拘束係数の表を参考にマニュアルで設定してください。";
inline constexpr const char* kEcErOutOfChartMessage =
    "Ec/Erが外部拘束係数算出図の範囲を越えています。\r外部拘束係数の表を参考にマニュアルで設定してください。";
inline constexpr const char* kChartsNotLoadedMessage =
    "外部拘束係数算出図（rnrm.dat）が読み込まれていないため、自動計算はできません。\r"
    "外部拘束係数の表を参考にマニュアルで設定してください。";

// One coefficient as read from its chart (`plain`) and times 0.8 (`later`).
struct RestraintValue {
  double plain = 0;
  double later = 0;
};

struct RestraintCalculation {
  // Index 0 RN, 1 RM1, 2 RM2; empty where the coefficient was refused or not reached.
  std::array<std::optional<RestraintValue>, 3> values;
  std::string refusal;  // the message for the user; empty when all three were computed
  bool ok() const { return refusal.empty(); }
};

// Computes the three coefficients of structure type `type` (0 slab, 1 wall first lift,
// 2 wall later lifts) at L/H `lh` and Ec/Er `ecer`. Refuses (message in `refusal`) when the
// charts are not loaded, when Ec/Er is above the top row, or when L/H lies beyond the last
// breakpoint of a chart, unless the slab rule supplies that coefficient. Below the first
// breakpoint and below the bottom row the first or last cell is extrapolated.
// Coefficients computed before a refusal keep their values.
RestraintCalculation CalculateRestraint(const model::ThermalMesh& m, int type, float lh, float ecer);

// The text of a coefficient box: two decimals of the chosen column, empty when refused.
std::string RestraintBoxText(const std::optional<RestraintValue>& v, bool laterLifts);

}  // namespace stressinput
