#pragma once
// While a run holds the event loop (its progress window and message boxes let events
// through), the main window's items that would start another run or change the model it
// works on are disabled; each gets back the state it had when the run ends.
#include <QAction>
#include <QPointer>
#include <QString>
#include <string_view>
#include <utility>
#include <vector>

#include "workflow/menu_chain.h"
#include "workflow/qt_main_window.h"

namespace workflow {

class RunLock {
 public:
  explicit RunLock(MainWindow& mainWindow) {
    for (std::string_view name : RunLockedItems()) {
      QAction* action = mainWindow.menuAction(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
      if (!action) continue;
      held_.emplace_back(action, action->isEnabled());
      action->setEnabled(false);
    }
  }
  ~RunLock() {
    for (auto& [action, enabled] : held_)
      if (action) action->setEnabled(enabled);
  }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  std::vector<std::pair<QPointer<QAction>, bool>> held_;
};

}  // namespace workflow
