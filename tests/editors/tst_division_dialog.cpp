// The division-point dialog on its own: the grid it lays out for a count, the points it
// fills or takes typed, and the warning when the last point misses the far corner.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "app/qt_appfont.h"
#include "editors/frmDrawArea.h"
#include "editors/frmInputDividedPoint.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_desktop.h"
#include "platform/qt_gridcelleditor.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

using workflow::FindOpenWindow;

class TestDivisionDialog : public QObject {
  Q_OBJECT

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  std::unique_ptr<frmDrawArea> area;

  // The block picture of one block, A (0, 0), B (1000, 0), C (1000, 500), D (0, 500).
  void OpenPicture() {
    editorstest::FreshModel();
    model::ThermalMesh& m = model::Model();
    m.BasePath = dir.file("p");
    m.MeshBlockCount = 1;
    m.BlockCornerPoint.ReDim(1, 4, 2);
    const double corners[4][2] = {{0, 0}, {1000, 0}, {1000, 500}, {0, 500}};
    for (int c = 1; c <= 4; ++c)
      for (int a = 1; a <= 2; ++a) m.BlockCornerPoint(1, c, a) = corners[c - 1][a - 1];
    area = std::make_unique<frmDrawArea>();
    area->show();
    ui->messages.clear();
  }

  frmInputDividedPoint* OpenDialog(int mode, int count) {
    model::ThermalMesh& m = model::Model();
    m.DivisionBlock = 1;
    (mode % 10 == 1 ? m.XDivisionEntry : m.YDivisionEntry) = static_cast<int16_t>(count);
    m.DivisionMode = static_cast<int16_t>(mode);
    auto* d = workflow::ShowWindow<frmInputDividedPoint>(area.get());
    [&] { QVERIFY(QTest::qWaitForWindowActive(d)); }();
    return d;
  }

  static void Type(frmInputDividedPoint* d, int row, const QString& text) {
    testsupport::TypeIntoCell(d->grid(), d->cellEditor(), row, 1, text);
  }

  static bool FigureShown(QWidget* d, const char* name) {
    const auto labels = d->findChildren<QLabel*>(name);
    return !labels.isEmpty() && labels.front()->isVisibleTo(d);
  }

 private slots:
  // The keys every dialog of the program shares, as the program installs them.
  void initTestCase() { platform::InstallDialogKeys(*qApp); }

  void cleanup() {
    if (auto* d = FindOpenWindow<frmInputDividedPoint>()) d->close();
    area.reset();
  }

  void fourEqualPartsFillTheGridAndCloseQuietly() {
    OpenPicture();
    frmInputDividedPoint* d = OpenDialog(11, 4);
    QCOMPARE(d->windowTitle(), QStringLiteral(" 1番目のブロックの分割座標を入力します。"));
    QVERIFY(FigureShown(d, "lblNumX"));
    QVERIFY(!FigureShown(d, "lblNumY"));
    platform::FlexGrid* g = d->grid();
    QCOMPARE(g->Rows(), 6);
    QCOMPARE(g->Cols(), 2);
    QCOMPARE(g->size(), QSize(2424 / 15, 1848 / 15));
    QCOMPARE(g->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(g->TextMatrix(0, 0), QStringLiteral("分割点"));
    QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("分割座標"));
    const char* numbers[] = {" 0", " 1", " 2", " 3", " 4"};
    const char* points[] = {" 0", " 250", " 500", " 750", " 1000"};
    for (int k = 1; k <= 5; ++k) {
      QCOMPARE(g->TextMatrix(k, 0), QString::fromUtf8(numbers[k - 1]));
      QCOMPARE(g->TextMatrix(k, 1), QString::fromUtf8(points[k - 1]));
      QCOMPARE(model::Model().DivisionPointB(1, k, 1), 250.0 * (k - 1));
    }
    QCOMPARE(g->Row(), 1);
    QCOMPARE(g->Col(), 1);
    testsupport::Click(d, "cmdOK");
    QVERIFY(ui->messages.empty());
    QTRY_VERIFY(!FindOpenWindow<frmInputDividedPoint>());
  }

  // Enter on a point opens its text for editing (caret at the end) and Enter in the box
  // commits it where it is, again and again: the dialog ends only by its buttons. The keys
  // go where the user's keys go, to the control that has the focus.
  void enterOnAPointOpensItAndNeverEndsTheDialog() {
    OpenPicture();
    frmInputDividedPoint* d = OpenDialog(11, 4);
    platform::FlexGrid* g = d->grid();
    platform::GridCellEditor* e = d->cellEditor();
    g->setFocus();
    const auto key = [](Qt::Key k) {
      QTest::keyClick(QApplication::focusWidget(), k);
      QApplication::processEvents();
    };
    for (int round = 0; round < 2; ++round) {
      key(Qt::Key_Return);
      QVERIFY(e->Editing());
      QCOMPARE(e->box()->text(), QStringLiteral(" 0"));
      QCOMPARE(e->box()->cursorPosition(), 2);
      key(Qt::Key_Return);
      QVERIFY(!e->Editing());
      QCOMPARE(g->Row(), 1);
      QVERIFY(FindOpenWindow<frmInputDividedPoint>());
    }
    // A point typed and committed with Enter; the next Enter opens it again.
    key(Qt::Key_Down);
    key(Qt::Key_3);
    key(Qt::Key_0);
    key(Qt::Key_0);
    key(Qt::Key_Return);
    QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("300"));
    QCOMPARE(model::Model().DivisionPointA(1, 2, 1), 300.0);
    key(Qt::Key_Return);
    QCOMPARE(e->box()->text(), QStringLiteral("300"));
    key(Qt::Key_Escape);
    QVERIFY(FindOpenWindow<frmInputDividedPoint>());
    QVERIFY(ui->messages.empty());
  }

  void theCornerCellShowsItsText() {
    // the header of the point numbers sits where the two headers meet
    OpenPicture();
    frmInputDividedPoint* d = OpenDialog(12, 2);
    QVERIFY(FigureShown(d, "lblNumY"));
    QVERIFY(!FigureShown(d, "lblNumX"));
    platform::FlexGrid* g = d->grid();
    const QRect corner(g->frameWidth(), g->frameWidth(), 1200 / 15 - 2, 300 / 15 - 2);
    const QImage withText = g->grab(corner).toImage();
    g->SetTextMatrix(0, 0, QString());
    const QImage without = g->grab(corner).toImage();
    QVERIFY(withText != without);
  }

  void elevenTypedPointsScrollAndAMissedCornerWarns() {
    OpenPicture();
    frmInputDividedPoint* d = OpenDialog(21, 11);
    platform::FlexGrid* g = d->grid();
    QCOMPARE(g->Rows(), 13);
    QCOMPARE(g->size(), QSize(2724 / 15, 3696 / 15));
    QCOMPARE(g->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(g->verticalScrollBar()->maximum() > 0);
    QCOMPARE(g->TextMatrix(1, 1), QString());  // typed mode fills nothing
    QCOMPARE(model::Model().DivisionCount(1, 1), int16_t{11});
    // every 90 mm, so that the last point lands on 990 instead of B at 1000
    for (int k = 1; k <= 12; ++k) Type(d, k, QString::number(90 * (k - 1)));
    QVERIFY(g->RowIsVisible(12));
    QCOMPARE(model::Model().DivisionPointA(1, 12, 1), 990.0);
    QCOMPARE(model::Model().DivisionPointB(1, 12, 1), 990.0);
    testsupport::Click(d, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text, std::string("分割された座標がブロックの座標と一致しません。"));
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::None);
    QCOMPARE(ui->messages[0].title, std::string());
    // a warning only: the dialog closes and the division keeps 990
    QTRY_VERIFY(!FindOpenWindow<frmInputDividedPoint>());
    QCOMPARE(model::Model().DivisionPointA(1, 12, 1), 990.0);
  }

  void cancelKeepsWhatWasDone() {
    OpenPicture();
    frmInputDividedPoint* d = OpenDialog(12, 2);
    testsupport::Click(d, "cmdCancel");
    QTRY_VERIFY(!FindOpenWindow<frmInputDividedPoint>());
    QCOMPARE(model::Model().DivisionCount(1, 2), int16_t{2});
    QCOMPARE(model::Model().DivisionPointA(1, 2, 2), 250.0);
    QCOMPARE(model::Model().DivisionPointB(1, 3, 2), 500.0);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestDivisionDialog test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_division_dialog.moc"
