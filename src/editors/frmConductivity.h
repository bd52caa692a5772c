#pragma once
// The heat-transfer edge editor: lift by lift, the element sides that exchange heat with the
// air are picked with a rubber band and handed to the coefficient dialog from the pop-up;
// "次のリフトに進む" past the last lift, or "終了", writes every lift's table and moves the
// workflow on. What it does to the model is editors/heat_transfer_edges.h.
#include "editors/qt_mesh_editor.h"

class frmConductivity : public editors::MeshEditorWindow {
  Q_OBJECT
 public:
  explicit frmConductivity(QWidget* owner = nullptr);

  // Shows the editor; one already open starts afresh (empty tables, lift BoundaryLift).
  static frmConductivity* Open(QWidget* owner);

  // The current lift's picture; forgets the pick.
  void DrawElementMesh() override;
  // The edge test of the band just released; highlights the picked sides.
  void LineOutInCheck();

  void Form_Load();
  void mnuConductivity_Click();
  void mnuNextLift1_Click();
  void mnuNextLift2_Click();
  void mnuHelp_Click();
  void mnuEnd_Click();

 protected:
  // Redraws the current lift.
  void GotFocus() override;

 private:
  void NextLift();
};
