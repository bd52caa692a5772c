#include "histories/history_items.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "histories/history_data.h"
#include "workflow/project_prompt.h"

using namespace histories;

// Every graph item writes a mode the graph window knows, and asks, without a project, for
// the file its row names: the history of the quantity itself, but ".hci" for the surface
// concrete stress and the control header ".cns" for the three FEM items.
TEST(HistoryItems, SixteenItemsTheirModesAndTheirFilters) {
  struct Row {
    const char* item;
    const char* mode;
    const char* filter;
  };
  const Row rows[] = {
      {"mnuFEMThermalTimeHistory", "Temperature", "デ－タ(*.tmp)|*.tmp"},
      {"mnuFEMStressTimeHistory", "FEMStress", "デ－タ(*.cns)|*.cns"},
      {"mnuFEMCrackIndexTimeHistory", "FEMCrackIndex", "デ－タ(*.cns)|*.cns"},
      {"mnuFEMStressCrackWidth", "FEMCrackWidth", "デ－タ(*.cns)|*.cns"},
      {"mnuCPMStressTimeHistory", "CPMStress", "デ－タ(*.pst)|*.pst"},
      {"mnuCPMSteelTimeHistory", "CPMSteelStress", "デ－タ(*.pss)|*.pss"},
      {"mnuCPMStressCrackIndex", "CPMCrackIndex", "デ－タ(*.pci)|*.pci"},
      {"mnuCPMStressCrackWidth", "CPMCrackWidth", "デ－タ(*.pwd)|*.pwd"},
      {"mnuSurfaceTimeHistory", "SurfaceStress", "デ－タ(*.hci)|*.hci"},
      {"mnuSurfaceSteelStress", "SurfaceSteelStress", "デ－タ(*.hss)|*.hss"},
      {"mnuSurfaceCrackIndex", "SurfaceCrackIndex", "デ－タ(*.hci)|*.hci"},
      {"mnuSurfaceCrackWidth", "SurfaceCrackWidth", "デ－タ(*.hwd)|*.hwd"},
      {"mnuSurfaceCrackDepth", "SurfaceCrackDepth", "デ－タ(*.hdp)|*.hdp"},
      {"mnuHybridCPMStressTimeHistory", "HybridCPStress", "デ－タ(*.scs)|*.scs"},
      {"mnuHybridCPSteelTimeHistory", "HybridCPSteelStress", "デ－タ(*.sss)|*.sss"},
      {"mnuHybridCPCrackWidth", "HybridCPCrackWidth", "デ－タ(*.dis)|*.dis"},
  };
  ASSERT_EQ(HistoryItems().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const HistoryItem& item = HistoryItems()[i];
    EXPECT_EQ(item.item, rows[i].item);
    EXPECT_EQ(item.value, rows[i].mode);
    EXPECT_NE(FindHistoryMode(item.value), nullptr) << item.value;
    const workflow::PromptRow& prompt = workflow::PromptFor(item.item);
    EXPECT_EQ(workflow::PromptFilter(prompt), rows[i].filter) << item.item;
    EXPECT_EQ(prompt.cut, 4) << item.item;
  }
}
