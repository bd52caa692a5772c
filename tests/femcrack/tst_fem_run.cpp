// The main window's "ＦＥＭひび割れ幅解析" item: the project prompt, the run in its progress
// window with the items locked, a second start refused, the end box and the result files,
// and a missing input that leaves the earlier results alone.
#include <QAction>
#include <QApplication>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "app/frmMDImain.h"
#include "femcrack/fem_run.h"
#include "femcrack/fem_run_fixture.h"
#include "femcrack/qt_fem_run_menu.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/file_faults.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"

namespace {

// The scripted user, with a look inside the program whenever the run lets events through.
class HookedUI : public platform::FakeUI {
 public:
  void DoEvents() override {
    FakeUI::DoEvents();
    if (onEvents) onEvents();
  }
  std::function<void()> onEvents;
};

// A wall of 6 × 3 quadrilaterals with a crack line in its middle, held at both ends and
// cooled by 5 °C a step for three steps.
femfixture::Project CooledWall() {
  femfixture::Project p;
  p.steps = 3;
  p.AddWall(0, 6, 3, 50, 40, true);
  p.temperature = [](int, int) { return -5.0f; };
  return p;
}

const char* const kResultFiles[] = {"wall.OUT", "wall1.WJ2", "wall2.WJ2", "wall3.WJ2"};

}  // namespace

class TestFEMRun : public QObject {
  Q_OBJECT

 private:
  HookedUI ui;
  platform::UserInterface* previousUI = nullptr;
  testsupport::TempDir dir;
  std::unique_ptr<frmMDImain> main;

  QAction* Item(const char* name) { return main->menuAction(QString::fromUtf8(name)); }

 private slots:
  void initTestCase() {
    previousUI = &platform::UI();
    platform::SetUI(&ui);
  }
  void cleanupTestCase() { platform::SetUI(previousUI); }
  void init() {
    ui.onEvents = nullptr;
    main = testsupport::StartMainWindow();
    femcrack::ConnectFEMRunMenu(*main);
    ui.messages.clear();
    ui.fileRequests.clear();
    ui.progress = platform::FakeProgress();
    for (const char* item : {"mnuFEMCalcStart", "mnuThermalCalcStart", "mnuFileOpen"}) Item(item)->setEnabled(true);
  }
  void cleanup() {
    testsupport::CloseMainWindow(main);
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
  }

  void theItemAsksForTheProjectRunsItLockedAndEndsWithItsBox() {
    CooledWall().Write(dir.file("wall"));
    model::Model().BasePath.clear();
    ui.fileAnswers.push_back(dir.file("wall.cns"));
    QVERIFY(Item("mnuFileOpen")->isEnabled());

    int calls = 0, lockedCalls = 0, secondStarts = 0;
    ui.onEvents = [&] {
      ++calls;
      if (!Item("mnuFEMCalcStart")->isEnabled() && !Item("mnuFileOpen")->isEnabled() &&
          !Item("mnuThermalCalcStart")->isEnabled())
        ++lockedCalls;
      if (calls == 1) {
        // A second start while the run lets events through: the item is disabled, and a
        // direct call is refused without touching anything.
        Item("mnuFEMCalcStart")->trigger();
        const int shows = ui.progress.showCount;
        femcrack::mnuFEMCalcStart_Click(*main);
        if (ui.progress.showCount == shows && ui.messages.empty()) ++secondStarts;
      }
    };
    Item("mnuFEMCalcStart")->trigger();
    ui.onEvents = nullptr;

    QCOMPARE(ui.fileRequests.size(), size_t(1));
    QVERIFY(ui.fileRequests[0].filter.find("*.cns") != std::string::npos);
    QCOMPARE(model::Model().BasePath, dir.file("wall"));
    QVERIFY(calls >= 1);
    QCOMPARE(lockedCalls, calls);
    QCOMPARE(secondStarts, 1);
    QCOMPARE(ui.progress.caption, std::string("ＦＥＭひび割れ幅解析"));
    QCOMPARE(ui.progress.showCount, 1);
    QVERIFY(!ui.progress.shown);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text, std::string("計算終了"));
    for (const char* f : kResultFiles) QVERIFY2(std::filesystem::file_size(dir.file(f)) > 0, f);
    QVERIFY(std::filesystem::exists(dir.file("wall.chk")));
    QVERIFY(Item("mnuFEMCalcStart")->isEnabled());
    QVERIFY(Item("mnuFileOpen")->isEnabled());
  }

  // Every result file is in place but the folder could not be made sure of on the disk: the
  // run has its results and ends with its box, after one that names the folder.
  void aRunWhoseResultsCouldNotBeMadeSureOfStillEndsWithItsBox() {
    CooledWall().Write(dir.file("wall"));
    for (const char* f : kResultFiles) testsupport::WriteBytes(dir.file(f), std::string("earlier ") + f + "\r\n");
    model::Model().BasePath = dir.file("wall");
    {
      testsupport::FileFaults faults(testsupport::FileFaults::FolderSyncAfterTheRenames());
      Item("mnuFEMCalcStart")->trigger();
      QCOMPARE(faults.failed(), 1);
    }
    QCOMPARE(ui.messages.size(), size_t(2));
    QCOMPARE(ui.messages[0].text,
             "結果ファイルはすべて書き込みましたが、ディスクへの書き込みを確かめられませんでした。\rフォルダ：" +
                 dir.path().string());
    QCOMPARE(ui.messages[0].icon, platform::MsgIcon::Exclamation);
    QCOMPARE(ui.messages[1].text, std::string("計算終了"));
    for (const char* f : kResultFiles)
      QVERIFY2(testsupport::ReadBytes(dir.file(f)) != std::string("earlier ") + f + "\r\n", f);
    QVERIFY(!ui.progress.shown);
    QVERIFY(Item("mnuFEMCalcStart")->isEnabled());
  }

  void aMissingInputIsReportedAndTheEarlierResultsStay() {
    CooledWall().Write(dir.file("wall"));
    for (const char* f : kResultFiles) testsupport::WriteBytes(dir.file(f), std::string("earlier ") + f + "\r\n");
    std::filesystem::remove(dir.file("wall.ten"));
    model::Model().BasePath = dir.file("wall");
    Item("mnuFEMCalcStart")->trigger();
    QCOMPARE(ui.fileRequests.size(), size_t(0));  // the project is already chosen
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text, "ファイルが見つかりません。\rファイル：" + dir.file("wall.ten"));
    QCOMPARE(ui.messages[0].title, std::string("ファイルエラ－"));
    for (const char* f : kResultFiles)
      QCOMPARE(testsupport::ReadBytes(dir.file(f)), std::string("earlier ") + f + "\r\n");
    QVERIFY(!ui.progress.shown);
    QVERIFY(Item("mnuFEMCalcStart")->isEnabled());
  }
};

QTEST_MAIN(TestFEMRun)
#include "tst_fem_run.moc"
