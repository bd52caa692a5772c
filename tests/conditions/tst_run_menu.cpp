// The main window's "断熱温度上昇量設定", "温度解析デ－タの保存" and "温度解析" after "開く ":
// the temperature-rise table window, the composite model, the deck, the heat run with the
// items locked while it runs, and the failures of each reported in a box.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "conditions/column_project.h"
#include "conditions/frmTempRiseList.h"
#include "conditions/thermal_run.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "support/file_faults.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using workflow::FindOpenWindow;

namespace {

// The scripted user, with a look inside the program while the heat run holds it: at the
// progress window's showing and at every message box.
class HookedUI : public platform::FakeUI {
 public:
  class HookedProgress : public platform::FakeProgress {
   public:
    std::function<void()> onShow;
    void Show() override {
      FakeProgress::Show();
      if (onShow) onShow();
    }
  };

  platform::ProgressWindow& Progress() override { return hookedProgress; }
  platform::MsgResult MessageBox(const std::string& text, platform::MsgButtons buttons, platform::MsgIcon icon,
                                 const std::string& title) override {
    if (onMessage) onMessage();
    return FakeUI::MessageBox(text, buttons, icon, title);
  }

  HookedProgress hookedProgress;
  std::function<void()> onMessage;
};

}  // namespace

class TestRunMenu : public QObject {
  Q_OBJECT

 private:
  HookedUI ui;
  platform::UserInterface* previousUI = nullptr;
  testsupport::TempDir dir;
  std::unique_ptr<frmMDImain> main;

  QAction* Item(const char* name) { return main->menuAction(QString::fromUtf8(name)); }

  void Open(const testsupport::ColumnProject& project = {}) {
    project.WriteTo(dir);
    ui.fileAnswers.push_back(dir.file("p.dat"));
    Item("mnuFileOpen")->trigger();
    QCOMPARE(model::Model().BasePath, dir.file("p"));
    QCOMPARE(model::Model().StepDateBasePath, std::string());
    ui.messages.clear();
  }

  void ExpectFileNotFound() {
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text, std::string("ファイルが見つかりません。"));
    QCOMPARE(ui.messages[0].title, std::string("ファイルエラ－"));
  }

  frmTempRiseList* RiseList() { return testsupport::WaitForWindow<frmTempRiseList>(); }

 private slots:
  void initTestCase() {
    ApplyApplicationFont(*qApp);
    previousUI = &platform::UI();
    platform::SetUI(&ui);
  }
  void cleanupTestCase() { platform::SetUI(previousUI); }

  void init() {
    main = testsupport::StartMainWindow();
    ui.messages.clear();
    ui.onMessage = nullptr;
    ui.hookedProgress.onShow = nullptr;
    ui.hookedProgress.showCount = 0;
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
  }

  void theRiseTableAfterOpeningAndItsOk() {
    Open();
    Item("mnuSaveTempDat")->setEnabled(false);
    Item("mnuTemperatureRise")->trigger();
    frmTempRiseList* list = RiseList();
    if (!list) return;
    QVERIFY(ui.messages.empty());
    QCOMPARE(list->windowTitle(), QStringLiteral("断熱温度上昇量"));
    platform::FlexGrid* g = list->grid();
    QCOMPARE(g->Rows(), 6);
    QCOMPARE(g->Cols(), 8);
    const QStringList header = {"ステップ", "経過時間(h)", "年", "月", "日", "時", "リフト  1", "リフト  2"};
    for (int c = 0; c < 8; ++c) QCOMPARE(g->TextMatrix(0, c), header[c]);
    // K(1 - e^(-alpha t)) worked out by hand; the dates read back from the step files
    const QStringList step3 = {" 3", " 25", "2004", "5", "11", "1", " 32.32", "  2.11"};
    for (int c = 0; c < 8; ++c) QCOMPARE(g->TextMatrix(4, c), step3[c]);
    QCOMPARE(g->TextMatrix(1, 1), QStringLiteral(" 0"));
    QCOMPARE(g->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    // Every heading and value reads whole in the desktop's font ("リフト  1" is wider than
    // the form's column for it), and the window shows every column whole.
    QVERIFY(QTest::qWaitForWindowExposed(list));
    for (int r = 0; r < g->Rows(); ++r)
      for (int c = 0; c < g->Cols(); ++c) QVERIFY2(testsupport::ShowsWhole(g, r, c), qPrintable(g->TextMatrix(r, c)));
    QVERIFY(g->columnViewportPosition(6) + g->columnWidth(6) <= g->viewport()->width());

    // the close box enables nothing; OK enables saving the deck
    list->close();
    QTRY_VERIFY(!FindOpenWindow<frmTempRiseList>());
    QVERIFY(!Item("mnuSaveTempDat")->isEnabled());
    Item("mnuTemperatureRise")->trigger();
    list = RiseList();
    if (!list) return;
    testsupport::Click(list, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmTempRiseList>());
    QVERIFY(Item("mnuSaveTempDat")->isEnabled());
  }

  void theTableHasARowPerStepAndAColumnPerLift() {
    model::ThermalMesh& m = model::Model();
    m.StepCount = 100;
    m.LiftCount = 2;
    m.StepHours.ReDim(100);
    m.StepDate.ReDim(100);
    for (int s = 0; s <= 100; ++s) m.StepDate(s) = platform::DateSerial(2004, 5, 10) + s / 24.0;
    m.AdiabaticRise.ReDim(100, 2);
    m.AdiabaticRise(100, 2) = 35.2;
    auto* list = workflow::ShowWindow<frmTempRiseList>(main.get());
    QCOMPARE(list->grid()->Rows(), 102);
    QCOMPARE(list->grid()->Cols(), 8);
    QCOMPARE(list->grid()->TextMatrix(101, 0), QStringLiteral(" 100"));
    QCOMPARE(list->grid()->TextMatrix(101, 7), QStringLiteral(" 35.20"));
    QVERIFY(ui.messages.empty());
    list->close();

    // a rise table shorter than the steps: the message, and the rows filled so far
    m.AdiabaticRise.ReDim(1, 2);
    list = workflow::ShowWindow<frmTempRiseList>(main.get());
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text,
             std::string("解析ステップの設定を行った後に、断熱温度上昇量の計算を行ってください。\r"));
    QCOMPARE(ui.messages[0].title, std::string("断熱温度上昇設定エラ－"));
    QVERIFY(list->isVisible());
    QCOMPARE(list->grid()->TextMatrix(2, 0), QStringLiteral(" 1"));
    QVERIFY(list->grid()->TextMatrix(3, 0).isEmpty());
  }

  void theCompositeModelShowsNoTable() {
    testsupport::ColumnProject project;
    project.lift2 = " 2 , 2004 , 5 , 11 , 999 , 999 \r\n";
    Open(project);
    Item("mnuSaveTempDat")->setEnabled(false);
    Item("mnuTemperatureRise")->trigger();
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text,
             std::string("複合水和発熱モデルでは、断熱温度上昇量は表示されません。\r次にお進みください。"));
    QVERIFY(!FindOpenWindow<frmTempRiseList>());
    QVERIFY(Item("mnuSaveTempDat")->isEnabled());
  }

  void aMissingStepScheduleIsAFileError() {
    Open();
    std::filesystem::remove(dir.file("p.wk5"));
    Item("mnuTemperatureRise")->trigger();
    ExpectFileNotFound();
    QVERIFY(!FindOpenWindow<frmTempRiseList>());
  }

  void saveAndRunWithTheItemsLockedWhileItRuns() {
    Open();
    Item("mnuTemperatureRise")->trigger();
    frmTempRiseList* list = RiseList();
    if (!list) return;
    testsupport::Click(list, "cmdOK");

    // saving: the deck written, the run enabled
    Item("mnuThermalCalcStart")->setEnabled(false);
    Item("mnuSaveTempDat")->trigger();
    QVERIFY(ui.messages.empty());
    QVERIFY(std::filesystem::exists(dir.file("p.dat")));
    QVERIFY(Item("mnuThermalCalcStart")->isEnabled());

    // the run: while it holds the program, nothing that starts a run or changes the model
    // can be chosen, and a second start is refused even when asked for directly
    Item("mnuCPMCalcStart")->setEnabled(false);  // disabled before: stays so
    std::map<std::string, bool> enabledDuringRun;
    int secondStarts = 0;
    auto look = [&] {
      for (std::string_view name : workflow::RunLockedItems())
        if (QAction* a = main->menuAction(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))))
          enabledDuringRun[std::string(name)] = enabledDuringRun[std::string(name)] || a->isEnabled();
      Item("mnuThermalCalcStart")->trigger();
      Item("mnuTemperatureRise")->trigger();
      if (conditions::RunThermalAnalysisFromMenu()) ++secondStarts;
    };
    ui.hookedProgress.onShow = look;
    ui.onMessage = look;
    Item("mnuThermalCalcStart")->trigger();
    ui.hookedProgress.onShow = nullptr;
    ui.onMessage = nullptr;

    QCOMPARE(ui.hookedProgress.showCount, 1);
    QCOMPARE(secondStarts, 0);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text, std::string("計算終了"));
    QVERIFY(std::filesystem::exists(dir.file("p.tmp")));
    QVERIFY(!FindOpenWindow<frmTempRiseList>());
    QVERIFY(!enabledDuringRun.empty());
    for (const auto& [name, enabled] : enabledDuringRun) QVERIFY2(!enabled, name.c_str());
    // afterwards each item is as it was
    for (const char* on : {"mnuThermalCalcStart", "mnuTemperatureRise", "mnuAmbient", "mnuFileOpen", "mnuOption"})
      QVERIFY2(Item(on)->isEnabled(), on);
    QVERIFY(!Item("mnuCPMCalcStart")->isEnabled());
    QVERIFY(!conditions::ThermalRunActive());
  }

  void failuresOfSaveAndRunAreReportedAndAdvanceNothing() {
    Open();
    Item("mnuTemperatureRise")->trigger();
    if (frmTempRiseList* list = RiseList()) list->close();
    std::filesystem::remove(dir.file("p.wk7"));
    Item("mnuThermalCalcStart")->setEnabled(false);
    ui.messages.clear();
    Item("mnuSaveTempDat")->trigger();
    ExpectFileNotFound();
    QVERIFY(!std::filesystem::exists(dir.file("p.dat")));
    QVERIFY(!Item("mnuThermalCalcStart")->isEnabled());

    // no deck at all: the box names it
    ui.messages.clear();
    Item("mnuThermalCalcStart")->setEnabled(true);
    Item("mnuThermalCalcStart")->trigger();
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text, "ファイルが見つかりません。\rファイル：" + dir.file("p.dat"));
    QCOMPARE(ui.messages[0].title, std::string("ファイルエラ－"));
    QCOMPARE(ui.hookedProgress.showCount, 0);
    QVERIFY(Item("mnuThermalCalcStart")->isEnabled());
  }

  // Every result file is in place but the folder could not be made sure of on the disk: the
  // run has its results and ends with "計算終了", after a box that names the folder.
  void aRunWhoseResultsCouldNotBeMadeSureOfStillEnds() {
    Open();
    Item("mnuTemperatureRise")->trigger();
    if (frmTempRiseList* list = RiseList()) testsupport::Click(list, "cmdOK");
    Item("mnuSaveTempDat")->trigger();
    QVERIFY(ui.messages.empty());
    {
      testsupport::FileFaults faults(testsupport::FileFaults::FolderSyncAfterTheRenames());
      Item("mnuThermalCalcStart")->trigger();
      QCOMPARE(faults.failed(), 1);
    }
    QCOMPARE(ui.messages.size(), size_t(2));
    QCOMPARE(ui.messages[0].text,
             "結果ファイルはすべて書き込みましたが、ディスクへの書き込みを確かめられませんでした。\rフォルダ：" +
                 dir.path().string());
    QCOMPARE(ui.messages[0].icon, platform::MsgIcon::Exclamation);
    QCOMPARE(ui.messages[1].text, std::string("計算終了"));
    QVERIFY(std::filesystem::exists(dir.file("p.tmp")));
    QVERIFY(!conditions::ThermalRunActive());
  }
};

QTEST_MAIN(TestRunMenu)
#include "tst_run_menu.moc"
