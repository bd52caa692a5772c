#include "histories/pickers.h"

#include <algorithm>
#include <array>

#include "editors/mesh_viewport.h"
#include "model/colors.h"
#include "model/errorbox.h"
#include "model/fem_crack_mesh.h"
#include "model/format.h"
#include "model/region_mesh.h"
#include "pictures/picture_data.h"
#include "pictures/picture_mesh.h"
#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace histories {
namespace {

using editors::DrawList;
using editors::SkipOnFailure;
using editors::TextAnchor;
using model::PaletteColor;

bool OneOf(std::string_view mode, std::initializer_list<std::string_view> modes) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// ---- loading

void CopyRegion(const model::RegionMeshData& r, PickerMesh& mesh) {
  mesh.NodeCount = r.NodeCount;
  mesh.ElementCount = r.ElementCount;
  mesh.NodeX.ReDim(r.NodeCount);
  mesh.NodeY.ReDim(r.NodeCount);
  for (int i = 1; i <= r.NodeCount; ++i) {
    mesh.NodeX(i) = r.NodeX(i);
    mesh.NodeY(i) = r.NodeY(i);
  }
  mesh.ElementNodes.ReDim(r.ElementCount, 4);
  for (int e = 1; e <= r.ElementCount; ++e)
    for (int k = 1; k <= 4; ++k) mesh.ElementNodes(e, k) = r.ElementNodes(e, k);
  mesh.BarCount = r.BarCount;
  for (int b = 1; b <= r.BarCount; ++b)
    for (int k = 1; k <= 3; ++k) mesh.BarTable(b, k) = r.BarTable(b, k);
}

// The thermal mesh of the last lift stage, read as the picture window reads it.
bool LoadThermalDeck(const std::string& basePath, PickerMesh& mesh) {
  const std::string file = pictures::MeshFileName(pictures::MeshSource::ThermalDeck, basePath);
  return model::WithErrorNumberBox([&] {
    pictures::PictureData deck;
    try {
      platform::StreamReader in(file);
      const platform::BusyCursor busy;
      pictures::LoadPictureMesh(pictures::MeshSource::ThermalDeck, in, deck);
    } catch (const platform::PlatformError& e) {
      // The box names the missing file too.
      if (e.number() == platform::kErrFileNotFound)
        platform::Raise(e.number(), platform::ErrorDescription(e.number()) + "\r" + file);
      throw;
    }
    if (deck.NodesPerElement != 4 || deck.NodeCoordinate.UBound2() < 2)
      platform::Raise(platform::kErrSubscript, "要素の節点数 " + std::to_string(deck.NodesPerElement) +
                                                   " の要素分割は表示できません。\r" + file);
    mesh.NodeCount = deck.NodeCount;
    mesh.ElementCount = deck.ElementCount;
    mesh.NodeX.ReDim(deck.NodeCount);
    mesh.NodeY.ReDim(deck.NodeCount);
    for (int i = 1; i <= deck.NodeCount; ++i) {
      mesh.NodeX(i) = deck.NodeCoordinate(i, 1);
      mesh.NodeY(i) = deck.NodeCoordinate(i, 2);
    }
    mesh.ElementNodes.ReDim(deck.ElementCount, 4);
    for (int e = 1; e <= deck.ElementCount; ++e)
      for (int k = 1; k <= 4; ++k) mesh.ElementNodes(e, k) = deck.ElementNodes(e, k);
  });
}

// The geometric nodes and quadrilaterals of the crack mesh, in centimetres; column 0 of an
// element holds its material.
bool LoadCrackMesh(const std::string& basePath, PickerMesh& mesh) {
  model::FEMCrackMeshData crack;
  if (!model::ReadFEMCrackMesh(crack, basePath)) return false;
  return model::WithErrorNumberBox([&] {
    const int nodes = std::min<int>(crack.NodeCount, crack.CrackNodeX.UBound());
    const int elements = std::min<int>(crack.ElementCount, crack.CrackElementTable.UBound1());
    mesh.NodeX.ReDim(nodes);
    mesh.NodeY.ReDim(nodes);
    for (int i = 1; i <= nodes; ++i) {
      mesh.NodeX(i) = crack.CrackNodeX(i);
      mesh.NodeY(i) = crack.CrackNodeY(i);
    }
    mesh.ElementNodes.ReDim(elements, 4);
    for (int e = 1; e <= elements; ++e) {
      for (int k = 1; k <= 4; ++k) mesh.ElementNodes(e, k) = crack.CrackElementTable(e, k + 1);
      mesh.ElementNodes(e, 0) = crack.CrackElementTable(e, 10);
    }
    mesh.NodeCount = static_cast<int16>(nodes);
    mesh.ElementCount = static_cast<int16>(elements);
  });
}

// ---- hit tests

void Highlight(const HitHighlight& h, double x, double y) {
  if (h.list) h.list->FilledCircle(x, y, h.radius, PaletteColor(5), PaletteColor(5));
}

int MarkedCount(const model::Array1<int16>& mark, int last) {
  int count = 0;
  for (int j = 1; j <= std::min(last, mark.UBound()); ++j)
    if (mark(j) != 0) ++count;
  return count;
}

// ---- Store members

// One series per marked point j = 1..n of `mark`, valued from `table` (point j, step k).
void StorePoints(int n, const model::Array1<int16>& mark, const NodeStepTable<float>* table, const HistoryData& data,
                 HistorySeries& series) {
  const int last = std::min(n, mark.UBound());
  series.Reset(data.StepCount, MarkedCount(mark, last));
  int i = 0;
  for (int j = 1; j <= last; ++j) {
    if (mark(j) == 0) continue;
    ++i;
    series.SeriesPointNo(i) = static_cast<int16>(j);
    if (!table || !table->Allocated() || j > table->UBound1()) continue;
    const int steps = std::min<int>(data.StepCount, table->UBound2());
    for (int k = 1; k <= steps; ++k) series.SeriesValue(k, i) = (*table)(j, k);
  }
  series.SeriesCount = static_cast<int16>(i);
}

struct StoreRow {
  std::string_view mode;
  StoreMember member;
};

}  // namespace

// ---------------------------------------------------------------- modes

PickerMeshSource NodePickerMeshOf(std::string_view mode) {
  if (OneOf(mode, {"Temperature", "FEMStress", "FEMCrackIndex"})) return PickerMeshSource::ThermalDeck;
  if (mode == "FEMCrackWidth") return PickerMeshSource::FEMCrackMesh;
  if (OneOf(mode, {"CPMStress", "CPMCrackIndex", "CPMSteelStress", "CPMCrackWidth", "HybridCPStress",
                   "HybridCPSteelStress", "HybridCPCrackWidth", kHybridSteelDraw}))
    return PickerMeshSource::RegionMeshSteps;
  if (OneOf(mode,
            {"SurfaceStress", "SurfaceCrackIndex", "SurfaceSteelStress", "SurfaceCrackWidth", "SurfaceCrackDepth"}))
    return PickerMeshSource::RegionMesh;
  return PickerMeshSource::None;
}

PickerMeshSource ElementPickerMeshOf(std::string_view mode) {
  if (OneOf(mode, {"FEMStress", "FEMCrackIndex", "FEMCrackWidth"})) return PickerMeshSource::FEMCrackMesh;
  if (OneOf(mode, {"SurfaceStress", "SurfaceCrackIndex"})) return PickerMeshSource::RegionMesh;
  return PickerMeshSource::None;
}

bool IsBarMode(std::string_view mode) {
  return OneOf(mode,
               {"CPMCrackWidth", "CPMSteelStress", "SurfaceSteelStress", "SurfaceCrackWidth", "HybridCPSteelStress"});
}

PickKind NodePickKind(std::string_view mode) { return IsBarMode(mode) ? PickKind::Bars : PickKind::Nodes; }

bool LoadPickerMesh(PickerMeshSource source, const std::string& basePath, PickerMesh& mesh) {
  mesh = PickerMesh{};
  switch (source) {
    case PickerMeshSource::None: return true;
    case PickerMeshSource::ThermalDeck: return LoadThermalDeck(basePath, mesh);
    case PickerMeshSource::FEMCrackMesh: return LoadCrackMesh(basePath, mesh);
    case PickerMeshSource::RegionMeshSteps:
    case PickerMeshSource::RegionMesh: {
      model::RegionMeshData region;
      const bool ok = source == PickerMeshSource::RegionMeshSteps ? model::ReadRegionMeshSteps(region, basePath)
                                                                  : model::ReadRegionMesh(region, basePath);
      // What was read before a failure is shown, as the shared loader leaves it.
      CopyRegion(region, mesh);
      return ok;
    }
  }
  return true;
}

// ---------------------------------------------------------------- marks

void PickerMarks::Size(const PickerMesh& mesh) {
  NodeSelected.ReDim(mesh.NodeCount);
  NodeMark.ReDim(mesh.NodeCount);
  ElementSelected.ReDim(mesh.ElementCount);
  ElementMark.ReDim(mesh.ElementCount);
  BarSelected.ReDim(mesh.BarCount);
  BarMark.ReDim(mesh.BarCount);
}

void PickerMarks::ClearNodeMarks() {
  NodeMark.Fill(0);
  BarMark.Fill(0);
}

void PickerMarks::ClearElementMarks() { ElementMark.Fill(0); }

void PickerMarks::ClearAll() {
  for (model::Array1<int16>* a : {&NodeSelected, &NodeMark, &ElementSelected, &ElementMark, &BarSelected, &BarMark})
    a->Fill(0);
}

bool DragBox::Contains(double x, double y) const {
  auto between = [](double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); };
  return between(x, startX, endX) && between(y, startY, endY);
}

void NodeOutInCheck(const PickerMesh& mesh, PickerMarks& marks, const DragBox& band, bool armed,
                    const HitHighlight& highlight) {
  marks.NodeSelected.ReDim(mesh.NodeCount);
  if (!armed) return;
  for (int i = 1; i <= mesh.NodeCount; ++i) {
    if (!band.Contains(mesh.NodeX(i), mesh.NodeY(i))) continue;
    marks.NodeSelected(i) = 1;
    Highlight(highlight, mesh.NodeX(i), mesh.NodeY(i));
  }
}

void SteelOutInCheck(const PickerMesh& mesh, PickerMarks& marks, const DragBox& band, bool armed,
                     const HitHighlight& highlight) {
  marks.BarSelected.ReDim(mesh.BarCount);
  if (!armed) return;
  for (int j = 1; j <= mesh.BarCount; ++j) {
    const double x = mesh.BarTable(j, 1), y = mesh.BarTable(j, 2);
    if (!band.Contains(x, y)) continue;
    marks.BarSelected(j) = 1;
    Highlight(highlight, x, y);
  }
}

void ElementOutInCheck(const PickerMesh& mesh, PickerMarks& marks, const DragBox& band, bool armed,
                       const HitHighlight& highlight) {
  marks.ElementSelected.ReDim(mesh.ElementCount);
  if (!armed) return;
  for (int e = 1; e <= mesh.ElementCount; ++e) {
    // A corner outside the node table is never inside.
    std::array<std::pair<double, double>, 5> c{};
    int inside = 0;
    for (int k = 1; k <= 4; ++k) {
      const int n = mesh.ElementNodes(e, k);
      if (n < 1 || n > mesh.NodeCount) break;
      c[static_cast<std::size_t>(k)] = {mesh.NodeX(n), mesh.NodeY(n)};
      if (band.Contains(mesh.NodeX(n), mesh.NodeY(n))) ++inside;
    }
    if (inside != 4) continue;
    marks.ElementSelected(e) = 1;
    if (highlight.list) {
      highlight.list->SetLineWidth(4);
      for (int k = 1; k <= 4; ++k) {
        const auto& [x1, y1] = c[static_cast<std::size_t>(k)];
        const auto& [x2, y2] = c[static_cast<std::size_t>(k % 4 + 1)];
        highlight.list->Line(x1, y1, x2, y2, PaletteColor(5));
      }
      highlight.list->SetLineWidth(2);
    }
  }
}

int AddPicks(PickerMarks& marks, PickKind kind) {
  auto add = [](model::Array1<int16>& mark, const model::Array1<int16>& selected) {
    const int last = std::min(mark.UBound(), selected.UBound());
    for (int i = 1; i <= last; ++i)
      if (selected(i) != 0 && mark(i) < INT16_MAX) ++mark(i);
  };
  switch (kind) {
    case PickKind::Nodes: add(marks.NodeMark, marks.NodeSelected); break;
    case PickKind::Bars: add(marks.BarMark, marks.BarSelected); break;
    case PickKind::Elements: add(marks.ElementMark, marks.ElementSelected); break;
  }
  return CountMarked(marks, kind);
}

int CountMarked(const PickerMarks& marks, PickKind kind) {
  switch (kind) {
    case PickKind::Nodes: return MarkedCount(marks.NodeMark, marks.NodeMark.UBound());
    case PickKind::Bars: return MarkedCount(marks.BarMark, marks.BarMark.UBound());
    case PickKind::Elements: return MarkedCount(marks.ElementMark, marks.ElementMark.UBound());
  }
  return 0;
}

int ReleasePicks(PickKind kind, const PickerMesh& mesh, PickerMarks& marks, const DragBox& band, bool armed,
                 const HitHighlight& highlight) {
  switch (kind) {
    case PickKind::Nodes: NodeOutInCheck(mesh, marks, band, armed, highlight); break;
    case PickKind::Bars: SteelOutInCheck(mesh, marks, band, armed, highlight); break;
    case PickKind::Elements: ElementOutInCheck(mesh, marks, band, armed, highlight); break;
  }
  return AddPicks(marks, kind);
}

// ---------------------------------------------------------------- Store members

void StoreNodeTemp(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data, HistorySeries& series) {
  // The nodes of the last lift stage: the mesh's, as far as the history holds them.
  StorePoints(mesh.NodeCount, marks.NodeMark, &data.NodeTemperature, data, series);
}
void StoreCPStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data, HistorySeries& series) {
  StorePoints(mesh.NodeCount, marks.NodeMark, &data.StressHistory, data, series);
}
void StoreCPSteelStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                        HistorySeries& series) {
  StorePoints(mesh.BarCount, marks.BarMark, &data.SteelStressHistory, data, series);
}
void StoreCPCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                       HistorySeries& series) {
  StorePoints(mesh.NodeCount, marks.NodeMark, &data.CrackIndexHistory, data, series);
}
void StoreCPCrackWidth(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                       HistorySeries& series) {
  StorePoints(mesh.BarCount, marks.BarMark, &data.CrackWidthHistory, data, series);
}
void StoreHyCPCrackWidth(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                         HistorySeries& series) {
  StorePoints(mesh.NodeCount, marks.NodeMark, &data.CrackWidthHistory, data, series);
}
void StoreSurfaceStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                        HistorySeries& series) {
  StorePoints(mesh.ElementCount, marks.NodeMark, &data.StressHistory, data, series);
}
void StoreSurfaceSteelStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                             HistorySeries& series) {
  StorePoints(mesh.BarCount, marks.BarMark, &data.SteelStressHistory, data, series);
}
void StoreSurfaceCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                            HistorySeries& series) {
  StorePoints(mesh.ElementCount, marks.NodeMark, &data.CrackIndexHistory, data, series);
}
void StoreSurfaceCrackWidth(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                            HistorySeries& series) {
  StorePoints(mesh.BarCount, marks.BarMark, &data.CrackWidthHistory, data, series);
}
void StoreSurfaceCrackDepth(const PickerMesh&, const PickerMarks&, const HistoryData& data, HistorySeries& series) {
  CrackDepthSeries(data, series);
}
void StoreFEMStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data, HistorySeries& series) {
  StorePoints(mesh.NodeCount, marks.NodeMark, nullptr, data, series);
}
void StoreFEMCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                        HistorySeries& series) {
  StorePoints(mesh.NodeCount, marks.NodeMark, &data.CrackIndexHistory, data, series);
}
void StoreFEMCrackWidth(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                        HistorySeries& series) {
  StorePoints(mesh.NodeCount, marks.NodeMark, &data.CrackWidthHistory, data, series);
}

void StoreElementFEMStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                           HistorySeries& series) {
  StorePoints(mesh.ElementCount, marks.ElementMark, &data.FEMStressHistory, data, series);
}
void StoreElementFEMCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                               HistorySeries& series) {
  StorePoints(mesh.ElementCount, marks.ElementMark, &data.CrackIndexHistory, data, series);
}
void StoreElementSurfaceStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                               HistorySeries& series) {
  StorePoints(mesh.ElementCount, marks.ElementMark, &data.StressHistory, data, series);
}
void StoreElementSurfaceCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                                   HistorySeries& series) {
  StorePoints(mesh.ElementCount, marks.ElementMark, &data.CrackIndexHistory, data, series);
}

StoreMember NodePickerStore(std::string_view mode) {
  static constexpr StoreRow kRows[] = {
      {"Temperature", StoreNodeTemp},
      {"CPMStress", StoreCPStress},
      {"HybridCPStress", StoreCPStress},
      {"CPMCrackIndex", StoreCPCrackIndex},
      {"CPMSteelStress", StoreCPSteelStress},
      {"HybridCPSteelStress", StoreCPSteelStress},
      {"CPMCrackWidth", StoreCPCrackWidth},
      {"HybridCPCrackWidth", StoreHyCPCrackWidth},
      {"SurfaceStress", StoreSurfaceStress},
      {"SurfaceCrackIndex", StoreSurfaceCrackIndex},
      {"SurfaceSteelStress", StoreSurfaceSteelStress},
      {"SurfaceCrackWidth", StoreSurfaceCrackWidth},
      {"SurfaceCrackDepth", StoreSurfaceCrackDepth},
      {"FEMStress", StoreFEMStress},
      {"FEMCrackIndex", StoreFEMCrackIndex},
      {"FEMCrackWidth", StoreFEMCrackWidth},
  };
  for (const StoreRow& row : kRows)
    if (row.mode == mode) return row.member;
  return nullptr;
}

StoreMember ElementPickerStore(std::string_view mode) {
  // "FEMCrackWidth" stores the crack widths of marked nodes, which this picker never marks.
  static constexpr StoreRow kRows[] = {
      {"FEMStress", StoreElementFEMStress},
      {"FEMCrackIndex", StoreElementFEMCrackIndex},
      {"FEMCrackWidth", StoreFEMCrackWidth},
      {"SurfaceStress", StoreElementSurfaceStress},
      {"SurfaceCrackIndex", StoreElementSurfaceCrackIndex},
  };
  for (const StoreRow& row : kRows)
    if (row.mode == mode) return row.member;
  return nullptr;
}

// ---------------------------------------------------------------- the mesh picture

bool DrawPickerMesh(DrawList& out, const PickerMesh& mesh, const PickerMarks& marks,
                    const PickerPictureOptions& options, double& drawingRange) {
  platform::BusyCursor busy;
  out.Clear(model::RGB(77, 77, 77));

  // Corners 1..4 of every element and corner 1 again, so that the outline closes.
  using Corners = std::array<std::pair<double, double>, 6>;
  std::vector<Corners> corners(static_cast<std::size_t>(std::max<int>(mesh.ElementCount, 0)) + 1);
  std::vector<bool> whole(corners.size(), false);
  editors::ViewExtent extent;
  for (int e = 1; e <= mesh.ElementCount; ++e) {
    Corners& c = corners[static_cast<std::size_t>(e)];
    bool ok = true;
    for (int k = 1; k <= 4; ++k) {
      const int n = mesh.ElementNodes(e, k);
      if (n < 0 || n > mesh.NodeCount || n > mesh.NodeX.UBound()) {
        ok = false;
        continue;
      }
      c[static_cast<std::size_t>(k)] = {mesh.NodeX(n), mesh.NodeY(n)};
      extent.Include(mesh.NodeX(n), mesh.NodeY(n));
    }
    c[5] = c[1];
    whole[static_cast<std::size_t>(e)] = ok;
  }
  const std::optional<editors::Viewport> view = editors::MeshViewport(extent, options.title);
  if (!view) return false;
  drawingRange = view->range;
  out.SetScale(view->scale);
  const double radius = view->range / 150;
  const model::Color foreground = PaletteColor(0);
  const model::Color background = model::RGB(77, 77, 77);

  for (int e = 1; e <= mesh.ElementCount; ++e) {
    if (!whole[static_cast<std::size_t>(e)]) continue;
    const Corners& c = corners[static_cast<std::size_t>(e)];
    const bool marked = e <= marks.ElementMark.UBound() && marks.ElementMark(e) != 0;
    out.SetLineWidth(marked ? 2 : 1);
    const model::Color color = marked ? PaletteColor(3) : foreground;
    for (std::size_t k = 1; k <= 4; ++k) out.Line(c[k].first, c[k].second, c[k + 1].first, c[k + 1].second, color);
    if (options.plotElementNo) {
      double cx = 0, cy = 0;
      for (std::size_t k = 1; k <= 4; ++k) {
        cx += c[k].first;
        cy += c[k].second;
      }
      out.Text(cx / 4, cy / 4, model::FormatNumber(e, "0"), PaletteColor(1), TextAnchor::Center);
    }
    if (options.plotNodalNo) {
      for (int k = 1; k <= 4; ++k) {
        const int n = mesh.ElementNodes(e, k);
        out.Text(mesh.NodeX(n), mesh.NodeY(n), model::FormatNumber(n, "0"), PaletteColor(3), TextAnchor::Center, true,
                 background);
      }
    }
  }
  out.SetLineWidth(1);

  if (options.bars) {
    for (int j = 1; j <= mesh.BarCount; ++j) {
      const double x = mesh.BarTable(j, 1), y = mesh.BarTable(j, 2);
      out.Circle(x, y, radius, foreground);
      // The number starts just right of the bar's circle, centred on its height.
      if (options.barNumbers)
        out.Text(x + 2 * radius, y, model::FormatNumber(j, "0"), foreground, TextAnchor::CenterLeft);
    }
  }

  const model::Color green = PaletteColor(3);
  for (int i = 1; i <= std::min<int>(mesh.NodeCount, marks.NodeMark.UBound()); ++i)
    if (marks.NodeMark(i) != 0) out.FilledCircle(mesh.NodeX(i), mesh.NodeY(i), radius, green, green);
  if (options.bars)
    for (int j = 1; j <= std::min<int>(mesh.BarCount, marks.BarMark.UBound()); ++j)
      if (marks.BarMark(j) != 0) out.FilledCircle(mesh.BarTable(j, 1), mesh.BarTable(j, 2), radius, green, green);
  return true;
}

}  // namespace histories
