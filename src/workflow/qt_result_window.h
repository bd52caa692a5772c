#pragma once
// Opening a result window (the picture or the time-history graph): the one open window is
// brought to the front, loaded anew when it shows another mode or project than the one
// asked for; otherwise a window is created and loaded, and only shown once its data are in.
// A window whose load fails is not left showing another mode's data under the new name,
// and a window whose load refused its results (it has said why) is not shown at all: the
// function then returns nullptr.
#include <QWidget>
#include <string>
#include <string_view>

#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

namespace workflow {

// Whether a window's last load refused what it read; a kind of window that never refuses
// has no loadRefused().
template <class W>
bool LoadRefused(const W& w) {
  if constexpr (requires { w.loadRefused(); })
    return w.loadRefused();
  else
    return false;
}

template <class W>
W* OpenResultWindow(QWidget* owner, std::string_view mode, const std::string& basePath) {
  if (W* open = workflow::FindOpenWindow<W>()) {
    if (open->loadedMode() != mode || open->loadedBasePath() != basePath) {
      try {
        open->Reload();
      } catch (...) {
        open->close();
        throw;
      }
      if (LoadRefused(*open)) {
        open->close();
        return nullptr;
      }
    }
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* w = new W(owner);
  w->setAttribute(Qt::WA_DeleteOnClose);
  try {
    w->Form_Load();
  } catch (...) {
    delete w;
    throw;
  }
  if (LoadRefused(*w)) {
    delete w;
    return nullptr;
  }
  platform::OwnWindow(w);
  workflow::OpenWindowSlot<W>::instance = w;
  // Showing the window sizes it; a picture draws on its first resize.
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

}  // namespace workflow
