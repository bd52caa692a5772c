#include "cp/qt_cp_run_menu.h"

#include "app/frmMDImain.h"
#include "app/project_prompt.h"
#include "conditions/qt_run_lock.h"
#include "conditions/thermal_run.h"
#include "cp/cp_run.h"

namespace cp {

void mnuCPMCalcStart_Click(frmMDImain& mainWindow) {
  if (CPRunActive() || conditions::ThermalRunActive()) return;
  if (!app::RunWithFileErrorHandler([] { app::ProjectFilePrompt("mnuCPMCalcStart"); })) return;
  conditions::RunLock lock(mainWindow);
  RunCPMAnalysis();
}

void ConnectCPRunMenu(frmMDImain& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuCPMCalcStart"), [w = &mainWindow] { mnuCPMCalcStart_Click(*w); });
}

}  // namespace cp
