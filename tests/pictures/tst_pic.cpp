// The picture window on the results of a real heat run: the temperature contour opened
// from the main window, its legend and cells, the step dialog and its animation, the
// maximum map with its list, the clipboard copy, the menus, and damaged result files.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frmMDImain.h"
#include "editors/drawing.h"
#include "editors/qt_mesh_canvas.h"
#include "heat/heat_deck_writer.h"
#include "heat/heat_run.h"
#include "model/colors.h"
#include "model/format.h"
#include "model/model.h"
#include "pictures/Pic.h"
#include "pictures/frmMaxList.h"
#include "pictures/frmStepSelect.h"
#include "pictures/picture_state.h"
#include "pictures/qt_picture_menu.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "resultfiles/text_writer.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"

using testsupport::Get;
using testsupport::WaitForWindow;

namespace {

constexpr int kLifts = 3;
constexpr int kNx = 4, kNy = 2;
constexpr double kDx = 500, kDy = 250;
constexpr int kStepCount = 10;

// Three lifts of a 2 m wide wall, each 4 x 2 elements of 500 x 250 mm, placed at steps 0,
// 4 and 7 and heating as they hydrate.
heattest::DeckModel Wall() {
  return heattest::StackedWall(kLifts, kNx, kNy, kDx, kDy, {0, 12, 24, 48, 72, 96, 120, 144, 168, 192, 240}, {0, 4, 7},
                               true);
}

// The texts of a picture, in drawing order.
std::vector<std::string> Texts(const editors::DrawList& list) {
  std::vector<std::string> out;
  for (const editors::DrawCommand& c : list.Commands())
    if (c.kind == editors::DrawCommand::Kind::Text) out.push_back(c.text);
  return out;
}

bool HasText(const editors::DrawList& list, const std::string& text) {
  for (const std::string& t : Texts(list))
    if (t == text) return true;
  return false;
}

// The title of a contour: its first text.
std::string Title(const editors::DrawList& list) {
  const std::vector<std::string> t = Texts(list);
  return t.empty() ? std::string() : t.front();
}

QColor ContourAt(double value, double bottom, double top) {
  int16_t r = 0, g = 0, b = 0;
  model::ContourColor(value, bottom, top, r, g, b);
  return QColor(r, g, b);
}

}  // namespace

class TestPic : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> runDir;  // the heat run's project, made once
  std::unique_ptr<testsupport::TempDir> dir;     // each test's copy
  std::unique_ptr<frmMDImain> main;

  std::string Base() const { return dir->file("wall"); }
  std::string File(const char* ext) const { return Base() + ext; }

  Pic* Open(const char* item) {
    testsupport::ChooseMenuItem(*main, item);
    Pic* w = WaitForWindow<Pic>();
    if (w) [&] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
    return w;
  }
  static QAction* Item(Pic* w, const char* name) {
    QAction* a = w->item(QString::fromUtf8(name));
    if (!a) qFatal("no item %s", name);
    return a;
  }
  static QColor PixelAt(Pic* w, double x, double y) {
    const QPointF p = w->canvas()->toPixels(x, y);
    return w->canvas()->image().pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
  }
  static QColor Corner(Pic* w) { return w->canvas()->image().pixelColor(2, 2); }
  bool AnyMessageContains(const std::string& text) {
    for (const platform::ShownMessage& m : ui->messages)
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }
  frmStepSelect* OpenStepDialog(Pic* w) {
    Item(w, "mnuStepSelect")->trigger();
    frmStepSelect* s = w->stepDialog();
    if (s) [&] { QVERIFY(QTest::qWaitForWindowExposed(s)); }();
    return s;
  }

 private slots:
  void initTestCase() {
    runDir = std::make_unique<testsupport::TempDir>();
    model::ResetModel();
    model::InitConstants();
    heattest::WriteDeck(Wall(), runDir->file("wall"));
    QVERIFY(heat::RunThermalAnalysisHeadless(runDir->file("wall"), 0));
    QVERIFY(std::filesystem::exists(runDir->file("wall.tmp")));
    QVERIFY(std::filesystem::exists(runDir->file("wall.mtp")));
  }

  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    for (const auto& f : std::filesystem::directory_iterator(runDir->path()))
      std::filesystem::copy_file(f.path(), dir->path() / f.path().filename());
    main = testsupport::StartMainWindow();
    pictures::ConnectPictureMenus(*main);
    pictures::ResetPictureState();
    model::Model().BasePath = Base();
    ui->messages.clear();
    ui->inputAnswers.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void temperatureContourShowsLegendAndCellsOfItsStep() {
    // A step left from a window with more steps is drawn as the last one.
    pictures::PictureState().PictureStep = 50;
    Pic* w = Open("mnuFEMThermalContour");
    QVERIFY(w);
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=  10"));
    pictures::PictureState().PictureStep = 0;
    w->RedrawPicture();
    QVERIFY(w);
    QVERIFY(ui->messages.empty());
    QCOMPARE(w->windowTitle(), QStringLiteral("ＦＥＭ温度解析　温度分布"));
    const pictures::PictureData& d = w->data();
    QCOMPARE(int(d.StepCount), kStepCount);
    QCOMPARE(int(d.ElementCount), kLifts * kNx * kNy);
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   0"));

    // The last step: every lift placed, and the nodes have warmed unevenly.
    frmStepSelect* s = OpenStepDialog(w);
    QVERIFY(s);
    testsupport::Click(s, QStringLiteral("cndOK"));
    QCOMPARE(int(pictures::PictureState().PictureStep), kStepCount);
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=  10"));

    const pictures::PictureView& v = pictures::PictureState().View;
    QCOMPARE(v.PicSize, kNx * kDx);
    const double size = v.PicSize, bottom = d.TempRangeBottom, top = d.TempRangeTop;
    QVERIFY(bottom < top);
    // Legend: box 0 the bottom of the range, pure blue; box 10 its top, pure red.
    const double xl = v.PicXMin + 1.02 * size, xr = v.PicXMin + 1.06 * size;
    const double y0 = v.PicYMax - size / 3, hb = size / 3 / 11;
    QCOMPARE(PixelAt(w, (xl + xr) / 2, y0 + hb / 2), QColor(0, 0, 255));
    QCOMPARE(PixelAt(w, (xl + xr) / 2, y0 + hb * 10.5), QColor(255, 0, 0));
    QCOMPARE(PixelAt(w, (xl + xr) / 2, y0 + hb * 5.5), ContourAt(bottom + (top - bottom) / 2, bottom, top));

    // The corner cells of an element carry exactly the value of the node at that corner:
    // element 1's lower-left cell and the last element's upper-right cell.
    const int last = d.ElementCount;
    const int n1 = d.ElementNodes(1, 1), n3 = d.ElementNodes(last, 3);
    const double x1 = d.NodeCoordinate(n1, 1), y1 = d.NodeCoordinate(n1, 2);
    const double x3 = d.NodeCoordinate(n3, 1), y3 = d.NodeCoordinate(n3, 2);
    const double t1 = d.NodeTemperature(n1, kStepCount), t3 = d.NodeTemperature(n3, kStepCount);
    QVERIFY(std::abs(t1 - t3) > 1);
    QCOMPARE(PixelAt(w, x1 + kDx / 8, y1 + kDy / 8), ContourAt(t1, bottom, top));
    QCOMPARE(PixelAt(w, x3 - kDx / 8, y3 - kDy / 8), ContourAt(t3, bottom, top));

    // A right click opens the pop-up with the contour's own maxima item; other buttons do not.
    const QStringList popup = testsupport::RightClick(w);
    QVERIFY(popup.contains(QStringLiteral("mnuStepSelectPop")));
    QVERIFY(popup.contains(QStringLiteral("mnuPopupMaxTemp")));
    QVERIFY(!popup.contains(QStringLiteral("mnuPopupMaxStress")));
    testsupport::ClickAt(w->canvas(), Qt::LeftButton, QPointF(40, 40));
    QTest::qWait(20);
    QVERIFY(!w->popupMenu()->isVisible());
    QVERIFY(!Item(w, "mnuMonochrome")->isVisible());
    QVERIFY(Item(w, "mnuStepMaxTemp")->isVisible());
    QVERIFY(!Item(w, "mnuStepMaxStress")->isVisible());
  }

  void animationPlaysEveryStepOnceThenCloses() {
    Pic* w = Open("mnuFEMThermalContour");
    QVERIFY(w);
    std::vector<std::string> titles;
    QObject listening;
    connect(w, &Pic::pictureDrawn, &listening, [&] {
      const std::string t = Title(w->lastPicture());
      if (t.rfind("Step No.=", 0) == 0) titles.push_back(t);
    });
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QVERIFY(s);
    // One row per step, row 1 being step 0.
    QCOMPARE(s->grid()->Rows(), kStepCount + 2);
    QCOMPARE(s->grid()->TextMatrix(1, 0), QStringLiteral(" 0"));
    QCOMPARE(s->grid()->TextMatrix(2, 2), QStringLiteral(" .5"));
    QCOMPARE(s->grid()->Row(), kStepCount + 1);
    testsupport::Click(s, QStringLiteral("CmdAll"));
    QVERIFY(s->isHidden());
    QTRY_VERIFY(s.isNull());
    QCOMPARE(int(titles.size()), kStepCount + 1);
    for (int k = 0; k <= kStepCount; ++k)
      QCOMPARE(titles[static_cast<std::size_t>(k)],
               "Step No.=" + std::string(k < 10 ? "   " : "  ") + std::to_string(k));
    QCOMPARE(int(pictures::PictureState().PictureStep), kStepCount);
    // Zoom redraws the last step drawn.
    Item(w, "mnuBig")->trigger();
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=  10"));

    // The step item during the animation shows the same dialog again, still playing; its
    // OK picks a step and ends the animation.
    s = OpenStepDialog(w);
    testsupport::Click(s, QStringLiteral("CmdAll"));
    QVERIFY(s->timer()->isActive());
    QCOMPARE(OpenStepDialog(w), s.data());
    QVERIFY(s->isVisible());
    QVERIFY(s->timer()->isActive());
    s->grid()->SetCurrentCell(1, 1);
    testsupport::Click(s, QStringLiteral("cndOK"));
    QTRY_VERIFY(s.isNull());
    QCOMPARE(int(pictures::PictureState().PictureStep), 0);
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   0"));

    // Closing the picture window while the animation runs ends it and its hidden dialog.
    s = OpenStepDialog(w);
    testsupport::Click(s, QStringLiteral("CmdAll"));
    const std::size_t before = titles.size();
    w->close();
    QTRY_VERIFY(s.isNull());
    QTest::qWait(100);
    QVERIFY(titles.size() <= before + 1);
  }

  void maximumMapWithItsListAndBack() {
    Pic* w = Open("mnuFEMThermalContour");
    QVERIFY(w);
    Item(w, "mnuStepMaxTemp")->trigger();
    QCOMPARE(model::Model().MaxViewMode, std::string("Temperature"));
    frmMaxList* list = WaitForWindow<frmMaxList>();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("全期間を通じての最高温度"));
    const pictures::PictureData& d = w->data();
    QCOMPARE(list->grid()->Rows(), d.ResultNodeCount + 1);
    QCOMPARE(int(d.ResultNodeCount), (kNx + 1) * (kLifts * kNy + 1));
    // The current cell is on the hottest node.
    int hottest = 1;
    for (int i = 2; i <= d.ResultNodeCount; ++i)
      if (static_cast<float>(d.NodeMaxTemperature(i, 1)) > static_cast<float>(d.NodeMaxTemperature(hottest, 1)))
        hottest = i;
    QCOMPARE(list->grid()->Row(), hottest);
    QCOMPARE(list->grid()->Col(), 1);

    // The picture is not redrawn by the item; the list's button draws the map.
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   0"));
    testsupport::Click(list, QStringLiteral("cmdDraw"));
    QCOMPARE(Title(w->lastPicture()), std::string("全期間を通じての最高温度"));
    // The map's legend spans the maxima's range.
    const pictures::PictureView& v = pictures::PictureState().View;
    const double xl = v.PicXMin + 1.02 * v.PicSize;
    QVERIFY(HasText(w->lastPicture(), model::FormatField(d.MaxTempRangeTop, "##0.0", 5)));
    QCOMPARE(PixelAt(w, xl + 0.02 * v.PicSize, v.PicYMax - v.PicSize / 66), QColor(255, 0, 0));
    // The number switches redraw the map, now with numbers.
    Item(w, "mnuPlotElementNo")->trigger();
    QCOMPARE(Title(w->lastPicture()), std::string("全期間を通じての最高温度"));
    QVERIFY(HasText(w->lastPicture(), "24"));

    // Back: the step item empties MaxViewMode, and the next redraw is the step's contour.
    frmStepSelect* s = OpenStepDialog(w);
    QVERIFY(model::Model().MaxViewMode.empty());
    s->grid()->SetCurrentCell(3, 1);
    testsupport::Click(s, QStringLiteral("cndOK"));
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   2"));

    // The list outlives the picture window, but its button no longer draws anywhere.
    w->close();
    QTest::qWait(20);
    testsupport::Click(list, QStringLiteral("cmdDraw"));
    QVERIFY(ui->messages.empty());
    // Help: OK only, no title.
    list->findChild<QAction*>(QStringLiteral("mnuHelp"))->trigger();
    QCOMPARE(ui->messages.back().buttons, platform::MsgButtons::OK);
    QVERIFY(ui->messages.back().title.empty());
  }

  void clipboardCopyIsOnWhiteAndLeavesTheSwitchesAsTheyWere() {
    Pic* w = Open("mnuFEMThermalContour");
    QVERIFY(w);
    QCOMPARE(Corner(w), QColor(0, 0, 0));
    const QImage before = w->canvas()->image();
    Item(w, "mnuClipBoard")->trigger();
    const QImage copy = QGuiApplication::clipboard()->image();
    QVERIFY(!copy.isNull());
    QCOMPARE(copy.pixelColor(2, 2), QColor(255, 255, 255));
    QCOMPARE(w->canvas()->image(), before);
    QVERIFY(!Item(w, "mnuReverse")->isChecked());

    // With reversed colours on, the copy leaves them on, and checked.
    Item(w, "mnuReverse")->trigger();
    QVERIFY(Item(w, "mnuReverse")->isChecked());
    QCOMPARE(Corner(w), QColor(255, 255, 255));
    Item(w, "mnuPopupClipBoard")->trigger();
    QVERIFY(Item(w, "mnuReverse")->isChecked());
    QCOMPARE(model::Model().ReverseColours, int16_t(-1));
    QCOMPARE(Corner(w), QColor(255, 255, 255));

    // Closed by the close box and opened again: the switch is still on, and its item says so.
    w->close();
    QTest::qWait(20);
    w = Open("mnuFEMThermalContour");
    QVERIFY(Item(w, "mnuReverse")->isChecked());
    QCOMPARE(Corner(w), QColor(255, 255, 255));
    // "終了" resets the step, the colours and the numbers.
    pictures::PictureState().PictureStep = 5;
    Item(w, "mnuPlotNodalNo")->trigger();
    Item(w, "mnuPicEnd")->trigger();
    QTest::qWait(20);
    QCOMPARE(int(pictures::PictureState().PictureStep), 0);
    QCOMPARE(model::Model().ReverseColours, int16_t(0));
    w = Open("mnuFEMThermalContour");
    QVERIFY(!Item(w, "mnuReverse")->isChecked());
    QVERIFY(!Item(w, "mnuPlotNodalNo")->isChecked());
    QCOMPARE(Corner(w), QColor(0, 0, 0));
  }

  void meshItemReloadsTheOpenWindowAndDrawsNumbers() {
    Pic* w = Open("mnuFEMThermalContour");
    QVERIFY(w);
    Item(w, "mnuStepMaxTemp")->trigger();  // MaxViewMode "Temperature" stays for later windows
    Pic* again = Open("mnuFEMThermalMesh");
    QCOMPARE(again, w);
    QCOMPARE(w->loadedMode(), std::string("FEMThermalMesh"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ＦＥＭ温度解析（要素分割図）"));
    QVERIFY(!Item(w, "mnuStep")->isVisible());
    QVERIFY(!Item(w, "mnuMagnification")->isVisible());
    QVERIFY(Item(w, "mnuMonochrome")->isVisible());
    QVERIFY(Texts(w->lastPicture()).empty());
    Item(w, "mnuPlotElementNo")->trigger();
    Item(w, "mnuPlotNodalNo")->trigger();
    QVERIFY(HasText(w->lastPicture(), "24"));  // the last element
    QVERIFY(HasText(w->lastPicture(), "35"));  // the last node

    // Back to the contour while MaxViewMode still holds "Temperature": the map, under no caption.
    Open("mnuFEMThermalContour");
    QCOMPARE(w->loadedMode(), std::string("FEMThermalColor"));
    QCOMPARE(Title(w->lastPicture()), std::string("全期間を通じての最高温度"));
    QVERIFY(w->windowTitle().isEmpty());
    // Numbers start off with each load.
    QVERIFY(!Item(w, "mnuPlotElementNo")->isChecked());
  }

  void pictureItemsOpenTheOneWindow() {
    // No project yet: the item's prompt, then the window on the project chosen.
    model::Model().BasePath.clear();
    ui->fileAnswers = {File(".dat")};
    Pic* w = Open("mnuFEMThermalMesh");
    QVERIFY(w);
    QCOMPARE(ui->fileRequests.back().filter, std::string("デ－タ(*.dat|*.dat"));
    QCOMPARE(model::Model().BasePath, Base());
    QCOMPARE(w->data().ElementCount, int16_t(kLifts * kNx * kNy));
    // The same item again: the same window, not loaded again.
    const long long load = w->loadSerial();
    QCOMPARE(Open("mnuFEMThermalMesh"), w);
    QCOMPARE(w->loadSerial(), load);
    // "応力分布" and "ひび割れ領域" of the surface menu do nothing.
    for (const char* item : {"mnuSurfaceStressContour", "mnuSurfaceCrackDomain"}) {
      testsupport::ChooseMenuItem(*main, item);
      QCOMPARE(model::Model().PictureMode, std::string("FEMThermalMesh"));
    }
    QCOMPARE(w->loadSerial(), load);
    // The hybrid method's mesh item shows the region mesh of the CP method, here missing.
    QCOMPARE(Open("mnuHybridCPMeshDisp"), w);
    QCOMPARE(model::Model().PictureMode, std::string("CPMStressMesh"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ＣＰ法応力解析（要素分割図）"));
    QVERIFY(AnyMessageContains("Error Number =  53"));
    QVERIFY(w->lastPicture().Commands().empty());
  }

  void viewItems() {
    Pic* w = Open("mnuFEMThermalMesh");
    QVERIFY(w);
    model::ThermalMesh& m = model::Model();
    Item(w, "mnuBig")->trigger();
    Item(w, "mnuBig")->trigger();
    Item(w, "mnuSmall")->trigger();
    QCOMPARE(m.ViewWidthFactor, 0.65f);
    QCOMPARE(m.ViewHeightFactor, 0.6f);
    Item(w, "mnuUp")->trigger();
    QCOMPARE(m.PanOffsetY, float(kNx * kDx / 5));
    Item(w, "mnuLeft")->trigger();
    QCOMPARE(m.PanOffsetX, float(-kNx * kDx / 5));
    Item(w, "mnuInitial")->trigger();
    QCOMPARE(m.ViewWidthFactor, 1.3f);
    QCOMPARE(m.PanOffsetY, 0.0f);
    Item(w, "mnuBig")->trigger();
    w->close();
    QTest::qWait(20);
    QCOMPARE(m.ViewWidthFactor, 1.3f);  // closing resets the view

    // A pan before anything was drawn in the run moves by 0; this mode never draws.
    pictures::ResetPictureState();
    w = Open("mnuSurfaceCrackIndexCountour");
    QVERIFY(w->windowTitle().isEmpty());
    QVERIFY(w->lastPicture().Commands().empty());
    Item(w, "mnuUp")->trigger();
    QCOMPARE(m.PanOffsetY, 0.0f);
    QVERIFY(Item(w, "mnuPopupMaxTemp")->isVisible());
  }

  void magnificationAndElementRange() {
    Pic* w = Open("mnuFEMThermalContour");
    QVERIFY(w);
    pictures::PictureView& v = pictures::PictureState().View;
    QCOMPARE(v.PicMagnification, 1.0);
    ui->inputAnswers = {"2.5倍"};
    Item(w, "mnuMagnification")->trigger();
    QCOMPARE(ui->inputPrompts.back(), std::string("倍率を入力してください"));
    QCOMPARE(ui->inputTitles.back(), std::string("倍率"));
    QCOMPARE(ui->inputDefaults.back(), std::string("1"));
    QCOMPARE(v.PicMagnification, 2.5);
    // Cancel and text keep the magnification.
    for (const char* answer : {"", "abc"}) {
      ui->inputAnswers = {answer};
      Item(w, "mnuMagnification")->trigger();
      QCOMPARE(v.PicMagnification, 2.5);
    }
    // Magnification 2 halves the legend's range.
    pictures::PictureState().PictureStep = 6;
    ui->inputAnswers = {"2"};
    Item(w, "mnuMagnification")->trigger();
    QCOMPARE(int(pictures::PictureState().PictureStep), 6);
    QVERIFY(HasText(w->lastPicture(), model::FormatField(w->data().TempRangeTop / 2, "##0.0", 5)));
    ui->inputAnswers = {"1"};
    Item(w, "mnuPopupMagnification")->trigger();
    QCOMPARE(int(pictures::PictureState().PictureStep), 0);

    // Element range: 0 becomes 1; text and 40000 ask again.
    const std::string caption = platform::S(w->windowTitle());
    ui->inputAnswers = {"0", "abc", "40000", "5"};
    ui->inputPrompts.clear();
    Item(w, "mnuInputElementNo")->trigger();
    QCOMPARE(int(ui->inputPrompts.size()), 4);
    QCOMPARE(ui->inputPrompts[0], std::string("開始要素番号を入力して下さい\r全要素数：24"));
    QCOMPARE(ui->inputPrompts[1], std::string("終了要素番号を入力して下さい\r・要素数：24\r・開始要素番号：1"));
    QCOMPARE(ui->inputTitles.back(), caption);
    QCOMPARE(int(v.PicFirstElement), 1);
    QCOMPARE(int(v.PicLastElement), 5);
    // The window now shows the mesh of the range.
    QVERIFY(Texts(w->lastPicture()).empty());
    QVERIFY(!w->lastPicture().Commands().empty());

    // End before start: the message, both numbers kept.
    ui->inputAnswers = {"10", "3"};
    Item(w, "mnuInputElementNo")->trigger();
    QCOMPARE(ui->messages.back().text, std::string("開始要素番号と終了要素番号が不正です。"));
    QCOMPARE(ui->messages.back().icon, platform::MsgIcon::Critical);
    QCOMPARE(int(v.PicFirstElement), 10);
    QCOMPARE(int(v.PicLastElement), 3);
    // Cancelling the second box keeps the new start and draws nothing.
    ui->inputAnswers = {"7", ""};
    Item(w, "mnuInputElementNo")->trigger();
    QCOMPARE(int(v.PicFirstElement), 7);
    QCOMPARE(int(v.PicLastElement), 3);
  }

  void stepDialogOffersOnlyTheStepsItCanShow() {
    // A step table that cannot be read: its box, and no row to choose.
    std::filesystem::remove(File(".stp"));
    Pic* w = Open("mnuFEMThermalContour");
    QVERIFY(w);
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QVERIFY(AnyMessageContains("Error Number =  53"));
    QCOMPARE(s->grid()->Rows(), 1);
    QTest::keyClick(s->grid(), Qt::Key_Return);  // Enter is OK
    QTRY_VERIFY(s.isNull());
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   0"));
    // The model's counts were never the dialog's to change.
    QCOMPARE(int(model::Model().StepCount), 0);

    // A step table of step 0 alone: one row, and the animation draws one frame.
    const heattest::DeckModel wall = Wall();
    heattest::DeckModel first = wall;
    first.hours.resize(1);
    resultfiles::WriteTextFile(File(".stp"), heattest::StepTableText(first));
    std::vector<std::string> titles;
    QObject listening;
    connect(w, &Pic::pictureDrawn, &listening, [&] { titles.push_back(Title(w->lastPicture())); });
    s = OpenStepDialog(w);
    QCOMPARE(s->grid()->Rows(), 2);
    QCOMPARE(s->grid()->TextMatrix(1, 0), QStringLiteral(" 0"));
    // Every heading and value reads whole, the year too (not "20…").
    for (int c = 0; c < 7; ++c)
      for (int r = 0; r < 2; ++r)
        QVERIFY2(testsupport::ShowsWhole(s->grid(), r, c), qPrintable(s->grid()->TextMatrix(r, c)));
    testsupport::Click(s, QStringLiteral("CmdAll"));
    QTRY_VERIFY(s.isNull());
    QCOMPARE(titles, std::vector<std::string>{"Step No.=   0"});
  }

  void damagedResultFilesAreReportedAndNothingBreaks() {
    const std::string tmp = testsupport::ReadBytes(File(".tmp"));
    const std::string mtp = testsupport::ReadBytes(File(".mtp"));

    // A history cut in the middle of step 5's record.
    std::size_t cut = tmp.find("\r\n    5 ");
    QVERIFY(cut != std::string::npos);
    testsupport::WriteBytes(File(".tmp"), tmp.substr(0, cut + 40));
    // A maxima file shorter than its count.
    testsupport::WriteBytes(File(".mtp"), mtp.substr(0, mtp.size() / 2));
    Pic* w = Open("mnuFEMThermalContour");
    QVERIFY(w);
    QVERIFY(AnyMessageContains("wall.tmp"));
    QVERIFY(AnyMessageContains("wall.mtp"));
    // The steps read are drawn; the dialog offers no step beyond them.
    pictures::PictureState().PictureStep = 8;
    w->RedrawPicture();
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   4"));
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QCOMPARE(s->grid()->Rows(), 4 + 2);
    testsupport::Click(s, QStringLiteral("cndOK"));
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   4"));
    Item(w, "mnuStepMaxTemp")->trigger();
    frmMaxList* list = WaitForWindow<frmMaxList>();
    testsupport::Click(list, QStringLiteral("cmdDraw"));
    QCOMPARE(Title(w->lastPicture()), std::string("全期間を通じての最高温度"));
    w->close();
    list->close();
    QTest::qWait(20);

    // A deck asking for 30000 nodes: its box, an empty picture, no allocation of that size.
    const std::string deck = testsupport::ReadBytes(File(".dat"));
    const std::size_t header = deck.find("\r\n") + 2;
    testsupport::WriteBytes(File(".dat"), deck.substr(0, header) + "30000" + deck.substr(header + 5));
    ui->messages.clear();
    w = Open("mnuFEMThermalMesh");
    QVERIFY(AnyMessageContains("Error Number =  9"));
    QVERIFY(Texts(w->lastPicture()).empty());
    QVERIFY(w->lastPicture().Commands().empty());
    Item(w, "mnuPlotElementNo")->trigger();
    Item(w, "mnuBig")->trigger();
    QVERIFY(w->lastPicture().Commands().empty());

    // A missing deck: "Error Number =  53".
    std::filesystem::remove(File(".dat"));
    ui->messages.clear();
    Open("mnuFEMThermalContour");
    QVERIFY(AnyMessageContains("Error Number =  53"));
  }
};

QTEST_MAIN(TestPic)
#include "tst_pic.moc"
