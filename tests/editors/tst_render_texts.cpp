// Texts of a drawing list are laid out once per surface and placed at every painting; the
// pictures must come out exactly as when every text is measured and drawn by the painter
// itself, whatever was laid out before (another mesh, zoom, numbering or font).
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QtTest>
#include <functional>
#include <random>

#include "app/qt_appfont.h"
#include "editors/boundary_modes.h"
#include "editors/element_mesh_view.h"
#include "editors/frmBoundary.h"
#include "editors/mesh_viewport.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/qt_renderer.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"

using editors::DrawCommand;
using editors::DrawList;
using editors::TextAnchor;
using model::RGB;

namespace {

QPointF TopLeft(TextAnchor anchor, QPointF at, double w, double h) {
  const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  return {at.x() - w * column / 2, at.y() - h * row / 2};
}

// The picture as the painter draws it with nothing kept between texts: every command in
// turn, each text measured and drawn with the painter's own drawText.
QImage PaintedOneByOne(const DrawList& list, QSize size, const QFont& font) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(editors::ToQColor(list.Background()));
  editors::UserScale scale = *list.Scale();
  for (const DrawCommand& c : list.Commands()) {
    if (c.kind == DrawCommand::Kind::Text) {
      QFont f = font;
      if (c.fontSize > 0) f.setPointSizeF(c.fontSize);
      if (c.bold) f.setBold(true);
      QPainter p(&image);
      p.setRenderHint(QPainter::TextAntialiasing, true);
      p.setFont(f);
      const QFontMetricsF fm(f);
      const QString text = QString::fromStdString(c.text);
      const double tw = fm.horizontalAdvance(text), th = fm.height();
      const editors::PixelPoint at = editors::ToPixels(scale, size.width(), size.height(), c.x1, c.y1);
      const QPointF topLeft = TopLeft(c.anchor, QPointF(at.x, at.y), tw, th);
      if (c.opaque) p.fillRect(QRectF(topLeft, QSizeF(tw, th)), editors::ToQColor(c.fill));
      p.setPen(editors::ToQColor(c.color));
      p.drawText(QPointF(topLeft.x(), topLeft.y() + fm.ascent()), text);
      continue;
    }
    DrawList one;
    one.SetLineWidth(c.lineWidth);
    switch (c.kind) {
      case DrawCommand::Kind::Line: one.Line(c.x1, c.y1, c.x2, c.y2, c.color); break;
      case DrawCommand::Kind::Box: one.Box(c.x1, c.y1, c.x2, c.y2, c.color); break;
      case DrawCommand::Kind::FilledBox:
        if (c.cell)
          one.FilledCell(c.x1, c.y1, c.x2, c.y2, c.fill);
        else
          one.FilledBox(c.x1, c.y1, c.x2, c.y2, c.fill);
        break;
      case DrawCommand::Kind::Circle:
        if (c.filled)
          one.FilledCircle(c.x1, c.y1, c.radius, c.color, c.fill);
        else
          one.Circle(c.x1, c.y1, c.radius, c.color);
        break;
      case DrawCommand::Kind::Text: break;
    }
    editors::RenderDrawList(image, one, scale, font);
  }
  return image;
}

// The first pixel where two pictures differ, for the failure message.
QString FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return QStringLiteral("sizes differ");
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return QStringLiteral("(%1, %2): %3 instead of %4")
            .arg(x)
            .arg(y)
            .arg(a.pixel(x, y), 8, 16)
            .arg(b.pixel(x, y), 8, 16);
  return {};
}

#define COMPARE_PICTURES(ours, theirs) QVERIFY2((ours) == (theirs), qPrintable(FirstDifference(ours, theirs)))

// A numbered grid of nx x ny elements of 100 x 100 whose inner nodes are moved by up to a
// third of an element, so that the numbers fall on every fraction of a pixel.
void NumberedMesh(int nx, int ny, unsigned seed) {
  editorstest::FreshModel();
  editorstest::SetGridMesh(nx, ny, 100, 100);
  model::ThermalMesh& m = model::Model();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> shift(-33, 33);
  for (int j = 1; j < ny; ++j)
    for (int i = 1; i < nx; ++i) {
      const int n = j * (nx + 1) + i + 1;
      m.NodeX(n) += shift(random);
      m.NodeY(n) += shift(random);
    }
  // Marks of the attribute editor drawn over the numbers.
  m.InputMode = "InitialTemp";
  for (int n = 1; n <= m.NodeCount; n += 7) m.NodeMark(n) = 1;
  for (int e = 1; e <= m.ElementCount; e += 5) m.ElementMark(e) = 1;
}

DrawList MeshPicture(bool elementNumbers, bool nodeNumbers) {
  editors::MeshPictureOptions options;
  options.plotElementNo = elementNumbers;
  options.plotNodalNo = nodeNumbers;
  DrawList list;
  editors::DrawElementMeshFull(list, options);
  return list;
}

}  // namespace

class TestRenderTexts : public QObject {
  Q_OBJECT
  platform::ScopedFakeUI ui;

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }
  void cleanup() { editors::ResetView(); }

  // Texts alone, over one another and over lines, boxes and circles; on and off the picture,
  // in every anchor, size and weight; numbers, Latin, Japanese (which needs a second font for
  // some characters) and a text written right to left. Texts come again at the same point or a fraction of a pixel off,
  // as a node's number does once for each of its elements, so that boxes hide one another.
  void textsLandOnThePaintersPixels() {
    const std::vector<std::string> texts = {"0",           "7",       "42",   "-315",   "2989", "10000", "Wall 1",
                                            "要素番号 12", "温度(℃)", "ｍｍ", "a b  c", "",     "y",     "Day 3"};
    const double nudges[] = {0, 0, 0.5, -0.5, 0.49, 0.51, 1 / 64.0, 1 / 128.0, 1};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(-40, 240), size(1, 30);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(texts.size()) - 1), anchor(0, 8), coin(0, 1),
        kind(0, 9), nudge(0, static_cast<int>(std::size(nudges)) - 1);
    editors::TextLayoutCache kept;  // one surface painting list after list
    for (int round = 0; round < 60; ++round) {
      DrawList list;
      list.Clear(RGB(0, 0, 0));
      list.SetScale({0, 0, 200, 200});
      for (int i = 0; i < 40; ++i) {
        const double x = at(random), y = at(random);
        switch (kind(random)) {
          case 0: list.Line(x, y, x + size(random), y - size(random), RGB(255, 255, 255)); continue;
          case 1: list.FilledBox(x, y, x + size(random), y + size(random), RGB(0, 0, 255)); continue;
          case 2: list.FilledCircle(x, y, size(random) / 4, RGB(255, 0, 0), RGB(255, 0, 0)); continue;
          case 3: list.FilledCell(x, y, x + size(random), y + size(random), RGB(128, 128, 0)); continue;
          default: break;
        }
        const bool again = i > 0 && list.Commands().back().kind == DrawCommand::Kind::Text && coin(random);
        if (again) {
          DrawCommand c = list.Commands().back();
          c.x1 += nudges[nudge(random)];
          c.y1 += nudges[nudge(random)];
          list.Text(c.x1, c.y1, c.text, c.color, c.anchor, c.opaque, c.fill) = c;
          continue;
        }
        DrawCommand& c = list.Text(x, y, texts[static_cast<std::size_t>(pick(random))],
                                   coin(random) ? RGB(0, 255, 0) : RGB(0, 255, 255),
                                   static_cast<TextAnchor>(anchor(random)), kind(random) < 7, RGB(0, 0, 0));
        if (i % 5 == 0) c.fontSize = 14;
        if (i % 7 == 0 || round % 3 == 0) c.bold = true;
      }
      QImage ours(200, 200, QImage::Format_RGB32);
      editors::UserScale surface;
      editors::RenderDrawList(ours, list, surface, QApplication::font(), kept);
      const QImage theirs = PaintedOneByOne(list, ours.size(), QApplication::font());
      QVERIFY2(ours == theirs, qPrintable(QString("round %1: %2").arg(round).arg(FirstDifference(ours, theirs))));
    }
    QVERIFY(kept.Size() > 0);
  }

  // A box painted over a text hides it only when it covers every pixel the glyphs light,
  // including the smoothing some glyphs spread beyond their outlines (the bold "y" reaches a
  // pixel left of its outline). Boxes with their left edge swept across the text's start.
  void aBoxHidesATextOnlyWhereItCoversEveryPixel() {
    editors::TextLayoutCache kept;
    for (const char* text : {"y", "Wj", "12"}) {
      for (int phase = 0; phase < 64; phase += 3) {
        for (int step = -16; step <= 8; ++step) {
          const double x = 10 + phase / 64.0, left = x + step / 8.0;
          DrawList list;
          list.Clear(RGB(0, 0, 0));
          list.SetScale({0, 0, 40, 40});
          // An opaque text, even an empty one, has the painter look for what boxes hide.
          list.Text(0, 0, "", RGB(0, 0, 0), TextAnchor::TopLeft, true);
          DrawCommand& c = list.Text(x, 10, text, RGB(255, 255, 255));
          c.bold = true;
          list.FilledBox(left, 0, left + 30, 40, RGB(0, 0, 255));
          QImage ours(40, 40, QImage::Format_RGB32);
          editors::UserScale surface;
          editors::RenderDrawList(ours, list, surface, QApplication::font(), kept);
          const QImage theirs = PaintedOneByOne(list, ours.size(), QApplication::font());
          QVERIFY2(
              ours == theirs,
              qPrintable(
                  QString("%1 at %2, box from %3: %4").arg(text).arg(x).arg(left).arg(FirstDifference(ours, theirs))));
        }
      }
    }
  }

  // A surface that is shown ever new texts (a picture stepping through its results) keeps
  // only about what its last pictures needed, not every text it has ever laid out.
  void theKeptTextsStayBounded() {
    editors::TextLayoutCache kept;
    QImage image(100, 100, QImage::Format_RGB32);
    editors::UserScale surface;
    constexpr int kTexts = 12000;
    for (int round = 0; round < 3; ++round) {
      DrawList list;
      list.Clear(RGB(0, 0, 0));
      list.SetScale({0, 0, 100, 100});
      for (int i = 0; i < kTexts; ++i) list.Text(50, 50, std::to_string(round * kTexts + i), RGB(255, 255, 255));
      editors::RenderDrawList(image, list, surface, QApplication::font(), kept);
    }
    QVERIFY(kept.Size() <= 2 * kTexts);
  }

  // The attribute editor's numbered mesh on its canvas, one view after another: the whole
  // mesh (numbers over numbers), zoomed in and moved, each kind of number alone, the mesh
  // changed under the same numbers, and another font. Each picture must be the one painted
  // afresh, never one with texts kept from the picture before.
  void theNumberedMeshIsPaintedAsThePainterPaintsIt() {
    using editors::ZoomPan;
    NumberedMesh(24, 16, 5);
    editors::MeshCanvas canvas;
    canvas.resize(410, 300);
    model::ThermalMesh& m = model::Model();
    struct Step {
      const char* what;
      std::function<void()> change;
      bool elementNumbers = true, nodeNumbers = true;
    };
    const Step steps[] = {
        {"the whole mesh", [] {}},
        {"zoomed in", [] { editors::ViewZoomPan(ZoomPan::Big); }},
        {"moved right and up", [] { editors::ViewZoomPan(ZoomPan::Right), editors::ViewZoomPan(ZoomPan::Up); }},
        {"node numbers alone", [] {}, false, true},
        {"element numbers alone", [] {}, true, false},
        {"zoomed out", [] { editors::ResetView(), editors::ViewZoomPan(ZoomPan::Small); }},
        {"the nodes mirrored",
         [&m] {
           for (int n = 1; n <= m.NodeCount; ++n) m.NodeX(n) = 2400 - m.NodeX(n);
         }},
        {"the elements renumbered",
         [&m] {
           for (int e = 1; e <= m.ElementCount / 2; ++e)
             for (int k = 1; k <= 4; ++k) std::swap(m.ElementNodes(e, k), m.ElementNodes(m.ElementCount + 1 - e, k));
         }},
        {"a smaller mesh", [] { NumberedMesh(10, 6, 8); }},
        {"another font",
         [&canvas] {
           QFont larger = canvas.font();
           larger.setPointSize(13);
           canvas.setFont(larger);
         }},
    };
    QImage before;
    for (const Step& step : steps) {
      step.change();
      const DrawList list = MeshPicture(step.elementNumbers, step.nodeNumbers);
      canvas.Draw(list);
      const QImage theirs = PaintedOneByOne(list, canvas.image().size(), canvas.font());
      QVERIFY2(canvas.image() == theirs,
               qPrintable(QString("%1: %2").arg(step.what).arg(FirstDifference(canvas.image(), theirs))));
      QVERIFY2(canvas.image() != before, step.what);
      before = canvas.image();
    }
  }

  // The attribute editor with both numberings on, zoomed and moved from its pop-up, then a
  // rubber band dragged over part of the mesh: each time the canvas shows the picture as
  // painted afresh, with the selected nodes' highlights over it after the release.
  void theEditorRepaintsItsNumberedMeshAfterZoomPanAndBand() {
    NumberedMesh(24, 16, 5);
    model::Model().InputMode = editors::kInitialTempMode;
    frmBoundary::Open(nullptr);
    auto* w = testsupport::WaitAndActivate<frmBoundary>();
    QVERIFY(w);
    auto shows = [w](const DrawList& overlay) {
      editors::MeshPictureOptions options;
      options.plotElementNo = options.plotNodalNo = true;
      DrawList picture;
      editors::DrawElementMeshFull(picture, options);
      const QImage& ours = w->canvas()->image();
      QImage theirs = PaintedOneByOne(picture, ours.size(), w->canvas()->font());
      editors::UserScale scale = *picture.Scale();
      if (!overlay.Empty()) editors::RenderDrawList(theirs, overlay, scale, w->canvas()->font());
      return ours == theirs ? QString() : FirstDifference(ours, theirs);
    };
    w->findChild<QAction*>("PlotElementNo")->trigger();
    w->findChild<QAction*>("PlotNodalNo")->trigger();
    QCOMPARE(shows({}), QString());
    w->popupItem("mnuBig")->trigger();
    QCOMPARE(shows({}), QString());
    w->popupItem("mnuLeft")->trigger();
    w->popupItem("mnuDown")->trigger();
    QCOMPARE(shows({}), QString());

    testsupport::Drag(w, {350, 350}, {1250, 950});
    const model::ThermalMesh& m = model::Model();
    DrawList highlights;
    for (int n = 1; n <= m.NodeCount; ++n)
      if (m.NodeSelected(n) == 1) editors::DrawNodeHighlight(highlights, n);
    QVERIFY(!highlights.Empty());
    QCOMPARE(shows(highlights), QString());
    w->close();
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestRenderTexts test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_render_texts.moc"
