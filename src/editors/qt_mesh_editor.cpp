#include "editors/qt_mesh_editor.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include "editors/element_mesh_view.h"
#include "editors/mesh_viewport.h"
#include "editors/qt_mesh_canvas.h"
#include "model/errorbox.h"
#include "platform/qt_window.h"

namespace editors {

using platform::Q;

MeshEditorWindow::MeshEditorWindow(QWidget* owner, const char* objectName, const char* numberingName)
    : QMainWindow(owner) {
  setObjectName(QString::fromUtf8(objectName));

  QMenu* numbering = platform::NamedMenu(menuBar(), numberingName, "番号表示");
  QAction* elementNo = platform::NamedAction(numbering, "PlotElementNo", "要素番号表示");
  QAction* nodalNo = platform::NamedAction(numbering, "PlotNodalNo", "節点番号表示");
  elementNo->setCheckable(true);
  nodalNo->setCheckable(true);
  connect(elementNo, &QAction::triggered, this, [this] { Guarded([this] { PlotElementNo_Click(); }); });
  connect(nodalNo, &QAction::triggered, this, [this] { Guarded([this] { PlotNodalNo_Click(); }); });
}

QAction* MeshEditorWindow::AddMenuBarItem(const char* name, const char* caption, std::function<void()> handler) {
  QAction* a = platform::NamedAction(menuBar(), name, caption);
  connect(a, &QAction::triggered, this, [h = std::move(handler)] { Guarded(h); });
  return a;
}

void MeshEditorWindow::BuildPopup(std::span<const PopupItem> items) {
  mnuPopup_ = new QMenu(QStringLiteral("ポップアップ"), this);
  mnuPopup_->setObjectName(QStringLiteral("mnuPopup"));
  QHash<QString, QMenu*> submenus;
  QString separatorBeforeZoom;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const PopupItem& item = items[i];
    const QString name = Q(item.name);
    QMenu* menu = item.parent.empty() ? mnuPopup_ : submenus.value(Q(item.parent), mnuPopup_);
    QAction* action = nullptr;
    switch (item.kind) {
      case PopupKind::Separator:
        // The zoom submenu brings its own separator; it takes this one's name.
        if (i + 1 < items.size() && items[i + 1].name == kPopupZoomMenu) {
          separatorBeforeZoom = name;
          continue;
        }
        action = menu->addSeparator();
        break;
      case PopupKind::Submenu:
        if (item.name == kPopupZoomMenu) {
          QMenu* zoom = AddZoomPanMenu(mnuPopup_, [this] { Guarded([this] { DrawElementMesh(); }); });
          action = zoom->menuAction();
          const QList<QAction*> all = mnuPopup_->actions();
          if (!separatorBeforeZoom.isEmpty() && all.size() >= 2) {
            QAction* separator = all[all.size() - 2];
            separator->setObjectName(separatorBeforeZoom);
            popupItems_.insert(separatorBeforeZoom, separator);
          }
          for (QAction* command : zoom->actions()) popupItems_.insert(command->objectName(), command);
        } else {
          QMenu* sub = menu->addMenu(Q(item.caption));
          sub->setObjectName(name);
          submenus.insert(name, sub);
          action = sub->menuAction();
        }
        break;
      case PopupKind::Item: action = menu->addAction(Q(item.caption)); break;
    }
    action->setObjectName(name);
    popupItems_.insert(name, action);
  }
}

void MeshEditorWindow::ConnectPopupItem(const char* name, std::function<void()> handler) {
  if (QAction* a = popupItem(QString::fromUtf8(name)))
    connect(a, &QAction::triggered, this, [h = std::move(handler)] { Guarded(h); });
}

void MeshEditorWindow::AddCanvas(std::function<void(DrawList&)> tests) {
  canvas_ = new MeshCanvas(this);
  canvas_->setObjectName(QStringLiteral("DrawSurface"));
  setCentralWidget(canvas_);
  SizeForViewProportions(this, canvas_);
  connect(canvas_, &MeshCanvas::resized, this, [this] { Guarded([this] { Form_Resize(); }); });
  connect(canvas_, &MeshCanvas::mousePressed, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
            Guarded([this, button] { Form_MouseDown(button); });
          });
  // The band is armed by its moves, so that a click without a drag selects nothing.
  new RubberBandDrag(
      canvas_, [this] { Guarded([this] { DrawElementMesh(); }); },
      [t = std::move(tests)](DrawList& highlight) { Guarded([&] { t(highlight); }); });
}

QAction* MeshEditorWindow::Action(const char* name) const { return findChild<QAction*>(QString::fromUtf8(name)); }

void MeshEditorWindow::LoadAfresh(const QString& caption) {
  setWindowTitle(caption);
  for (const char* name : {"PlotElementNo", "PlotNodalNo"})
    if (QAction* a = Action(name)) a->setChecked(false);
  for (QAction* a : std::as_const(popupItems_)) a->setVisible(true);
  lastDrawFailed_ = false;
  DrawElementMesh();
}

void MeshEditorWindow::DrawPicture(bool (*draw)(DrawList&, const MeshPictureOptions&), const std::string& title) {
  MeshPictureOptions options;
  options.plotElementNo = Action("PlotElementNo")->isChecked();
  options.plotNodalNo = Action("PlotNodalNo")->isChecked();
  options.title = title;
  DrawList list;
  lastDrawFailed_ = !draw(list, options);
  canvas_->Draw(list);
}

void MeshEditorWindow::Form_GotFocus() {
  if (inFocusHandler_) return;
  inFocusHandler_ = true;
  GotFocus();
  inFocusHandler_ = false;
}

void MeshEditorWindow::Form_Resize() {
  if (!lastDrawFailed_) DrawElementMesh();
}

void MeshEditorWindow::Form_MouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  PreparePopup();
  mnuPopup_->popup(QCursor::pos());
}

void MeshEditorWindow::PlotElementNo_Click() { DrawElementMesh(); }

void MeshEditorWindow::PlotNodalNo_Click() { DrawElementMesh(); }

void MeshEditorWindow::Guarded(const std::function<void()>& handler) { model::WithErrorNumberBox(handler); }

bool MeshEditorWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !lastDrawFailed_) Guarded([this] { Form_GotFocus(); });
  return QMainWindow::event(e);
}

void MeshEditorWindow::closeEvent(QCloseEvent* event) {
  ResetView();
  QMainWindow::closeEvent(event);
}

}  // namespace editors
