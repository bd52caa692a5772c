#pragma once
// The attribute editor: the current mesh, selected with a rubber band, given its attributes
// through the dialogs of the pop-up menu; "終了" writes the mode's files and moves the
// workflow on. The mode (InputMode) is chosen by the main window before it opens the
// editor; what each mode does is the table of editors/boundary_modes.h.
#include "editors/qt_mesh_editor.h"

class frmBoundary : public editors::MeshEditorWindow {
  Q_OBJECT
 public:
  explicit frmBoundary(QWidget* owner = nullptr);

  // Shows the editor for the current InputMode. An editor already open is started afresh
  // for the mode (caption, entered flag, marks, pop-up items, selection) and brought to the
  // front, so a new mode never inherits the last one's state.
  static frmBoundary* Open(QWidget* owner);

  // The element mesh view with the marks of the mode.
  void DrawElementMesh() override;

  void Form_Load();
  void MeshEnd_Click();
  void mnuHelp_Click();
  void mnuInitialTemp_Click();
  void mnuInitialTempEdit_Click();
  void mnuLift_Click();
  void mnuLiftEdit1_Click();
  void mnuLiftEdit2_Click();
  void mnuMaterial_Click();
  void mnuMaterialEdit_Click();
  // "ＣＰ法解析領域選択": the selected region exported for the CP and hybrid methods.
  void mnuCPMMeshSelect_Click();
  // "固定条件の設定": the restraint direction of the selected nodes.
  void mnuFix_Click();
  // "材料特性値の設定": the material dialog of the crack-width analysis, not waited for.
  void mnuStressMaterial_Click();
  // The element temperatures of the crack analysis, from the selected nodes' level means or
  // from the nodes as they are; the window closes once they are written.
  void mnuInputThermalAverage_Click();
  void mnuInputThermalAll_Click();

 protected:
  // Forgets the selection and redraws; the surface mesh mode only says so and ends.
  void GotFocus() override;
  // The right button hides the items the mode does not use.
  void PreparePopup() override;

 private:
  // The user kept the CP region when the surface export asked.
  bool surfaceKept_ = false;
};
