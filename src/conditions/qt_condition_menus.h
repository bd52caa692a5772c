#pragma once
// The thermal chain's items after the heat-transfer edges: steps, ambient temperature,
// temperature-rise table, the deck and the heat run.
namespace workflow {
class MainWindow;
}

namespace conditions {

// "解析ステップ".
void ConnectStepMenus(workflow::MainWindow& mainWindow);
// "外気温", "断熱温度上昇量設定", "温度解析デ－タの保存", "温度解析".
void ConnectAmbientRiseRunMenus(workflow::MainWindow& mainWindow);

// All of the above.
void ConnectThermalConditionMenus(workflow::MainWindow& mainWindow);

}  // namespace conditions
