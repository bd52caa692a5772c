// The step dialog, the manual increment table and the step list driven from the main
// window's "解析ステップ" over the three-lift wall (lifts placed on 10, 17 and 24 May 2004):
// the end-date check, the builds and their files, the workflow items, the end date kept
// between openings, and the list of a project opened anew.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/frmMDImain.h"
#include "conditions/frmStep.h"
#include "conditions/frmStepList.h"
#include "conditions/frmTimeStepCreate.h"
#include "editors/section_fixture.h"
#include "model/attribute_files.h"
#include "model/model.h"
#include "model/section_mesh.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using testsupport::Click;
using testsupport::Get;
using testsupport::TypeIntoCell;
using testsupport::WaitForWindow;
using workflow::FindOpenWindow;

namespace {

const char* const kAfterSteps[] = {"mnuAmbient", "mnuThermalConductivity", "mnuTemperatureRise", "mnuSaveTempDat",
                                   "mnuThermalCalcStart"};

}  // namespace

class TestStepDialogs : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir->file(std::string("wall3") + ext); }
  bool Enabled(const char* item) const { return main->menuAction(QString::fromUtf8(item))->isEnabled(); }

  frmStep* OpenStep() {
    main->menuAction(QStringLiteral("mnuStep"))->trigger();
    return WaitForWindow<frmStep>();
  }

  static void SetEnd(frmStep* w, QDate date) { Get<QDateEdit>(w, QStringLiteral("DTPicker1"))->setDate(date); }

  // The lifts' parameters with lift 3 on the composite hydration-heat model.
  void MakeLiftThreeComposite() const {
    resultfiles::WriteTextFile(File(".lf2"),
                               "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n"
                               " 1 , 2004 , 5 , 10 , 45.3 , 1.2 \r\n"
                               " 2 , 2004 , 5 , 17 , 47 , 1.1 \r\n"
                               " 3 , 2004 , 5 , 24 , 999 , 999 \r\n");
  }

 private slots:
  void init() {
    main = testsupport::StartMainWindow();
    model::InitModelArrays();
    dir = std::make_unique<testsupport::TempDir>();
    for (const auto& f : std::filesystem::directory_iterator(testsupport::Fixture("wall3")))
      std::filesystem::copy_file(f.path(), dir->path() / f.path().filename());
    // The section mesh as the block editors leave it, then the project "opened".
    model::ThermalMesh& m = model::Model();
    m.BasePath = File("");
    model::ReadBlockCorners(File(model::kBlockCornersExt));
    model::ReadBlockDivisions(File(model::kBlockDivisionsExt));
    model::GenerateSectionMesh();
    workflow::ApplyStepChain(workflow::StepWriter::FileOpen);
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void theDialogShowsTheLiftsAndRefusesAnEndOnTheLastPlacingDay() {
    frmStep* w = OpenStep();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("解析ステップの設定"));
    QCOMPARE(model::Model().LiftCount, int16_t{3});
    const QString dates[] = {QStringLiteral(" 5月10日"), QStringLiteral(" 5月17日"), QStringLiteral(" 5月24日")};
    for (int i = 1; i <= 10; ++i) {
      auto* title = Get<QLabel>(w, QStringLiteral("lblLiftNo_%1").arg(i));
      auto* date = Get<QLabel>(w, QStringLiteral("lblData_%1").arg(i));
      QCOMPARE(title->text(), QStringLiteral("打設日（リフト%1）：").arg(i));
      QCOMPARE(!title->isHidden(), i <= 3);
      QCOMPARE(!date->isHidden(), i <= 3);
      if (i <= 3) QCOMPARE(date->text(), dates[i - 1]);
    }
    // no end date saved yet: today
    QCOMPARE(Get<QDateEdit>(w, QStringLiteral("DTPicker1"))->date(), QDate::currentDate());
    for (int i = 0; i < 3; ++i) QVERIFY(Get<QPushButton>(w, QStringLiteral("cmdAuto_%1").arg(i))->isEnabled());
    QCOMPARE(Get<QLabel>(w, QStringLiteral("lblMaxInterval_0"))->text(), QStringLiteral("最大時間間隔48時間"));

    // The end on the day of the last placing: refused, nothing built.
    SetEnd(w, QDate(2004, 5, 24));
    for (const char* button : {"cmdAuto_0", "Command1", "cmdManual"}) {
      ui->messages.clear();
      Click(w, QString::fromUtf8(button));
      QCOMPARE(ui->messages.size(), std::size_t{1});
      QCOMPARE(ui->messages[0].text, std::string("解析終了日が打設日よりも前になっています。"));
      QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Critical);
    }
    QVERIFY(!FindOpenWindow<frmStepList>());
    QVERIFY(!FindOpenWindow<frmTimeStepCreate>());
    QVERIFY(!platform::FileExists(File(".wk5")));
    QVERIFY(Enabled("mnuAmbient"));

    // Help
    ui->messages.clear();
    w->findChild<QAction*>(QStringLiteral("mnuHelp"))->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.find("\r　　　普通……最大時間間隔48時間\r　　　詳細……最大時間間隔24時間\r　　超詳細……"
                                      "最大時間間隔12時間") != std::string::npos);
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::None);
  }

  void aPatternBuildsTheTableListsItAndOkMovesOn() {
    frmStep* w = OpenStep();
    QVERIFY(w);
    SetEnd(w, QDate(2004, 5, 25));  // one day after the last placing
    Click(w, QStringLiteral("cmdAuto_0"));
    QVERIFY(ui->messages.empty());
    frmStepList* list = WaitForWindow<frmStepList>();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("解析ステップ"));
    for (const char* item : kAfterSteps) QVERIFY2(!Enabled(item), item);
    // The normal pattern over intervals of 168 h, 168 h and 24 h: 17 + 17 + 7 steps
    // (1, 3, 6, 9, 12, 18, ..., 48, 60, 72, 96, 120, 144, 168 and 1, 3, ..., 18, 24).
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.StepCount, int16_t{41});
    platform::FlexGrid* g = list->grid();
    QCOMPARE(g->Rows(), 43);
    QCOMPARE(g->Cols(), 7);
    QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("経過時間(h)"));
    const QStringList step0 = {" 0", "0.00", "0.00", "2004", "5", "10", "0"};
    const QStringList step17 = {" 17", "168.00", "24.00", "2004", "5", "17", "0"};  // lift 2's placing
    const QStringList last = {" 41", "360.00", "6.00", "2004", "5", "25", "0"};     // 18 h + the 6 h left
    for (int c = 0; c < 7; ++c) {
      QCOMPARE(g->TextMatrix(1, c), step0[c]);
      QCOMPARE(g->TextMatrix(18, c), step17[c]);
      QCOMPARE(g->TextMatrix(42, c), last[c]);
    }
    // Headings and dates read whole, the year too (not "20…").
    for (int c = 0; c < 7; ++c)
      for (int r = 0; r < 2; ++r) QVERIFY2(testsupport::ShowsWhole(g, r, c), qPrintable(g->TextMatrix(r, c)));
    QVERIFY(platform::FileExists(File(".wk4")));
    QVERIFY(platform::FileExists(File(".wk5")));

    // "詳細" while the list is open: the list shows the new table.
    Click(w, QStringLiteral("cmdAuto_1"));
    QCOMPARE(FindOpenWindow<frmStepList>(), list);
    QVERIFY(m.StepCount != 41);
    QCOMPARE(g->Rows(), m.StepCount + 2);
    QCOMPARE(g->TextMatrix(3, 2), QStringLiteral("1.00"));

    // Enter on the list is OK: "外気温" on, the list and the dialog closed, the end date saved.
    QTest::keyClick(g, Qt::Key_Return);
    QTRY_VERIFY(!FindOpenWindow<frmStepList>());
    QTRY_VERIFY(!FindOpenWindow<frmStep>());
    QVERIFY(Enabled("mnuAmbient"));
    QVERIFY(!Enabled("mnuThermalConductivity"));
    QCOMPARE(testsupport::ReadBytes(File(".wk9")), std::string("2004/05/25\r\n"));

    // Opened again: the saved date; Cancel saves the date shown.
    w = OpenStep();
    QCOMPARE(Get<QDateEdit>(w, QStringLiteral("DTPicker1"))->date(), QDate(2004, 5, 25));
    SetEnd(w, QDate(2004, 6, 30));
    Click(w, QStringLiteral("cmdCancel"));
    QTRY_VERIFY(!FindOpenWindow<frmStep>());
    QCOMPARE(testsupport::ReadBytes(File(".wk9")), std::string("2004/06/30\r\n"));
    QVERIFY(ui->messages.empty());
  }

  void tooManyStepsAreRefusedBeforeAnythingIsWritten() {
    frmStep* w = OpenStep();
    SetEnd(w, QDate(2004, 9, 1));  // more than 100 days of 0.24 h steps
    Click(w, QStringLiteral("Command1"));
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.rfind("ステップ数が上限の10000を超えます。", 0) == 0);
    QVERIFY(!FindOpenWindow<frmStepList>());
    QVERIFY(!platform::FileExists(File(".wk4")));
    QVERIFY(Enabled("mnuAmbient"));
  }

  void aStepFileThatCannotBeWrittenIsReportedAndNothingMovesOn() {
    frmStep* w = OpenStep();
    SetEnd(w, QDate(2004, 6, 1));
    resultfiles::WriteTextFile(File(".wk5"), "old\r\n");
    std::filesystem::permissions(File(".wk5"), std::filesystem::perms::owner_read);
    Click(w, QStringLiteral("cmdAuto_2"));
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text, "Error Number =  70\r書き込みできません。\rファイル：" + File(".wk5"));
    QVERIFY(!FindOpenWindow<frmStepList>());
    for (const char* item : kAfterSteps) QVERIFY2(Enabled(item), item);
    std::filesystem::permissions(File(".wk5"), std::filesystem::perms::owner_all);
  }

  void theCompositeModelLeavesOnlyItsOwnAndTheManualPattern() {
    MakeLiftThreeComposite();
    frmStep* w = OpenStep();
    QCOMPARE(model::Model().CompositeHeatModel, int16_t{1});
    for (int i = 0; i < 3; ++i) {
      QVERIFY(!Get<QPushButton>(w, QStringLiteral("cmdAuto_%1").arg(i))->isEnabled());
      QVERIFY(!Get<QLabel>(w, QStringLiteral("lblMaxInterval_%1").arg(i))->isEnabled());
    }
    QVERIFY(Get<QPushButton>(w, QStringLiteral("Command1"))->isEnabled());
    SetEnd(w, QDate(2004, 6, 1));
    Click(w, QStringLiteral("cmdManual"));
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text,
             std::string("複合水和発熱モデルを使っている場合は、時間間隔は0.24時間より小さくしてください。"));
    QVERIFY(WaitForWindow<frmTimeStepCreate>());
    QCOMPARE(model::Model().StepMode, int16_t{3});
    QVERIFY(!platform::FileExists(File(".wk5")));  // nothing built yet

    Click(w, QStringLiteral("Command1"));
    QCOMPARE(model::Model().StepMode, int16_t{5});
    QCOMPARE(model::Model().StepCount, int16_t{2200});  // 22 days of 100 steps
    QVERIFY(WaitForWindow<frmStepList>());
  }

  void manualIncrementsAreTypedCheckedAndBuilt() {
    frmStep* w = OpenStep();
    SetEnd(w, QDate(2004, 5, 27));
    Click(w, QStringLiteral("cmdManual"));
    QVERIFY(ui->messages.empty());
    frmTimeStepCreate* t = WaitForWindow<frmTimeStepCreate>();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), QStringLiteral("タイムステップのマニュアル設定"));
    platform::FlexGrid* g = t->grid();
    QCOMPARE(g->Rows(), 25);
    QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("時間増分(hour)"));
    QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("Step.  1"));
    QCOMPARE(g->TextMatrix(24, 0), QStringLiteral("Step.  24"));
    QVERIFY(g->TextMatrix(1, 1).isEmpty());

    model::ThermalMesh& m = model::Model();
    TypeIntoCell(g, t->cellEditor(), 1, 1, "6");
    QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("6.0"));
    QCOMPARE(m.StepIncrement(1), 6.0);
    TypeIntoCell(g, t->cellEditor(), 2, 1, "0.24");
    QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("0.2"));
    QCOMPARE(m.StepIncrement(2), 0.2);
    TypeIntoCell(g, t->cellEditor(), 3, 1, "2.5h");
    QCOMPARE(g->TextMatrix(3, 1), QStringLiteral("2.5"));
    TypeIntoCell(g, t->cellEditor(), 4, 1, "9", Qt::Key_Escape);
    QVERIFY(g->TextMatrix(4, 1).isEmpty());  // Esc: nothing committed
    QCOMPARE(m.StepIncrement(4), 0.0);

    // Row 24 still 0 from the program's start: it would repeat for ever. Refused, the table stays.
    Click(t, QStringLiteral("cmdOK"));
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.rfind("24ステップ目の時間増分は", 0) == 0);
    QCOMPARE(FindOpenWindow<frmTimeStepCreate>(), t);
    QVERIFY(!platform::FileExists(File(".wk5")));

    // The end date moved back to the last placing meanwhile: refused as in the step dialog.
    TypeIntoCell(g, t->cellEditor(), 24, 1, "24");
    SetEnd(w, QDate(2004, 5, 24));
    ui->messages.clear();
    Click(t, QStringLiteral("cmdOK"));
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text, std::string("解析終了日が打設日よりも前になっています。"));
    QVERIFY(!platform::FileExists(File(".wk5")));
    SetEnd(w, QDate(2004, 5, 27));

    // An automatic build meanwhile does not change what the table builds.
    Click(w, QStringLiteral("cmdAuto_0"));
    QCOMPARE(m.StepIncrement(1), 1.0);
    TypeIntoCell(g, t->cellEditor(), 24, 1, "24");
    ui->messages.clear();
    Click(t, QStringLiteral("cmdOK"));
    QVERIFY(ui->messages.empty());
    QTRY_VERIFY(!FindOpenWindow<frmTimeStepCreate>());
    QCOMPARE(m.StepMode, int16_t{3});
    // Rows 1-3 as typed (6, 0.2, 2.5), then row 4 of the normal pattern (3 h).
    frmStepList* list = WaitForWindow<frmStepList>();
    const QString hours[] = {"0.00", "6.00", "6.20", "8.70", "11.70"};
    const QString increments[] = {"0.00", "6.00", "0.20", "2.50", "3.00"};
    for (int s = 0; s <= 4; ++s) {
      QCOMPARE(list->grid()->TextMatrix(s + 1, 1), hours[s]);
      QCOMPARE(list->grid()->TextMatrix(s + 1, 2), increments[s]);
    }
    for (const char* item : kAfterSteps) QVERIFY2(!Enabled(item), item);
  }

  void theListOfAProjectOpenedAnewComesFromItsStepFiles() {
    frmStep* w = OpenStep();
    SetEnd(w, QDate(2004, 5, 25));
    Click(w, QStringLiteral("cmdAuto_0"));
    QVERIFY(WaitForWindow<frmStepList>());
    testsupport::CloseTopLevelWindows(main.get());
    QTRY_VERIFY(!FindOpenWindow<frmStep>());

    // The program started again on the same project.
    editorstest::FreshModel();
    model::Model().BasePath = File("");
    frmStepList* list = frmStepList::ShowTable(main.get());
    QVERIFY(list);
    QCOMPARE(list->grid()->Rows(), 43);
    QCOMPARE(list->grid()->TextMatrix(18, 1), QStringLiteral("168.00"));
    QCOMPARE(list->grid()->TextMatrix(42, 5), QStringLiteral("25"));
    list->close();
    QTRY_VERIFY(!FindOpenWindow<frmStepList>());

    // Without its step schedule: said, and no list.
    model::ResetModel();
    model::InitConstants();
    model::Model().BasePath = File("");
    std::filesystem::remove(File(".wk5"));
    QVERIFY(!frmStepList::ShowTable(main.get()));
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.find("wall3.wk5」がありません。") != std::string::npos);
    QVERIFY(!FindOpenWindow<frmStepList>());
  }

  void aTableOutsideTheStepArraysIsSaidAndTheRowsSoFarShown() {
    model::ThermalMesh& m = model::Model();
    m.StepCount = 4;
    m.StepHours.ReDim(2);
    m.StepDate.ReDim(2);
    frmStepList* list = workflow::ShowWindow<frmStepList>(main.get());
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text,
             std::string("タイムステップが正常に設定されていません。\rもう一度設定をやりなおしてください。"));
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    QCOMPARE(list->grid()->TextMatrix(3, 0), QStringLiteral(" 2"));
    QVERIFY(list->grid()->TextMatrix(4, 0).isEmpty());
  }

  void anotherProjectOpenedMeanwhileIsNotMovedOnByThisOne() {
    frmStep* w = OpenStep();
    SetEnd(w, QDate(2004, 5, 25));
    Click(w, QStringLiteral("cmdAuto_0"));
    frmStepList* list = WaitForWindow<frmStepList>();
    model::Model().BasePath = dir->file("other");  // "開く" of another project
    Click(list, QStringLiteral("cndOK"));
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QTRY_VERIFY(!FindOpenWindow<frmStepList>());
    QVERIFY(!Enabled("mnuAmbient"));
    Click(w, QStringLiteral("cmdAuto_1"));
    QCOMPARE(ui->messages.size(), std::size_t{2});
    QVERIFY(!platform::FileExists(dir->file("other.wk5")));
    // The end date goes to the project it was chosen for.
    Click(w, QStringLiteral("cmdCancel"));
    QVERIFY(!platform::FileExists(dir->file("other.wk9")));
    QCOMPARE(testsupport::ReadBytes(File(".wk9")), std::string("2004/05/25\r\n"));
  }

  void anEndDateThatCannotBeSavedIsSaid() {
    frmStep* w = OpenStep();
    std::filesystem::create_directory(File(".wk9"));  // no file can take its place
    Click(w, QStringLiteral("cmdCancel"));
    QTRY_VERIFY(!FindOpenWindow<frmStep>());
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.rfind("Error Number =  ", 0) == 0);
  }

  void aMissingLiftFileIsReportedAndTheDialogNotShown() {
    std::filesystem::remove(File(".lf1"));
    main->menuAction(QStringLiteral("mnuStep"))->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.rfind("Error Number =  53", 0) == 0);
    QVERIFY(!FindOpenWindow<frmStep>());
  }
};

QTEST_MAIN(TestStepDialogs)
#include "tst_step_dialogs.moc"
