#pragma once
// The thermal chain's items after the attribute editor: heat-transfer edges, steps,
// ambient temperature, temperature-rise table, the deck and the heat run.
class frmMDImain;

namespace conditions {

// "熱伝達境界".
void ConnectConductivityMenu(frmMDImain& mainWindow);
// "解析ステップ".
void ConnectStepMenus(frmMDImain& mainWindow);
// "外気温", "断熱温度上昇量設定", "温度解析デ－タの保存", "温度解析".
void ConnectAmbientRiseRunMenus(frmMDImain& mainWindow);

// All of the above.
void ConnectThermalConditionMenus(frmMDImain& mainWindow);

}  // namespace conditions
