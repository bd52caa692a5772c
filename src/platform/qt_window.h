#pragma once
// What every window of the program does alike: text between the core and the controls,
// named menu items and pop-ups, labels and buttons placed as the form places them, the
// "O K" row of the list windows, placement on the screen, and the main window's ownership
// of every other window.
#include <QSize>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QObject;
class QPushButton;
class QWidget;

namespace platform {

// The core's UTF-8 text in a control, and a control's text for the core.
QString Q(std::string_view utf8);
std::string S(const QString& text);

// A menu item (or an item of the menu bar itself) with its control name.
QAction* NamedAction(QMenu* menu, const char* name, const char* caption);
QAction* NamedAction(QMenuBar* bar, const char* name, const char* caption);
// A pop-up (sub)menu; the menu and the item that opens it carry its control name.
QMenu* NamedMenu(QMenu* menu, const char* name, const char* caption);
QMenu* NamedMenu(QMenuBar* bar, const char* name, const char* caption);

// The menu bar of the input dialogs: "ヘルプ" (mnuHelp), and "終了" (mnuEnd) with "OK"
// (mnuOK) and "Cancel" (mnuCancel).
struct HelpEndMenuBar {
  QMenuBar* bar;
  QAction* help;
  QAction* ok;
  QAction* cancel;
};
HelpEndMenuBar MakeHelpEndMenuBar(QWidget* window);

// A label of one line and a button (not taking Enter for itself), at x, y and w wide.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w);
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, int x, int y, int w);

// A list box whose text can also be typed (a count, a content, a temperature) and the
// control name it carries. What is typed stays exactly as typed: it is never completed to
// a list entry that begins with it (a typed 1 to "10") nor added to the list.
QComboBox* MakeTypedCombo(QWidget* parent, const QString& name);

// The "O K" button named `name`, right-aligned on a row at the foot of `layout`.
QPushButton* AddOkButtonRow(QBoxLayout* layout, QWidget* window, const QString& name);

// Centres a window on its screen (the part not taken by task bars), as windows do when
// they load, and keeps it wholly on that screen. The screen is the main window's.
void CentreOnScreen(QWidget* window);
// Centres a window over another one (the main window when `over` is nullptr), wholly on
// the screen; with no such window showing, as CentreOnScreen.
void CentreOver(QWidget* window, const QWidget* over = nullptr);

// Sizes a window so that `client` (a widget inside it, laid out) gets `size`, as near as
// the screen allows: a client area too large for the screen shrinks, keeping its shape.
void SizeClientArea(QWidget* window, QWidget* client, QSize size);

// ---- ownership
// The main window owns every other window of the program: each stays a top-level window
// of its own, transient for the main window, so that it stays above it, minimises with it
// and has no task-bar entry of its own.

// The main window registers itself while it exists.
void SetMainWindow(QWidget* main);
QWidget* MainWindow();

// Gives a window, before it is first shown, to the main window (nothing happens while there
// is no main window). A window made for another window of the program (its parent when it
// was made) still closes with that one.
void OwnWindow(QWidget* window);
// Gives a window, before it is first shown, to another window of the program (itself owned
// by the main window): transient for that window, it stays above it, even when that window
// is clicked, and closes with it. Without such a window, as OwnWindow.
void OwnWindowBy(QWidget* window, QWidget* owner);
// Gives a window to another window of the program as OwnWindowBy does, but only while that
// window stays open: when it is closed, the window passes to the main window and stays open
// where it is (a file being corrected in it outlives the editor it was opened from). A
// window already shown may be given anew, to another window or the same; it keeps its
// place.
void OwnWindowWhileOpen(QWidget* window, QWidget* owner);

// The window that asks a question: the program's active window, or else the main window.
// Message, input and file boxes are parented to it, appear over it and give it the focus back.
QWidget* AskingWindow();

// Enter pressed anywhere in `window` where no control takes it for itself acts as `ok`; a
// button that has the focus is pressed instead.
void EnterActsAs(QWidget* window, QPushButton* ok);

// For a box that a control shows because the focus is leaving it (`reason`, the focus
// change's). Shown inside the focus change, the box would run its event loop before the
// click that moves the focus has reached its control, which would then act on it after the
// box: a list opening by itself and taking the next click, a button pressed on a value the
// box has just refused. So `tell` runs once the focus change is over (while `context`
// lives), and a click that moved the focus is dropped: the user reads the box and then
// clicks again where he means to.
void TellAfterFocusChange(QObject* context, int reason, std::function<void()> tell);

}  // namespace platform
