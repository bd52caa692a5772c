#include "femcrack/qt_fem_run_menu.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <string_view>
#include <utility>
#include <vector>

#include "app/frmMDImain.h"
#include "app/project_prompt.h"
#include "conditions/thermal_run.h"
#include "cp/cp_run.h"
#include "femcrack/fem_run.h"
#include "platform/ui.h"

namespace femcrack {

namespace {

// While the run lets events through, the items that would start another run or change the
// model it reads are disabled; each gets its own state back when the run ends.
class RunLock {
 public:
  explicit RunLock(frmMDImain& mainWindow) {
    for (std::string_view name : conditions::RunLockedItems()) {
      QAction* action = mainWindow.menuAction(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
      if (!action) continue;
      held_.emplace_back(action, action->isEnabled());
      action->setEnabled(false);
    }
  }
  ~RunLock() {
    for (auto& [action, enabled] : held_)
      if (action) action->setEnabled(enabled);
  }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  std::vector<std::pair<QPointer<QAction>, bool>> held_;
};

}  // namespace

void mnuFEMCalcStart_Click(frmMDImain& mainWindow) {
  if (FEMRunActive() || cp::CPRunActive() || conditions::ThermalRunActive()) return;
  if (!app::RunWithFileErrorHandler([] { app::ProjectFilePrompt("mnuFEMCalcStart"); })) return;
  FEMRunOutcome outcome;
  {
    RunLock lock(mainWindow);
    outcome = RunFEMCrackAnalysis();
  }
  if (outcome == FEMRunOutcome::Finished)
    platform::UI().MessageBox(kFEMRunFinishedMessage, platform::MsgButtons::OK, platform::MsgIcon::None, {});
}

void ConnectFEMRunMenu(frmMDImain& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuFEMCalcStart"), [w = &mainWindow] { mnuFEMCalcStart_Click(*w); });
}

}  // namespace femcrack
