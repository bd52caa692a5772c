#include "cp/qt_cp_run_menu.h"

#include "conditions/thermal_run.h"
#include "cp/cp_run.h"
#include "workflow/project_prompt.h"
#include "workflow/qt_main_window.h"
#include "workflow/qt_run_lock.h"

namespace cp {

void mnuCPMCalcStart_Click(workflow::MainWindow& mainWindow) {
  if (CPRunActive() || conditions::ThermalRunActive()) return;
  if (!workflow::RunWithFileErrorHandler([] { workflow::ProjectFilePrompt("mnuCPMCalcStart"); })) return;
  workflow::RunLock lock(mainWindow);
  RunCPMAnalysis();
}

void ConnectCPRunMenu(workflow::MainWindow& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuCPMCalcStart"), [w = &mainWindow] { mnuCPMCalcStart_Click(*w); });
}

}  // namespace cp
