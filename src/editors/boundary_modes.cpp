#include "editors/boundary_modes.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "editors/region_export.h"
#include "editors/rubber_band.h"
#include "model/attribute_files.h"
#include "model/errorbox.h"
#include "model/fem_crack_mesh.h"
#include "model/section_mesh.h"
#include "platform/errors.h"
#include "platform/ui.h"
#include "workflow/project_prompt.h"

namespace editors {
namespace {

using model::ThermalMesh;
using AF = AttributeFile;
using W = workflow::StepWriter;

constexpr PopupItem kPopupItems[] = {
    PopupCommand("mnuInitialTemp", "初期温度・温度固定境界の入力"),
    PopupSeparator("Line1"),
    PopupCommand("mnuInitialTempEdit", "入力値の確認と修正"),
    PopupCommand("mnuLift", "打設リフトの設定"),
    PopupSeparator("Line2"),
    PopupCommand("mnuLiftEdit1", "入力値の確認と修正（リフト番号）"),
    PopupCommand("mnuLiftEdit2", "入力値の確認と修正（リフト設定）"),
    PopupCommand("mnuMaterial", "材料特性値の設定"),
    PopupSeparator("Line3"),
    PopupCommand("mnuMaterialEdit", "入力値の確認と修正"),
    PopupCommand("mnuFix", "固定条件の設定"),
    PopupSeparator("Line4"),
    PopupCommand("mnuFixEdit", "入力値の確認と修正"),
    PopupCommand("mnuStressMaterial", "材料特性値の設定"),
    PopupSeparator("Line5"),
    PopupCommand("mnuStressMaterialEdit", "入力値の確認と修正"),
    PopupCommand("mnuCPMMeshSelect", "ＣＰ法解析領域選択"),
    PopupSeparator("Line6"),
    PopupSubmenu("mnuInputThermalData", "温度デ－タの読み込み"),
    PopupCommand("mnuInputThermalAverage", "選択した節点の平均値を利用", "mnuInputThermalData"),
    PopupCommand("mnuInputThermalAll", "そのまま利用（スラブ等）", "mnuInputThermalData"),
    PopupSeparator("Line7"),
    PopupSubmenu(kPopupZoomMenu, "ズ－ム"),
};

constexpr const char* kSectionMeshExt = ".wme";

// Shown whenever its parent is; the modes hide only the parent.
constexpr std::string_view kNeverHidden[] = {"mnuInputThermalAll"};

std::vector<BoundaryMode> BuildModes() {
  std::vector<BoundaryMode> modes;
  modes.push_back({kInitialTempMode,
                   {"mnuInitialTemp"},
                   "初期温度・温度固定境界の設定",
                   DragSelects::Nodes,
                   true,
                   {"mnuInitialTemp", "Line1", "mnuInitialTempEdit", "Line6", kPopupZoomMenu},
                   &ThermalMesh::InitialTempEntered,
                   {AF::InitialTemperatures},
                   W::BoundaryEndInitialTemp});
  modes.push_back({kLiftMode,
                   {"mnuLift"},
                   "打設リフトの設定",
                   DragSelects::Elements,
                   true,
                   {"mnuLift", "Line2", "mnuLiftEdit1", "mnuLiftEdit2", "Line6", kPopupZoomMenu},
                   &ThermalMesh::LiftDataEntered,
                   {AF::LiftFiles, AF::HeatGenerationFlags},
                   W::BoundaryEndLift});
  modes.push_back({kThermalMaterialMode,
                   {"mnuMaterial"},
                   "材料特性値（温度解析）の設定",
                   DragSelects::Elements,
                   true,
                   {"mnuMaterial", "Line3", "mnuMaterialEdit", "Line6", kPopupZoomMenu},
                   &ThermalMesh::ThermalMaterialEntered,
                   {AF::ThermalMaterials},
                   W::BoundaryEndThermalMaterial});
  modes.push_back({kFixMode,
                   {"mnuFixed"},
                   "固定条件の設定",
                   DragSelects::Nodes,
                   true,
                   {"mnuFix", "Line4", "mnuFixEdit", "Line6", kPopupZoomMenu},
                   nullptr,
                   {},
                   W::BoundaryEndFix});
  modes.push_back({kInputThermalDataMode,
                   {"mnuTemperature"},
                   "温度デ－タの読み込み",
                   DragSelects::Nodes,
                   true,
                   {"mnuInputThermalData", "mnuInputThermalAverage", "mnuInputThermalAll", "Line7", kPopupZoomMenu},
                   nullptr,
                   {},
                   W::BoundaryEndInputThermalData});
  modes.push_back({kCPMMeshMode,
                   {"mnuCPMMesh", "mnuHybridCPMesh"},
                   "ＣＰ法で用いる解析領域の選択",
                   DragSelects::ElementsAndNodes,
                   true,
                   {"mnuCPMMeshSelect", "Line6", kPopupZoomMenu},
                   nullptr,
                   {},
                   std::nullopt});
  modes.push_back({kSurfaceMeshMode,
                   {"mnuSurfaceMesh"},
                   "表面ひび割れ幅法で用いる解析領域",
                   DragSelects::Nothing,
                   false,
                   {},
                   nullptr,
                   {},
                   std::nullopt});
  return modes;
}

template <class T>
bool Contains(const T& list, std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// The last index of a loop over 1..count that the array can take.
template <class A>
int Covered(const A& array, int count) {
  return std::min(count, array.UBound());
}

// The capacity, or the mesh when it is larger, so the dialogs can index every item.
int Capacity(int16_t capacity, int16_t count) { return std::max<int>(capacity, count); }

void LoadSectionMesh() {
  ThermalMesh& m = model::Model();
  m.MeshFileName = m.BasePath + kSectionMeshExt;
  // The reader reports its own failure; the editor still opens with the mesh in memory.
  (void)model::ReadSectionMesh();
}

struct WorksheetRow {
  WorksheetItem item;
  int16_t ThermalMesh::*flag;
  AttributeFile file;
  const char* extension;
};

constexpr WorksheetRow kWorksheetRows[] = {
    {WorksheetItem::InitialTempEdit, &ThermalMesh::InitialTempEntered, AF::InitialTemperatures,
     model::kInitialTemperaturesExt},
    {WorksheetItem::LiftEdit1, &ThermalMesh::LiftDataEntered, AF::LiftFiles, model::kElementLiftsExt},
    {WorksheetItem::LiftEdit2, &ThermalMesh::LiftDataEntered, AF::LiftFiles, model::kLiftParametersExt},
    {WorksheetItem::MaterialEdit, &ThermalMesh::ThermalMaterialEntered, AF::ThermalMaterials,
     model::kThermalMaterialsExt},
};

constexpr const char* kFixTitle = "固定条件の設定";
constexpr const char* kFixAgain = "\r\r「拘束条件」を選び直して、固定条件を設定し直してください。";
constexpr const char* kNoRestrainedMesh = "\r\r拘束条件のファイル（.nes）は作成されていません。";

constexpr const char* kWorksheetLine = "確認と修正の画面で保存すると、修正した値がファイルに書き込まれます。";
constexpr const char* kWorksheetOverwriteLine =
    "（この画面で値を入力した後は、「終了」を選ぶと入力した値でファイルが書き直されます。）";

}  // namespace

const std::vector<BoundaryMode>& BoundaryModes() {
  static const std::vector<BoundaryMode> modes = BuildModes();
  return modes;
}

const BoundaryMode* FindBoundaryMode(std::string_view inputMode) {
  for (const BoundaryMode& mode : BoundaryModes())
    if (mode.inputMode == inputMode) return &mode;
  return nullptr;
}

std::span<const PopupItem> BoundaryPopupItems() { return kPopupItems; }

std::vector<std::string_view> PopupItemsToHide(std::string_view inputMode) {
  std::vector<std::string_view> hide;
  const BoundaryMode* mode = FindBoundaryMode(inputMode);
  if (!mode || !mode->rightButtonHides) return hide;
  for (const PopupItem& item : kPopupItems)
    if (!Contains(mode->visibleItems, item.name) && !Contains(kNeverHidden, item.name)) hide.push_back(item.name);
  return hide;
}

std::string OpenBoundaryEditor() {
  ThermalMesh& m = model::Model();
  const int nodes = Capacity(m.MaxNodes, m.NodeCount);
  const int elements = Capacity(m.MaxElements, m.ElementCount);
  m.NodeMark.ReDim(nodes);
  m.NodeSupport.ReDim(nodes);
  m.NodeSelected.ReDim(nodes);
  m.ElementMark.ReDim(elements);
  m.ElementSelected.ReDim(elements);
  m.RegionSelected = 0;
  const BoundaryMode* mode = FindBoundaryMode(m.InputMode);
  if (!mode) return {};
  if (mode->enteredFlag) m.*(mode->enteredFlag) = 0;
  return std::string(mode->caption);
}

void RunSelectionTests(std::string_view inputMode, DrawList& highlight) {
  const BoundaryMode* mode = FindBoundaryMode(inputMode);
  if (!mode) return;
  switch (mode->selects) {
    case DragSelects::Nodes: NodeOutInCheck(&highlight); break;
    case DragSelects::Elements: ElementOutInCheck(&highlight); break;
    case DragSelects::ElementsAndNodes: {
      // Both tests see the same drag: the node test is armed again only when the element
      // test ran armed.
      ThermalMesh& m = model::Model();
      const bool armed = m.RegionSelected == 1;
      ElementOutInCheck(&highlight);
      if (armed) m.RegionSelected = 1;
      NodeOutInCheck(&highlight);
      break;
    }
    case DragSelects::Nothing: break;
  }
}

BoundaryEndPlan PlanBoundaryEnd(std::string_view inputMode) {
  BoundaryEndPlan plan;
  const BoundaryMode* mode = FindBoundaryMode(inputMode);
  if (!mode) return plan;
  if (mode->inputMode == kCPMMeshMode) {
    plan.guidance = true;
    plan.closes = false;
    return plan;
  }
  const ThermalMesh& m = model::Model();
  if (mode->enteredFlag && m.*(mode->enteredFlag) == 1) plan.writes = mode->endFiles;
  plan.supportedNodes = mode->inputMode == kFixMode;
  plan.chain = mode->endChain;
  return plan;
}

void WriteAttributeFile(AttributeFile file) {
  const std::string& base = model::Model().BasePath;
  switch (file) {
    case AF::InitialTemperatures: model::WriteInitialTemperatures(base + model::kInitialTemperaturesExt); break;
    case AF::LiftFiles: model::WriteLiftFiles(base); break;
    case AF::HeatGenerationFlags: model::WriteHeatGenerationFlags(base + model::kHeatGenerationFlagsExt); break;
    case AF::ThermalMaterials: model::WriteThermalMaterials(base + model::kThermalMaterialsExt); break;
  }
}

bool RunBoundaryEnd() {
  const BoundaryEndPlan plan = PlanBoundaryEnd(model::Model().InputMode);
  if (plan.guidance) {
    platform::UI().MessageBox(kCPMMeshGuidance, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return false;
  }
  // A file that could not be written must not look done: the user fixes the cause and ends again.
  if (!model::WithErrorNumberBox([&] {
        for (const AttributeFile file : plan.writes) WriteAttributeFile(file);
      }))
    return false;
  // The restrained mesh is the step's file: without it the material step must not open.
  if (plan.supportedNodes) {
    if (!model::WithErrorNumberBox([] { BuildSupportedNodeList(); })) return false;
    if (!WriteRestrainedSupports()) return false;
  }
  // The surface method's region is the whole section. A failure has been shown and nothing
  // replaced; the window closes all the same, since it would only show its notice again.
  // A CP region the user keeps is no export done: the window stays, nothing moves on.
  if (model::Model().InputMode == kSurfaceMeshMode && CreateSurfaceMesh() == SurfaceExport::Declined) return false;
  if (plan.chain) workflow::ApplyStepChain(*plan.chain);
  ClearMarksAndSelection();
  return true;
}

void ClearMarksAndSelection() {
  ThermalMesh& m = model::Model();
  for (auto* a : {&m.NodeMark, &m.NodeSupport, &m.NodeSelected})
    for (int i = 1; i <= Covered(*a, m.NodeCount); ++i) (*a)(i) = 0;
  for (auto* a : {&m.ElementMark, &m.ElementSelected})
    for (int e = 1; e <= Covered(*a, m.ElementCount); ++e) (*a)(e) = 0;
}

void BuildSupportedNodeList() {
  ThermalMesh& m = model::Model();
  m.SupportedNodeCount = 0;
  // A crack-analysis mesh may have more nodes than the thermal capacities.
  const int rows = Capacity(m.MaxNodes, m.NodeCount);
  if (m.SupportedNodes.UBound() < rows) m.SupportedNodes.ReDim(rows);
  if (m.SupportRestraint.UBound1() < rows || m.SupportRestraint.UBound2() < 2) m.SupportRestraint.ReDim(rows, 2);
  for (int i = 1; i <= Covered(m.NodeMark, m.NodeCount); ++i) {
    if (m.NodeMark(i) <= 0) continue;
    const int k = ++m.SupportedNodeCount;
    m.SupportedNodes(k) = static_cast<int16_t>(i);
    const int16_t support = m.NodeSupport(i);
    m.SupportRestraint(k, 1) = (support == 1 || support == 3) ? 1 : 0;
    m.SupportRestraint(k, 2) = (support == 2 || support == 3) ? 1 : 0;
  }
}

bool ApplyRestraintDirection(int16_t code) {
  if (code < kRestrainX || code > kRestrainXY) return false;
  ThermalMesh& m = model::Model();
  const int n = m.NodeCount;
  if (m.NodeSupport.UBound() < n) m.NodeSupport.ReDimPreserve(n);
  if (m.NodeMark.UBound() < n) m.NodeMark.ReDimPreserve(n);
  for (int i = 1; i <= Covered(m.NodeSelected, n); ++i) {
    const int16_t selected = m.NodeSelected(i);
    if (selected == 1) m.NodeSupport(i) = code;
    const int raised = m.NodeMark(i) + selected;
    m.NodeMark(i) = static_cast<int16_t>(
        std::clamp<int>(raised, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
  }
  return true;
}

bool WriteRestrainedSupports() {
  ThermalMesh& m = model::Model();
  // The loader sets the current counts to the crack mesh's; the editor keeps showing its own
  // mesh when the End goes no further.
  const int16_t shownNodes = m.NodeCount;
  const int16_t shownElements = m.ElementCount;
  const auto keepShown = [&] {
    m.NodeCount = shownNodes;
    m.ElementCount = shownElements;
  };
  if (!model::ReadFEMCrackMesh()) {
    keepShown();
    return false;
  }
  // The node numbers the user restrained are those of the mesh shown; a mesh regenerated
  // since would give them to other nodes.
  if (m.CrackNodeCount != shownNodes) {
    platform::UI().MessageBox("ひび割れ解析用の要素分割のファイル（.cns、.f15）の節点数（" +
                                  std::to_string(m.CrackNodeCount) + "）が、表示している要素分割の節点数（" +
                                  std::to_string(shownNodes) + "）と合いません。" + kFixAgain + kNoRestrainedMesh,
                              platform::MsgButtons::OK, platform::MsgIcon::Exclamation, kFixTitle);
    keepShown();
    return false;
  }
  const bool written = model::WithErrorNumberBox([&] {
    for (int k = 1; k <= m.SupportedNodeCount; ++k) {
      const int n = m.SupportedNodes(k);
      m.CrackNodeFixX(n, 1) = m.SupportRestraint(k, 1);
      m.CrackNodeFixY(n, 1) = m.SupportRestraint(k, 2);
    }
    model::WriteRestrainedMesh();
  });
  if (!written) keepShown();
  return written;
}

void RaiseLiftMarks() {
  ThermalMesh& m = model::Model();
  if (m.ElementSelected.UBound() < m.ElementCount || m.ElementMark.UBound() < m.ElementCount)
    platform::Raise(platform::kErrSubscript);
  for (int e = 1; e <= m.ElementCount; ++e) {
    const int raised = m.ElementMark(e) + m.ElementSelected(e);
    if (raised > std::numeric_limits<int16_t>::max() || raised < std::numeric_limits<int16_t>::min())
      platform::Raise(platform::kErrOverflow);
    m.ElementMark(e) = static_cast<int16_t>(raised);
  }
}

bool WorksheetCheck(WorksheetItem item) {
  const WorksheetRow* row = nullptr;
  for (const WorksheetRow& r : kWorksheetRows)
    if (r.item == item) row = &r;
  return model::WithErrorNumberBox([row] {
    ThermalMesh& m = model::Model();
    if (m.*(row->flag) == 1) WriteAttributeFile(row->file);
    platform::UI().ReviewInWorksheet(m.BasePath + row->extension);
  });
}

std::vector<std::vector<std::string>> BoundaryHelp(std::string_view inputMode) {
  if (inputMode == kInitialTempMode)
    return {{
        "初期温度と温度固定境界の設定を行います。",
        "",
        "①マウスの左ボタンを押しながら、設定する節点を囲んで選択します。",
        "②マウスの右ボタンを押して、「初期温度・温度固定境界の入力」を選びます。",
        "③初期温度を入力し、温度固定境界とする節点では「YES」を選んで「O K」を押します。",
        "　選択と入力を繰り返し、すべての節点に設定したら「終了」を選んでください。",
        "",
        "「入力値の確認と修正」で、入力した値を確認し、修正することができます。",
        "　節点ごとに初期温度、温度固定境界かどうか（1:温度固定境界、0:温度固定境界ではない）が表示されます。",
        kWorksheetLine,
        kWorksheetOverwriteLine,
    }};
  if (inputMode == kLiftMode)
    return {
        {
            "打設リフトの設定を行います。",
            "",
            "①マウスの左ボタンを押しながら、同じリフトの要素を囲んで選択します。",
            "②マウスの右ボタンを押して、「打設リフトの設定」を選びます。",
            "③次の７項目を設定して「OK」を押します。",
            "　・リフト番号",
            "　　 リフト番号は、打設順に順番に付けてください。",
            "　　 既設コンクリ－トや岩盤、地盤などの非発熱体のリフト番号は、０（ゼロ）を入力してください。",
            "　・発熱体か非発熱体か",
            "　・打設日",
            "　・複合水和発熱モデルを使用するかどうか",
            "　・使用セメント",
            "　・単位セメント量",
            "　・打ち込み温度",
            "　　 終局断熱温度上昇量と温度上昇速度に関する定数が計算されます（直接入力することもできます）。",
            "　選択と設定を繰り返し、すべての要素に設定したら「終了」を選んでください。",
        },
        {
            "「入力値の確認と修正（リフト番号）」で要素ごとのリフト番号を、",
            "「入力値の確認と修正（リフト設定）」でリフトごとの打設日、終局断熱温度上昇量と",
            "温度上昇速度に関する定数を確認し、修正することができます。",
            kWorksheetLine,
            kWorksheetOverwriteLine,
        },
    };
  if (inputMode == kThermalMaterialMode)
    return {{
        "材料特性値（温度解析）の設定を行います。",
        "",
        "①マウスの左ボタンを押しながら、同じ材料の要素を囲んで選択します。",
        "②マウスの右ボタンを押して、「材料特性値の設定」を選びます。",
        "③熱伝導率、密度、比熱の３つを入力して「O K」を押します。",
        "　選択と入力を繰り返し、すべての要素に設定したら「終了」を選んでください。",
        "",
        "「入力値の確認と修正」で、要素ごとの熱伝導率、密度、比熱を確認し、修正することができます。",
        kWorksheetLine,
        kWorksheetOverwriteLine,
    }};
  if (inputMode == kCPMMeshMode)
    return {{
        "ＣＰ法で計算する領域を取り出します。",
        "",
        "①マウスの左ボタンを押しながらＣＰ法で計算する領域を選択してください。",
        "②マウスの右ボタンを押して、「ＣＰ法解析領域選択」をクリックします。",
        "　囲んだ要素と節点が、ＣＰ法の解析領域になります。",
    }};
  return {};
}

bool RunAttributeModeHandler(std::string_view item, const std::function<void()>& show) {
  if (item != "mnuInitialTemp" && item != "mnuLift" && item != "mnuMaterial")
    throw std::logic_error("no attribute mode for " + std::string(item));
  return workflow::RunWithFileErrorHandler([&] {
    ThermalMesh& m = model::Model();
    if (item == "mnuMaterial") m.ElementProperty.ReDim(m.ElementCount, m.MaterialConstantCount);
    workflow::ProjectFilePrompt(item);
    LoadSectionMesh();
    if (item == "mnuInitialTemp") {
      m.NodeInitialTemperature.ReDim(m.NodeCount);
      m.NodeFixedTemperature.ReDim(m.NodeCount);
      m.InputMode = kInitialTempMode;
    } else if (item == "mnuLift") {
      m.ElementHeatGeneration.ReDim(m.ElementCount);
      m.InputMode = kLiftMode;
    } else {
      m.InputMode = kThermalMaterialMode;
    }
    show();
  });
}

}  // namespace editors
