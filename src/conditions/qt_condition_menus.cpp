#include "conditions/qt_condition_menus.h"

namespace conditions {

void ConnectThermalConditionMenus(workflow::MainWindow& mainWindow) {
  ConnectStepMenus(mainWindow);
  ConnectAmbientRiseRunMenus(mainWindow);
}

}  // namespace conditions
