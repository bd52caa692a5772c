#include "femcrack/qt_fem_run_menu.h"

#include "conditions/thermal_run.h"
#include "cp/cp_run.h"
#include "femcrack/fem_run.h"
#include "platform/ui.h"
#include "workflow/project_prompt.h"
#include "workflow/qt_main_window.h"
#include "workflow/qt_run_lock.h"

namespace femcrack {

void mnuFEMCalcStart_Click(workflow::MainWindow& mainWindow) {
  if (FEMRunActive() || cp::CPRunActive() || conditions::ThermalRunActive()) return;
  if (!workflow::RunWithFileErrorHandler([] { workflow::ProjectFilePrompt("mnuFEMCalcStart"); })) return;
  FEMRunOutcome outcome;
  {
    workflow::RunLock lock(mainWindow);
    outcome = RunFEMCrackAnalysis();
  }
  if (outcome == FEMRunOutcome::Finished)
    platform::UI().MessageBox(kFEMRunFinishedMessage, platform::MsgButtons::OK, platform::MsgIcon::None, {});
}

void ConnectFEMRunMenu(workflow::MainWindow& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuFEMCalcStart"), [w = &mainWindow] { mnuFEMCalcStart_Click(*w); });
}

}  // namespace femcrack
