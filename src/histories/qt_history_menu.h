#pragma once
// The graph items of the main window's "解析結果" menu: each writes its HistoryMode and
// opens the one graph window for it.
#include <string_view>

class QWidget;
namespace workflow {
class MainWindow;
}
class frmTimeHistory;

namespace histories {

// Loads the graph window for the current HistoryMode and shows it. An open window loaded
// for another mode or project is loaded again for this one (its pickers close); one loaded
// for the same is brought to the front. A window whose reader fails is discarded, and the
// failure goes to the caller (the menu's file-error trap reports it).
frmTimeHistory* OpenTimeHistoryWindow(QWidget* owner);

// The handler of one graph item (mnuFEMThermalTimeHistory_Click and the others).
void HistoryItem_Click(std::string_view item, QWidget* owner);

// Connects the sixteen graph items of the main window.
void ConnectHistoryMenus(workflow::MainWindow& mainWindow);

}  // namespace histories
