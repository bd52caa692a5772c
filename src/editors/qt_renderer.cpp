#include "editors/qt_renderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>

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

  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const DrawCommand& c : list.Commands()) {
    if (c.cell) {
      // The border of a one-pixel pen reaches half a pixel beyond the box on every side.
      const QRectF r = QRectF(px(c.x1, c.y1), px(c.x2, c.y2)).normalized();
      p.fillRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), ToQColor(c.fill));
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
