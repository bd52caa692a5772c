#pragma once
// The main window's items that prepare the CP method's inputs (and the mesh items of the
// surface and hybrid chains, which share them): each makes sure a project is chosen, loads
// what its window works on, sets InputMode, opens the window without waiting for it and
// moves the workflow on. The windows' own buttons never touch the main menu.
#include <functional>
#include <span>
#include <string_view>

#include "app/menu_chain.h"

namespace stressinput {

enum class CPItemKind {
  Conditions,  // nothing loaded; the conditions dialog works on the shared values only
  Mesh,        // the thermal model loaded; the attribute editor selects the region
  Rebar,       // the region mesh loaded; the CP mesh window places the bars
  Strength,    // the region mesh loaded and the manual table emptied; the CP mesh window sets strengths
  Restraint,   // the region mesh loaded (for the lift count); the restraint dialog
};

struct CPChainItem {
  std::string_view item;  // the main window's menu item
  CPItemKind kind;
  std::string_view inputMode;  // what the opened window edits (empty: left as it is)
  app::StepWriter chain;       // the workflow row written once the window is shown
};

// "mnuCP_Condition", "mnuCPMMesh", "mnuReinforcingBar", "mnuCPMMaterial", "mnuSurface_Condition",
// "mnuSurfaceMesh", "mnuHybridCP_Condition", "mnuHybridCPMesh", "mnuCPMFixCondition",
// "mnuSurfaceFixedCondition".
std::span<const CPChainItem> CPChainItems();
// The row of an item; a name missing from the table is a programming error (std::logic_error).
const CPChainItem& CPChainItemFor(std::string_view item);

// The handler of one item: the project prompt when no project is chosen, the kind's own
// steps, `show` opening the window, then (rebar) no bar registered and the workflow row.
// Runs under the file-error trap: a failure ends the handler there, the later steps (the
// workflow row among them) not done. A region mesh that cannot be read is reported by its
// loader and the window still opens. Returns false when the handler ended early.
bool RunCPChainHandler(std::string_view item, const std::function<void()>& show);

}  // namespace stressinput
