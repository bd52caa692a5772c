#include "femcrack/fem_chain.h"

#include <stdexcept>
#include <string>

#include "editors/boundary_modes.h"
#include "editors/heat_transfer_edges.h"
#include "model/attribute_files.h"
#include "model/fem_crack_mesh.h"
#include "model/model.h"
#include "model/section_mesh.h"
#include "workflow/project_prompt.h"

namespace femcrack {
namespace {

using K = FEMItemKind;

constexpr FEMChainItem kItems[] = {
    {"mnuFEMCondition", "解析条件", K::Condition},     {"mnuFEMCrossSection", "断面形状デ－タ", K::Dialog},
    {"mnuMesh1", "要素分割（縦方向）", K::Dialog},     {"mnuMesh2", "要素分割（横方向）", K::Dialog},
    {"mnuPriority", "クラック優先度", K::Dialog},      {"mnuFixed", "拘束条件", K::Fixed},
    {"mnuFEMMaterial", "材料の強度特性", K::Material}, {"mnuTemperature", "温度デ－タの読み込み", K::ThermalInput},
};

constexpr const char* kSectionMeshExt = ".wme";
constexpr const char* kLiftDatesExt = ".wk4";

// Thrown to end a handler whose loader has already told the user why.
struct Reported {};

}  // namespace

std::span<const FEMChainItem> FEMChainItems() { return kItems; }

const FEMChainItem& FEMChainItemFor(std::string_view item) {
  for (const FEMChainItem& row : kItems)
    if (row.item == item) return row;
  throw std::logic_error("no FEM chain item " + std::string(item));
}

void CopyCrackMeshToEditor() {
  model::ThermalMesh& m = model::Model();
  const int nodes = m.NodeCount, elements = m.ElementCount;
  // Sized by the crack mesh: it may hold more nodes than the thermal capacities.
  m.NodeX.ReDim(nodes);
  m.NodeY.ReDim(nodes);
  m.ElementNodes.ReDim(elements, 4);
  for (int i = 1; i <= nodes; ++i) {
    m.NodeX(i) = m.CrackNodeX(i);
    m.NodeY(i) = m.CrackNodeY(i);
  }
  for (int e = 1; e <= elements; ++e) {
    for (int k = 1; k <= 4; ++k) m.ElementNodes(e, k) = m.CrackElementTable(e, k + 1);
    m.ElementNodes(e, 0) = m.CrackElementTable(e, 10);
  }
}

bool RunFEMChainHandler(std::string_view item, const std::function<void()>& show) {
  const FEMChainItem& row = FEMChainItemFor(item);
  try {
    return workflow::RunWithFileErrorHandler([&] {
      model::ThermalMesh& m = model::Model();
      switch (row.kind) {
        case K::Condition:
          model::InitModelArrays();
          workflow::ProjectFilePrompt(row.item);
          break;
        case K::Dialog: workflow::ProjectFilePrompt(row.item); break;
        case K::Fixed:
          workflow::ProjectFilePrompt(row.item);
          if (!model::ReadFEMCrackMesh()) throw Reported{};
          CopyCrackMeshToEditor();
          // The thermal section's blocks (millimetres) do not belong over the crack mesh.
          m.MeshBlockCount = 0;
          m.InputMode = editors::kFixMode;
          break;
        case K::Material:
          m.ElementProperty.ReDim(m.ElementCount, m.MaterialConstantCount);
          workflow::ProjectFilePrompt(row.item);
          break;
        case K::ThermalInput:
          workflow::ProjectFilePrompt(row.item);
          m.MeshFileName = m.BasePath + kSectionMeshExt;
          // The reader reports its own failure; the editor opens with the mesh in memory.
          (void)model::ReadSectionMesh();
          editors::ReadLiftDatesForEdges(m.BasePath + kLiftDatesExt);
          model::ReadBlockCorners(m.BasePath + model::kBlockCornersExt);
          m.BoundaryLift = 1;
          m.InputMode = editors::kInputThermalDataMode;
          break;
      }
      show();
    });
  } catch (const Reported&) {
    return false;
  }
}

}  // namespace femcrack
