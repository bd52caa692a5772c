#include "histories/qt_history_menu.h"

#include <string>

#include "app/frmMDImain.h"
#include "app/qt_result_window.h"
#include "app/result_launcher.h"
#include "histories/frmTimeHistory.h"
#include "histories/history_items.h"
#include "model/model.h"
#include "platform/qt_window.h"

namespace histories {

frmTimeHistory* OpenTimeHistoryWindow(QWidget* owner) {
  const model::ThermalMesh& m = model::Model();
  return app::OpenResultWindow<frmTimeHistory>(owner, m.HistoryMode, m.BasePath);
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
