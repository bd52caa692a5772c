// The block picture's mesh items: the generated mesh file checked and corrected in the
// worksheet review, and the number toggles, which start off at every loading.
#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QtTest>

#include "app/qt_appfont.h"
#include "editors/frmDrawArea.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/section_fixture.h"
#include "platform/fake_ui.h"
#include "platform/qt_worksheet.h"
#include "resultfiles/text_writer.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

namespace {

// The scripted user, with the real review window behind the review.
class ReviewingUI : public platform::FakeUI {
 public:
  void ReviewInWorksheet(const std::string& path) override {
    FakeUI::ReviewInWorksheet(path);
    platform::ShowWorksheetWindow(path, nullptr, resultfiles::WriteTextFile);
  }
};

platform::WorksheetWindow* OpenReview() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* review = qobject_cast<platform::WorksheetWindow*>(w); review && review->isVisible()) return review;
  return nullptr;
}

}  // namespace

class TestDrawArea : public QObject {
  Q_OBJECT

  ReviewingUI ui;
  platform::UserInterface* previousUI = nullptr;
  testsupport::TempDir dir;

  // One block of 2000 by 1000 stored as divided into two parts in X and one in Y.
  frmDrawArea* OpenPicture() {
    editorstest::FreshModel();
    editorstest::SetBlocks({editorstest::Rect(0, 0, 2000, 1000)});
    model::Model().BasePath = dir.file("wall");
    testsupport::WriteBytes(dir.file("wall.wk3"),
                            " 1 \r\n 2 \r\n 0 \r\n 0 \r\n 1000 \r\n 1000 \r\n 2000 \r\n 2000 \r\n"
                            " 1 \r\n 0 \r\n 0 \r\n 1000 \r\n 1000 \r\n");
    return workflow::ShowWindow<frmDrawArea>();
  }

  QAction* Item(frmDrawArea* area, const char* name) { return area->findChild<QAction*>(name); }

 private slots:
  void initTestCase() {
    previousUI = &platform::UI();
    platform::SetUI(&ui);
  }
  void cleanupTestCase() { platform::SetUI(previousUI); }
  void cleanup() {
    testsupport::CloseTopLevelWindows();
    QTest::qWait(10);
    ui.messages.clear();
  }

  void theMeshFileIsReviewedAndAnEditIsSavedInItsLayout() {
    frmDrawArea* area = OpenPicture();
    // no mesh file yet: the error-number box, and no review
    Item(area, "mnuEdit")->trigger();
    QCOMPARE(ui.messages.back().text, std::string("Error Number =  53\rファイルが見つかりません。"));
    QCOMPARE(ui.messages.back().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(ui.messages.back().title, std::string());
    QVERIFY(!OpenReview());

    Item(area, "MeshGene")->trigger();
    QCOMPARE(model::Model().NodeCount, int16_t{6});
    const std::string before = testsupport::ReadBytes(dir.file("wall.wme"));
    const std::string node1 = "    1      0.00      0.00\r\n";
    QCOMPARE(before.substr(12, node1.size()), node1);

    Item(area, "mnuEdit")->trigger();
    QCOMPARE(ui.reviewedFiles, std::vector<std::string>{dir.file("wall.wme")});
    platform::WorksheetWindow* review = OpenReview();
    QVERIFY(review);
    QVERIFY(QTest::qWaitForWindowActive(review));
    QTableView* grid = review->grid();
    const auto cell = [grid](int row, int col) { return grid->model()->index(row, col); };
    QCOMPARE(grid->model()->rowCount(), 1 + 6 + 2);
    QCOMPARE(cell(0, 0).data().toString(), QStringLiteral("6"));
    QCOMPARE(cell(0, 1).data().toString(), QStringLiteral("2"));
    QCOMPARE(cell(1, 1).data().toString(), QStringLiteral("0.00"));
    QVERIFY(!(cell(0, 2).flags() & Qt::ItemIsEditable));  // the count line has two values

    // node 1's X typed over, and saved while the cell is still being typed in
    grid->setCurrentIndex(cell(1, 1));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_1);
    QWidget* box = QApplication::focusWidget();
    QVERIFY(box && box != grid);
    QTest::keyClicks(box, "2.5");
    review->findChild<QAction*>("mnuSave")->trigger();
    std::string expected = before;
    expected.replace(12, node1.size(), "    1      12.5      0.00\r\n");
    QCOMPARE(testsupport::ReadBytes(dir.file("wall.wme")), expected);
    QVERIFY(!review->isWindowModified());
    // the program's mesh is not touched by the review
    QCOMPARE(model::Model().NodeX(1), 0.0);

    // closing without changes asks nothing
    const std::size_t shown = ui.messages.size();
    review->close();
    QTRY_VERIFY(!OpenReview());
    QCOMPARE(ui.messages.size(), shown);
  }

  void theNumberTogglesStartOffAtEveryLoading() {
    frmDrawArea* area = OpenPicture();
    Item(area, "MeshGene")->trigger();
    const QImage plain = area->canvas()->image();
    Item(area, "PlotElementNo")->trigger();
    QVERIFY(Item(area, "PlotElementNo")->isChecked());
    QVERIFY(area->canvas()->image() != plain);
    Item(area, "PlotElementNo")->trigger();
    QVERIFY(!Item(area, "PlotElementNo")->isChecked());
    QCOMPARE(area->canvas()->image(), plain);

    Item(area, "PlotElementNo")->trigger();
    Item(area, "PlotNodalNo")->trigger();
    area->Form_MouseMove(500, 500);
    QVERIFY(area->windowTitle() != QStringLiteral("メッシュの表示"));

    // new corners for two blocks: the window loads again
    editorstest::SetBlocks({editorstest::Rect(0, 0, 1000, 1000), editorstest::Rect(1000, 0, 2000, 1000)});
    area->CornersChanged();
    QCOMPARE(area->MeshGenerated(), int16_t{0});
    QCOMPARE(area->windowTitle(), QStringLiteral("メッシュの表示"));
    for (const char* name : {"PlotElementNo", "PlotNodalNo", "mnuEdit"}) {
      QVERIFY2(!Item(area, name)->isVisible(), name);
      QVERIFY2(!Item(area, name)->isChecked(), name);
    }
    // and the next mesh is drawn without numbers until they are asked for
    Item(area, "MeshGene")->trigger();
    const QImage again = area->canvas()->image();
    Item(area, "PlotNodalNo")->trigger();
    QVERIFY(area->canvas()->image() != again);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestDrawArea test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_draw_area.moc"
