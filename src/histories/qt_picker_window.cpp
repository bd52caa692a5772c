#include "histories/qt_picker_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include "editors/mesh_viewport.h"
#include "editors/qt_mesh_canvas.h"
#include "histories/frmTimeHistory.h"
#include "model/colors.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/qt_window.h"

namespace histories {

using platform::Q;

PickerWindow::PickerWindow(QWidget* owner, const char* objectName, std::string mode, frmTimeHistory* graph,
                           PickKind kind)
    : QMainWindow(owner), mode_(std::move(mode)), graph_(graph), kind_(kind) {
  setObjectName(QString::fromUtf8(objectName));
  BuildMenus();

  canvas_ = new editors::MeshCanvas(this);
  canvas_->setObjectName(QStringLiteral("DrawSurface"));
  setCentralWidget(canvas_);
  editors::SizeForViewProportions(this, canvas_);
  platform::CentreOver(this);
  connect(canvas_, &editors::MeshCanvas::resized, this, [this] { Guarded([this] { Form_Resize(); }); });
  connect(canvas_, &editors::MeshCanvas::mousePressed, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
            Guarded([this, button] { Form_MouseDown(button); });
          });
  // Only a left release tests the band and adds its picks; any other button's release
  // changes nothing.
  new editors::RubberBandDrag(
      canvas_, [this] { Guarded([this] { DrawElementMesh(); }); },
      [this](editors::DrawList&) { Guarded([this] { ReleaseLeft(); }); });
}

frmTimeHistory* PickerWindow::graph() const { return graph_.data(); }

void PickerWindow::Guarded(const std::function<void()>& handler) { model::WithErrorNumberBox(handler); }

QAction* PickerWindow::item(const QString& name) const { return findChild<QAction*>(name); }

bool PickerWindow::Checked(const char* name) const {
  const QAction* a = item(QString::fromUtf8(name));
  return a && a->isChecked();
}

void PickerWindow::BuildMenus() {
  auto connectItem = [this](QAction* a, void (PickerWindow::*handler)()) {
    connect(a, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  QMenu* plot = platform::NamedMenu(menuBar(), "mnuPlot", "プロット設定");
  QAction* nodeNo = platform::NamedAction(plot, "mnuNodeNo", "節点番号表示");
  QAction* elementNo = platform::NamedAction(plot, "mnuElementNo", "要素番号表示");
  nodeNo->setCheckable(true);
  elementNo->setCheckable(true);
  connectItem(nodeNo, &PickerWindow::mnuNodeNo_Click);
  connectItem(elementNo, &PickerWindow::mnuElementNo_Click);

  QMenu* draw = platform::NamedMenu(menuBar(), "mnuDraw", "描画");
  connectItem(platform::NamedAction(draw, "mnuDrawGraph1", "グラフ表示"), &PickerWindow::mnuDrawGraph1_Click);
  connectItem(platform::NamedAction(draw, "mnuClear1", "クリア"), &PickerWindow::mnuClear1_Click);
  connectItem(platform::NamedAction(menuBar(), "mnuEnd", "終了"), &PickerWindow::mnuEnd_Click);

  mnuPopup_ = new QMenu(QStringLiteral("ポップアップ"), this);
  mnuPopup_->setObjectName(QStringLiteral("mnuPopup"));
  connectItem(platform::NamedAction(mnuPopup_, "mnuDrawGraph2", "グラフ表示"), &PickerWindow::mnuDrawGraph2_Click);
  mnuPopup_->addSeparator()->setObjectName(QStringLiteral("mnuPopupLine1"));
  connectItem(platform::NamedAction(mnuPopup_, "mnuClear2", "クリア"), &PickerWindow::mnuClear2_Click);
  // The zoom submenu brings the separator before it. The pan step is a fifth of this
  // picture's own range.
  editors::AddZoomPanMenu(
      mnuPopup_, [this] { Guarded([this] { DrawElementMesh(); }); }, [this] { return drawingRange_; });
  const QList<QAction*> all = mnuPopup_->actions();
  all[all.size() - 2]->setObjectName(QStringLiteral("mnuPopupLine2"));
}

// ---- loading and drawing

void PickerWindow::Form_Load() {
  model::Model().RegionSelected = 0;
  setWindowTitle(Caption());
  for (const char* name : {"mnuNodeNo", "mnuElementNo"}) item(QString::fromUtf8(name))->setChecked(false);
  const std::string base = graph_ ? graph_->loadedBasePath() : model::Model().BasePath;
  meshLoadFailed_ = !LoadPickerMesh(MeshSource(), base, mesh_);
  marks_.Size(mesh_);
  seriesCount_ = 0;
  lastDrawFailed_ = false;
  DrawElementMesh();
}

PickerPictureOptions PickerWindow::PictureOptions() const {
  PickerPictureOptions o;
  o.plotElementNo = Checked("mnuElementNo");
  o.plotNodalNo = Checked("mnuNodeNo");
  o.title = platform::S(windowTitle());
  return o;
}

void PickerWindow::DrawElementMesh() {
  editors::DrawList list;
  // A mesh whose loading failed has been reported; its picture stays empty rather than
  // adding a message about its extent.
  if (meshLoadFailed_ && mesh_.ElementCount == 0) {
    list.Clear(model::RGB(77, 77, 77));
    canvas_->Draw(list);
    return;
  }
  lastDrawFailed_ = !DrawPickerMesh(list, mesh_, marks_, PictureOptions(), drawingRange_);
  canvas_->Draw(list);
}

void PickerWindow::Form_GotFocus() {
  if (inFocusHandler_) return;
  inFocusHandler_ = true;
  model::Model().RegionSelected = 0;
  item(QString::fromUtf8(ToggleClearedOnActivation()))->setChecked(false);
  ClearMarksOnActivation();
  seriesCount_ = CountMarked(marks_, kind_);
  DrawElementMesh();
  inFocusHandler_ = false;
}

void PickerWindow::Form_Resize() {
  if (!lastDrawFailed_) DrawElementMesh();
}

void PickerWindow::Form_MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) mnuPopup_->popup(QCursor::pos());
}

void PickerWindow::ReleaseLeft() {
  model::ThermalMesh& m = model::Model();
  const DragBox band{m.DragStartX, m.DragStartY, m.DragEndX, m.DragEndY};
  seriesCount_ = ReleasePicks(kind_, mesh_, marks_, band, m.RegionSelected == 1);
  m.RegionSelected = 0;
  DrawElementMesh();
}

// ---- menus

void PickerWindow::mnuNodeNo_Click() { DrawElementMesh(); }
void PickerWindow::mnuElementNo_Click() { DrawElementMesh(); }

void PickerWindow::DrawGraph(bool fromPopup) {
  editors::ResetView();
  const StoreMember store = Store(fromPopup);
  // The graph is filled only from the histories read for this picker's mode.
  if (graph_ && graph_->loadedMode() == mode_) {
    if (store) store(mesh_, marks_, graph_->data(), graph_->series());
    graph_->TimeHistoryIni();
  }
  close();
}

void PickerWindow::mnuDrawGraph1_Click() { DrawGraph(false); }
void PickerWindow::mnuDrawGraph2_Click() { DrawGraph(true); }

void PickerWindow::Clear() {
  marks_.ClearAll();
  seriesCount_ = 0;
  DrawElementMesh();
}

void PickerWindow::mnuClear1_Click() { Clear(); }
void PickerWindow::mnuClear2_Click() { Clear(); }

void PickerWindow::mnuEnd_Click() {
  marks_.ClearAll();
  close();
}

bool PickerWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !lastDrawFailed_) Guarded([this] { Form_GotFocus(); });
  return QMainWindow::event(e);
}

void PickerWindow::closeEvent(QCloseEvent* event) {
  editors::ResetView();
  QMainWindow::closeEvent(event);
}

}  // namespace histories
