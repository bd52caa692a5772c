#pragma once
// What the picture window does for each picture mode, as data: the readers its loading
// runs, its caption, the menu items it hides, the all-period map paired with it and the
// drawer of one step. The window, the step dialog and the maxima list look their mode up
// here instead of each keeping its own chain of comparisons.
#include <optional>
#include <span>
#include <string_view>

namespace pictures {

// The readers of loading, in the order a mode runs them.
enum class Reader {
  PictureMesh,           // ReadPictureMesh
  FEMStressMesh,         // the FEM crack-width mesh, every corner copied
  FEMStressMeshInRange,  // the same, corners whose node exceeds NodeCount skipped
  TemperatureHistory,    // ReadTemperatureHistory
  MaxTemp,               // ReadMaxTemp
  Displacement,          // ReadDisplacement
  Stress,                // ReadStress
  MaxStressF,            // ReadMaxStressF
  FEMCrackIndex,         // ReadFEMCrackIndex
  CPMStress,             // ReadCPMStress
  MaxStressC,            // ReadMaxStressC
  HyCPStress,            // ReadHyCPPost with itype 0
  HyCPCrackWidth,        // ReadHyCPPost with itype 1
  SurfaceCrackIndex,     // ReadSurfaceCrackIndex
};

// The drawers of the window.
enum class Drawer {
  None,
  PictureMesh,    // DrawPictureMesh
  ThermalColor,   // DrawThermalColor
  CPStressColor,  // DrawCPStressColor
  CPMCrackIndex,  // DrawCPMCrackIndex
  Deformation,    // DrawDeformation
  StressColor,    // DrawStressColor
  StressArrow,    // DrawStressArrow
  FEMCrackIndex,  // DrawFEMCrackIndex
  MaxTemp,        // DrawMaxTemp
  MaxStressF,     // DrawMaxStressF
  MaxStressC,     // DrawMaxStressC
  MaxCrackF,      // DrawMaxCrackF
  MaxCrackC,      // DrawMaxCrackC
};

// The menu items a mode hides (their control names).
enum class ItemSet { None, Mesh, Step, Temperature, Stress, Crack };

struct ModeRow {
  std::string_view mode;         // PictureMode
  std::string_view maxViewMode;  // the MaxViewMode paired with it; empty: none
  Drawer maxDrawer;              // the all-period map drawn while that value holds
  std::string_view caption;      // the window's caption
  ItemSet hidden;
  Drawer stepDrawer;  // the picture of the mode (of PictureStep for the per-step ones)
};

// MaxViewMode values.
inline constexpr std::string_view kMaxViewTemperature = "Temperature";
inline constexpr std::string_view kMaxViewStress = "Stress";
inline constexpr std::string_view kMaxViewCrack = "Crack";

// The readers loading runs for a mode, in order (none for a mode it does not know).
std::span<const Reader> LoadingSteps(std::string_view pictureMode);

// The redraw row of a mode; nullptr for a mode that has none ("SurfaceCrackIndex", an
// unknown value).
const ModeRow* FindModeRow(std::string_view pictureMode);

// The control names of an item set, menu and pop-up items and separators alike.
std::span<const std::string_view> ItemsOf(ItemSet set);

// The drawer a redraw (and the zoom and pan items) calls: the paired map while MaxViewMode
// holds the mode's paired value, otherwise the mode's own picture; None without a row.
Drawer RedrawDrawer(std::string_view pictureMode, std::string_view maxViewMode);
// True when MaxViewMode selects the mode's all-period map.
bool ShowsMaxMap(std::string_view pictureMode, std::string_view maxViewMode);

// The drawer the step dialog's OK and animation call: the per-step picture of the mode;
// None for the mesh modes and unknown values.
Drawer StepDialogDrawer(std::string_view pictureMode);

// Whose steps a mode's pictures are drawn for, and so which steps the step dialog lists:
// the heat analysis's, or the CP run's (the CP and hybrid modes), whose step k is the CP
// run's step k from the placing of its region's first lift.
enum class StepSource { Thermal, Region };
StepSource StepSourceOf(std::string_view pictureMode);

// The map the maxima list's "分布の表示" draws; None for a mode without one.
Drawer MaxListDrawer(std::string_view pictureMode);

// The window's menu tree, in menu order, for building it and for the tests.
struct PictureMenuItem {
  int level;                 // 0 menu bar, 1 item of a menu (or of the pop-up), 2 of a submenu
  std::string_view name;     // control name
  std::string_view caption;  // "-" for a separator
  bool submenu;
};
std::span<const PictureMenuItem> PictureMenuTree();
// The pop-up's items (under mnuPopup), in menu order; the zoom submenu is the window's
// shared one.
std::span<const PictureMenuItem> PicturePopupTree();

// The picture items of the main window's "解析結果" menu and the PictureMode each writes.
// "応力分布" and "ひび割れ領域" of the surface menu are not among them: they do nothing.
struct PictureItem {
  std::string_view item;   // menu item (and file-prompt row)
  std::string_view value;  // PictureMode
};
std::span<const PictureItem> PictureItems();

// The number at the start of a magnification answer ("2.5倍" gives 2.5); nothing when the
// answer holds no positive number (Cancel, text, 0), so that the drawers never divide by 0.
std::optional<double> MagnificationFromAnswer(std::string_view answer);

// One answer to the element-range boxes: the whole number it reads as (rounded down), or
// nothing when it is no number or lies outside 16 bits (the box is shown again).
std::optional<int> ElementNumberFromAnswer(std::string_view answer);
// A range bound brought into 1..total: below 1 it becomes 1, then above the total the total
// (so a mesh of no elements gives 0).
int ClampElementNumber(int number, int total);

}  // namespace pictures
