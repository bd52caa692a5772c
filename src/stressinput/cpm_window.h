#pragma once
// The CP mesh window's own work, kept out of the window: its modes and pop-up items, its
// opening steps, the picture of the region mesh with the reference point and the bars,
// the registration of the bars proposed by the rebar placement dialog, the element
// selection of the strength modes, the row of bars that dialog proposes, and the bar-file
// items (load, worksheet review).
//
// One window serves the rebar mode ("ReinforcingBar": bars placed on the region mesh) and
// the strength modes ("Strength", "SurfaceStrength": elements selected and given their
// strength). The main window chooses the mode through InputMode before opening it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editors/drawing.h"
#include "editors/popup_items.h"

namespace editors {
struct MeshPictureOptions;
}

namespace stressinput {

inline constexpr const char* kReinforcingBarMode = "ReinforcingBar";
inline constexpr const char* kStrengthMode = "Strength";
inline constexpr const char* kSurfaceStrengthMode = "SurfaceStrength";

// ---- pop-up and caption

// The pop-up's items in design order: the rebar submenu "mnuBar" with "mnuBarSet",
// "mnuBarRead", "mnuBarEdit", "mnuHyBarProp", then "mnuStrength".
std::span<const editors::PopupItem> CPMPopupItems();
inline constexpr const char* kBarMenu = "mnuBar";
inline constexpr const char* kStrengthItem = "mnuStrength";

struct CPMWindowMode {
  std::string caption;        // empty for a mode the window does not know
  bool barItems = false;      // the rebar submenu shown
  bool strengthItem = false;  // "強度設定" shown
};
CPMWindowMode CPMModeOf(std::string_view inputMode);

bool IsStrengthMode(std::string_view inputMode);

// ---- opening

// The opening steps on the shared model: NodeMark and NodeSupport sized to the nodes,
// ElementMark and ElementSelected to the elements, all 0; no band armed; no bar proposed.
// Returns the mode's caption.
std::string OpenCPMWindow();

// ---- the picture

// Radius of the bar circles and half the side of the reference square: DrawingRange / 150.
double BarRadius();

inline constexpr model::Color kRegisteredBarFill = 0x0000FF;  // red, whatever the palette
inline constexpr model::Color kProposedBarFill = 0x00FFFF;    // yellow, whatever the palette

// The region mesh (the element mesh view without block outlines: the region has no blocks)
// and, in the rebar mode, the reference square around the origin, the registered bars as
// red discs with their numbers and the proposed bars as yellow discs. In the other modes a
// pending proposal is dropped. Returns false when the mesh has no width or height (the
// message has been shown, nothing but the background is drawn).
bool DrawCPMesh(editors::DrawList& out, const editors::MeshPictureOptions& options);

// The registered bars as red discs without numbers, drawn over the picture once the
// proposed bars have been registered.
void DrawRegisteredBars(editors::DrawList& out);

// ---- registration of the proposed bars

inline constexpr const char* kBarRegistrationQuestion =
    "鉄筋の座標は正しく表示されていますか。\r鉄筋の登録を行って良いですか。";
inline constexpr const char* kBarTableFullMessage =
    "鉄筋は500本までしか登録できません。\r提案された鉄筋は登録されませんでした。";

// True when the picture just drawn is to be followed by the registration question: the
// rebar mode, bars proposed, and a drawing not caused by a change of size.
bool RegistrationDue(bool resizeRedraw);

struct BarRegistration {
  int appended = 0;
  bool refused = false;  // the table would have passed 500 bars: nothing appended
};
// Appends each proposed bar in order (X, Y and area) unless a registered bar, one appended
// just before included, has exactly the same X and Y. When the new bars would take the table
// beyond 500, none is appended. The proposal stays pending.
BarRegistration RegisterCandidateBars();

// Asks the registration question (OK / Cancel); on OK registers the proposed bars (telling
// the user when the table is full). Returns true when OK was answered.
bool AskBarRegistration();

// ---- selection

// The release of the left button: in the strength modes the elements wholly inside the band
// are selected (each drag replacing the last selection) and highlighted; in the rebar mode
// the band selects nothing.
void RunCPMSelection(editors::DrawList& highlight);

// ---- the rebar placement dialog

struct BarSize {
  const char* item;
  const char* area;  // written into the area box; empty for "マニュアル設定"
};
std::span<const BarSize> BarSizes();
// The directions of a row from its first bar: "上", "下", "右", "左".
std::span<const char* const> BarDirections();
inline constexpr int kMaxBarsInRow = 20;

// The boxes of the dialog as the user left them.
struct BarRowEntry {
  std::string x, y, area, pitch;
  bool plural = false;    // "複数本入力" ticked
  std::string count;      // "本数"
  std::string direction;  // "方向"
};
// Turns the entries into proposed bars (CandidateBars, CandidateBarCount), every number read
// by the leading-number rule: one bar, or with "複数本入力" the chosen count (none chosen: no
// bar) spaced by the pitch in the chosen direction, every bar with the first bar's area.
// Without a direction every bar stands where the first does. Returns the count.
int BuildCandidateBars(const BarRowEntry& entry);

// ---- the bar file

inline constexpr const char* kBarNumberTooLargeMessage =
    "鉄筋デ－タファイルの鉄筋番号が範囲外です（鉄筋番号は500まで）。\rその行の前までの鉄筋を読み込みました。";

// "鉄筋デ－タファイルの読み込み": BasePath & ".bar" read into BarTable, BarCount the last
// number read; InputMode becomes "ReinforcingBar". A missing file gives "ファイルが見つかりま
// せん。" (title "ファイルエラ－"); a bar number outside 0..500 ends the load there with a
// message; any other failure ends it at the failing line without one. The rows read before
// a failure stay. Returns false on a failure.
bool LoadRebarFile();

// "鉄筋デ－タファイルの修正": BasePath & ".bar" opened in the worksheet review. A failure is
// shown in the error-number box. Returns true when the review is shown (the window closes).
bool ReviewRebarFile();

// ---- help

std::vector<std::string> CPMHelpLines();

}  // namespace stressinput
