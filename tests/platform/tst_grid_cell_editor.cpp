// The floating edit box of the grids: which keys open it with what text, which keys end
// it, and that a commit always lands in the cell the box was opened on.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "app/qt_appfont.h"
#include "editors/frmCorner.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_desktop.h"
#include "platform/qt_gridcelleditor.h"
#include "support/test_support.h"

using platform::FlexGrid;
using platform::GridCellEditor;

struct Committed {
  int row, col;
  QString text;
};

class TestGridCellEditor : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> container;
  FlexGrid* grid = nullptr;
  GridCellEditor* editor = nullptr;
  std::vector<Committed> commits;

  void Make(int rows, platform::GridCellEditorOptions options = {}) {
    container = std::make_unique<QWidget>();
    container->resize(400, 300);
    grid = new FlexGrid(container.get());
    grid->setGeometry(0, 0, 300, 160);
    grid->SetShape(rows, 3);
    grid->SetRowHeightTwips(300);
    for (int r = 1; r < rows; ++r)
      for (int c = 1; c <= 2; ++c) grid->SetTextMatrix(r, c, QString::number(1000 * r + c));
    commits.clear();
    editor = new GridCellEditor(
        grid,
        [this](int r, int c, const QString& t) {
          commits.push_back({r, c, t});
        },
        options);
    container->show();
    QVERIFY(QTest::qWaitForWindowActive(container.get()));
    grid->setFocus();
  }

  QPoint CellCentre(int row, int col) const {
    return grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
  }

 private slots:
  void cleanup() {
    container.reset();
    commits.clear();
  }

  void aTypedCharacterReplacesTheText() {
    Make(5);
    grid->SetCurrentCell(2, 1);
    QTest::keyClicks(grid, "7");
    QVERIFY(editor->Editing());
    QCOMPARE(editor->box()->text(), QStringLiteral("7"));
    QCOMPARE(editor->box()->cursorPosition(), 1);
    QVERIFY(editor->box()->geometry().intersects(grid->CurrentCellRectIn(container.get())));
    QTest::keyClicks(editor->box(), "5");
    QTest::keyClick(editor->box(), Qt::Key_Return);
    QVERIFY(!editor->Editing());
    QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("75"));
    QCOMPARE(commits.size(), std::size_t{1});
    QCOMPARE(commits[0].row, 2);
    QCOMPARE(commits[0].col, 1);
    QCOMPARE(grid->Row(), 2);  // Enter does not move
    // a double-byte character opens the box on that character alone
    QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("あ"));
    QCoreApplication::sendEvent(grid, &wide);
    QCOMPARE(editor->box()->text(), QStringLiteral("あ"));
  }

  void F2EnterAndSpaceKeepTheText() {
    Make(5);
    grid->SetCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(editor->box()->text(), QStringLiteral("1001"));
    QCOMPARE(editor->box()->cursorPosition(), 4);
    QTest::keyClicks(editor->box(), "9");
    QTest::keyClick(editor->box(), Qt::Key_Escape);
    QVERIFY(!editor->Editing());
    QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("1001"));
    QVERIFY(commits.empty());

    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(editor->box()->text(), QStringLiteral("1001"));
    QCOMPARE(editor->box()->cursorPosition(), 0);
    QTest::keyClick(editor->box(), Qt::Key_Escape);

    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(editor->box()->text(), QStringLiteral("1001"));
    QCOMPARE(editor->box()->cursorPosition(), 4);
    QTest::keyClick(editor->box(), Qt::Key_Escape);

    // Tab and Esc in the grid open nothing
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!editor->Editing());
  }

  void DeleteThenAClickCommitsToTheEditedCell() {
    Make(5);
    grid->SetCurrentCell(3, 2);
    QTest::keyClick(grid, Qt::Key_Delete);
    QVERIFY(editor->Editing());
    QCOMPARE(editor->box()->text(), QString());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    QTRY_VERIFY(!editor->Editing());
    QCOMPARE(grid->TextMatrix(3, 2), QString());
    QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("1001"));
    QCOMPARE(commits.size(), std::size_t{1});
    QCOMPARE(commits[0].row, 3);
    QCOMPARE(commits[0].col, 2);
    // Backspace starts empty too
    QTest::keyClick(grid, Qt::Key_Backspace);
    QCOMPARE(editor->box()->text(), QString());
  }

  void UpAndDownCommitAndStopAtTheEnds() {
    Make(4);  // data rows 1..3
    grid->SetCurrentCell(1, 1);
    QTest::keyClicks(grid, "1");
    QTest::keyClick(editor->box(), Qt::Key_Up);
    QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("1"));
    QCOMPARE(grid->Row(), 1);
    QTest::keyClicks(grid, "2");
    QTest::keyClick(editor->box(), Qt::Key_Down);
    QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("2"));
    QCOMPARE(grid->Row(), 2);
    QVERIFY(!editor->Editing());  // the new row is not opened
    grid->SetCurrentCell(3, 2);
    QTest::keyClicks(grid, "3");
    QTest::keyClick(editor->box(), Qt::Key_Down);
    QCOMPARE(grid->TextMatrix(3, 2), QStringLiteral("3"));
    QCOMPARE(grid->Row(), 3);
    QTest::keyClicks(grid, "4");
    QTest::keyClick(editor->box(), Qt::Key_Up);
    QCOMPARE(grid->TextMatrix(3, 2), QStringLiteral("4"));
    QCOMPARE(grid->Row(), 2);
    QCOMPARE(commits.size(), std::size_t{4});
  }

  void ScrollingCommits() {
    Make(40);
    grid->SetCurrentCell(2, 1);
    QTest::keyClicks(grid, "8");
    QVERIFY(editor->Editing());
    grid->verticalScrollBar()->setValue(10);
    QVERIFY(!editor->Editing());
    QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("8"));
    QCOMPARE(commits.size(), std::size_t{1});
    // moving down past the visible rows scrolls the grid
    grid->verticalScrollBar()->setValue(0);
    const int visibleRows = grid->viewport()->height() / grid->rowHeight(0);
    grid->SetCurrentCell(visibleRows, 1);
    QTest::keyClicks(grid, "9");
    QTest::keyClick(editor->box(), Qt::Key_Down);
    QCOMPARE(grid->Row(), visibleRows + 1);
    QVERIFY(grid->RowIsVisible(visibleRows + 1));
  }

  void ATypedKeyCanStartInAFixedColumn() {
    platform::GridCellEditorOptions options;
    options.forceColumn = 2;
    Make(5, options);
    grid->SetCurrentCell(2, 1);
    QTest::keyClicks(grid, "6");
    QCOMPARE(editor->EditCol(), 2);
    QTest::keyClick(editor->box(), Qt::Key_Return);
    QCOMPARE(grid->TextMatrix(2, 2), QStringLiteral("6"));
    QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("2001"));
    // Delete keeps the column unless the form asks for it too
    grid->SetCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(editor->EditCol(), 1);
  }

  // In the corner dialog, as in every grid, Enter opens the cell and Enter in the box commits
  // it where it is: a second Enter after a cell opens it again and never ends the dialog
  // (whose OK would refuse the blocks still empty). The keys go to the control that has the
  // focus, with the dialog keys of the program in place.
  void enterInTheCornerGridOpensTheCellAndNeverEndsTheDialog() {
    platform::InstallDialogKeys(*qApp);
    platform::ScopedFakeUI ui;
    testsupport::TempDir dir;
    model::ResetModel();
    model::InitConstants();
    model::Model().BasePath = dir.file("p");
    model::Model().MeshBlockCount = 2;
    auto* corner = new frmCorner;
    corner->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmCorner> open = corner;
    corner->show();
    QVERIFY(QTest::qWaitForWindowActive(corner));
    const auto key = [](Qt::Key k) {
      QTest::keyClick(QApplication::focusWidget(), k);
      QApplication::processEvents();
    };
    for (int block = 0; block < 2; ++block) {
      GridCellEditor* e = corner->cellEditor(block);
      key(Qt::Key_5);
      key(Qt::Key_0);
      key(Qt::Key_Return);
      QVERIFY(!e->Editing());
      QCOMPARE(model::Model().BlockCornerPoint(block + 1, 1, 1), 50.0);
      key(Qt::Key_Return);
      QVERIFY(e->Editing());
      QCOMPARE(e->box()->text(), QStringLiteral("50"));
      key(Qt::Key_Return);
      key(Qt::Key_Return);
      QVERIFY(e->Editing());
      key(Qt::Key_Escape);
      QVERIFY(!open.isNull());
      QVERIFY(ui->messages.empty());
      // The next block's tab, chosen with the mouse, takes the keys the same way.
      auto* tabs = corner->findChild<QTabWidget*>("SSTab1");
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
      QTRY_COMPARE(QApplication::focusWidget(), corner->grid(1));
    }
    corner->close();
    QTRY_VERIFY(open.isNull());
  }

  void aCornerEditStaysWithItsBlockWhenTheTabChanges() {
    platform::ScopedFakeUI ui;
    testsupport::TempDir dir;
    model::ResetModel();
    model::InitConstants();
    model::Model().BasePath = dir.file("p");
    model::Model().MeshBlockCount = 3;
    frmCorner corner;
    corner.show();
    QVERIFY(QTest::qWaitForWindowActive(&corner));
    auto* tabs = corner.findChild<QTabWidget*>("SSTab1");
    QVERIFY(!tabs->isTabEnabled(3));
    tabs->setCurrentIndex(2);
    FlexGrid* g = corner.grid(2);
    g->SetCurrentCell(2, 1);
    g->setFocus();
    QTest::keyClicks(g, "1");
    QTest::keyClicks(corner.cellEditor(2)->box(), "250");
    QCOMPARE(corner.cellEditor(2)->box()->width(), g->visualRect(g->currentIndex()).width() - 1);
    tabs->setCurrentIndex(0);
    QVERIFY(!corner.cellEditor(2)->Editing());
    QCOMPARE(model::Model().BlockCornerPoint(3, 2, 1), 1250.0);
    QCOMPARE(model::Model().BlockCornerPoint(1, 2, 1), 0.0);
    QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("1250"));
    // a text that is no number is kept in the cell and counts as its leading number
    tabs->setCurrentIndex(1);
    corner.grid(1)->SetCurrentCell(1, 2);
    corner.grid(1)->setFocus();
    QTest::keyClicks(corner.grid(1), "3");
    QTest::keyClicks(corner.cellEditor(1)->box(), "5mm");
    QTest::keyClick(corner.cellEditor(1)->box(), Qt::Key_Return);
    QCOMPARE(corner.grid(1)->TextMatrix(1, 2), QStringLiteral("35mm"));
    QCOMPARE(model::Model().BlockCornerPoint(2, 1, 2), 35.0);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestGridCellEditor test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_grid_cell_editor.moc"
