#pragma once
// The main window's "ＦＥＭひび割れ幅解析" run item.
namespace workflow {
class MainWindow;
}

namespace femcrack {

// The message shown when the run has finished, as the heat run ends.
inline constexpr const char* kFEMRunFinishedMessage = "計算終了";

// Asks for the project when none is chosen ("*.cns"), then runs the FEM crack-width
// analysis with the items that start a run or change the model disabled until it ends. A
// start while any run is under way is refused. The run reports its own failures; a
// finished run ends with "計算終了".
void mnuFEMCalcStart_Click(workflow::MainWindow& mainWindow);

// Connects the item.
void ConnectFEMRunMenu(workflow::MainWindow& mainWindow);

}  // namespace femcrack
