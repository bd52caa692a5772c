#pragma once
// The main window's items of the FEM crack-width chain, "解析条件" to "温度デ－タの読み込み":
// each runs its handler (femcrack/fem_chain.h) and opens its window.
class QWidget;
namespace workflow {
class MainWindow;
}

namespace femcrack {

void mnuFEMCondition_Click(QWidget* owner);
void mnuFEMCrossSection_Click(QWidget* owner);
void mnuMesh1_Click(QWidget* owner);
void mnuMesh2_Click(QWidget* owner);
void mnuPriority_Click(QWidget* owner);
void mnuFixed_Click(QWidget* owner);
void mnuFEMMaterial_Click(QWidget* owner);
void mnuTemperature_Click(QWidget* owner);

// Connects the eight items above.
void ConnectFEMMenus(workflow::MainWindow& mainWindow);

}  // namespace femcrack
