#include "histories/history_items.h"

namespace histories {
namespace {

constexpr HistoryItem kItems[] = {
    {"mnuFEMThermalTimeHistory", "Temperature"},
    {"mnuFEMStressTimeHistory", "FEMStress"},
    {"mnuFEMCrackIndexTimeHistory", "FEMCrackIndex"},
    {"mnuFEMStressCrackWidth", "FEMCrackWidth"},
    {"mnuCPMStressTimeHistory", "CPMStress"},
    {"mnuCPMSteelTimeHistory", "CPMSteelStress"},
    {"mnuCPMStressCrackIndex", "CPMCrackIndex"},
    {"mnuCPMStressCrackWidth", "CPMCrackWidth"},
    {"mnuSurfaceTimeHistory", "SurfaceStress"},
    {"mnuSurfaceSteelStress", "SurfaceSteelStress"},
    {"mnuSurfaceCrackIndex", "SurfaceCrackIndex"},
    {"mnuSurfaceCrackWidth", "SurfaceCrackWidth"},
    {"mnuSurfaceCrackDepth", "SurfaceCrackDepth"},
    {"mnuHybridCPMStressTimeHistory", "HybridCPStress"},
    {"mnuHybridCPSteelTimeHistory", "HybridCPSteelStress"},
    {"mnuHybridCPCrackWidth", "HybridCPCrackWidth"},
};

}  // namespace

std::span<const HistoryItem> HistoryItems() { return kItems; }

}  // namespace histories
