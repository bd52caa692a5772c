#include "femcrack/qt_fem_menu.h"

#include "editors/frmBoundary.h"
#include "femcrack/fem_chain.h"
#include "femcrack/frmFEM01_Condition.h"
#include "femcrack/frmFEM02_CrossSection.h"
#include "femcrack/frmFEM03_Mesh1.h"
#include "femcrack/frmFEM04_Mesh2.h"
#include "femcrack/frmFEM05_Priority.h"
#include "femcrack/frmFEMMaterial.h"
#include "workflow/qt_main_window.h"
#include "workflow/qt_window_registry.h"

namespace femcrack {
namespace {

// A dialog of the chain: one at a time; choosing the item again brings it to
// the front.
template <class W>
void Dialog(const char* item, QWidget* owner) {
  RunFEMChainHandler(item, [owner] { workflow::ShowWindow<W>(owner); });
}

}  // namespace

void mnuFEMCondition_Click(QWidget* owner) { Dialog<frmFEM01_Condition>("mnuFEMCondition", owner); }
void mnuFEMCrossSection_Click(QWidget* owner) { Dialog<frmFEM02_CrossSection>("mnuFEMCrossSection", owner); }
void mnuMesh1_Click(QWidget* owner) { Dialog<frmFEM03_Mesh1>("mnuMesh1", owner); }
void mnuMesh2_Click(QWidget* owner) { Dialog<frmFEM04_Mesh2>("mnuMesh2", owner); }
void mnuPriority_Click(QWidget* owner) { Dialog<frmFEM05_Priority>("mnuPriority", owner); }
void mnuFEMMaterial_Click(QWidget* owner) { Dialog<frmFEMMaterial>("mnuFEMMaterial", owner); }

void mnuFixed_Click(QWidget* owner) {
  RunFEMChainHandler("mnuFixed", [owner] { frmBoundary::Open(owner); });
}

void mnuTemperature_Click(QWidget* owner) {
  RunFEMChainHandler("mnuTemperature", [owner] { frmBoundary::Open(owner); });
}

void ConnectFEMMenus(workflow::MainWindow& mainWindow) {
  QWidget* w = mainWindow.widget();
  mainWindow.connectMenu(QStringLiteral("mnuFEMCondition"), [w] { mnuFEMCondition_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuFEMCrossSection"), [w] { mnuFEMCrossSection_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuMesh1"), [w] { mnuMesh1_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuMesh2"), [w] { mnuMesh2_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuPriority"), [w] { mnuPriority_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuFixed"), [w] { mnuFixed_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuFEMMaterial"), [w] { mnuFEMMaterial_Click(w); });
  mainWindow.connectMenu(QStringLiteral("mnuTemperature"), [w] { mnuTemperature_Click(w); });
}

}  // namespace femcrack
