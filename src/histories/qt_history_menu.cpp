#include "histories/qt_history_menu.h"

#include <string>

#include "histories/frmTimeHistory.h"
#include "histories/history_items.h"
#include "model/model.h"
#include "platform/qt_window.h"
#include "workflow/qt_main_window.h"
#include "workflow/qt_result_window.h"
#include "workflow/result_launcher.h"

namespace histories {

frmTimeHistory* OpenTimeHistoryWindow(QWidget* owner) {
  const model::ThermalMesh& m = model::Model();
  return workflow::OpenResultWindow<frmTimeHistory>(owner, m.HistoryMode, m.BasePath);
}

void HistoryItem_Click(std::string_view item, QWidget* owner) {
  for (const HistoryItem& row : HistoryItems()) {
    if (row.item != item) continue;
    workflow::ResultWindowLauncher(row.item, model::Model().HistoryMode, row.value,
                                   [owner] { OpenTimeHistoryWindow(owner); });
    return;
  }
}

void ConnectHistoryMenus(workflow::MainWindow& mainWindow) {
  for (const HistoryItem& row : HistoryItems()) {
    const std::string item(row.item);
    mainWindow.connectMenu(platform::Q(item), [item, w = mainWindow.widget()] { HistoryItem_Click(item, w); });
  }
}

}  // namespace histories
