#include "app/frmSplush.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <thread>

#include "app/frmVersion.h"
#include "platform/qt_window.h"

namespace {
constexpr int kWidth = 960;
constexpr int kHeight = 720;

// A wall placed in lifts on its foundation, its core warmer than its faces.
void DrawSection(QPainter& p, const QRectF& area) {
  const double foundationH = area.height() * 0.22;
  const QRectF foundation(area.left(), area.bottom() - foundationH, area.width(), foundationH);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(150, 140, 125));
  p.drawRect(foundation);

  const double wallW = area.width() * 0.34;
  const double wallH = area.height() - foundationH;
  const QRectF wall(area.center().x() - wallW / 2, area.top(), wallW, wallH);
  constexpr int kLifts = 3;
  constexpr int kBands = 7;
  for (int b = 0; b < kBands; ++b) {
    // Shells from the cool faces to the warm core.
    const double t = double(b) / (kBands - 1);
    const QColor c = QColor::fromHsvF(0.62 * (1.0 - t), 0.75, 0.95);
    const double inset = t * wallW * 0.42;
    QRectF shell = wall.adjusted(inset, inset * 1.2, -inset, -inset * 0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(shell, 8, 8);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.drawRect(wall);
  QPen joint(QColor(40, 40, 40), 1.5, Qt::DashLine);
  p.setPen(joint);
  for (int l = 1; l < kLifts; ++l) {
    const double y = wall.top() + wallH * l / kLifts;
    p.drawLine(QPointF(wall.left(), y), QPointF(wall.right(), y));
  }
}
}  // namespace

frmSplush::frmSplush(QWidget* parent) : QWidget(parent, Qt::Window), image_(SplashImage()) {
  setObjectName(QStringLiteral("frmSplush"));
  setWindowTitle(QStringLiteral("Vardelo"));
  setFixedSize(kWidth, kHeight);
  platform::CentreOnScreen(this);
}

void frmSplush::Form_Load() { chartLoad_ = app::LoadRestraintCharts(app::RestraintChartPath()); }

void frmSplush::Form_Unload(std::chrono::milliseconds hold) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  if (hold.count() > 0) {
    // A window manager frames and uncovers the splash after its first painting, and a
    // drawing not yet sent stays unsent: paint requests are served during the hold, while
    // the user's input waits.
    while (Clock::now() - start <= hold) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  hide();
}

QImage frmSplush::SplashImage() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0.0, QColor(18, 40, 78));
  sky.setColorAt(1.0, QColor(60, 96, 140));
  p.fillRect(img.rect(), sky);

  DrawSection(p, QRectF(kWidth * 0.52, kHeight * 0.18, kWidth * 0.40, kHeight * 0.66));

  p.setPen(Qt::white);
  QFont title = p.font();
  title.setPixelSize(88);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRectF(56, 150, 460, 110), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(frmVersion::kProgramName));

  QFont sub = p.font();
  sub.setPixelSize(26);
  sub.setBold(false);
  p.setFont(sub);
  p.drawText(QRectF(60, 270, 440, 80), Qt::AlignLeft | Qt::TextWordWrap,
             QStringLiteral("マスコンクリートの温度解析と\n温度ひび割れの予測"));

  QFont small = p.font();
  small.setPixelSize(18);
  p.setFont(small);
  p.setPen(QColor(210, 222, 240));
  p.drawText(QRectF(60, 600, 440, 60), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(frmVersion::kVersion));
  return img;
}

void frmSplush::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(rect(), image_);
}
