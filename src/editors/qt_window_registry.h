#pragma once
// One window of a kind at a time: showing a window that is already open brings it to the
// front (its loading steps do not run again); otherwise a new one is created, loaded and
// shown, owned by the main window. Closing a window unloads (deletes) it.
#include <QPointer>
#include <QWidget>
#include <utility>

#include "platform/qt_window.h"

namespace editors {

template <class W>
struct OpenWindowSlot {
  static inline QPointer<W> instance;
};

// The open window of kind W, or nullptr.
template <class W>
W* FindOpenWindow() {
  W* w = OpenWindowSlot<W>::instance.data();
  // A window that has been closed is on its way out.
  return (w && w->isVisible()) ? w : nullptr;
}

template <class W, class... Args>
W* ShowWindow(Args&&... args) {
  if (W* open = FindOpenWindow<W>()) {
    open->raise();
    open->activateWindow();
    return open;
  }
  W* w = new W(std::forward<Args>(args)...);
  w->setAttribute(Qt::WA_DeleteOnClose);
  platform::OwnWindow(w);
  OpenWindowSlot<W>::instance = w;
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

// Centres a window on its screen, as the dialogs do when they load.
void CentreOnScreen(QWidget* window);

}  // namespace editors
