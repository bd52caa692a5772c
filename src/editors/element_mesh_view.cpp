#include "editors/element_mesh_view.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "editors/mesh_viewport.h"
#include "model/colors.h"
#include "model/model.h"
#include "platform/ui.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace editors {
namespace {

using model::PaletteColor;

// The hourglass for the length of a drawing; released early when a message is due.
class BusyPointer {
 public:
  BusyPointer() { platform::UI().SetBusyCursor(true); }
  ~BusyPointer() { Release(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
  void Release() {
    if (busy_) platform::UI().SetBusyCursor(false);
    busy_ = false;
  }
  // The pointer has been restored by someone else (the viewport's message).
  void Dismiss() { busy_ = false; }

 private:
  bool busy_ = true;
};

struct Point {
  double x = 0, y = 0;
};
// Corners 1..NodesPerElement of one element and a copy of corner 1 after them, so that
// the outline closes; index 0 is not used.
using Corners = std::array<Point, 6>;

int CornersPerElement() { return std::clamp<int>(model::Model().NodesPerElement, 0, 4); }

std::vector<Corners> CornerTable() {
  const model::ThermalMesh& m = model::Model();
  const int npe = CornersPerElement();
  std::vector<Corners> table(static_cast<std::size_t>(std::max<int>(m.ElementCount, 0)) + 1);
  for (int e = 1; e <= m.ElementCount; ++e) {
    Corners& c = table[static_cast<std::size_t>(e)];
    for (int k = 1; k <= npe; ++k) {
      SkipOnFailure([&] {
        const int n = m.ElementNodes(e, k);
        c[static_cast<std::size_t>(k)] = {m.NodeX(n), m.NodeY(n)};
      });
    }
    c[static_cast<std::size_t>(npe + 1)] = c[1];
  }
  return table;
}

ViewExtent CornerExtent(const std::vector<Corners>& table) {
  const int npe = CornersPerElement();
  ViewExtent ext;
  for (std::size_t e = 1; e < table.size(); ++e)
    for (int k = 1; k <= npe; ++k)
      ext.Include(table[e][static_cast<std::size_t>(k)].x, table[e][static_cast<std::size_t>(k)].y);
  return ext;
}

void DrawBlockOutlines(DrawList& out) {
  const model::ThermalMesh& m = model::Model();
  const Color cyan = PaletteColor(1);
  for (int b = 1; b <= m.MeshBlockCount; ++b) {
    out.SetLineWidth(3);
    static constexpr int kFrom[] = {1, 2, 3, 4};
    static constexpr int kTo[] = {2, 3, 4, 1};
    for (int i = 0; i < 4; ++i) {
      SkipOnFailure([&] {
        const auto& p = m.BlockCornerPoint;
        out.Line(p(b, kFrom[i], 1), p(b, kFrom[i], 2), p(b, kTo[i], 1), p(b, kTo[i], 2), cyan);
      });
    }
  }
}

void DrawOutline(DrawList& out, const Corners& c, Color color) {
  const int npe = CornersPerElement();
  for (int k = 1; k <= npe; ++k)
    out.Line(c[static_cast<std::size_t>(k)].x, c[static_cast<std::size_t>(k)].y, c[static_cast<std::size_t>(k + 1)].x,
             c[static_cast<std::size_t>(k + 1)].y, color);
}

// Numbers are whole, so they read as the general formatter writes them ("0"), without its
// cost: a numbered mesh carries thousands of them.
void DrawNumbers(DrawList& out, int e, const Corners& c, const MeshPictureOptions& options) {
  const model::ThermalMesh& m = model::Model();
  const int npe = CornersPerElement();
  if (options.plotElementNo && npe > 0) {
    SkipOnFailure([&] {
      double cx = 0, cy = 0;
      for (int k = 1; k <= npe; ++k) {
        cx += c[static_cast<std::size_t>(k)].x;
        cy += c[static_cast<std::size_t>(k)].y;
      }
      out.Text(cx / npe, cy / npe, std::to_string(e), PaletteColor(1), TextAnchor::Center);
    });
  }
  if (options.plotNodalNo) {
    const Color green = PaletteColor(3);
    const Color background = PaletteColor(-1);
    for (int k = 1; k <= npe; ++k) {
      SkipOnFailure([&] {
        const int n = m.ElementNodes(e, k);
        out.Text(m.NodeX(n), m.NodeY(n), std::to_string(n), green, TextAnchor::Center, true, background);
      });
    }
  }
}

// The restraint symbols of the "Fix" mode: a triangle with its tip on the node and, for
// a single restrained direction, a bar behind its base.
void DrawSupportSymbol(DrawList& out, double x, double y, int support, double r) {
  const double a = 4 * r;
  const double h = 2 * r;
  const Color green = PaletteColor(3);
  auto triangle = [&](double x1, double y1, double x2, double y2) {
    out.Line(x, y, x1, y1, green);
    out.Line(x1, y1, x2, y2, green);
    out.Line(x2, y2, x, y, green);
  };
  switch (support) {
    case 1:
      triangle(x - a, y + h, x - a, y - h);
      out.Line(x - 1.5 * a, y + h, x - 1.5 * a, y - h, green);
      break;
    case 2:
      triangle(x - h, y - a, x + h, y - a);
      out.Line(x - h, y - 1.5 * a, x + h, y - 1.5 * a, green);
      break;
    case 3: triangle(x - h, y - a, x + h, y - a); break;
    default: break;
  }
}

void DrawNodeMarks(DrawList& out, double r) {
  const model::ThermalMesh& m = model::Model();
  const double a = 4 * r;
  for (int v = 1; v <= m.NodeCount; ++v) {
    SkipOnFailure([&] {
      if (m.NodeMark(v) == 0) return;
      const double x = m.NodeX(v);
      const double y = m.NodeY(v);
      if (m.InputMode == "Fix") {
        DrawSupportSymbol(out, x, y, m.NodeSupport(v), r);
      } else if (m.InputMode == "InitialTemp") {
        int16_t red = 0, green = 0, blue = 0;
        model::ContourColor(m.NodeInitialTemperature(v), 10.0, 40.0, red, green, blue);
        const Color c = model::RGB(red, green, blue);
        if (m.NodeFixedTemperature(v) == 1)
          out.FilledBox(x - 0.4 * a, y - 0.4 * a, x + 0.4 * a, y + 0.4 * a, c);
        else
          out.FilledCircle(x, y, r, c, c);
      } else {
        out.FilledCircle(x, y, r, PaletteColor(3), PaletteColor(3));
      }
    });
  }
}

// Room for the commands of a whole picture at once: a numbered mesh of thousands of elements
// would otherwise be copied again and again as its list grows.
void ReserveCommands(DrawList& out, const MeshPictureOptions& options) {
  const model::ThermalMesh& m = model::Model();
  const std::size_t npe = static_cast<std::size_t>(CornersPerElement());
  const std::size_t perElement = 2 * npe + (options.plotElementNo ? 1 : 0) + (options.plotNodalNo ? npe : 0);
  // An element is its outline and, in the lift variant, its marked sides; a node's mark is at
  // most four lines (a restraint symbol).
  out.Reserve(4 * static_cast<std::size_t>(std::max<int>(m.MeshBlockCount, 0)) +
              perElement * static_cast<std::size_t>(std::max<int>(m.ElementCount, 0)) +
              4 * static_cast<std::size_t>(std::max<int>(m.NodeCount, 0)));
}

bool StartPicture(DrawList& out, const std::vector<Corners>& table, const MeshPictureOptions& options,
                  BusyPointer& busy, double& range) {
  out.Clear(PaletteColor(-1));
  ReserveCommands(out, options);
  const std::optional<Viewport> viewport = MeshViewport(CornerExtent(table), options.title);
  if (!viewport) {
    busy.Dismiss();
    return false;
  }
  range = viewport->range;
  out.SetScale(viewport->scale);
  out.SetLineWidth(1);
  return true;
}

}  // namespace

bool DrawElementMeshFull(DrawList& out, const MeshPictureOptions& options) {
  BusyPointer busy;
  model::ThermalMesh& m = model::Model();
  const std::vector<Corners> table = CornerTable();
  double range = 0;
  if (!StartPicture(out, table, options, busy, range)) return false;
  m.DrawingRange = range;
  // The marks follow this drawing's range, so the first picture has marks too.
  const double r = range / 150;

  DrawBlockOutlines(out);
  const bool groupColours = m.InputMode == "Fix" || m.InputMode == "StressMaterial";
  for (int e = 1; e <= m.ElementCount; ++e) {
    int index = 0;
    out.SetLineWidth(1);
    bool marked = false;
    SkipOnFailure([&] { marked = m.ElementMark(e) != 0; });
    if (marked) {
      index = 3;
      out.SetLineWidth(2);
    } else if (groupColours) {
      SkipOnFailure([&] { index = m.ElementNodes(e, 0) - 1; });
    }
    const Corners& c = table[static_cast<std::size_t>(e)];
    DrawOutline(out, c, PaletteColor(static_cast<int16_t>(index)));
    DrawNumbers(out, e, c, options);
  }
  DrawNodeMarks(out, r);
  return true;
}

bool DrawElementMeshPlain(DrawList& out, const MeshPictureOptions& options, double* rangeOut) {
  BusyPointer busy;
  const model::ThermalMesh& m = model::Model();
  const std::vector<Corners> table = CornerTable();
  double range = 0;
  if (!StartPicture(out, table, options, busy, range)) return false;
  if (rangeOut) *rangeOut = range;

  DrawBlockOutlines(out);
  out.SetLineWidth(1);
  const Color white = PaletteColor(0);
  for (int e = 1; e <= m.ElementCount; ++e) {
    const Corners& c = table[static_cast<std::size_t>(e)];
    DrawOutline(out, c, white);
    DrawNumbers(out, e, c, options);
  }
  return true;
}

bool DrawElementMeshLift(DrawList& out, const MeshPictureOptions& options, int lift) {
  BusyPointer busy;
  model::ThermalMesh& m = model::Model();
  const std::vector<Corners> table = CornerTable();
  double range = 0;
  if (!StartPicture(out, table, options, busy, range)) return false;
  m.DrawingRange = range;
  const double r = range / 150;

  const Color green = PaletteColor(3);
  for (int e = 1; e <= m.ElementCount; ++e) {
    int elementLift = 0;
    bool known = false;
    SkipOnFailure([&] {
      elementLift = m.ElementLiftNo(e);
      known = true;
    });
    // Elements of later lifts are not there yet: neither drawn nor numbered.
    if (!known || elementLift > lift) continue;
    const Corners& c = table[static_cast<std::size_t>(e)];
    out.SetLineWidth(1);
    DrawOutline(out, c, PaletteColor(static_cast<int16_t>(elementLift % 2)));
    SkipOnFailure([&] {
      if (m.EdgeMark(e, 0) < 2) return;
      out.SetLineWidth(2);
      for (int k = 1; k <= CornersPerElement(); ++k)
        if (m.EdgeMark(e, k) == 1)
          out.Line(c[static_cast<std::size_t>(k)].x, c[static_cast<std::size_t>(k)].y,
                   c[static_cast<std::size_t>(k + 1)].x, c[static_cast<std::size_t>(k + 1)].y, green);
      out.SetLineWidth(1);
    });
    out.SetLineWidth(1);
    DrawNumbers(out, e, c, options);
  }
  out.SetLineWidth(1);
  for (int v = 1; v <= m.NodeCount; ++v)
    SkipOnFailure([&] {
      if (m.NodeMark(v) != 0) out.FilledCircle(m.NodeX(v), m.NodeY(v), r, green, green);
    });
  return true;
}

void DrawNodeHighlight(DrawList& out, int node) {
  const model::ThermalMesh& m = model::Model();
  SkipOnFailure([&] {
    const Color yellow = PaletteColor(5);
    out.FilledCircle(m.NodeX(node), m.NodeY(node), m.DrawingRange / 150, yellow, yellow);
  });
}

void DrawElementHighlight(DrawList& out, int element) {
  const model::ThermalMesh& m = model::Model();
  out.SetLineWidth(4);
  const Color yellow = PaletteColor(5);
  static constexpr int kFrom[] = {1, 2, 3, 4};
  static constexpr int kTo[] = {2, 3, 4, 1};
  for (int i = 0; i < 4; ++i) {
    SkipOnFailure([&] {
      const int a = m.ElementNodes(element, kFrom[i]);
      const int b = m.ElementNodes(element, kTo[i]);
      out.Line(m.NodeX(a), m.NodeY(a), m.NodeX(b), m.NodeY(b), yellow);
    });
  }
  out.SetLineWidth(2);
}

}  // namespace editors
