#include "app/frmMDImain.h"
#include "conditions/qt_condition_menus.h"
#include "editors/frmConductivity.h"
#include "editors/heat_transfer_edges.h"

namespace conditions {

void ConnectConductivityMenu(frmMDImain& mainWindow) {
  mainWindow.connectMenu(QStringLiteral("mnuThermalConductivity"),
                         [w = &mainWindow] { editors::RunConductivityHandler([w] { frmConductivity::Open(w); }); });
}

}  // namespace conditions
