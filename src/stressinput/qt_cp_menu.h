#pragma once
// The main window's items of the CP, surface and hybrid chains that prepare their inputs:
// "基本条件設定", "メッシュ作成", "鉄筋設定", "強度設定" and the restraint item of each chain,
// the hybrid chain's "ﾊｲﾌﾞﾘｯﾄﾞ用ﾃﾞｰﾀ", and the starts of the surface and hybrid programs.
class QWidget;
namespace workflow {
class MainWindow;
}

namespace stressinput {

void mnuCP_Condition_Click(QWidget* owner);
void mnuSurface_Condition_Click(QWidget* owner);
void mnuHybridCP_Condition_Click(QWidget* owner);
void mnuCPMMesh_Click(QWidget* owner);
void mnuReinforcingBar_Click(QWidget* owner);
void mnuCPMMaterial_Click(QWidget* owner);
void mnuSurfaceMesh_Click(QWidget* owner);
void mnuSurfaceReinforcingBar_Click(QWidget* owner);
void mnuSurfaceMaterial_Click(QWidget* owner);
void mnuSurfaceCalcStart_Click();
void mnuHybridCPMesh_Click(QWidget* owner);
void mnuCPMFixCondition_Click(QWidget* owner);
void mnuSurfaceFixedCondition_Click(QWidget* owner);
void mnuHybridCPReinforcingBar_Click(QWidget* owner);
void mnuHybridCPMaterial_Click(QWidget* owner);
void mnuHybridCPFixCondition_Click(QWidget* owner);
void mnuHybridCP_Control_Click(QWidget* owner);
void mnuHybridCPCalcStart_Click();

// Connects the items above.
void ConnectCPMenus(workflow::MainWindow& mainWindow);

}  // namespace stressinput
