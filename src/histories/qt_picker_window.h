#pragma once
// What the node picker and the element picker have alike: the mesh of their mode (their
// own, loaded at opening), marks added by left rubber-band drags, the number toggles, the
// "グラフ表示" that fills the graph window's series and has it draw, "クリア", "終了", the
// zoom and pan of the pop-up, and the marks cleared when the window becomes active again.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <string>

#include "histories/pickers.h"

class QAction;
class QMenu;
class frmTimeHistory;

namespace editors {
class MeshCanvas;
}

namespace histories {

class PickerWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Loading: the mesh of the mode from the project of the graph (or BasePath), marks
  // sized and cleared, numbers off, the picture drawn.
  void Form_Load();
  // The mesh picture with the marks.
  void DrawElementMesh();
  // Activation: the marks of the picker's kind are cleared (the last band is not picked
  // again), one number toggle goes off, the picture is redrawn.
  void Form_GotFocus();
  void Form_Resize();
  void Form_MouseDown(Qt::MouseButton button);

  void mnuNodeNo_Click();
  void mnuElementNo_Click();
  // "グラフ表示" of the menu and of the pop-up.
  void mnuDrawGraph1_Click();
  void mnuDrawGraph2_Click();
  void mnuClear1_Click();
  void mnuClear2_Click();
  void mnuEnd_Click();

  const std::string& mode() const { return mode_; }
  // The graph window it fills (nullptr for the bar view, or once that window is gone).
  frmTimeHistory* graph() const;
  const PickerMesh& mesh() const { return mesh_; }
  const PickerMarks& marks() const { return marks_; }
  // The number of marked points (the graph's series once "グラフ表示" is chosen).
  int SeriesCount() const { return seriesCount_; }
  double drawingRange() const { return drawingRange_; }

  editors::MeshCanvas* canvas() const { return canvas_; }
  QMenu* popupMenu() const { return mnuPopup_; }
  // A menu or pop-up item, separator or zoom command by its control name.
  QAction* item(const QString& name) const;
  QAction* popupItem(const QString& name) const { return item(name); }

 protected:
  PickerWindow(QWidget* owner, const char* objectName, std::string mode, frmTimeHistory* graph, PickKind kind);

  virtual PickerMeshSource MeshSource() const = 0;
  virtual QString Caption() const = 0;
  virtual StoreMember Store(bool fromPopup) const = 0;
  virtual PickerPictureOptions PictureOptions() const;
  // The toggle that activation turns off, and the marks it clears.
  virtual const char* ToggleClearedOnActivation() const = 0;
  virtual void ClearMarksOnActivation() = 0;

  bool Checked(const char* name) const;
  PickerMarks& mutableMarks() { return marks_; }
  static void Guarded(const std::function<void()>& handler);

  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildMenus();
  void ReleaseLeft();
  void DrawGraph(bool fromPopup);
  void Clear();

  std::string mode_;
  QPointer<frmTimeHistory> graph_;
  PickKind kind_;
  PickerMesh mesh_;
  PickerMarks marks_;
  int seriesCount_ = 0;
  double drawingRange_ = 0;
  bool meshLoadFailed_ = false;
  // A picture that ended on a zero-extent message is not redrawn by focus or size changes.
  bool lastDrawFailed_ = false;
  bool inFocusHandler_ = false;
  editors::MeshCanvas* canvas_ = nullptr;
  QMenu* mnuPopup_ = nullptr;
};

}  // namespace histories
