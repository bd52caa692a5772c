#include "conditions/qt_step_menu.h"

#include "conditions/frmStep.h"
#include "conditions/qt_condition_menus.h"
#include "model/attribute_files.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "model/section_mesh.h"
#include "workflow/project_prompt.h"
#include "workflow/qt_main_window.h"
#include "workflow/qt_window_registry.h"

namespace conditions {

void mnuStep_Click(QWidget* owner) {
  model::WithErrorNumberBox([owner] {
    workflow::ProjectFilePrompt("mnuStep");
    model::ThermalMesh& m = model::Model();
    m.MeshFileName = m.BasePath + ".wme";
    // The mesh reader reports its own failure; the lifts are read whatever it left.
    (void)model::ReadSectionMesh();
    m.LiftCount = model::ReadElementLifts(m.BasePath + model::kElementLiftsExt, m.ElementCount);
    model::ReadLiftParameters(m.BasePath + model::kLiftParametersExt, m.LiftCount);
    workflow::ShowWindow<frmStep>(owner);
  });
}

void ConnectStepMenus(workflow::MainWindow& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuStep"), [w = mainWindow.widget()] { mnuStep_Click(w); });
}

}  // namespace conditions
