// The drawing surface: drawing commands painted through the user coordinate system, and
// the rubber band dragged with the mouse.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include "app/qt_appfont.h"
#include "editors/element_mesh_view.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/qt_renderer.h"
#include "editors/rubber_band.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"

using editors::DrawList;
using editors::MeshCanvas;
using model::RGB;
using testsupport::SendMouse;

namespace {

// 2 x 2 elements of 1000 x 1000 (nodes 1..9 row by row from the bottom).
void GridMesh() {
  editorstest::FreshModel();
  model::ThermalMesh& m = model::Model();
  m.NodeCount = 9;
  m.ElementCount = 4;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) {
      m.NodeX(j * 3 + i + 1) = i * 1000;
      m.NodeY(j * 3 + i + 1) = j * 1000;
    }
  int e = 1;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i, ++e) {
      const int n = j * 3 + i + 1;
      const int corners[] = {n, n + 1, n + 4, n + 3};
      for (int k = 0; k < 4; ++k) m.ElementNodes(e, k + 1) = static_cast<int16_t>(corners[k]);
    }
}

}  // namespace

class TestMeshCanvas : public QObject {
  Q_OBJECT
  platform::ScopedFakeUI ui;

 private slots:
  void commandsArePaintedWithYUp() {
    QImage image(100, 100, QImage::Format_RGB32);
    editors::UserScale scale;
    DrawList list;
    list.Clear(RGB(0, 0, 0));
    list.SetScale({0, 100, 100, -100});
    list.FilledBox(10, 10, 30, 30, RGB(255, 0, 0));
    list.SetLineWidth(3);
    list.Line(50, 0, 50, 100, RGB(0, 255, 0));
    list.FilledCircle(80, 80, 5, RGB(0, 0, 255), RGB(0, 0, 255));
    list.Text(20, 60, "88", RGB(255, 255, 255), editors::TextAnchor::Center, true, RGB(255, 255, 0));
    editors::RenderDrawList(image, list, scale, QApplication::font());
    QCOMPARE(scale.top, 100.0f);
    QCOMPARE(image.pixelColor(20, 80), QColor(255, 0, 0));  // y = 20 is 80 pixels down
    QCOMPARE(image.pixelColor(50, 50), QColor(0, 255, 0));
    QCOMPARE(image.pixelColor(80, 20), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(95, 95), QColor(0, 0, 0));
    // the opaque text's box, centred on (20, 60)
    int yellow = 0;
    for (int x = 5; x < 35; ++x)
      for (int y = 30; y < 50; ++y) yellow += image.pixelColor(x, y) == QColor(255, 255, 0);
    QVERIFY(yellow > 20);

    // an overlay without a scale goes through the surface's scale, over the picture
    DrawList overlay;
    overlay.FilledBox(60, 60, 70, 70, RGB(255, 0, 255));
    editors::RenderDrawList(image, overlay, scale, QApplication::font());
    QCOMPARE(image.pixelColor(65, 35), QColor(255, 0, 255));
    QCOMPARE(image.pixelColor(20, 80), QColor(255, 0, 0));

    // a picture that ends on a message clears the surface and keeps its scale
    DrawList cleared;
    cleared.Clear(RGB(0, 0, 0));
    editors::RenderDrawList(image, cleared, scale, QApplication::font());
    QCOMPARE(image.pixelColor(20, 80), QColor(0, 0, 0));
    QCOMPARE(scale.width, 100.0f);
  }

  void rubberBandDragSelectsAndHighlights() {
    GridMesh();
    MeshCanvas canvas;
    canvas.resize(260, 240);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    int redraws = 0;
    auto redraw = [&] {
      ++redraws;
      DrawList list;
      QVERIFY(editors::DrawElementMeshFull(list, {false, false, "t"}));
      canvas.Draw(list);
    };
    redraw();
    QCOMPARE(model::Model().DrawingRange, 2000.0);
    editors::RubberBandDrag drag(&canvas, redraw, [](DrawList& highlight) { editors::NodeOutInCheck(&highlight); });

    // from the lower right of node 5 to beyond node 1, in pixels of the 260 x 240 surface
    const QPointF start = canvas.toPixels(1010, -10);
    const QPointF end = canvas.toPixels(-10, 1010);
    SendMouse(&canvas, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
    QCOMPARE(redraws, 2);
    SendMouse(&canvas, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (start + end) / 2);
    SendMouse(&canvas, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, end);
    QVERIFY(canvas.focusRect());
    const editors::DragRect r = *canvas.focusRect();
    QVERIFY(r.left < r.right && r.top < r.bottom);
    QCOMPARE(model::Model().RegionSelected, int16_t{1});
    SendMouse(&canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, end);
    QVERIFY(!canvas.focusRect());
    const model::ThermalMesh& m = model::Model();
    std::vector<int> selected;
    for (int i = 1; i <= m.NodeCount; ++i)
      if (m.NodeSelected(i)) selected.push_back(i);
    QCOMPARE(selected, (std::vector<int>{1, 2, 4, 5}));
    QCOMPARE(m.DragStartX, 0.0);
    // the highlight of node 5 is a yellow disc; node 9 is not highlighted
    QCOMPARE(canvas.image().pixelColor(canvas.toPixels(1000, 1000).toPoint()), QColor(255, 255, 0));
    QVERIFY(canvas.image().pixelColor(canvas.toPixels(2000, 2000).toPoint()) != QColor(255, 255, 0));

    // the clipboard gets the picture as shown
    canvas.copyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), canvas.image());

    // a click redraws (the highlight goes), draws no frame and clears the selection
    SendMouse(&canvas, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
    QCOMPARE(redraws, 3);
    QVERIFY(canvas.image().pixelColor(canvas.toPixels(1000, 1000).toPoint()) != QColor(255, 255, 0));
    SendMouse(&canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, start);
    QVERIFY(!canvas.focusRect());
    for (int i = 1; i <= m.NodeCount; ++i) QCOMPARE(m.NodeSelected(i), int16_t{0});

    // the right button starts no band
    SendMouse(&canvas, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, start);
    SendMouse(&canvas, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, end);
    QVERIFY(!canvas.focusRect());
    QCOMPARE(redraws, 3);
  }

  void zoomMenuChangesTheSharedViewAndRedraws() {
    model::ResetModel();
    model::InitConstants();
    model::Model().DrawingRange = 10000;
    QMenu popup;
    popup.addAction("other");
    int redraws = 0;
    editors::AddZoomPanMenu(&popup, [&] { ++redraws; });
    QCOMPARE(popup.actions().size(), 3);  // the item, a separator, "ズ－ム" last
    QCOMPARE(popup.actions().last()->text(), QStringLiteral("ズ－ム"));
    QStringList captions;
    for (QAction* a : popup.findChild<QMenu*>("mnuZoom")->actions()) captions << a->text();
    QCOMPARE(captions, (QStringList{"元に戻す", "拡大", "縮小", "上に移動", "下に移動", "右に移動", "左に移動"}));
    popup.findChild<QAction*>("mnuBig")->trigger();
    popup.findChild<QAction*>("mnuUp")->trigger();
    popup.findChild<QAction*>("mnuLeft")->trigger();
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.ViewWidthFactor, 0.65f);
    QCOMPARE(m.ViewHeightFactor, 0.6f);
    QCOMPARE(m.PanOffsetY, 2000.0f);
    QCOMPARE(m.PanOffsetX, -2000.0f);
    QCOMPARE(redraws, 3);
    popup.findChild<QAction*>("mnuInitial")->trigger();
    QCOMPARE(m.ViewWidthFactor, 1.3f);
    QCOMPARE(m.PanOffsetY, 0.0f);
    // a picture window pans by its own range
    QMenu own;
    editors::AddZoomPanMenu(&own, {}, [] { return 500.0; });
    own.findChild<QAction*>("mnuDown")->trigger();
    QCOMPARE(m.PanOffsetY, -100.0f);
  }

  void theImageFollowsTheSurfaceSize() {
    MeshCanvas canvas;
    canvas.resize(200, 100);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    int resized = 0;
    connect(&canvas, &MeshCanvas::resized, this, [&] { ++resized; });
    canvas.resize(300, 150);
    QTRY_COMPARE(resized, 1);
    QCOMPARE(canvas.image().size(), QSize(300, 150));
    // before any drawing has set a scale, pointer positions are pixels
    QCOMPARE(canvas.toUser(QPointF(12, 34)), QPointF(12, 34));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestMeshCanvas test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_mesh_canvas.moc"
