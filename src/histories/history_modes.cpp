#include "histories/history_data.h"

namespace histories {

namespace {

constexpr std::string_view kStress = "応力（N/mm^2）";
constexpr std::string_view kSteelStress = "鉄筋応力（N/mm^2）";
constexpr std::string_view kCrackIndex = "ひび割れ指数";
constexpr std::string_view kCrackWidth = "ひび割れ幅（mm）";

constexpr std::string_view kNode = "節点";
constexpr std::string_view kElement = "要素";
constexpr std::string_view kBar = "鉄筋";

using R = HistoryReader;
using A = AxisRule;

// In the hybrid steel-stress mode the element picker has no mesh to pick from and the
// crack-depth graph has no data (the hybrid reader reads no depth): neither is offered.
const std::vector<HistoryModeRow> kRows = {
    // mode, reader, node, element, depth, Y label, legend word, legend text, axis rule
    {"Temperature", R::Temperature, true, false, false, "温度（℃)", kNode, true, A::General},
    {"FEMStress", R::FEMStress, false, true, false, kStress, kElement, true, A::General},
    {"FEMCrackIndex", R::FEMStress, false, true, false, kCrackIndex, kElement, true, A::CrackIndex},
    {"FEMCrackWidth", R::FEMStress, true, false, false, "ひび割れ幅(mm)", kNode, true, A::CrackWidth},
    {"CPMStress", R::CPMStress, true, false, false, kStress, kNode, true, A::General},
    {"CPMSteelStress", R::CPMStress, true, false, false, kSteelStress, kBar, true, A::General},
    {"CPMCrackIndex", R::CPMStress, true, false, false, kCrackIndex, kNode, true, A::CrackIndex},
    {"CPMCrackWidth", R::CPMStress, true, false, false, kCrackWidth, kBar, true, A::CrackWidth},
    {"SurfaceStress", R::SurfaceStress, false, true, false, kStress, kElement, true, A::General},
    {"SurfaceSteelStress", R::SurfaceStress, true, false, false, kSteelStress, kBar, true, A::General},
    {"SurfaceCrackIndex", R::SurfaceStress, false, true, false, kCrackIndex, kElement, true, A::CrackIndex},
    {"SurfaceCrackWidth", R::SurfaceStress, true, false, false, kCrackWidth, kBar, true, A::CrackWidth},
    {"SurfaceCrackDepth", R::SurfaceStress, false, false, true, "ひび割れ深さ（mm）", {}, false, A::CrackWidth},
    {"HybridCPStress", R::HybridCP, true, false, false, kStress, kNode, true, A::General},
    {"HybridCPSteelStress", R::HybridCP, true, false, false, kSteelStress, kBar, true, A::General},
    {"HybridCPCrackWidth", R::HybridCP, true, false, false, kCrackWidth, kNode, true, A::General},
};

}  // namespace

const std::vector<HistoryModeRow>& HistoryModes() { return kRows; }

const HistoryModeRow* FindHistoryMode(std::string_view mode) {
  for (const HistoryModeRow& row : kRows)
    if (row.mode == mode) return &row;
  return nullptr;
}

}  // namespace histories
