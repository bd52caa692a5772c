#pragma once
// The main window's items that prepare the CP method's inputs (and the mesh items of the
// surface and hybrid chains, which share them): each makes sure a project is chosen, loads
// what its window works on, sets InputMode, opens the window without waiting for it and
// moves the workflow on. The windows' own buttons never touch the main menu.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "workflow/menu_chain.h"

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
  workflow::StepWriter chain;  // the workflow row written once the window is shown
};

// "mnuCP_Condition", "mnuCPMMesh", "mnuReinforcingBar", "mnuCPMMaterial", "mnuSurface_Condition",
// "mnuSurfaceMesh", "mnuSurfaceReinforcingBar", "mnuSurfaceMaterial", "mnuHybridCP_Condition", "mnuHybridCPMesh",
// "mnuHybridCPReinforcingBar", "mnuHybridCPMaterial", "mnuCPMFixCondition", "mnuSurfaceFixedCondition",
// "mnuHybridCPFixCondition".
std::span<const CPChainItem> CPChainItems();
// The row of an item; a name missing from the table is a programming error (std::logic_error).
const CPChainItem& CPChainItemFor(std::string_view item);

// The handler of one item: the project prompt when no project is chosen, the kind's own
// steps, `show` opening the window, then (rebar) no bar registered and the workflow row.
// Runs under the file-error trap: a failure ends the handler there, the later steps (the
// workflow row among them) not done. A region mesh that cannot be read is reported by its
// loader and the window still opens. Returns false when the handler ended early.
bool RunCPChainHandler(std::string_view item, const std::function<void()>& show);

// The surface method runs in its own program, which learns the project from two one-line
// files: platform::SurfacePathFile(), in the user's own folder, holds the project folder, and
// "title.dat" in that folder the project's name (the base path's last component).
inline constexpr const char* kSurfaceProgram = "orvellac.exe";
inline constexpr const char* kSurfaceTitleFile = "title.dat";
// The text of the box (titled "ファイルエラ－") that reports a program the platform cannot
// find: the file-error text, then the program named as an external one.
std::string MissingProgramText(const std::string& program);

struct SurfaceProject {
  std::string folder;  // the base path up to its last separator ("" for a project in "/")
  std::string name;    // the rest
};
SurfaceProject SplitSurfaceProject(const std::string& basePath);

// "表面ひび割れ幅解析": the project prompt when no project is chosen, ProjectFolder set, both
// files written, the program started without waiting. Under the file-error trap: a file
// that cannot be written is reported with the error-number box and nothing is started; a
// program that cannot be started is named, as an external program not included with
// Vardelo2, after both files are written. Returns false when the start ended early. Moves no item of the workflow.
// The folder link is the user's alone (platform::WritePrivateTextFile). Tests give a folder
// link of their own in place of the user's.
bool StartSurfaceProgram(const std::string& folderLink = platform::SurfacePathFile());

// "ﾊｲﾌﾞﾘｯﾄﾞ用ﾃﾞｰﾀ": the project prompt ("*.par") when no project is chosen, the model arrays
// made anew, `show` opening the control window (which reads the region mesh and the control
// file itself), then the start item enabled. Under the file-error trap.
bool RunHybridControlHandler(const std::function<void()>& show);

// The hybrid CP/FEM method runs in its own program, started with the base path as its one
// argument, in double quotes so that a path with blanks stays one argument.
inline constexpr const char* kHybridProgram = "tessarin.exe";
std::string HybridCommandArguments(const std::string& basePath);

// "ﾊｲﾌﾞﾘｯﾄﾞCP/FEM解析": the project prompt when no project is chosen, the CP data set read
// (indexes 0..10) and listed, the program started without waiting. A data set that cannot
// be read whole is named file by file in a message and nothing is listed or started; a
// program that cannot be started is named, as for the surface method, after the listing is
// written. Returns true when the program was started. Moves no item of the workflow.
bool StartHybridProgram();

}  // namespace stressinput
