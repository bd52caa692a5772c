#include "editors/qt_thermal_menu.h"

#include "app/frmMDImain.h"
#include "app/project_prompt.h"
#include "conditions/qt_condition_menus.h"
#include "editors/boundary_modes.h"
#include "editors/frmBlock.h"
#include "editors/frmBoundary.h"
#include "editors/qt_window_registry.h"

namespace editors {

void mnuThermalMesh_Click(QWidget* owner) {
  app::RunWithFileErrorHandler([owner] {
    app::ProjectFilePrompt("mnuThermalMesh");
    ShowWindow<frmBlock>(owner);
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

void ConnectSectionEditorMenus(frmMDImain& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuThermalMesh"), [w = &mainWindow] { mnuThermalMesh_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuInitialTemp"), [w = &mainWindow] { mnuInitialTemp_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuLift"), [w = &mainWindow] { mnuLift_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuMaterial"), [w = &mainWindow] { mnuMaterial_Click(w); });
  conditions::ConnectThermalConditionMenus(mainWindow);
}

}  // namespace editors
