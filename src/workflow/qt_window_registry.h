#pragma once
// One window of a kind at a time: showing a window that is already open brings it to the
// front (its loading steps do not run again); otherwise a new one is created, loaded and
// shown, owned by the main window. Closing a window unloads (deletes) it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/qt_window.h"

namespace workflow {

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

// Shows the window of kind W made from args, owned by `owner`'s window (see
// platform::OwnWindowBy), or by the main window when owner is nullptr.
template <class W, class... Args>
W* ShowWindowOwnedBy(QWidget* owner, Args&&... args) {
  if (W* open = FindOpenWindow<W>()) {
    open->raise();
    open->activateWindow();
    return open;
  }
  W* w = new W(std::forward<Args>(args)...);
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (owner)
    platform::OwnWindowBy(w, owner);
  else
    platform::OwnWindow(w);
  OpenWindowSlot<W>::instance = w;
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

template <class W, class... Args>
W* ShowWindow(Args&&... args) {
  return ShowWindowOwnedBy<W>(nullptr, std::forward<Args>(args)...);
}

// A window that a window opens from a subsystem above its own (the attribute editor's
// stress-material dialog): the application registers how to open it, by the window's
// name, when it starts; the opener asks for it by that name. Registering a name again
// replaces its opener.
void RegisterWindowOpener(std::string name, std::function<void(QWidget* owner)> open);
// Opens the window registered under name; false (and nothing opens) when none is.
bool OpenRegisteredWindow(std::string_view name, QWidget* owner);

}  // namespace workflow
