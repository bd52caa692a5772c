#include "conditions/frmAmbient.h"
#include "conditions/frmTempRiseList.h"
#include "conditions/qt_condition_menus.h"
#include "conditions/thermal_run.h"
#include "model/time_steps.h"
#include "workflow/qt_main_window.h"
#include "workflow/qt_run_lock.h"
#include "workflow/qt_window_registry.h"

namespace conditions {

namespace {

void mnuAmbient_Click(QWidget* owner) {
  // Every way of setting the ambient temperature works on the steps: after "開く " their
  // calendar is read back first, and without one there is nothing to set.
  if (!workflow::FindOpenWindow<frmAmbient>() && !model::EnsureStepCalendar()) return;
  workflow::ShowWindow<frmAmbient>(owner);
}

void mnuTemperatureRise_Click(QWidget* owner) {
  if (PrepareTemperatureRise() == RiseOutcome::ShowTable) workflow::ShowWindow<frmTempRiseList>(owner);
}

void mnuSaveTempDat_Click() { SaveThermalData(); }

void mnuThermalCalcStart_Click(workflow::MainWindow& mainWindow) {
  if (ThermalRunActive()) return;
  workflow::RunLock lock(mainWindow);
  RunThermalAnalysisFromMenu();
}

}  // namespace

void ConnectAmbientRiseRunMenus(workflow::MainWindow& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuAmbient"), [w = mainWindow.widget()] { mnuAmbient_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuTemperatureRise"),
                         [w = mainWindow.widget()] { mnuTemperatureRise_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuSaveTempDat"), [] { mnuSaveTempDat_Click(); });
  mainWindow.connectMenu(QStringLiteral("mnuThermalCalcStart"), [w = &mainWindow] { mnuThermalCalcStart_Click(*w); });
}

}  // namespace conditions
