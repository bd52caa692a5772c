#include "stressinput/cpm_window.h"

#include <algorithm>
#include <array>
#include <new>
#include <set>
#include <utility>

#include "editors/element_mesh_view.h"
#include "editors/rubber_band.h"
#include "model/colors.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "workflow/project_prompt.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace stressinput {
namespace {

using editors::DrawList;
using editors::PopupCommand;
using editors::PopupSubmenu;
using editors::SkipOnFailure;
using model::PaletteColor;

constexpr editors::PopupItem kPopupItems[] = {
    PopupSubmenu(kBarMenu, "鉄筋設定(ﾊｲﾌﾞﾘｯﾄﾞ法と兼用)"),
    PopupCommand("mnuBarSet", "画面上で設定", kBarMenu),
    PopupCommand("mnuBarRead", "鉄筋デ－タファイルの読み込み", kBarMenu),
    PopupCommand("mnuBarEdit", "鉄筋デ－タファイルの修正", kBarMenu),
    PopupCommand("mnuHyBarProp", "ﾊｲﾌﾞﾘｯﾄﾞ法用の鉄筋材料ﾊﾟﾗﾒｰﾀ設定", kBarMenu),
    PopupCommand(kStrengthItem, "強度設定"),
};

constexpr BarSize kBarSizes[] = {
    {"マニュアル設定", ""}, {"D6", "31.67"},  {"D10", "71.33"}, {"D13", "126.7"}, {"D16", "198.6"},
    {"D19", "286.5"},       {"D22", "387.1"}, {"D25", "506.7"}, {"D29", "642.4"}, {"D32", "794.2"},
    {"D35", "956.6"},       {"D38", "1140"},  {"D41", "1340"},  {"D51", "2027"},
};

constexpr const char* kDirections[] = {"上", "下", "右", "左"};

// The capacity, or the mesh when it is larger, so that every item can be indexed.
int Capacity(int capacity, int count) { return std::max(capacity, count); }

// The last bar of a table that its array can hold.
int Covered(const model::Array2<double>& table, int count) { return std::clamp(count, 0, table.UBound1()); }

// The region mesh has no blocks: outlines left in memory by the section editors must not be
// drawn over it.
class NoBlockOutlines {
 public:
  NoBlockOutlines() : saved_(model::Model().MeshBlockCount) { model::Model().MeshBlockCount = 0; }
  ~NoBlockOutlines() { model::Model().MeshBlockCount = saved_; }
  NoBlockOutlines(const NoBlockOutlines&) = delete;
  NoBlockOutlines& operator=(const NoBlockOutlines&) = delete;

 private:
  int16_t saved_;
};

void DrawBarDiscs(DrawList& out, bool numbered) {
  const model::ThermalMesh& m = model::Model();
  const double r = BarRadius();
  for (int b = 1; b <= m.BarCount; ++b) {
    SkipOnFailure([&] {
      const double x = m.BarTable(b, 1);
      const double y = m.BarTable(b, 2);
      out.FilledCircle(x, y, r, PaletteColor(2), kRegisteredBarFill);
      // The number stands below and to the right of its disc, clear of it.
      if (numbered) out.Text(x + r, y - r, model::FormatNumber(b, "0"), PaletteColor(0));
    });
  }
}

}  // namespace

std::span<const editors::PopupItem> CPMPopupItems() { return kPopupItems; }

bool IsStrengthMode(std::string_view inputMode) {
  return inputMode == kStrengthMode || inputMode == kSurfaceStrengthMode;
}

CPMWindowMode CPMModeOf(std::string_view inputMode) {
  if (inputMode == kReinforcingBarMode) return {"鉄筋設定", true, false};
  if (IsStrengthMode(inputMode)) return {"強度設定", false, true};
  return {};
}

std::string OpenCPMWindow() {
  model::ThermalMesh& m = model::Model();
  const int nodes = Capacity(m.MaxNodes, m.NodeCount);
  const int elements = Capacity(m.MaxElements, m.ElementCount);
  m.NodeMark.ReDim(nodes);
  m.NodeSupport.ReDim(nodes);
  m.ElementMark.ReDim(elements);
  // A selection left by another window must not receive a strength here.
  m.ElementSelected.ReDim(elements);
  m.RegionSelected = 0;
  m.CandidateBarCount = 0;
  return CPMModeOf(m.InputMode).caption;
}

double BarRadius() { return model::Model().DrawingRange / 150; }

bool DrawCPMesh(DrawList& out, const editors::MeshPictureOptions& options) {
  bool drawn = false;
  {
    NoBlockOutlines noBlocks;
    drawn = editors::DrawElementMeshFull(out, options);
  }
  model::ThermalMesh& m = model::Model();
  if (m.InputMode != kReinforcingBarMode) {
    m.CandidateBarCount = 0;
    return drawn;
  }
  if (!drawn) return false;

  const double r = BarRadius();
  out.SetLineWidth(1);
  // The reference point: the origin of the region's coordinates, from which bars are placed.
  out.Box(-r, -r, r, r, PaletteColor(0));
  DrawBarDiscs(out, true);
  for (int i = 1; i <= Covered(m.CandidateBars, m.CandidateBarCount); ++i)
    out.FilledCircle(m.CandidateBars(i, 1), m.CandidateBars(i, 2), r, PaletteColor(0), kProposedBarFill);
  return true;
}

void DrawRegisteredBars(DrawList& out) {
  out.SetLineWidth(1);
  DrawBarDiscs(out, false);
}

bool RegistrationDue(bool resizeRedraw) {
  const model::ThermalMesh& m = model::Model();
  return !resizeRedraw && m.InputMode == kReinforcingBarMode && m.CandidateBarCount != 0;
}

BarRegistration RegisterCandidateBars() {
  model::ThermalMesh& m = model::Model();
  std::set<std::pair<double, double>> taken;
  for (int b = 1; b <= Covered(m.BarTable, m.BarCount); ++b) taken.insert({m.BarTable(b, 1), m.BarTable(b, 2)});

  std::vector<std::array<double, 3>> added;
  for (int i = 1; i <= Covered(m.CandidateBars, m.CandidateBarCount); ++i) {
    const std::array<double, 3> bar{m.CandidateBars(i, 1), m.CandidateBars(i, 2), m.CandidateBars(i, 3)};
    if (taken.insert({bar[0], bar[1]}).second) added.push_back(bar);
  }

  BarRegistration result;
  const int first = std::max<int>(m.BarCount, 0) + 1;
  if (first - 1 + static_cast<int>(added.size()) > m.BarTable.UBound1()) {
    result.refused = true;
    return result;
  }
  for (std::size_t k = 0; k < added.size(); ++k) {
    const int b = first + static_cast<int>(k);
    for (int c = 0; c < 3; ++c) m.BarTable(b, c + 1) = added[k][static_cast<std::size_t>(c)];
  }
  m.BarCount = static_cast<int16_t>(first - 1 + static_cast<int>(added.size()));
  result.appended = static_cast<int>(added.size());
  return result;
}

bool AskBarRegistration() {
  platform::UserInterface& ui = platform::UI();
  if (ui.MessageBox(kBarRegistrationQuestion, platform::MsgButtons::OKCancel) != platform::MsgResult::OK) return false;
  if (RegisterCandidateBars().refused)
    ui.MessageBox(kBarTableFullMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  return true;
}

void RunCPMSelection(DrawList& highlight) {
  model::ThermalMesh& m = model::Model();
  if (IsStrengthMode(m.InputMode)) {
    editors::ElementOutInCheck(&highlight);
  } else {
    m.RegionSelected = 0;
  }
}

std::span<const BarSize> BarSizes() { return kBarSizes; }

std::span<const char* const> BarDirections() { return kDirections; }

int BuildCandidateBars(const BarRowEntry& entry) {
  model::ThermalMesh& m = model::Model();
  int count = 1;
  if (entry.plural) {
    const double chosen = platform::Val(entry.count);
    count = platform::CInt(std::clamp(chosen, 0.0, static_cast<double>(m.CandidateBars.UBound1())));
  }
  const double x1 = platform::Val(entry.x);
  const double y1 = platform::Val(entry.y);
  const double area = platform::Val(entry.area);
  const double pitch = platform::Val(entry.pitch);
  double dx = 0, dy = 0;
  if (entry.direction == "上") dy = pitch;
  if (entry.direction == "下") dy = -pitch;
  if (entry.direction == "右") dx = pitch;
  if (entry.direction == "左") dx = -pitch;
  for (int i = 1; i <= count; ++i) {
    m.CandidateBars(i, 1) = x1 + (i - 1) * dx;
    m.CandidateBars(i, 2) = y1 + (i - 1) * dy;
    m.CandidateBars(i, 3) = area;
  }
  m.CandidateBarCount = static_cast<int16_t>(count);
  return count;
}

bool LoadRebarFile() {
  model::ThermalMesh& m = model::Model();
  platform::UserInterface& ui = platform::UI();
  try {
    model::ReadRebarTable(m.BasePath + model::kRebarTableExt);
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrFileNotFound)
      ui.MessageBox(workflow::kFileNotFoundMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                    workflow::kFileErrorTitle);
    else if (e.number() == platform::kErrSubscript)
      ui.MessageBox(kBarNumberTooLargeMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  m.InputMode = kReinforcingBarMode;
  return true;
}

bool ReviewRebarFile() {
  return model::WithErrorNumberBox(
      [] { platform::UI().ReviewInWorksheet(model::Model().BasePath + model::kRebarTableExt); });
}

std::vector<std::string> CPMHelpLines() {
  return {
      "材料の強度を設定します。",
      "",
      "材料の強度は、圧縮強度をもとに計算します。",
      "",
      "",
      "①マウスの左ボタンを押しながら、強度を設定する領域を選択します。",
      "",
      "②マウスの右ボタンを押して、「強度設定」を選択してください。",
      "",
      "③セメントの種類と28日圧縮強度または91日圧縮強度、線膨張係数を入力してください。",
  };
}

}  // namespace stressinput
