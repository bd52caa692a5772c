#include <QAction>
#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

#include "app/frmMDImain.h"
#include "conditions/frmAmbient.h"
#include "conditions/frmTempRiseList.h"
#include "conditions/qt_condition_menus.h"
#include "conditions/thermal_run.h"
#include "editors/qt_window_registry.h"
#include "model/time_steps.h"

namespace conditions {

namespace {

// While the heat run holds the event loop (its message boxes let events through), the
// items that would start another run or change the model it works on are disabled; each
// gets back the state it had.
class RunLock {
 public:
  explicit RunLock(frmMDImain& mainWindow) {
    for (std::string_view name : RunLockedItems()) {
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

void mnuAmbient_Click(QWidget* owner) {
  // Every way of setting the ambient temperature works on the steps: after "開く " their
  // calendar is read back first, and without one there is nothing to set.
  if (!editors::FindOpenWindow<frmAmbient>() && !model::EnsureStepCalendar()) return;
  editors::ShowWindow<frmAmbient>(owner);
}

void mnuTemperatureRise_Click(QWidget* owner) {
  if (PrepareTemperatureRise() == RiseOutcome::ShowTable) editors::ShowWindow<frmTempRiseList>(owner);
}

void mnuSaveTempDat_Click() { SaveThermalData(); }

void mnuThermalCalcStart_Click(frmMDImain& mainWindow) {
  if (ThermalRunActive()) return;
  RunLock lock(mainWindow);
  RunThermalAnalysisFromMenu();
}

}  // namespace

void ConnectAmbientRiseRunMenus(frmMDImain& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuAmbient"), [w = &mainWindow] { mnuAmbient_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuTemperatureRise"), [w = &mainWindow] { mnuTemperatureRise_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuSaveTempDat"), [] { mnuSaveTempDat_Click(); });
  mainWindow.connectMenu(QStringLiteral("mnuThermalCalcStart"), [w = &mainWindow] { mnuThermalCalcStart_Click(*w); });
}

}  // namespace conditions
