#include "stressinput/frmExternal.h"

#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

namespace {

// A wall placed on rock, with the base length L, the height H and the two moduli marked.
class ExternalPicture : public QWidget {
 public:
  explicit ExternalPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picExternal"));
    setFixedSize(620, 420);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);

    // The restraining body: rock or ground under the whole base, hatched.
    const QRectF rock(40, 270, 540, 80);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xd9, 0xc7, 0xa6));
    p.drawRect(rock);
    p.save();
    p.setClipRect(rock);
    p.setPen(QPen(QColor(0x8a, 0x70, 0x48), 1));
    for (int x = -100; x < 620; x += 14) p.drawLine(QPointF(x, 350), QPointF(x + 80, 270));
    p.restore();

    // The concrete member on its base.
    const QRectF wall(170, 90, 280, 180);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(0xc8, 0xcc, 0xd2));
    p.drawRect(wall);

    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.1);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(wall, Qt::AlignCenter, QStringLiteral("コンクリ－ト\nEc：材齢28日のヤング係数"));
    p.drawText(rock.adjusted(0, 30, 0, 0), Qt::AlignCenter, QStringLiteral("拘束体（岩盤・地盤など）　Er：ヤング係数"));

    // L: the length of the base, measured along the restrained face.
    const double yL = 375;
    Dimension(p, QPointF(wall.left(), yL), QPointF(wall.right(), yL));
    p.drawLine(QPointF(wall.left(), 270), QPointF(wall.left(), yL + 6));
    p.drawLine(QPointF(wall.right(), 270), QPointF(wall.right(), yL + 6));
    p.drawText(QRectF(wall.left(), yL + 4, wall.width(), 30), Qt::AlignCenter, QStringLiteral("L：底面の長さ"));

    // H: the height of the member above its base.
    const double xH = 500;
    Dimension(p, QPointF(xH, wall.top()), QPointF(xH, wall.bottom()));
    p.drawLine(QPointF(wall.right(), wall.top()), QPointF(xH + 6, wall.top()));
    p.drawText(QRectF(xH + 10, wall.center().y() - 12, 110, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("H：高さ"));

    p.drawText(
        QRectF(20, 14, 580, 60), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("横軸　L/H ＝ 底面の長さ ÷ 高さ\n縦軸　Ec/Er ＝ コンクリ－トのヤング係数 ÷ 拘束体のヤング係数"));
  }

 private:
  // A dimension line with arrow heads at both ends.
  static void Dimension(QPainter& p, QPointF a, QPointF b) {
    p.drawLine(a, b);
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n(-d.y(), d.x());
    for (auto [tip, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
      QPainterPath head;
      head.moveTo(tip);
      head.lineTo(tip + dir * 10 + n * 4);
      head.lineTo(tip + dir * 10 - n * 4);
      head.closeSubpath();
      p.fillPath(head, Qt::black);
    }
  }
};

}  // namespace

frmExternal::frmExternal(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("frmExternal"));
  setWindowTitle(QStringLiteral("L/H, Ec/Er の考え方"));
  auto* bar = new QMenuBar(this);
  QAction* end = platform::NamedAction(bar, "mnuEnd", "終了");
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addWidget(new ExternalPicture(this));
  connect(end, &QAction::triggered, this, [this] { mnuEnd_Click(); });
  adjustSize();
  platform::CentreOnScreen(this);
}

void frmExternal::mnuEnd_Click() { close(); }
