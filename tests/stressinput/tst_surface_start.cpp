// The surface chain's start item from the main window's menu: both link files, then the
// program; the workflow does not move.
#include <QAction>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/frmMDImain.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "stressinput/qt_cp_menu.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"

class TestSurfaceStart : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  std::unique_ptr<frmMDImain> main;

 private slots:
  void init() {
    // The folder link goes to the user's state folder: this test's own.
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
    main = testsupport::StartMainWindow();
    stressinput::ConnectCPMenus(*main);
    ui->messages.clear();  // whatever the start-up told the user
  }
  void cleanup() { testsupport::CloseMainWindow(main); }

  void startItemWritesTheLinkFilesAndStartsTheProgram() {
    model::Model().BasePath = dir.file("wall1");
    ui->startedPrograms.clear();
    QVERIFY(main->menuAction(QStringLiteral("mnuSurfaceCalcStart"))->isEnabled());
    testsupport::ChooseMenuItem(*main, "mnuSurfaceCalcStart");
    QCOMPARE(ui->startedPrograms, std::vector<std::string>{"orvellac.exe"});
    QCOMPARE(testsupport::ReadBytes(dir.file("state/vardelo2/path.dat")), dir.path().string() + "\r\n");
    QCOMPARE(testsupport::ReadBytes(dir.file("title.dat")), std::string("wall1\r\n"));
    QVERIFY(main->menuAction(QStringLiteral("mnuSurfaceCalcStart"))->isEnabled());
    QVERIFY(ui->messages.empty());
  }
};

QTEST_MAIN(TestSurfaceStart)
#include "tst_surface_start.moc"
