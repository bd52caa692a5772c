#include "editors/qt_thermal_menu.h"

#include "conditions/qt_condition_menus.h"
#include "editors/boundary_modes.h"
#include "editors/frmBlock.h"
#include "editors/frmBoundary.h"
#include "editors/frmConductivity.h"
#include "editors/heat_transfer_edges.h"
#include "workflow/project_prompt.h"
#include "workflow/qt_main_window.h"
#include "workflow/qt_window_registry.h"

namespace editors {

void mnuThermalMesh_Click(QWidget* owner) {
  workflow::RunWithFileErrorHandler([owner] {
    workflow::ProjectFilePrompt("mnuThermalMesh");
    workflow::ShowWindow<frmBlock>(owner);
  });
}

void mnuInitialTemp_Click(QWidget* owner) {
  RunAttributeModeHandler("mnuInitialTemp", [owner] { frmBoundary::Open(owner); });
}

void mnuLift_Click(QWidget* owner) {
  RunAttributeModeHandler("mnuLift", [owner] { frmBoundary::Open(owner); });
}

void mnuMaterial_Click(QWidget* owner) {
  RunAttributeModeHandler("mnuMaterial", [owner] { frmBoundary::Open(owner); });
}

void ConnectSectionEditorMenus(workflow::MainWindow& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuThermalMesh"), [w = mainWindow.widget()] { mnuThermalMesh_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuInitialTemp"), [w = mainWindow.widget()] { mnuInitialTemp_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuLift"), [w = mainWindow.widget()] { mnuLift_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuMaterial"), [w = mainWindow.widget()] { mnuMaterial_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuThermalConductivity"),
                         [w = mainWindow.widget()] { RunConductivityHandler([w] { frmConductivity::Open(w); }); });
  conditions::ConnectThermalConditionMenus(mainWindow);
}

}  // namespace editors
