#pragma once
// What the ambient-temperature dialog and the per-step ambient list do to the shared model:
// the places with their latitude and altitude, the preview of the yearly curve for lift 1's
// placing date, the range warnings, the stored list read back on request, the list's rows,
// its cell commit and its OK. The windows only read their controls and call these.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace conditions {

// ---- ambient dialog

struct Place {
  const char* name;
  double latitude;  // degrees north
  double altitude;  // metres
};
inline constexpr int kPlaceCount = 47;
// The places in the order of the dialog's list (row i + 1 of the place table is entry i).
std::span<const Place> PlaceTable();

inline constexpr const char* kAmbientErrorTitle = "外気温設定エラ－";
inline constexpr const char* kAmbientNeedsStepsMessage =
    "解析ステップの設定を行った後に、外気温の設定を行ってください。";
// The place choice without a lift table: the message above, a line break and this.
inline constexpr const char* kAmbientCancelHint = "Cancelボタンで外気温の設定を終了してください。";

inline constexpr const char* kLatitudeRangeMessage = "入力された緯度が標準の範囲を越えています。";
inline constexpr const char* kAltitudeRangeMessage = "入力された標高が標準の範囲を越えています。";
inline constexpr const char* kAmbientRangeMessage = "入力された外気温が標準の範囲を越えています。";

// The range warning of a box (bounds included), or the empty text inside the range.
std::string LatitudeWarning(double latitude);
std::string AltitudeWarning(double altitude);
std::string AmbientWarning(double temperature);

// A box's text by the leading-number rule into `value`; false, `value` untouched, when the
// number is too large for a double (the dialogs refuse such a text instead of taking 0).
bool ReadBox(std::string_view text, double& value);
// The refusal of a box whose number is too large: "入力された<what>の値が大きすぎます。".
std::string TooLargeMessage(std::string_view what);

// The month and day of lift 1's placing date, for the preview. Taken from the step
// calendar when it belongs to this project (it was built from the lift table or read back
// from the lift-date file), else from LiftData(1, 2..3). No lift 1, or a lift 1 without a
// placing date, raises failure 9 (no lift table).
void LiftOnePlacing(int& month, int& day);

struct AmbientPreview {
  double month = 0;        // folded month value, 2..8
  double temperature = 0;  // the curve, °C
  double corrected = 0;    // plus the correction
};
// The preview of the curve: every month counted as 30 days, no hour.
AmbientPreview PreviewTemperature(int month, int day, double latitude, double altitude, double correction);

// A value rounded to one decimal place, a digit before the point ("10.8", "-4.6", "0.4").
std::string OneDecimal(double value);
// A place's latitude or altitude as its box shows it: the shortest text after a blank (" 35").
std::string PlaceBoxText(double value);

// "マニュアル設定": AmbientMode 2; then, when the stored list (BasePath + ".wk8") holds the
// current step count first, its temperatures into StepAmbientTemperature in step order and
// AmbientMode 1. A missing, short or unreadable file is passed over without a message:
// whatever could be read stays, the other steps keep their values.
void LoadStoredAmbientList();

// ---- ambient list

inline constexpr int kAmbientListColumns = 7;
inline constexpr std::array<const char*, kAmbientListColumns> kAmbientListHeaders = {
    "ステップ", "経過時間(h)", "年", "月", "日", "時", "外気温(℃)"};
inline constexpr std::array<int, kAmbientListColumns> kAmbientListWidths = {800, 1000, 600, 400, 400, 400, 1000};
inline constexpr int kAmbientColumn = 6;

// The seven cells of step i; the temperature is empty while AmbientMode is 2. A step table
// shorter than the step raises failure 9.
std::array<std::string, kAmbientListColumns> AmbientListRow(int step);

// Makes room in StepAmbientTemperature for steps 0..StepCount, keeping what it holds.
void EnsureAmbientSlots();

// A typed temperature: the cell text (rounded to one decimal) and the value stored from it.
struct AmbientCellEntry {
  bool accepted = false;  // false: too large for a number; nothing is to change
  std::string cellText;
  double value = 0;
};
AmbientCellEntry AmbientCellCommit(std::string_view typed);

// The list's OK for the step table it was filled for (`basePath`, `stepCount`): writes the
// ambient-temperature file and moves the workflow on. A step table changed meanwhile, or a
// file that cannot be written, is reported; nothing is advanced then and false is returned.
bool AcceptAmbientList(const std::string& basePath, int stepCount);

inline constexpr const char* kStepsChangedMessage =
    "外気温の一覧を表示した後に、解析ステップまたはデ－タが変更されました。\r外気温の設定をやり直してください。";

}  // namespace conditions
