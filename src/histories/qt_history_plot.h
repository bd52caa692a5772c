#pragma once
// Painting of the time-history graph: the graph's compact drawing (frame, labels, dotted
// grid, one polyline per unbroken run of a series, stamped markers, legend) painted into an
// image, and the surface of the graph window that holds that image, so that the screen,
// the clipboard and the tests get exactly the same picture.
#include <QImage>
#include <QWidget>
#include <functional>

#include "histories/history_data.h"

namespace histories {

// Paints `plot` into `image` (which keeps its size). A plot that was not drawn leaves only
// its cleared background. The series of a long history are painted by several threads
// (`threads`; 0: as many as pay off), with the same result as one.
void PaintHistoryPlot(QImage& image, const HistoryPlot& plot, const QFont& font, int threads = 0);

class HistoryCanvas : public QWidget {
 public:
  explicit HistoryCanvas(QWidget* parent = nullptr);

  // The background alone (the window before its first graph).
  void Clear(QColor background);
  void Paint(const HistoryPlot& plot);
  const QImage& image() const { return image_; }
  // The user coordinates of the last graph painted (not valid before one).
  const editors::UserScale& scale() const { return scale_; }
  QPointF toPixels(double x, double y) const;
  void copyToClipboard() const;

  std::function<void()> onResize;
  std::function<void(Qt::MouseButton)> onMousePress;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void EnsureImageSize();
  QImage image_;
  QColor background_ = Qt::black;
  editors::UserScale scale_;
};

}  // namespace histories
