#pragma once
// The main window's "ＣＰひび割れ幅解析" run item.
namespace workflow {
class MainWindow;
}

namespace cp {

// Asks for the project when none is chosen ("*.cpm"), then runs the CP analysis with the
// items that start a run or reload the model disabled until it ends.
void mnuCPMCalcStart_Click(workflow::MainWindow& mainWindow);

// Connects the item.
void ConnectCPRunMenu(workflow::MainWindow& mainWindow);

}  // namespace cp
