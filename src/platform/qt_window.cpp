#include "platform/qt_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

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

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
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

}  // namespace platform
