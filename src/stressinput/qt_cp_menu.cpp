#include "stressinput/qt_cp_menu.h"

#include "app/frmMDImain.h"
#include "editors/frmBoundary.h"
#include "stressinput/cp_chain.h"
#include "stressinput/frmCPM.h"

namespace stressinput {

void mnuCPMMesh_Click(QWidget* owner) {
  RunCPChainHandler("mnuCPMMesh", [owner] { frmBoundary::Open(owner); });
}

void mnuReinforcingBar_Click(QWidget* owner) {
  RunCPChainHandler("mnuReinforcingBar", [owner] { frmCPM::Open(owner); });
}

void mnuCPMMaterial_Click(QWidget* owner) {
  RunCPChainHandler("mnuCPMMaterial", [owner] { frmCPM::Open(owner); });
}

void mnuSurfaceMesh_Click(QWidget* owner) {
  // The editor exports the whole mesh as soon as it gains the focus in this mode.
  RunCPChainHandler("mnuSurfaceMesh", [owner] { frmBoundary::Open(owner); });
}

void mnuHybridCPMesh_Click(QWidget* owner) {
  RunCPChainHandler("mnuHybridCPMesh", [owner] { frmBoundary::Open(owner); });
}

void ConnectCPMenus(frmMDImain& mainWindow) {
  frmMDImain* w = &mainWindow;
  mainWindow.connectMenu(QStringLiteral("mnuCPMMesh"), [w] { mnuCPMMesh_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuReinforcingBar"), [w] { mnuReinforcingBar_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuCPMMaterial"), [w] { mnuCPMMaterial_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuSurfaceMesh"), [w] { mnuSurfaceMesh_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuHybridCPMesh"), [w] { mnuHybridCPMesh_Click(w); });
}

}  // namespace stressinput
