#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/frmMDImain.h"
#include "app/frmOption.h"
#include "app/frmVersion.h"
#include "app/menu_tree.h"
#include "app/qt_appfont.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/test_support.h"
#include "workflow/project_prompt.h"

namespace {
const std::set<QString> kStartEnabledSteps = {
    "mnuThermalMesh",           "mnuFEMCondition",      "mnuCP_Condition",          "mnuCPMCalcStart",
    "mnuHybridCP_Condition",    "mnuHybridCPCalcStart", "mnuSurface_Condition",     "mnuSurfaceMesh",
    "mnuSurfaceReinforcingBar", "mnuSurfaceMaterial",   "mnuSurfaceFixedCondition", "mnuSurfaceCalcStart"};

const char* kSteps[] = {"mnuThermalMesh",
                        "mnuInitialTemp",
                        "mnuLift",
                        "mnuMaterial",
                        "mnuStep",
                        "mnuAmbient",
                        "mnuThermalConductivity",
                        "mnuTemperatureRise",
                        "mnuSaveTempDat",
                        "mnuThermalCalcStart",
                        "mnuFEMCondition",
                        "mnuFEMCrossSection",
                        "mnuMesh1",
                        "mnuMesh2",
                        "mnuPriority",
                        "mnuFixed",
                        "mnuFEMMaterial",
                        "mnuTemperature",
                        "mnuFEMCalcStart",
                        "mnuCP_Condition",
                        "mnuCPMMesh",
                        "mnuReinforcingBar",
                        "mnuCPMMaterial",
                        "mnuCPMFixCondition",
                        "mnuCPMCalcStart",
                        "mnuSurface_Condition",
                        "mnuSurfaceMesh",
                        "mnuSurfaceReinforcingBar",
                        "mnuSurfaceMaterial",
                        "mnuSurfaceFixedCondition",
                        "mnuSurfaceCalcStart",
                        "mnuHybridCP_Condition",
                        "mnuHybridCPMesh",
                        "mnuHybridCPReinforcingBar",
                        "mnuHybridCPMaterial",
                        "mnuHybridCPFixCondition",
                        "mnuHybridCP_Control",
                        "mnuHybridCPCalcStart"};
}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<platform::ScopedFakeUI> ui_;
  std::unique_ptr<testsupport::TempDir> exeDir_;
  int ended_ = 0;

  platform::FakeUI& ui() { return **ui_; }

  std::unique_ptr<frmMDImain> MakeWindow() {
    MainWindowOptions o;
    o.splashHold = std::chrono::milliseconds(0);
    o.endProgram = [this] { ++ended_; };
    return std::make_unique<frmMDImain>(o);
  }
  void Trigger(frmMDImain& w, const char* name) {
    QAction* a = w.menuAction(QString::fromLatin1(name));
    QVERIFY2(a, name);
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
  }

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }

  void init() {
    model::ResetModel();
    workflow::ResetMainFileDialog();
    ui_ = std::make_unique<platform::ScopedFakeUI>();
    exeDir_ = std::make_unique<testsupport::TempDir>();
    std::filesystem::copy_file(std::string(VARDELO_FIXTURES) + "/../../data/rnrm.dat", exeDir_->file("rnrm.dat"));
    platform::SetExecutableFolder(exeDir_->path().string());
    ended_ = 0;
  }
  void cleanup() {
    platform::SetExecutableFolder("");
    ui_.reset();
    exeDir_.reset();
  }

  void startUpState() {
    auto w = MakeWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Vardelo2"));
    QVERIFY(model::Model().RestraintChartsLoaded);
    QCOMPARE(model::Model().MaxNodes, model::int16(3000));
    QVERIFY(ui().messages.empty());
    // Every item of the tree exists with its caption; only step items may be disabled.
    int disabled = 0;
    for (const app::MenuEntry& e : app::MenuTree()) {
      const QString name = QString::fromUtf8(e.name.data(), qsizetype(e.name.size()));
      QAction* a = w->menuAction(name);
      QVERIFY2(a, qPrintable(name));
      if (e.IsSeparator())
        QVERIFY(a->isSeparator());
      else
        QCOMPARE(a->text(), QString::fromUtf8(e.caption.data(), qsizetype(e.caption.size())));
      QVERIFY(a->isVisible());
      if (!a->isEnabled()) ++disabled;
    }
    QCOMPARE(disabled, 26);
    // The menus nest as the tree says: walk the bar as the user opens it.
    std::vector<std::pair<int, QString>> walked;
    std::function<void(const QList<QAction*>&, int)> walk = [&](const QList<QAction*>& actions, int level) {
      for (QAction* a : actions) {
        walked.emplace_back(level, a->objectName());
        if (a->menu()) walk(a->menu()->actions(), level + 1);
      }
    };
    walk(w->menuBar()->actions(), 0);
    std::vector<std::pair<int, QString>> tree;
    for (const app::MenuEntry& e : app::MenuTree())
      tree.emplace_back(e.level, QString::fromUtf8(e.name.data(), qsizetype(e.name.size())));
    QVERIFY(walked == tree);
    for (const char* step : kSteps)
      QCOMPARE(w->menuAction(step)->isEnabled(), kStartEnabledSteps.count(QString::fromLatin1(step)) == 1);
    // A few captions by hand, as the user reads them.
    QCOMPARE(w->menu("mnuFile")->title(), QStringLiteral("ファイル "));
    QCOMPARE(w->menuAction("mnuFileNew")->text(), QStringLiteral("新規作成 "));
    QCOMPARE(w->menuAction("mnuFileOpen")->text(), QStringLiteral("開く "));
    QCOMPARE(w->menuAction("mnuFileEnd")->text(), QStringLiteral("終了"));
    QCOMPARE(w->menuAction("mnuHybridCP_Control")->text(), QStringLiteral("ﾊｲﾌﾞﾘｯﾄﾞ用ﾃﾞｰﾀ"));
    QCOMPARE(w->menuAction("mnuSurfaceCrackIndexCountour")->text(), QStringLiteral("ひび割れ指数分布"));
    QCOMPARE(w->menuBar()->actions().size(), 8);
    QVERIFY(w->menuAction("mnuFEMThermalResults")->menu());
    QCOMPARE(w->menuAction("mnuFEMThermalResults")->menu()->actions().size(), 5);
  }

  void splashIsPaintedWhileItHolds() {
    // The window system uncovers the splash (a window manager frames it) after the main
    // window has painted it: the hold must paint it again, or it stays an empty frame.
    struct CountingSplash : frmSplush {
      int paints = 0;
      void paintEvent(QPaintEvent* e) override {
        ++paints;
        frmSplush::paintEvent(e);
      }
    } splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QCoreApplication::processEvents();
    splash.paints = 0;
    splash.update();
    splash.Form_Unload(std::chrono::milliseconds(60));
    QVERIFY(splash.paints > 0);
  }

  void splashWindowAndHold() {
    frmSplush splash;
    QCOMPARE(splash.windowTitle(), QStringLiteral("Vardelo"));
    QCOMPARE(splash.size(), QSize(960, 720));
    splash.Form_Load();
    QVERIFY(splash.chartLoad().loaded);
    splash.show();
    QElapsedTimer t;
    t.start();
    splash.Form_Unload(std::chrono::milliseconds(60));
    QVERIFY(t.elapsed() >= 60);
    QVERIFY(!splash.isVisible());
  }

  void missingChartsAreReportedOnceAndTheProgramGoesOn() {
    std::filesystem::remove(exeDir_->file("rnrm.dat"));
    auto w = MakeWindow();
    QCOMPARE(ui().messages.size(), size_t(1));
    QVERIFY(ui().messages[0].text.find("rnrm.dat") != std::string::npos);
    QVERIFY(!model::Model().RestraintChartsLoaded);
    QVERIFY(w->menuAction("mnuThermalMesh")->isEnabled());
    QVERIFY(!w->menuAction("mnuInitialTemp")->isEnabled());
  }

  void fileNewSetsTheProjectAndReenablesTheMeshItem() {
    auto w = MakeWindow();
    w->menuAction("mnuThermalMesh")->setEnabled(false);
    model::Model().MaxNodes = 5;
    ui().fileAnswers = {"/w/abc.dat"};
    Trigger(*w, "mnuFileNew");
    QCOMPARE(ui().fileRequests.size(), size_t(1));
    QVERIFY(ui().fileRequests[0].save);
    QCOMPARE(ui().fileRequests[0].filter, std::string(workflow::kInitialFileFilter));
    QCOMPARE(ui().fileRequests[0].defaultExtension, std::string("dat"));
    QCOMPARE(model::Model().BasePath, std::string("/w/abc"));
    QCOMPARE(model::Model().DataFileName, std::string("/w/abc.dat"));
    QCOMPARE(model::Model().MaxNodes, model::int16(3000));
    for (const char* step : kSteps)
      QCOMPARE(w->menuAction(step)->isEnabled(), kStartEnabledSteps.count(QString::fromLatin1(step)) == 1);
  }

  void fileOpenEnablesFourChainsAndCutsTheRealExtension() {
    auto w = MakeWindow();
    w->menuAction("mnuSurfaceCalcStart")->setEnabled(false);
    ui().fileAnswers = {"/w/abc.cm"};
    Trigger(*w, "mnuFileOpen");
    QCOMPARE(model::Model().BasePath, std::string("/w/abc"));
    for (const char* step : kSteps) {
      const bool surface = QString::fromLatin1(step).startsWith("mnuSurface");
      const bool expected = !surface || QString::fromLatin1(step) != "mnuSurfaceCalcStart";
      QCOMPARE(w->menuAction(step)->isEnabled(), expected);
    }
  }

  void cancelledDialogAsksAgain() {
    auto w = MakeWindow();
    ui().fileAnswers = {"", "", "/w/p.dat"};
    Trigger(*w, "mnuFileOpen");
    QCOMPARE(ui().fileRequests.size(), size_t(3));
    QCOMPARE(ui().messages.size(), size_t(2));
    for (const platform::ShownMessage& m : ui().messages) {
      QCOMPARE(m.text, std::string("ファイルを選んでください。"));
      QCOMPARE(m.title, std::string("ファイルエラ－"));
      QCOMPARE(m.icon, platform::MsgIcon::Exclamation);
    }
    QCOMPARE(model::Model().BasePath, std::string("/w/p"));
  }

  void laterHandlersHookInAndShareTheFileTrap() {
    auto w = MakeWindow();
    int ran = 0;
    w->connectMenu("mnuThermalMesh", [&] {
      workflow::RunWithFileErrorHandler([&] {
        workflow::ProjectFilePrompt("mnuThermalMesh");
        ++ran;
        platform::TextReader missing(model::Model().BasePath + ".wk2");
        ++ran;
      });
    });
    ui().fileAnswers = {exeDir_->file("proj.dat")};
    Trigger(*w, "mnuThermalMesh");
    QCOMPARE(ran, 1);
    QCOMPARE(ui().fileRequests[0].filter, std::string("デ－タ(*.dat)|*.dat"));
    QCOMPARE(ui().messages.size(), size_t(1));
    QCOMPARE(ui().messages[0].text, std::string("ファイルが見つかりません。"));
    QCOMPARE(ui().messages[0].title, std::string("ファイルエラ－"));
    QCOMPARE(ui().messages[0].icon, platform::MsgIcon::Exclamation);
    // An untrapped failure of a handler is shown, not thrown into the event loop.
    w->connectMenu("mnuFEMCondition", [] { platform::Raise(platform::kErrSubscript); });
    Trigger(*w, "mnuFEMCondition");
    QCOMPARE(ui().messages.size(), size_t(2));
  }

  void itemsWithoutHandlerDoNothing() {
    auto w = MakeWindow();
    Trigger(*w, "mnuSurfaceStressContour");
    Trigger(*w, "mnuSurfaceCrackDomain");
    QVERIFY(ui().messages.empty());
    QVERIFY(ui().fileRequests.empty());
  }

  void helpItems() {
    auto w = MakeWindow();
    Trigger(*w, "mnuHelpDisp");
    QCOMPARE(ui().messages.size(), size_t(1));
    QCOMPARE(ui().messages[0].text, std::string("この機能は、現在サポ－トされておりません。"));
    QCOMPARE(ui().messages[0].icon, platform::MsgIcon::None);
    QCOMPARE(ui().messages[0].title, std::string());
    Trigger(*w, "mnuWebPage");
    Trigger(*w, "mnuMail");
    QCOMPARE(ui().openedDocuments.size(), size_t(2));
    QCOMPARE(ui().openedDocuments[1].rfind("mailto:", 0), size_t(0));

    Trigger(*w, "mnuHelpVersion");
    auto* about = w->findChild<frmVersion*>("frmVersion");
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->windowTitle(), QStringLiteral("Vardeloのバ－ジョン情報"));
    QCOMPARE(about->findChild<QLabel*>("Label10")->text(), QStringLiteral("Ver. 1.20"));
    QCOMPARE(about->findChild<QLabel*>("Label4")->text(), QStringLiteral("Vardelo2"));
    Trigger(*w, "mnuHelpVersion");
    QCOMPARE(w->findChildren<frmVersion*>().size(), 1);
    QPointer<frmVersion> gone = about;
    about->findChild<QPushButton*>("cmdOK")->click();
    QTRY_VERIFY(gone.isNull());
  }

  // The about box draws every text whole in the desktop's fonts (IPA P Gothic, the one the
  // program chooses, and IPA Gothic, whose Latin letters are wider): each line on one line
  // of its box (the English one, wrapped into a box one line high, had its top cut off),
  // the long notice in the lines it wraps into, the boxes inside the box and apart.
  void aboutBoxDrawsEveryTextWhole() {
    struct KeepFont {
      QFont applied = QApplication::font();
      ~KeepFont() { QApplication::setFont(applied); }
    } keep;
    for (const char* family : {"IPAPGothic", "IPAGothic"}) {
      if (!QFontDatabase::families().contains(QString::fromLatin1(family)))
        QSKIP("the desktop's IPA fonts are missing");
      QFont font{QString::fromLatin1(family)};
      font.setPointSize(9);
      QApplication::setFont(font);
      QPointer<frmVersion> about = new frmVersion;
      about->show();
      QVERIFY(QTest::qWaitForWindowExposed(about));
      const QList<QLabel*> labels = about->findChildren<QLabel*>();
      QCOMPARE(labels.size(), 10);
      for (const QLabel* label : labels) {
        const QByteArray name = QByteArray(family) + "/" + label->objectName().toLatin1();
        const QRect box = label->contentsRect();
        const QFontMetrics metrics(label->font());
        QCOMPARE(label->font().family(), QString::fromLatin1(family));
        if (label->objectName() != QStringLiteral("Label2")) {
          QVERIFY2(metrics.horizontalAdvance(label->text()) <= box.width(), name);
          QVERIFY2(metrics.height() <= box.height(), name);
        } else {
          const QRect needed =
              metrics.boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap | Qt::AlignLeft, label->text());
          QVERIFY2(needed.height() <= box.height(), name);
        }
        QVERIFY2(about->rect().contains(label->geometry()), name);
        for (const QLabel* other : labels)
          QVERIFY2(other == label || !other->geometry().intersects(label->geometry()), name);
      }
      about->close();
      QTRY_VERIFY(about.isNull());
    }
  }

  void optionsChangeTheSolverForThisRunOnly() {
    auto w = MakeWindow();
    Trigger(*w, "mnuOption");
    QPointer<frmOption> opt = w->findChild<frmOption*>("frmOption");
    QVERIFY(opt && opt->isVisible());
    QCOMPARE(opt->windowTitle(), QStringLiteral("オプション"));
    QVERIFY(opt->optT(0)->isChecked());
    QCOMPARE(opt->optT(2)->text(), QStringLiteral("ＩＣＣＧ法"));
    opt->optT(2)->setChecked(true);
    opt->findChild<QPushButton*>("cmdOK")->click();
    QCOMPARE(model::Model().SolverChoice, model::int16(2));
    QTRY_VERIFY(opt.isNull());

    Trigger(*w, "mnuOption");
    opt = w->findChild<frmOption*>("frmOption");
    QVERIFY(opt->optT(2)->isChecked());
    opt->optT(1)->setChecked(true);
    opt->findChild<QPushButton*>("cmdCancel")->click();
    QCOMPARE(model::Model().SolverChoice, model::int16(2));
    QTRY_VERIFY(opt.isNull());

    // An unknown solver selects nothing; O.K. then leaves it alone.
    model::Model().SolverChoice = 7;
    Trigger(*w, "mnuOption");
    opt = w->findChild<frmOption*>("frmOption");
    for (int i = 0; i < 3; ++i) QVERIFY(!opt->optT(i)->isChecked());
    opt->findChild<QPushButton*>("cmdOK")->click();
    QCOMPARE(model::Model().SolverChoice, model::int16(7));
  }

  void endEndsTheProgram() {
    auto w = MakeWindow();
    Trigger(*w, "mnuFileEnd");
    QCOMPARE(ended_, 1);
  }

  void captionsRenderInTheApplicationFont() {
    auto w = MakeWindow();
    // Every character of every caption has a glyph: nothing is drawn as boxes.
    for (const app::MenuEntry& e : app::MenuTree()) {
      if (e.IsSeparator()) continue;
      QAction* a = w->menuAction(QString::fromUtf8(e.name.data(), qsizetype(e.name.size())));
      const QFontMetrics fm(a->font());
      for (QChar c : a->text()) QVERIFY2(fm.inFont(c), qPrintable(a->text()));
    }
    // With VARDELO_SCREENSHOT set, save the window with its File menu open.
    const QByteArray out = qgetenv("VARDELO_SCREENSHOT");
    if (out.isEmpty()) return;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QMenu* file = w->menu("mnuFile");
    const QRect titleRect = w->menuBar()->actionGeometry(file->menuAction());
    file->popup(w->menuBar()->mapToGlobal(titleRect.bottomLeft()));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QImage img = w->grab().toImage();
    QPainter p(&img);
    p.drawPixmap(w->mapFromGlobal(file->pos()), file->grab());
    p.end();
    QVERIFY(img.save(QString::fromLocal8Bit(out)));
    file->hide();
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
