#include "editors/qt_mesh_canvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "editors/mesh_viewport.h"
#include "editors/qt_renderer.h"
#include "model/model.h"
#include "platform/qt_window.h"

namespace editors {

void SizeForViewProportions(QWidget* window, QWidget* surface) {
  constexpr int kClientHeight = 640;
  const ViewFactors f = ViewFactors::Current();
  const bool usable = f.widthFactor > 0 && f.heightFactor > 0;
  const double across = usable ? f.widthFactor : model::kDefaultViewWidthFactor;
  const double down = usable ? f.heightFactor : model::kDefaultViewHeightFactor;
  platform::SizeClientArea(window, surface, QSize(qRound(kClientHeight * across / down), kClientHeight));
}

MeshCanvas::MeshCanvas(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void MeshCanvas::EnsureImageSize() {
  const QSize size = this->size().expandedTo(QSize(1, 1));
  if (image_.size() == size) return;
  QImage grown(size, QImage::Format_RGB32);
  grown.fill(background_);
  if (!image_.isNull()) {
    QPainter p(&grown);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(grown);
}

void MeshCanvas::Draw(const DrawList& list) {
  EnsureImageSize();
  if (list.Clears()) background_ = ToQColor(list.Background());
  RenderDrawList(image_, list, scale_, font(), texts_);
  update();
}

QPointF MeshCanvas::toUser(const QPointF& pixel) const {
  if (!scale_.Valid()) return pixel;
  const PixelPoint p = FromPixels(scale_, image_.width(), image_.height(), pixel.x(), pixel.y());
  return {p.x, p.y};
}

QPointF MeshCanvas::toPixels(double x, double y) const {
  if (!scale_.Valid()) return {x, y};
  const PixelPoint p = ToPixels(scale_, image_.width(), image_.height(), x, y);
  return {p.x, p.y};
}

void MeshCanvas::setFocusRect(std::optional<DragRect> rect) {
  focusRect_ = rect;
  update();
}

void MeshCanvas::copyToClipboard() const {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(image_);
}

void MeshCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background_);
  p.drawImage(0, 0, image_);
  if (focusRect_) {
    // A dotted frame that inverts what lies under it, as a focus rectangle does.
    const DragRect& r = *focusRect_;
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
  }
}

void MeshCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureImageSize();
  emit resized();
}

void MeshCanvas::mousePressEvent(QMouseEvent* event) {
  const QPointF u = toUser(event->position());
  emit mousePressed(event->button(), event->modifiers(), u.x(), u.y());
}

void MeshCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF u = toUser(event->position());
  emit mouseMoved(event->buttons(), event->modifiers(), u.x(), u.y());
}

void MeshCanvas::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF u = toUser(event->position());
  emit mouseReleased(event->button(), event->modifiers(), u.x(), u.y());
}

RubberBandDrag::RubberBandDrag(MeshCanvas* canvas, std::function<void()> redraw, std::function<void(DrawList&)> tests,
                               bool arms)
    : QObject(canvas), canvas_(canvas), redraw_(std::move(redraw)), tests_(std::move(tests)), arms_(arms) {
  connect(canvas, &MeshCanvas::mousePressed, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) {
            if (button != Qt::LeftButton) return;
            pressed_ = true;
            if (redraw_) redraw_();
            canvas_->setFocusRect(std::nullopt);
            band_.Press(x, y);
          });
  connect(canvas, &MeshCanvas::mouseMoved, this,
          [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, double x, double y) {
            if (!pressed_ || !(buttons & Qt::LeftButton)) return;
            const auto moved =
                band_.Move(x, y, canvas_->scale(), canvas_->image().width(), canvas_->image().height(), arms_);
            canvas_->setFocusRect(moved.draw);
          });
  connect(canvas, &MeshCanvas::mouseReleased, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
            if (button == Qt::LeftButton && pressed_) {
              if (band_.ReleaseLeft()) canvas_->setFocusRect(std::nullopt);
              DrawList highlight;
              if (tests_) tests_(highlight);
              if (!highlight.Empty()) canvas_->Draw(highlight);
            }
            pressed_ = false;
            band_.EndPress();
          });
}

QMenu* AddZoomPanMenu(QMenu* popup, std::function<void()> redraw, std::function<double()> panRange) {
  popup->addSeparator();
  QMenu* zoom = popup->addMenu(QString::fromUtf8(kZoomMenuCaption));
  zoom->setObjectName(QString::fromUtf8(kZoomMenuName));
  zoom->menuAction()->setObjectName(QString::fromUtf8(kZoomMenuName));
  for (const ZoomPanItem& item : kZoomPanItems) {
    QAction* a = zoom->addAction(QString::fromUtf8(item.caption));
    a->setObjectName(QString::fromUtf8(item.controlName));
    const ZoomPan command = item.command;
    QObject::connect(a, &QAction::triggered, zoom, [command, redraw, panRange] {
      ApplyZoomPan(command, panRange ? panRange() : model::Model().DrawingRange);
      if (redraw) redraw();
    });
  }
  return zoom;
}

}  // namespace editors
