#include "app/frmMDImain.h"
#include "conditions/frmAmbient.h"
#include "conditions/frmTempRiseList.h"
#include "conditions/qt_condition_menus.h"
#include "conditions/qt_run_lock.h"
#include "conditions/thermal_run.h"
#include "editors/qt_window_registry.h"
#include "model/time_steps.h"

namespace conditions {

namespace {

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
