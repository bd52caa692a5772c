// The time-history graph on the results of a real heat run and on hand-made CP and hybrid
// result files: opened from the main window, points picked in the pickers, the graph's
// pixels, the clipboard copy, the text export, another item chosen while the graph is
// open, and damaged result files.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QWindow>
#include <QtTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/qt_renderer.h"
#include "heat/heat_deck_writer.h"
#include "heat/heat_run.h"
#include "histories/frmElementSelect.h"
#include "histories/frmNodeSelect.h"
#include "histories/frmTimeHistory.h"
#include "histories/qt_history_menu.h"
#include "histories/qt_history_plot.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "resultfiles/text_writer.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"

using testsupport::Drag;
using testsupport::WaitForWindow;
using testsupport::XY;
using workflow::FindOpenWindow;

namespace {

constexpr double kDx = 500, kDy = 250;

// Two lifts of a 1 m wide wall, each 2 x 2 elements of 500 x 250 mm, the second placed on
// day 5, every twelve hours for fourteen days (steps 0..28). Nodes by rows from the
// bottom: 1-3 (y 0), 4-6 (250), 7-9 (500), then lift 2's 10-12 (750) and 13-15 (1000); the
// right side and each lift's top meet the air.
heattest::DeckModel Wall() {
  std::vector<double> hours;
  for (int k = 0; k <= 28; ++k) hours.push_back(12.0 * k);
  return heattest::StackedWall(2, 2, 2, kDx, kDy, hours, {0, 10}, true);
}

// With VARDELO_SCREENSHOT_DIR set (run under a real X server), windows are saved there.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("VARDELO_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromUtf8(name) + ".png");
}

std::string Fixed(const char* format, double a, double b = 0, double c = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

// ---- hand-made CP and hybrid results over one region lift of six nodes and two bars
//
//   4 ----- 5 ----- 6      y = 500 mm
//   |       |       |      bars 1 (250, 100) and 2 (750, 100)
//   1 ----- 2 ----- 3      y = 0
//
// The region has 11 steps, so the CP files hold 10 records (ages 1..10 days) and the
// hybrid files 10 as well. Crack index of node j at record k: 0.6 + 6 / (1 + 0.3 j k).
constexpr int kRecords = 10;
double CrackIndex(int j, int k) { return 0.6 + 6.0 / (1 + 0.3 * j * k); }

void WriteRegion(const std::string& base) {
  resultfiles::WriteTextFile(base + ".cm",
                             "    1   11\r\n   11\r\n    6    2\r\n"
                             "    1       0.0       0.0\r\n    2     500.0       0.0\r\n    3    1000.0       0.0\r\n"
                             "    4       0.0     500.0\r\n    5     500.0     500.0\r\n    6    1000.0     500.0\r\n"
                             "    1    1    2    5    4    1\r\n    2    2    3    6    5    1\r\n");
  std::string ages;
  for (int k = 1; k <= 11; ++k) ages += Fixed("%10.3f\r\n", k);
  resultfiles::WriteTextFile(base + ".-pt", ages);
  resultfiles::WriteTextFile(base + ".bar",
                             "    1     250.0     100.0     286.5\r\n    2     750.0     100.0     286.5\r\n");
}

void WriteCP(const std::string& base) {
  WriteRegion(base);
  resultfiles::WriteTextFile(base + ".-pj", "'wall'\r\n6\r\n2\r\n2\r\n1\r\n2\r\n1\r\n2\r\n3\r\n10\r\n");
  resultfiles::WriteTextFile(base + ".-pn", "500 1000 1 2 1 1\r\n");
  resultfiles::WriteTextFile(base + ".-ps", "0 3\r\n500 3\r\n1 2 3\r\n4 5 6\r\n");
  resultfiles::WriteTextFile(base + ".-ph", "100 2\r\n1 2\r\n");
  std::string pst, pci, pwd, pss;
  for (int k = 1; k <= kRecords; ++k) {
    const std::string age = Fixed("%10.3f", k);
    pst += age;
    pci += age;
    pwd += age + Fixed("%10.4f%10.4f\r\n", 0.01 * k, 0.02 * k);
    pss += age + Fixed("%10.2f%10.2f\r\n", 3.0 * k, 4.0 * k);
    for (int j = 1; j <= 6; ++j) {
      pst += Fixed("%10.3f", 0.1 * j * k);
      pci += Fixed("%10.3f", CrackIndex(j, k));
    }
    pst += "\r\n";
    pci += "\r\n";
  }
  resultfiles::WriteTextFile(base + ".pst", pst);
  resultfiles::WriteTextFile(base + ".pci", pci);
  resultfiles::WriteTextFile(base + ".pwd", pwd);
  resultfiles::WriteTextFile(base + ".pss", pss);
}

void WriteHybrid(const std::string& base) {
  WriteRegion(base);
  std::string scs, dis, sss;
  for (int k = 1; k <= kRecords; ++k) {
    const std::string age = Fixed("%10.3f\r\n", k);
    scs += age;
    dis += age;
    sss += age + Fixed("%10.2f%10.2f\r\n", 10.0 * k, 20.0 * k);
    for (int j = 1; j <= 6; ++j) {
      scs += Fixed("%10.3f", 0.2 * j * k);
      dis += Fixed("%10.4f", 0.001 * j * k);
    }
    scs += "\r\n";
    dis += "\r\n";
  }
  resultfiles::WriteTextFile(base + ".scs", scs);
  resultfiles::WriteTextFile(base + ".dis", dis);
  resultfiles::WriteTextFile(base + ".sss", sss);
}

// The surface method's histories for the wall of the heat run: its ".tmp" has 28 steps, so
// the files hold 27 (ages 0.5..13.5 days); the ".dat" names four result points (lift 1's
// elements), and the surface input no bars. Stress of point j at step k: 0.1 j k; crack
// depth 10 k mm.
void WriteSurface(const std::string& base) {
  WriteRegion(base);
  resultfiles::WriteTextFile(base + ".inp", "    1    1    0\r\n");
  std::string hst, hss, hci, hwd, hdp;
  for (int k = 1; k <= 27; ++k) {
    const std::string age = Fixed("%10.3f", 0.5 * k);
    hst += age;
    hci += age;
    for (int j = 1; j <= 4; ++j) {
      hst += Fixed("%10.3f", 0.1 * j * k);
      hci += Fixed("%10.3f", 2.0 + j);
    }
    hst += "\r\n";
    hci += "\r\n";
    hss += age + "\r\n";
    hwd += age + "     0.000\r\n";
    hdp += age + Fixed("%10.1f\r\n", 10.0 * k);
  }
  resultfiles::WriteTextFile(base + ".hst", hst);
  resultfiles::WriteTextFile(base + ".hss", hss);
  resultfiles::WriteTextFile(base + ".hci", hci);
  resultfiles::WriteTextFile(base + ".hwd", hwd);
  resultfiles::WriteTextFile(base + ".hdp", hdp);
}

QColor Palette(int index) { return editors::ToQColor(model::PaletteColor(static_cast<int16_t>(index))); }

}  // namespace

class TestTimeHistory : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> runDir;  // the heat run's project, made once
  std::unique_ptr<testsupport::TempDir> dir;     // each test's copy
  std::unique_ptr<frmMDImain> main;

  std::string Base() const { return dir->file("wall"); }
  std::string File(const char* ext) const { return Base() + ext; }

  frmTimeHistory* Open(const char* item) {
    testsupport::ChooseMenuItem(*main, item);
    frmTimeHistory* w = WaitForWindow<frmTimeHistory>();
    if (w) [&] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
    return w;
  }
  template <class P>
  P* OpenPicker(frmTimeHistory* g, const char* item) {
    g->item(QString::fromUtf8(item))->trigger();
    P* p = testsupport::WaitAndActivate<P>();
    if (p) [&] { QVERIFY(QTest::qWaitForWindowExposed(p)); }();
    if (p) BelongsTo(p, g);
    return p;
  }
  // A picker belongs to the graph that opened it: a window of its own, transient for the
  // graph, so that a click on the graph does not bury it.
  static void BelongsTo(QWidget* picker, QWidget* graph) {
    QVERIFY(picker->isWindow());
    QCOMPARE(picker->parentWidget(), graph);
    QVERIFY(picker->windowHandle() && graph->windowHandle());
    QCOMPARE(picker->windowHandle()->transientParent(), graph->windowHandle());
  }
  static QColor PixelAt(frmTimeHistory* g, double x, double y) {
    const QPointF p = g->canvas()->toPixels(x, y);
    return g->canvas()->image().pixelColor(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
  }
  // True when `colour` is among the pixels within two of (x, y): the lines are two or four
  // pixels wide, and where exactly they fall depends on rounding.
  static bool Near(const QImage& image, QPointF at, QColor colour) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QPoint p(static_cast<int>(std::floor(at.x())) + dx, static_cast<int>(std::floor(at.y())) + dy);
        if (image.rect().contains(p) && image.pixelColor(p) == colour) return true;
      }
    return false;
  }
  static bool Near(frmTimeHistory* g, double x, double y, QColor colour) {
    return Near(g->canvas()->image(), g->canvas()->toPixels(x, y), colour);
  }
  QStringList PopupItems(frmTimeHistory* g) {
    testsupport::ClickAt(g->canvas(), Qt::RightButton, QPointF(40, 40));
    QStringList visible;
    [&] { QTRY_VERIFY(g->popupMenu()->isVisible()); }();
    g->popupMenu()->hide();
    for (QAction* a : g->popupMenu()->actions())
      if (a->isVisible()) visible << a->objectName();
    return visible;
  }
  bool Shown(const std::string& text) {
    for (const platform::ShownMessage& m : ui->messages)
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }
  // Picks with one drag in the node picker and draws the graph.
  void PickAndDraw(frmTimeHistory* g, XY from, XY to, int expected, const char* shot = nullptr) {
    auto* p = OpenPicker<frmNodeSelect>(g, "mnuPlotNode");
    QVERIFY(p);
    Drag(p, from, to);
    QCOMPARE(p->SeriesCount(), expected);
    if (shot) Shot(p, shot);
    p->item("mnuDrawGraph1")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmNodeSelect>());
    QCOMPARE(int(g->series().SeriesCount), expected);
  }

 private slots:
  void initTestCase() {
    ApplyApplicationFont(*qApp);
    runDir = std::make_unique<testsupport::TempDir>();
    model::ResetModel();
    model::InitConstants();
    heattest::WriteDeck(Wall(), runDir->file("wall"));
    QVERIFY(heat::RunThermalAnalysisHeadless(runDir->file("wall"), 0));
    QVERIFY(std::filesystem::exists(runDir->file("wall.tmp")));
  }

  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    for (const auto& f : std::filesystem::directory_iterator(runDir->path()))
      std::filesystem::copy_file(f.path(), dir->path() / f.path().filename());
    main = testsupport::StartMainWindow();
    histories::ConnectHistoryMenus(*main);
    model::Model().BasePath = Base();
    ui->messages.clear();
    ui->inputAnswers.clear();
    ui->fileAnswers.clear();
    ui->inputPrompts.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void temperatureOfTwoNodesDrawnCopiedAndExported() {
    frmTimeHistory* g = Open("mnuFEMThermalTimeHistory");
    QVERIFY(g);
    QVERIFY(ui->messages.empty());
    QCOMPARE(g->loadedMode(), std::string("Temperature"));
    QCOMPARE(int(g->data().StepCount), 28);
    QVERIFY(g->data().Complete);
    // Nothing is drawn before a pick: the background only.
    QCOMPARE(g->canvas()->image().pixelColor(g->canvas()->width() / 2, g->canvas()->height() / 2), QColor(0, 0, 0));
    QCOMPARE(PopupItems(g), (QStringList{"mnuPopupPlotNode", "mnuPopupLine1", "mnuPopupCripBoard", "mnuPopupFileWrite",
                                         "mnuPopupLine2", "mnuPopupPrint"}));
    QVERIFY(!g->item("mnuPlotElement")->isVisible());
    QVERIFY(g->item("mnuLine_0")->isChecked());

    // The picker shows the thermal mesh of its own: the shared model stays empty.
    auto* p = OpenPicker<frmNodeSelect>(g, "mnuPlotNode");
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QStringLiteral("出力する節点(鉄筋)を選択してください。"));
    QCOMPARE(int(p->mesh().NodeCount), 15);
    QCOMPARE(int(model::Model().NodeCount), 0);
    QVERIFY(!model::Model().NodeX.Allocated());
    // Nodes 5 (the middle of lift 1) and 6 (its exposed right side), picked twice; a click
    // and a middle-button release pick nothing more.
    Drag(p, {450, 200}, {1050, 300});
    Drag(p, {1050, 300}, {450, 200});
    testsupport::ClickAt(p->canvas(), Qt::LeftButton, p->canvas()->toPixels(0, 0));
    testsupport::ClickAt(p->canvas(), Qt::MiddleButton, p->canvas()->toPixels(0, 0));
    QCOMPARE(p->SeriesCount(), 2);
    QCOMPARE(p->canvas()->image().pixelColor(p->canvas()->toPixels(500, 250).toPoint()), QColor(0, 255, 0));
    p->item("mnuDrawGraph1")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmNodeSelect>());

    const histories::HistorySeries& s = g->series();
    QCOMPARE(int(s.SeriesCount), 2);
    QCOMPARE(int(s.SeriesPointNo(1)), 5);
    QCOMPARE(int(s.SeriesPointNo(2)), 6);
    const histories::HistoryData& d = g->data();
    QCOMPARE(s.SeriesValue(28, 2), double(d.NodeTemperature(6, 28)));
    // Ages to 14 days: X 0..20 by 2; the temperatures lie between 15 and 80 °C.
    const histories::HistoryAxes& a = g->axes();
    QCOMPARE(a.XAxisMax, 20.0);
    QCOMPARE(a.XGridStep, 2.0);

    // The frame in white, each series in its colour halfway along its widest-apart segment.
    QVERIFY(Near(g, a.XAxisMin, (a.YAxisMin + a.YAxisMax) / 2, QColor(255, 255, 255)));
    QVERIFY(Near(g, (a.XAxisMin + a.XAxisMax) / 2, a.YAxisMax, QColor(255, 255, 255)));
    int widest = 1;
    for (int n = 1; n < 28; ++n)
      if (std::fabs(s.SeriesValue(n, 1) - s.SeriesValue(n, 2)) >
          std::fabs(s.SeriesValue(widest, 1) - s.SeriesValue(widest, 2)))
        widest = n;
    const double tm = (d.ResultTime(widest) + d.ResultTime(widest + 1)) / 2;
    for (int k = 1; k <= 2; ++k) {
      const double ym = (s.SeriesValue(widest, k) + s.SeriesValue(widest + 1, k)) / 2;
      QVERIFY2(Near(g, tm, ym, Palette(k)), qPrintable(QString("series %1").arg(k)));
    }
    QVERIFY(PixelAt(g, a.XAxisMax + (a.XAxisMax - a.XAxisMin) / 8, a.YAxisMin + 1) == QColor(0, 0, 0));

    // The copy is white with a black frame; the screen then shows its own colours again.
    g->item("mnuClipBoard")->trigger();
    const QImage copy = QGuiApplication::clipboard()->image();
    QCOMPARE(copy.size(), g->canvas()->image().size());
    QCOMPARE(copy.pixelColor(2, 2), QColor(255, 255, 255));
    QVERIFY(Near(copy, g->canvas()->toPixels(a.XAxisMin, (a.YAxisMin + a.YAxisMax) / 2), QColor(0, 0, 0)));
    QCOMPARE(g->canvas()->image().pixelColor(2, 2), QColor(0, 0, 0));
    // With reversed colours chosen, they stay after a copy (and the item stays checked).
    g->item("mnuReverse")->trigger();
    QVERIFY(g->item("mnuReverse")->isChecked());
    QCOMPARE(g->canvas()->image().pixelColor(2, 2), QColor(255, 255, 255));
    g->item("mnuPopupCripBoard")->trigger();
    QCOMPARE(int(model::Model().ReverseColours), -1);
    QVERIFY(g->item("mnuReverse")->isChecked());
    QCOMPARE(g->canvas()->image().pixelColor(2, 2), QColor(255, 255, 255));
    g->item("mnuReverse")->trigger();

    // The numbers: two series of steps 1..28; the project's base path stays.
    ui->fileAnswers = {dir->file("graph.txt")};
    g->item("mnuFileWrite")->trigger();
    QCOMPARE(model::Model().BasePath, Base());
    const std::vector<std::string> lines = testsupport::CrlfLines(testsupport::ReadBytes(dir->file("graph.txt")));
    QCOMPARE(int(lines.size()), 29);
    QCOMPARE(lines[0], std::string("Step No.   Day       Node.  5    Node.  6"));
    // Step 1 is twelve hours after the start.
    QCOMPARE(lines[1],
             Fixed("%5.0f%10.2f", 1, 0.5) + Fixed("%12.2f%12.2f", d.NodeTemperature(5, 1), d.NodeTemperature(6, 1)));
    QCOMPARE(lines[28].substr(0, 15), std::string("   28     14.00"));

    // The print item only explains.
    ui->messages.clear();
    g->item("mnuPrint")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t(1));
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Information);
    QVERIFY(ui->messages[0].text.rfind("印刷機能は、現在サポ－トされておりません。\r\r", 0) == 0);

    g->item("mnuEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmTimeHistory>());
  }

  void fiveTemperatureSeriesAndTypedAxes() {
    frmTimeHistory* g = Open("mnuFEMThermalTimeHistory");
    QVERIFY(g);
    // The middle column: nodes 2, 5, 8 of lift 1 and 11, 14 of lift 2 (no value before day 5).
    PickAndDraw(g, {450, -50}, {550, 1050}, 5, "hist_node_picker");
    QCOMPARE(int(g->series().SeriesPointNo(5)), 14);
    QCOMPARE(g->series().SeriesValue(9, 4), 0.0);
    QVERIFY(g->series().SeriesValue(10, 4) > 0);
    for (int k = 1; k <= 5; ++k) QCOMPARE(int(g->lastPlot().series[k - 1].marker), (k - 1) % 4);
    Shot(g, "hist_temperature_five");

    // Typed axes: X 2..12 every day, Y 15..65 every 5 °C; a step that would draw more than a
    // thousand lines is asked for again.
    ui->inputAnswers = {"2", "12", "0.001", "1"};
    g->item("mnuXaxis")->trigger();
    ui->inputAnswers = {"15", "65", "5"};
    g->item("mnuYaxis")->trigger();
    const histories::HistoryAxes& a = g->axes();
    QCOMPARE(a.XAxisMin, 2.0);
    QCOMPARE(a.XAxisMax, 12.0);
    QCOMPARE(a.XGridStep, 1.0);
    QCOMPARE(a.YAxisMax, 65.0);
    QCOMPARE(ui->inputPrompts.size(), std::size_t(7));
    QVERIFY(Near(g, 2, 40, QColor(255, 255, 255)));
    // The X label ends under the right half of the frame, measured from the axis minimum
    // (2 + 1.3 x 10 / 2 = 8.5), not from the origin (6.5).
    double labelEnd = 0;
    for (const editors::DrawCommand& c : g->lastPlot().axes.Commands())
      if (c.text == "経過日数（day）") labelEnd = c.x1;
    QVERIFY(std::fabs(labelEnd - 8.5) < 1e-5);  // the zoom factor is single precision
    Shot(g, "hist_typed_axes");
    // "ＬＩＮＥ表示" keeps the typed axes.
    g->item("mnuLine_1")->trigger();
    QVERIFY(!g->item("mnuLine_0")->isChecked());
    QCOMPARE(g->lastPlot().series[0].markers.size(), std::size_t(0));
    QCOMPARE(a.XAxisMin, 2.0);
    g->item("mnuAutoAxis")->trigger();
    QCOMPARE(a.XAxisMin, 0.0);
  }

  void pickerMarksClearedByClearingAndActivation() {
    frmTimeHistory* g = Open("mnuFEMThermalTimeHistory");
    QVERIFY(g);
    auto* p = OpenPicker<frmNodeSelect>(g, "mnuPlotNode");
    QVERIFY(p);
    Drag(p, {-50, -50}, {1050, 50});
    QCOMPARE(p->SeriesCount(), 3);
    p->item("mnuClear1")->trigger();
    QCOMPARE(p->SeriesCount(), 0);
    // A middle-button release does not bring the last band's picks back.
    testsupport::ClickAt(p->canvas(), Qt::MiddleButton, QPointF(30, 30));
    QCOMPARE(p->SeriesCount(), 0);
    Drag(p, {-50, -50}, {1050, 50});
    p->item("mnuNodeNo")->trigger();
    QVERIFY(p->item("mnuNodeNo")->isChecked());
    testsupport::Activate(g);
    testsupport::Activate(p);
    QTRY_COMPARE(p->SeriesCount(), 0);
    QVERIFY(!p->item("mnuNodeNo")->isChecked());
    p->item("mnuDrawGraph2")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmNodeSelect>());
    QCOMPARE(int(g->series().SeriesCount), 0);
    // The empty graph: the frame over 0..1.
    QCOMPARE(g->axes().YAxisMax, 1.0);
    QVERIFY(g->lastPlot().drawn);
  }

  void anotherItemWhileOpenReloadsOrDiscards() {
    WriteCP(Base());
    frmTimeHistory* g = Open("mnuFEMThermalTimeHistory");
    QVERIFY(g);
    PickAndDraw(g, {450, 200}, {1050, 300}, 2);
    auto* p = OpenPicker<frmNodeSelect>(g, "mnuPlotNode");
    QVERIFY(p);

    // The CP crack index: read afresh in the same window, the old picker gone.
    testsupport::ChooseMenuItem(*main, "mnuCPMStressCrackIndex");
    QTRY_VERIFY(!FindOpenWindow<frmNodeSelect>());
    QCOMPARE(FindOpenWindow<frmTimeHistory>(), g);
    QVERIFY(ui->messages.empty());
    QCOMPARE(g->loadedMode(), std::string("CPMCrackIndex"));
    QCOMPARE(int(g->series().SeriesCount), 0);
    QCOMPARE(int(g->data().StepCount), kRecords);
    QCOMPARE(g->canvas()->image().pixelColor(2, 2), QColor(0, 0, 0));
    QVERIFY(!g->lastPlot().drawn);

    // Nodes 1 and 2 of the region mesh, from the picker of the new mode.
    PickAndDraw(g, {-50, -50}, {600, 50}, 2);
    const histories::HistorySeries& s = g->series();
    // Node 2 at record 3: 0.6 + 6 / (1 + 0.3 x 2 x 3) = 2.742857, written "2.743".
    QCOMPARE(s.SeriesValue(3, 2), double(2.743f));
    // Crack indices reach 6.6: the axis stops at 5, steps of 1.
    QCOMPARE(g->axes().YAxisMax, 5.0);
    QCOMPARE(g->axes().YGridStep, 1.0);
    QVERIFY(Near(g, 4.5, (CrackIndex(1, 4) + CrackIndex(1, 5)) / 2, Palette(1)));
    Shot(g, "hist_cp_crack_index");
    // Typed crack-index axes go back to 0..5 at the next redraw.
    ui->inputAnswers = {"1", "10", "2"};
    g->item("mnuYaxis")->trigger();
    QCOMPARE(g->axes().YAxisMax, 10.0);
    g->item("mnuLine_2")->trigger();
    QCOMPARE(g->axes().YAxisMax, 5.0);
    QCOMPARE(g->axes().YAxisMin, 0.0);

    // A method without results: the message, and no window left with another mode's data.
    testsupport::ChooseMenuItem(*main, "mnuHybridCPCrackWidth");
    QTRY_VERIFY(!FindOpenWindow<frmTimeHistory>());
    QVERIFY(Shown("ファイルが見つかりません。"));
  }

  void hybridSteelStressOffersTheBarPickerOnly() {
    WriteHybrid(Base());
    frmTimeHistory* g = Open("mnuHybridCPSteelTimeHistory");
    QVERIFY(g);
    QVERIFY(ui->messages.empty());
    QCOMPARE(PopupItems(g).mid(0, 2), (QStringList{"mnuPopupPlotNode", "mnuPopupLine1"}));
    QVERIFY(!g->item("mnuPlotElement")->isVisible());
    QVERIFY(!g->item("mnuSurfaceDepth")->isVisible());
    // A band over every node and bar 1 marks the bar only.
    PickAndDraw(g, {-50, -50}, {400, 600}, 1);
    QCOMPARE(int(g->series().SeriesPointNo(1)), 1);
    QCOMPARE(g->series().SeriesValue(kRecords - 1, 1), 10.0 * (kRecords - 1));
    QCOMPARE(int(g->data().StepCount), kRecords);
  }

  void surfaceCrackDepthAndTheElementPicker() {
    WriteSurface(Base());
    frmTimeHistory* g = Open("mnuSurfaceCrackDepth");
    QVERIFY(g);
    QVERIFY(ui->messages.empty());
    QCOMPARE(int(g->data().StepCount), 27);
    QVERIFY(!g->item("mnuPlotNode")->isVisible());
    QVERIFY(!g->item("mnuPlotElement")->isVisible());
    QVERIFY(PopupItems(g).contains("mnuSurfaceDepth"));
    g->item("mnuSurfaceDepth")->trigger();
    QCOMPARE(int(g->series().SeriesCount), 1);
    QCOMPARE(g->series().SeriesValue(27, 1), 270.0);
    // Depths to 270 mm: 0..280 by 28; the legend has its line and marker but no text.
    QCOMPARE(g->axes().YAxisMin, 0.0);
    QCOMPARE(g->axes().YAxisMax, 280.0);
    for (const editors::DrawCommand& c : g->lastPlot().legend.Commands())
      QVERIFY(c.kind != editors::DrawCommand::Kind::Text);
    QVERIFY(Near(g, 6.75, 135, Palette(1)));  // halfway between steps 13 and 14

    // The concrete stress of the same method: elements picked whole.
    testsupport::ChooseMenuItem(*main, "mnuSurfaceTimeHistory");
    QTRY_COMPARE(g->loadedMode(), std::string("SurfaceStress"));
    QVERIFY(!g->item("mnuPlotNode")->isVisible());
    QVERIFY(g->item("mnuPlotElement")->isVisible());
    auto* p = OpenPicker<frmElementSelect>(g, "mnuPlotElement");
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QStringLiteral("出力する要素を選択してください。"));
    QCOMPARE(int(p->mesh().ElementCount), 2);
    Drag(p, {-50, -50}, {990, 550});  // element 2 reaches x = 1000
    QCOMPARE(p->SeriesCount(), 1);
    QCOMPARE(p->canvas()->image().pixelColor(p->canvas()->toPixels(250, 0).toPoint()), QColor(0, 255, 0));
    Drag(p, {1000, 500}, {500, 0});
    QCOMPARE(p->SeriesCount(), 2);
    p->item("mnuDrawGraph2")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmElementSelect>());
    QCOMPARE(int(g->series().SeriesCount), 2);
    QCOMPARE(int(g->series().SeriesPointNo(2)), 2);
    QCOMPARE(g->series().SeriesValue(3, 2), double(0.6f));  // 0.1 x 2 x 3
  }

  void barViewStoresNothing() {
    WriteRegion(Base());
    model::Model().HistoryMode = "HybridSteelDraw";
    auto* p = frmNodeSelect::OpenWithoutGraph(main.get());
    QVERIFY(QTest::qWaitForWindowExposed(p));
    QCOMPARE(p->windowTitle(), QStringLiteral("鉄筋番号確認画面"));
    QCOMPARE(int(p->mesh().BarCount), 2);
    Drag(p, {-50, -50}, {600, 50});
    QCOMPARE(p->SeriesCount(), 2);  // nodes 1 and 2
    Shot(p, "hist_bar_view");
    p->item("mnuDrawGraph1")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmNodeSelect>());
    QVERIFY(!FindOpenWindow<frmTimeHistory>());
  }

  void aLongHistoryPaintsTheSameOnSeveralThreads() {
    // 12 series of 5000 steps whose values wander over the whole frame, with gaps (zeros),
    // so that lines, joins, markers and band edges all meet.
    histories::HistoryData d;
    d.LoadedMode = "CPMStress";
    d.StepCount = 5000;
    d.ResultTime.ReDim(5000);
    for (int k = 1; k <= 5000; ++k) d.ResultTime(k) = 0.01 * k;
    histories::HistorySeries s;
    s.Reset(5000, 12);
    for (int j = 1; j <= 12; ++j) {
      s.SeriesPointNo(j) = static_cast<int16_t>(j);
      for (int k = 1; k <= 5000; ++k)
        s.SeriesValue(k, j) = k % 997 < 20 ? 0.0 : 5 + 4 * std::sin(0.003 * k * j) + 0.3 * std::sin(0.7 * k);
    }
    histories::HistoryAxes a;
    const histories::HistoryModeRow* row = histories::FindHistoryMode("CPMStress");
    histories::TimeHistoryIni(d, s, row, a);
    histories::PlotSurface surface;
    surface.fontSize = 9;
    const histories::HistoryPlot plot = histories::DrawPlot(d, s, row, a, histories::LineStyle::DotAndLine, surface);
    QImage one(701, 517, QImage::Format_RGB32), many(701, 517, QImage::Format_RGB32);
    histories::PaintHistoryPlot(one, plot, QFont(), 1);
    histories::PaintHistoryPlot(many, plot, QFont(), 5);
    QCOMPARE(many, one);
    // Something was drawn in every series' colour.
    for (int j = 1; j <= 5; ++j) {
      bool found = false;
      for (int y = 0; y < one.height() && !found; y += 1)
        for (int x = 0; x < one.width() && !found; ++x) found = one.pixelColor(x, y) == Palette(j);
      QVERIFY(found);
    }
  }

  void damagedFiles() {
    // A temperature history cut short: the box, then a window with the steps read.
    const std::string tmp = testsupport::ReadBytes(File(".tmp"));
    testsupport::WriteBytes(File(".tmp"), tmp.substr(0, tmp.size() / 2));
    frmTimeHistory* g = Open("mnuFEMThermalTimeHistory");
    QVERIFY(g);
    QCOMPARE(ui->messages.size(), std::size_t(1));
    QVERIFY(ui->messages[0].text.rfind("Error Number =  ", 0) == 0);
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    QVERIFY(!g->data().Complete);
    QVERIFY(g->data().NodeTemperature(5, 3) > 0);
    PickAndDraw(g, {450, 200}, {550, 300}, 1);
    QVERIFY(g->lastPlot().drawn);
    g->close();
    QTRY_VERIFY(!FindOpenWindow<frmTimeHistory>());

    // A CP stress history cut short: a message naming the file, and no window.
    WriteCP(Base());
    const std::string pst = testsupport::ReadBytes(File(".pst"));
    testsupport::WriteBytes(File(".pst"), pst.substr(0, pst.size() / 2));
    ui->messages.clear();
    testsupport::ChooseMenuItem(*main, "mnuCPMStressTimeHistory");
    QTest::qWait(50);
    QVERIFY(!FindOpenWindow<frmTimeHistory>());
    QVERIFY(Shown(".pst"));
  }
};

QTEST_MAIN(TestTimeHistory)
#include "tst_time_history.moc"
