// Texts of a drawing list are laid out once per surface and placed at every painting; the
// pictures must come out exactly as when every text is measured and drawn by the painter
// itself, whatever was laid out before (another mesh, zoom, numbering or font).
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QtTest>
#include <random>

#include "app/qt_appfont.h"
#include "editors/element_mesh_view.h"
#include "editors/mesh_viewport.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/qt_renderer.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"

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

  // Texts alone and over one another, on and off the picture, in every anchor, size and
  // weight: numbers, Latin and Japanese (which needs a second font for some characters).
  void textsLandOnThePaintersPixels() {
    const std::vector<std::string> texts = {"0",      "7",           "42",      "-315", "2989",   "10000",
                                            "Wall 1", "要素番号 12", "温度(℃)", "ｍｍ", "a b  c", ""};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(-40, 240);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(texts.size()) - 1), anchor(0, 8), coin(0, 1);
    editors::TextLayoutCache kept;  // one surface painting list after list
    for (int round = 0; round < 40; ++round) {
      DrawList list;
      list.Clear(RGB(0, 0, 0));
      list.SetScale({0, 0, 200, 200});
      list.Line(0, 100, 200, 100, RGB(255, 255, 255));
      for (int i = 0; i < 30; ++i) {
        DrawCommand& c = list.Text(at(random), at(random), texts[static_cast<std::size_t>(pick(random))],
                                   coin(random) ? RGB(0, 255, 0) : RGB(0, 255, 255),
                                   static_cast<TextAnchor>(anchor(random)), coin(random) == 1, RGB(0, 0, 0));
        if (i % 5 == 0) c.fontSize = 14;
        if (i % 7 == 0) c.bold = true;
      }
      QImage ours(200, 200, QImage::Format_RGB32);
      editors::UserScale surface;
      editors::RenderDrawList(ours, list, surface, QApplication::font(), kept);
      const QImage theirs = PaintedOneByOne(list, ours.size(), QApplication::font());
      if (ours != theirs) {
        ours.save("/tmp/i28draw/ours.png");
        theirs.save("/tmp/i28draw/theirs.png");
        for (const auto& c : list.Commands())
          if (c.kind == DrawCommand::Kind::Text) {
            const auto at = editors::ToPixels(surface, 200, 200, c.x1, c.y1);
            qDebug() << at.x << at.y << QString::fromStdString(c.text) << int(c.anchor) << c.opaque << c.fontSize
                     << c.bold << c.color;
          }
      }
      QVERIFY2(ours == theirs, qPrintable(QString("round %1: %2").arg(round).arg(FirstDifference(ours, theirs))));
    }
    QVERIFY(kept.Size() > 0);
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestRenderTexts test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_render_texts.moc"
