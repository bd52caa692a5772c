#pragma once
// The attribute editor's modes. One window serves every mode; the main window chooses the
// mode by setting InputMode before it opens the editor, and every handler of the editor
// reads InputMode afresh. What differs from mode to mode lives in the table below, so the
// window itself only wires its menus and canvas to these functions:
//   - the caption, what a completed drag selects, which pop-up items the right button leaves;
//   - the End ("終了"): which attribute files it writes (only when the mode's entered flag
//     says memory is newer than the file) and which workflow step it moves on to;
//   - the worksheet items that write a mode's file and open it for checking;
//   - the main window's handlers that load the mesh and prepare the model for a mode.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editors/drawing.h"
#include "editors/popup_items.h"
#include "model/model.h"
#include "workflow/menu_chain.h"

namespace editors {

inline constexpr const char* kInitialTempMode = "InitialTemp";
inline constexpr const char* kLiftMode = "Lift";
inline constexpr const char* kThermalMaterialMode = "ThermalMaterial";
inline constexpr const char* kFixMode = "Fix";
inline constexpr const char* kInputThermalDataMode = "InputThermalData";
inline constexpr const char* kCPMMeshMode = "CPMMesh";
inline constexpr const char* kSurfaceMeshMode = "SurfaceMesh";

enum class DragSelects { Nothing, Nodes, Elements, ElementsAndNodes };

// The attribute files written from memory, by an End or by a worksheet item.
enum class AttributeFile {
  InitialTemperatures,  // ".ini"
  LiftFiles,            // ".lf1" and ".lf2", always together
  HeatGenerationFlags,  // ".wk6"
  ThermalMaterials,     // ".mat"
};

struct BoundaryMode {
  std::string_view inputMode;
  std::vector<std::string_view> openedBy;  // the main window's items that open it
  std::string_view caption;
  DragSelects selects = DragSelects::Nothing;
  // False: the right button shows the pop-up as it stands.
  bool rightButtonHides = false;
  std::vector<std::string_view> visibleItems;  // pop-up items the right button leaves
  // The mode's "entered" flag, cleared when the editor opens in the mode; null when the
  // mode has none.
  int16_t model::ThermalMesh::*enteredFlag = nullptr;
  std::vector<AttributeFile> endFiles;  // written by the End when the flag is 1, in order
  std::optional<workflow::StepWriter> endChain;
};

// Every mode, in the order of the main window's chains.
const std::vector<BoundaryMode>& BoundaryModes();
// The row of an InputMode value (exact, with case); nullptr for a value no mode has.
const BoundaryMode* FindBoundaryMode(std::string_view inputMode);

// ---- the pop-up menu

// The pop-up's items in design order. The zoom submenu ("mnuZoom") comes last; its
// commands are the shared zoom and pan items.
std::span<const PopupItem> BoundaryPopupItems();

// The items the right button hides in a mode: every item the mode does not leave visible,
// except the zoom commands and "mnuInputThermalAll", which are never hidden themselves.
// Empty for "SurfaceMesh" and for an unknown mode. Hiding only: nothing is shown again.
std::vector<std::string_view> PopupItemsToHide(std::string_view inputMode);

// ---- opening

// The opening steps on the shared model: marks, supports and the selection allocated (and
// so cleared) at the capacities, the selection disarmed, the mode's entered flag cleared.
// Returns the caption (empty for an unknown mode).
std::string OpenBoundaryEditor();

// ---- the drag

// The hit tests a completed drag runs in the mode; highlights go to `highlight`.
void RunSelectionTests(std::string_view inputMode, DrawList& highlight);

// ---- the End ("終了")

inline constexpr const char* kCPMMeshGuidance =
    "領域が選択されていません。\r\rＣＰ法で計算する領域を選択してください。\r\r\rＣＰ法で計算する領域を取り出すには、"
    "\r\r①マウスの左ボタンを押しながらＣＰ法で計算する領域を選択してください。\r\r②マウスの右ボタンを押して、"
    "「ＣＰ法解析領域選択」をクリックします。";
inline constexpr const char* kSurfaceMeshNotice =
    "表面ひび割れ幅法の場合は、温度解析領域全体が表面ひび割れ幅法の解析領域となります。";

struct BoundaryEndPlan {
  bool guidance = false;  // "CPMMesh": the guidance message and nothing else
  std::vector<AttributeFile> writes;
  bool supportedNodes = false;  // "Fix": the supported-node list is built
  std::optional<workflow::StepWriter> chain;
  bool closes = true;  // marks and selection cleared, window closed
};
// What the End does in a mode, with the entered flags as they stand.
BoundaryEndPlan PlanBoundaryEnd(std::string_view inputMode);

// Writes one attribute file of the project (BasePath followed by its extension) from memory.
void WriteAttributeFile(AttributeFile file);

// The End on the shared model: the mode's files are written first (in "Fix" the supported-
// node list and the restrained mesh); a write that fails is shown and the End stops there
// (the workflow does not move on, marks stay, the window stays open), and so does a
// surface export whose question the user answers いいえ. Otherwise the workflow step is
// applied and the marks and selection are cleared. Returns true when the window is to close.
bool RunBoundaryEnd();

// NodeMark, NodeSupport, NodeSelected (nodes 1..NodeCount) and ElementMark, ElementSelected
// (elements 1..ElementCount) back to 0.
void ClearMarksAndSelection();

// The restraint mode's list of marked nodes: SupportedNodeCount, SupportedNodes and the
// X / Y flags of SupportRestraint from NodeSupport (1 X, 2 Y, 3 both; any other type
// restrains nothing). The list is sized by the mesh shown, which may pass the capacities.
void BuildSupportedNodeList();

// ---- the restraint mode ("Fix")

// Restraint codes of the restraint-direction dialog: fixed in X, in Y, in X and Y.
inline constexpr int16_t kRestrainX = 1;
inline constexpr int16_t kRestrainY = 2;
inline constexpr int16_t kRestrainXY = 3;

// The dialog's OK: every selected node takes `code` in NodeSupport (replacing what it had)
// and every node's NodeMark grows by its selection flag. A code outside 1..3 changes nothing
// and returns false: a node must never be marked without a direction.
bool ApplyRestraintDirection(int16_t code);

// The Fix End after the supported-node list: the crack-analysis mesh is loaded again from
// its generated files, each supported node's X and Y flags go to the first computational-
// node slot of CrackNodeFixX / CrackNodeFixY, and the restrained mesh (".nes") is written.
// A mesh that cannot be read, or that no longer matches the mesh shown, or a write that
// fails, is reported; the shown mesh's counts are then kept and false is returned.
bool WriteRestrainedSupports();

// ---- pop-up items

// The lift item's marks: every element's selection flag added to its mark. Raises 9 when
// the selection or the marks do not cover the mesh, 6 when a mark would overflow.
void RaiseLiftMarks();
inline constexpr const char* kNoLiftRegionMessage = "リフト設定を行う領域が選択されていません。";
inline constexpr const char* kNoLiftRegionTitle = "領域選択エラ－";

enum class WorksheetItem { InitialTempEdit, LiftEdit1, LiftEdit2, MaterialEdit };
// The worksheet check of a mode's file: the file is written first when the mode's entered
// flag is 1, then opened in the worksheet review. Any failure ends the item in the
// error-number box. Returns false when a failure was shown.
bool WorksheetCheck(WorksheetItem item);

// ---- help

// The help boxes of a mode, one list of lines per box (none in most modes).
std::vector<std::vector<std::string>> BoundaryHelp(std::string_view inputMode);

// ---- the main window's handlers

// "初期温度・温度固定境界", "打設リフト" and "材料特性値" (items "mnuInitialTemp", "mnuLift",
// "mnuMaterial"): the project prompt, the section mesh, the mode's arrays re-sized and
// cleared, InputMode, then `show` opens the editor. A failure of the prompt ends the handler
// in the file-error trap; a mesh that cannot be read is reported by the mesh reader and the
// editor is still shown with the mesh in memory. Returns false when the handler ended early.
bool RunAttributeModeHandler(std::string_view item, const std::function<void()>& show);

}  // namespace editors
