#pragma once
// The workflow: the order of the analysis work is kept only in the Enabled state of the
// main window's step items. Every place that changes that state names itself as a writer,
// and the table below says which items each writer turns on and off. The main window
// installs the one enabler that applies a write to its menu items.
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace workflow {

enum class StepChain { Thermal, FEMCrack, CP, Surface, Hybrid };

struct StepItem {
  std::string_view name;
  StepChain chain;
};

// The 38 step items in chain order.
std::span<const StepItem> StepItems();
bool IsStepItem(std::string_view name);

enum class StepWriter {
  MainWindowLoad,          // start-up, after InitConstants
  FileNew,                 // "新規作成 "
  FileOpen,                // "開く "
  DrawAreaMeshEnd,         // block-division window closed through its "終了"
  BoundaryEndInitialTemp,  // edge/attribute editor "終了" per editor mode
  BoundaryEndLift,
  BoundaryEndThermalMaterial,
  TimeStepsCreated,  // step patterns, hydration-model steps, manual steps accepted
  StepListAccepted,
  AmbientListAccepted,
  ConductivityEnd,           // heat-transfer editor "終了"
  ConductivityPastLastLift,  // heat-transfer editor stepped past the last lift
  TemperatureRiseComposite,  // "断熱温度上昇量設定" with the composite hydration model
  TempRiseListAccepted,
  WriteThermalDeck,
  FEMConditionAccepted,
  FEMCrossSectionAccepted,
  FEMMesh1Accepted,
  FEMMesh2Accepted,
  FEMPriorityAccepted,
  BoundaryEndFix,
  FEMMaterialAccepted,
  BoundaryEndInputThermalData,
  CreateThermalData,
  WriteStressModel,
  CP_Condition,  // the CP, surface and hybrid menu handlers, after their window is shown
  CPMMesh,
  ReinforcingBar,
  CPMMaterial,
  CPMFixCondition,
  Surface_Condition,
  SurfaceMesh,
  SurfaceReinforcingBar,
  SurfaceMaterial,
  SurfaceFixedCondition,
  HybridCP_Condition,
  HybridCPMesh,
  HybridCPReinforcingBar,
  HybridCPMaterial,
  HybridCPFixCondition,
  HybridCP_Control,
};

struct StepChainWrite {
  StepWriter writer;
  std::string_view writerName;  // where the write happens, for readers of the table
  std::vector<std::string_view> on;
  std::vector<std::string_view> off;
};

// Every write of a step item's Enabled state in the program, one row per writer.
const std::vector<StepChainWrite>& MenuStepChain();
const StepChainWrite& StepChainRow(StepWriter writer);

using SetMenuEnabled = std::function<void(std::string_view item, bool enabled)>;

// Applies one writer's row through the given setter.
void ApplyStepChain(StepWriter writer, const SetMenuEnabled& setEnabled);

// The main window installs its setter while it exists; writers anywhere in the program
// then call ApplyStepChain(writer). Without a setter the call does nothing.
void SetMenuEnabler(SetMenuEnabled setEnabled);
void ApplyStepChain(StepWriter writer);

// Items that must not run while a run is under way: every step item of the workflow
// (they start runs or change the shared model), "新規作成 ", "開く " and "オプション".
std::vector<std::string_view> RunLockedItems();

}  // namespace workflow
