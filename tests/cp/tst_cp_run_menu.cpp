// The main window's "ＣＰひび割れ幅解析" run item: the project prompt, the run with its
// crack question, the items locked while it runs, and a failure reported in a box.
#include <QAction>
#include <QApplication>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "app/frmMDImain.h"
#include "cp/cp_data.h"
#include "cp/cp_run_dataset.h"
#include "cp/qt_cp_run_menu.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"

namespace {

// The scripted user, with a look inside the program at every message box.
class HookedUI : public platform::FakeUI {
 public:
  platform::MsgResult MessageBox(const std::string& text, platform::MsgButtons buttons, platform::MsgIcon icon,
                                 const std::string& title) override {
    if (onMessage) onMessage();
    return FakeUI::MessageBox(text, buttons, icon, title);
  }
  std::function<void()> onMessage;
};

}  // namespace

class TestCPRunMenu : public QObject {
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
    ui.onMessage = nullptr;
    main = testsupport::StartMainWindow();
    cp::ConnectCPRunMenu(*main);
    cp::ResetEngine();
    ui.messages.clear();
    ui.fileRequests.clear();
  }
  void cleanup() {
    testsupport::CloseMainWindow(main);
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
  }

  void theItemAsksForTheProjectAndRunsItWithTheItemsLocked() {
    model::Model().BasePath = dir.file("wall");
    cptest::WriteDataSet(cptest::OneLiftWithBars());
    model::Model().BasePath.clear();
    ui.fileAnswers.push_back(dir.file("wall.cpm"));
    ui.messageAnswers.assign(4, platform::MsgResult::No);
    QVERIFY(Item("mnuCPMCalcStart")->isEnabled());
    QVERIFY(Item("mnuFileOpen")->isEnabled());
    int locked = 0;
    ui.onMessage = [&] {
      if (!Item("mnuCPMCalcStart")->isEnabled() && !Item("mnuFileOpen")->isEnabled() &&
          !Item("mnuThermalCalcStart")->isEnabled())
        ++locked;
    };
    Item("mnuCPMCalcStart")->trigger();
    ui.onMessage = nullptr;
    QCOMPARE(ui.fileRequests.size(), size_t(1));
    QVERIFY(ui.fileRequests[0].filter.find("*.cpm") != std::string::npos);
    QCOMPARE(model::Model().BasePath, dir.file("wall"));
    QCOMPARE(ui.messages.size(), size_t(4));  // one question per node at 0.75
    QCOMPARE(ui.messages[0].title, std::string("ひび割れ解析"));
    QCOMPARE(locked, 4);
    QVERIFY(Item("mnuCPMCalcStart")->isEnabled());
    QVERIFY(Item("mnuFileOpen")->isEnabled());
    QCOMPARE(testsupport::ReadBytes(dir.file("wall.pst")),
             std::string("   2.00     2.000     2.000     2.000     2.000\r\n"));
    QCOMPARE(testsupport::ReadBytes(dir.file("wall.-pa")), std::string(" 0  0  0  0 \r\n"));
    QVERIFY(!ui.progress.shown);
  }

  // A crack on the boundary of lifts 1 and 2 (node 5 of three stacked lifts): the crack
  // question, the wall count, then the lift box refusing "abc" and "0" and taking lift 1.
  void aBoundaryCrackAsksForTheWallsAndTheLift() {
    model::Model().BasePath = dir.file("wall");
    cptest::DataSet d;
    d.lifts = {{0, 500, 1000}, {1000, 1500, 2000}, {2000, 2500, 3000}};
    cptest::WriteDataSet(d);
    ui.messageAnswers.assign(4, platform::MsgResult::No);
    ui.messageAnswers.push_back(platform::MsgResult::Yes);
    ui.messageAnswers.push_back(platform::MsgResult::Yes);
    ui.inputAnswers = {"abc", "0", "1"};
    ui.inputPrompts.clear();
    bool lockedInBox = false;
    ui.onMessage = [&] { lockedInBox = !Item("mnuCPMCalcStart")->isEnabled(); };
    Item("mnuCPMCalcStart")->trigger();
    ui.onMessage = nullptr;
    QVERIFY(lockedInBox);
    QCOMPARE(ui.messages.size(), size_t(6));
    QCOMPARE(ui.messages[4].text, std::string("材齢 2日、節点 5でひび割れが発生しました\rひび割れ幅解析に進みますか"));
    QCOMPARE(ui.messages[5].icon, platform::MsgIcon::Question);
    QCOMPARE(ui.messages[5].buttons, platform::MsgButtons::YesNo);
    QCOMPARE(ui.inputPrompts.size(), size_t(3));
    QCOMPARE(ui.inputPrompts[1], std::string("リフト番号が不正です\r再入力して下さい"));
    QCOMPARE(testsupport::ReadBytes(dir.file("wall.-pa")), std::string(" 1  2  0  0 \r\n"));
    QVERIFY(Item("mnuCPMCalcStart")->isEnabled());
  }

  void aMissingRegionMeshIsReportedAndTheProgramGoesOn() {
    model::Model().BasePath = dir.file("wall");
    cptest::WriteDataSet(cptest::OneLiftWithBars());
    std::filesystem::remove(dir.file("wall.cm"));
    Item("mnuCPMCalcStart")->trigger();
    QCOMPARE(ui.fileRequests.size(), size_t(0));  // the project is already chosen
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].title, std::string("エラー"));
    QVERIFY(!std::filesystem::exists(dir.file("wall.pst")));
    QVERIFY(Item("mnuCPMCalcStart")->isEnabled());
  }
};

QTEST_MAIN(TestCPRunMenu)
#include "tst_cp_run_menu.moc"
