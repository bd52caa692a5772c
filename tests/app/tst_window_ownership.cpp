// The main window owns every other window, the boxes go to the window that asks, and the
// mesh pictures open undistorted. The chain tests (through testsupport::CloseMainWindow)
// check the ownership of every window they open; this program checks the mechanism itself
// and the boxes of the real user interface.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "conditions/frmConductIn.h"
#include "conditions/frmInitialTemp.h"
#include "conditions/frmLift.h"
#include "conditions/frmMaterialInput.h"
#include "editors/frmBoundary.h"
#include "editors/frmConductivity.h"
#include "editors/frmDrawArea.h"
#include "editors/frmFixedCondition.h"
#include "editors/frmInputDividedPoint.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/section_fixture.h"
#include "heat/frmHeatGeneration.h"
#include "histories/frmNodeSelect.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "model/section_mesh.h"
#include "model/time_steps.h"
#include "pictures/Pic.h"
#include "pictures/frmStepSelect.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"
#include "platform/qt_desktop.h"
#include "platform/qt_ui.h"
#include "platform/qt_window.h"
#include "platform/qt_worksheet.h"
#include "resultfiles/text_writer.h"
#include "stressinput/frmCPM.h"
#include "stressinput/frmCoefficient.h"
#include "stressinput/frmR_Bar.h"
#include "stressinput/frmStrength.h"
#include "stressinput/frmStressMaterialInput.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

namespace {

// A window of the program made the way the plain windows are (not a dialog).
class PlainWindow : public QMainWindow {
 public:
  explicit PlainWindow(QWidget* owner = nullptr) : QMainWindow(owner) { resize(300, 200); }
};

double Ratio(const QWidget* w) { return double(w->width()) / w->height(); }

// The open window of kind W, whichever window opened it.
template <class W>
QWidget* OpenOf(QWidget*) {
  return workflow::FindOpenWindow<W>();
}

void Trigger(QWidget* w, const char* item) {
  auto* action = w->findChild<QAction*>(QString::fromUtf8(item));
  QVERIFY2(action, item);
  action->trigger();
}

// The scripted user, with the review of a file ("入力値の確認と修正") shown by the program's
// own user interface, which gives it to the window that asks.
class ReviewingUI : public platform::FakeUI {
 public:
  void ReviewInWorksheet(const std::string& path) override {
    FakeUI::ReviewInWorksheet(path);
    platform::QtUI(resultfiles::WriteTextFile).ReviewInWorksheet(path);
  }
};

// Installs a user interface for the lifetime of the guard.
class UseUI {
 public:
  explicit UseUI(platform::UserInterface& ui) : previous_(&platform::UI()) { platform::SetUI(&ui); }
  ~UseUI() { platform::SetUI(previous_); }
  UseUI(const UseUI&) = delete;
  UseUI& operator=(const UseUI&) = delete;

 private:
  platform::UserInterface* previous_;
};

// The review window open on a file, whichever window asked for it.
QWidget* OpenReview(QWidget*) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* review = qobject_cast<platform::WorksheetWindow*>(w); review && review->isVisible()) return review;
  return nullptr;
}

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
    platform::QtUI ui{resultfiles::WriteTextFile};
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

  // A dialog that an editor or a picture opens is a window of its own, transient for that
  // window, so that a click on the mesh (which also starts a new selection there) does not
  // bury it; through that window it is still above the main window. A dialog that such a
  // dialog opens beside itself belongs to the same window.
  void dialogsOfAnEditorOrPictureBelongToItAndStayAboveIt() {
    ReviewingUI ui;
    const UseUI installed(ui);
    testsupport::TempDir dir;
    const auto wall = [&] {
      editorstest::FreshModel();
      model::Model().BasePath = dir.file("wall");
      editorstest::WallSections();
      model::GenerateSectionMesh();
    };
    const auto boundary = [&](const char* mode) {
      return [&, mode]() -> QWidget* {
        wall();
        model::Model().InputMode = mode;
        return workflow::ShowWindow<frmBoundary>(main.get());
      };
    };
    const auto cpm = [&]() -> QWidget* {
      wall();
      model::Model().InputMode = "Strength";
      return frmCPM::Open(main.get());
    };
    const auto item = [](const char* name) { return [name](QWidget* w) { Trigger(w, name); }; };
    // "入力値の確認と修正" of a file the editor has written.
    const auto review = [&](const char* name, const char* ext) {
      return [&, name, ext](QWidget* w) {
        testsupport::WriteBytes(dir.file(std::string("wall") + ext), "    1      1.00\r\n    2      2.00\r\n");
        Trigger(w, name);
      };
    };
    struct Case {
      const char* name;
      std::function<QWidget*()> openWindow;
      std::function<void(QWidget*)> openDialog;
      std::function<QWidget*(QWidget*)> dialog;
      // A review outlives its editor: it passes to the main window, its corrections kept.
      bool outlivesWindow = false;
    };
    const Case cases[] = {
        {"frmBoundary/frmLift", boundary("Lift"), item("mnuLift"), OpenOf<frmLift>},
        {"frmBoundary/frmInitialTemp", boundary("InitialTemp"), item("mnuInitialTemp"), OpenOf<frmInitialTemp>},
        {"frmBoundary/frmMaterialInput", boundary("ThermalMaterial"), item("mnuMaterial"), OpenOf<frmMaterialInput>},
        {"frmBoundary/frmFixedCondition", boundary("Fix"), item("mnuFix"), OpenOf<frmFixedCondition>},
        {"frmBoundary/frmStressMaterialInput", boundary("Fix"), item("mnuStressMaterial"),
         OpenOf<frmStressMaterialInput>},
        {"frmBoundary/frmLift/frmHeatGeneration", boundary("Lift"),
         [](QWidget* w) {
           Trigger(w, "mnuLift");
           auto* lift = testsupport::WaitForWindow<frmLift>();
           QVERIFY(lift);
           testsupport::Choose(lift->findChild<QComboBox*>("cboLiftNo"), QStringLiteral(" 1"));
           QTest::mouseClick(lift->findChild<QCheckBox*>("Check1"), Qt::LeftButton);
         },
         OpenOf<frmHeatGeneration>},
        {"frmDrawArea/frmInputDividedPoint",
         [&]() -> QWidget* {
           wall();
           return workflow::ShowWindow<frmDrawArea>(main.get());
         },
         [&](QWidget* w) {
           model::Model().DivisionBlock = 1;
           ui.inputAnswers = {"4"};
           Trigger(w, "mnuXDivide_Input");
         },
         OpenOf<frmInputDividedPoint>},
        {"frmConductivity/frmConductIn",
         [&]() -> QWidget* {
           wall();
           // The dialog turns its dates into steps: a calendar of one lift.
           model::ThermalMesh& m = model::Model();
           for (int e = 1; e <= m.ElementCount; ++e) m.ElementLiftNo(e) = 1;
           m.LiftCount = 1;
           m.LiftData(1, 1) = 2004;
           m.LiftData(1, 2) = 5;
           m.LiftData(1, 3) = 10;
           m.StepMode = 0;
           [] { QVERIFY(model::CreateTimeSteps(platform::DateSerial(2004, 6, 10))); }();
           return frmConductivity::Open(main.get());
         },
         item("mnuConductivity"), OpenOf<frmConductIn>},
        {"frmCPM/frmR_Bar", cpm, item("mnuBarSet"), OpenOf<frmR_Bar>},
        {"frmCPM/frmStrength", cpm, item("mnuStrength"), OpenOf<frmStrength>},
        {"frmCPM/frmStrength/frmCoefficient", cpm,
         [](QWidget* w) {
           Trigger(w, "mnuStrength");
           auto* strength = testsupport::WaitForWindow<frmStrength>();
           QVERIFY(strength);
           testsupport::Choose(strength->findChild<QComboBox*>("cboMaterialType"), QStringLiteral("強度係数の入力"));
         },
         OpenOf<frmCoefficient>},
        {"Pic/frmStepSelect", [&]() -> QWidget* { return workflow::ShowWindow<Pic>(main.get()); },
         item("mnuStepSelect"), [](QWidget* w) -> QWidget* { return static_cast<Pic*>(w)->stepDialog(); }},
        {"frmBoundary/review .ini", boundary("InitialTemp"), review("mnuInitialTempEdit", ".ini"), OpenReview, true},
        {"frmBoundary/review .lf1", boundary("Lift"), review("mnuLiftEdit1", ".lf1"), OpenReview, true},
        {"frmBoundary/review .lf2", boundary("Lift"), review("mnuLiftEdit2", ".lf2"), OpenReview, true},
        {"frmBoundary/review .mat", boundary("ThermalMaterial"), review("mnuMaterialEdit", ".mat"), OpenReview, true},
        {"frmDrawArea/review .wme",
         [&]() -> QWidget* {
           wall();
           return workflow::ShowWindow<frmDrawArea>(main.get());
         },
         review("mnuEdit", ".wme"), OpenReview, true},
    };
    for (const Case& c : cases) {
      const QByteArray name = QByteArray(c.name);
      QPointer<QWidget> window = c.openWindow();
      QVERIFY2(window && QTest::qWaitForWindowExposed(window), name);
      testsupport::Activate(window);
      c.openDialog(window);
      QPointer<QWidget> dialog;
      QTRY_VERIFY2((dialog = c.dialog(window)) != nullptr, name);
      QVERIFY2(QTest::qWaitForWindowExposed(dialog), name);
      QVERIFY2(dialog->isWindow(), name);
      QCOMPARE(dialog->parentWidget(), window.data());
      QVERIFY2(window->windowHandle(), name);
      QCOMPARE(window->windowHandle()->transientParent(), main->windowHandle());

      // A click on the mesh makes its window the active one (the window system's part,
      // done here by hand). What keeps the dialog above it there is checked after it: the
      // dialog is still shown, and its window is transient for the editor's, not for the
      // main window's, which a window manager would let the editor cover.
      auto* canvas = window->findChild<editors::MeshCanvas*>();
      QVERIFY2(canvas, name);
      testsupport::ClickAt(canvas, Qt::LeftButton, QPointF(canvas->width() / 2.0, canvas->height() / 2.0));
      testsupport::Activate(window);
      QCOMPARE(QApplication::activeWindow(), window.data());
      QVERIFY2(dialog, name);
      QVERIFY2(dialog->isVisible() && dialog->windowHandle() && dialog->windowHandle()->isVisible(), name);
      QCOMPARE(dialog->windowHandle()->transientParent(), window->windowHandle());

      window->close();
      QTRY_VERIFY2(window.isNull(), name);
      if (!c.outlivesWindow) {
        // It does not outlive the window it belongs to.
        QTRY_VERIFY2(dialog.isNull(), name);
        continue;
      }
      QVERIFY2(dialog && dialog->isVisible(), name);
      QCOMPARE(dialog->parentWidget(), main.get());
      QCOMPARE(dialog->windowHandle()->transientParent(), main->windowHandle());
      dialog->close();
      QTRY_VERIFY2(dialog.isNull(), name);
    }
    testsupport::CloseTopLevelWindows(main.get());
  }

  // A review that the user is correcting stays open, corrections and place kept, when the
  // editor it belongs to closes (also the CP mesh window, which closes as it opens the
  // review of the bars); asked for again from another editor, it belongs to that one.
  void aReviewOutlivesItsEditorAndGoesToTheOneThatAsksAgain() {
    ReviewingUI ui;
    const UseUI installed(ui);
    testsupport::TempDir dir;
    const auto lifts = [&] {
      editorstest::FreshModel();
      model::Model().BasePath = dir.file("wall");
      editorstest::WallSections();
      model::GenerateSectionMesh();
      model::Model().InputMode = "Lift";
      return workflow::ShowWindow<frmBoundary>(main.get());
    };
    testsupport::WriteBytes(dir.file("wall.lf2"), "    1      1.00\r\n");

    QPointer<QWidget> first = lifts();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    testsupport::Activate(first);
    Trigger(first, "mnuLiftEdit2");
    QPointer<platform::WorksheetWindow> review = qobject_cast<platform::WorksheetWindow*>(OpenReview(nullptr));
    QVERIFY(review && QTest::qWaitForWindowExposed(review));
    QCOMPARE(review->parentWidget(), first.data());
    QTableView* grid = review->grid();
    grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("7.5"));
    QVERIFY(review->isWindowModified());
    review->move(review->pos() + QPoint(30, 20));
    const QPoint at = review->pos();

    first->close();
    QTRY_VERIFY(first.isNull());
    QVERIFY(review && review->isVisible());
    QCOMPARE(review->parentWidget(), main.get());
    QCOMPARE(review->windowHandle()->transientParent(), main->windowHandle());
    QCOMPARE(review->pos(), at);
    QVERIFY(review->isWindowModified());

    QPointer<QWidget> second = lifts();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    testsupport::Activate(second);
    Trigger(second, "mnuLiftEdit2");
    QCOMPARE(OpenReview(nullptr), review.data());
    QVERIFY(review->isVisible());
    QCOMPARE(review->parentWidget(), second.data());
    QCOMPARE(review->windowHandle()->transientParent(), second->windowHandle());
    QCOMPARE(review->pos(), at);
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("7.5"));
    ui.messageAnswers = {platform::MsgResult::No};
    review->close();
    QTRY_VERIFY(review.isNull());
    second->close();
    QTRY_VERIFY(second.isNull());

    // The CP mesh window closes as it opens the review of its bars.
    editorstest::FreshModel();
    model::Model().BasePath = dir.file("wall");
    editorstest::WallSections();
    model::GenerateSectionMesh();
    model::Model().InputMode = "Strength";
    testsupport::WriteBytes(dir.file(std::string("wall") + model::kRebarTableExt), "    1      1.00\r\n");
    QPointer<QWidget> cpm = frmCPM::Open(main.get());
    QVERIFY(cpm && QTest::qWaitForWindowExposed(cpm));
    testsupport::Activate(cpm);
    Trigger(cpm, "mnuBarEdit");
    QTRY_VERIFY(cpm.isNull());
    review = qobject_cast<platform::WorksheetWindow*>(OpenReview(nullptr));
    QVERIFY(review && review->isVisible());
    QCOMPARE(review->parentWidget(), main.get());
    review->close();
    QTRY_VERIFY(review.isNull());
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
