#include "editors/mesh_viewport.h"

#include <cmath>

#include "model/model.h"
#include "platform/errors.h"
#include "platform/ui.h"

namespace editors {

void ViewExtent::Include(double x, double y) {
  if (x > xmax) xmax = x;
  if (x < xmin) xmin = x;
  if (y > ymax) ymax = y;
  if (y < ymin) ymin = y;
}

double ViewExtent::Range() const {
  const double h = Height();
  const double w = Width();
  return w >= h ? w : h;
}

ViewFactors ViewFactors::Current() {
  const model::ThermalMesh& m = model::Model();
  return {m.ViewWidthFactor, m.ViewHeightFactor, m.PanOffsetX, m.PanOffsetY};
}

ExtentCheck CheckExtent(const ViewExtent& e) {
  if (e.xmax == e.xmin) return ExtentCheck::ZeroWidth;
  if (e.ymax == e.ymin) return ExtentCheck::ZeroHeight;
  return ExtentCheck::Ok;
}

void ShowZeroExtentMessage(ExtentCheck check, const std::string& title) {
  if (check == ExtentCheck::Ok) return;
  platform::UI().MessageBox(
      check == ExtentCheck::ZeroWidth ? "節点のＸ座標の値が不正です" : "節点のＹ座標の値が不正です",
      platform::MsgButtons::OK, platform::MsgIcon::Critical, title);
}

UserScale ViewScale(const ViewExtent& e, double range, const ViewFactors& f) {
  UserScale s;
  s.width = static_cast<float>(f.widthFactor * range);
  s.height = static_cast<float>(-(range * f.heightFactor));
  s.top = static_cast<float>(range / 10 + e.ymax + f.panY);
  s.left = static_cast<float>(e.xmin - range / 10 + f.panX);
  return s;
}

std::optional<Viewport> MeshViewport(const ViewExtent& extent, const std::string& title) {
  const ExtentCheck check = CheckExtent(extent);
  if (check != ExtentCheck::Ok) {
    platform::UI().SetBusyCursor(false);
    ShowZeroExtentMessage(check, title);
    return std::nullopt;
  }
  Viewport v;
  v.extent = extent;
  v.range = extent.Range();
  v.scale = ViewScale(extent, v.range);
  return v;
}

ViewExtent ElementCornerExtent() {
  const model::ThermalMesh& m = model::Model();
  ViewExtent e;
  for (int el = 1; el <= m.ElementCount; ++el) {
    for (int k = 1; k <= m.NodesPerElement; ++k) {
      try {
        const int n = m.ElementNodes(el, k);
        e.Include(m.NodeX(n), m.NodeY(n));
      } catch (const platform::PlatformError&) {
        // a corner outside the node table does not widen the picture
      }
    }
  }
  return e;
}

namespace {
// Factors beyond these bounds give a scale the surface cannot honour (or an empty one).
constexpr float kMinFactor = 1e-6f;
constexpr float kMaxFactor = 1e6f;

bool UsableFactor(float f) { return std::isfinite(f) && f >= kMinFactor && f <= kMaxFactor; }
}  // namespace

void ApplyZoomPan(ZoomPan command, double panRange) {
  model::ThermalMesh& m = model::Model();
  const float step = static_cast<float>(panRange / 5);
  switch (command) {
    case ZoomPan::Initial: ResetView(); break;
    case ZoomPan::Big:
    case ZoomPan::Small: {
      const float k = command == ZoomPan::Big ? 0.5f : 2.0f;
      const float w = m.ViewWidthFactor * k;
      const float h = m.ViewHeightFactor * k;
      if (UsableFactor(w) && UsableFactor(h)) {
        m.ViewWidthFactor = w;
        m.ViewHeightFactor = h;
      }
      break;
    }
    case ZoomPan::Up:
      if (std::isfinite(m.PanOffsetY + step)) m.PanOffsetY = m.PanOffsetY + step;
      break;
    case ZoomPan::Down:
      if (std::isfinite(m.PanOffsetY - step)) m.PanOffsetY = m.PanOffsetY - step;
      break;
    case ZoomPan::Right:
      if (std::isfinite(m.PanOffsetX + step)) m.PanOffsetX = m.PanOffsetX + step;
      break;
    case ZoomPan::Left:
      if (std::isfinite(m.PanOffsetX - step)) m.PanOffsetX = m.PanOffsetX - step;
      break;
  }
}

void ViewZoomPan(ZoomPan command) { ApplyZoomPan(command, model::Model().DrawingRange); }

void ResetView() {
  model::ThermalMesh& m = model::Model();
  m.ViewWidthFactor = model::kDefaultViewWidthFactor;
  m.ViewHeightFactor = model::kDefaultViewHeightFactor;
  m.PanOffsetY = 0;
  m.PanOffsetX = 0;
}

}  // namespace editors
