#pragma once
// The last items of the thermal chain: the temperature-rise table, the heat-analysis deck
// and the heat run, as the main window's handlers carry them out, and the rows of the
// temperature-rise table window.
#include <string>
#include <string_view>
#include <vector>

namespace conditions {

// ---- "断熱温度上昇量設定"

inline constexpr const char* kCompositeRiseMessage =
    "複合水和発熱モデルでは、断熱温度上昇量は表示されません。\r次にお進みください。";

enum class RiseOutcome {
  Failed,     // reported; nothing to show
  Composite,  // the composite hydration-heat model: the message was shown, the deck item enabled
  ShowTable,  // the rise table and the step calendar are ready for the table window
};
// Computes the rise table from the project's step schedule and lift parameters. A missing
// file is reported as "ファイルが見つかりません。" (file-error box), any other failure in the
// error-number box. Without the composite model the step calendar of the project is made
// sure of too, since the table shows every step's date.
RiseOutcome PrepareTemperatureRise();

// ---- the temperature-rise table window

inline constexpr const char* kRiseNeedsStepsMessage =
    "解析ステップの設定を行った後に、断熱温度上昇量の計算を行ってください。\r";
inline constexpr const char* kRiseErrorTitle = "断熱温度上昇設定エラ－";

// The header row: "ステップ", "経過時間(h)", "年", "月", "日", "時", then "リフト  1" ... per lift.
std::vector<std::string> TempRiseHeaders(int liftCount);
// Column widths in twips, columns 0..liftCount + 5.
std::vector<int> TempRiseWidths(int liftCount);
// Row s + 1: the step, its hours, year, month, day and hour, then each lift's rise. A rise or
// step table smaller than the step or lift count raises failure 9.
std::vector<std::string> TempRiseRow(int step);

// ---- "温度解析デ－タの保存"

// Asks for the project when none is chosen, makes sure of the step calendar and writes the
// deck; a written deck enables "温度解析". Failures are reported (missing file: the
// file-error box) and nothing is advanced. True when the deck was written.
bool SaveThermalData();

// ---- "温度解析"

// True while RunThermalAnalysisFromMenu is running.
bool ThermalRunActive();

// The heat run of the project. A run already under way is not started again (false). A
// missing input file is reported as "ファイルが見つかりません。" and the file's line
// (file-error box); any other failure in the run's error box. True when the run completed.
bool RunThermalAnalysisFromMenu();

}  // namespace conditions
