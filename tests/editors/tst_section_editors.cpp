// The section editors driven from the main window's menu: block count, corners, the block
// picture with its divisions, the mesh generated and shown, and "終了" moving the thermal
// chain on. The files written are compared with hand-written expectations.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "editors/frmBlock.h"
#include "editors/frmCorner.h"
#include "editors/frmDrawArea.h"
#include "editors/frmInputDividedPoint.h"
#include "editors/qt_mesh_canvas.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/textfile.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using testsupport::Click;
using testsupport::SendMouse;
using testsupport::TypeIntoCell;
using testsupport::WaitUntilActive;
using workflow::FindOpenWindow;

namespace {

const char* const kThermalItems[] = {
    "mnuThermalMesh",         "mnuInitialTemp",     "mnuLift",        "mnuMaterial",        "mnuStep", "mnuAmbient",
    "mnuThermalConductivity", "mnuTemperatureRise", "mnuSaveTempDat", "mnuThermalCalcStart"};

std::string ReadFile(const std::string& path) { return testsupport::ReadBytes(path); }

// A picture's colour at a point, allowing a pixel either way for how a thin line is placed.
bool ColourNear(const QImage& image, QPointF at, QColor colour) {
  const QPoint p = at.toPoint();
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (image.valid(p + QPoint(dx, dy)) && image.pixelColor(p + QPoint(dx, dy)) == colour) return true;
  return false;
}

}  // namespace

class TestSectionEditors : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir.file(std::string("wall") + ext); }

  // A right click on the block picture at a model point, then one of the pop-up items.
  void DivideAt(frmDrawArea* area, double x, double y, const char* item, const char* answer) {
    testsupport::DivideAt(area, {x, y}, item, *ui, answer);
  }

 private slots:
  void init() {
    main = testsupport::StartMainWindow();
    ui->messages.clear();
    ui->fileRequests.clear();
    ui->inputPrompts.clear();
  }

  void cleanup() { testsupport::CloseMainWindow(main); }

  void wallOnAFoundationFromTheMenuToTheMesh() {
    // ---- "メッシュ作成" asks for the project first
    ui->fileAnswers.push_back(dir.file("wall.dat"));
    main->menuAction("mnuThermalMesh")->trigger();
    QCOMPARE(model::Model().BasePath, File(""));
    frmBlock* block = WaitUntilActive<frmBlock>();
    QVERIFY(block);
    // asking again brings the same dialog to the front
    main->menuAction("mnuThermalMesh")->trigger();
    QCOMPARE(FindOpenWindow<frmBlock>(), block);
    QCOMPARE(ui->fileRequests.size(), std::size_t{1});

    // ---- two blocks, typed into the combo box
    auto* combo = block->findChild<QComboBox*>("cboRectangular");
    QCOMPARE(combo->currentText(), QStringLiteral("矩形領域の数を入力"));
    QCOMPARE(combo->count(), 10);
    QCOMPARE(combo->itemText(0), QStringLiteral(" 1"));
    QCOMPARE(combo->itemText(9), QStringLiteral("10"));
    // Typing replaces the prompt, in the box focused on opening and after a click on it.
    QVERIFY(combo->hasFocus());
    QTest::keyClicks(combo, "5");
    QCOMPARE(combo->currentText(), QStringLiteral("5"));
    combo->setEditText(QStringLiteral("矩形領域の数を入力"));
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, Qt::NoModifier, combo->lineEdit()->rect().center());
    QTest::keyClicks(combo, "2");
    QCOMPARE(combo->currentText(), QStringLiteral("2"));
    Click(block, "cmdOK");
    QCOMPARE(model::Model().MeshBlockCount, int16_t{2});
    QCOMPARE(ReadFile(File(".wk1")), std::string(" 2 \r\n"));

    // ---- the corners, one tab per block
    frmCorner* corner = WaitUntilActive<frmCorner>();
    QVERIFY(corner);
    QTRY_VERIFY(!FindOpenWindow<frmBlock>());
    auto* tabs = corner->findChild<QTabWidget*>("SSTab1");
    QVERIFY(tabs->isTabEnabled(0) && tabs->isTabEnabled(1) && !tabs->isTabEnabled(2));
    QCOMPARE(tabs->tabText(9), QStringLiteral("ブロック１０"));
    QCOMPARE(corner->grid(0)->TextMatrix(0, 1), QStringLiteral("X座標"));
    QCOMPARE(corner->grid(0)->TextMatrix(4, 0), QStringLiteral("Ｄ"));
    // The first corner takes what is typed without a click.
    QCOMPARE(QApplication::focusWidget(), corner->grid(0));
    QCOMPARE(corner->grid(0)->Row(), 1);
    QCOMPARE(corner->grid(0)->Col(), 1);
    // OK with nothing typed: every block is empty
    Click(corner, "cmdOK");
    QCOMPARE(ui->messages.back().icon, platform::MsgIcon::Critical);
    QVERIFY(
        QString::fromStdString(ui->messages.back().text).startsWith("デ－タが入力されていないブロックがあります。"));
    QVERIFY(!platform::FileExists(File(".wk2")));

    const char* corners[2][4][2] = {{{"0", "0"}, {"4000", "0"}, {"4000", "1000"}, {"0", "1000"}},
                                    {{"1500", "1000"}, {"2500", "1000"}, {"2500", "3000"}, {"1500", "3000"}}};
    for (int b = 0; b < 2; ++b) {
      tabs->setCurrentIndex(b);
      for (int c = 0; c < 4; ++c) {
        // X down the column with Down, Y with Enter
        TypeIntoCell(corner->grid(b), corner->cellEditor(b), c + 1, 1, corners[b][c][0], Qt::Key_Down);
        TypeIntoCell(corner->grid(b), corner->cellEditor(b), c + 1, 2, corners[b][c][1]);
      }
    }
    QCOMPARE(model::Model().BlockCornerPoint(2, 3, 2), 3000.0);
    Click(corner, "cmdOK");
    QCOMPARE(ReadFile(File(".wk2")), std::string(" 2 \r\n"
                                                 " 0             0 \r\n"
                                                 " 4000          0 \r\n"
                                                 " 4000          1000 \r\n"
                                                 " 0             1000 \r\n"
                                                 " 1500          1000 \r\n"
                                                 " 2500          1000 \r\n"
                                                 " 2500          3000 \r\n"
                                                 " 1500          3000 \r\n"));

    // ---- the block picture and the divisions
    frmDrawArea* area = WaitUntilActive<frmDrawArea>();
    QVERIFY(area);
    QCOMPARE(area->MeshGenerated(), int16_t{0});
    QCOMPARE(area->range(), 4000.0);
    QVERIFY(!area->findChild<QAction*>("PlotElementNo")->isVisible());

    // refused counts open no dialog
    ui->messages.clear();
    for (const char* bad : {"0", "50", "100", "-2", "99999"}) {
      DivideAt(area, 500, 500, "mnuXDivide_Regular", bad);
      QCOMPARE(ui->messages.size(), std::size_t{1});
      QCOMPARE(ui->messages[0].text, std::string("分割数は１から４９までの整数で入力してください。"));
      ui->messages.clear();
      QVERIFY(!FindOpenWindow<frmInputDividedPoint>());
    }
    // an empty answer does nothing
    DivideAt(area, 500, 500, "mnuXDivide_Regular", "");
    QVERIFY(ui->messages.empty());
    QVERIFY(!FindOpenWindow<frmInputDividedPoint>());

    // foundation: X at typed points, so that the wall's nodes meet the foundation's
    DivideAt(area, 500, 500, "mnuXDivide_Input", "4");
    QCOMPARE(ui->inputPrompts.back(), std::string("Ｘ方向の分割数を入力してください。"));
    QCOMPARE(ui->inputTitles.back(), std::string("Ｘ方向分割数入力"));
    frmInputDividedPoint* points = WaitUntilActive<frmInputDividedPoint>();
    QVERIFY(points);
    QCOMPARE(points->windowTitle(), QStringLiteral(" 1番目のブロックの分割座標を入力します。"));
    QCOMPARE(points->grid()->Rows(), 6);
    QCOMPARE(points->grid()->TextMatrix(5, 0), QStringLiteral(" 4"));
    QCOMPARE(points->grid()->TextMatrix(1, 1), QString());
    QCOMPARE(model::Model().DivisionCount(1, 1), int16_t{4});
    const char* typed[] = {"0", "1500", "2000", "2500", "4000"};
    for (int k = 0; k < 2; ++k) TypeIntoCell(points->grid(), points->cellEditor(), k + 1, 1, typed[k], Qt::Key_Down);
    // a right click on the wall meanwhile does not take the dialog to block 2
    const QPointF onWall = area->canvas()->toPixels(2000, 2000);
    SendMouse(area->canvas(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, onWall);
    QTRY_VERIFY(area->popupMenu()->isVisible());
    area->popupMenu()->hide();
    QCOMPARE(model::Model().DivisionBlock, int16_t{2});
    // nor does a second division command
    ui->messages.clear();
    area->findChild<QAction*>("mnuYDivide_Regular")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(FindOpenWindow<frmInputDividedPoint>(), points);
    QVERIFY(QTest::qWaitForWindowActive(points));
    for (int k = 2; k < 5; ++k) TypeIntoCell(points->grid(), points->cellEditor(), k + 1, 1, typed[k], Qt::Key_Down);
    QCOMPARE(points->target().block, 1);
    QCOMPARE(model::Model().DivisionPointA(1, 4, 1), 2500.0);
    QCOMPARE(model::Model().DivisionPointB(1, 4, 1), 2500.0);
    QCOMPARE(model::Model().DivisionPointA(2, 4, 1), 0.0);
    ui->messages.clear();
    Click(points, "cmdOK");
    QVERIFY(ui->messages.empty());  // the last point is on corner B
    QTRY_VERIFY(!FindOpenWindow<frmInputDividedPoint>());

    // the rest in equal parts
    struct {
      double x, y;
      const char* item;
      const char* count;
    } equal[] = {{500, 500, "mnuYDivide_Regular", "2"},
                 {2000, 2000, "mnuXDivide_Regular", "2"},
                 {2000, 2000, "mnuYDivide_Regular", "2.5"}};  // 2.5 is 2 (halves to even)
    for (const auto& e : equal) {
      QVERIFY(QTest::qWaitForWindowActive(area));
      DivideAt(area, e.x, e.y, e.item, e.count);
      frmInputDividedPoint* d = WaitUntilActive<frmInputDividedPoint>();
      QVERIFY(d);
      QCOMPARE(d->target().count, 2);
      Click(d, "cmdOK");
      QTRY_VERIFY(!FindOpenWindow<frmInputDividedPoint>());
    }
    QVERIFY(ui->messages.empty());
    QCOMPARE(model::Model().DivisionPointB(2, 2, 2), 2000.0);

    // the block picture with its division lines
    const QImage blocks = area->canvas()->image();
    QVERIFY(blocks.save(QDir::temp().filePath("vardelo2_section_blocks.png")));
    QVERIFY(ColourNear(blocks, area->canvas()->toPixels(1500, 200), QColor(255, 255, 255)));   // X line of block 1
    QVERIFY(ColourNear(blocks, area->canvas()->toPixels(3000, 500), QColor(255, 255, 255)));   // Y line of block 1
    QVERIFY(ColourNear(blocks, area->canvas()->toPixels(1800, 2000), QColor(255, 255, 255)));  // Y line of block 2

    // ---- the mesh
    QVERIFY(QTest::qWaitForWindowActive(area));
    area->findChild<QAction*>("MeshGene")->trigger();
    QCOMPARE(ui->messages.back().text, std::string("メッシュ分割完了"));
    QCOMPARE(area->MeshGenerated(), int16_t{1});
    QCOMPARE(model::Model().NodeCount, int16_t{21});
    QCOMPARE(model::Model().ElementCount, int16_t{12});
    for (const char* name : {"PlotElementNo", "PlotNodalNo", "mnuEdit"})
      QVERIFY(area->findChild<QAction*>(name)->isVisible());
    QCOMPARE(ReadFile(File(".wme")), std::string("   21   12\r\n"
                                                 "    1      0.00      0.00\r\n"
                                                 "    2   1500.00      0.00\r\n"
                                                 "    3   2000.00      0.00\r\n"
                                                 "    4   2500.00      0.00\r\n"
                                                 "    5   4000.00      0.00\r\n"
                                                 "    6      0.00    500.00\r\n"
                                                 "    7   1500.00    500.00\r\n"
                                                 "    8   2000.00    500.00\r\n"
                                                 "    9   2500.00    500.00\r\n"
                                                 "   10   4000.00    500.00\r\n"
                                                 "   11      0.00   1000.00\r\n"
                                                 "   12   1500.00   1000.00\r\n"
                                                 "   13   2000.00   1000.00\r\n"
                                                 "   14   2500.00   1000.00\r\n"
                                                 "   15   4000.00   1000.00\r\n"
                                                 "   16   1500.00   2000.00\r\n"
                                                 "   17   2000.00   2000.00\r\n"
                                                 "   18   2500.00   2000.00\r\n"
                                                 "   19   1500.00   3000.00\r\n"
                                                 "   20   2000.00   3000.00\r\n"
                                                 "   21   2500.00   3000.00\r\n"
                                                 "    1         1         2         7         6\r\n"
                                                 "    2         2         3         8         7\r\n"
                                                 "    3         3         4         9         8\r\n"
                                                 "    4         4         5        10         9\r\n"
                                                 "    5         6         7        12        11\r\n"
                                                 "    6         7         8        13        12\r\n"
                                                 "    7         8         9        14        13\r\n"
                                                 "    8         9        10        15        14\r\n"
                                                 "    9        12        13        17        16\r\n"
                                                 "   10        13        14        18        17\r\n"
                                                 "   11        16        17        20        19\r\n"
                                                 "   12        17        18        21        20\r\n"));

    // the picture with both numbers, as the user sees it
    area->findChild<QAction*>("PlotElementNo")->trigger();
    area->findChild<QAction*>("PlotNodalNo")->trigger();
    const QImage picture = area->canvas()->image();
    const QString shot = QDir::temp().filePath("vardelo2_section_mesh.png");
    QVERIFY(picture.save(shot));
    qInfo("mesh picture: %s", qPrintable(shot));
    // the foundation's bottom edge (block outline, cyan) and an element line (white) that
    // runs up the middle of the wall at x = 2000 between y = 2000 and 3000
    const QPointF bottom = area->canvas()->toPixels(750, 0);
    QVERIFY(ColourNear(picture, bottom, QColor(0, 255, 255)));
    QVERIFY(ColourNear(picture, area->canvas()->toPixels(2000, 2700), QColor(255, 255, 255)));
    const QPointF outside = area->canvas()->toPixels(3500, 2500);
    QCOMPARE(picture.pixelColor(outside.toPoint()), QColor(0, 0, 0));
    // a node number on its black box in green
    bool green = false;
    const QPoint node13 = area->canvas()->toPixels(2000, 1000).toPoint();
    for (int dx = -8; dx <= 8 && !green; ++dx)
      for (int dy = -8; dy <= 8 && !green; ++dy) {
        const QColor c = picture.pixelColor(node13 + QPoint(dx, dy));
        green = c.green() > 160 && c.red() < 60 && c.blue() < 60;
      }
    QVERIFY(green);

    // ---- "終了": the divisions, and the thermal chain moves on by exactly its row
    workflow::ApplyStepChain(workflow::StepWriter::FileOpen);  // every step item on, as after "開く "
    main->menuAction("mnuFEMCondition")->setEnabled(false);
    QHash<QString, bool> before;
    for (const workflow::StepItem& item : workflow::StepItems()) {
      const QString name = QString::fromUtf8(item.name.data(), static_cast<int>(item.name.size()));
      before[name] = main->menuAction(name)->isEnabled();
    }
    model::Model().ViewWidthFactor = 0.65f;
    area->findChild<QAction*>("MeshEnd")->trigger();
    QCOMPARE(ReadFile(File(".wk3")),
             std::string(" 2 \r\n"
                         " 4 \r\n 0 \r\n 0 \r\n 1500 \r\n 1500 \r\n 2000 \r\n 2000 \r\n"
                         " 2500 \r\n 2500 \r\n 4000 \r\n 4000 \r\n"
                         " 2 \r\n 0 \r\n 0 \r\n 500 \r\n 500 \r\n 1000 \r\n 1000 \r\n"
                         " 2 \r\n 1500 \r\n 1500 \r\n 2000 \r\n 2000 \r\n 2500 \r\n 2500 \r\n"
                         " 2 \r\n 1000 \r\n 1000 \r\n 2000 \r\n 2000 \r\n 3000 \r\n 3000 \r\n"));
    QTRY_VERIFY(!FindOpenWindow<frmDrawArea>());
    QCOMPARE(model::Model().ViewWidthFactor, 1.3f);
    for (const workflow::StepItem& item : workflow::StepItems()) {
      const QString name = QString::fromUtf8(item.name.data(), static_cast<int>(item.name.size()));
      bool expected = before[name];
      if (name == "mnuThermalMesh" || name == "mnuInitialTemp") expected = true;
      for (int i = 2; i < 10; ++i)
        if (name == kThermalItems[i]) expected = false;
      QVERIFY2(main->menuAction(name)->isEnabled() == expected, qPrintable(name));
    }
  }

  void reopeningStartsFromTheFiles() {
    // a project whose block files exist: the dialogs prefill from them
    model::Model().BasePath = File("");
    testsupport::WriteBytes(File(".wk1"), " 2 \r\n");
    testsupport::WriteBytes(File(".wk2"),
                            " 2 \r\n 0 0\r\n 1000 0\r\n 1000 500\r\n 0 500\r\n"
                            " 1000 0\r\n 2000 0\r\n 2000 500\r\n 1000 500\r\n");
    testsupport::WriteBytes(File(".wk3"),
                            " 2 \r\n 2 \r\n 0 \r\n 0 \r\n 500 \r\n 500 \r\n 1000 \r\n 1000 \r\n"
                            " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
    main->menuAction("mnuThermalMesh")->trigger();
    QVERIFY(ui->fileRequests.empty());  // the project is already chosen
    frmBlock* block = WaitUntilActive<frmBlock>();
    QCOMPARE(block->findChild<QComboBox*>("cboRectangular")->currentText(), QStringLiteral(" 2"));
    // the menu's OK takes the count read at load
    block->findChild<QAction*>("mnuOK")->trigger();
    frmCorner* corner = WaitUntilActive<frmCorner>();
    QCOMPARE(corner->grid(1)->TextMatrix(3, 1), QStringLiteral("2000"));
    QCOMPARE(corner->grid(0)->TextMatrix(1, 2), QStringLiteral("0"));
    // Cancel goes back to the count
    Click(corner, "cmdCancel");
    block = WaitUntilActive<frmBlock>();
    QVERIFY(block);
    QTRY_VERIFY(!FindOpenWindow<frmCorner>());

    // a count beyond ten is warned about when typed and refused by OK
    auto* combo = block->findChild<QComboBox*>("cboRectangular");
    testsupport::Type(combo, "12");
    ui->messages.clear();
    Click(block, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{2});
    QCOMPARE(ui->messages[0].text, std::string("入力できるブロックの最大値は１０です。"));
    QCOMPARE(ui->messages[1].text, std::string("矩形領域の数は１から１０までの整数で入力してください。"));
    QCOMPARE(ReadFile(File(".wk1")), std::string(" 2 \r\n"));
    QVERIFY(!FindOpenWindow<frmCorner>());

    // choosing from the list; the picture then shows the stored divisions
    testsupport::Choose(combo, 1);
    QCOMPARE(model::Model().MeshBlockCount, int16_t{2});
    block->findChild<QAction*>("mnuOK")->trigger();
    corner = WaitUntilActive<frmCorner>();
    Click(corner, "cmdOK");
    frmDrawArea* area = WaitUntilActive<frmDrawArea>();
    QCOMPARE(model::Model().DivisionCount(1, 1), int16_t{2});
    // the division line of block 1 at x = 500 is drawn in white (away from the block's
    // number at its centre), block 2 has none
    const QImage picture = area->canvas()->image();
    QVERIFY(ColourNear(picture, area->canvas()->toPixels(500, 400), QColor(255, 255, 255)));
    QCOMPARE(picture.pixelColor(area->canvas()->toPixels(1500, 400).toPoint()), QColor(0, 0, 0));

    // the pointer over block 2, then over nothing
    SendMouse(area->canvas(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, area->canvas()->toPixels(1500, 250));
    QTRY_COMPARE(area->windowTitle(), QStringLiteral("マウス右クリックで2番目のブロックのメッシュ分割を行います。"));
    QVERIFY(area->findChild<QLabel*>("lblMouseCoordinateX")->text().trimmed().startsWith("15"));
    SendMouse(area->canvas(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, area->canvas()->toPixels(2500, 1500));
    QTRY_COMPARE(area->windowTitle(),
                 QStringLiteral("メッシュ分割を行います。マウスを任意のブロック上に移動してください。"));

    // new corners while the picture is open: the same window, its tables for the new count
    main->menuAction("mnuThermalMesh")->trigger();
    block = WaitUntilActive<frmBlock>();
    combo = block->findChild<QComboBox*>("cboRectangular");
    testsupport::Choose(combo, 0);
    block->findChild<QAction*>("mnuOK")->trigger();
    corner = WaitUntilActive<frmCorner>();
    for (int c = 0; c < 4; ++c) {
      const char* xy[4][2] = {{"0", "0"}, {"3000", "0"}, {"3000", "800"}, {"0", "800"}};
      TypeIntoCell(corner->grid(0), corner->cellEditor(0), c + 1, 1, xy[c][0]);
      TypeIntoCell(corner->grid(0), corner->cellEditor(0), c + 1, 2, xy[c][1]);
    }
    Click(corner, "cmdOK");
    QCOMPARE(WaitUntilActive<frmDrawArea>(), area);
    QCOMPARE(model::Model().DivisionCount.UBound1(), 1);
    QCOMPARE(area->range(), 3000.0);

    // closing by the window's close box writes nothing and leaves the menus
    const bool initialTemp = main->menuAction("mnuInitialTemp")->isEnabled();
    testsupport::WriteBytes(File(".wk3"), "kept");
    area->close();
    QTRY_VERIFY(!FindOpenWindow<frmDrawArea>());
    QCOMPARE(ReadFile(File(".wk3")), std::string("kept"));
    QCOMPARE(main->menuAction("mnuInitialTemp")->isEnabled(), initialTemp);
  }

  void aCountChangedBehindOpenDialogs() {
    model::Model().BasePath = dir.file("count");
    auto countDialog = [this](const char* count, const char* button) {
      main->menuAction("mnuThermalMesh")->trigger();
      frmBlock* block = WaitUntilActive<frmBlock>();
      QVERIFY(block);
      // the offscreen platform may hand the activation back to the corner dialog
      QTest::qWait(50);
      QApplication::setActiveWindow(block);
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(block));
      auto* combo = block->findChild<QComboBox*>("cboRectangular");
      testsupport::Type(combo, count);
      QTest::mouseClick(block->findChild<QPushButton*>(button), Qt::LeftButton);
      QTRY_VERIFY(!FindOpenWindow<frmBlock>());
    };
    countDialog("2", "cmdOK");
    frmCorner* corner = WaitUntilActive<frmCorner>();
    TypeIntoCell(corner->grid(0), corner->cellEditor(0), 1, 1, "700");

    // a new count confirmed while the corner dialog is open prepares it for that count
    countDialog("3", "cmdOK");
    QCOMPARE(WaitUntilActive<frmCorner>(), corner);
    auto* tabs = corner->findChild<QTabWidget*>("SSTab1");
    QVERIFY(tabs->isTabEnabled(2) && !tabs->isTabEnabled(3));
    QCOMPARE(model::Model().BlockCornerPoint.UBound1(), 3);
    QCOMPARE(corner->grid(0)->TextMatrix(1, 1), QString());

    // a count only typed (and left by Cancel) is caught by the corner dialog's OK
    countDialog("4", "cmdCancel");
    QCOMPARE(model::Model().MeshBlockCount, int16_t{4});
    ui->messages.clear();
    Click(corner, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text,
             std::string("矩形領域の数が変更されました。\rコーナーの座標を入力し直してください。"));
    QVERIFY(tabs->isTabEnabled(3) && !tabs->isTabEnabled(4));
    QCOMPARE(model::Model().BlockCornerPoint.UBound1(), 4);
    QVERIFY(!platform::FileExists(dir.file("count.wk2")));

    // four blocks side by side, given straight to the model
    model::ThermalMesh& m = model::Model();
    for (int b = 1; b <= 4; ++b) {
      const double x0 = 1000.0 * (b - 1), x1 = 1000.0 * b;
      const double xy[4][2] = {{x0, 0}, {x1, 0}, {x1, 500}, {x0, 500}};
      for (int c = 1; c <= 4; ++c)
        for (int a = 1; a <= 2; ++a) m.BlockCornerPoint(b, c, a) = xy[c - 1][a - 1];
    }
    Click(corner, "cmdOK");
    frmDrawArea* area = WaitUntilActive<frmDrawArea>();
    QVERIFY(area);
    DivideAt(area, 3500, 250, "mnuXDivide_Input", "2");
    frmInputDividedPoint* points = WaitUntilActive<frmInputDividedPoint>();
    QCOMPARE(points->target().block, 4);

    // back to one block while the division of block 4 is open: the dialog goes with it
    countDialog("1", "cmdOK");
    QCOMPARE(m.MeshBlockCount, int16_t{1});  // not completed to the list item "10"
    corner = WaitUntilActive<frmCorner>();
    const double one[4][2] = {{0, 0}, {2000, 0}, {2000, 500}, {0, 500}};
    for (int c = 1; c <= 4; ++c)
      for (int a = 1; a <= 2; ++a) m.BlockCornerPoint(1, c, a) = one[c - 1][a - 1];
    Click(corner, "cmdOK");
    QCOMPARE(WaitUntilActive<frmDrawArea>(), area);
    QTRY_VERIFY(!FindOpenWindow<frmInputDividedPoint>());
    QCOMPARE(m.DivisionCount.UBound1(), 1);
    QCOMPARE(area->range(), 2000.0);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestSectionEditors test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_section_editors.moc"
