#include "editors/qt_renderer.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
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

// The pixel value of a colour, as ToQColor(c).rgb() gives it, without the calls.
QRgb PixelOf(Color c) { return qRgb(model::RedOf(c), model::GreenOf(c), model::BlueOf(c)); }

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

// The image's pixels of user coordinates, clamped to what the raster engine can take.
struct Surface {
  const UserScale& scale;
  int w = 0, h = 0;
  double unitX = 0;  // pixels per user unit along X
  QPointF Px(double x, double y) const {
    const PixelPoint p = ToPixels(scale, w, h, x, y);
    return {Clamp(p.x), Clamp(p.y)};
  }
};

// Whole pixels [x0, x1) x [y0, y1) of the image.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Whole-pixel bounds, clamped to [0, limit] first: within that range a conversion is the
// floor, and the library's floor and ceil (calls in a build for plain x86-64) are not needed.
int FloorPixel(double v, int limit) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit))); }
int CeilPixel(double v, int limit) {
  const double c = std::clamp(v, 0.0, static_cast<double>(limit));
  const int i = static_cast<int>(c);
  return i + (c > i ? 1 : 0);
}

// The rectangle two corners span.
QRectF Bounds(QPointF a, QPointF b) {
  return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Every pixel a rectangle touches, widened by `margin`, within the image.
PixelRect Outer(const QRectF& r, double margin, int w, int h) {
  return {FloorPixel(r.left() - margin, w), FloorPixel(r.top() - margin, h), CeilPixel(r.right() + margin, w),
          CeilPixel(r.bottom() + margin, h)};
}

// The pixels an aliased fill of a rectangle paints: its edges rounded to whole pixels (halves
// up, as the painter rounds them).
PixelRect Filled(const QRectF& r, int w, int h) {
  return {FloorPixel(r.left() + 0.5, w), FloorPixel(r.top() + 0.5, h), FloorPixel(r.right() + 0.5, w),
          FloorPixel(r.bottom() + 0.5, h)};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The pixels that opaque fills still to come will paint over, one bit each.
class CoverMask {
 public:
  void Reset(int w, int h) {
    words_ = (w + 63) / 64;
    bits_.assign(static_cast<std::size_t>(words_) * static_cast<std::size_t>(h), 0);
  }
  void Add(const PixelRect& r) {
    for (int y = r.y0; y < r.y1; ++y)
      ForWords(Row(y), r.x0, r.x1, [](std::uint64_t& word, std::uint64_t bits) {
        word |= bits;
        return true;
      });
  }
  bool Covers(const PixelRect& r) const {
    for (int y = r.y0; y < r.y1; ++y)
      if (!ForWords(Row(y), r.x0, r.x1, [](std::uint64_t word, std::uint64_t bits) { return (word & bits) == bits; }))
        return false;
    return true;
  }

 private:
  std::uint64_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(words_); }
  const std::uint64_t* Row(int y) const {
    return bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(words_);
  }
  // Calls `f` with each word of a row that holds part of [x0, x1) and the bits of that part;
  // stops at the first false.
  template <class Word, class F>
  static bool ForWords(Word* row, int x0, int x1, F f) {
    const int first = x0 >> 6, last = (x1 - 1) >> 6;
    for (int i = first; i <= last; ++i) {
      std::uint64_t bits = ~std::uint64_t{0};
      if (i == first) bits &= ~std::uint64_t{0} << (x0 & 63);
      if (i == last && (x1 & 63) != 0) bits &= ~(~std::uint64_t{0} << (x1 & 63));
      if (!f(row[i], bits)) return false;
    }
    return true;
  }
  int words_ = 0;
  std::vector<std::uint64_t> bits_;
};

// The painter keeps glyph positions in 1/64 pixel, cutting the rest off towards zero.
int ToFixed(double v) { return static_cast<int>(v * 64); }

// One text shaped in one font. Its glyph runs are placed with the start of the baseline at
// the origin, on whole 1/64 pixels, so that moving them to a point that is itself on whole
// 1/64 pixels adds no rounding of its own.
struct LaidOutText {
  double width = 0;  // the advance the box of the text is measured with
  std::vector<QGlyphRun> runs;
  QRectF ink;              // the bounds of the glyphs' outlines, from the start of the baseline
  bool drawn = true;       // false: drawn by the painter itself (see NeedsPainter), its ink unknown
  std::uint64_t used = 0;  // the painting that last needed it
};

// How many whole pixels the painter's glyphs may reach beyond the bounds of their outlines,
// on each side: none where the edges are smoothed in grey, one across where the smoothing is
// spread over the neighbouring pixels (subpixel smoothing).
struct InkMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The margins of a font as the painter draws it into images of `format`: a sample of glyphs
// (figures, Latin and Japanese letters) drawn one by one at several fractions of a pixel,
// each compared with its outline's bounds.
InkMargins MeasureInkMargins(const QFont& painterFont, QImage::Format format) {
  QTextLayout layout(QStringLiteral("0123456789-.(AWgjy要素番号℃"), painterFont);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = line.isValid() ? line.glyphRuns() : QList<QGlyphRun>();
  constexpr double kPhases[] = {0, 0.25, 0.5, 63 / 64.0};
  const int cell = static_cast<int>(std::ceil(2 * line.height())) + 8;
  constexpr int kPhaseCount = static_cast<int>(std::size(kPhases));
  qsizetype glyphCount = 0;
  for (const QGlyphRun& run : runs) glyphCount += run.glyphIndexes().size();
  InkMargins m;
  if (glyphCount == 0) return m;
  if (QImage::toPixelFormat(format).bitsPerPixel() < 8) return {2, 2, 2, 2};  // no room to measure: wide enough
  QImage scratch(cell * kPhaseCount * kPhaseCount, cell * static_cast<int>(glyphCount), format);
  scratch.fill(Qt::black);
  const QImage blankRow = scratch.copy(0, 0, scratch.width(), 1);
  struct Placed {
    QRectF bounds;
    QRect cell;
  };
  std::vector<Placed> placed;
  {
    QPainter p(&scratch);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::white);
    int row = 0;
    for (const QGlyphRun& run : runs) {
      const QRawFont raw = run.rawFont();
      for (const quint32 glyph : run.glyphIndexes()) {
        QGlyphRun one;
        one.setRawFont(raw);
        one.setGlyphIndexes({glyph});
        one.setPositions({QPointF(0, 0)});
        for (int i = 0; i < kPhaseCount * kPhaseCount; ++i) {
          const QRect box(i * cell, row * cell, cell, cell);
          const QPointF at(box.x() + cell / 3 + kPhases[i % kPhaseCount],
                           box.y() + 2 * cell / 3 + kPhases[i / kPhaseCount]);
          p.drawGlyphRun(at, one);
          placed.push_back({raw.boundingRect(glyph).translated(at), box});
        }
        ++row;
      }
    }
  }
  const qsizetype bytesPerPixel = scratch.depth() / 8;
  for (const Placed& g : placed) {
    for (int y = g.cell.top(); y <= g.cell.bottom(); ++y) {
      const uchar* row = scratch.constScanLine(y) + g.cell.left() * bytesPerPixel;
      const uchar* blank = blankRow.constScanLine(0);
      for (int x = g.cell.left(); x <= g.cell.right(); ++x, row += bytesPerPixel) {
        if (std::equal(row, row + bytesPerPixel, blank)) continue;
        m.left = std::max(m.left, static_cast<int>(std::floor(g.bounds.left())) - x);
        m.top = std::max(m.top, static_cast<int>(std::floor(g.bounds.top())) - y);
        m.right = std::max(m.right, x + 1 - static_cast<int>(std::ceil(g.bounds.right())));
        m.bottom = std::max(m.bottom, y + 1 - static_cast<int>(std::ceil(g.bounds.bottom())));
      }
    }
  }
  return m;
}

// Texts the glyph runs cannot stand for: control characters and line separators, which
// the painter's own drawing treats in ways of its own.
bool NeedsPainter(const std::string& text) {
  for (const unsigned char ch : text)
    if (ch < 0x20 || ch == 0x7f) return true;
  return text.find("\xe2\x80\xa8") != std::string::npos || text.find("\xe2\x80\xa9") != std::string::npos;
}

// Texts of one size and weight, in the font the painter resolves for the image.
struct TextFont {
  double size = 0;
  bool bold = false;
  QFont font;         // measured as the box of a text is measured
  QFont painterFont;  // what the painter draws with on this image
  double ascent = 0, height = 0;
  std::optional<InkMargins> margins;  // measured when first needed
  std::unordered_map<std::string, LaidOutText> texts;
};

// A text of one painting: its layout, its box, where its glyphs start and the bounds of
// their outlines there (kept here so that the passes over the texts read them in order).
struct PlacedText {
  TextFont* font = nullptr;
  const LaidOutText* text = nullptr;
  QRectF box;
  QPointF origin;
  QRectF ink;
  bool drawn = true;
  bool hidden = false;  // nothing of it would show
};

// The pixels a text's glyphs may paint.
PixelRect InkPixels(const PlacedText& t, const InkMargins& m, int w, int h) {
  if (t.ink.isNull()) return {};
  return {FloorPixel(t.ink.left() - m.left, w), FloorPixel(t.ink.top() - m.top, h),
          CeilPixel(t.ink.right() + m.right, w), CeilPixel(t.ink.bottom() + m.bottom, h)};
}

}  // namespace

struct TextLayoutCache::Store {
  QFont base;
  int dpiX = 0, dpiY = 0;
  QImage::Format format = QImage::Format_Invalid;
  // Texts only measured and left to the painter: laying them out as glyph runs pays only
  // when they are placed again.
  bool paintedOnce = false;
  std::deque<TextFont> fonts;  // a deque, so that a new size leaves the texts placed before it where they are
  std::uint64_t painting = 0;
  // Room kept from one painting to the next.
  std::vector<PlacedText> placed;
  std::vector<char> hidden;  // by command, where opaque texts hide what lies under them
  CoverMask cover;

  std::size_t Count() const {
    std::size_t n = 0;
    for (const TextFont& f : fonts) n += f.texts.size();
    return n;
  }

  // A painting in another font, resolution or pixel format lays every text out again. A store
  // that has grown large keeps only what the last painting used.
  void Start(const QFont& font, const QImage& image) {
    ++painting;
    if (font != base || image.logicalDpiX() != dpiX || image.logicalDpiY() != dpiY || image.format() != format) {
      fonts.clear();
      base = font;
      format = image.format();
      dpiX = image.logicalDpiX();
      dpiY = image.logicalDpiY();
      return;
    }
    constexpr std::size_t kKeep = 1 << 14;
    if (Count() <= kKeep) return;
    for (TextFont& f : fonts)
      std::erase_if(f.texts, [this](const auto& entry) { return entry.second.used + 1 < painting; });
  }

  bool Place(const DrawList& list, const Surface& surface, QPainter& p);
  // What no one will see is not painted: a text wholly outside the image, and, where opaque
  // texts hide what lies under them (a numbered mesh), whatever later opaque boxes paint over
  // entirely.
  void FindHidden(const DrawList& list, const Surface& surface, bool opaqueTexts);

  const InkMargins& Margins(TextFont& f) {
    if (!f.margins) f.margins = MeasureInkMargins(f.painterFont, format);
    return *f.margins;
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
    if (found == f.texts.end()) found = f.texts.emplace(text, Layout(f, text, paintedOnce)).first;
    found->second.used = painting;
    return found->second;
  }

  static LaidOutText Layout(const TextFont& f, const std::string& utf8, bool measureOnly) {
    LaidOutText t;
    const QString text = QString::fromStdString(utf8);
    t.width = QFontMetricsF(f.font).horizontalAdvance(text);
    if (measureOnly || NeedsPainter(utf8)) {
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
    return t;
  }
};

TextLayoutCache::TextLayoutCache() : store_(std::make_unique<Store>()) {}
TextLayoutCache::~TextLayoutCache() = default;
std::size_t TextLayoutCache::Size() const { return store_->Count(); }

namespace {}  // namespace

// The passes ahead of painting stay out of the painting loop, so that the line drawing
// inlined there keeps its registers (lists of tens of thousands of lines).

// Every text of a painting placed: laid out (once per surface), its box and its glyphs'
// origin. True when some of them are opaque.
[[gnu::noinline]] bool TextLayoutCache::Store::Place(const DrawList& list, const Surface& surface, QPainter& p) {
  placed.clear();
  bool opaqueTexts = false;
  for (const std::size_t i : list.TextIndexes()) {
    const DrawCommand& c = list.Commands()[i];
    PlacedText& t = placed.emplace_back();
    t.font = &Font(c.fontSize > 0 ? c.fontSize : 0, c.bold, p);
    t.text = &Text(*t.font, c.text);
    const QPointF topLeft = TopLeftFor(c.anchor, surface.Px(c.x1, c.y1), t.text->width, t.font->height);
    t.box = QRectF(topLeft, QSizeF(t.text->width, t.font->height));
    // The glyphs start where the painter would start them: on the baseline, at whole 1/64
    // pixels.
    t.origin = QPointF(ToFixed(topLeft.x()) / 64.0, ToFixed(topLeft.y() + t.font->ascent) / 64.0);
    if (!t.text->ink.isNull()) t.ink = t.text->ink.translated(t.origin);
    t.drawn = t.text->drawn;
    opaqueTexts = opaqueTexts || c.opaque;
  }
  return opaqueTexts;
}

[[gnu::noinline]] void TextLayoutCache::Store::FindHidden(const DrawList& list, const Surface& surface,
                                                          bool opaqueTexts) {
  const int w = surface.w, h = surface.h;
  hidden.clear();
  if (!opaqueTexts) {
    const QRectF imageRect(0, 0, w, h);
    for (PlacedText& t : placed) {
      // The glyphs kept well clear of the image, whatever smoothing they have.
      t.hidden = t.drawn && !t.box.intersects(imageRect) && !t.ink.adjusted(-2, -2, 2, 2).intersects(imageRect);
    }
    return;
  }
  // Found from the last command back, so that each command is tested against the boxes
  // painted after it.
  const std::vector<DrawCommand>& commands = list.Commands();
  hidden.assign(commands.size(), 0);
  cover.Reset(w, h);
  std::size_t k = placed.size();
  for (std::size_t i = commands.size(); i-- > 0;) {
    const DrawCommand& c = commands[i];
    // Where the command may change pixels, and what it certainly paints over with one opaque
    // colour.
    PixelRect reach, covers;
    bool sure = true;  // false: not known, so painted whatever hides it
    const double pen = c.lineWidth + 2;
    PlacedText* text = nullptr;
    switch (c.kind) {
      case DrawCommand::Kind::Line:
        reach = Outer(Bounds(surface.Px(c.x1, c.y1), surface.Px(c.x2, c.y2)), pen, w, h);
        break;
      case DrawCommand::Kind::Box:
      case DrawCommand::Kind::FilledBox: {
        QRectF r = QRectF(surface.Px(c.x1, c.y1), surface.Px(c.x2, c.y2)).normalized();
        if (c.cell) {
          r.adjust(-0.5, -0.5, 0.5, 0.5);
          reach = Outer(r, 1, w, h);
        } else {
          reach = Outer(r, pen, w, h);
        }
        if (c.kind == DrawCommand::Kind::FilledBox) covers = Filled(r, w, h);
        break;
      }
      case DrawCommand::Kind::Circle: {
        const double r = std::fabs(Clamp(c.radius * surface.unitX));
        const QPointF at = surface.Px(c.x1, c.y1);
        reach = Outer(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), pen, w, h);
        break;
      }
      case DrawCommand::Kind::Text: {
        text = &placed[--k];
        sure = text->drawn;
        if (sure) reach = InkPixels(*text, Margins(*text->font), w, h);
        if (c.opaque) {
          reach = Union(reach, Filled(text->box, w, h));
          covers = Filled(text->box, w, h);
        }
        break;
      }
    }
    if (sure && (reach.Empty() || cover.Covers(reach))) {
      hidden[i] = 1;
      if (text) text->hidden = true;
      continue;
    }
    if (!covers.Empty()) cover.Add(covers);
  }
}

QColor ToQColor(Color c) { return QColor(model::RedOf(c), model::GreenOf(c), model::BlueOf(c)); }

void RenderDrawList(QImage& image, const DrawList& list, UserScale& scale, const QFont& font) {
  TextLayoutCache texts;
  texts.store_->paintedOnce = true;
  RenderDrawList(image, list, scale, font, texts);
}

void RenderDrawList(QImage& image, const DrawList& list, UserScale& scale, const QFont& font, TextLayoutCache& texts) {
  if (list.Clears()) image.fill(ToQColor(list.Background()));
  if (list.Scale() && list.Scale()->Valid()) scale = *list.Scale();
  if (!scale.Valid() || image.isNull() || list.Commands().empty()) return;

  const int w = image.width(), h = image.height();
  const Surface surface{scale, w, h, PixelsPerUnitX(scale, w)};
  auto px = [&surface](double x, double y) { return surface.Px(x, y); };
  const double unitX = surface.unitX;
  const std::vector<DrawCommand>& commands = list.Commands();

  PixelLines pixelLines(image);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing, true);

  TextLayoutCache::Store& store = *texts.store_;
  store.Start(font, image);
  const bool opaqueTexts = store.Place(list, surface, p);
  store.FindHidden(list, surface, opaqueTexts);
  const std::vector<PlacedText>& placed = store.placed;
  const std::vector<char>& hidden = store.hidden;

  const bool occlusion = !hidden.empty();
  // The pen the texts last set, while no other drawing has changed it.
  bool textPenSet = false;
  QRgb textPen = 0;
  std::size_t k = 0;  // texts met so far
  for (const DrawCommand& c : commands) {
    if (occlusion && hidden[static_cast<std::size_t>(&c - commands.data())]) {
      if (c.kind == DrawCommand::Kind::Text) ++k;
      continue;
    }
    if (c.cell) {
      // The border of a one-pixel pen reaches half a pixel beyond the box on every side.
      const QRectF r = QRectF(px(c.x1, c.y1), px(c.x2, c.y2)).normalized();
      p.fillRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), ToQColor(c.fill));
      continue;
    }
    if (c.kind == DrawCommand::Kind::Line && c.lineWidth == 1 && pixelLines.Usable()) {
      pixelLines.Draw(px(c.x1, c.y1), px(c.x2, c.y2), PixelOf(c.color));
      continue;
    }
    if (c.kind == DrawCommand::Kind::Text) {
      const PlacedText& text = placed[k++];
      if (text.hidden) continue;
      if (c.opaque) p.fillRect(text.box, ToQColor(c.fill));
      const QRgb color = PixelOf(c.color);
      if (!textPenSet || textPen != color) {
        p.setPen(QColor::fromRgb(color));
        textPen = color;
        textPenSet = true;
      }
      if (!text.drawn) {
        p.setFont(text.font->font);
        p.drawText(QPointF(text.box.x(), text.box.y() + text.font->ascent), QString::fromStdString(c.text));
        continue;
      }
      for (const QGlyphRun& run : text.text->runs) p.drawGlyphRun(text.origin, run);
      continue;
    }
    textPenSet = false;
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
      case DrawCommand::Kind::Text: break;
    }
  }
}

}  // namespace editors
