#pragma once
// The thermal chain's items of the main window that open the section editors and the
// attribute editor.
class QWidget;
namespace workflow {
class MainWindow;
}

namespace editors {

// "メッシュ作成": asks for the project when none is chosen yet, then shows the block-count
// dialog (or brings the open one to the front). `owner` owns the dialogs of the chain.
void mnuThermalMesh_Click(QWidget* owner);

// "初期温度・温度固定境界", "打設リフト", "材料特性値": the project, the section mesh and the
// mode's arrays, then the attribute editor in the mode (started afresh when it is open).
void mnuInitialTemp_Click(QWidget* owner);
void mnuLift_Click(QWidget* owner);
void mnuMaterial_Click(QWidget* owner);

// Connects the main window's thermal-chain items: the section and attribute editors and
// the heat-transfer edges, then the condition windows, the deck and the heat run that
// follow them.
void ConnectSectionEditorMenus(workflow::MainWindow& mainWindow);

}  // namespace editors
