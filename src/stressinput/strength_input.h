#pragma once
// What the strength dialogs do with the shared model: the cement table, the loading steps,
// the OK of each dialog, and the cell commits of the correction-factor and manual E / ft
// grids. Each OK derives and checks everything first and stores only when nothing failed;
// a failure (a number too large for a box, a file that cannot be written) is shown in the
// error-number box and the OK returns false, so that the dialog stays open.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace stressinput {

// The material list of the strength dialogs, in this order.
inline constexpr const char* kCementOrdinary = "普通ポルトランドセメント";
inline constexpr const char* kCementHighEarly = "早強ポルトランドセメント";
inline constexpr const char* kCementBlastFurnaceB = "高炉セメントＢ種";
inline constexpr const char* kCementModerateHeat = "中庸熱ポルトランドセメント";
inline constexpr const char* kTypeCoefficients = "強度係数の入力";
inline constexpr const char* kDirectInput = "弾性係数、引張強度の直接入力";
inline constexpr std::array<const char*, 6> kMaterialList = {
    kCementOrdinary, kCementHighEarly, kCementBlastFurnaceB, kCementModerateHeat, kTypeCoefficients, kDirectInput};

// The coefficients a and b a cement type sets.
struct CementCoefficients {
  double a = 0, b = 0;
};
// Those of a cement entry of the list; none for the other entries.
std::optional<CementCoefficients> CementOf(std::string_view entry);

// The texts the coefficient dialog puts in boxes c, d, e, f every time it loads.
inline constexpr std::array<const char*, 4> kDefaultCoefficientTexts = {"0.44", "0.5", "4700", "0.5"};

inline constexpr const char* kReadOnlyCellMessage = "この欄は、デ－タの入力や変更はできません。";
// New concrete whose a + b t is 0 at a step (no cement or coefficients confirmed yet).
inline constexpr const char* kNoStrengthCoefficientsMessage =
    "強度係数が設定されていないため、強度を計算できません。\r"
    "材料の種類を選び、強度係数を設定してください。";

// ---- loading

// The correction factors back at their defaults, written to ".wc1". False when the file
// could not be written (shown); the factors are the defaults either way.
bool RestoreYoungAgeFactors();
// frmStrength: a, b cleared, the E / ft table cleared, direct input off, default factors.
bool LoadStrengthDialog();
// frmStressMaterialInput: a, b cleared, the table rows = the step count, default factors.
bool LoadStressMaterialDialog();

// ---- the material list

enum class MaterialChoice { Cement, TypeCoefficients, DirectInput, Other };
// frmStrength: a cement sets a and b, "強度係数の入力" clears them, direct input turns
// ManualStrengthInput on (until the dialog loads again).
MaterialChoice ChooseStrengthMaterial(std::string_view entry);
// frmStressMaterialInput: the material is edited as the one pseudo element 1
// (ElementCount 1, selected); a cement sets a and b, the other entries leave them.
MaterialChoice ChooseStressMaterial(std::string_view entry);

// ---- frmStrength OK

struct StrengthForm {
  std::string material;  // the list text chosen last
  std::string strength;  // the strength box
  bool days28 = false;   // opt28 selected
};
// The design strength on the 91-day basis the dialog stores: the box, converted from 28
// days with the current a, b ((a + 28 b) / 28 x S); 0 with direct input and 28 days.
double DesignStrength(const StrengthForm& form);
// Stores the design strength (or the manual table number) on the selected elements, adds
// the selection to the marks and, in the surface method, writes ".s02".
bool AcceptStrength(const StrengthForm& form);

// ---- frmCoefficient

// The six boxes a..f as the dialog loads them: a and b from the defaults (empty when 0),
// c..f the fixed defaults.
std::array<std::string, 6> CoefficientBoxTexts();
// The six boxes to the selected elements, the defaults and the surface coefficients; the
// selection added to the marks.
bool AcceptCoefficients(const std::array<std::string, 6>& boxes);

// ---- frmStressMaterialInput OK

struct StressMaterialForm {
  std::string strength, young, poisson, expansion;
  bool days28 = false;
};
enum class StressMaterialResult {
  Stored,        // kinds 0, 1, 3: constants and Young's modulus of every step stored
  TableWritten,  // kind 2: the table computed, stored and written; the manual table follows
  Refused,       // nothing stored (reason shown)
};
StressMaterialResult AcceptStressMaterial(const StressMaterialForm& form);

// ---- grids

struct CellCommit {
  bool accepted = false;  // the cell takes cellText; otherwise it keeps its text
  std::string cellText;
};

// frmCorrection: defaults, then what ".wc1" holds.
void LoadYoungCorrectionFactors();
std::string CorrectionDayText(int day);     // the plain number text (" 1")
std::string CorrectionFactorText(int day);  // three decimals; empty for 0
// Column 1: three decimals, the factor of the row the number the cell shows. Column 0:
// refused with the read-only message.
CellCommit CommitCorrectionCell(int row, int col, std::string_view typed);
// OK: ".wc1" from the factors.
bool AcceptCorrection();

// frmManualInput: rows 1..StrengthTableRows of ".yng" into the table; returns how many rows
// have E > 0 (the value columns are shown only when there is one).
int LoadManualTable();
std::array<std::string, 8> ManualRowTexts(int row, bool showValues);
// Columns 6 (E) and 7 (ft): one decimal, the table takes the number the cell shows.
// Columns 1..5: refused with the read-only message.
CellCommit CommitManualCell(int row, int col, std::string_view typed);
// OK: ".yng" from the table, then ManualSetCount + 1.
bool AcceptManualTable();

}  // namespace stressinput
