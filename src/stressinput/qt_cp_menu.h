#pragma once
// The main window's items that open the region selection and the CP mesh window: the CP
// chain's "メッシュ作成", "鉄筋設定" and "強度設定", and the mesh items of the surface and
// hybrid chains, the surface chain's "鉄筋設定", "強度設定" and the start of its program, and
// the "基本条件設定" of the three chains.
class QWidget;
class frmMDImain;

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

// Connects the items above.
void ConnectCPMenus(frmMDImain& mainWindow);

}  // namespace stressinput
