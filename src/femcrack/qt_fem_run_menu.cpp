#include "femcrack/qt_fem_run_menu.h"

#include "app/frmMDImain.h"
#include "app/project_prompt.h"
#include "conditions/qt_run_lock.h"
#include "conditions/thermal_run.h"
#include "cp/cp_run.h"
#include "femcrack/fem_run.h"
#include "platform/ui.h"

namespace femcrack {

void mnuFEMCalcStart_Click(frmMDImain& mainWindow) {
  if (FEMRunActive() || cp::CPRunActive() || conditions::ThermalRunActive()) return;
  if (!app::RunWithFileErrorHandler([] { app::ProjectFilePrompt("mnuFEMCalcStart"); })) return;
  FEMRunOutcome outcome;
  {
    conditions::RunLock lock(mainWindow);
    outcome = RunFEMCrackAnalysis();
  }
  if (outcome == FEMRunOutcome::Finished)
    platform::UI().MessageBox(kFEMRunFinishedMessage, platform::MsgButtons::OK, platform::MsgIcon::None, {});
}

void ConnectFEMRunMenu(frmMDImain& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuFEMCalcStart"), [w = &mainWindow] { mnuFEMCalcStart_Click(*w); });
}

}  // namespace femcrack
