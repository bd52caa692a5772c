// The CP chain from the main window over the computed temperatures of a wall of two lifts:
// the region cut out with the rubber band, bars placed in rows through the rebar dialog and
// registered, the strength given to every element, and the CP data set written by the two
// "終了"s of the CP mesh window. Each item must move the workflow on by its row, and the
// key files must hold what was worked out by hand.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "app/restraint_charts.h"
#include "cp/qt_cp_run_menu.h"
#include "editors/boundary_modes.h"
#include "editors/frmBoundary.h"
#include "editors/qt_mesh_canvas.h"
#include "heat/heat_deck_writer.h"
#include "heat/heat_run.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "stressinput/cpm_window.h"
#include "stressinput/flat_charts.h"
#include "stressinput/frmCPM.h"
#include "stressinput/frmCP_Condition.h"
#include "stressinput/frmCalcRNRM.h"
#include "stressinput/frmCoefficient.h"
#include "stressinput/frmHybridCP_Control.h"
#include "stressinput/frmRNRM.h"
#include "stressinput/frmR_Bar.h"
#include "stressinput/frmStrength.h"
#include "stressinput/frmSurface_Condition.h"
#include "stressinput/qt_cp_menu.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using testsupport::Activate;
using testsupport::Choose;
using testsupport::Click;
using testsupport::Drag;
using testsupport::FromPopup;
using testsupport::Get;
using testsupport::RightClick;
using testsupport::Type;
using testsupport::WaitForWindow;
using testsupport::XY;
using workflow::FindOpenWindow;

namespace {

constexpr int kNx = 2, kNy = 2;
constexpr double kDx = 500, kDy = 250;

// Two lifts of a 1 m wide wall, each 2 x 2 elements of 500 x 250 mm, placed at steps 0 and
// 3 of 7. Nodes 1..9 and elements 1..4 belong to lift 1, nodes 10..15 and elements 5..8 to
// lift 2 (its bottom row is lift 1's top row, nodes 7, 8, 9).
heattest::DeckModel Wall() {
  return heattest::StackedWall(2, kNx, kNy, kDx, kDy, {0, 24, 48, 72, 96, 120, 168, 240}, {0, 3}, false);
}

// With VARDELO_SCREENSHOT_DIR set (run under a real X server), windows are saved there.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("VARDELO_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromUtf8(name) + ".png");
}

QColor PixelAt(editors::MeshCanvas* canvas, double x, double y) {
  return canvas->image().pixelColor(canvas->toPixels(x, y).toPoint());
}

}  // namespace

class TestCPChain : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> runDir;  // the heat run's project, made once
  std::unique_ptr<testsupport::TempDir> dir;     // each test's copy
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir->file(std::string("wall") + ext); }
  std::string Text(const char* ext) const { return platform::ReadTextFile(File(ext)); }
  bool Enabled(const char* item) const { return main->menuAction(QString::fromUtf8(item))->isEnabled(); }

  // The items of a writer's row stand as it sets them.
  void ExpectRow(workflow::StepWriter writer) {
    const workflow::StepChainWrite& row = workflow::StepChainRow(writer);
    for (std::string_view item : row.on) QVERIFY2(Enabled(std::string(item).c_str()), std::string(item).c_str());
    for (std::string_view item : row.off) QVERIFY2(!Enabled(std::string(item).c_str()), std::string(item).c_str());
  }

  bool Shown(const std::string& text) {
    for (const platform::ShownMessage& m : ui->messages)
      if (m.text == text) return true;
    return false;
  }

  template <class W>
  W* Open(const char* item) {
    testsupport::ChooseMenuItem(*main, item);
    return testsupport::WaitAndActivate<W>();
  }

  // A row of bars proposed through the rebar dialog; back in front, the window draws them
  // and asks whether to register them, answered with `answer`.
  void Propose(frmCPM* w, platform::MsgResult answer, const char* x, const char* y, const char* size,
               const char* count = nullptr, const char* pitch = nullptr, const char* direction = nullptr) {
    auto* d = FromPopup<frmR_Bar>(w, "mnuBarSet");
    QVERIFY(d);
    QVERIFY(!Get<QComboBox>(d, "cboNo")->isVisible());
    // Enter moves from X to Y and on to the bar size, as the user types the coordinates.
    Type(Get<QLineEdit>(d, "txtX_Coordinate"), x);
    QTest::keyClick(Get<QLineEdit>(d, "txtX_Coordinate"), Qt::Key_Return);
    QTRY_VERIFY(Get<QLineEdit>(d, "txtY_Coordinate")->hasFocus());
    QTest::keyClicks(Get<QLineEdit>(d, "txtY_Coordinate"), y);
    QTest::keyClick(Get<QLineEdit>(d, "txtY_Coordinate"), Qt::Key_Return);
    QTRY_VERIFY(Get<QComboBox>(d, "cboR_Bar")->hasFocus());
    QVERIFY(FindOpenWindow<frmR_Bar>());
    Choose(Get<QComboBox>(d, "cboR_Bar"), QString::fromUtf8(size));
    QVERIFY(Get<QLineEdit>(d, "txtArea")->hasFocus());
    if (count) {
      Get<QCheckBox>(d, "chkPulural")->click();
      QVERIFY(Get<QComboBox>(d, "cboNo")->isVisible());
      QVERIFY(Get<QComboBox>(d, "cboDirection")->isVisible());
      Choose(Get<QComboBox>(d, "cboNo"), count);
      Type(Get<QLineEdit>(d, "txtPitch"), pitch);
      Choose(Get<QComboBox>(d, "cboDirection"), QString::fromUtf8(direction));
    }
    Shot(d, count ? "cp_03_rebar_dialog_row" : "cp_03_rebar_dialog");
    const std::size_t before = ui->messages.size();
    ui->messageAnswers = {answer};
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmR_Bar>());
    Activate(w);
    QTRY_COMPARE(ui->messages.size(), before + 1);
    QCOMPARE(ui->messages.back().text, std::string(stressinput::kBarRegistrationQuestion));
    QCOMPARE(ui->messages.back().buttons, platform::MsgButtons::OKCancel);
  }

  void End(QWidget* w) {
    Get<QAction>(w, "MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmCPM>());
  }

  // ---- the steps of a chain, each through its menu item and window

  void Region(const char* item, workflow::StepWriter row) {
    frmBoundary* b = Open<frmBoundary>(item);
    QVERIFY(b);
    ExpectRow(row);
    Drag(b, {-100, -100}, {1100, 1100});
    b->popupItem("mnuCPMMeshSelect")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QVERIFY(platform::FileExists(File(".-po")));
  }

  // The bars from the bar file (three D19 in lift 1, one D13 in lift 2).
  void Bars(const char* item, workflow::StepWriter row) {
    testsupport::WriteBytes(File(".bar"),
                            "    1     100.0     100.0     286.5\r\n    2     400.0     100.0     286.5\r\n"
                            "    3     700.0     100.0     286.5\r\n    4     250.0     800.0     126.7\r\n");
    frmCPM* w = Open<frmCPM>(item);
    QVERIFY(w);
    ExpectRow(row);
    w->popupItem("mnuBarRead")->trigger();
    QCOMPARE(model::Model().BarCount, int16_t{4});
    End(w);
  }

  // Ordinary Portland cement, 24 N/mm² at 28 days, given through the strength dialog to the
  // selected elements; the mesh window back in front.
  void GiveOPC24(frmCPM* w) {
    auto* s = FromPopup<frmStrength>(w, "mnuStrength");
    QVERIFY(s);
    Choose(Get<QComboBox>(s, "cboMaterialType"), QStringLiteral("普通ポルトランドセメント"));
    auto* c = WaitForWindow<frmCoefficient>();
    QVERIFY(c);
    Click(c, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmCoefficient>());
    Type(Get<QLineEdit>(s, "txtStrength"), "24");
    Get<QRadioButton>(s, "opt28")->click();
    Click(s, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmStrength>());
    Activate(w);
  }

  // The strength item: every element selected and given OPC 24 N/mm² at 28 days.
  void Strength(const char* item, workflow::StepWriter row) {
    frmCPM* w = Open<frmCPM>(item);
    QVERIFY(w);
    ExpectRow(row);
    Drag(w, {-100, -100}, {1100, 1100});
    GiveOPC24(w);
    End(w);
  }

  // Lift 1 from the chart calculator (flat charts: 0.50, 0.60, 0.70), lift 2 typed.
  void Restraint(const char* item, workflow::StepWriter row, const char* file) {
    frmRNRM* r = Open<frmRNRM>(item);
    QVERIFY(r);
    ExpectRow(row);
    QCOMPARE(model::Model().LiftCount, 2);
    Click(r, "cmdCalcR_0");
    auto* calc = WaitForWindow<frmCalcRNRM>();
    QVERIFY(calc);
    Type(calc->txtLH(), "3");
    Type(calc->txtEcEr(), "10");
    Click(calc, "cmdCalc");
    Click(calc, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmCalcRNRM>());
    r->SSTab1()->setCurrentIndex(1);
    Type(r->txtRN(1), "1.0");
    Type(r->txtRM1(1), "0.5");
    Type(r->txtRM2(1), "0.25");
    Click(r, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmRNRM>());
    QCOMPARE(Text(file), std::string("      0.50      0.60      0.70\r\n      1.00      0.50      0.25\r\n"));
  }

 private slots:
  void initTestCase() {
    ApplyApplicationFont(*qApp);
    runDir = std::make_unique<testsupport::TempDir>();
    model::ResetModel();
    model::InitConstants();
    heattest::WriteDeck(Wall(), runDir->file("wall"));
    QVERIFY(heat::RunThermalAnalysisHeadless(runDir->file("wall"), 0));
    QVERIFY(std::filesystem::exists(runDir->file("wall.tmp")));
  }

  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    // The surface program's link file goes to the user's state folder: this test's own.
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_STATE_HOME", dir->file("state").c_str(), 1);
    for (const auto& f : std::filesystem::directory_iterator(runDir->path()))
      std::filesystem::copy_file(f.path(), dir->path() / f.path().filename());
    main = testsupport::StartMainWindow();
    stressinput::ConnectCPMenus(*main);
    cp::ConnectCPRunMenu(*main);
    model::Model().BasePath = File("");
    ui->messages.clear();
    ui->messageAnswers.clear();
    ui->reviewedFiles.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void fromTheRegionToTheDataSet() {
    // ---- 基本条件設定: the lengths typed, the rest as the dialog offers them
    auto* cond = Open<frmCP_Condition>("mnuCP_Condition");
    QVERIFY(cond);
    ExpectRow(workflow::StepWriter::CP_Condition);
    QVERIFY(!Enabled("mnuReinforcingBar"));
    Type(Get<QLineEdit>(cond, "txtLC"), "100");
    Type(Get<QLineEdit>(cond, "txtLS"), "50");
    Click(cond, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmCP_Condition>());

    // ---- メッシュ作成: the whole wall is the region
    frmBoundary* b = Open<frmBoundary>("mnuCPMMesh");
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("ＣＰ法で用いる解析領域の選択"));
    ExpectRow(workflow::StepWriter::CPMMesh);
    QCOMPARE(model::Model().NodeCount, int16_t{15});
    Drag(b, {-100, -100}, {1100, 1100});
    QCOMPARE(PixelAt(b->canvas(), 500, 500), QColor(255, 255, 0));  // selected nodes highlighted
    Shot(b, "cp_01_region_selection");
    QCOMPARE(RightClick(b), (QStringList{"mnuCPMMeshSelect", "Line6", "mnuZoom"}));
    b->popupItem("mnuCPMMeshSelect")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    for (const char* ext : {".cm", ".csp", ".-po", ".-pt"}) QVERIFY2(platform::FileExists(File(ext)), ext);
    // Two region lifts over steps 0..7 (8 steps); lift 1 lasts 3 steps, lift 2 the other 4.
    const std::vector<std::string> cm = testsupport::CrlfLines(testsupport::ReadBytes(File(".cm")));
    QCOMPARE(cm.at(0), std::string("    2    8"));
    QCOMPARE(cm.at(1), std::string("    3    4"));
    QCOMPARE(cm.at(2), std::string("   15    8"));
    ExpectRow(workflow::StepWriter::CPMMesh);  // the editor's own items move nothing on

    // ---- 鉄筋設定
    frmCPM* w = Open<frmCPM>("mnuReinforcingBar");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("鉄筋設定"));
    ExpectRow(workflow::StepWriter::ReinforcingBar);
    QCOMPARE(model::Model().BarCount, int16_t{0});
    QCOMPARE(RightClick(w), QStringList{"mnuBar"});
    QVERIFY(w->popupItem("mnuHyBarProp")->isEnabled());
    ui->messages.clear();

    // Three D19 bars 300 apart in the lowest element row, first proposed and declined: they
    // stay yellow, and a change of size redraws them without asking again.
    Propose(w, platform::MsgResult::Cancel, "100", "100", "D19", "3", "300", "右");
    QCOMPARE(model::Model().CandidateBarCount, int16_t{3});
    QCOMPARE(model::Model().BarCount, int16_t{0});
    QTRY_COMPARE(PixelAt(w->canvas(), 400, 100), QColor(255, 255, 0));
    const std::size_t asked = ui->messages.size();
    w->resize(w->width() + 40, w->height() + 30);
    QTest::qWait(50);
    QCOMPARE(ui->messages.size(), asked);
    QVERIFY(!w->registrationQuestionQueued());
    QCOMPARE(PixelAt(w->canvas(), 400, 100), QColor(255, 255, 0));

    // Cancel in the dialog withdraws the pending proposal: nothing is asked any more.
    auto* d = FromPopup<frmR_Bar>(w, "mnuBarSet");
    QVERIFY(d);
    Click(d, "cmdCancel");
    QTRY_VERIFY(!FindOpenWindow<frmR_Bar>());
    QCOMPARE(model::Model().CandidateBarCount, int16_t{0});
    Activate(w);
    QTest::qWait(50);
    QCOMPARE(ui->messages.size(), asked);

    // Proposed again and accepted: registered, drawn red.
    Propose(w, platform::MsgResult::OK, "100", "100", "D19", "3", "300", "右");
    QCOMPARE(model::Model().BarCount, int16_t{3});
    QCOMPARE(model::Model().BarTable(3, 1), 700.0);
    QCOMPARE(model::Model().BarTable(3, 3), 286.5);
    QTRY_COMPARE(PixelAt(w->canvas(), 700, 100), QColor(255, 0, 0));
    // one D13 bar in lift 2, left pending in yellow for the picture of both colours
    Propose(w, platform::MsgResult::Cancel, "250", "800", "D13");
    QTRY_COMPARE(PixelAt(w->canvas(), 250, 800), QColor(255, 255, 0));
    QCOMPARE(PixelAt(w->canvas(), 100, 100), QColor(255, 0, 0));
    Shot(w, "cp_02_rebar_red_and_yellow");
    // Every later drawing asks again while the proposal is pending.
    ui->messageAnswers = {platform::MsgResult::OK};
    w->DrawElementMesh();
    QTRY_COMPARE(model::Model().BarCount, int16_t{4});
    QTRY_COMPARE(PixelAt(w->canvas(), 250, 800), QColor(255, 0, 0));

    // The conditions confirmed at the start are there: "終了" writes the data set.
    model::ThermalMesh& m = model::Model();
    QCOMPARE(m.SteelYoungModulus, 200000.0);
    End(w);
    QCOMPARE(Text(".bar"), std::string("    1     100.0     100.0     286.5\r\n"
                                       "    2     400.0     100.0     286.5\r\n"
                                       "    3     700.0     100.0     286.5\r\n"
                                       "    4     250.0     800.0     126.7\r\n"));
    for (const char* ext : {".-px", ".-py", ".-pz", ".-ps", ".-pl", ".-ph", ".-pj"})
      QVERIFY2(platform::FileExists(File(ext)), ext);
    ExpectRow(workflow::StepWriter::ReinforcingBar);  // the window's own "終了" moves nothing on

    // ---- 鉄筋設定 again: no bar until the file is loaded; the review closes the window
    w = Open<frmCPM>("mnuReinforcingBar");
    QVERIFY(w);
    QCOMPARE(model::Model().BarCount, int16_t{0});
    w->popupItem("mnuBarRead")->trigger();
    QCOMPARE(model::Model().BarCount, int16_t{4});
    QTRY_COMPARE(PixelAt(w->canvas(), 250, 800), QColor(255, 0, 0));
    w->popupItem("mnuBarEdit")->trigger();
    QCOMPARE(ui->reviewedFiles, std::vector<std::string>{File(".bar")});
    QTRY_VERIFY(!FindOpenWindow<frmCPM>());

    // ---- 強度設定: ordinary Portland cement, 24 N/mm² at 28 days everywhere
    w = Open<frmCPM>("mnuCPMMaterial");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("強度設定"));
    ExpectRow(workflow::StepWriter::CPMMaterial);
    QCOMPARE(RightClick(w), QStringList{"mnuStrength"});
    ui->messages.clear();
    Get<QAction>(w, "mnuHelp")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::None);
    QVERIFY(ui->messages[0].text.find("\r\r②マウスの右ボタンを押して、「強度設定」を選択してください。\r\r③") !=
            std::string::npos);
    QCOMPARE(m.StrengthTable.UBound1(), int(m.StressStepCount));
    Drag(w, {-100, -100}, {1100, 1100});
    for (int e = 1; e <= 8; ++e) QCOMPARE(m.ElementSelected(e), int16_t{1});
    QCOMPARE(PixelAt(w->canvas(), 500, 375), QColor(255, 255, 0));  // an edge inside, highlighted
    Shot(w, "cp_04_strength_selection");
    GiveOPC24(w);
    End(w);
    for (const char* ext : {".-pf", ".-pe", ".cpm"}) QVERIFY2(platform::FileExists(File(ext)), ext);
    // Lift 1: nodes 1..9 up to 500 mm, 1000 mm wide, levels 0, 250, 500, placed at step 0,
    // bars at one level (100). Lift 2: new nodes 10..15 up to 1000, its levels 500, 750,
    // 1000, placed at step 1 + 3 = 4, bars at 800. FF: 24 N/mm² at 28 days on the 91-day
    // basis of OPC (a 4.5, b 0.95): (4.5 + 28 x 0.95) / 28 x 24 = 26.657...
    QCOMPARE(Text(".-pn"), std::string("    500.00   1000.00     26.66    3    0    1\r\n"
                                       "    500.00   1000.00     26.66    3    4    1\r\n"));
    QCOMPARE(Text(".nnn"), std::string("    9    4\r\n   15    8\r\n"));
    ExpectRow(workflow::StepWriter::CPMMaterial);
  }

  // The three chains walked to their ends through the menus: the CP chain to its run, then
  // the surface chain and the hybrid chain to the start of their programs.
  void theChainsToTheirEnds() {
    testsupport::FlatCharts();
    // ---- CP
    auto* cond = Open<frmCP_Condition>("mnuCP_Condition");
    QVERIFY(cond);
    Type(Get<QLineEdit>(cond, "txtLC"), "100");
    Type(Get<QLineEdit>(cond, "txtLS"), "50");
    Click(cond, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmCP_Condition>());
    Region("mnuCPMMesh", workflow::StepWriter::CPMMesh);
    Bars("mnuReinforcingBar", workflow::StepWriter::ReinforcingBar);
    Strength("mnuCPMMaterial", workflow::StepWriter::CPMMaterial);
    Restraint("mnuCPMFixCondition", workflow::StepWriter::CPMFixCondition, ".-pr");
    QVERIFY(Enabled("mnuCPMCalcStart"));
    ui->messages.clear();
    ui->messageAnswers.assign(200, platform::MsgResult::No);  // no crack accepted
    testsupport::ChooseMenuItem(*main, "mnuCPMCalcStart");
    for (const platform::ShownMessage& m : ui->messages) QCOMPARE(m.title, std::string("ひび割れ解析"));
    for (const char* ext : {".pst", ".pci", ".pss", ".pwd", ".CPM", ".-pa", ".cpi"})
      QVERIFY2(platform::FileExists(File(ext)), ext);
    // Steps 1..7 of the region (0..7), one row each: no crack was accepted.
    QCOMPARE(testsupport::CrlfLines(testsupport::ReadBytes(File(".pst"))).size(), std::size_t{7});
    QVERIFY(Enabled("mnuCPMCalcStart"));
    QVERIFY(Enabled("mnuFileOpen"));

    // ---- surface
    auto* sc = Open<frmSurface_Condition>("mnuSurface_Condition");
    QVERIFY(sc);
    ExpectRow(workflow::StepWriter::Surface_Condition);
    Click(sc, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmSurface_Condition>());
    QVERIFY(platform::FileExists(File(".s01")));
    // The notice, then the question before the CP region is replaced, answered はい.
    ui->messages.clear();
    ui->messageAnswers = {platform::MsgResult::OK, platform::MsgResult::Yes};
    testsupport::ChooseMenuItem(*main, "mnuSurfaceMesh");
    frmBoundary* b = WaitForWindow<frmBoundary>();
    QVERIFY(b);
    QApplication::setActiveWindow(b);
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QCOMPARE(ui->messages.size(), std::size_t{2});
    QCOMPARE(ui->messages[1].buttons, platform::MsgButtons::YesNo);
    ExpectRow(workflow::StepWriter::SurfaceMesh);
    Bars("mnuSurfaceReinforcingBar", workflow::StepWriter::SurfaceReinforcingBar);
    Strength("mnuSurfaceMaterial", workflow::StepWriter::SurfaceMaterial);
    frmRNRM* r = Open<frmRNRM>("mnuSurfaceFixedCondition");
    QVERIFY(r);
    ExpectRow(workflow::StepWriter::SurfaceFixedCondition);
    QCOMPARE(model::Model().LiftCount, 1);  // the whole section is the surface method's one region lift
    Type(r->txtRN(0), "1.0");
    Type(r->txtRM1(0), "0.5");
    Type(r->txtRM2(0), "0.5");
    Click(r, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmRNRM>());
    for (const char* ext : {".s03", ".inp"}) QVERIFY2(platform::FileExists(File(ext)), ext);
    ui->messages.clear();
    ui->startedPrograms.clear();
    testsupport::ChooseMenuItem(*main, "mnuSurfaceCalcStart");
    QCOMPARE(ui->startedPrograms, std::vector<std::string>{"orvellac.exe"});
    QCOMPARE(testsupport::ReadBytes(dir->file("title.dat")), std::string("wall\r\n"));
    // The link file in the user's own folder names this project's folder now.
    QCOMPARE(platform::SurfacePathFile(), dir->file("state/vardelo2/path.dat"));
    QCOMPARE(testsupport::ReadBytes(platform::SurfacePathFile()), dir->path().string() + "\r\n");
    QVERIFY(ui->messages.empty());

    // ---- hybrid: the CP data set made anew through its own items, then its control data
    cond = Open<frmCP_Condition>("mnuHybridCP_Condition");
    QVERIFY(cond);
    ExpectRow(workflow::StepWriter::HybridCP_Condition);
    Click(cond, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmCP_Condition>());
    Region("mnuHybridCPMesh", workflow::StepWriter::HybridCPMesh);
    Bars("mnuHybridCPReinforcingBar", workflow::StepWriter::HybridCPReinforcingBar);
    Strength("mnuHybridCPMaterial", workflow::StepWriter::HybridCPMaterial);
    Restraint("mnuHybridCPFixCondition", workflow::StepWriter::HybridCPFixCondition, ".-pr");
    auto* control = Open<frmHybridCP_Control>("mnuHybridCP_Control");
    QVERIFY(control);
    ExpectRow(workflow::StepWriter::HybridCP_Control);
    Click(control, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmHybridCP_Control>());
    QVERIFY(platform::FileExists(File(".par")));
    ui->startedPrograms.clear();
    std::filesystem::remove(File(".cpi"));
    testsupport::ChooseMenuItem(*main, "mnuHybridCPCalcStart");
    QVERIFY(ui->messages.empty());
    QVERIFY(platform::FileExists(File(".cpi")));
    QCOMPARE(ui->startedPrograms, std::vector<std::string>{"tessarin.exe \"" + File("") + "\""});
    QVERIFY(Enabled("mnuHybridCPCalcStart"));
  }

  // The surface chain's mesh item exports the whole section as soon as its editor opens;
  // the hybrid chain's opens the CP region selection.
  void surfaceAndHybridMeshItems() {
    QVERIFY(Enabled("mnuSurfaceMesh"));
    testsupport::ChooseMenuItem(*main, "mnuSurfaceMesh");
    frmBoundary* b = WaitForWindow<frmBoundary>();
    QVERIFY(b);
    QApplication::setActiveWindow(b);
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    QVERIFY(Shown(editors::kSurfaceMeshNotice));
    QVERIFY(platform::FileExists(File(".cm")));
    QVERIFY(platform::FileExists(File(".-pt")));
    QVERIFY(!platform::FileExists(File(".-po")));
    const std::vector<std::string> cm = testsupport::CrlfLines(testsupport::ReadBytes(File(".cm")));
    QCOMPARE(cm.at(0), std::string("    1    7"));
    QCOMPARE(cm.at(2), std::string("   15    8"));
    ExpectRow(workflow::StepWriter::SurfaceMesh);

    workflow::ApplyStepChain(workflow::StepWriter::HybridCP_Condition);
    b = Open<frmBoundary>("mnuHybridCPMesh");
    QVERIFY(b);
    QCOMPARE(model::Model().InputMode, std::string("CPMMesh"));
    QCOMPARE(b->windowTitle(), QStringLiteral("ＣＰ法で用いる解析領域の選択"));
    ExpectRow(workflow::StepWriter::HybridCPMesh);
    // A region the exporter refuses (no element) keeps the window open for another try.
    Drag(b, {-100, -100}, {100, 100});
    b->popupItem("mnuCPMMeshSelect")->trigger();
    QVERIFY(FindOpenWindow<frmBoundary>());
    QVERIFY(!ui->messages.empty());
  }
};

QTEST_MAIN(TestCPChain)
#include "tst_cp_chain.moc"
