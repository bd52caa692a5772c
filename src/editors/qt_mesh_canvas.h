#pragma once
// The drawing surface of the mesh, picture and graph windows: a persistent image that the
// drawings paint into (so a repaint only copies it to the screen, and the clipboard and
// the tests get exactly what is shown), the surface's user coordinate system, mouse
// positions in user coordinates, and the dotted focus rectangle of a rubber band.
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "editors/drawing.h"
#include "editors/qt_renderer.h"
#include "editors/rubber_band.h"

class QMenu;

namespace editors {

class MeshCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit MeshCanvas(QWidget* parent = nullptr);

  // Paints a picture (a list that clears) or an overlay into the image and shows it.
  void Draw(const DrawList& list);
  const QImage& image() const { return image_; }
  const UserScale& scale() const { return scale_; }
  // A client-area pixel position in user coordinates (pixels themselves while no drawing
  // has set a scale).
  QPointF toUser(const QPointF& pixel) const;
  QPointF toPixels(double x, double y) const;

  // The dotted frame shown over the picture while a rubber band is dragged.
  void setFocusRect(std::optional<DragRect> rect);
  std::optional<DragRect> focusRect() const { return focusRect_; }

  void copyToClipboard() const;

 signals:
  // Pointer events in user coordinates.
  void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y);
  void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, double x, double y);
  void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y);
  // The surface changed size; the owner redraws its picture.
  void resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void EnsureImageSize();
  QImage image_;
  QColor background_ = Qt::black;
  UserScale scale_;
  TextLayoutCache texts_;  // numbers and labels laid out once, placed at every redraw
  std::optional<DragRect> focusRect_;
};

// Sizes a window when it is made so that its mesh surface opens in the proportions of the
// view factors: the picture is then drawn to scale. Resizing the window still stretches it.
void SizeForViewProportions(QWidget* window, QWidget* surface);

// The rubber-band selection of a mesh window on its canvas: a left press redraws the
// picture and starts the drag, moves with the left button held show the dotted frame, and
// a left release removes it and runs the window's tests, whose highlights are painted over
// the picture. Any release ends the press.
class RubberBandDrag : public QObject {
  Q_OBJECT
 public:
  RubberBandDrag(MeshCanvas* canvas, std::function<void()> redraw, std::function<void(DrawList&)> tests,
                 bool arms = true);
  const RubberBand& band() const { return band_; }

 private:
  MeshCanvas* canvas_;
  std::function<void()> redraw_;
  std::function<void(DrawList&)> tests_;
  bool arms_;
  bool pressed_ = false;
  RubberBand band_;
};

// Adds a separator and the "ズ－ム" submenu (mnuZoom: 元に戻す, 拡大, 縮小 and the four moves)
// at the end of a window's pop-up menu. Each command changes the shared view state, then
// calls `redraw`. The pan step is a fifth of `panRange()` (DrawingRange when not given).
QMenu* AddZoomPanMenu(QMenu* popup, std::function<void()> redraw, std::function<double()> panRange = {});

}  // namespace editors
