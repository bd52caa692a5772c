#include "histories/qt_history_plot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "editors/qt_renderer.h"

namespace histories {
namespace {

using editors::ToQColor;

// Far-away coordinates (typed axes that put the data far outside) are kept within what the
// raster engine handles.
double Clamp(double v) {
  constexpr double kLimit = 1e7;
  if (!std::isfinite(v)) return 0;
  return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v);
}

// The affine map of a user scale onto an image: pixel = user * a + b per axis.
struct PixelMap {
  double ax = 0, bx = 0, ay = 0, by = 0;
  PixelMap(const editors::UserScale& s, int w, int h) {
    ax = w / static_cast<double>(s.width);
    bx = -static_cast<double>(s.left) * ax;
    ay = h / static_cast<double>(s.height);
    by = -static_cast<double>(s.top) * ay;
  }
  QPointF operator()(double x, double y) const { return {Clamp(x * ax + bx), Clamp(y * ay + by)}; }
};

void PaintGrid(QPainter& p, const editors::DrawList& grid, const PixelMap& px) {
  for (const editors::DrawCommand& c : grid.Commands()) {
    if (c.kind != editors::DrawCommand::Kind::Line) continue;
    QPen pen(ToQColor(c.color), c.lineWidth, Qt::DotLine);
    p.setPen(pen);
    p.drawLine(px(c.x1, c.y1), px(c.x2, c.y2));
  }
}

// The series are drawn straight into the image's pixels: ten thousand steps of fifty series
// are half a million points, far more than a painter's wide-pen stroking gets through in a
// frame. Lines and markers are aliased, as the platform drew them. The points of each
// series are first reduced to what can show (in parallel over the series), then the image
// is painted in horizontal bands, one thread to a band, every band taking the series in
// their order, so the result is the same as one pass.

struct Offset {
  int dx, dy;
};

// Rows top..bottom - 1 of the image.
class Band {
 public:
  Band(QImage& image, int top, int bottom)
      : bits_(reinterpret_cast<uint32_t*>(image.bits())),
        w_(image.width()),
        top_(top),
        bottom_(bottom),
        stride_(image.bytesPerLine() / 4) {}
  int width() const { return w_; }
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  qsizetype stride() const { return stride_; }
  uint32_t* Pixel(int x, int y) { return bits_ + static_cast<qsizetype>(y) * stride_ + x; }
  void Put(int x, int y, uint32_t c) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(w_) && y >= top_ && y < bottom_) *Pixel(x, y) = c;
  }
  void VSpan(int x, int y0, int y1, uint32_t c) {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(w_)) return;
    y0 = std::max(y0, top_);
    y1 = std::min(y1, bottom_ - 1);
    for (int y = y0; y <= y1; ++y) *Pixel(x, y) = c;
  }
  void HSpan(int y, int x0, int x1, uint32_t c) {
    if (y < top_ || y >= bottom_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, w_ - 1);
    if (x0 <= x1) std::fill(Pixel(x0, y), Pixel(x1, y) + 1, c);
  }

 private:
  uint32_t* bits_;
  int w_, top_, bottom_;
  qsizetype stride_;
};

// A set of pixels around a centre, with its extent and its offsets in the image's memory,
// so that a stamp lying wholly inside a band is written without a test per pixel.
class Stamp {
 public:
  Stamp(std::vector<Offset> pixels, qsizetype stride) : pixels_(std::move(pixels)) {
    for (const Offset& o : pixels_) {
      lox_ = std::min(lox_, o.dx), hix_ = std::max(hix_, o.dx);
      loy_ = std::min(loy_, o.dy), hiy_ = std::max(hiy_, o.dy);
      linear_.push_back(static_cast<qsizetype>(o.dy) * stride + o.dx);
    }
  }
  void At(Band& b, int x, int y, uint32_t c) const {
    if (y + hiy_ < b.top() || y + loy_ >= b.bottom()) return;
    if (x + lox_ >= 0 && x + hix_ < b.width() && y + loy_ >= b.top() && y + hiy_ < b.bottom()) {
      uint32_t* centre = b.Pixel(x, y);
      for (const qsizetype off : linear_) centre[off] = c;
      return;
    }
    for (const Offset& o : pixels_) b.Put(x + o.dx, y + o.dy, c);
  }

 private:
  std::vector<Offset> pixels_;
  std::vector<qsizetype> linear_;
  int lox_ = 0, hix_ = 0, loy_ = 0, hiy_ = 0;
};

// The pixels of a round pen end of width w around the pixel of a point.
std::vector<Offset> PenDisc(int w) {
  std::vector<Offset> out;
  const int lo = -(w / 2), hi = lo + w - 1;
  const double shift = w % 2 ? 0.0 : 0.5;
  const double r2 = (w / 2.0) * (w / 2.0);
  for (int dy = lo; dy <= hi; ++dy)
    for (int dx = lo; dx <= hi; ++dx) {
      const double cx = dx + shift, cy = dy + shift;
      if (cx * cx + cy * cy <= r2 + 1e-9) out.push_back({dx, dy});
    }
  return out;
}

struct PixelF {
  float x, y;
};

// floor() by an offset conversion (the library's is slow without newer instruction sets,
// and it runs for every step of every series). The points lie inside the frame, so inside
// the image; the bounds only keep the conversion defined whatever the scale.
int Floor(float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f) + 1048576.0f) - 1048576; }

// A segment w pixels thick across its major axis, the part inside the band.
void ThickSegment(Band& b, PixelF a, PixelF e, int w, uint32_t c) {
  const int lo = -(w / 2), hi = lo + w - 1;
  if (std::max(a.y, e.y) + hi < b.top() || std::min(a.y, e.y) + lo >= b.bottom()) return;
  const float dx = e.x - a.x, dy = e.y - a.y;
  if (std::fabs(dx) >= std::fabs(dy)) {
    if (a.x > e.x) std::swap(a, e);
    const float slope = dx == 0 ? 0.0f : (e.y - a.y) / (e.x - a.x);
    for (int x = std::max(Floor(a.x), -1), x1 = std::min(Floor(e.x), b.width()); x <= x1; ++x) {
      const float t = std::clamp(x + 0.5f, a.x, e.x);
      const int y = Floor(a.y + (t - a.x) * slope);
      b.VSpan(x, y + lo, y + hi, c);
    }
  } else {
    if (a.y > e.y) std::swap(a, e);
    const float slope = (e.x - a.x) / (e.y - a.y);
    for (int y = std::max(Floor(a.y), b.top() - hi - 1), y1 = std::min(Floor(e.y), b.bottom() - lo); y <= y1; ++y) {
      const float t = std::clamp(y + 0.5f, a.y, e.y);
      const int x = Floor(a.x + (t - a.y) * slope);
      b.HSpan(y, x + lo, x + hi, c);
    }
  }
}

// One marker drawn once into a small image; its pixels are then set around every centre.
std::vector<Offset> MarkerPixels(MarkerShape shape, int width, double dx, double dy) {
  const double half = std::ceil(std::max(dx, dy)) + width + 1;
  const int size = static_cast<int>(2 * half) + 1;
  QImage stamp(size, size, QImage::Format_ARGB32_Premultiplied);
  stamp.fill(Qt::transparent);
  {
    QPainter p(&stamp);
    p.setPen(QPen(Qt::black, width));
    p.setBrush(Qt::NoBrush);
    const QPointF c(half + 0.5, half + 0.5);
    switch (shape) {
      case MarkerShape::Circle: p.drawEllipse(c, dx, dx); break;
      case MarkerShape::Box: p.drawRect(QRectF(c.x() - dx, c.y() - dy, 2 * dx, 2 * dy)); break;
      // Y grows downwards in pixels: "apex down" has its apex at +dy.
      case MarkerShape::TriangleDown: {
        const QPointF t[3] = {{c.x(), c.y() + dy}, {c.x() - dx, c.y() - dy}, {c.x() + dx, c.y() - dy}};
        p.drawPolygon(t, 3);
        break;
      }
      case MarkerShape::TriangleUp: {
        const QPointF t[3] = {{c.x(), c.y() - dy}, {c.x() - dx, c.y() + dy}, {c.x() + dx, c.y() + dy}};
        p.drawPolygon(t, 3);
        break;
      }
    }
  }
  std::vector<Offset> out;
  const int centre = static_cast<int>(half);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (qAlpha(stamp.pixel(x, y)) >= 128) out.push_back({x - centre, y - centre});
  return out;
}

// One series in pixels: its runs reduced to what can show (within one pixel column the
// first, lowest, highest and last point, in their order) and the distinct pixels of its
// markers.
struct SeriesPixels {
  uint32_t colour = 0;
  int lineWidth = 1;
  std::vector<PixelF> line;
  std::vector<uint32_t> runStart;  // as PlotSeries::runStart, over `line`
  std::vector<Offset> markerShape;
  std::vector<Offset> markers;
};

struct FastMap {
  float left, ax, top, ay;
  FastMap(const editors::UserScale& s, int w, int h)
      : left(s.left),
        ax(static_cast<float>(w / static_cast<double>(s.width))),
        top(s.top),
        ay(static_cast<float>(h / static_cast<double>(s.height))) {}
  PixelF operator()(const PlotPoint& p) const { return {(p.x - left) * ax, (p.y - top) * ay}; }
  // The user X where a pixel column starts.
  float XOfColumn(int column) const { return left + static_cast<float>(column) / ax; }
};

void PrepareSeries(const PlotSeries& s, const FastMap& map, double markerDx, double markerDy, int w, int h,
                   SeriesPixels& out) {
  out.colour = ToQColor(s.color).rgb();
  out.lineWidth = std::max(s.lineWidth, 1);
  const PlotPoint* pts = s.linePoints.data();
  for (std::size_t k = 0; k + 1 < s.runStart.size(); ++k) {
    out.runStart.push_back(static_cast<uint32_t>(out.line.size()));
    std::size_t i = s.runStart[k];
    const std::size_t to = s.runStart[k + 1];
    while (i < to) {
      // The points up to the next pixel column, found by their X in user units: one
      // comparison a point (the ages rise; a point back to the left ends the group too).
      const int column = Floor(map(pts[i]).x);
      const float xFrom = map.XOfColumn(column), xTo = map.XOfColumn(column + 1);
      std::size_t lowest = i, highest = i, last = i;
      float ylo = pts[i].y, yhi = pts[i].y;
      std::size_t j = i + 1;
      for (; j < to && pts[j].x < xTo && pts[j].x >= xFrom; ++j) {
        const float y = pts[j].y;
        lowest = y < ylo ? j : lowest;
        highest = y > yhi ? j : highest;
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
      }
      last = j - 1;
      const std::size_t keep[4] = {i, std::min(lowest, highest), std::max(lowest, highest), last};
      for (int n = 0; n < 4; ++n)
        if (n == 0 || keep[n] != keep[n - 1]) out.line.push_back(map(pts[keep[n]]));
      i = j;
    }
  }
  out.runStart.push_back(static_cast<uint32_t>(out.line.size()));
  if (s.markers.empty()) return;
  out.markerShape = MarkerPixels(s.marker, s.markerWidth, markerDx, markerDy);
  // The same pixels again would change nothing.
  std::vector<uint64_t> seen(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) / 64 + 1);
  for (const PlotPoint& m : s.markers) {
    // A marker is centred on the pixel its centre rounds to (as the plot's thinning takes it).
    const PixelF p = map(m);
    const int x = Floor(p.x + 0.5f), y = Floor(p.y + 0.5f);
    if (x >= 0 && y >= 0 && x < w && y < h) {
      const std::size_t bit = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      uint64_t& word = seen[bit / 64];
      if (word & (uint64_t{1} << (bit % 64))) continue;
      word |= uint64_t{1} << (bit % 64);
    }
    out.markers.push_back({x, y});
  }
}

void PaintBand(Band& b, const std::vector<SeriesPixels>& all) {
  for (const SeriesPixels& s : all) {
    if (!s.line.empty()) {
      const Stamp disc(PenDisc(s.lineWidth), b.stride());
      // Is the segment from point i to i + 1 drawn across its columns (X major)?
      auto xMajor = [&](std::size_t i) {
        return std::fabs(s.line[i + 1].x - s.line[i].x) >= std::fabs(s.line[i + 1].y - s.line[i].y);
      };
      for (std::size_t k = 0; k + 1 < s.runStart.size(); ++k) {
        const std::size_t first = s.runStart[k], end = s.runStart[k + 1];
        for (std::size_t i = first; i < end; ++i) {
          if (i + 1 < end) ThickSegment(b, s.line[i], s.line[i + 1], s.lineWidth, s.colour);
          // Round ends, and round joins where two segments of different major axes meet
          // (segments of one axis already join without a gap).
          if (i == first || i + 1 == end || xMajor(i - 1) != xMajor(i))
            disc.At(b, Floor(s.line[i].x), Floor(s.line[i].y), s.colour);
        }
      }
    }
    if (!s.markers.empty()) {
      const Stamp shape(s.markerShape, b.stride());
      for (const Offset& m : s.markers) shape.At(b, m.dx, m.dy, s.colour);
    }
  }
}

// Runs work(i) for i = 0..n - 1 on up to `threads` threads.
void Parallel(int n, int threads, const std::function<void(int)>& work) {
  threads = std::clamp(threads, 1, std::max(n, 1));
  if (threads == 1) {
    for (int i = 0; i < n; ++i) work(i);
    return;
  }
  std::atomic<int> next{0};
  auto loop = [&] {
    for (int i = next++; i < n; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(loop);
  loop();
  for (std::thread& t : pool) t.join();
}

void PaintSeries(QImage& image, const HistoryPlot& plot, int threads) {
  const int w = image.width(), h = image.height();
  const FastMap map(plot.scale, w, h);
  const double dx = std::fabs(plot.markerDx * map.ax);
  const double dy = std::fabs(plot.markerDy * map.ay);
  std::size_t points = 0;
  for (const PlotSeries& s : plot.series) points += s.linePoints.size() + s.markers.size();
  // Threads pay off only for long histories.
  if (threads <= 0)
    threads = points < 50000 ? 1 : static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));

  std::vector<SeriesPixels> all(plot.series.size());
  Parallel(static_cast<int>(all.size()), threads, [&](int i) {
    PrepareSeries(plot.series[static_cast<std::size_t>(i)], map, dx, dy, w, h, all[static_cast<std::size_t>(i)]);
  });
  const int bands = threads == 1 ? 1 : threads * 2;
  Parallel(bands, threads, [&](int i) {
    Band band(image, h * i / bands, h * (i + 1) / bands);
    PaintBand(band, all);
  });
}

}  // namespace

void PaintHistoryPlot(QImage& image, const HistoryPlot& plot, const QFont& font, int threads) {
  editors::UserScale scale = plot.scale;
  editors::RenderDrawList(image, plot.axes, scale, font);
  if (!plot.drawn || !plot.scale.Valid() || image.isNull()) return;
  const PixelMap px(plot.scale, image.width(), image.height());
  {
    QPainter p(&image);
    PaintGrid(p, plot.grid, px);
  }
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  PaintSeries(image, plot, threads);
  editors::RenderDrawList(image, plot.legend, scale, font);
}

// ---------------------------------------------------------------- the surface

HistoryCanvas::HistoryCanvas(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setObjectName(QStringLiteral("HistorySurface"));
}

void HistoryCanvas::EnsureImageSize() {
  const QSize size = this->size().expandedTo(QSize(1, 1));
  if (image_.size() == size) return;
  QImage grown(size, QImage::Format_RGB32);
  grown.fill(background_);
  image_ = std::move(grown);
}

void HistoryCanvas::Clear(QColor background) {
  background_ = background;
  EnsureImageSize();
  image_.fill(background);
  update();
}

void HistoryCanvas::Paint(const HistoryPlot& plot) {
  EnsureImageSize();
  background_ = ToQColor(plot.axes.Background());
  PaintHistoryPlot(image_, plot, font());
  if (plot.drawn) scale_ = plot.scale;
  update();
}

QPointF HistoryCanvas::toPixels(double x, double y) const {
  if (!scale_.Valid()) return {x, y};
  const editors::PixelPoint p = editors::ToPixels(scale_, image_.width(), image_.height(), x, y);
  return {p.x, p.y};
}

void HistoryCanvas::copyToClipboard() const {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(image_);
}

void HistoryCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background_);
  p.drawImage(0, 0, image_);
}

void HistoryCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureImageSize();
  if (onResize) onResize();
}

void HistoryCanvas::mousePressEvent(QMouseEvent* event) {
  if (onMousePress) onMousePress(event->button());
}

}  // namespace histories
