#include "conditions/qt_condition_menus.h"

namespace conditions {

void ConnectThermalConditionMenus(frmMDImain& mainWindow) {
  ConnectConductivityMenu(mainWindow);
  ConnectStepMenus(mainWindow);
  ConnectAmbientRiseRunMenus(mainWindow);
}

}  // namespace conditions
