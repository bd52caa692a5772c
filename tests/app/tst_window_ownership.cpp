// The main window owns every other window, the boxes go to the window that asks, and the
// mesh pictures open undistorted. The chain tests (through testsupport::CloseMainWindow)
// check the ownership of every window they open; this program checks the mechanism itself
// and the boxes of the real user interface.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "editors/frmBoundary.h"
#include "editors/frmDrawArea.h"
#include "editors/qt_mesh_canvas.h"
#include "histories/frmNodeSelect.h"
#include "model/model.h"
#include "pictures/Pic.h"
#include "platform/fake_ui.h"
#include "platform/qt_desktop.h"
#include "platform/qt_ui.h"
#include "platform/qt_window.h"
#include "support/qt_test_support.h"
#include "workflow/qt_window_registry.h"

namespace {

// A window of the program made the way the plain windows are (not a dialog).
class PlainWindow : public QMainWindow {
 public:
  explicit PlainWindow(QWidget* owner = nullptr) : QMainWindow(owner) { resize(300, 200); }
};

double Ratio(const QWidget* w) { return double(w->width()) / w->height(); }

}  // namespace

using testsupport::WhenBoxShows;

class TestWindowOwnership : public QObject {
  Q_OBJECT

  std::unique_ptr<frmMDImain> main;

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }
  void init() {
    main = testsupport::StartMainWindow();
    // Off the centre of the screen, so that centring on it is not centring on the screen.
    main->setGeometry(0, 0, 780, 720);
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  }
  void cleanup() { testsupport::CloseMainWindow(main); }

  void everyWindowIsATransientTopLevelWindowOfTheMainWindow() {
    QCOMPARE(platform::MainWindow(), main.get());
    // Whoever opens it, and whatever kind of window it was made as.
    QPointer<PlainWindow> plain = workflow::ShowWindow<PlainWindow>(nullptr);
    QVERIFY(plain->isWindow());
    QCOMPARE(plain->parentWidget(), main.get());
    // Only a dialog is made transient for its parent by the X11 window system.
    QCOMPARE(plain->windowType(), Qt::Dialog);
    QVERIFY(plain->windowFlags().testFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    // Esc and Enter stay as they were for a window that was not a dialog.
    QVERIFY(plain->property(platform::kNoDialogKeys).toBool());

    // A window opened for another window is owned by the main window too, and still goes
    // with the window it was made for.
    auto* opener = new PlainWindow(main.get());
    platform::OwnWindow(opener);
    QPointer<QWidget> made = new QWidget(opener, Qt::Dialog);
    platform::OwnWindow(made);
    QCOMPARE(made->parentWidget(), main.get());
    made->show();
    delete opener;
    QVERIFY(made.isNull());
    plain->close();
    QTRY_VERIFY(plain.isNull());
  }

  void boxesBelongToTheWindowThatAsksAndGiveItTheFocusBack() {
    platform::QtUI ui;
    ui.SetParentWindow(main.get());
    auto* picture = new PlainWindow;
    picture->setAttribute(Qt::WA_DeleteOnClose);
    platform::OwnWindow(picture);
    picture->show();
    testsupport::Activate(picture);

    QWidget* parent = nullptr;
    WhenBoxShows(
        [&](QWidget* box) {
          parent = box->parentWidget();
          QVERIFY(qobject_cast<QMessageBox*>(box));
          qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        },
        [&] {
          QCOMPARE(ui.MessageBox("続けますか", platform::MsgButtons::YesNo, platform::MsgIcon::Question, ""),
                   platform::MsgResult::Yes);
        });
    QCOMPARE(parent, picture);
    QTRY_COMPARE(QApplication::activeWindow(), picture);

    // A second box of the same handler, asked before the window is active again, goes to it
    // as well.
    QApplication::setActiveWindow(nullptr);
    parent = nullptr;
    WhenBoxShows(
        [&](QWidget* box) {
          parent = box->parentWidget();
          auto* input = qobject_cast<QInputDialog*>(box);
          QVERIFY(input);
          input->setTextValue(QStringLiteral("2"));
          input->accept();
        },
        [&] { QCOMPARE(ui.InputBox("倍率を入力してください", "倍率", "1"), std::string("2")); });
    QCOMPARE(parent, picture);
    QTRY_COMPARE(QApplication::activeWindow(), picture);

    parent = nullptr;
    WhenBoxShows(
        [&](QWidget* box) {
          parent = box->parentWidget();
          QVERIFY(qobject_cast<QFileDialog*>(box));
          qobject_cast<QFileDialog*>(box)->reject();
        },
        [&] {
          platform::FileDialogRequest request;
          request.save = true;
          QVERIFY_THROWS_EXCEPTION(platform::PlatformError, ui.FileDialog(request));
        });
    QCOMPARE(parent, picture);
    QTRY_COMPARE(QApplication::activeWindow(), picture);

    // The run's progress window belongs to the main window and keeps its own frame.
    auto& progress = dynamic_cast<QWidget&>(ui.Progress());
    QCOMPARE(progress.parentWidget(), main.get());
    QCOMPARE(progress.windowType(), Qt::Dialog);
    QVERIFY(!progress.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    picture->close();
  }

  void meshPicturesOpenInTheProportionsOfTheView() {
    platform::ScopedFakeUI ui;
    model::Model().ViewWidthFactor = model::kDefaultViewWidthFactor;
    model::Model().ViewHeightFactor = model::kDefaultViewHeightFactor;
    const double expected = double(model::kDefaultViewWidthFactor) / model::kDefaultViewHeightFactor;
    struct Case {
      const char* name;
      std::function<QWidget*()> open;
      std::function<editors::MeshCanvas*(QWidget*)> canvas;
    };
    const Case cases[] = {
        {"Pic", [&] { return workflow::ShowWindow<Pic>(main.get()); },
         [](QWidget* w) { return static_cast<Pic*>(w)->canvas(); }},
        {"frmBoundary", [&] { return workflow::ShowWindow<frmBoundary>(main.get()); },
         [](QWidget* w) { return static_cast<frmBoundary*>(w)->canvas(); }},
        {"frmDrawArea", [&] { return workflow::ShowWindow<frmDrawArea>(main.get()); },
         [](QWidget* w) { return static_cast<frmDrawArea*>(w)->canvas(); }},
        {"frmNodeSelect", [&] { return frmNodeSelect::OpenWithoutGraph(main.get()); },
         [](QWidget* w) { return static_cast<frmNodeSelect*>(w)->canvas(); }},
    };
    for (const Case& c : cases) {
      QPointer<QWidget> w = c.open();
      QVERIFY2(QTest::qWaitForWindowExposed(w), c.name);
      editors::MeshCanvas* canvas = c.canvas(w);
      // Within a pixel of 1.3 : 1.2.
      QVERIFY2(std::abs(canvas->width() - expected * canvas->height()) <= 1.0, c.name);
      // Resizing still stretches the picture.
      w->resize(w->width() + 200, w->height());
      QTRY_VERIFY2(Ratio(canvas) > expected + 0.2, c.name);
      w->close();
      QTRY_VERIFY(w.isNull());
    }
  }

  void pickersOpenCentredOnTheMainWindowAndWhollyOnTheScreen() {
    platform::ScopedFakeUI ui;
    QPointer<frmNodeSelect> picker = frmNodeSelect::OpenWithoutGraph(main.get());
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    // Within the frame's few pixels, which are not known before the window is first shown.
    QVERIFY((picker->frameGeometry().center() - main->frameGeometry().center()).manhattanLength() <= 8);
    // Near the bottom of the screen it is moved up onto it.
    const QRect screen = main->screen()->availableGeometry();
    main->move(main->x(), screen.bottom() - 200);
    platform::CentreOver(picker);
    QVERIFY(screen.contains(picker->frameGeometry()));
    picker->close();
  }
};

QTEST_MAIN(TestWindowOwnership)
#include "tst_window_ownership.moc"
