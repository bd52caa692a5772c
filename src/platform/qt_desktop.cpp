#include "platform/qt_desktop.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTranslator>
#include <QWidget>

namespace platform {
namespace {

// The program's own dialogs are the windows named after their form ("frm…") that are
// dialogs; message boxes, file and input dialogs keep the toolkit's own key handling.
bool IsProgramDialog(const QWidget* w) {
  return w && w->isWindow() && w->windowType() == Qt::Dialog && w->objectName().startsWith(QLatin1String("frm")) &&
         !w->property(kNoDialogKeys).toBool();
}

QAbstractButton* NamedButton(QWidget* window, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const auto buttons = window->findChildren<QAbstractButton*>(QString::fromLatin1(name));
    for (QAbstractButton* b : buttons)
      if (b->window() == window && b->isVisibleTo(window) && b->isEnabled()) return b;
  }
  return nullptr;
}

bool TakesEnter(const QWidget* focus) {
  for (const QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
      return true;
  return false;
}

QAbstractItemView* GridOf(QWidget* w) {
  for (; w && !w->isWindow(); w = w->parentWidget())
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) return view;
  return nullptr;
}

class DialogKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;

    // Ctrl+Tab: taken at the focused control, before a grid (or a tab page around it)
    // uses it for itself.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier) &&
        widget == QApplication::focusWidget() && IsProgramDialog(widget->window()) && GridOf(widget)) {
      const bool forward = key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
      return LeaveForNextControl(widget, forward) != nullptr;
    }

    // Esc and Enter: only once the key has come up to the dialog itself, that is when no
    // control inside took it for its own use.
    if (!IsProgramDialog(widget) || mods != Qt::NoModifier) return false;
    if (key->key() == Qt::Key_Escape) {
      if (QAbstractButton* cancel = NamedButton(widget, {"cmdCancel", "cndCancel"}))
        cancel->click();
      else
        widget->close();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      QWidget* focus = QApplication::focusWidget();
      if (focus && focus->window() == widget && TakesEnter(focus)) return false;
      if (auto* button = qobject_cast<QAbstractButton*>(focus); button && button->window() == widget) {
        button->click();
        return true;
      }
      QAbstractButton* ok = NamedButton(widget, {"cmdOK", "cndOK"});
      if (!ok) return false;
      // The control being left gets its lost-focus step first, as with a click on OK.
      ok->setFocus(Qt::OtherFocusReason);
      ok->click();
      return true;
    }
    return false;
  }
};

}  // namespace

bool InstallJapaneseTranslations(QCoreApplication& app) {
  // Dates and names in the file dialogs in the Japanese desktop's form as well.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void InstallDialogKeys(QCoreApplication& app) {
  static QObject* installed = nullptr;
  if (installed) return;
  installed = new DialogKeys(&app);
  app.installEventFilter(installed);
}

QWidget* LeaveForNextControl(QWidget* from, bool forward) {
  if (!from) return nullptr;
  QWidget* window = from->window();
  QWidget* start = GridOf(from);
  if (!start) start = from;
  QWidget* w = start;
  for (int guard = 0; guard < 10000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == start) return nullptr;
    if (start->isAncestorOf(w) || w->window() != window || w->focusProxy()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isEnabled() || !w->isVisibleTo(window)) continue;
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return w;
  }
  return nullptr;
}

}  // namespace platform
