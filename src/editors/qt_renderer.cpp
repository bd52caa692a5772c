#include "editors/qt_renderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace editors {
namespace {

// Coordinates far outside the image (a zoomed-in view) are clamped so the raster engine
// never sees numbers it cannot handle; the visible part of a line is unchanged only
// approximately then, which is acceptable at such zoom levels.
double Clamp(double v) {
  constexpr double kLimit = 1e7;
  if (!std::isfinite(v)) return 0;
  return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v);
}

QPointF TopLeftFor(TextAnchor anchor, QPointF at, double w, double h) {
  double x = at.x(), y = at.y();
  switch (anchor) {
    case TextAnchor::TopLeft: break;
    case TextAnchor::TopCenter: x -= w / 2; break;
    case TextAnchor::TopRight: x -= w; break;
    case TextAnchor::CenterLeft: y -= h / 2; break;
    case TextAnchor::Center: x -= w / 2, y -= h / 2; break;
    case TextAnchor::CenterRight: x -= w, y -= h / 2; break;
    case TextAnchor::BottomLeft: y -= h; break;
    case TextAnchor::BottomCenter: x -= w / 2, y -= h; break;
    case TextAnchor::BottomRight: x -= w, y -= h; break;
  }
  return {x, y};
}

// Solid one-pixel lines written straight into the image's pixels. The raster engine spends
// a few tenths of a microsecond setting up every line it draws, so a picture of tens of
// thousands of short segments (the principal-stress picture has 54 000) would take several
// frames. The pixels are those the raster engine lights for an aliased one-pixel line with
// square caps: the same clipping, the same 26.6 fixed-point stepping.
class PixelLines {
 public:
  explicit PixelLines(QImage& image) {
    const QImage::Format f = image.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied) return;
    bits_ = reinterpret_cast<QRgb*>(image.bits());  // detached before the painter starts
    stride_ = image.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    w_ = image.width();
    h_ = image.height();
  }
  bool Usable() const { return bits_ != nullptr && w_ > 0 && h_ > 0; }

  void Draw(QPointF from, QPointF to, QRgb color) {
    double rx1 = from.x(), ry1 = from.y(), rx2 = to.x(), ry2 = to.y();
    if (rx1 == rx2 && ry1 == ry2) {
      Plot(qRound(rx1), qRound(ry1), color);
      return;
    }
    if (!Clip(rx1, ry1, rx2, ry2)) return;
    const int x1 = static_cast<int>(rx1 * 64), y1 = static_cast<int>(ry1 * 64);
    const int x2 = static_cast<int>(rx2 * 64), y2 = static_cast<int>(ry2 * 64);
    const bool vertical = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (!vertical && x1 == x2) return;
    // Step along the major axis a, the minor axis b in 16.16.
    int a1 = vertical ? y1 : x1, a2 = vertical ? y2 : x2, b1 = vertical ? x1 : y1, b2 = vertical ? x2 : y2;
    if (a1 > a2) std::swap(a1, a2), std::swap(b1, b2);
    const int inc = static_cast<int>(static_cast<int64_t>(b2 - b1) * 65536 / (a2 - a1));
    int64_t b = static_cast<int64_t>(b1) * 1024;
    a1 -= 32;  // the square caps reach half a pixel beyond both ends
    b -= inc >> 1;
    a2 += 32;
    const int start = (a1 + 32) >> 6, end = (a2 + 32) >> 6;
    if (start == end) return;
    b += ((static_cast<int64_t>(start) * 64 + (inc > 0 ? 32 : 0) - a1) * inc) >> 6;
    for (int a = start; a < end; ++a, b += inc) {
      const int m = static_cast<int>(b >> 16);
      if (vertical)
        Plot(m, a, color);
      else
        Plot(a, m, color);
    }
  }

 private:
  void Plot(int x, int y, QRgb color) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(w_) && static_cast<unsigned>(y) < static_cast<unsigned>(h_))
      bits_[static_cast<std::ptrdiff_t>(y) * stride_ + x] = color;
  }
  // The raster engine's rough clip to a pixel beyond the image; false when nothing is left.
  bool Clip(double& x1, double& y1, double& x2, double& y2) const {
    const double xmin = -1, xmax = w_ + 1, ymin = -1, ymax = h_ + 1;
    if (x1 < xmin) {
      if (x2 <= xmin) return false;
      y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
      x1 = xmin;
    } else if (x1 > xmax) {
      if (x2 >= xmax) return false;
      y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
      x1 = xmax;
    }
    if (x2 < xmin) {
      y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
      x2 = xmin;
    } else if (x2 > xmax) {
      y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
      x2 = xmax;
    }
    if (y1 < ymin) {
      if (y2 <= ymin) return false;
      x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
      y1 = ymin;
    } else if (y1 > ymax) {
      if (y2 >= ymax) return false;
      x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
      y1 = ymax;
    }
    if (y2 < ymin) {
      x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
      y2 = ymin;
    } else if (y2 > ymax) {
      x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
      y2 = ymax;
    }
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
  }

  QRgb* bits_ = nullptr;
  int stride_ = 0, w_ = 0, h_ = 0;
};

}  // namespace

QColor ToQColor(Color c) { return QColor(model::RedOf(c), model::GreenOf(c), model::BlueOf(c)); }

void RenderDrawList(QImage& image, const DrawList& list, UserScale& scale, const QFont& font) {
  if (list.Clears()) image.fill(ToQColor(list.Background()));
  if (list.Scale() && list.Scale()->Valid()) scale = *list.Scale();
  if (!scale.Valid() || image.isNull() || list.Commands().empty()) return;

  const int w = image.width(), h = image.height();
  auto px = [&](double x, double y) {
    const PixelPoint p = ToPixels(scale, w, h, x, y);
    return QPointF(Clamp(p.x), Clamp(p.y));
  };
  const double unitX = PixelsPerUnitX(scale, w);

  PixelLines pixelLines(image);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const DrawCommand& c : list.Commands()) {
    if (c.cell) {
      // The border of a one-pixel pen reaches half a pixel beyond the box on every side.
      const QRectF r = QRectF(px(c.x1, c.y1), px(c.x2, c.y2)).normalized();
      p.fillRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), ToQColor(c.fill));
      continue;
    }
    if (c.kind == DrawCommand::Kind::Line && c.lineWidth == 1 && pixelLines.Usable()) {
      pixelLines.Draw(px(c.x1, c.y1), px(c.x2, c.y2), ToQColor(c.color).rgb());
      continue;
    }
    QPen pen(ToQColor(c.color));
    pen.setWidth(c.lineWidth);
    // Round ends only where they show: on the wide outlines and highlights. A round end on
    // the 2-pixel outlines of marked elements looks the same and costs half a redraw.
    pen.setCapStyle(c.lineWidth > 2 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    switch (c.kind) {
      case DrawCommand::Kind::Line:
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawLine(px(c.x1, c.y1), px(c.x2, c.y2));
        break;
      case DrawCommand::Kind::Box:
      case DrawCommand::Kind::FilledBox: {
        const QRectF r = QRectF(px(c.x1, c.y1), px(c.x2, c.y2)).normalized();
        if (c.kind == DrawCommand::Kind::FilledBox) p.fillRect(r, ToQColor(c.fill));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        break;
      }
      case DrawCommand::Kind::Circle: {
        const double r = Clamp(c.radius * unitX);
        p.setPen(pen);
        p.setBrush(c.filled ? QBrush(ToQColor(c.fill)) : QBrush(Qt::NoBrush));
        p.drawEllipse(px(c.x1, c.y1), r, r);
        break;
      }
      case DrawCommand::Kind::Text: {
        QFont f = font;
        if (c.fontSize > 0) f.setPointSizeF(c.fontSize);
        if (c.bold) f.setBold(true);
        p.setFont(f);
        const QFontMetricsF fm(f);
        const QString text = QString::fromStdString(c.text);
        const double tw = fm.horizontalAdvance(text);
        const double th = fm.height();
        const QPointF topLeft = TopLeftFor(c.anchor, px(c.x1, c.y1), tw, th);
        if (c.opaque) p.fillRect(QRectF(topLeft, QSizeF(tw, th)), ToQColor(c.fill));
        p.setPen(ToQColor(c.color));
        p.drawText(QPointF(topLeft.x(), topLeft.y() + fm.ascent()), text);
        break;
      }
    }
  }
}

}  // namespace editors
