#include "pictures/picture_modes.h"

#include <cmath>
#include <string>

#include "platform/errors.h"
#include "platform/numtext.h"

namespace pictures {
namespace {

using R = Reader;
using D = Drawer;

constexpr Reader kThermalMesh[] = {R::PictureMesh};
constexpr Reader kThermalColor[] = {R::PictureMesh, R::TemperatureHistory, R::MaxTemp};
constexpr Reader kStressDeformation[] = {R::FEMStressMeshInRange, R::Displacement};
constexpr Reader kStressMesh[] = {R::FEMStressMesh};
constexpr Reader kStressColor[] = {R::PictureMesh, R::Stress, R::MaxStressF};
constexpr Reader kStressArrow[] = {R::PictureMesh, R::Stress};
constexpr Reader kFEMCrackIndex[] = {R::PictureMesh, R::FEMCrackIndex, R::MaxStressF};
constexpr Reader kCPMColor[] = {R::PictureMesh, R::CPMStress, R::MaxStressC};
constexpr Reader kSurfaceCrackIndex[] = {R::PictureMesh, R::SurfaceCrackIndex};
constexpr Reader kHyCPStress[] = {R::PictureMesh, R::HyCPStress, R::MaxStressC};
constexpr Reader kHyCPCrack[] = {R::PictureMesh, R::HyCPCrackWidth, R::MaxStressC};

struct LoadingRow {
  std::string_view mode;
  std::span<const Reader> steps;
};
constexpr LoadingRow kLoading[] = {
    {"FEMThermalMesh", kThermalMesh},  {"FEMThermalColor", kThermalColor}, {"FEMStressDeformation", kStressDeformation},
    {"FEMStressMesh", kStressMesh},    {"FEMStressColor", kStressColor},   {"FEMStressArrow", kStressArrow},
    {"FEMCrackIndex", kFEMCrackIndex}, {"CPMStressMesh", kThermalMesh},    {"CPMStressColor", kCPMColor},
    {"CPMCrackIndex", kCPMColor},      {"SurfaceMesh", kThermalMesh},      {"SurfaceCrackIndex", kSurfaceCrackIndex},
    {"HyCPStressColor", kHyCPStress},  {"HyCPCrackColor", kHyCPCrack},
};

// The blank between the method and the picture name is the ideographic space.
constexpr ModeRow kModes[] = {
    {"FEMThermalMesh", "", D::None, "ＦＥＭ温度解析（要素分割図）", ItemSet::Mesh, D::PictureMesh},
    {"FEMThermalColor", kMaxViewTemperature, D::MaxTemp, "ＦＥＭ温度解析　温度分布", ItemSet::Temperature,
     D::ThermalColor},
    {"CPMStressMesh", "", D::None, "ＣＰ法応力解析（要素分割図）", ItemSet::Mesh, D::PictureMesh},
    {"CPMStressColor", kMaxViewStress, D::MaxStressC, "ＣＰ法応力解析　応力分布（色）", ItemSet::Stress,
     D::CPStressColor},
    {"CPMCrackIndex", kMaxViewCrack, D::MaxCrackC, "ＣＰ法応力解析　ひび割れ指数の分布", ItemSet::Crack,
     D::CPMCrackIndex},
    {"FEMStressDeformation", "", D::None, "ＦＥＭ応力解析（変形図）", ItemSet::Step, D::Deformation},
    {"FEMStressMesh", "", D::None, "ＦＥＭ応力解析（要素分割図）", ItemSet::Mesh, D::PictureMesh},
    {"FEMStressColor", kMaxViewStress, D::MaxStressF, "ＦＥＭ応力解析　応力分布（色）", ItemSet::Stress,
     D::StressColor},
    {"FEMStressArrow", "", D::None, "ＦＥＭ応力解析　応力分布（矢印）", ItemSet::Step, D::StressArrow},
    {"FEMCrackIndex", kMaxViewCrack, D::MaxCrackF, "ＦＥＭ応力解析　ひび割れ指数の分布", ItemSet::Crack,
     D::FEMCrackIndex},
    {"SurfaceMesh", "", D::None, "表面ひび割れ幅解析（要素分割図）", ItemSet::Mesh, D::PictureMesh},
    {"HyCPStressColor", kMaxViewStress, D::MaxStressC, "Hybrid ＣＰ／ＦＥＭ法応力解析　応力分布（色）", ItemSet::Stress,
     D::CPStressColor},
    {"HyCPCrackColor", kMaxViewStress, D::MaxStressC, "Hybrid ＣＰ／ＦＥＭ法応力解析　ひび割れ幅分布（色）",
     ItemSet::Stress, D::CPStressColor},
};

constexpr std::string_view kMeshSet[] = {
    "mnuMagnification", "mnuPopupMagnification", "mnuStep",           "mnuStepSelect",
    "mnuPicLine8",      "mnuStepMaxTemp",        "mnuStepMaxStress",  "mnuStepMinCrackIndex",
    "mnuStepSelectPop", "mnuPopupMaxTemp",       "mnuPopupMaxStress", "mnuPopupMinCrackIndex",
    "mnuPicLine5",      "mnuPicLine7",           "mnuPicLine9",
};
constexpr std::string_view kStepSet[] = {
    "mnuStepMaxTemp",    "mnuStepMaxStress",      "mnuStepMinCrackIndex", "mnuPopupMaxTemp",
    "mnuPopupMaxStress", "mnuPopupMinCrackIndex", "mnuPicLine8",          "mnuPicLine9",
};
constexpr std::string_view kTemperatureSet[] = {
    "mnuMonochrome", "mnuStepMaxStress", "mnuStepMinCrackIndex", "mnuPopupMaxStress", "mnuPopupMinCrackIndex",
};
constexpr std::string_view kStressSet[] = {
    "mnuMonochrome", "mnuStepMaxTemp", "mnuStepMinCrackIndex", "mnuPopupMaxTemp", "mnuPopupMinCrackIndex",
};
constexpr std::string_view kCrackSet[] = {
    "mnuMonochrome", "mnuStepMaxTemp", "mnuStepMaxStress", "mnuPopupMaxTemp", "mnuPopupMaxStress",
};

constexpr PictureMenuItem kMenuTree[] = {
    {0, "mnuPlot", "プロット設定", true},
    {1, "mnuInputElementNo", "要素番号設定", false},
    {1, "mnuPicLine1", "-", false},
    {1, "mnuPlotElementNo", "要素番号表示", false},
    {1, "mnuPlotNodalNo", "節点番号表示", false},
    {1, "mnuPicLine2", "-", false},
    {1, "mnuMagnification", "倍率設定", false},
    {0, "mnuPictureScreen", "画面", true},
    {1, "mnuReverse", "画面色反転", false},
    {1, "mnuMonochrome", "モノクロ表示", false},
    {1, "mnuPicLine4", "-", false},
    {1, "mnuClipBoard", "画像をクリップボ－ドに保存", false},
    {1, "mnuPicPrint", "印刷", false},
    {0, "mnuStep", "表示ステップ", true},
    {1, "mnuStepSelect", "表示ステップ選択", false},
    {1, "mnuPicLine8", "-", false},
    {1, "mnuStepMaxTemp", "最高温度の分布", false},
    {1, "mnuStepMaxStress", "最大応力(ひび割れ幅)の分布", false},
    {1, "mnuStepMinCrackIndex", "最小ひび割れ指数の分布", false},
    {0, "mnuPicEnd", "終了", false},
};

constexpr PictureMenuItem kPopupTree[] = {
    {1, "mnuStepSelectPop", "表示ステップ選択", false},
    {1, "mnuPicLine9", "-", false},
    {1, "mnuPopupMaxTemp", "最高温度の分布", false},
    {1, "mnuPopupMaxStress", "最大応力(ひび割れ幅)の分布", false},
    {1, "mnuPopupMinCrackIndex", "最小ひび割れ指数の分布", false},
    {1, "mnuPicLine5", "-", false},
    {1, "mnuPopupClipBoard", "画像をクリップボ－ドに保存", false},
    {1, "mnuPicLine7", "-", false},
    {1, "mnuPopupMagnification", "倍率設定", false},
    {1, "mnuPicLine10", "-", false},
    {1, "mnuZoom", "ズ－ム", true},
};

// The hybrid method's mesh item shows the region mesh as the CP method's item does.
constexpr PictureItem kPictureItems[] = {
    {"mnuFEMThermalContour", "FEMThermalColor"},
    {"mnuFEMThermalMesh", "FEMThermalMesh"},
    {"mnuFEMStressDeformation", "FEMStressDeformation"},
    {"mnuFEMStressMesh", "FEMStressMesh"},
    {"mnuCPMStressContour", "CPMStressColor"},
    {"mnuCPMStressCrackIndexContour", "CPMCrackIndex"},
    {"mnuCPMStressMesh", "CPMStressMesh"},
    {"mnuSurfaceCrackIndexCountour", "SurfaceCrackIndex"},
    {"mnuSurfaceMeshDisp", "SurfaceMesh"},
    {"mnuHybridCPStressContour", "HyCPStressColor"},
    {"mnuHybridCPCrackContour", "HyCPCrackColor"},
    {"mnuHybridCPMeshDisp", "CPMStressMesh"},
};

}  // namespace

std::span<const PictureItem> PictureItems() { return kPictureItems; }

std::span<const Reader> LoadingSteps(std::string_view pictureMode) {
  for (const LoadingRow& row : kLoading)
    if (row.mode == pictureMode) return row.steps;
  return {};
}

const ModeRow* FindModeRow(std::string_view pictureMode) {
  for (const ModeRow& row : kModes)
    if (row.mode == pictureMode) return &row;
  return nullptr;
}

std::span<const std::string_view> ItemsOf(ItemSet set) {
  switch (set) {
    case ItemSet::Mesh: return kMeshSet;
    case ItemSet::Step: return kStepSet;
    case ItemSet::Temperature: return kTemperatureSet;
    case ItemSet::Stress: return kStressSet;
    case ItemSet::Crack: return kCrackSet;
    case ItemSet::None: break;
  }
  return {};
}

bool ShowsMaxMap(std::string_view pictureMode, std::string_view maxViewMode) {
  const ModeRow* row = FindModeRow(pictureMode);
  return row && !row->maxViewMode.empty() && row->maxViewMode == maxViewMode;
}

Drawer RedrawDrawer(std::string_view pictureMode, std::string_view maxViewMode) {
  const ModeRow* row = FindModeRow(pictureMode);
  if (!row) return Drawer::None;
  return ShowsMaxMap(pictureMode, maxViewMode) ? row->maxDrawer : row->stepDrawer;
}

Drawer StepDialogDrawer(std::string_view pictureMode) {
  const ModeRow* row = FindModeRow(pictureMode);
  if (!row || row->stepDrawer == Drawer::PictureMesh) return Drawer::None;
  return row->stepDrawer;
}

StepSource StepSourceOf(std::string_view pictureMode) {
  for (const Reader reader : LoadingSteps(pictureMode))
    if (reader == R::CPMStress || reader == R::HyCPStress || reader == R::HyCPCrackWidth) return StepSource::Region;
  return StepSource::Thermal;
}

Drawer MaxListDrawer(std::string_view pictureMode) {
  const ModeRow* row = FindModeRow(pictureMode);
  return row ? row->maxDrawer : Drawer::None;
}

std::span<const PictureMenuItem> PictureMenuTree() { return kMenuTree; }
std::span<const PictureMenuItem> PicturePopupTree() { return kPopupTree; }

std::optional<double> MagnificationFromAnswer(std::string_view answer) {
  double value = 0;
  try {
    value = platform::Val(answer);
  } catch (const platform::PlatformError&) {
    return std::nullopt;  // too large for a number
  }
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

std::optional<int> ElementNumberFromAnswer(std::string_view answer) {
  double value = 0;
  if (!platform::ParseNumber(answer, value)) return std::nullopt;
  const double whole = std::floor(value);
  if (!(whole >= -32768 && whole <= 32767)) return std::nullopt;
  return static_cast<int>(whole);
}

int ClampElementNumber(int number, int total) {
  if (number < 1) number = 1;
  if (number > total) number = total;
  return number;
}

}  // namespace pictures
