#pragma once
// Helpers shared by the window tests: the user's mouse and keys as the windows get them,
// waiting for a window, controls by name, and the main window as the program opens it.
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "workflow/qt_window_registry.h"

class QComboBox;
class QLineEdit;
class QMenu;
class frmDrawArea;
class frmMDImain;

namespace platform {
class FakeUI;
}  // namespace platform

namespace platform {
class FlexGrid;
class GridCellEditor;
}  // namespace platform
namespace editors {
class MeshCanvas;
}  // namespace editors

namespace testsupport {

// A point in model coordinates.
struct XY {
  double x, y;
};

// A mouse event straight to a widget (not through an open pop-up menu).
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at);
// A press and release of one button at a pixel, without a move between.
void ClickAt(QWidget* w, Qt::MouseButton button, QPointF at);

// A left-button drag over a mesh picture from one model point to another: the dotted frame
// shows while it is dragged and is gone on the release.
void Drag(editors::MeshCanvas* canvas, XY from, XY to);
template <class W>
void Drag(W* window, XY from, XY to) {
  Drag(window->canvas(), from, to);
}

// The right button on a mesh picture at a pixel: the control names of the pop-up's visible
// items, as the window leaves them (the pop-up is hidden again).
QStringList RightClick(editors::MeshCanvas* canvas, QMenu* popup, QPointF at = QPointF(40, 40));
template <class W>
QStringList RightClick(W* window) {
  return RightClick(window->canvas(), window->popupMenu());
}

// The right button on the block picture at a model point, then one of the division items of
// its pop-up, with `count` as the answer to the input box that asks for the parts.
void DivideAt(frmDrawArea* area, XY at, const char* item, platform::FakeUI& ui, const char* count);

// The open window of kind W once it is there (nullptr, and the test failed, if it never is).
template <class W>
W* WaitForWindow() {
  W* w = nullptr;
  [&] { QTRY_VERIFY((w = workflow::FindOpenWindow<W>()) != nullptr); }();
  return w;
}
// The same, once it has become the active window by itself.
template <class W>
W* WaitUntilActive() {
  W* w = WaitForWindow<W>();
  if (w) [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
  return w;
}

// A dialog shown on its own, as its editor shows it, once it is the active window.
template <class W>
W* ShowDialog() {
  W* w = workflow::ShowWindow<W>(nullptr);
  [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
  return w;
}
// Closes a dialog still open and waits until it is gone.
template <class W>
void CloseDialog(QPointer<W>& w) {
  if (w) w->close();
  [&] { QTRY_VERIFY(w.isNull()); }();
}

// Runs `ask` (which shows a modal box) and, once the box is up, hands it to `answer`; the
// test fails when no box came up.
void WhenBoxShows(const std::function<void(QWidget*)>& answer, const std::function<void()>& ask);

// Brings a window to the front as the user's click would, and lets its activation run (an
// editor that gains the focus redraws and forgets its selection).
void Activate(QWidget* w);

// The open window of kind W once it is there, brought to the front.
template <class W>
W* WaitAndActivate() {
  W* w = WaitForWindow<W>();
  if (w) Activate(w);
  return w;
}
// The window of kind D that a pop-up item of a mesh window opens, brought to the front.
template <class D, class W>
D* FromPopup(W* window, const char* item) {
  window->popupItem(QString::fromUtf8(item))->trigger();
  return WaitAndActivate<D>();
}

// An item of the main window's menu, which must be enabled, chosen.
void ChooseMenuItem(frmMDImain& main, const char* item);

// A control of a window by its name; a missing one ends the test program.
template <class T>
T* Get(QWidget* w, const QString& name) {
  T* c = w->findChild<T*>(name);
  if (!c) qFatal("no control %s", qPrintable(name));
  return c;
}
// A click on a button of a window by its name.
void Click(QWidget* w, const QString& name);

// A choice from a list as the user makes it: the item becomes current and the list reports it.
void Choose(QComboBox* combo, int index);
void Choose(QComboBox* combo, const QString& text);
// Text typed over what a box holds.
void Type(QLineEdit* box, const QString& text);
void Type(QComboBox* box, const QString& text);
// Types a grid cell as the user does: the first key opens the floating box on the cell, the
// rest goes into the box, and `last` (Enter, Down, Esc) ends the edit.
void TypeIntoCell(platform::FlexGrid* grid, platform::GridCellEditor* editor, int row, int col, const QString& text,
                  Qt::Key last = Qt::Key_Return);

// Whether a grid shows the text of a cell (a heading for row or column 0) whole, not cut
// off with "…" by the margins the style draws beside it.
bool ShowsWhole(const platform::FlexGrid* grid, int row, int col);

// The main window as the program opens it (without the splash, "終了" ending nothing) with
// the thermal chain's items connected, on a fresh model. From then on every window shown is
// watched: it must be owned by the main window (see CloseMainWindow).
std::unique_ptr<frmMDImain> StartMainWindow();
// Closes every visible window but `except`.
void CloseTopLevelWindows(const QWidget* except = nullptr);
// Closes every other window, then the main window, and lets the closing run. The test fails
// when a window was shown that the main window did not own: a top-level window of its own
// with the main window as its parent, of the type that the window system keeps above it.
void CloseMainWindow(std::unique_ptr<frmMDImain>& main);
// The windows (class and object name) shown since StartMainWindow that the main window did
// not own.
QStringList StrayWindows();

}  // namespace testsupport
