#include "editors/qt_renderer.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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


// The painter keeps glyph positions in 1/64 pixel, cutting the rest off towards zero.
int ToFixed(double v) { return static_cast<int>(v * 64); }

// One text shaped in one font. Its glyph runs are placed with the start of the baseline at
// the origin, on whole 1/64 pixels, so that moving them to a point that is itself on whole
// 1/64 pixels adds no rounding of its own.
struct LaidOutText {
  double width = 0;  // the advance the box of the text is measured with
  std::vector<QGlyphRun> runs;
  QRectF ink;            // where the glyphs may paint, from the start of the baseline
  bool drawn = true;     // false: drawn by the painter itself (texts with line breaks or tabs)
  std::uint64_t used = 0;  // the painting that last needed it
};

// Texts the glyph runs cannot stand for: control characters and line separators, which
// the painter's own drawing treats in ways of its own.
bool NeedsPainter(const std::string& text) {
  for (const unsigned char ch : text)
    if (ch < 0x20 || ch == 0x7f) return true;
  return text.find("\xe2\x80\xa8") != std::string::npos || text.find("\xe2\x80\xa9") != std::string::npos;
}

}  // namespace

// Texts of one size and weight, in the font the painter resolves for the image.
struct TextFont {
  double size = 0;
  bool bold = false;
  QFont font;          // measured as the box of a text is measured
  QFont painterFont;   // what the painter draws with on this image
  double ascent = 0, height = 0;
  std::unordered_map<std::string, LaidOutText> texts;
};

struct TextLayoutCache::Store {
  QFont base;
  int dpiX = 0, dpiY = 0;
  std::vector<TextFont> fonts;
  std::uint64_t painting = 0;

  std::size_t Count() const {
    std::size_t n = 0;
    for (const TextFont& f : fonts) n += f.texts.size();
    return n;
  }

  // A painting in another font or at another resolution lays every text out again. A store
  // that has grown large keeps only what the last painting used.
  void Start(const QFont& font, const QImage& image) {
    ++painting;
    if (font != base || image.logicalDpiX() != dpiX || image.logicalDpiY() != dpiY) {
      fonts.clear();
      base = font;
      dpiX = image.logicalDpiX();
      dpiY = image.logicalDpiY();
      return;
    }
    constexpr std::size_t kKeep = 1 << 15;
    if (Count() <= kKeep) return;
    for (TextFont& f : fonts)
      std::erase_if(f.texts, [this](const auto& entry) { return entry.second.used + 1 < painting; });
  }

  TextFont& Font(double size, bool bold, QPainter& p) {
    for (TextFont& f : fonts)
      if (f.size == size && f.bold == bold) return f;
    TextFont& f = fonts.emplace_back();
    f.size = size;
    f.bold = bold;
    f.font = base;
    if (size > 0) f.font.setPointSizeF(size);
    if (bold) f.font.setBold(true);
    const QFontMetricsF fm(f.font);
    f.ascent = fm.ascent();
    f.height = fm.height();
    p.save();
    p.setFont(f.font);
    f.painterFont = p.font();
    p.restore();
    return f;
  }

  const LaidOutText& Text(TextFont& f, const std::string& text) {
    auto found = f.texts.find(text);
    if (found == f.texts.end()) found = f.texts.emplace(text, Layout(f, text)).first;
    found->second.used = painting;
    return found->second;
  }

  static LaidOutText Layout(const TextFont& f, const std::string& utf8) {
    LaidOutText t;
    const QString text = QString::fromStdString(utf8);
    t.width = QFontMetricsF(f.font).horizontalAdvance(text);
    if (NeedsPainter(utf8)) {
      t.drawn = false;
      return t;
    }
    QTextLayout layout(text, f.painterFont);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return t;
    if (line.textLength() != text.size()) {
      t.drawn = false;
      return t;
    }
    const int baseline = ToFixed(line.ascent());
    for (QGlyphRun run : line.glyphRuns()) {
      QList<QPointF> positions = run.positions();
      const QRawFont raw = run.rawFont();
      const QList<quint32> glyphs = run.glyphIndexes();
      for (qsizetype i = 0; i < positions.size(); ++i) {
        // Whole 1/64 pixels from the start of the baseline.
        QPointF& at = positions[i];
        at = QPointF(std::round(at.x() * 64) / 64, (std::round(at.y() * 64) - baseline) / 64.0);
        if (i < glyphs.size()) t.ink |= raw.boundingRect(glyphs[i]).translated(at);
      }
      run.setPositions(positions);
      t.runs.push_back(std::move(run));
    }
    // Hinting and the smoothing of the edges may reach a little beyond the outlines.
    t.ink.adjust(-2, -2, 2, 2);
    return t;
  }
};

TextLayoutCache::TextLayoutCache() : store_(std::make_unique<Store>()) {}
TextLayoutCache::~TextLayoutCache() = default;
std::size_t TextLayoutCache::Size() const { return store_->Count(); }

namespace {
}  // namespace

QColor ToQColor(Color c) { return QColor(model::RedOf(c), model::GreenOf(c), model::BlueOf(c)); }

void RenderDrawList(QImage& image, const DrawList& list, UserScale& scale, const QFont& font) {
  TextLayoutCache texts;
  RenderDrawList(image, list, scale, font, texts);
}

void RenderDrawList(QImage& image, const DrawList& list, UserScale& scale, const QFont& font,
                    TextLayoutCache& texts) {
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
  TextLayoutCache::Store& store = *texts.store_;
  store.Start(font, image);
  const QRectF imageRect(0, 0, w, h);
  std::optional<QRgb> textPen;  // the pen the texts last set, while no other drawing changed it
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
    if (c.kind != DrawCommand::Kind::Text) textPen.reset();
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
        TextFont& f = store.Font(c.fontSize > 0 ? c.fontSize : 0, c.bold, p);
        const LaidOutText& t = store.Text(f, c.text);
        const QPointF topLeft = TopLeftFor(c.anchor, px(c.x1, c.y1), t.width, f.height);
        const QRectF box(topLeft, QSizeF(t.width, f.height));
        // The glyphs start where the painter would start them: on the baseline, at whole
        // 1/64 pixels.
        const QPointF origin(ToFixed(topLeft.x()) / 64.0, ToFixed(topLeft.y() + f.ascent) / 64.0);
        if (t.drawn && !box.intersects(imageRect) && !t.ink.translated(origin).intersects(imageRect)) break;
        if (c.opaque) p.fillRect(box, ToQColor(c.fill));
        const QRgb color = ToQColor(c.color).rgb();
        if (textPen != color) {
          p.setPen(QColor::fromRgb(color));
          textPen = color;
        }
        if (!t.drawn) {
          p.setFont(f.font);
          p.drawText(QPointF(topLeft.x(), topLeft.y() + f.ascent), QString::fromStdString(c.text));
          break;
        }
        for (const QGlyphRun& run : t.runs) p.drawGlyphRun(origin, run);
        break;
      }
    }
  }
}

}  // namespace editors
