// The temperature contour painted: its cells, legend boxes and outlines as pixels.
#include <QApplication>
#include <QImage>
#include <QtTest>

#include "app/qt_appfont.h"
#include "editors/qt_renderer.h"
#include "model/colors.h"
#include "model/model.h"
#include "pictures/picture_test_support.h"
#include "pictures/thermal_contours.h"
#include "platform/fake_ui.h"

namespace {

constexpr int kWidth = 600, kHeight = 400;

QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

}  // namespace

class TestContourPaint : public QObject {
  Q_OBJECT
  platform::ScopedFakeUI ui;

  // Two elements of 1000 x 500 side by side; the nodes at x = 0, 1000 and 2000 hold 10,
  // 35 and 60 at step 0, over the range 10 to 60.
  pictures::PictureData data = [] {
    pictures::PictureData d = picturetest::RowMesh(2, 0, 0, 1000, 500);
    d.LiftCount = 1;
    d.StepCount = 0;
    d.LiftStageTable.ReDim(2, 3);
    d.LiftStageTable(1, 3) = 2;
    d.NodeTemperature.ReDim(6, 0);
    const float t[] = {0, 10, 35, 60, 10, 35, 60};
    for (int n = 1; n <= 6; ++n) d.NodeTemperature(n, 0) = t[n];
    d.TempRangeBottom = 10;
    d.TempRangeTop = 60;
    return d;
  }();

  QImage Paint(pictures::PictureView& view, editors::UserScale& scale) {
    pictures::PictureDrawOptions options;
    options.text = {kWidth, kHeight, 14};
    editors::DrawList list;
    if (!pictures::DrawThermalColor(list, data, view, options, 0)) return {};
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    editors::RenderDrawList(image, list, scale, QFont());
    return image;
  }
  static QRgb At(const QImage& image, const editors::UserScale& scale, double x, double y) {
    const editors::PixelPoint p = editors::ToPixels(scale, kWidth, kHeight, x, y);
    return image.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }

 private slots:
  void init() {
    model::ResetModel();
    model::InitConstants();
  }

  void cellsAndLegendShowTheirColours() {
    pictures::PictureView view;
    view.PicFirstElement = 1;
    view.PicLastElement = 2;
    editors::UserScale scale;
    const QImage image = Paint(view, scale);
    QVERIFY(!image.isNull());
    // The first column of element 1 holds 10 (blue), the last of element 2 holds 60 (red),
    // the nodes at x = 1000 hold 35 (green).
    QCOMPARE(At(image, scale, 125, 190), Rgb(0, 0, 255));
    QCOMPARE(At(image, scale, 1875, 190), Rgb(255, 0, 0));
    QCOMPARE(At(image, scale, 1125, 310), Rgb(0, 255, 0));
    // Legend: eleven boxes over the top third, right of the mesh.
    const double size = view.PicSize, xl = 1.02 * size, xr = 1.06 * size;
    const double y0 = view.PicYMax - size / 3, hb = size / 3 / 11;
    QCOMPARE(At(image, scale, (xl + xr) / 2, y0 + hb / 2), Rgb(0, 0, 255));
    QCOMPARE(At(image, scale, (xl + xr) / 2, y0 + 5.5 * hb), Rgb(0, 255, 0));
    QCOMPARE(At(image, scale, (xl + xr) / 2, y0 + 10.5 * hb), Rgb(255, 0, 0));
  }

  void cellsTileTheElementsWithoutGaps() {
    // Along a row and a column through the cells, every pixel is a cell's colour or an
    // outline: none shows the black background between two cells.
    pictures::PictureView view;
    view.PicFirstElement = 1;
    view.PicLastElement = 2;
    editors::UserScale scale;
    const QImage image = Paint(view, scale);
    const editors::PixelPoint from = editors::ToPixels(scale, kWidth, kHeight, 0, 190);
    const editors::PixelPoint to = editors::ToPixels(scale, kWidth, kHeight, 2000, 190);
    for (int x = static_cast<int>(from.x) + 1; x < static_cast<int>(to.x); ++x)
      QVERIFY2(image.pixel(x, static_cast<int>(from.y)) != Rgb(0, 0, 0), qPrintable(QString::number(x)));
    const editors::PixelPoint top = editors::ToPixels(scale, kWidth, kHeight, 1500, 500);
    const editors::PixelPoint bottom = editors::ToPixels(scale, kWidth, kHeight, 1500, 0);
    for (int y = static_cast<int>(top.y) + 1; y < static_cast<int>(bottom.y); ++y)
      QVERIFY2(image.pixel(static_cast<int>(top.x), y) != Rgb(0, 0, 0), qPrintable(QString::number(y)));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestContourPaint test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_contour_paint.moc"
