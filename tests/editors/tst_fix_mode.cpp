// The restraint mode of the attribute editor over a small crack-analysis grid (5 rows of 3
// nodes, 50 cm apart across and 40 cm up), as the main window's "拘束条件" opens it: nodes
// chosen by rubber band, their direction given in "固定条件の設定", the support symbols on
// the picture, and "終了" writing the restrained mesh. Then the temperature-data items of the
// "InputThermalData" mode.
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>

#include "app/qt_appfont.h"
#include "editors/boundary_modes.h"
#include "editors/crack_mesh_fixture.h"
#include "editors/frmBoundary.h"
#include "editors/frmFixedCondition.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using editorstest::CrackGrid;
using testsupport::Activate;
using testsupport::Click;
using testsupport::Drag;
using testsupport::FromPopup;
using testsupport::RightClick;
using testsupport::XY;
using workflow::FindOpenWindow;

class TestFixMode : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;
  std::vector<std::pair<std::string, bool>> enabled;
  std::string base;

  // The crack grid in the current mesh, as the main window's handler copies it.
  void ShowGrid(const CrackGrid& grid) {
    model::ThermalMesh& m = model::Model();
    const int p = grid.PerRow();
    m.NodeCount = static_cast<int16_t>(grid.Nodes());
    m.ElementCount = static_cast<int16_t>(grid.Quads());
    for (int n = 1; n <= grid.Nodes(); ++n) {
      m.NodeX(n) = grid.dx * ((n - 1) % p);
      m.NodeY(n) = grid.dy * ((n - 1) / p);
    }
    const std::vector<CrackGrid::Element> table = grid.ElementTable();
    for (int e = 1; e <= grid.Quads(); ++e) {
      for (int k = 1; k <= 4; ++k) m.ElementNodes(e, k) = static_cast<int16_t>(table[e - 1].node[k - 1]);
      m.ElementNodes(e, 0) = static_cast<int16_t>(table[e - 1].material);
    }
  }

  frmBoundary* OpenEditor(const char* mode) {
    model::Model().InputMode = mode;
    frmBoundary::Open(nullptr);
    return testsupport::WaitAndActivate<frmBoundary>();
  }

  // Gives the nodes inside the band a direction through the dialog.
  void Restrain(frmBoundary* w, XY from, XY to, const char* option) {
    Drag(w, from, to);
    auto* d = FromPopup<frmFixedCondition>(w, "mnuFix");
    QVERIFY(d);
    auto* ok = d->findChild<QPushButton*>("cmdOK");
    QVERIFY(!ok->isEnabled());
    d->findChild<QRadioButton*>(option)->click();
    QVERIFY(ok->isEnabled());
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmFixedCondition>());
    Activate(w);
  }

  // True when a pixel within one of the model point has the colour (thin lines fall on
  // either side of a rounded pixel).
  bool ColourNear(frmBoundary* w, double x, double y, const QColor& colour) const {
    const QImage& image = w->canvas()->image();
    const QPoint p = w->canvas()->toPixels(x, y).toPoint();
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (image.pixelColor(p + QPoint(dx, dy)) == colour) return true;
    return false;
  }

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }

  void init() {
    editorstest::FreshModel();
    dir = std::make_unique<testsupport::TempDir>();
    base = dir->file("wall");
    model::Model().BasePath = base;
    enabled.clear();
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { enabled.emplace_back(std::string(item), on); });
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseTopLevelWindows();
    workflow::SetMenuEnabler(nullptr);
    dir.reset();
  }

  void theDialogWaitsForADirection() {
    auto* d = testsupport::ShowDialog<frmFixedCondition>();
    QCOMPARE(d->windowTitle(), QStringLiteral("固定条件の設定"));
    QCOMPARE(d->size(), QSize(296, 206));
    QCOMPARE(d->font().pointSize(), 12);
    QCOMPARE(d->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    for (const char* name : {"optX", "optY", "optXY"}) QVERIFY(!d->findChild<QRadioButton*>(name)->isChecked());
    QCOMPARE(QApplication::focusWidget(), d->findChild<QRadioButton*>("optX"));
    QCOMPARE(d->findChild<QRadioButton*>("optXY")->text(), QStringLiteral("Ｘ，Ｙ方向固定"));
    QVERIFY(!d->findChild<QPushButton*>("cmdOK")->isEnabled());
    // One direction at a time.
    d->findChild<QRadioButton*>("optX")->click();
    d->findChild<QRadioButton*>("optXY")->click();
    QVERIFY(!d->findChild<QRadioButton*>("optX")->isChecked());
    QVERIFY(d->findChild<QPushButton*>("cmdOK")->isEnabled());
    QPointer<frmFixedCondition> gone(d);
    Click(d, "cmdCancel");
    QTRY_VERIFY(gone.isNull());
  }

  void restraintsByRubberBandToTheRestrainedMesh() {
    const CrackGrid grid;
    grid.Write(base);
    ShowGrid(grid);
    frmBoundary* w = OpenEditor("Fix");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("固定条件の設定"));
    QCOMPARE(RightClick(w), (QStringList{"mnuFix", "Line4", "mnuFixEdit", "Line6", "mnuZoom"}));

    // The bottom row fixed in X, then in X and Y; the left column in X.
    Restrain(w, {-10, -10}, {110, 10}, "optX");
    QCOMPARE(model::Model().NodeSupport(2), int16_t{1});
    Restrain(w, {-10, -10}, {110, 10}, "optXY");
    Restrain(w, {-10, 30}, {10, 170}, "optY");
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.NodeSupport(2), int16_t{3});
    QCOMPARE(m.NodeMark(2), int16_t{2});
    QCOMPARE(m.NodeSupport(1), int16_t{3});  // the column's band starts above the corner
    QCOMPARE(m.NodeSupport(4), int16_t{2});
    QCOMPARE(m.NodeMark(4), int16_t{1});

    // Cancel after a band changes nothing.
    Drag(w, {40, 70}, {60, 90});
    auto* d = FromPopup<frmFixedCondition>(w, "mnuFix");
    QVERIFY(d);
    Click(d, "cmdCancel");
    QTRY_VERIFY(!FindOpenWindow<frmFixedCondition>());
    QCOMPARE(m.NodeMark(5), int16_t{0});

    // The symbols in green (r = range / 150): node 3 (X and Y) has its triangle's base 4r
    // below it and no bar; node 7 (Y) has the bar 6r below it as well.
    Activate(w);
    w->DrawElementMesh();
    const double r = m.DrawingRange / 150;
    const QColor green(0, 255, 0);
    QVERIFY(ColourNear(w, 100, -4 * r, green));
    QVERIFY(!ColourNear(w, 100, -6 * r, green));
    QVERIFY(ColourNear(w, 0, 80 - 6 * r, green));

    w->findChild<QAction*>("MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QVERIFY(std::filesystem::exists(base + ".nes"));
    QCOMPARE(m.SupportedNodeCount, int16_t{7});  // 1, 2, 3, 4, 7, 10, 13
    QCOMPARE(enabled, (std::vector<std::pair<std::string, bool>>{{"mnuFEMMaterial", true}}));
  }

  void aFailedEndKeepsTheEditorOpen() {
    const CrackGrid grid;
    ShowGrid(grid);  // no mesh files on disk
    frmBoundary* w = OpenEditor("Fix");
    QVERIFY(w);
    Restrain(w, {-10, -10}, {10, 10}, "optX");
    w->findChild<QAction*>("MeshEnd")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(FindOpenWindow<frmBoundary>());
    QVERIFY(enabled.empty());
    QCOMPARE(model::Model().NodeMark(1), int16_t{1});
  }

  void theTemperatureItemsCloseOnlyOnceWritten() {
    CrackGrid grid;
    grid.newLayers = 0;
    grid.steps = 1;
    grid.Write(base);
    editorstest::SetGridMesh(2, 3, 1000, 500);
    testsupport::WriteBytes(base + ".stp", editorstest::StepTableHead(1, {{0, 12}}));
    testsupport::WriteBytes(base + ".del", editorstest::IncrementRecord(1, std::vector<double>(12, 2.0)));
    frmBoundary* w = OpenEditor("InputThermalData");
    QVERIFY(w);
    QCOMPARE(RightClick(w), (QStringList{"mnuInputThermalData", "Line7", "mnuZoom"}));
    for (const char* item : {"mnuInputThermalAverage", "mnuInputThermalAll"}) QVERIFY(w->popupItem(item)->isVisible());
    // No node selected: the averaging is refused and the window stays.
    w->popupItem("mnuInputThermalAverage")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(FindOpenWindow<frmBoundary>());
    QVERIFY(!std::filesystem::exists(base + ".dt"));
    // The left column selected: written, the window closes.
    Drag(w, {-100, -100}, {100, 1600});
    w->popupItem("mnuInputThermalAverage")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QCOMPARE(testsupport::ReadBytes(base + ".dt"),
             std::string("    2.00    2.00    2.00    2.00    2.00    2.00    2.00\r\n"));
    QCOMPARE(enabled, (std::vector<std::pair<std::string, bool>>{{"mnuFEMCalcStart", true}}));

    // The nodes as they are, from a new opening.
    enabled.clear();
    w = OpenEditor("InputThermalData");
    w->popupItem("mnuInputThermalAll")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QCOMPARE(enabled, (std::vector<std::pair<std::string, bool>>{{"mnuFEMCalcStart", true}}));
  }
};

QTEST_MAIN(TestFixMode)
#include "tst_fix_mode.moc"
