#pragma once
// The main window's items of the FEM crack-width chain, from "解析条件" to "温度デ－タの読み込み":
// each makes sure a project is chosen, prepares what its window works on and opens the
// window without waiting for it. The handlers move no workflow step themselves: the
// windows' OKs (and the ends of the editor's modes) enable the next item once their files
// are written.
#include <functional>
#include <span>
#include <string_view>

namespace femcrack {

enum class FEMItemKind {
  Condition,     // the model arrays cleared, then the prompt
  Dialog,        // the prompt only
  Fixed,         // the crack-analysis mesh loaded into the editor's mesh, no blocks, InputMode "Fix"
  Material,      // ElementProperty re-sized and cleared, then the prompt
  ThermalInput,  // the section mesh, lift dates and block corners, InputMode "InputThermalData"
};

struct FEMChainItem {
  std::string_view item;     // the main window's menu item
  std::string_view caption;  // its text
  FEMItemKind kind;
};

// "mnuFEMCondition", "mnuFEMCrossSection", "mnuMesh1", "mnuMesh2", "mnuPriority",
// "mnuFixed", "mnuFEMMaterial", "mnuTemperature", in menu order.
std::span<const FEMChainItem> FEMChainItems();
// The row of an item; a name missing from the table is a programming error (std::logic_error).
const FEMChainItem& FEMChainItemFor(std::string_view item);

// Copies the loaded crack-analysis mesh into the editor's mesh: NodeX, NodeY (0..NodeCount)
// and ElementNodes (0..ElementCount, 0..4), sized by the crack mesh and cleared first; row e
// takes the four geometric nodes and, in column 0, the material of crack element e.
void CopyCrackMeshToEditor();

// The handler of one item under the file-error trap: the project prompt when no project is
// chosen, the kind's steps, then `show` opens the window. A failure ends the handler there
// (the window not opened): a missing file shows "ファイルが見つかりません。", a short or
// malformed one the error-number box. The section mesh of "温度デ－タの読み込み" is reported by
// its reader and the editor still opens; a crack-analysis mesh that cannot be read ends
// "拘束条件" (its reader has said why), since restraints entered on it could not be written.
// Returns false when the handler ended early.
bool RunFEMChainHandler(std::string_view item, const std::function<void()>& show);

}  // namespace femcrack
