#include "histories/qt_history_menu.h"

#include <string>

#include "app/frmMDImain.h"
#include "app/result_launcher.h"
#include "editors/qt_window_registry.h"
#include "histories/frmTimeHistory.h"
#include "histories/history_items.h"
#include "model/model.h"
#include "platform/qt_window.h"

namespace histories {

frmTimeHistory* OpenTimeHistoryWindow(QWidget* owner) {
  const model::ThermalMesh& m = model::Model();
  if (frmTimeHistory* open = editors::FindOpenWindow<frmTimeHistory>()) {
    if (open->loadedMode() != m.HistoryMode || open->loadedBasePath() != m.BasePath) {
      try {
        open->Reload();
      } catch (...) {
        // No window is left showing another mode's data under the new mode's name.
        open->close();
        throw;
      }
    }
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* w = new frmTimeHistory(owner);
  w->setAttribute(Qt::WA_DeleteOnClose);
  try {
    w->Form_Load();
  } catch (...) {
    delete w;
    throw;
  }
  editors::OpenWindowSlot<frmTimeHistory>::instance = w;
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

void HistoryItem_Click(std::string_view item, QWidget* owner) {
  for (const HistoryItem& row : HistoryItems()) {
    if (row.item != item) continue;
    app::ResultWindowLauncher(row.item, model::Model().HistoryMode, row.value,
                              [owner] { OpenTimeHistoryWindow(owner); });
    return;
  }
}

void ConnectHistoryMenus(frmMDImain& mainWindow) {
  for (const HistoryItem& row : HistoryItems()) {
    const std::string item(row.item);
    mainWindow.connectMenu(platform::Q(item), [item, w = &mainWindow] { HistoryItem_Click(item, w); });
  }
}

}  // namespace histories
