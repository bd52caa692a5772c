// One-pixel lines of a drawing list are painted with exactly the pixels the painter's own
// aliased lines light, at a fraction of their cost.
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>
#include <random>

#include "editors/qt_renderer.h"

namespace {

class TestRenderLines : public QObject {
  Q_OBJECT
 private slots:
  void linesMatchThePaintersAliasedLines() {
    // User coordinates equal to pixels: left 0, top 0, 200 x 200.
    editors::UserScale scale{0, 0, 200, 200};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-30, 230), step(-25, 25);
    for (int i = 0; i < 500; ++i) {
      double x1 = at(random), y1 = at(random), x2 = x1 + step(random), y2 = y1 + step(random);
      if (i % 7 == 0) x2 = x1;  // vertical, horizontal, whole pixels, a single point
      if (i % 7 == 1) y2 = y1;
      if (i % 7 == 2) x1 = std::round(x1), y1 = std::round(y1), x2 = std::round(x2), y2 = std::round(y2);
      if (i % 7 == 3) x2 = x1, y2 = y1;
      if (i % 11 == 0) x2 = x1 + 1e6;  // far outside: clipped
      // Every channel of its own, so that a colour packed into the wrong bits shows.
      const int red = 40 + i % 200, green = (i * 37) % 256, blue = (i * 91 + 13) % 256;
      editors::DrawList list;
      list.Clear(model::RGB(0, 0, 0));
      list.SetScale(scale);
      list.Line(x1, y1, x2, y2, model::RGB(red, green, blue));
      QImage ours(200, 200, QImage::Format_RGB32);
      editors::UserScale surface;
      editors::RenderDrawList(ours, list, surface, QFont());

      QImage theirs(200, 200, QImage::Format_RGB32);
      theirs.fill(Qt::black);
      {
        QPainter p(&theirs);
        QPen pen(QColor(red, green, blue));
        pen.setWidth(1);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
      }
      QVERIFY2(ours == theirs, qPrintable(QString("line %1: %2,%3 - %4,%5").arg(i).arg(x1).arg(y1).arg(x2).arg(y2)));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  TestRenderLines test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_render_lines.moc"
