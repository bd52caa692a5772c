#include "workflow/menu_chain.h"

#include <algorithm>
#include <stdexcept>

namespace workflow {
namespace {

constexpr StepItem kStepItems[] = {
    {"mnuThermalMesh", StepChain::Thermal},
    {"mnuInitialTemp", StepChain::Thermal},
    {"mnuLift", StepChain::Thermal},
    {"mnuMaterial", StepChain::Thermal},
    {"mnuStep", StepChain::Thermal},
    {"mnuAmbient", StepChain::Thermal},
    {"mnuThermalConductivity", StepChain::Thermal},
    {"mnuTemperatureRise", StepChain::Thermal},
    {"mnuSaveTempDat", StepChain::Thermal},
    {"mnuThermalCalcStart", StepChain::Thermal},
    {"mnuFEMCondition", StepChain::FEMCrack},
    {"mnuFEMCrossSection", StepChain::FEMCrack},
    {"mnuMesh1", StepChain::FEMCrack},
    {"mnuMesh2", StepChain::FEMCrack},
    {"mnuPriority", StepChain::FEMCrack},
    {"mnuFixed", StepChain::FEMCrack},
    {"mnuFEMMaterial", StepChain::FEMCrack},
    {"mnuTemperature", StepChain::FEMCrack},
    {"mnuFEMCalcStart", StepChain::FEMCrack},
    {"mnuCP_Condition", StepChain::CP},
    {"mnuCPMMesh", StepChain::CP},
    {"mnuReinforcingBar", StepChain::CP},
    {"mnuCPMMaterial", StepChain::CP},
    {"mnuCPMFixCondition", StepChain::CP},
    {"mnuCPMCalcStart", StepChain::CP},
    {"mnuSurface_Condition", StepChain::Surface},
    {"mnuSurfaceMesh", StepChain::Surface},
    {"mnuSurfaceReinforcingBar", StepChain::Surface},
    {"mnuSurfaceMaterial", StepChain::Surface},
    {"mnuSurfaceFixedCondition", StepChain::Surface},
    {"mnuSurfaceCalcStart", StepChain::Surface},
    {"mnuHybridCP_Condition", StepChain::Hybrid},
    {"mnuHybridCPMesh", StepChain::Hybrid},
    {"mnuHybridCPReinforcingBar", StepChain::Hybrid},
    {"mnuHybridCPMaterial", StepChain::Hybrid},
    {"mnuHybridCPFixCondition", StepChain::Hybrid},
    {"mnuHybridCP_Control", StepChain::Hybrid},
    {"mnuHybridCPCalcStart", StepChain::Hybrid},
};

using W = StepWriter;

std::vector<StepChainWrite> BuildTable() {
  return {
      {W::MainWindowLoad,
       "frmMDImain.MDIForm_Load",
       {"mnuThermalMesh", "mnuFEMCondition", "mnuCP_Condition", "mnuCPMCalcStart", "mnuHybridCP_Condition",
        "mnuHybridCPCalcStart"},
       {"mnuInitialTemp",
        "mnuLift",
        "mnuMaterial",
        "mnuStep",
        "mnuAmbient",
        "mnuThermalConductivity",
        "mnuTemperatureRise",
        "mnuSaveTempDat",
        "mnuThermalCalcStart",
        "mnuFEMCrossSection",
        "mnuMesh1",
        "mnuMesh2",
        "mnuPriority",
        "mnuFixed",
        "mnuFEMMaterial",
        "mnuTemperature",
        "mnuFEMCalcStart",
        "mnuCPMMesh",
        "mnuReinforcingBar",
        "mnuCPMMaterial",
        "mnuCPMFixCondition",
        "mnuHybridCPMesh",
        "mnuHybridCPReinforcingBar",
        "mnuHybridCPMaterial",
        "mnuHybridCPFixCondition",
        "mnuHybridCP_Control"}},
      {W::FileNew, "mnuFileNew_Click", {"mnuThermalMesh"}, {}},
      {W::FileOpen,
       "mnuFileOpen_Click",
       {"mnuThermalMesh",
        "mnuInitialTemp",
        "mnuLift",
        "mnuMaterial",
        "mnuStep",
        "mnuAmbient",
        "mnuThermalConductivity",
        "mnuTemperatureRise",
        "mnuSaveTempDat",
        "mnuThermalCalcStart",
        "mnuFEMCondition",
        "mnuFEMCrossSection",
        "mnuMesh1",
        "mnuMesh2",
        "mnuPriority",
        "mnuFixed",
        "mnuFEMMaterial",
        "mnuTemperature",
        "mnuFEMCalcStart",
        "mnuCP_Condition",
        "mnuCPMMesh",
        "mnuReinforcingBar",
        "mnuCPMMaterial",
        "mnuCPMFixCondition",
        "mnuCPMCalcStart",
        "mnuHybridCP_Condition",
        "mnuHybridCPMesh",
        "mnuHybridCPReinforcingBar",
        "mnuHybridCPMaterial",
        "mnuHybridCPFixCondition",
        "mnuHybridCP_Control",
        "mnuHybridCPCalcStart"},
       {}},
      {W::DrawAreaMeshEnd,
       "frmDrawArea.MeshEnd_Click",
       {"mnuThermalMesh", "mnuInitialTemp"},
       {"mnuLift", "mnuMaterial", "mnuStep", "mnuAmbient", "mnuThermalConductivity", "mnuTemperatureRise",
        "mnuSaveTempDat", "mnuThermalCalcStart"}},
      {W::BoundaryEndInitialTemp, "frmBoundary.MeshEnd_Click (InitialTemp)", {"mnuLift"}, {}},
      {W::BoundaryEndLift, "frmBoundary.MeshEnd_Click (Lift)", {"mnuMaterial"}, {}},
      {W::BoundaryEndThermalMaterial, "frmBoundary.MeshEnd_Click (ThermalMaterial)", {"mnuStep"}, {}},
      {W::TimeStepsCreated,
       "frmStep.cmdAuto_Click, frmStep.Command1_Click, frmTimeStepCreate.cmdOK_Click",
       {},
       {"mnuAmbient", "mnuThermalConductivity", "mnuTemperatureRise", "mnuSaveTempDat", "mnuThermalCalcStart"}},
      {W::StepListAccepted, "frmStepList.cndOK_Click", {"mnuAmbient"}, {}},
      {W::AmbientListAccepted, "frmAmbientList.cmdOK_Click", {"mnuThermalConductivity"}, {}},
      {W::ConductivityEnd, "frmConductivity.mnuEnd_Click", {"mnuTemperatureRise"}, {}},
      {W::ConductivityPastLastLift,
       "frmConductivity.mnuNextLift1_Click, mnuNextLift2_Click",
       {"mnuTemperatureRise"},
       {}},
      {W::TemperatureRiseComposite, "mnuTemperatureRise_Click", {"mnuSaveTempDat"}, {}},
      {W::TempRiseListAccepted, "frmTempRiseList.cmdOK_Click", {"mnuSaveTempDat"}, {}},
      {W::WriteThermalDeck, "WriteThermalDeck", {"mnuThermalCalcStart"}, {}},
      {W::FEMConditionAccepted, "frmFEM01_Condition.cmdOK_Click", {"mnuFEMCrossSection"}, {}},
      {W::FEMCrossSectionAccepted, "frmFEM02_CrossSection.cmdOK_Click", {"mnuMesh1"}, {}},
      {W::FEMMesh1Accepted, "frmFEM03_Mesh1.cmdOK_Click", {"mnuMesh2"}, {}},
      {W::FEMMesh2Accepted, "frmFEM04_Mesh2.cmdOK_Click", {"mnuPriority"}, {}},
      {W::FEMPriorityAccepted, "frmFEM05_Priority.cmdOK_Click", {"mnuFixed"}, {}},
      {W::BoundaryEndFix, "frmBoundary.MeshEnd_Click (Fix)", {"mnuFEMMaterial"}, {}},
      {W::FEMMaterialAccepted, "frmFEMMaterial.cndOK_Click", {"mnuTemperature"}, {}},
      {W::BoundaryEndInputThermalData, "frmBoundary.MeshEnd_Click (InputThermalData)", {"mnuFEMCalcStart"}, {}},
      {W::CreateThermalData, "frmBoundary.CreateThermalData", {"mnuFEMCalcStart"}, {}},
      {W::WriteStressModel, "WriteStressModel", {"mnuFEMCalcStart"}, {}},
      {W::CP_Condition,
       "mnuCP_Condition_Click",
       {"mnuCPMMesh"},
       {"mnuReinforcingBar", "mnuCPMMaterial", "mnuCPMFixCondition", "mnuCPMCalcStart"}},
      {W::CPMMesh,
       "mnuCPMMesh_Click",
       {"mnuCPMMesh", "mnuReinforcingBar"},
       {"mnuCPMMaterial", "mnuCPMFixCondition", "mnuCPMCalcStart"}},
      {W::ReinforcingBar,
       "mnuReinforcingBar_Click",
       {"mnuCPMMesh", "mnuReinforcingBar", "mnuCPMMaterial"},
       {"mnuCPMFixCondition", "mnuCPMCalcStart"}},
      {W::CPMMaterial,
       "mnuCPMMaterial_Click",
       {"mnuCPMMesh", "mnuCPMMaterial", "mnuCPMFixCondition"},
       {"mnuCPMCalcStart"}},
      {W::CPMFixCondition,
       "mnuCPMFixCondition_Click",
       {"mnuCPMMesh", "mnuCPMMaterial", "mnuCPMFixCondition", "mnuCPMCalcStart"},
       {}},
      {W::Surface_Condition,
       "mnuSurface_Condition_Click",
       {"mnuSurfaceMesh"},
       {"mnuSurfaceReinforcingBar", "mnuSurfaceMaterial", "mnuSurfaceFixedCondition", "mnuSurfaceCalcStart"}},
      {W::SurfaceMesh,
       "mnuSurfaceMesh_Click",
       {"mnuSurfaceMesh", "mnuSurfaceReinforcingBar"},
       {"mnuSurfaceMaterial", "mnuSurfaceFixedCondition", "mnuSurfaceCalcStart"}},
      {W::SurfaceReinforcingBar,
       "mnuSurfaceReinforcingBar_Click",
       {"mnuSurfaceMesh", "mnuSurfaceReinforcingBar", "mnuSurfaceMaterial"},
       {"mnuSurfaceFixedCondition", "mnuSurfaceCalcStart"}},
      {W::SurfaceMaterial,
       "mnuSurfaceMaterial_Click",
       {"mnuSurfaceMesh", "mnuSurfaceMaterial", "mnuSurfaceFixedCondition"},
       {"mnuSurfaceCalcStart"}},
      {W::SurfaceFixedCondition,
       "mnuSurfaceFixedCondition_Click",
       {"mnuSurfaceMesh", "mnuSurfaceMaterial", "mnuSurfaceFixedCondition", "mnuSurfaceCalcStart"},
       {}},
      {W::HybridCP_Condition,
       "mnuHybridCP_Condition_Click",
       {"mnuCPMMesh", "mnuHybridCPMesh"},
       {"mnuReinforcingBar", "mnuCPMMaterial", "mnuCPMFixCondition", "mnuCPMCalcStart", "mnuHybridCPReinforcingBar",
        "mnuHybridCPMaterial", "mnuHybridCPFixCondition", "mnuHybridCP_Control", "mnuHybridCPCalcStart"}},
      {W::HybridCPMesh,
       "mnuHybridCPMesh_Click",
       {"mnuCPMMesh", "mnuReinforcingBar", "mnuHybridCPReinforcingBar"},
       {"mnuCPMMaterial", "mnuCPMFixCondition", "mnuCPMCalcStart", "mnuHybridCPMaterial", "mnuHybridCPFixCondition",
        "mnuHybridCP_Control", "mnuHybridCPCalcStart"}},
      {W::HybridCPReinforcingBar,
       "mnuHybridCPReinforcingBar_Click",
       {"mnuCPMMesh", "mnuReinforcingBar", "mnuCPMMaterial", "mnuHybridCPMaterial"},
       {"mnuCPMFixCondition", "mnuCPMCalcStart", "mnuHybridCPFixCondition", "mnuHybridCP_Control",
        "mnuHybridCPCalcStart"}},
      {W::HybridCPMaterial,
       "mnuHybridCPMaterial_Click",
       {"mnuCPMMesh", "mnuCPMMaterial", "mnuCPMFixCondition", "mnuHybridCPFixCondition"},
       {"mnuCPMCalcStart", "mnuHybridCP_Control", "mnuHybridCPCalcStart"}},
      {W::HybridCPFixCondition,
       "mnuHybridCPFixCondition_Click",
       {"mnuCPMMesh", "mnuCPMMaterial", "mnuCPMFixCondition", "mnuCPMCalcStart", "mnuHybridCP_Control"},
       {"mnuHybridCPCalcStart"}},
      {W::HybridCP_Control, "mnuHybridCP_Control_Click", {"mnuHybridCPCalcStart"}, {}},
  };
}

SetMenuEnabled& InstalledEnabler() {
  static SetMenuEnabled enabler;
  return enabler;
}

}  // namespace

std::span<const StepItem> StepItems() { return kStepItems; }

bool IsStepItem(std::string_view name) {
  return std::any_of(std::begin(kStepItems), std::end(kStepItems), [&](const StepItem& s) { return s.name == name; });
}

const std::vector<StepChainWrite>& MenuStepChain() {
  static const std::vector<StepChainWrite> table = BuildTable();
  return table;
}

const StepChainWrite& StepChainRow(StepWriter writer) {
  for (const StepChainWrite& row : MenuStepChain())
    if (row.writer == writer) return row;
  throw std::logic_error("step writer missing from the workflow table");
}

void ApplyStepChain(StepWriter writer, const SetMenuEnabled& setEnabled) {
  if (!setEnabled) return;
  const StepChainWrite& row = StepChainRow(writer);
  for (std::string_view item : row.on) setEnabled(item, true);
  for (std::string_view item : row.off) setEnabled(item, false);
}

void SetMenuEnabler(SetMenuEnabled setEnabled) { InstalledEnabler() = std::move(setEnabled); }

void ApplyStepChain(StepWriter writer) { ApplyStepChain(writer, InstalledEnabler()); }

std::vector<std::string_view> RunLockedItems() {
  std::vector<std::string_view> items;
  for (const StepItem& item : StepItems()) items.push_back(item.name);
  items.insert(items.end(), {"mnuFileNew", "mnuFileOpen", "mnuOption"});
  return items;
}

}  // namespace workflow
