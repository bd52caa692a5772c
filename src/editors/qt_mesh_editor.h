#pragma once
// What the mesh editors that select with a rubber band have alike (the attribute editor and
// the heat-transfer edge editor): the mesh picture on a canvas, a menu bar that starts with
// the numbering toggles, a pop-up built from its item table with the zoom submenu last, the
// picture redrawn on a size change and on gaining the focus, and the default view back when
// the window closes. Each editor adds its own menu items, pop-up handlers and tests.
#include <QHash>
#include <QMainWindow>
#include <functional>
#include <span>
#include <string>

#include "editors/drawing.h"
#include "editors/popup_items.h"
#include "workflow/qt_window_registry.h"

class QAction;
class QMenu;

namespace editors {

class MeshCanvas;
struct MeshPictureOptions;

class MeshEditorWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The window's picture; forgets any highlight of the last band.
  virtual void DrawElementMesh() = 0;

  // The window's focus handler; not entered again while it runs (a box it shows takes the
  // focus and gives it back).
  void Form_GotFocus();
  // Redraws the picture, unless the last one ended on a zero-extent message (which would
  // otherwise come back on every change of size).
  void Form_Resize();
  // The right button: the pop-up at the pointer.
  void Form_MouseDown(Qt::MouseButton button);
  void PlotElementNo_Click();
  void PlotNodalNo_Click();

  MeshCanvas* canvas() const { return canvas_; }
  QMenu* popupMenu() const { return mnuPopup_; }
  // A pop-up item, separator, submenu or zoom command by its control name.
  QAction* popupItem(const QString& name) const { return popupItems_.value(name, nullptr); }

 protected:
  // The window named `objectName`; its menu bar starts with "番号表示" named `numberingName`.
  MeshEditorWindow(QWidget* owner, const char* objectName, const char* numberingName);

  // An item of the menu bar itself, after those added before it.
  QAction* AddMenuBarItem(const char* name, const char* caption, std::function<void()> handler);
  // The pop-up from its table, and the handler of one of its items.
  void BuildPopup(std::span<const PopupItem> items);
  void ConnectPopupItem(const char* name, std::function<void()> handler);
  // The canvas as the central widget, with the rubber band whose release runs `tests`
  // (their highlights are painted over the picture).
  void AddCanvas(std::function<void(DrawList&)> tests);

  // Every loading starts afresh under `caption`: no numbers, every pop-up item shown, the
  // picture drawn.
  void LoadAfresh(const QString& caption);
  // Draws the picture with the numbers the toggles ask for.
  void DrawPicture(bool (*draw)(DrawList&, const MeshPictureOptions&), const std::string& title = {});

  // The focus handler's own steps, and what the pop-up needs before it is shown.
  virtual void GotFocus() = 0;
  virtual void PreparePopup() {}

  // The window shows the box of any failure of a handler; none escapes into the event loop.
  static void Guarded(const std::function<void()>& handler);

  // Shows the editor of kind W; one already open is loaded afresh and brought to the front.
  template <class W>
  static W* OpenAfresh(QWidget* owner) {
    if (W* open = workflow::FindOpenWindow<W>()) {
      open->Form_Load();
      open->raise();
      open->activateWindow();
      return open;
    }
    return workflow::ShowWindow<W>(owner);
  }

  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

  // A picture that ended on a zero-extent message is not redrawn by focus or size changes,
  // so the message does not come back again and again.
  bool lastDrawFailed_ = false;

 private:
  QAction* Action(const char* name) const;

  MeshCanvas* canvas_ = nullptr;
  QMenu* mnuPopup_ = nullptr;
  QHash<QString, QAction*> popupItems_;
  bool inFocusHandler_ = false;
};

}  // namespace editors
