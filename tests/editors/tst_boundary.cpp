// The attribute editor driven from the main window's menu over the generated two-block wall
// (a foundation of 4000 x 1000 and a wall of 1000 x 2000 on it; 21 nodes, 12 elements):
// initial temperatures, lifts and materials given through the dialogs to rubber-band
// selections, each mode ended with "終了". The files written are compared with
// hand-written expectations, and the workflow must move on by one item per mode.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "conditions/frmInitialTemp.h"
#include "conditions/frmLift.h"
#include "conditions/frmMaterialInput.h"
#include "editors/boundary_modes.h"
#include "editors/frmBoundary.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "model/section_mesh.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "stressinput/frmStressMaterialInput.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using testsupport::Activate;
using testsupport::Choose;
using testsupport::Click;
using testsupport::Drag;
using testsupport::FromPopup;
using testsupport::RightClick;
using testsupport::Type;
using testsupport::WaitForWindow;
using testsupport::XY;
using workflow::FindOpenWindow;

class TestBoundary : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir->file(std::string("wall") + ext); }
  std::string Text(const char* ext) const { return platform::ReadTextFile(File(ext)); }

  std::vector<int> Selected(bool nodes) const {
    const model::ThermalMesh& m = model::Model();
    std::vector<int> out;
    const int count = nodes ? m.NodeCount : m.ElementCount;
    for (int i = 1; i <= count; ++i)
      if ((nodes ? m.NodeSelected(i) : m.ElementSelected(i)) == 1) out.push_back(i);
    return out;
  }

  frmBoundary* OpenFromMenu(const char* item) {
    testsupport::ChooseMenuItem(*main, item);
    return testsupport::WaitAndActivate<frmBoundary>();
  }

  void GiveLift(frmBoundary* w, XY from, XY to, const char* lift, bool heat, QDate placed, const char* cement) {
    Drag(w, from, to);
    QVERIFY(RightClick(w).contains("mnuLift"));
    auto* d = FromPopup<frmLift>(w, "mnuLift");
    QVERIFY(d);
    Choose(d->findChild<QComboBox*>("cboLiftNo"), QString::fromUtf8(lift));
    if (!heat) d->findChild<QRadioButton*>("Option2")->click();
    d->findChild<QDateEdit*>("DTPicker1")->setDate(placed);
    if (cement) {
      Choose(d->findChild<QComboBox*>("cboCement"), QString::fromUtf8(cement));
      auto* content = d->findChild<QComboBox*>("cboCementKG");
      Type(content->lineEdit(), "300");
      Choose(d->findChild<QComboBox*>("cboConcreteTemp"), "20");
    }
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmLift>());
    Activate(w);
  }

  void GiveMaterial(frmBoundary* w, XY from, XY to, const char* k, const char* rho, const char* c) {
    Drag(w, from, to);
    auto* d = FromPopup<frmMaterialInput>(w, "mnuMaterial");
    QVERIFY(d);
    Type(d->findChild<QLineEdit*>("txtProperty_0"), k);
    Type(d->findChild<QLineEdit*>("txtProperty_1"), rho);
    Type(d->findChild<QLineEdit*>("txtProperty_2"), c);
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmMaterialInput>());
    Activate(w);
  }

  void GiveInitialTemperature(frmBoundary* w, XY from, XY to, const char* temperature, bool fixed) {
    Drag(w, from, to);
    auto* d = FromPopup<frmInitialTemp>(w, "mnuInitialTemp");
    QVERIFY(d);
    Type(d->findChild<QLineEdit*>("txtTemperature"), temperature);
    if (fixed) QTest::mouseClick(d->findChild<QRadioButton*>("optYes"), Qt::LeftButton);
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmInitialTemp>());
    Activate(w);
  }

  bool Enabled(const char* item) const { return main->menuAction(QString::fromUtf8(item))->isEnabled(); }

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }

  void init() {
    main = testsupport::StartMainWindow();
    dir = std::make_unique<testsupport::TempDir>();
    // the section editors have generated the mesh and been closed through "終了"
    model::Model().BasePath = File("");
    editorstest::WallSections();
    model::GenerateSectionMesh();
    workflow::ApplyStepChain(workflow::StepWriter::DrawAreaMeshEnd);
    ui->messages.clear();
    ui->reviewedFiles.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void theThermalAttributesFromTheMenuToTheFiles() {
    QVERIFY(Enabled("mnuInitialTemp"));
    QVERIFY(!Enabled("mnuLift"));

    // ---- initial temperatures
    frmBoundary* w = OpenFromMenu("mnuInitialTemp");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("初期温度・温度固定境界の設定"));
    QCOMPARE(model::Model().NodeCount, int16_t{21});
    QVERIFY(ui->fileRequests.empty());
    // the bottom of the foundation, fixed at 20 °C
    Drag(w, {-100, -100}, {4100, 100});
    QCOMPARE(Selected(true), (std::vector<int>{1, 2, 3, 4, 5}));
    // the selection is highlighted in yellow until the next redraw
    QCOMPARE(w->canvas()->image().pixelColor(w->canvas()->toPixels(4000, 0).toPoint()), QColor(255, 255, 0));
    const QStringList items = RightClick(w);
    QCOMPARE(items, (QStringList{"mnuInitialTemp", "Line1", "mnuInitialTempEdit", "Line6", "mnuZoom"}));
    GiveInitialTemperature(w, {-100, -100}, {4100, 100}, "20", true);
    // the top of the wall at 15 °C, not fixed
    GiveInitialTemperature(w, {1400, 2900}, {2600, 3100}, "15", false);
    QCOMPARE(model::Model().InitialTempEntered, int16_t{1});
    QCOMPARE(model::Model().NodeMark(20), int16_t{1});
    // the marks in their contour colours: a square at 20 °C, a disc at 15 °C
    w->DrawElementMesh();
    const QImage marks = w->canvas()->image();
    QCOMPARE(marks.pixelColor(w->canvas()->toPixels(2000, 0).toPoint()), QColor(0, 255, 170));
    QCOMPARE(marks.pixelColor(w->canvas()->toPixels(2000, 3000).toPoint()), QColor(0, 170, 255));
    QCOMPARE(marks.pixelColor(w->canvas()->toPixels(2000, 1000).toPoint()), QColor(255, 255, 255));

    // the worksheet check writes the entered values first
    w->popupItem("mnuInitialTempEdit")->trigger();
    QCOMPARE(ui->reviewedFiles, std::vector<std::string>{File(".ini")});
    QVERIFY(platform::FileExists(File(".ini")));

    ui->messages.clear();
    w->findChild<QAction*>("mnuHelp")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::None);

    model::Model().ViewWidthFactor = 0.65f;
    w->findChild<QAction*>("MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QCOMPARE(model::Model().ViewWidthFactor, 1.3f);
    QCOMPARE(Text(".ini"),
             std::string("節点番号,初期温度,温度固定\r\n"
                         " 1 , 20 , 1 \r\n 2 , 20 , 1 \r\n 3 , 20 , 1 \r\n 4 , 20 , 1 \r\n 5 , 20 , 1 \r\n"
                         " 6 , 0 , 0 \r\n 7 , 0 , 0 \r\n 8 , 0 , 0 \r\n 9 , 0 , 0 \r\n 10 , 0 , 0 \r\n"
                         " 11 , 0 , 0 \r\n 12 , 0 , 0 \r\n 13 , 0 , 0 \r\n 14 , 0 , 0 \r\n 15 , 0 , 0 \r\n"
                         " 16 , 0 , 0 \r\n 17 , 0 , 0 \r\n 18 , 0 , 0 \r\n"
                         " 19 , 15 , 0 \r\n 20 , 15 , 0 \r\n 21 , 15 , 0 \r\n"));
    QVERIFY(Enabled("mnuLift"));
    QVERIFY(!Enabled("mnuMaterial"));
    QCOMPARE(model::Model().NodeMark(20), int16_t{0});

    // ---- lifts: the foundation is existing concrete (lift 0), the wall two lifts
    w = OpenFromMenu("mnuLift");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("打設リフトの設定"));
    QCOMPARE(RightClick(w), (QStringList{"mnuLift", "Line2", "mnuLiftEdit1", "mnuLiftEdit2", "Line6", "mnuZoom"}));
    GiveLift(w, {-100, -100}, {4100, 1100}, " 0", false, QDate(2004, 5, 1), nullptr);
    QCOMPARE(model::Model().ElementMark(8), int16_t{1});
    QCOMPARE(model::Model().ElementMark(9), int16_t{0});
    // a drag over the whole wall selects its elements only: the foundation's cross the frame
    Drag(w, {1400, 900}, {2600, 3100});
    QCOMPARE(Selected(false), (std::vector<int>{9, 10, 11, 12}));
    GiveLift(w, {1400, 900}, {2600, 2100}, " 1", true, QDate(2004, 5, 10), "普通ポルトランドセメント");
    GiveLift(w, {1400, 1900}, {2600, 3100}, " 2", true, QDate(2004, 5, 20), "高炉セメントＢ種");
    QCOMPARE(model::Model().LiftData(1, 4), 46.0);
    QCOMPARE(model::Model().LiftDataEntered, int16_t{1});

    ui->messages.clear();
    w->findChild<QAction*>("mnuHelp")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{2});

    ui->reviewedFiles.clear();
    w->popupItem("mnuLiftEdit2")->trigger();
    QCOMPARE(ui->reviewedFiles, std::vector<std::string>{File(".lf2")});
    QVERIFY(!platform::FileExists(File(".wk6")));  // only the End writes the heat flags

    w->findChild<QAction*>("MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QCOMPARE(Text(".lf1"), std::string("要素番号,リフト番号\r\n"
                                       " 1 , 0 \r\n 2 , 0 \r\n 3 , 0 \r\n 4 , 0 \r\n 5 , 0 \r\n 6 , 0 \r\n"
                                       " 7 , 0 \r\n 8 , 0 \r\n 9 , 1 \r\n 10 , 1 \r\n 11 , 2 \r\n 12 , 2 \r\n"));
    QCOMPARE(Text(".lf2"), std::string("リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n"
                                       " 1 , 2004 , 5 , 10 , 46 , 1.104 \r\n"
                                       " 2 , 2004 , 5 , 20 , 45 , .957 \r\n"));
    QCOMPARE(Text(".wk6"), std::string(" 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"
                                       " 1 \r\n 1 \r\n 1 \r\n 1 \r\n"));
    QCOMPARE(model::Model().LiftCount, int16_t{2});
    QVERIFY(Enabled("mnuMaterial"));
    QVERIFY(!Enabled("mnuStep"));

    // ---- materials: concrete everywhere, then rock for the foundation
    w = OpenFromMenu("mnuMaterial");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("材料特性値（温度解析）の設定"));
    ui->messages.clear();
    GiveMaterial(w, {-100, -100}, {4100, 3100}, "2.7", "2400", "1.15");
    GiveMaterial(w, {-100, -100}, {4100, 1100}, "3.5", "2650", "0.8");
    QCOMPARE(model::Model().ElementMark(1), int16_t{2});
    QCOMPARE(model::Model().ElementMark(12), int16_t{1});
    QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages[0].text.c_str());
    w->findChild<QAction*>("MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    std::string mat = "要素番号,熱伝導率,密度,比熱,数字の１\r\n";
    for (int e = 1; e <= 8; ++e) mat += " " + std::to_string(e) + " , 3.5 , 2650 , .8 , 1 \r\n";
    for (int e = 9; e <= 12; ++e) mat += " " + std::to_string(e) + " , 2.7 , 2400 , 1.15 , 1 \r\n";
    QCOMPARE(Text(".mat"), mat);
    QVERIFY(Enabled("mnuStep"));
    QVERIFY(!Enabled("mnuAmbient"));
  }

  // Choosing another mode while the editor is open starts it afresh for that mode.
  void reopeningInAnotherModeStartsAfresh() {
    workflow::ApplyStepChain(workflow::StepWriter::FileOpen);
    frmBoundary* w = OpenFromMenu("mnuLift");
    QVERIFY(w);
    RightClick(w);  // hides the initial-temperature items
    QVERIFY(!w->popupItem("mnuInitialTemp")->isVisible());
    Drag(w, {-100, -100}, {4100, 1100});
    w->popupItem("mnuLift")->trigger();  // raises the marks
    auto* lift = WaitForWindow<frmLift>();
    QVERIFY(lift);
    lift->close();
    QCOMPARE(model::Model().ElementMark(3), int16_t{1});
    model::Model().InitialTempEntered = 1;

    QCOMPARE(OpenFromMenu("mnuInitialTemp"), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("初期温度・温度固定境界の設定"));
    QCOMPARE(model::Model().InitialTempEntered, int16_t{0});
    QCOMPARE(model::Model().ElementMark(3), int16_t{0});
    QVERIFY(Selected(false).empty());
    for (QAction* a : w->popupMenu()->actions()) QVERIFY2(a->isVisible(), qPrintable(a->objectName()));
    QCOMPARE(RightClick(w), (QStringList{"mnuInitialTemp", "Line1", "mnuInitialTempEdit", "Line6", "mnuZoom"}));
    // and the drag now selects nodes
    Drag(w, {-100, -100}, {100, 1100});
    QCOMPARE(Selected(true), (std::vector<int>{1, 6, 11}));
  }

  // A click without a drag empties the selection of the mode's kind and selects nothing.
  void aClickSelectsNothing() {
    workflow::ApplyStepChain(workflow::StepWriter::FileOpen);
    frmBoundary* w = OpenFromMenu("mnuLift");
    QVERIFY(w);
    Drag(w, {-100, -100}, {4100, 1100});
    QCOMPARE(Selected(false).size(), std::size_t{8});
    testsupport::ClickAt(w->canvas(), Qt::LeftButton, w->canvas()->toPixels(1000, 500));
    QVERIFY(Selected(false).empty());
    QVERIFY(!w->canvas()->focusRect());
  }

  // An End whose file cannot be written says so and leaves everything as it was.
  void aFailedEndKeepsTheEditorOpen() {
    frmBoundary* w = OpenFromMenu("mnuInitialTemp");
    QVERIFY(w);
    GiveInitialTemperature(w, {-100, -100}, {4100, 100}, "12.5", false);
    std::filesystem::create_directory(File(".ini"));
    ui->messages.clear();
    w->findChild<QAction*>("MeshEnd")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(ui->messages[0].text).startsWith("Error Number =  "));
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    QTest::qWait(20);
    QCOMPARE(FindOpenWindow<frmBoundary>(), w);
    QVERIFY(!Enabled("mnuLift"));
    QCOMPARE(model::Model().NodeMark(3), int16_t{1});
    // the cause removed, the same End goes through
    std::filesystem::remove(File(".ini"));
    w->findChild<QAction*>("MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QVERIFY(Text(".ini").find(" 3 , 12.5 , 0 \r\n") != std::string::npos);
    QVERIFY(Enabled("mnuLift"));
  }

  // The close box: nothing written, nothing enabled, the default view back.
  void theCloseBoxWritesNothing() {
    frmBoundary* w = OpenFromMenu("mnuInitialTemp");
    QVERIFY(w);
    GiveInitialTemperature(w, {-100, -100}, {4100, 100}, "20", true);
    w->popupItem("mnuZoom")->menu()->findChild<QAction*>("mnuBig")->trigger();
    QVERIFY(model::Model().ViewWidthFactor != 1.3f);
    w->close();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QVERIFY(!platform::FileExists(File(".ini")));
    QVERIFY(!Enabled("mnuLift"));
    QCOMPARE(model::Model().ViewWidthFactor, 1.3f);
  }

  // A mesh file that cannot be read: the reader's box; the editor opens on what is in
  // memory and writes nothing that was not entered.
  void aMissingMeshIsReported() {
    std::filesystem::remove(File(".wme"));
    model::Model().NodeCount = 0;
    model::Model().ElementCount = 0;
    main->menuAction("mnuInitialTemp")->trigger();
    QVERIFY(ui->messages.size() >= 1);
    QCOMPARE(ui->messages[0].text.rfind("Error Number =  53", 0), std::size_t{0});
    frmBoundary* w = WaitForWindow<frmBoundary>();
    QVERIFY(w);
    w->findChild<QAction*>("MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QVERIFY(!platform::FileExists(File(".ini")));
  }

  // A worksheet item with nothing entered opens the file as it is on disk; without one the
  // error-number box, and the editor goes on as before.
  void aWorksheetItemWithoutItsFile() {
    workflow::ApplyStepChain(workflow::StepWriter::FileOpen);
    frmBoundary* w = OpenFromMenu("mnuMaterial");
    QVERIFY(w);
    w->popupItem("mnuMaterialEdit")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text.rfind("Error Number =  53\r", 0), std::size_t{0});
    QVERIFY(ui->reviewedFiles.empty());
    QVERIFY(!platform::FileExists(File(".mat")));
    Drag(w, {1400, 900}, {2600, 3100});
    QCOMPARE(Selected(false), (std::vector<int>{9, 10, 11, 12}));
    testsupport::WriteBytes(File(".mat"), "corrected");
    w->popupItem("mnuMaterialEdit")->trigger();
    QCOMPARE(ui->reviewedFiles, std::vector<std::string>{File(".mat")});
    QCOMPARE(testsupport::ReadBytes(File(".mat")), std::string("corrected"));
  }

  // "材料特性値の設定" of the crack analysis opens its dialog and leaves the editor usable.
  void theStressMaterialItemOpensItsDialog() {
    frmBoundary* w = OpenFromMenu("mnuInitialTemp");
    QVERIFY(w);
    w->popupItem("mnuStressMaterial")->trigger();
    auto* d = WaitForWindow<frmStressMaterialInput>();
    QVERIFY(d);
    QVERIFY(!d->isModal());
    QCOMPARE(FindOpenWindow<frmBoundary>(), w);
    QVERIFY(w->isEnabled());
  }

  // The lift item with a selection that does not cover the mesh.
  void theLiftItemWithoutARegion() {
    workflow::ApplyStepChain(workflow::StepWriter::FileOpen);
    frmBoundary* w = OpenFromMenu("mnuLift");
    QVERIFY(w);
    model::Model().ElementSelected.ReDim(3);
    ui->messages.clear();
    w->popupItem("mnuLift")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text, std::string("リフト設定を行う領域が選択されていません。"));
    QCOMPARE(ui->messages[0].title, std::string("領域選択エラ－"));
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    QVERIFY(!FindOpenWindow<frmLift>());
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestBoundary test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_boundary.moc"
