// The restraint dialog from the main window: the coefficients typed on some lift pages and
// taken from the chart calculator on another, checked and written; the calculator's slab
// options, its refusal without charts, and the surface chain's files.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "app/restraint_charts.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "stressinput/flat_charts.h"
#include "stressinput/frmCalcRNRM.h"
#include "stressinput/frmExternal.h"
#include "stressinput/frmRNRM.h"
#include "stressinput/qt_cp_menu.h"
#include "stressinput/restraint_charts_calc.h"
#include "stressinput/restraint_input.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

using testsupport::Click;
using testsupport::Get;
using testsupport::Type;
using workflow::FindOpenWindow;

namespace {

// With VARDELO_SCREENSHOT_DIR set (run under a real X server), windows are saved there.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("VARDELO_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromUtf8(name) + ".png");
}

}  // namespace

class TestRestraintDialogs : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir->file("p") + ext; }
  QStringList Lines(const char* ext) const {
    QStringList out;
    for (const std::string& l : testsupport::CrlfLines(testsupport::ReadBytes(File(ext))))
      out << QString::fromStdString(l);
    return out;
  }

  frmRNRM* OpenFromMenu(const char* item) {
    main->menuAction(QString::fromUtf8(item))->setEnabled(true);
    testsupport::ChooseMenuItem(*main, item);
    return testsupport::WaitAndActivate<frmRNRM>();
  }

  void TypeLift(frmRNRM* w, int page, const char* rn, const char* rm1, const char* rm2) {
    w->SSTab1()->setCurrentIndex(page);
    Type(w->txtRN(page), rn);
    Type(w->txtRM1(page), rm1);
    Type(w->txtRM2(page), rm2);
  }

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }

  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    main = testsupport::StartMainWindow();
    stressinput::ConnectCPMenus(*main);
    model::Model().BasePath = File("");
    // A region of three lifts placed at steps 1, 1 and 2; no nodes needed here.
    testsupport::WriteBytes(File(".cm"), "3\r\n2\r\n1\r\n1\r\n2\r\n0\r\n0\r\n");
    testsupport::WriteBytes(File(".-pt"), "1\r\n2\r\n");
    testsupport::WriteBytes(File(".bar"), "1, 100.0, 200.0, 387.0\r\n2, 300.0, 200.0, 387.0\r\n");
    testsupport::FlatCharts();
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseTopLevelWindows();
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void cpChainTypesAndCalculatesTheLifts() {
    QPointer<frmRNRM> w = OpenFromMenu("mnuCPMFixCondition");
    QVERIFY(w);
    QCOMPARE(model::Model().InputMode, std::string("RNRM"));
    QCOMPARE(model::Model().LiftCount, 3);
    QVERIFY(main->menuAction(QStringLiteral("mnuCPMCalcStart"))->isEnabled());
    QCOMPARE(w->SSTab1()->tabText(9), QStringLiteral("リフト１０"));
    for (int i = 0; i < frmRNRM::kPages; ++i) QCOMPARE(w->SSTab1()->isTabEnabled(i), i < 3);

    TypeLift(w, 0, "1.0", "0.5", "0.25");
    // Enter walks the boxes and on to the next page.
    QTest::keyClick(w->txtRM2(0), Qt::Key_Return);
    QCOMPARE(w->SSTab1()->currentIndex(), 1);

    // Lift 2 from the calculator (wall, first lift): the slab options are not offered.
    Click(w, "cmdCalcR_1");
    QPointer<frmCalcRNRM> calc = testsupport::WaitAndActivate<frmCalcRNRM>();
    QVERIFY(calc);
    Shot(w, "rnrm_frmRNRM");
    QVERIFY(!calc->Option1()->isVisibleTo(calc));
    platform::FlexGrid* chart = calc->MSFlexGrid1(0);
    QCOMPARE(chart->Cols(), 28);  // 27 breakpoints and the Ec/Er column
    QCOMPARE(chart->Rows(), 27);
    QCOMPARE(chart->TextMatrix(0, 0), QStringLiteral("Ec/Er"));
    QCOMPARE(chart->TextMatrix(0, 27), QStringLiteral("54"));
    QCOMPARE(chart->TextMatrix(26, 0), QStringLiteral("0"));
    QCOMPARE(calc->MSFlexGrid1(2)->TextMatrix(1, 1), QStringLiteral("0.70"));
    // The L/H row and the Ec/Er column are the grid's headers: still in sight with the last
    // values scrolled into view.
    chart->scrollToItem(chart->item(25, 26));
    QVERIFY(chart->rowAt(0) > 0 && chart->columnAt(0) > 0);
    QVERIFY(chart->horizontalHeader()->isVisible() && chart->verticalHeader()->isVisible());
    Type(calc->txtLH(), "3");
    Type(calc->txtEcEr(), "10");
    Click(calc, "cmdCalc");
    QCOMPARE(calc->txtRNRM(0)->text(), QStringLiteral("0.50"));
    QCOMPARE(calc->txtRNRM(1)->text(), QStringLiteral("0.60"));
    QCOMPARE(calc->txtRNRM(2)->text(), QStringLiteral("0.70"));
    Shot(calc, "rnrm_frmCalcRNRM");
    Click(calc, "cmdOK");
    QTRY_VERIFY(!calc);
    QCOMPARE(w->txtRM1(1)->text(), QStringLiteral("0.60"));

    // Lift 3 left half-typed: OK refuses with the empty-box message and writes nothing.
    TypeLift(w, 2, "2.2", "-0.1", "");
    Click(w, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text, std::string(stressinput::kRestraintEmptyMessage));
    QVERIFY(!std::filesystem::exists(File(".-pr")));
    Type(w->txtRM2(2), "0");
    Click(w, "cmdOK");
    QTRY_VERIFY(!w);
    QCOMPARE(Lines(".-pr"), (QStringList{"      1.00      0.50      0.25", "      0.50      0.60      0.70",
                                         "      2.20     -0.10      0.00"}));
  }

  void slabOptionsSwitchWithoutRecalculating() {
    model::Model().LiftCount = 2;
    QPointer<frmRNRM> w = frmRNRM::Open(main.get());
    w->SSTab1()->setCurrentIndex(1);
    Click(w, "cmdCalcR_0");
    QPointer<frmCalcRNRM> calc = testsupport::WaitAndActivate<frmCalcRNRM>();
    QVERIFY(calc->Option1()->isVisibleTo(calc) && calc->Option1()->isChecked());
    calc->Option2()->click();  // before any calculation: nothing
    QCOMPARE(calc->txtRNRM(0)->text(), QString());
    Type(calc->txtLH(), "25");
    Type(calc->txtEcEr(), "10");
    Click(calc, "cmdCalc");
    // RN from the chart times 0.8; RM1 and RM2 by the slab rule beyond L/H 20.
    QCOMPARE(calc->txtRNRM(0)->text(), QStringLiteral("0.40"));
    QCOMPARE(calc->txtRNRM(1)->text(), QStringLiteral("0.80"));
    QCOMPARE(calc->txtRNRM(2)->text(), QStringLiteral("0.80"));
    Shot(calc, "rnrm_frmCalcRNRM_slab");
    calc->Option1()->click();
    QCOMPARE(calc->txtRNRM(0)->text(), QStringLiteral("0.50"));
    QCOMPARE(calc->txtRNRM(2)->text(), QStringLiteral("1.00"));
    // Beyond the slab's RN chart (L/H 42): refused, and no value left standing.
    Type(calc->txtLH(), "43");
    Click(calc, "cmdCalc");
    QCOMPARE(ui->messages.back().text, std::string(stressinput::kLHOutOfChartMessage));
    QCOMPARE(calc->txtRNRM(0)->text(), QString());
    Click(calc, "cmdCancel");
    QTRY_VERIFY(!calc);
    QCOMPARE(w->txtRN(1)->text(), QString());
  }

  void withoutChartsTheCalculatorRefusesAndTheDialogStillWorks() {
    app::PrepareRestraintCharts(model::Model());
    model::Model().LiftCount = 1;
    QPointer<frmRNRM> w = frmRNRM::Open(main.get());
    Click(w, "cmdCalcR_2");
    QPointer<frmCalcRNRM> calc = testsupport::WaitAndActivate<frmCalcRNRM>();
    Type(calc->txtLH(), "3");
    Type(calc->txtEcEr(), "10");
    Click(calc, "cmdCalc");
    QCOMPARE(ui->messages.back().text, std::string(stressinput::kChartsNotLoadedMessage));
    QCOMPARE(calc->txtRNRM(0)->text(), QString());
    Click(calc, "cmdCancel");
    TypeLift(w, 0, "1", "1", "1");
    model::Model().InputMode = "RNRM";
    Click(w, "cmdOK");
    QTRY_VERIFY(!w);
    QCOMPARE(Lines(".-pr"), QStringList{"      1.00      1.00      1.00"});
  }

  void moreLiftsThanPagesAreRefused() {
    model::Model().LiftCount = 11;
    QVERIFY(!frmRNRM::Open(main.get()));
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(!FindOpenWindow<frmRNRM>());
  }

  void surfaceChainWritesRestraintAndInput() {
    QPointer<frmRNRM> w = OpenFromMenu("mnuSurfaceFixedCondition");
    QCOMPARE(model::Model().InputMode, std::string("SurfaceRNRM"));
    TypeLift(w, 0, "1", "1", "1");
    TypeLift(w, 1, "0.5", "0.5", "0.5");
    TypeLift(w, 2, "0.95", "0.4", "0.3");
    Click(w, "cmdOK");
    QTRY_VERIFY(!w);
    QCOMPARE(Lines(".s03").size(), 3);
    const QStringList inp = Lines(".inp");
    QCOMPARE(inp.size(), 8);  // six lines and the two bars
    QCOMPARE(inp[1], QStringLiteral("    2"));
    QCOMPARE(inp[5], QStringLiteral("     9.5E-01     4.0E-01     3.0E-01"));
    QCOMPARE(inp[7], QStringLiteral("    2          300.0          200.0          387.0"));
  }

  void helpShowsThePictureAndTheMessage() {
    model::Model().LiftCount = 1;
    QPointer<frmRNRM> w = frmRNRM::Open(main.get());
    w->mnuHelp_Click();
    QVERIFY(FindOpenWindow<frmExternal>());
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(ui->messages[0].text).contains(QStringLiteral("Ec：材齢28")));
    Shot(FindOpenWindow<frmExternal>(), "rnrm_frmExternal");
  }
};

QTEST_MAIN(TestRestraintDialogs)
#include "tst_restraint_dialogs.moc"
