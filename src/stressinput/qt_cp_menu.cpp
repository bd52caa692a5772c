#include "stressinput/qt_cp_menu.h"

#include "editors/frmBoundary.h"
#include "stressinput/cp_chain.h"
#include "stressinput/frmCPM.h"
#include "stressinput/frmCP_Condition.h"
#include "stressinput/frmHybridCP_Control.h"
#include "stressinput/frmRNRM.h"
#include "stressinput/frmSurface_Condition.h"
#include "workflow/qt_main_window.h"

namespace stressinput {

void mnuCP_Condition_Click(QWidget* owner) {
  RunCPChainHandler("mnuCP_Condition", [owner] { frmCP_Condition::Open(owner); });
}

void mnuSurface_Condition_Click(QWidget* owner) {
  RunCPChainHandler("mnuSurface_Condition", [owner] { frmSurface_Condition::Open(owner); });
}

void mnuHybridCP_Condition_Click(QWidget* owner) {
  RunCPChainHandler("mnuHybridCP_Condition", [owner] { frmCP_Condition::Open(owner); });
}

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

void mnuSurfaceReinforcingBar_Click(QWidget* owner) {
  RunCPChainHandler("mnuSurfaceReinforcingBar", [owner] { frmCPM::Open(owner); });
}

void mnuSurfaceMaterial_Click(QWidget* owner) {
  RunCPChainHandler("mnuSurfaceMaterial", [owner] { frmCPM::Open(owner); });
}

void mnuSurfaceCalcStart_Click() { StartSurfaceProgram(); }

void mnuHybridCPMesh_Click(QWidget* owner) {
  RunCPChainHandler("mnuHybridCPMesh", [owner] { frmBoundary::Open(owner); });
}

void mnuHybridCPReinforcingBar_Click(QWidget* owner) {
  RunCPChainHandler("mnuHybridCPReinforcingBar", [owner] { frmCPM::Open(owner); });
}

void mnuHybridCPMaterial_Click(QWidget* owner) {
  RunCPChainHandler("mnuHybridCPMaterial", [owner] { frmCPM::Open(owner); });
}

void mnuHybridCPFixCondition_Click(QWidget* owner) {
  RunCPChainHandler("mnuHybridCPFixCondition", [owner] { frmRNRM::Open(owner); });
}

void mnuHybridCP_Control_Click(QWidget* owner) {
  RunHybridControlHandler([owner] { frmHybridCP_Control::Open(owner); });
}

void mnuHybridCPCalcStart_Click() { StartHybridProgram(); }

void mnuCPMFixCondition_Click(QWidget* owner) {
  RunCPChainHandler("mnuCPMFixCondition", [owner] { frmRNRM::Open(owner); });
}

void mnuSurfaceFixedCondition_Click(QWidget* owner) {
  RunCPChainHandler("mnuSurfaceFixedCondition", [owner] { frmRNRM::Open(owner); });
}

void ConnectCPMenus(workflow::MainWindow& mainWindow) {
  QWidget* w = mainWindow.widget();
  mainWindow.connectMenu(QStringLiteral("mnuCP_Condition"), [w] { mnuCP_Condition_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuSurface_Condition"), [w] { mnuSurface_Condition_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuHybridCP_Condition"), [w] { mnuHybridCP_Condition_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuCPMMesh"), [w] { mnuCPMMesh_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuReinforcingBar"), [w] { mnuReinforcingBar_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuCPMMaterial"), [w] { mnuCPMMaterial_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuSurfaceMesh"), [w] { mnuSurfaceMesh_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuSurfaceReinforcingBar"), [w] { mnuSurfaceReinforcingBar_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuSurfaceMaterial"), [w] { mnuSurfaceMaterial_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuSurfaceCalcStart"), [] { mnuSurfaceCalcStart_Click(); });
  mainWindow.connectMenu(QStringLiteral("mnuHybridCPMesh"), [w] { mnuHybridCPMesh_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuHybridCPReinforcingBar"), [w] { mnuHybridCPReinforcingBar_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuHybridCPMaterial"), [w] { mnuHybridCPMaterial_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuHybridCPFixCondition"), [w] { mnuHybridCPFixCondition_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuHybridCP_Control"), [w] { mnuHybridCP_Control_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuHybridCPCalcStart"), [] { mnuHybridCPCalcStart_Click(); });
  mainWindow.connectMenu(QStringLiteral("mnuCPMFixCondition"), [w] { mnuCPMFixCondition_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuSurfaceFixedCondition"), [w] { mnuSurfaceFixedCondition_Click(w); });
}

}  // namespace stressinput
