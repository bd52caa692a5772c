#include "femcrack/division_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "femcrack/crack_mesh.h"
#include "femcrack/section_sketch.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "model/thermal_deck.h"
#include "platform/numtext.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"
#include "workflow/menu_chain.h"

namespace femcrack {
namespace {

using model::int16;

DivisionDialogState g_state;

constexpr int kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int kInt16Max = std::numeric_limits<int16_t>::max();

bool FitsInt16(long long v) { return v >= kInt16Min && v <= kInt16Max; }
int16 Int16Saturated(long long v) { return static_cast<int16>(std::clamp<long long>(v, kInt16Min, kInt16Max)); }

// A value of a box in single precision; beyond its range it becomes an infinity of its sign
// (which the checks refuse) instead of an undefined conversion.
float Single(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

std::string PathOf(const char* ext) { return model::Model().BasePath + ext; }

// The vertical division read from the file as its boxes would show it.
VerticalDivisionBoxes BoxesOf(const VerticalDivisionText& t) {
  VerticalDivisionBoxes b;
  b.lg = t.lg, b.lc = t.lc, b.l = t.l;
  for (std::size_t k = 0; k < t.heights.size() && k < b.heights.size(); ++k) b.heights[k] = t.heights[k];
  b.hh1 = t.hh1, b.hh2 = t.hh2;
  return b;
}

void StoreVerticalDivision(const VerticalDivision& v) {
  model::ThermalMesh& m = model::Model();
  const int n = v.RockLayerCount + v.OldConcreteLayerCount;
  m.RockLayerCount = Int16Saturated(v.RockLayerCount);
  m.OldConcreteLayerCount = Int16Saturated(v.OldConcreteLayerCount);
  g_state.NewConcreteLayerCount = Int16Saturated(v.NewConcreteLayerCount);
  m.LowerLayerCount = Int16Saturated(n);
  m.NewLayerCount = Int16Saturated(static_cast<long long>(v.NewConcreteLayerCount) - 2);
  m.LowerLayerHeights.ReDim(std::max(n, 0));
  for (int k = 1; k <= n && k <= static_cast<int>(v.LowerLayerHeights.size()); ++k)
    m.LowerLayerHeights(k) = Single(v.LowerLayerHeights[k - 1]);
  m.CoverHeight = Single(v.CoverHeight);
  m.NewLayerHeight = Single(v.NewLayerHeight);
}

// The rebar-row checks need NLC of the vertical division; without one loaded in this run
// they check the count against the dialog's rows only (the generator checks again).
int NewLayerCountForChecks() {
  const model::ThermalMesh& m = model::Model();
  return m.VerticalDivisionLoaded ? m.NewLayerCount : 30000;
}

HorizontalDivisionBoxes BoxesOf(const HorizontalDivisionText& t) {
  HorizontalDivisionBoxes b;
  b.nd = t.nd;
  for (std::size_t k = 0; k < t.widths.size() && k < b.widths.size(); ++k) b.widths[k] = t.widths[k];
  b.nr = t.nr;
  for (std::size_t k = 0; k < t.rebarRows.size() && k < b.rebarRows.size(); ++k) b.rebarRows[k] = t.rebarRows[k];
  return b;
}

void StoreDivisionWidths(int nd, const std::vector<double>& widths) {
  model::ThermalMesh& m = model::Model();
  m.HalfWidthDivisions = static_cast<int16>(nd);
  m.DivisionWidths.ReDim(nd);
  const int rows = WidthRowsShown(nd);
  for (int i = 0; i < rows && i < static_cast<int>(widths.size()); ++i) {
    m.DivisionWidths(i + 1) = Single(widths[i]);
    m.DivisionWidths(nd - i) = Single(widths[i]);
  }
}

void StoreRebarRows(int nr, const std::vector<double>& rows) {
  model::ThermalMesh& m = model::Model();
  m.RebarRowCount = static_cast<int16>(nr);
  m.RebarRows.ReDim(nr);
  for (int k = 1; k <= nr && k <= static_cast<int>(rows.size()); ++k) m.RebarRows(k) = Single(rows[k - 1]);
}

void StorePriorities(const CrackPriorityFile& f) {
  model::ThermalMesh& m = model::Model();
  const CrackPriorities& p = f.priorities;
  m.SectionCount = static_cast<int16>(p.SectionCount);
  m.CrackCount = Int16Saturated(p.CrackCount);
  m.CrackPriority.ReDim(p.SectionCount);
  m.CrackSection.ReDim(p.SectionCount);
  for (int k = 1; k <= p.SectionCount; ++k) {
    m.CrackSection(k) = static_cast<int16>(k);
    if (k <= static_cast<int>(p.Priorities.size())) m.CrackPriority(k) = Int16Saturated(p.Priorities[k - 1]);
  }
  m.CrackDirectionFlag = f.yDirection ? 1 : 0;
}

// Both tables sized 0 ... SectionCount, keeping what fits.
void FitPriorityTables() {
  model::ThermalMesh& m = model::Model();
  const int nb = std::max<int>(m.SectionCount, 0);
  m.CrackPriority.ReDimPreserve(nb);
  m.CrackSection.ReDimPreserve(nb);
}

}  // namespace

DivisionDialogState& DivisionDialog() { return g_state; }
void ResetDivisionDialog() { g_state = {}; }

bool RefuseValue(const std::string& message, const char* title) {
  platform::UI().MessageBox(message, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, title);
  return false;
}

// ---------------------------------------------------------------- frmFEM03_Mesh1

VerticalDivision VerticalDivisionOf(const VerticalDivisionBoxes& b) {
  VerticalDivision v;
  v.RockLayerCount = CountOfText(b.lg);
  v.OldConcreteLayerCount = CountOfText(b.lc);
  v.NewConcreteLayerCount = CountOfText(b.l);
  const long long n = static_cast<long long>(v.RockLayerCount) + v.OldConcreteLayerCount;
  for (long long k = 0; k < n && k < kHeightRowCount; ++k) v.LowerLayerHeights.push_back(ValueOfText(b.heights[k]));
  v.CoverHeight = ValueOfText(b.hh1);
  v.NewLayerHeight = ValueOfText(b.hh2);
  return v;
}

std::string CheckVerticalDivisionBoxes(const VerticalDivision& v) {
  if (std::string e = CheckVerticalDivision(v); !e.empty()) return e;
  // Even one section of two divisions must number its nodes within the files' fields.
  return CheckMeshExtent(1, 2, v.RockLayerCount + v.OldConcreteLayerCount, v.NewConcreteLayerCount - 2, 0, 0.0);
}

VerticalDivisionText PrefillVerticalDivision() {
  model::ThermalMesh& m = model::Model();
  const VerticalDivisionText t = ReadVerticalDivision(PathOf(kVerticalDivisionExt));
  const VerticalDivision v = VerticalDivisionOf(BoxesOf(t));
  const long long n = static_cast<long long>(v.RockLayerCount) + v.OldConcreteLayerCount;
  const bool fits = n >= 0 && n <= kHeightRowCount && FitsInt16(v.RockLayerCount) &&
                    FitsInt16(v.OldConcreteLayerCount) && FitsInt16(v.NewConcreteLayerCount - 2LL);
  if (fits) StoreVerticalDivision(v);
  m.VerticalDivisionLoaded = fits && t.exists && t.complete && CheckVerticalDivisionBoxes(v).empty();
  return t;
}

bool TakeNewConcreteCount(const std::string& lg, const std::string& lc, const std::string& l) {
  // The counts are checked alone: the heights are entered after them.
  VerticalDivision v;
  v.RockLayerCount = CountOfText(lg);
  v.OldConcreteLayerCount = CountOfText(lc);
  v.NewConcreteLayerCount = CountOfText(l);
  const long long n =
      std::clamp<long long>(static_cast<long long>(v.RockLayerCount) + v.OldConcreteLayerCount, 0, kHeightRowCount);
  v.LowerLayerHeights.assign(static_cast<std::size_t>(n), 0.001);
  v.CoverHeight = v.NewLayerHeight = 0.001;
  if (std::string e = CheckVerticalDivisionBoxes(v); !e.empty()) return RefuseValue(e, kVerticalDivisionTitle);
  v.LowerLayerHeights.assign(static_cast<std::size_t>(n), 0.0);
  const model::ThermalMesh& m = model::Model();
  v.CoverHeight = m.CoverHeight;
  v.NewLayerHeight = m.NewLayerHeight;
  StoreVerticalDivision(v);
  return true;
}

void TakeLowerLayerHeight(int k, const std::string& text) {
  model::ThermalMesh& m = model::Model();
  if (k >= 1 && k <= m.LowerLayerHeights.UBound()) m.LowerLayerHeights(k) = Single(ValueOfText(text));
}

void TakeCoverHeight(const std::string& text) { model::Model().CoverHeight = Single(ValueOfText(text)); }
void TakeNewLayerHeight(const std::string& text) { model::Model().NewLayerHeight = Single(ValueOfText(text)); }

bool AcceptVerticalDivision(const VerticalDivisionBoxes& boxes) {
  const VerticalDivision v = VerticalDivisionOf(boxes);
  if (std::string e = CheckVerticalDivisionBoxes(v); !e.empty()) return RefuseValue(e, kVerticalDivisionTitle);
  if (!model::WithErrorNumberBox([&] { WriteVerticalDivision(PathOf(kVerticalDivisionExt), v); })) return false;
  StoreVerticalDivision(v);
  model::Model().VerticalDivisionLoaded = true;
  workflow::ApplyStepChain(workflow::StepWriter::FEMMesh1Accepted);
  return true;
}

editors::DrawList VerticalDialogSketch(bool clear, bool division) {
  const model::ThermalMesh& m = model::Model();
  editors::DrawList list = NewSketch(kDivisionSketch, clear);
  DrawSectionFrame(list);
  if (division) DrawVerticalDivision(list, m.LowerLayerCount, m.NewLayerCount, DivisionStyle::Vertical);
  return list;
}

// ---------------------------------------------------------------- frmFEM04_Mesh2

HorizontalDivision HorizontalDivisionOf(const HorizontalDivisionBoxes& b) {
  HorizontalDivision h;
  h.HalfWidthDivisions = CountOfText(b.nd);
  const int m = WidthRowsShown(h.HalfWidthDivisions);
  for (int i = 0; i < m; ++i) h.DivisionWidths.push_back(ValueOfText(b.widths[i]));
  h.RebarRowCount = CountOfText(b.nr);
  for (int k = 0; k < h.RebarRowCount && k < kRebarRowCount; ++k) h.RebarRows.push_back(ValueOfText(b.rebarRows[k]));
  h.NewLayerCount = NewLayerCountForChecks();
  return h;
}

std::string CheckHorizontalDivisionBoxes(const HorizontalDivision& h) {
  if (std::string e = CheckHorizontalDivision(h); !e.empty()) return e;
  // One section of this division, on the vertical division when there is one, must fit the
  // mesh's numbering and its width field.
  const model::ThermalMesh& m = model::Model();
  const bool vertical = m.VerticalDivisionLoaded;
  const int nd = h.HalfWidthDivisions;
  float width = 0;
  for (int k = 1; k <= nd; ++k) {
    const int i = k <= nd / 2 ? k : nd + 1 - k;
    width += Single(h.DivisionWidths[static_cast<std::size_t>(i - 1)]);
  }
  return CheckMeshExtent(1, nd, vertical ? m.LowerLayerCount : 0, vertical ? m.NewLayerCount : 0, h.RebarRowCount,
                         width);
}

std::string ComboText(const std::string& value) {
  if (value.empty()) return {};
  return platform::StrText(ValueOfText(value));
}

HorizontalDivisionText PrefillHorizontalDivision() {
  model::ThermalMesh& m = model::Model();
  const HorizontalDivisionText t = ReadHorizontalDivision(PathOf(kHorizontalDivisionExt));
  const HorizontalDivision h = HorizontalDivisionOf(BoxesOf(t));
  const bool ndFits = h.HalfWidthDivisions >= 0 && h.HalfWidthDivisions <= 2 * kWidthRowCount;
  const bool nrFits = h.RebarRowCount >= 0 && h.RebarRowCount <= kRebarRowCount;
  if (ndFits) StoreDivisionWidths(h.HalfWidthDivisions, h.DivisionWidths);
  if (nrFits) StoreRebarRows(h.RebarRowCount, h.RebarRows);
  m.HorizontalDivisionLoaded = ndFits && nrFits && t.exists && t.complete && CheckHorizontalDivisionBoxes(h).empty();
  return t;
}

bool ChooseHalfWidthDivisions(const std::string& text) {
  HorizontalDivision h;
  h.HalfWidthDivisions = CountOfText(text);
  h.DivisionWidths.assign(kWidthRowCount, 1.0);  // only the count is checked here
  h.NewLayerCount = NewLayerCountForChecks();
  if (std::string e = CheckHorizontalDivision(h); !e.empty()) return RefuseValue(e, kHorizontalDivisionTitle);
  StoreDivisionWidths(h.HalfWidthDivisions, {});
  return true;
}

void TakeDivisionWidth(int k, const std::string& text) {
  model::ThermalMesh& m = model::Model();
  const int nd = m.HalfWidthDivisions;
  if (k < 1 || k > nd || nd > m.DivisionWidths.UBound()) return;
  const float w = Single(ValueOfText(text));
  m.DivisionWidths(k) = w;
  m.DivisionWidths(nd + 1 - k) = w;
}

int ChooseRebarRowCount(const std::string& text) {
  model::ThermalMesh& m = model::Model();
  const int nr = CountOfText(text);
  if (nr <= 0) {
    m.RebarRowCount = 0;
    return 0;
  }
  HorizontalDivision h;
  h.HalfWidthDivisions = 2;
  h.DivisionWidths = {1.0};
  h.RebarRowCount = nr;
  h.RebarRows.assign(static_cast<std::size_t>(std::min(nr, kRebarRowCount)), 1.0);  // only the count is checked
  h.NewLayerCount = NewLayerCountForChecks();
  if (std::string e = CheckHorizontalDivision(h); !e.empty()) {
    RefuseValue(e, kHorizontalDivisionTitle);
    return -1;
  }
  StoreRebarRows(nr, {});
  return nr;
}

void TakeRebarRow(int k, const std::string& text) {
  model::ThermalMesh& m = model::Model();
  if (k >= 1 && k <= m.RebarRows.UBound()) m.RebarRows(k) = Single(ValueOfText(text));
}

bool ReadStepCount() {
  model::ThermalMesh& m = model::Model();
  return model::WithErrorNumberBox([&] {
    platform::StreamOptions options;
    options.bufferBytes = 4096;  // only the header is read
    options.parallelFrom = std::numeric_limits<std::size_t>::max();
    platform::StreamReader in(PathOf(model::kThermalStepsExt), options);
    ReadStepCount(in, m.CrackStepCount);
  });
}

bool AcceptHorizontalDivision(const HorizontalDivisionBoxes& boxes) {
  const HorizontalDivision h = HorizontalDivisionOf(boxes);
  if (std::string e = CheckHorizontalDivisionBoxes(h); !e.empty()) return RefuseValue(e, kHorizontalDivisionTitle);
  if (!model::WithErrorNumberBox([&] { WriteHorizontalDivision(PathOf(kHorizontalDivisionExt), h); })) return false;
  StoreDivisionWidths(h.HalfWidthDivisions, h.DivisionWidths);
  StoreRebarRows(h.RebarRowCount, h.RebarRows);
  model::Model().HorizontalDivisionLoaded = true;
  (void)ReadStepCount();
  workflow::ApplyStepChain(workflow::StepWriter::FEMMesh2Accepted);
  return true;
}

editors::DrawList HorizontalDialogSketch(bool clear, bool division) {
  const model::ThermalMesh& m = model::Model();
  editors::DrawList list = NewSketch(kDivisionSketch, clear);
  DrawSectionFrame(list);
  DrawVerticalDivision(list, m.LowerLayerCount, m.NewLayerCount, DivisionStyle::Horizontal);
  if (division) DrawHorizontalDivision(list, m.HalfWidthDivisions);
  return list;
}

// ---------------------------------------------------------------- frmFEM05_Priority

CrackPriorityFile CrackPrioritiesOf(const CrackPriorityBoxes& b) {
  CrackPriorityFile f;
  f.priorities.SectionCount = CountOfText(b.nb);
  f.priorities.CrackCount = CountOfText(b.cn);
  for (int i = 0; i < f.priorities.SectionCount && i < kSectionRowCount; ++i)
    f.priorities.Priorities.push_back(CountOfText(b.priorities[i]));
  f.yDirection = b.yDirection;
  return f;
}

CrackPriorityPrefill PrefillCrackPriorities() {
  CrackPriorityPrefill p;
  p.text = ReadCrackPriorities(PathOf(kCrackPriorityExt));
  p.blockText = ComboText(p.text.nb);
  p.state = p.text.exists ? PriorityState::Priorities : PriorityState::SectionCount;
  const int nb = CountOfText(p.text.nb);
  if (nb >= 0 && nb <= kSectionRowCount) {
    CrackPriorityFile f;
    f.priorities.SectionCount = nb;
    f.priorities.CrackCount = CountOfText(p.text.cn);
    for (const std::string& s : p.text.priorities) f.priorities.Priorities.push_back(CountOfText(s));
    f.yDirection = ValueOfText(p.text.direction) != 0;
    StorePriorities(f);
  }
  return p;
}

int SectionRowsShown() { return std::clamp<int>(model::Model().SectionCount, 0, kSectionRowCount); }

std::string SectionCaption(int section) { return platform::StrText(section) + "セクション"; }

std::vector<std::string> CrackCountList() {
  std::vector<std::string> list;
  for (int k = 1; k <= SectionRowsShown(); ++k) list.push_back(platform::StrText(k));
  return list;
}

bool ChooseSectionCount(const std::string& text) {
  CrackPriorities p;
  p.SectionCount = CountOfText(text);
  if (std::string e = CheckCrackPriorities(p); !e.empty()) return RefuseValue(e, kCrackPriorityTitle);
  model::Model().SectionCount = static_cast<int16>(p.SectionCount);
  FitPriorityTables();
  return true;
}

bool ChooseCrackCount(const std::string& text) {
  model::ThermalMesh& m = model::Model();
  CrackPriorities p;
  p.SectionCount = m.SectionCount;
  p.CrackCount = CountOfText(text);
  p.Priorities.assign(static_cast<std::size_t>(std::clamp(p.CrackCount, 0, kSectionRowCount)), 1);
  if (std::string e = CheckCrackPriorities(p); !e.empty()) return RefuseValue(e, kCrackPriorityTitle);
  m.CrackCount = static_cast<int16>(p.CrackCount);
  FitPriorityTables();
  // Priorities confirmed for the cracks that remain stay confirmed.
  for (int k = p.CrackCount + 1; k <= m.CrackPriority.UBound(); ++k) m.CrackPriority(k) = m.CrackSection(k) = 0;
  return true;
}

void TakeCrackPriority(int k, const std::string& text) {
  model::ThermalMesh& m = model::Model();
  if (k < 1 || k > kSectionRowCount) return;
  if (m.CrackPriority.UBound() < k || m.CrackSection.UBound() < k) {
    m.CrackPriority.ReDimPreserve(std::max<int>(k, m.CrackPriority.UBound()));
    m.CrackSection.ReDimPreserve(std::max<int>(k, m.CrackSection.UBound()));
  }
  m.CrackSection(k) = static_cast<int16>(k);
  m.CrackPriority(k) = Int16Saturated(CountOfText(text));
}

bool AcceptCrackPriorities(const CrackPriorityBoxes& boxes) {
  const CrackPriorityFile f = CrackPrioritiesOf(boxes);
  if (std::string e = CheckCrackPriorities(f.priorities); !e.empty()) return RefuseValue(e, kCrackPriorityTitle);
  if (!model::WithErrorNumberBox([&] { WriteCrackPriorities(PathOf(kCrackPriorityExt), f); })) return false;
  StorePriorities(f);
  if (!GenerateCrackMesh()) return false;
  workflow::ApplyStepChain(workflow::StepWriter::FEMPriorityAccepted);
  return true;
}

editors::DrawList PrioritySketch(bool clear) {
  editors::DrawList list = NewSketch(kPrioritySketch, clear);
  DrawPrioritySections(list, model::Model().SectionCount);
  return list;
}

editors::DrawList CrackMarkSketch(int section, const std::string& text) {
  editors::DrawList list = NewSketch(kPrioritySketch, false);
  DrawCrackMark(list, model::Model().SectionCount, section, text);
  return list;
}

}  // namespace femcrack
