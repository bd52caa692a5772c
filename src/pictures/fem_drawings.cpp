#include "pictures/fem_drawings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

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

namespace {

// Checked reads of the tables a drawing passes over when they fail: an element range or a
// step can reach past what was read.
bool At(const Array2<double>& t, int i, int j, double& out) {
  if (i < 0 || i > t.UBound1() || j < 0 || j > t.UBound2()) return false;
  out = t(i, j);
  return true;
}

bool At(const Array2<int16>& t, int i, int j, int& out) {
  if (i < 0 || i > t.UBound1() || j < 0 || j > t.UBound2()) return false;
  out = t(i, j);
  return true;
}

// Corner k of element e, with k = NodesPerElement + 1 the closing repeat of corner 1.
bool At(const Array3<double>& t, int i, int j, int k, double& out) {
  if (i < 0 || i > t.UBound1() || j < 0 || j > t.UBound2() || k < 0 || k > t.UBound3()) return false;
  out = t(i, j, k);
  return true;
}

bool Corner(const PictureData& d, int e, int k, double& x, double& y) {
  return At(d.PicCornerX, e, k, x) && At(d.PicCornerY, e, k, y);
}

bool Centroid(const PictureData& d, int e, double& cx, double& cy) {
  const int npe = d.NodesPerElement;
  if (npe <= 0) return false;
  double sx = 0, sy = 0;
  for (int k = 1; k <= npe; ++k) {
    double x = 0, y = 0;
    if (!Corner(d, e, k, x, y)) return false;
    sx += x;
    sy += y;
  }
  cx = sx / npe;
  cy = sy / npe;
  return true;
}

// The elements of the view's range that have corners.
void ElementRange(const PictureData& d, const PictureView& view, int& first, int& last) {
  first = std::max<int>(view.PicFirstElement, 1);
  last = std::min<int>({view.PicLastElement, d.PicCornerX.UBound1(), d.PicCornerY.UBound1()});
}

std::string StepTitle(int step) { return "Step No.=" + model::FormatField(step, "##0", 4); }

void Title(DrawList& out, const PictureView& view, int step) {
  const double size = view.PicSize;
  out.Text(view.PicXMin + 0.95 * size, view.PicYMax + size / 12, StepTitle(step), PaletteColor(0));
}

void ElementNumber(DrawList& out, const PictureData& d, int e, Color color) {
  double cx = 0, cy = 0;
  if (Centroid(d, e, cx, cy)) out.Text(cx, cy, std::to_string(e), color, TextAnchor::Center);
}

// The node numbers of an element centred on their nodes (the contour pictures' rule).
void NodeNumbers(DrawList& out, const PictureData& d, int e, Color color, bool opaque) {
  for (int k = 1; k <= d.NodesPerElement; ++k) {
    int n = 0;
    double x = 0, y = 0;
    if (At(d.ElementNodes, e, k, n) && At(d.NodeCoordinate, n, 1, x) && At(d.NodeCoordinate, n, 2, y))
      out.Text(x, y, std::to_string(n), color, TextAnchor::Center, opaque, PaletteColor(-1));
  }
}

// A line of dots of `dot` user units with gaps as long, as the platform's dotted pen draws
// it. A side far longer than the dots allow is drawn with longer dots, so a zoomed-in
// picture stays bounded.
void DottedLine(DrawList& out, double ax, double ay, double bx, double by, Color color, double dot) {
  const double length = std::hypot(bx - ax, by - ay);
  if (!(length > 0) || !(dot > 0) || !std::isfinite(length)) {
    out.Line(ax, ay, bx, by, color);
    return;
  }
  constexpr int kMaxDots = 64;
  const double period = std::max(2 * dot, length / kMaxDots);
  const int dots = static_cast<int>(std::ceil(length / period));
  const double ux = (bx - ax) / length, uy = (by - ay) / length;
  for (int i = 0; i < dots; ++i) {
    const double s0 = i * period;
    const double s1 = std::min(s0 + period / 2, length);
    out.Line(ax + ux * s0, ay + uy * s0, ax + ux * s1, ay + uy * s1, color);
  }
}

// Two pixels of the surface in user units along X (a fixed fraction of the view without a
// surface size).
double DotLength(const UserScale& scale, const PictureDrawOptions& options) {
  const double width = std::fabs(static_cast<double>(scale.width));
  if (options.text.clientWidth > 0) return 2 * width / options.text.clientWidth;
  return width / 400;
}

// The step of a per-step picture within the steps a table holds: a step left over from a
// window with more steps is drawn as the last one. Without a table the step stands.
int StepWithin(int pictureStep, int lastStep) {
  return lastStep < 0 ? std::max(pictureStep, 0) : std::clamp(pictureStep, 0, lastStep);
}

}  // namespace

// ---------------------------------------------------------------- deformed mesh

double DeformationFactor(double picSize, double maxAbsDisplacement, double magnification) {
  const double m = std::fabs(maxAbsDisplacement);
  if (!(m > 0) || !std::isfinite(m) || !std::isfinite(picSize) || !std::isfinite(magnification)) return 0;
  return picSize / m / 20 * magnification;
}

bool DrawDeformation(DrawList& out, const PictureData& data, PictureView& view, const PictureDrawOptions& options,
                     int pictureStep) {
  out.Clear(PaletteColor(-1));
  const std::optional<UserScale> scale = PictureViewport(data, view, options.caption);
  if (!scale) return false;
  out.SetScale(*scale);
  out.SetLineWidth(1);

  const StepBlockTable<float>& disp = data.NodeDisplacement;
  const int step = StepWithin(pictureStep, disp.LastStep());
  Title(out, view, step);

  // Displacements X, Y of computational node n are values 2n, 2n + 1 of a step's block.
  const float* block = disp.Allocated() ? disp.Find(step) : nullptr;
  const int blockWidth = disp.Width();
  const double d = block ? DeformationFactor(view.PicSize, data.MaxAbsDisplacement, view.PicMagnification) : 0;
  // Step 0 is the undeformed state; a step whose block was never read has no deformed mesh.
  const bool deformedShown = block != nullptr || (step == 0 && disp.Allocated());
  const bool dotted = model::Model().Monochrome != 0;
  const double dot = DotLength(*scale, options);
  const Color undeformed = PaletteColor(0), deformed = PaletteColor(5);
  const Color elementNumber = PaletteColor(1), nodeNumber = PaletteColor(3), background = PaletteColor(-1);
  const int npe = std::clamp<int>(data.NodesPerElement, 0, kCornersPerElement);

  int first = 0, last = 0;
  ElementRange(data, view, first, last);
  if (last >= first)
    out.Reserve(out.Commands().size() +
                static_cast<std::size_t>(last - first + 1) *
                    (2 * npe + (options.plotElementNo ? 1 : 0) + (options.plotNodalNo ? npe : 0)));
  for (int e = first; e <= last; ++e) {
    double x[kCornersPerElement + 2] = {}, y[kCornersPerElement + 2] = {};
    bool has[kCornersPerElement + 2] = {};
    for (int k = 1; k <= npe + 1; ++k) has[k] = Corner(data, e, k, x[k], y[k]);
    for (int k = 1; k <= npe; ++k)
      if (has[k] && has[k + 1]) out.Line(x[k], y[k], x[k + 1], y[k + 1], undeformed);

    // Displaced corners; a corner without a displacement stays where it is.
    double dx[kCornersPerElement + 2] = {}, dy[kCornersPerElement + 2] = {};
    for (int k = 1; k <= npe; ++k) {
      int n = 0;
      if (block && At(data.ElementNodes, e, k, n) && n >= 0 && 2 * n + 1 < blockWidth) {
        dx[k] = x[k] + d * block[2 * n];
        dy[k] = y[k] + d * block[2 * n + 1];
      } else {
        dx[k] = x[k];
        dy[k] = y[k];
      }
    }
    dx[npe + 1] = dx[1];
    dy[npe + 1] = dy[1];
    for (int k = 1; k <= npe && deformedShown; ++k) {
      if (!has[k] || !has[k + 1]) continue;
      if (dotted)
        DottedLine(out, dx[k], dy[k], dx[k + 1], dy[k + 1], deformed, dot);
      else
        out.Line(dx[k], dy[k], dx[k + 1], dy[k + 1], deformed);
    }

    if (options.plotElementNo) ElementNumber(out, data, e, elementNumber);
    if (options.plotNodalNo) {
      // Each corner's node number at that corner of the undeformed mesh.
      for (int k = 1; k <= npe; ++k) {
        int n = 0;
        if (has[k] && At(data.ElementNodes, e, k, n))
          out.Text(x[k], y[k], std::to_string(n), nodeNumber, TextAnchor::Center, true, background);
      }
    }
  }
  platform::UI().SetBusyCursor(false);
  return true;
}

// ---------------------------------------------------------------- principal-stress segments

double ArrowFactor(double picSize, double stressRangeTop, double magnification) {
  const double top = std::fabs(stressRangeTop);
  if (!(top > 0) || !std::isfinite(top) || !std::isfinite(picSize) || !std::isfinite(magnification)) return 0;
  return picSize / top / 5 * magnification;
}

bool DrawStressArrow(DrawList& out, const PictureData& data, PictureView& view, const PictureDrawOptions& options,
                     int pictureStep) {
  out.Clear(PaletteColor(-1));
  const std::optional<UserScale> scale = PictureViewport(data, view, options.caption);
  if (!scale) return false;
  out.SetScale(*scale);
  out.SetLineWidth(1);

  const PrincipalStressTable& s = data.PicPrincipalStress;
  const int step = StepWithin(pictureStep, s.LastStep());
  Title(out, view, step);

  // Every step is drawn to the scale of the largest principal stress of the run.
  const double largest = std::fabs(data.PicMaxPrincipalStressAllSteps);
  const double factor =
      largest > 0 ? ArrowFactor(view.PicSize, data.StressRangeTop, view.PicMagnification) / largest : 0;
  const bool arrows = factor != 0 && std::isfinite(factor) && s.HasStep(step);
  const int points = std::clamp<int>(data.GaussPointCount, 0, PrincipalStressTable::kGaussPoints);
  const Color outline = PaletteColor(0), compression = PaletteColor(1), tension = PaletteColor(2);
  const int npe = std::clamp<int>(data.NodesPerElement, 0, kCornersPerElement);
  constexpr double kDegree = 0.0174533, kQuarterTurn = 1.5708;

  int first = 0, last = 0;
  ElementRange(data, view, first, last);
  if (last >= first)
    out.Reserve(out.Commands().size() + static_cast<std::size_t>(last - first + 1) *
                                            (npe + (arrows ? 2 * points : 0) + (options.plotElementNo ? 1 : 0) +
                                             (options.plotNodalNo ? npe : 0)));
  for (int e = first; e <= last; ++e) {
    for (int k = 1; k <= npe; ++k) {
      double ax = 0, ay = 0, bx = 0, by = 0;
      if (Corner(data, e, k, ax, ay) && Corner(data, e, k + 1, bx, by)) out.Line(ax, ay, bx, by, outline);
    }
    if (options.plotElementNo) ElementNumber(out, data, e, compression);
    if (options.plotNodalNo) NodeNumbers(out, data, e, tension, true);
    if (!arrows || e > s.LastElement()) continue;
    const float* values = s.Element(e, step);  // point by point: sigma1, sigma2, direction
    for (int g = 1; g <= points; ++g) {
      double gx = 0, gy = 0;
      if (!At(data.PicGaussPointXY, 1, g, e, gx) || !At(data.PicGaussPointXY, 2, g, e, gy)) continue;
      const float* p = values + (g - 1) * PrincipalStressTable::kComponents;
      const double a1 = p[2] * kDegree;
      const double sigma[2] = {p[0], p[1]};
      const double angle[2] = {a1, a1 + kQuarterTurn};
      for (int c = 0; c < 2; ++c) {
        const double half = std::fabs(sigma[c] * factor) / 2;
        if (!(half > 0)) continue;  // a zero stress has no segment
        const double hx = half * std::cos(angle[c]), hy = half * std::sin(angle[c]);
        out.Line(gx - hx, gy - hy, gx + hx, gy + hy, sigma[c] > 0 ? tension : compression);
      }
    }
  }
  platform::UI().SetBusyCursor(false);
  return true;
}

std::array<double, 9> ShapeFunction(double s, double t) {
  const double st = s * t, s2 = s * s, t2 = t * t, s2t = s2 * t, st2 = s * t2;
  return {0,
          (-1 + st + s2 + t2 - s2t - st2) / 4,
          (1 - t - s2 + s2t) / 2,
          (-1 - st + s2 + t2 - s2t + st2) / 4,
          (1 + s - t2 - st2) / 2,
          (-1 + st + s2 + t2 + s2t + st2) / 4,
          (1 + t - s2 - s2t) / 2,
          (-1 - st + s2 + t2 + s2t - st2) / 4,
          (1 - s - t2 + st2) / 2};
}

void ShapeFunction(double s, double t, Array1<double>& PicShapeValue) {
  if (PicShapeValue.UBound() < 8) PicShapeValue.ReDim(8);
  const std::array<double, 9> n = ShapeFunction(s, t);
  for (int i = 1; i <= 8; ++i) PicShapeValue(i) = n[i];
}

// ---------------------------------------------------------------- Gauss-point contour

int FEMDrawnElements(const PictureData& data, int step) {
  const auto& t = data.LiftStageTable;
  const int lifts = data.LiftCount;
  if (!t.Allocated() || lifts < 1 || t.UBound1() < lifts + 1 || t.UBound2() < 3) return 0;
  for (int m = 1; m <= lifts; ++m)
    if (step <= t(m + 1, 1)) return t(m, 3);
  return 0;
}

std::array<double, 5> GaussCuts(double a, double b) {
  const double side = b - a;
  return {0, a, a + 5.0 / 18 * side, a + 13.0 / 18 * side, b};
}

bool DrawStressColor(DrawList& out, const PictureData& data, PictureView& view, const PictureDrawOptions& options,
                     int pictureStep) {
  const PrincipalStressTable& s = data.PicPrincipalStress;
  const int step = StepWithin(pictureStep, s.LastStep());
  // The kernel draws the frame: title, legend and labels; the cells are this picture's own.
  ContourSpec frame;
  frame.RangeBottom = data.StressRangeBottom;
  frame.RangeTop = data.StressRangeTop;
  frame.DrawnElements = 0;
  frame.TitleText = StepTitle(step);
  frame.TitleXFraction = 0.95;
  if (!DrawContour(out, frame, data, view, options)) return false;

  const double mag = view.PicMagnification;
  const bool divides = std::isfinite(mag) && mag != 0;
  const double bottom = divides ? data.StressRangeBottom / mag : data.StressRangeBottom;
  const double top = divides ? data.StressRangeTop / mag : data.StressRangeTop;

  // Elements the mesh does not hold have nowhere to be drawn.
  const int drawn = std::min(FEMDrawnElements(data, step), data.ElementNodes.UBound1());
  const int npe = std::clamp<int>(data.NodesPerElement, 0, kCornersPerElement);
  out.Reserve(out.Commands().size() +
              static_cast<std::size_t>(std::max(drawn, 0)) *
                  (9 + npe + (options.plotElementNo ? 1 : 0) + (options.plotNodalNo ? npe : 0)));
  const Color outline = PaletteColor(-1), elementNumber = PaletteColor(-1), nodeNumber = PaletteColor(2);
  const bool hasStep = s.Allocated() && s.HasStep(step);
  // Work storage of the whole drawing: what cannot be read keeps its previous value.
  double x1 = 0, x2 = 0, y1 = 0, y4 = 0, v = 0;
  for (int e = 1; e <= drawn; ++e) {
    int n1 = 0, n2 = 0, n4 = 0;
    if (At(data.ElementNodes, e, 1, n1)) {
      At(data.NodeCoordinate, n1, 1, x1);
      At(data.NodeCoordinate, n1, 2, y1);
    }
    if (At(data.ElementNodes, e, 2, n2)) At(data.NodeCoordinate, n2, 1, x2);
    if (At(data.ElementNodes, e, 4, n4)) At(data.NodeCoordinate, n4, 2, y4);
    const std::array<double, 5> xc = GaussCuts(x1, x2), yc = GaussCuts(y1, y4);
    // Step 0 and a step without a record hold 0; an element past the table keeps the value
    // of the cell before.
    const float* values = hasStep && e <= s.LastElement() ? s.Element(e, step) : nullptr;
    const bool zero = !hasStep && s.Allocated() && step <= s.LastStep();
    int g = 0;
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        ++g;
        if (values)
          v = values[(g - 1) * PrincipalStressTable::kComponents];
        else if (zero)
          v = 0;
        out.FilledCell(xc[i], yc[j], xc[i + 1], yc[j + 1], ContourCellColor(v, bottom, top, false));
      }
    }
    for (int k = 1; k <= npe; ++k) {
      double ax = 0, ay = 0, bx = 0, by = 0;
      if (Corner(data, e, k, ax, ay) && Corner(data, e, k + 1, bx, by)) out.Line(ax, ay, bx, by, outline);
    }
    if (options.plotElementNo) ElementNumber(out, data, e, elementNumber);
    if (options.plotNodalNo) NodeNumbers(out, data, e, nodeNumber, false);
  }
  platform::UI().SetBusyCursor(false);
  return true;
}

}  // namespace pictures
