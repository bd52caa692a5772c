#pragma once
// What the lift, initial-temperature and material dialogs do to the shared model: the
// adiabatic temperature-rise constants, the placing-date check and the three OK steps.
// The dialogs only read their controls and call these; nothing here writes a file (the
// attribute editor writes the files when its mode ends).
#include <array>
#include <string>
#include <string_view>

#include "platform/dates.h"

namespace conditions {

// A number typed into a box, by the leading-number rule (an empty or non-numeric text
// reads 0). A number too large for a double reads 0 too rather than failing the handler.
double TypedNumber(std::string_view text);

// ---- lift dialog

// The cement types of the coefficient table, in the order of the dialog's list, and the
// list's last item, which takes K and alpha as typed.
inline constexpr std::array<const char*, 5> kCementTypes = {"普通ポルトランドセメント", "中庸熱ポルトランドセメント",
                                                            "早強ポルトランドセメント", "高炉セメントＢ種",
                                                            "フライアッシュセメントＢ種"};
inline constexpr const char* kManualCement = "マニュアル入力";

// Final adiabatic temperature rise K (°C) and its rate alpha (1/day): rise(t) = K(1 - e^(-alpha t)).
struct RiseConstants {
  double K = 0;
  double Alpha = 0;
};

// K = a U + b and alpha = g U + h for the cement (exact text; any other text gives 0 and 0),
// the unit cement content U (kg/m3) and the placing temperature T (°C). The coefficients are
// tabled at 10, 20 and 30 °C, interpolated linearly between, extrapolated with the nearest
// slope to 0 and 40 °C and held there beyond.
RiseConstants AdiabaticRiseConstants(std::string_view cement, double content, double temperature);
// The same from the dialog's three texts, read by the leading-number rule.
RiseConstants CalcAdiabaticTemperatureRise(std::string_view cement, std::string_view content,
                                           std::string_view temperature);

inline constexpr const char* kEarlierPlacingMessage = "打設日が前リフトの打設日より前になっています。";
inline constexpr const char* kCompositeNeedsLiftMessage =
    "複合水和発熱モデルを使用するには、先にリフト番号（１以上）を選択してください。";

// Whether lift `lift` may be placed on `placed`: lifts 0 and 1 always may; a later lift not
// on an earlier calendar day than the stored date of the lift before it. A previous lift
// with no date stored yet (a zero year, month or day) does not hold the new one back.
bool PlacingDateAccepted(int lift, platform::DateTime placed);
// The check as the dialog runs it: on refusal the message (error icon, no title) and false.
bool CheckPlacingDate(int lift, platform::DateTime placed);

// What the lift dialog holds when OK is pressed.
struct LiftEntry {
  int lift = 0;                   // the chosen number, 0 when none is chosen
  bool heatGenerating = false;    // "発熱体" selected
  platform::DateTime placed = 0;  // the picker's date
  std::string finalRise;          // K as typed
  std::string riseRate;           // alpha as typed
  bool composite = false;         // the composite hydration-heat model ticked
};

// OK of the lift dialog: CurrentLift = the lift; the placing-date check (false, nothing
// stored, when refused); the selected elements get the lift (and the heat flag when
// heat-generating; it is never cleared here); LiftData(lift, 1..5) = the picker's year,
// month, day and K, alpha as typed, or 999 and 999 for the composite model; LiftDataEntered = 1.
bool ApplyLift(const LiftEntry& entry);

// ---- initial temperature dialog

// OK: the selected nodes get the temperature, and the fixed flag when `fixed` (never
// cleared here); every node's selection flag is added to its mark; InitialTempEntered = 1.
void ApplyInitialTemperature(std::string_view temperature, bool fixed);

// ---- material dialog

// The boxes of the material dialog: 0 conductivity, 1 density, 2 specific heat.
inline constexpr int kMaterialBoxes = 3;
// The warning for a value outside the usual range of box `index` (inclusive limits), the
// empty text when it lies inside.
std::string MaterialRangeWarning(int index, double value);
// The check when a box is left: the warning (error icon, OK only, no title) when out of range.
void CheckMaterialRange(int index, std::string_view text);

// OK: the selected elements get conductivity, density, specific heat and the constant 1;
// every element's selection flag is added to its mark; ThermalMaterialEntered = 1.
void ApplyThermalMaterial(std::string_view conductivity, std::string_view density, std::string_view specificHeat);

}  // namespace conditions
