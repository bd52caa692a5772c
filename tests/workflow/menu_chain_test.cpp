#include "workflow/menu_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "app/menu_tree.h"

using workflow::ApplyStepChain;
using workflow::StepWriter;

namespace {

// The 38 step items with their Enabled state, all enabled as when the window is created.
class Menu {
 public:
  Menu() {
    for (const workflow::StepItem& s : workflow::StepItems()) state[std::string(s.name)] = true;
  }
  void Apply(StepWriter w) {
    ApplyStepChain(w, [this](std::string_view item, bool on) {
      auto it = state.find(std::string(item));
      ASSERT_NE(it, state.end()) << item;
      it->second = on;
    });
  }
  std::set<std::string> Enabled() const {
    std::set<std::string> s;
    for (const auto& [name, on] : state)
      if (on) s.insert(name);
    return s;
  }
  std::map<std::string, bool> state;
};

std::set<std::string> Chain(workflow::StepChain c) {
  std::set<std::string> s;
  for (const workflow::StepItem& i : workflow::StepItems())
    if (i.chain == c) s.insert(std::string(i.name));
  return s;
}

std::set<std::string> Union(std::initializer_list<std::set<std::string>> sets) {
  std::set<std::string> u;
  for (const auto& s : sets) u.insert(s.begin(), s.end());
  return u;
}

}  // namespace

TEST(MenuStepChain, TableNamesOnlyStepItemsOfTheMenu) {
  EXPECT_EQ(workflow::StepItems().size(), 38u);
  std::set<StepWriter> writers;
  for (const workflow::StepChainWrite& row : workflow::MenuStepChain()) {
    SCOPED_TRACE(std::string(row.writerName));
    EXPECT_TRUE(writers.insert(row.writer).second) << "writer listed twice";
    std::set<std::string_view> seen;
    for (auto list : {&row.on, &row.off})
      for (std::string_view item : *list) {
        EXPECT_TRUE(workflow::IsStepItem(item)) << item;
        EXPECT_TRUE(seen.insert(item).second) << item << " written twice";
      }
  }
  // Every step item is a leaf of the menu tree.
  for (const workflow::StepItem& s : workflow::StepItems()) {
    const app::MenuEntry* e = app::FindMenuEntry(s.name);
    ASSERT_NE(e, nullptr) << s.name;
    EXPECT_FALSE(e->submenu);
    EXPECT_FALSE(e->IsSeparator());
  }
}

TEST(MenuStepChain, StartUpLeavesTheFirstItemsAndTheSurfaceChainOn) {
  Menu m;
  m.Apply(StepWriter::MainWindowLoad);
  const std::set<std::string> expected = Union({{"mnuThermalMesh", "mnuFEMCondition", "mnuCP_Condition",
                                                 "mnuCPMCalcStart", "mnuHybridCP_Condition", "mnuHybridCPCalcStart"},
                                                Chain(workflow::StepChain::Surface)});
  EXPECT_EQ(m.Enabled(), expected);
  EXPECT_EQ(38 - m.Enabled().size(), 26u);
}

TEST(MenuStepChain, ThermalChainEnablesStepByStep) {
  Menu m;
  m.Apply(StepWriter::MainWindowLoad);
  const std::set<std::string> notThermal = [&] {
    std::set<std::string> s = m.Enabled();
    s.erase("mnuThermalMesh");
    return s;
  }();
  auto thermalOn = [&](std::initializer_list<const char*> items) {
    std::set<std::string> s = notThermal;
    for (const char* i : items) s.insert(i);
    return s;
  };
  m.Apply(StepWriter::DrawAreaMeshEnd);
  EXPECT_EQ(m.Enabled(), thermalOn({"mnuThermalMesh", "mnuInitialTemp"}));
  m.Apply(StepWriter::BoundaryEndInitialTemp);
  m.Apply(StepWriter::BoundaryEndLift);
  m.Apply(StepWriter::BoundaryEndThermalMaterial);
  m.Apply(StepWriter::TimeStepsCreated);
  m.Apply(StepWriter::StepListAccepted);
  m.Apply(StepWriter::AmbientListAccepted);
  m.Apply(StepWriter::ConductivityEnd);
  m.Apply(StepWriter::TempRiseListAccepted);
  m.Apply(StepWriter::WriteThermalDeck);
  EXPECT_EQ(m.Enabled(), Union({notThermal, Chain(workflow::StepChain::Thermal)}));
  // Generating the steps again takes back "外気温" and everything after it.
  m.Apply(StepWriter::TimeStepsCreated);
  EXPECT_EQ(m.Enabled(), thermalOn({"mnuThermalMesh", "mnuInitialTemp", "mnuLift", "mnuMaterial", "mnuStep"}));
  // Regenerating the mesh takes back everything after the initial temperatures.
  m.Apply(StepWriter::StepListAccepted);
  m.Apply(StepWriter::DrawAreaMeshEnd);
  EXPECT_EQ(m.Enabled(), thermalOn({"mnuThermalMesh", "mnuInitialTemp"}));
}

TEST(MenuStepChain, FEMChainEnablesStepByStep) {
  Menu m;
  m.Apply(StepWriter::MainWindowLoad);
  const StepWriter order[] = {StepWriter::FEMConditionAccepted, StepWriter::FEMCrossSectionAccepted,
                              StepWriter::FEMMesh1Accepted,     StepWriter::FEMMesh2Accepted,
                              StepWriter::FEMPriorityAccepted,  StepWriter::BoundaryEndFix,
                              StepWriter::FEMMaterialAccepted,  StepWriter::BoundaryEndInputThermalData};
  const char* next[] = {"mnuFEMCrossSection", "mnuMesh1",       "mnuMesh2",       "mnuPriority",
                        "mnuFixed",           "mnuFEMMaterial", "mnuTemperature", "mnuFEMCalcStart"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(m.state[next[i]]) << next[i];
    m.Apply(order[i]);
    EXPECT_TRUE(m.state[next[i]]) << next[i];
  }
  EXPECT_EQ(m.Enabled().count("mnuFEMCalcStart"), 1u);
}

TEST(MenuStepChain, OpenEnablesFourChainsButNotTheSurfaceChain) {
  Menu m;
  m.Apply(StepWriter::MainWindowLoad);
  m.Apply(StepWriter::Surface_Condition);
  EXPECT_FALSE(m.state["mnuSurfaceCalcStart"]);
  m.Apply(StepWriter::FileOpen);
  std::set<std::string> expected = Union({Chain(workflow::StepChain::Thermal),
                                          Chain(workflow::StepChain::FEMCrack),
                                          Chain(workflow::StepChain::CP),
                                          Chain(workflow::StepChain::Hybrid),
                                          {"mnuSurface_Condition", "mnuSurfaceMesh"}});
  EXPECT_EQ(m.Enabled(), expected);
  // "新規作成 " re-enables only the thermal mesh item.
  m.Apply(StepWriter::DrawAreaMeshEnd);
  m.state["mnuThermalMesh"] = false;
  const auto before = m.state;
  m.Apply(StepWriter::FileNew);
  auto after = before;
  after["mnuThermalMesh"] = true;
  EXPECT_EQ(m.state, after);
}

TEST(MenuStepChain, CPCalculationComesBackOnlyThroughTheRestraintItems) {
  for (StepWriter release : {StepWriter::CPMFixCondition, StepWriter::HybridCPFixCondition, StepWriter::FileOpen}) {
    Menu m;
    m.Apply(StepWriter::MainWindowLoad);
    EXPECT_TRUE(m.state["mnuCPMCalcStart"]);
    m.Apply(StepWriter::CP_Condition);
    EXPECT_FALSE(m.state["mnuCPMCalcStart"]);
    for (StepWriter w : {StepWriter::CPMMesh, StepWriter::ReinforcingBar, StepWriter::CPMMaterial}) {
      m.Apply(w);
      EXPECT_FALSE(m.state["mnuCPMCalcStart"]);
    }
    m.Apply(release);
    EXPECT_TRUE(m.state["mnuCPMCalcStart"]);
  }
  // The hybrid chain's first step takes the CP calculation away too.
  Menu m;
  m.Apply(StepWriter::MainWindowLoad);
  m.Apply(StepWriter::HybridCP_Condition);
  EXPECT_FALSE(m.state["mnuCPMCalcStart"]);
  EXPECT_FALSE(m.state["mnuHybridCPCalcStart"]);
  m.Apply(StepWriter::HybridCP_Control);
  EXPECT_TRUE(m.state["mnuHybridCPCalcStart"]);
}

TEST(MenuStepChain, InstalledEnablerReceivesTheWrites) {
  std::map<std::string, bool> seen;
  workflow::SetMenuEnabler([&](std::string_view item, bool on) { seen[std::string(item)] = on; });
  ApplyStepChain(StepWriter::HybridCPFixCondition);
  workflow::SetMenuEnabler(nullptr);
  ApplyStepChain(StepWriter::FileOpen);  // nobody listening: nothing happens
  const std::map<std::string, bool> expected = {{"mnuCPMMesh", true},          {"mnuCPMMaterial", true},
                                                {"mnuCPMFixCondition", true},  {"mnuCPMCalcStart", true},
                                                {"mnuHybridCP_Control", true}, {"mnuHybridCPCalcStart", false}};
  EXPECT_EQ(seen, expected);
}

TEST(RunLock, EveryRunAndModelChangingItemIsLocked) {
  const std::vector<std::string_view> items = workflow::RunLockedItems();
  for (const char* name : {"mnuThermalMesh", "mnuAmbient", "mnuTemperatureRise", "mnuSaveTempDat",
                           "mnuThermalCalcStart", "mnuFEMCalcStart", "mnuCPMCalcStart", "mnuSurfaceCalcStart",
                           "mnuHybridCPCalcStart", "mnuFileNew", "mnuFileOpen", "mnuOption"})
    EXPECT_NE(std::find(items.begin(), items.end(), name), items.end()) << name;
  for (const char* name : {"mnuHelpDisp", "mnuFEMThermalContour", "mnuFileEnd"})
    EXPECT_EQ(std::find(items.begin(), items.end(), name), items.end()) << name;
}
