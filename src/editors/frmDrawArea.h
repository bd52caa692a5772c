#pragma once
// "メッシュの表示": the block picture of the section. A right click on a block offers its
// division in X or Y (equal parts or typed points); "メッシュ作成" generates the mesh and
// shows it; "終了" stores the divisions, moves the thermal chain on and closes.
#include <QMainWindow>
#include <cstdint>

class QAction;
class QLabel;
class QMenu;

namespace editors {
class MeshCanvas;
}

class frmDrawArea : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmDrawArea(QWidget* owner = nullptr);

  // The element mesh view of the generated mesh.
  void DrawElementMesh();

  void Form_Load();
  // The corner dialog has stored new corners while this window is open: a new block
  // count reloads the divisions for it; the same count just shows the new corners.
  void CornersChanged();
  // The window got the focus back (the division dialog's OK): redraw.
  void Form_GotFocus();
  void Form_Resize();
  void Form_MouseDown(Qt::MouseButton button, double x, double y);
  void Form_MouseMove(double x, double y);
  void MeshGene_Click();
  void MeshEnd_Click();
  void mnuEdit_Click();
  void mnuHelp_Click();
  void mnuXDivide_Regular_Click();
  void mnuXDivide_Input_Click();
  void mnuYDivide_Regular_Click();
  void mnuYDivide_Input_Click();
  void PlotElementNo_Click();
  void PlotNodalNo_Click();

  int16_t MeshGenerated() const { return meshGenerated_; }
  editors::MeshCanvas* canvas() const { return canvas_; }
  QMenu* popupMenu() const { return mnuPopup_; }
  // The picture's own range (the shared DrawingRange is not touched here).
  double range() const { return range_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void DrawBlocks();
  // Generates the mesh; false (after saying why) when it could not be made.
  bool GenerateMesh();
  void Redraw();
  void DivisionCommand(int mode);
  QAction* Action(const char* name) const;

  editors::MeshCanvas* canvas_ = nullptr;
  QLabel* lblMouseCoordinateX_ = nullptr;
  QLabel* lblMouseCoordinateY_ = nullptr;
  QMenu* mnuPopup_ = nullptr;
  int16_t meshGenerated_ = 0;
  int loadedBlockCount_ = 0;
  double range_ = 0;
  // A picture that ended on a zero-extent message is not redrawn by focus or size
  // changes, so the message is not shown again and again.
  bool lastDrawFailed_ = false;
};
