// The ambient-temperature dialog and the per-step list driven through their controls from
// the main window's "外気温": the places and the preview, the range warnings, the modes, OK
// and "マニュアル設定" with the list they open, editing the list and its OK.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/frmMDImain.h"
#include "conditions/ambient_input.h"
#include "conditions/column_project.h"
#include "conditions/frmAmbient.h"
#include "conditions/frmAmbientList.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

using testsupport::Choose;
using testsupport::Click;
using testsupport::Get;
using testsupport::Type;
using testsupport::TypeIntoCell;
using workflow::FindOpenWindow;

class TestAmbientDialog : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  std::unique_ptr<frmMDImain> main;
  QPointer<frmAmbient> w;

  QLineEdit* Box(const char* name) { return Get<QLineEdit>(w, name); }
  QComboBox* Places() { return Get<QComboBox>(w, "cboPlace"); }
  int PlaceIndex(const char* name) { return Places()->findText(QString::fromUtf8(name)); }
  model::ThermalMesh& M() { return model::Model(); }

  // "開く " of the column project, then "外気温".
  void OpenProjectAndAmbient(const testsupport::ColumnProject& project = {}) {
    project.WriteTo(dir);
    ui->fileAnswers.push_back(dir.file("p.dat"));
    main->menuAction("mnuFileOpen")->trigger();
    QCOMPARE(M().BasePath, dir.file("p"));
    main->menuAction("mnuAmbient")->trigger();
    QTRY_VERIFY((w = FindOpenWindow<frmAmbient>()) != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(w));
  }

  // A step calendar of this run whose lift 1 was placed on the given day, and the dialog.
  void CalendarAndAmbient(int year, int month, int day) {
    model::ThermalMesh& m = M();
    m.BasePath = dir.file("p");
    m.StepCount = 2;
    m.LiftCount = 1;
    m.LiftPlacingDate.ReDim(2);
    m.LiftPlacingDate(1) = platform::DateSerial(year, month, day);
    m.LiftPlacingDate(2) = m.LiftPlacingDate(1) + 2;
    m.StepHours.ReDim(m.MaxSteps);
    m.StepDate.ReDim(m.MaxSteps);
    for (int k = 0; k <= 2; ++k) {
      m.StepHours(k) = 12.0 * k;
      m.StepDate(k) = m.LiftPlacingDate(1) + k * 0.5;
    }
    m.StepDateBasePath = m.BasePath;
    // as accepting the step list leaves it
    main->menuAction("mnuAmbient")->setEnabled(true);
    main->menuAction("mnuAmbient")->trigger();
    QTRY_VERIFY((w = FindOpenWindow<frmAmbient>()) != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(w));
  }

  frmAmbientList* List() { return testsupport::WaitForWindow<frmAmbientList>(); }

 private slots:
  void init() {
    main = testsupport::StartMainWindow();
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    QTRY_VERIFY(w.isNull());
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
  }

  void afterOpeningTheMenuReadsTheCalendarBackOrRefuses() {
    testsupport::ColumnProject project;
    project.WriteTo(dir);
    std::filesystem::remove(dir.file("p.wk5"));
    ui->fileAnswers.push_back(dir.file("p.dat"));
    main->menuAction("mnuFileOpen")->trigger();
    main->menuAction("mnuAmbient")->trigger();
    QCOMPARE(ui->messages.size(), size_t(1));
    QVERIFY(ui->messages[0].text.find("p.wk5") != std::string::npos);
    QVERIFY(!FindOpenWindow<frmAmbient>());

    ui->messages.clear();
    OpenProjectAndAmbient();
    if (QTest::currentTestFailed()) return;
    QVERIFY(ui->messages.empty());
    QCOMPARE(M().StepDateBasePath, M().BasePath);
    QCOMPARE(int(M().StepCount), 4);
    // the dialog starts afresh: every step at 0, mode 0, the places, nothing chosen
    QCOMPARE(M().StepAmbientTemperature.UBound(), 4);
    QCOMPARE(M().StepAmbientTemperature(4), 0.0);
    QCOMPARE(int(M().AmbientMode), 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("外気温の設定"));
    QCOMPARE(Places()->count(), 47);
    QCOMPARE(Places()->itemText(0), QStringLiteral("札幌"));
    QCOMPARE(Places()->itemText(46), QStringLiteral("那覇"));
    QCOMPARE(Places()->currentIndex(), -1);
    for (const char* empty : {"txtLatitude", "txtHeight", "txtAmbient", "txtAmbientNew"})
      QVERIFY2(Box(empty)->text().isEmpty(), empty);
    QCOMPARE(Box("txtRevision")->text(), QStringLiteral("0"));
    QCOMPARE(Get<QPushButton>(w, "cmdManual")->text(), QStringLiteral("マニュアル設定"));
  }

  void aPlaceFillsLatitudeAltitudeAndThePreview() {
    CalendarAndAmbient(2004, 4, 1);
    if (QTest::currentTestFailed()) return;
    Choose(Places(), PlaceIndex("東京"));
    QCOMPARE(Box("txtLatitude")->text(), QStringLiteral(" 35.68"));
    QCOMPARE(Box("txtHeight")->text(), QStringLiteral(" 5.3"));
    QCOMPARE(Box("txtAmbient")->text(), QStringLiteral("10.8"));
    QCOMPARE(Box("txtAmbientNew")->text(), QStringLiteral("10.8"));
    QCOMPARE(M().SiteLatitude, 35.68);
    QCOMPARE(M().SiteAltitude, 5.3);
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "cmdCancel"));
    Type(Box("txtRevision"), "2");
    QCOMPARE(M().AmbientCorrection, 2.0);
    QCOMPARE(Box("txtAmbient")->text(), QStringLiteral("10.8"));
    QCOMPARE(Box("txtAmbientNew")->text(), QStringLiteral("12.8"));
    QVERIFY(ui->messages.empty());

    w->close();
    QTRY_VERIFY(w.isNull());
    CalendarAndAmbient(2004, 12, 20);
    if (QTest::currentTestFailed()) return;
    Choose(Places(), PlaceIndex("京都"));
    QCOMPARE(Box("txtLatitude")->text(), QStringLiteral(" 35"));
    QCOMPARE(Box("txtHeight")->text(), QStringLiteral(" 41.4"));
    QCOMPARE(Box("txtAmbient")->text(), QStringLiteral("8.3"));
  }

  void aPlaceWithoutALiftTableIsRefusedAndTheBoxesStay() {
    M().BasePath = dir.file("p");
    w = workflow::ShowWindow<frmAmbient>(main.get());
    QVERIFY(QTest::qWaitForWindowActive(w));
    Choose(Places(), PlaceIndex("札幌"));
    QCOMPARE(ui->messages.size(), size_t(1));
    QCOMPARE(ui->messages[0].text, std::string("解析ステップの設定を行った後に、外気温の設定を行ってください。\r"
                                               "Cancelボタンで外気温の設定を終了してください。"));
    QCOMPARE(ui->messages[0].title, std::string("外気温設定エラ－"));
    QVERIFY(ui->messages[0].icon == platform::MsgIcon::Exclamation);
    QVERIFY(Box("txtLatitude")->text().isEmpty());
    QVERIFY(Box("txtAmbient")->text().isEmpty());
    QCOMPARE(M().SiteLatitude, 43.05);
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "cmdCancel"));
  }

  void leavingABoxOutsideItsRangeWarns() {
    CalendarAndAmbient(2004, 4, 1);
    if (QTest::currentTestFailed()) return;
    const struct {
      const char* box;
      const char* typed;
      const char* warning;  // "" none
    } cases[] = {
        {"txtLatitude", "45", ""},
        {"txtLatitude", "45.01", "入力された緯度が標準の範囲を越えています。"},
        {"txtLatitude", "24.99", "入力された緯度が標準の範囲を越えています。"},
        {"txtHeight", "-50", ""},
        {"txtHeight", "3000.1", "入力された標高が標準の範囲を越えています。"},
        {"txtAmbient", "50", ""},
        {"txtAmbient", "50.1", "入力された外気温が標準の範囲を越えています。"},
        {"txtRevision", "99", ""},  // no range on the correction
    };
    for (const auto& c : cases) {
      ui->messages.clear();
      Type(Box(c.box), c.typed);
      Get<QWidget>(w, "cmdManual")->setFocus();
      if (*c.warning) {
        QCOMPARE(ui->messages.size(), size_t(1));
        QCOMPARE(ui->messages[0].text, std::string(c.warning));
        QVERIFY(ui->messages[0].icon == platform::MsgIcon::Critical);
        QCOMPARE(ui->messages[0].title, std::string());
      } else {
        QVERIFY2(ui->messages.empty(), c.typed);
      }
    }
    // the value is used as typed
    QCOMPARE(M().SiteAltitude, 3000.1);
  }

  void theTemperatureBoxMeansAConstant() {
    CalendarAndAmbient(2004, 4, 1);
    if (QTest::currentTestFailed()) return;
    Choose(Places(), PlaceIndex("東京"));
    QCOMPARE(int(M().AmbientMode), 0);
    QTest::mouseClick(Box("txtAmbient"), Qt::LeftButton);
    QCOMPARE(int(M().AmbientMode), 1);
    // a change of the correction brings the curve back
    Type(Box("txtAmbient"), "7.5");
    Type(Box("txtRevision"), "1");
    QCOMPARE(int(M().AmbientMode), 0);
    QCOMPARE(Box("txtAmbient")->text(), QStringLiteral("10.8"));
    // Enter in the temperature box: mode 1 and the focus on OK, which is not clicked
    Box("txtAmbient")->setFocus();
    QTest::keyClick(Box("txtAmbient"), Qt::Key_Return);
    QCOMPARE(int(M().AmbientMode), 1);
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "cmdOK"));
    QVERIFY(!FindOpenWindow<frmAmbientList>());
  }

  void okComputesEveryStepAndTheListShowsThem() {
    OpenProjectAndAmbient();
    if (QTest::currentTestFailed()) return;
    Choose(Places(), PlaceIndex("東京"));
    // lift 1 placed on 10 May: the preview counts 30-day months
    QCOMPARE(Box("txtAmbient")->text(), QStringLiteral("16.5"));
    Click(w, "cmdOK");
    frmAmbientList* list = List();
    if (!list) return;
    QVERIFY(list);
    QVERIFY(w);  // the dialog stays open
    // each step at its own date and hour, hand-computed: 10 May 06:00 gives 16.52492
    QVERIFY(std::fabs(M().StepAmbientTemperature(1) - 16.524917) < 1e-5);
    platform::FlexGrid* g = list->grid();
    QCOMPARE(list->windowTitle(), QStringLiteral("外気温"));
    QCOMPARE(g->Rows(), 6);
    QCOMPARE(g->Cols(), 7);
    QCOMPARE(g->TextMatrix(0, 6), QStringLiteral("外気温(℃)"));
    const QStringList row2 = {" 1", "6.00", "2004", "5", "10", "6", "16.52"};
    for (int c = 0; c < 7; ++c) QCOMPARE(g->TextMatrix(2, c), row2[c]);
    QCOMPARE(g->Row(), 1);
    QCOMPARE(g->Col(), 6);

    // a constant while the list is open: the list keeps its values, its OK writes the new ones
    Type(Box("txtAmbient"), "7.5");
    Click(w, "cmdOK");
    QCOMPARE(M().StepAmbientTemperature(3), 7.5);
    QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("16.52"));
    main->menuAction("mnuThermalConductivity")->setEnabled(false);
    Click(list, "cmdOK");
    QTRY_VERIFY(w.isNull());
    QVERIFY(!FindOpenWindow<frmAmbientList>());
    const std::vector<std::string> lines = testsupport::CrlfLines(testsupport::ReadBytes(dir.file("p.wk8")));
    QCOMPARE(lines.size(), size_t(6));
    QCOMPARE(lines[4], std::string(" 3                  7.50"));
    QVERIFY(main->menuAction("mnuThermalConductivity")->isEnabled());
  }

  void theListIsEditedInItsTemperatureColumn() {
    OpenProjectAndAmbient();
    if (QTest::currentTestFailed()) return;
    Type(Box("txtAmbient"), "10");
    Click(w, "cmdOK");
    frmAmbientList* list = List();
    if (!list) return;
    QVERIFY(QTest::qWaitForWindowActive(list));
    platform::FlexGrid* g = list->grid();
    platform::GridCellEditor* e = list->cellEditor();

    // row 5 is step 4
    TypeIntoCell(g, e, 5, 6, "12.345");
    QCOMPARE(g->TextMatrix(5, 6), QStringLiteral("12.3"));
    QCOMPARE(M().StepAmbientTemperature(4), 12.3);
    TypeIntoCell(g, e, 2, 6, "abc");
    QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("0.0"));
    QCOMPARE(M().StepAmbientTemperature(1), 0.0);
    // Esc leaves cell and value
    TypeIntoCell(g, e, 3, 6, "99", Qt::Key_Escape);
    QCOMPARE(g->TextMatrix(3, 6), QStringLiteral("10.00"));
    QCOMPARE(M().StepAmbientTemperature(2), 10.0);
    // F2 on the year edits the temperature of the same row
    g->SetCurrentCell(4, 2);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F2);
    QVERIFY(e->Editing());
    QCOMPARE(e->EditRow(), 4);
    QCOMPARE(e->EditCol(), 6);
    QTest::keyClick(e->box(), Qt::Key_Escape);
    // a number too large is refused: cell and value stay
    ui->messages.clear();
    TypeIntoCell(g, e, 4, 6, "1e999");
    QCOMPARE(ui->messages.size(), size_t(1));
    QCOMPARE(ui->messages[0].text, std::string("入力された外気温の値が大きすぎます。"));
    QCOMPARE(g->TextMatrix(4, 6), QStringLiteral("10.00"));
    QCOMPARE(M().StepAmbientTemperature(3), 10.0);

    // an edit still open when OK is clicked is committed first
    g->SetCurrentCell(1, 6);
    g->setFocus();
    QTest::keyClicks(g, "-");
    QTest::keyClicks(e->box(), "3");
    Click(list, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmAmbientList>());
    const std::vector<std::string> expected = {
        " 4 ",
        " 0                 -3.00",
        " 1                  0.00",
        " 2                 10.00",
        " 3                 10.00",
        " 4                 12.30",
    };
    QCOMPARE(testsupport::CrlfLines(testsupport::ReadBytes(dir.file("p.wk8"))), expected);
  }

  void manualTakesTheStoredListOnlyWhenThereIsOne() {
    testsupport::ColumnProject project;
    project.withAmbient = false;
    OpenProjectAndAmbient(project);
    if (QTest::currentTestFailed()) return;
    Click(w, "cmdManual");
    QCOMPARE(int(M().AmbientMode), 2);
    frmAmbientList* list = List();
    if (!list) return;
    QVERIFY(list->grid()->TextMatrix(1, 6).isEmpty());
    QCOMPARE(list->grid()->TextMatrix(1, 5), QStringLiteral("0"));
    list->close();
    QTRY_VERIFY(!FindOpenWindow<frmAmbientList>());
    QVERIFY(w);  // closing the list leaves the dialog

    project.withAmbient = true;
    project.WriteTo(dir);
    Click(w, "cmdManual");
    QCOMPARE(int(M().AmbientMode), 1);
    list = List();
    QCOMPARE(list->grid()->TextMatrix(1, 6), QStringLiteral("18.50"));
    QCOMPARE(list->grid()->TextMatrix(5, 6), QStringLiteral("-1.50"));
    QVERIFY(ui->messages.empty());
  }

  void helpAndTheEndMenu() {
    CalendarAndAmbient(2004, 4, 1);
    if (QTest::currentTestFailed()) return;
    w->findChild<QAction*>("mnuHelp")->trigger();
    QCOMPARE(ui->messages.size(), size_t(1));
    const std::string& help = ui->messages[0].text;
    QVERIFY(help.find("外気温を直接入力した場合には、外気温は一定値となります。（年変動は考慮されません。）") !=
            std::string::npos);
    QVERIFY(help.find("マニュアル設定ボタンをクリックすると、ステップごとの外気温が任意に設定できます。") !=
            std::string::npos);
    QVERIFY(ui->messages[0].icon == platform::MsgIcon::None);
    QCOMPARE(ui->messages[0].title, std::string());

    // the menu's OK is the button's; its Cancel closes and keeps what was set
    Choose(Places(), PlaceIndex("那覇"));
    w->findChild<QAction*>("mnuOK")->trigger();
    QVERIFY(List());
    QVERIFY(w);
    w->findChild<QAction*>("mnuCancel")->trigger();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(M().SiteLatitude, 26.2);
    QVERIFY(FindOpenWindow<frmAmbientList>());  // the list stays open
  }

  void aNumberTooLargeIsRefusedBeforeAnythingIsComputed() {
    OpenProjectAndAmbient();
    if (QTest::currentTestFailed()) return;
    Type(Box("txtAmbient"), "1e999");
    ui->messages.clear();
    Click(w, "cmdOK");
    // leaving the box gives its range warning first
    QCOMPARE(ui->messages.size(), size_t(2));
    QCOMPARE(ui->messages[0].text, std::string("入力された外気温が標準の範囲を越えています。"));
    QCOMPARE(ui->messages[1].text, std::string("入力された外気温の値が大きすぎます。"));
    QVERIFY(!FindOpenWindow<frmAmbientList>());
    QCOMPARE(M().StepAmbientTemperature(0), 0.0);
  }

  void aFailedWriteIsReportedAndNothingMovesOn() {
    OpenProjectAndAmbient();
    if (QTest::currentTestFailed()) return;
    std::filesystem::remove(dir.file("p.wk8"));
    std::filesystem::create_directory(dir.file("p.wk8"));  // the file cannot take its place
    main->menuAction("mnuThermalConductivity")->setEnabled(false);
    Click(w, "cmdOK");
    frmAmbientList* list = List();
    if (!list) return;
    ui->messages.clear();
    Click(list, "cmdOK");
    QCOMPARE(ui->messages.size(), size_t(1));
    QVERIFY(ui->messages[0].text.rfind("Error Number =  ", 0) == 0);
    QVERIFY(ui->messages[0].text.ends_with("\rファイル：" + dir.file("p.wk8")));  // the box names the file
    QVERIFY(FindOpenWindow<frmAmbientList>());
    QVERIFY(w);
    QVERIFY(!main->menuAction("mnuThermalConductivity")->isEnabled());
  }
};

QTEST_MAIN(TestAmbientDialog)
#include "tst_ambient_dialog.moc"
