#include "platform/qt_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/qt_desktop.h"

namespace platform {

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string S(const QString& text) { return text.toStdString(); }

namespace {

template <class Menu>
QAction* AddNamedAction(Menu* menu, const char* name, const char* caption) {
  QAction* a = menu->addAction(QString::fromUtf8(caption));
  a->setObjectName(QString::fromUtf8(name));
  return a;
}

template <class Menu>
QMenu* AddNamedMenu(Menu* menu, const char* name, const char* caption) {
  QMenu* sub = menu->addMenu(QString::fromUtf8(caption));
  sub->setObjectName(QString::fromUtf8(name));
  sub->menuAction()->setObjectName(QString::fromUtf8(name));
  return sub;
}

}  // namespace

QAction* NamedAction(QMenu* menu, const char* name, const char* caption) { return AddNamedAction(menu, name, caption); }

QAction* NamedAction(QMenuBar* bar, const char* name, const char* caption) {
  return AddNamedAction(bar, name, caption);
}

QMenu* NamedMenu(QMenu* menu, const char* name, const char* caption) { return AddNamedMenu(menu, name, caption); }

QMenu* NamedMenu(QMenuBar* bar, const char* name, const char* caption) { return AddNamedMenu(bar, name, caption); }

HelpEndMenuBar MakeHelpEndMenuBar(QWidget* window) {
  auto* bar = new QMenuBar(window);
  QAction* help = NamedAction(bar, "mnuHelp", "ヘルプ");
  QMenu* end = NamedMenu(bar, "mnuEnd", "終了");
  QAction* ok = NamedAction(end, "mnuOK", "OK");
  QAction* cancel = NamedAction(end, "mnuCancel", "Cancel");
  return {bar, help, ok, cancel};
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(x, y, w, 22);
  return label;
}

QComboBox* MakeTypedCombo(QWidget* parent, const QString& name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The line edit's inline completion would turn a typed "1" into the entry "10".
  combo->setCompleter(nullptr);
  return combo;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, int x, int y, int w) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(x, y, w, 30);
  button->setAutoDefault(false);
  return button;
}

QPushButton* AddOkButtonRow(QBoxLayout* layout, QWidget* window, const QString& name) {
  auto* ok = new QPushButton(QStringLiteral("O K"), window);
  ok->setObjectName(name);
  ok->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  layout->addLayout(row);
  return ok;
}

namespace {

QPointer<QWidget>& MainWindowSlot() {
  static QPointer<QWidget> main;
  return main;
}

const QScreen* ScreenFor(const QWidget* window) {
  const QWidget* main = MainWindow();
  if (main && main != window && main->isVisible() && main->screen()) return main->screen();
  return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The size of the window with its frame. A window not yet shown has no frame: it is taken
// as large as the main window's.
QSize FrameSize(const QWidget* window) {
  QSize size = window->frameGeometry().size();
  const QWidget* main = MainWindow();
  if (size == window->size() && main && main != window && main->isVisible())
    size += main->frameGeometry().size() - main->size();
  return size;
}

// Moves the window's frame so that its centre is `centre`, then back onto the free area of
// the screen; a window larger than that area keeps its top-left corner on it.
void PlaceCentred(QWidget* window, QPoint centre, const QRect& area) {
  const QSize size = FrameSize(window);
  QPoint at = centre - QPoint(size.width() / 2, size.height() / 2);
  at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
  window->move(at);
}

}  // namespace

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = ScreenFor(window);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  PlaceCentred(window, area.center(), area);
}

void CentreOver(QWidget* window, const QWidget* over) {
  if (!over) over = MainWindow();
  const QScreen* screen = ScreenFor(window);
  if (!over || over == window || !over->isVisible() || !screen) {
    CentreOnScreen(window);
    return;
  }
  PlaceCentred(window, over->frameGeometry().center(), screen->availableGeometry());
}

void SizeClientArea(QWidget* window, QWidget* client, QSize size) {
  // Lay the window out from the top down to the client, so that the client has the size
  // the window gives it before the window is first shown.
  window->ensurePolished();
  std::vector<QWidget*> chain;
  for (QWidget* w = client->parentWidget(); w; w = w->parentWidget()) {
    chain.push_back(w);
    if (w == window) break;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (QLayout* layout = (*it)->layout()) layout->activate();
  const QSize extra = window->size() - client->size();
  if (const QScreen* screen = ScreenFor(window)) {
    // Room for the frame and the window's own bars, and a margin.
    const QSize room = screen->availableGeometry().size() * 0.9 - extra - (FrameSize(window) - window->size());
    if (room.width() > 0 && room.height() > 0 && (size.width() > room.width() || size.height() > room.height()))
      size = size.scaled(room, Qt::KeepAspectRatio);
  }
  window->resize(size + extra);
}

void SetMainWindow(QWidget* main) { MainWindowSlot() = main; }

QWidget* MainWindow() { return MainWindowSlot().data(); }

namespace {

// The flags of a window that another one owns.
Qt::WindowFlags OwnedWindowFlags(QWidget* window) {
  Qt::WindowFlags flags = window->windowFlags();
  if (window->windowType() != Qt::Dialog) {
    // On X11 only a dialog is made transient for its parent; a plain window is left to fall
    // behind the main window. It keeps its frame buttons and the keys it had.
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    if (!window->property(kNoDialogKeys).isValid()) window->setProperty(kNoDialogKeys, true);
  }
  return flags;
}

}  // namespace

void OwnWindow(QWidget* window) {
  QWidget* main = MainWindow();
  if (!window || !main || window == main) return;
  const Qt::WindowFlags flags = OwnedWindowFlags(window);
  QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (opener && opener != main && opener != window)
    QObject::connect(opener, &QObject::destroyed, window, [window] { delete window; });
  if (window->parentWidget() != main || window->windowFlags() != flags) window->setParent(main, flags);
}

void OwnWindowBy(QWidget* window, QWidget* owner) {
  QWidget* over = owner ? owner->window() : nullptr;
  if (!window || !over || over == MainWindow() || over == window) {
    OwnWindow(window);
    return;
  }
  const Qt::WindowFlags flags = OwnedWindowFlags(window);
  if (window->parentWidget() != over || window->windowFlags() != flags) window->setParent(over, flags);
}

namespace {

constexpr const char* kOwnerWatchName = "ownerWatch";

// Puts a window under another parent with the given flags; a window that was shown is shown
// again where it was (a new parent hides it).
void Reparent(QWidget* window, QWidget* parent, Qt::WindowFlags flags) {
  if (window->parentWidget() == parent && window->windowFlags() == flags) return;
  const bool shown = window->isVisible();
  const QRect client = window->geometry();
  window->setParent(parent, flags);
  if (!shown) return;
  window->setGeometry(client);
  window->show();
}

// Watches the window that a window belongs to: once the program hides it (it is closed),
// the window passes to the main window. A hide by the window system (minimising) is no
// close. While the main window is itself going away nothing is passed on.
class OwnerWatch : public QObject {
 public:
  OwnerWatch(QWidget* window, QWidget* owner) : QObject(window), window_(window), owner_(owner) {
    setObjectName(QString::fromLatin1(kOwnerWatchName));
    owner->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != owner_ || event->type() != QEvent::Hide || event->spontaneous()) return false;
    QWidget* main = MainWindow();
    if (!main || !main->isVisible() || window_->parentWidget() != owner_) return false;
    owner_->removeEventFilter(this);
    QWidget* window = window_;
    Reparent(window, main, window->windowFlags());
    deleteLater();
    return false;
  }

 private:
  QWidget* window_;
  QPointer<QWidget> owner_;
};

}  // namespace

void OwnWindowWhileOpen(QWidget* window, QWidget* owner) {
  QWidget* main = MainWindow();
  if (!window || !main || window == main) return;
  QWidget* over = owner ? owner->window() : nullptr;
  if (!over || over == window || !over->isVisible()) over = main;
  delete window->findChild<QObject*>(QString::fromLatin1(kOwnerWatchName), Qt::FindDirectChildrenOnly);
  Reparent(window, over, OwnedWindowFlags(window));
  if (over != main) new OwnerWatch(window, over);
}

QWidget* AskingWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  // Between two boxes of one handler no window is active yet: the one that asked last
  // is still the one asking.
  static QPointer<QWidget> last;
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible() && active->windowType() != Qt::Popup) return last = active;
  if (last && last->isVisible()) return last;
  return MainWindow();
}

namespace {

class EnterFilter : public QObject {
 public:
  EnterFilter(QWidget* window, QPushButton* ok) : QObject(window), window_(window), ok_(ok) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // The key has come up to the window: no control took it.
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (focused && focused->window() == window_ && focused->isEnabled())
      focused->click();
    else if (ok_ && ok_->isEnabled())
      ok_->click();
    return true;
  }

 private:
  QWidget* window_;
  QPointer<QPushButton> ok_;
};

}  // namespace

void EnterActsAs(QWidget* window, QPushButton* ok) { window->installEventFilter(new EnterFilter(window, ok)); }

namespace {

// Eats one mouse press (or double click) on its way to any control, then stands down.
class ClickDropper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
    qApp->removeEventFilter(this);
    return true;
  }
};

}  // namespace

void TellAfterFocusChange(QObject* context, int reason, std::function<void()> tell) {
  // The press of the click is delivered right after the focus has moved, in the same event;
  // the box comes at the next turn of the event loop, when it has been dropped.
  QPointer<QObject> dropper;
  if (reason == Qt::MouseFocusReason) {
    dropper = new ClickDropper(context);
    qApp->installEventFilter(dropper);
  }
  QTimer::singleShot(0, context, [dropper, tell = std::move(tell)] {
    delete dropper.data();
    tell();
  });
}

}  // namespace platform
