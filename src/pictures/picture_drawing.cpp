#include "pictures/picture_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editors/mesh_viewport.h"
#include "model/colors.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/ui.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace pictures {

using editors::DrawList;
using editors::TextAnchor;
using editors::UserScale;
using model::Color;
using model::PaletteColor;

double SurfaceText::LineHeight(const UserScale& scale) const {
  if (clientHeight > 0 && lineHeightPixels > 0) return lineHeightPixels * scale.height / clientHeight;
  return scale.height / 30.0;
}

namespace {

// Reads of the mesh tables that a drawing passes over when they fail, without the cost of
// a raised failure for each: a range or a value table can reach far past what was read.
bool CornerOf(const Array2<double>& table, int element, int corner, double& out) {
  if (element < 0 || element > table.UBound1() || corner < 0 || corner > table.UBound2()) return false;
  out = table(element, corner);
  return true;
}

bool NodeOf(const PictureData& data, int element, int corner, int& node) {
  const auto& t = data.ElementNodes;
  if (element < 0 || element > t.UBound1() || corner < 0 || corner > t.UBound2()) return false;
  node = t(element, corner);
  return true;
}

bool CoordinateOf(const PictureData& data, int node, int axis, double& out) {
  const auto& t = data.NodeCoordinate;
  if (node < 0 || node > t.UBound1() || axis < 0 || axis > t.UBound2()) return false;
  out = t(node, axis);
  return true;
}

int Corners(const PictureData& data) { return data.NodesPerElement; }

}  // namespace

std::optional<UserScale> PictureViewport(const PictureData& data, PictureView& view, const std::string& caption) {
  const int npe = Corners(data);
  const int first = std::max<int>(view.PicFirstElement, 0);
  const int last = std::min<int>(view.PicLastElement, data.PicCornerX.UBound1());
  for (int e = first; e <= last; ++e) {
    for (int k = 1; k <= npe; ++k) {
      double x = 0, y = 0;
      if (CornerOf(data.PicCornerX, e, k, x)) {
        if (x > view.PicXMax) view.PicXMax = x;
        if (x < view.PicXMin) view.PicXMin = x;
      }
      if (CornerOf(data.PicCornerY, e, k, y)) {
        if (y > view.PicYMax) view.PicYMax = y;
        if (y < view.PicYMin) view.PicYMin = y;
      }
    }
  }
  editors::ViewExtent extent{view.PicXMin, view.PicXMax, view.PicYMin, view.PicYMax};
  const editors::ExtentCheck check = editors::CheckExtent(extent);
  if (check != editors::ExtentCheck::Ok) {
    platform::UI().SetBusyCursor(false);
    editors::ShowZeroExtentMessage(check, caption);
    return std::nullopt;
  }
  view.PicHeight = view.PicYMax - view.PicYMin;
  view.PicWidth = view.PicXMax - view.PicXMin;
  view.PicSize = view.PicWidth >= view.PicHeight ? view.PicWidth : view.PicHeight;
  return editors::ViewScale(extent, view.PicSize);
}

ElementCells ContourCells(double f1, double f2, double f3, double f4) {
  ElementCells c;
  for (int j = 1; j <= 4; ++j) {
    const double left = (f4 - f1) / 3 * (j - 1) + f1;
    const double right = (f3 - f2) / 3 * (j - 1) + f2;
    for (int i = 1; i <= 4; ++i) c.value[i][j] = (right - left) / 3 * (i - 1) + left;
  }
  return c;
}

Color ContourCellColor(double value, double bottom, double top, bool swapRedBlue) {
  int16_t r = 0, g = 0, b = 0;
  model::ContourColor(value, bottom, top, r, g, b);
  if (swapRedBlue) std::swap(r, b);
  return model::RGB(r, g, b);
}

bool DrawContour(DrawList& out, const ContourSpec& contour, const PictureData& data, PictureView& view,
                 const PictureDrawOptions& options) {
  const model::ThermalMesh& m = model::Model();
  const Color background = PaletteColor(-1);
  const Color foreground = PaletteColor(0);
  out.Clear(background);

  const std::optional<UserScale> scale = PictureViewport(data, view, options.caption);
  if (!scale) return false;
  out.SetScale(*scale);
  out.SetLineWidth(1);
  const double size = view.PicSize;
  const double h = options.text.LineHeight(*scale);  // negative: Y grows upwards

  out.Text(view.PicXMin + contour.TitleXFraction * size, view.PicYMax + size / 12, contour.TitleText, foreground);

  // A magnification that is no usable divisor leaves the range as it is.
  const double mag = view.PicMagnification;
  const bool divides = std::isfinite(mag) && mag != 0;
  const double bottom = divides ? contour.RangeBottom / mag : contour.RangeBottom;
  const double top = divides ? contour.RangeTop / mag : contour.RangeTop;
  const double step = (top - bottom) / 10;

  const double xl = m.LegendLeftFactor * size + view.PicXMin;
  const double xr = m.LegendRightFactor * size + view.PicXMin;
  const double y0 = view.PicYMax - size / 3;
  const double hb = size / 3 / 11;
  for (int i = 0; i <= 10; ++i) {
    const double value = step * i + bottom;
    out.FilledBox(xl, y0 + hb * i, xr, y0 + hb * (i + 1), ContourCellColor(value, bottom, top, contour.SwapRedBlue));
  }
  const Color white = model::RGB(255, 255, 255);
  for (int i = 0; i <= 10; ++i) {
    out.Line(xl, y0 + hb * i, xr, y0 + hb * i, white);
    // One line height right of the bar and above line i, so that the label sits on it.
    editors::SkipOnFailure(
        [&] { out.Text(xr - h, y0 + hb * i - h, model::FormatField(step * i + bottom, "##0.0", 5), foreground); });
  }
  out.Box(xl, y0, xr, view.PicYMax, foreground);

  const int drawn = std::max(contour.DrawnElements, 0);
  const std::size_t perElement = 16 + 4 + (options.plotElementNo ? 1 : 0) + (options.plotNodalNo ? 4 : 0);
  out.Reserve(out.Commands().size() + static_cast<std::size_t>(std::min(drawn, kMaxPictureElements)) * perElement);
  const Color outline = PaletteColor(1);
  const Color elementNumber = PaletteColor(-1);
  const Color nodeNumber = PaletteColor(2);
  const int npe = Corners(data);
  // Work storage of the whole drawing: a value that cannot be had keeps the previous one.
  double f[5] = {0, 0, 0, 0, 0};
  double x1 = 0, x2 = 0, y1 = 0, y4 = 0;
  for (int e = 1; e <= contour.DrawnElements; ++e) {
    int node[5] = {0, 0, 0, 0, 0};
    bool has[5] = {false, false, false, false, false};
    for (int k = 1; k <= 4; ++k) {
      has[k] = NodeOf(data, e, k, node[k]);
      double v = 0;
      if (has[k] && contour.NodeValue && contour.NodeValue(node[k], v)) f[k] = v;
    }
    if (has[1]) {
      CoordinateOf(data, node[1], 1, x1);
      CoordinateOf(data, node[1], 2, y1);
    }
    if (has[2]) CoordinateOf(data, node[2], 1, x2);
    if (has[4]) CoordinateOf(data, node[4], 2, y4);
    double xc[6], yc[6];
    for (int i = 1; i <= 5; ++i) {
      xc[i] = (x2 - x1) / 4 * (i - 1) + x1;
      yc[i] = (y4 - y1) / 4 * (i - 1) + y1;
    }
    const ElementCells cells = ContourCells(f[1], f[2], f[3], f[4]);
    for (int j = 1; j <= 4; ++j) {
      for (int i = 1; i <= 4; ++i) {
        double value = cells.value[i][j];
        if (contour.FloorAtZero && value < 0) value = 0;
        out.FilledCell(xc[i], yc[j], xc[i + 1], yc[j + 1], ContourCellColor(value, bottom, top, contour.SwapRedBlue));
      }
    }
    for (int k = 1; k <= npe; ++k) {
      double ax = 0, ay = 0, bx = 0, by = 0;
      if (CornerOf(data.PicCornerX, e, k, ax) && CornerOf(data.PicCornerY, e, k, ay) &&
          CornerOf(data.PicCornerX, e, k + 1, bx) && CornerOf(data.PicCornerY, e, k + 1, by))
        out.Line(ax, ay, bx, by, outline);
    }
    if (options.plotElementNo) {
      double cx = 0, cy = 0;
      bool ok = npe > 0;
      for (int k = 1; k <= npe && ok; ++k) {
        double x = 0, y = 0;
        ok = CornerOf(data.PicCornerX, e, k, x) && CornerOf(data.PicCornerY, e, k, y);
        cx += x;
        cy += y;
      }
      if (ok) out.Text(cx / npe, cy / npe, std::to_string(e), elementNumber, TextAnchor::Center);
    }
    if (options.plotNodalNo) {
      for (int k = 1; k <= npe; ++k) {
        int n = 0;
        double x = 0, y = 0;
        if (NodeOf(data, e, k, n) && CoordinateOf(data, n, 1, x) && CoordinateOf(data, n, 2, y))
          out.Text(x, y, std::to_string(n), nodeNumber, TextAnchor::Center);
      }
    }
  }
  platform::UI().SetBusyCursor(false);
  return true;
}

}  // namespace pictures
