#include "cp/qt_cp_run_menu.h"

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

namespace cp {

namespace {

// While the run holds the event loop (its boxes let events through), the items that would
// start another run or change the model it works on are disabled; each gets back its state.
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

void mnuCPMCalcStart_Click(frmMDImain& mainWindow) {
  if (CPRunActive() || conditions::ThermalRunActive()) return;
  if (!app::RunWithFileErrorHandler([] { app::ProjectFilePrompt("mnuCPMCalcStart"); })) return;
  RunLock lock(mainWindow);
  RunCPMAnalysis();
}

void ConnectCPRunMenu(frmMDImain& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuCPMCalcStart"), [w = &mainWindow] { mnuCPMCalcStart_Click(*w); });
}

}  // namespace cp
