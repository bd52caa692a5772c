// The FEM crack-width chain from the main window over the computed temperatures of a wall
// of two lifts: the conditions, the cross-section, the two divisions and the priorities
// (which generate the crack-analysis mesh), the restraints given with the rubber band, the
// materials, and the element temperatures from the levels of the heat run. Each step must
// move the workflow on by its row, and the files must hold what was worked out by hand.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "editors/frmBoundary.h"
#include "editors/frmFixedCondition.h"
#include "femcrack/division_input.h"
#include "femcrack/fem_conditions.h"
#include "femcrack/frmFEM01_Condition.h"
#include "femcrack/frmFEM02_CrossSection.h"
#include "femcrack/frmFEM03_Mesh1.h"
#include "femcrack/frmFEM04_Mesh2.h"
#include "femcrack/frmFEM05_Priority.h"
#include "femcrack/frmFEMMaterial.h"
#include "femcrack/qt_fem_menu.h"
#include "heat/heat_deck_writer.h"
#include "heat/heat_run.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_desktop.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"
#include "stressinput/frmCoefficient.h"
#include "stressinput/frmManualInput.h"
#include "stressinput/frmStressMaterialInput.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using testsupport::Choose;
using testsupport::Click;
using testsupport::Drag;
using testsupport::FromPopup;
using testsupport::Get;
using testsupport::Type;
using workflow::FindOpenWindow;
using Lines = std::vector<std::string>;

namespace {

// Two lifts of a 1 m wide wall, each 2 x 3 elements of 500 x 250 mm, placed at steps 0 and
// 3 of 7 (ages 1, 2, 3, 4, 5, 7 and 10 days). Its nodes lie at seven heights, 0 to 1500 mm.
heattest::DeckModel Wall() {
  return heattest::StackedWall(2, 2, 3, 500, 250, {0, 24, 48, 72, 96, 120, 168, 240}, {0, 3}, false);
}

// The thermal section mesh, lift dates and block outline of the same wall, as the thermal
// chain leaves them for "温度デ－タの読み込み".
void WriteThermalSection(const heattest::DeckModel& d, const std::string& base) {
  std::string wme = std::to_string(d.nodes.size()) + " " + std::to_string(d.elements.size()) + "\r\n";
  for (std::size_t i = 0; i < d.nodes.size(); ++i)
    wme += std::to_string(i + 1) + " " + model::FormatNumber(d.nodes[i][0], "0.0") + " " +
           model::FormatNumber(d.nodes[i][1], "0.0") + "\r\n";
  std::string wk4 = "2\r\n2024/04/01\r\n2024/04/04\r\n2024/04/11\r\n";
  for (std::size_t e = 0; e < d.elements.size(); ++e) {
    wme += std::to_string(e + 1);
    for (int n : d.elements[e].nodes) wme += " " + std::to_string(n);
    wme += "\r\n";
    wk4 += std::to_string(d.elements[e].lift) + "\r\n";
  }
  resultfiles::WriteTextFile(base + ".wme", wme);
  resultfiles::WriteTextFile(base + ".wk4", wk4);
  resultfiles::WriteTextFile(base + ".wk2", "1\r\n0 0\r\n1000 0\r\n1000 1500\r\n0 1500\r\n");
}

// With VARDELO_SCREENSHOT_DIR set (run under a real X server), windows are saved there.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("VARDELO_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromUtf8(name) + ".png");
}

}  // namespace

class TestFEMChain : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir->file(std::string("wall") + ext); }
  Lines FileLines(const char* ext) const { return testsupport::CrlfLines(testsupport::ReadBytes(File(ext))); }
  bool Enabled(const char* item) const { return main->menuAction(QString::fromUtf8(item))->isEnabled(); }

  // The FEM items from `item` on are still disabled.
  void ExpectDisabledFrom(const char* item) {
    bool from = false;
    for (const workflow::StepItem& s : workflow::StepItems()) {
      if (s.chain != workflow::StepChain::FEMCrack) continue;
      if (s.name == item) from = true;
      if (from) QVERIFY2(!Enabled(std::string(s.name).c_str()), std::string(s.name).c_str());
    }
  }
  // The items of a writer's row stand as it sets them.
  void ExpectRow(workflow::StepWriter writer) {
    const workflow::StepChainWrite& row = workflow::StepChainRow(writer);
    for (std::string_view item : row.on) QVERIFY2(Enabled(std::string(item).c_str()), std::string(item).c_str());
    for (std::string_view item : row.off) QVERIFY2(!Enabled(std::string(item).c_str()), std::string(item).c_str());
  }

  template <class W>
  W* Open(const char* item) {
    testsupport::ChooseMenuItem(*main, item);
    return testsupport::WaitAndActivate<W>();
  }

  // The restraint dialog for the nodes in the band, with one direction.
  void Restrain(frmBoundary* b, testsupport::XY from, testsupport::XY to, const char* direction) {
    Drag(b, from, to);
    auto* f = FromPopup<frmFixedCondition>(b, "mnuFix");
    QVERIFY(f);
    QVERIFY(!Get<QPushButton>(f, "cmdOK")->isEnabled());  // no direction yet
    Get<QRadioButton>(f, direction)->click();
    Click(f, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmFixedCondition>());
    testsupport::Activate(b);
  }

 private slots:
  void initTestCase() {
    ApplyApplicationFont(*qApp);
    platform::InstallDialogKeys(*qApp);
    dir = std::make_unique<testsupport::TempDir>();
    model::ResetModel();
    model::InitConstants();
    const heattest::DeckModel wall = Wall();
    heattest::WriteDeck(wall, dir->file("wall"));
    QVERIFY(heat::RunThermalAnalysisHeadless(dir->file("wall"), 0));
    QVERIFY(std::filesystem::exists(File(".del")));
    WriteThermalSection(wall, dir->file("wall"));
    main = testsupport::StartMainWindow();
    femcrack::ConnectFEMMenus(*main);
    femcrack::ResetFEMState();
    femcrack::ResetDivisionDialog();
    ui->messages.clear();
  }

  void cleanupTestCase() { testsupport::CloseMainWindow(main); }

  void fromTheConditionsToTheElementTemperatures() {
    ExpectDisabledFrom("mnuFEMCrossSection");

    // ---- 解析条件: the project is chosen through the ".djk" prompt
    ui->fileAnswers = {File(".djk")};
    auto* c = Open<frmFEM01_Condition>("mnuFEMCondition");
    QVERIFY(c);
    QCOMPARE(ui->fileRequests.back().filter, std::string("デ－タ(*.djk)|*.djk"));
    QCOMPARE(model::Model().BasePath, dir->file("wall"));
    Get<QRadioButton>(c, "optStress")->click();
    Click(c, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmFEM01_Condition>());
    QCOMPARE(FileLines(".djk"), Lines{"    1    0"});
    ExpectRow(workflow::StepWriter::FEMConditionAccepted);
    ExpectDisabledFrom("mnuMesh1");

    // ---- 断面形状デ－タ: depths 100 cm, bar area 2.865 cm2
    auto* s = Open<frmFEM02_CrossSection>("mnuFEMCrossSection");
    QVERIFY(s);
    for (int k = 0; k < 3; ++k) Type(s->txtMaterial(k), QStringLiteral("100"));
    Type(s->txtMaterial(3), QStringLiteral("2.865"));
    QTest::keyClick(s->txtMaterial(3), Qt::Key_Return);
    QTRY_VERIFY(Get<QPushButton>(s, "cmdOK")->hasFocus());
    QTest::keyClick(Get<QPushButton>(s, "cmdOK"), Qt::Key_Return);
    QTRY_VERIFY(!FindOpenWindow<frmFEM02_CrossSection>());
    QCOMPARE(FileLines(".ek"), (Lines{"    5", "   100.000", "   100.000", "   100.000", "     2.865", "     0.000"}));
    ExpectRow(workflow::StepWriter::FEMCrossSectionAccepted);
    ExpectDisabledFrom("mnuMesh2");

    // ---- 要素分割（縦方向）: rock 1 m, old concrete 0.5 m, the new lift of 3 rows
    // (covers 0.1 m, one inner row of 0.3 m)
    auto* v = Open<frmFEM03_Mesh1>("mnuMesh1");
    QVERIFY(v);
    Type(Get<QLineEdit>(v, "Text1_0"), QStringLiteral("1"));
    Type(Get<QLineEdit>(v, "Text1_1"), QStringLiteral("1"));
    Type(Get<QLineEdit>(v, "Text1_2"), QStringLiteral("3"));
    QTest::keyClick(Get<QLineEdit>(v, "Text1_2"), Qt::Key_Return);
    QTRY_VERIFY(Get<QLineEdit>(v, "Text2_1")->isVisible());
    QVERIFY(!Get<QLineEdit>(v, "Text2_2")->isVisible());
    Type(Get<QLineEdit>(v, "Text2_0"), QStringLiteral("1.0"));
    Type(Get<QLineEdit>(v, "Text2_1"), QStringLiteral("0.5"));
    Type(Get<QLineEdit>(v, "Text3"), QStringLiteral("0.1"));
    Type(Get<QLineEdit>(v, "Text4"), QStringLiteral("0.3"));
    Click(v, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmFEM03_Mesh1>());
    QVERIFY(platform::FileExists(File(".f03")));
    ExpectRow(workflow::StepWriter::FEMMesh1Accepted);
    ExpectDisabledFrom("mnuPriority");

    // ---- 要素分割（横方向）: ND 4 of 0.5 and 1.0 m (mirrored), one rebar row at row 1
    auto* h = Open<frmFEM04_Mesh2>("mnuMesh2");
    QVERIFY(h);
    Choose(Get<QComboBox>(h, "cboDivide"), QStringLiteral(" 4"));
    QTRY_VERIFY(Get<QLineEdit>(h, "Text2_1")->isVisible());
    Type(Get<QLineEdit>(h, "Text2_0"), QStringLiteral("0.5"));
    Type(Get<QLineEdit>(h, "Text2_1"), QStringLiteral("1.0"));
    Choose(Get<QComboBox>(h, "cboRebar"), QStringLiteral(" 1"));
    QTRY_VERIFY(Get<QLineEdit>(h, "Text4_0")->isVisible());
    Type(Get<QLineEdit>(h, "Text4_0"), QStringLiteral("1"));
    Click(h, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmFEM04_Mesh2>());
    QVERIFY(platform::FileExists(File(".f04")));
    QCOMPARE(model::Model().CrackStepCount, int16_t{7});  // the steps of ".stp"
    ExpectRow(workflow::StepWriter::FEMMesh2Accepted);
    ExpectDisabledFrom("mnuFixed");

    // ---- クラック優先度: two sections, a crack in the first, y direction
    auto* p = Open<frmFEM05_Priority>("mnuPriority");
    QVERIFY(p);
    Choose(Get<QComboBox>(p, "cboBlock"), QStringLiteral(" 2"));
    Choose(Get<QComboBox>(p, "cboCrack"), QStringLiteral(" 1"));
    QTRY_VERIFY(Get<QLineEdit>(p, "Text2_0")->isVisible());
    Type(Get<QLineEdit>(p, "Text2_0"), QStringLiteral("1"));
    Get<QRadioButton>(p, "optY")->click();
    Click(p, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmFEM05_Priority>());
    ExpectRow(workflow::StepWriter::FEMPriorityAccepted);
    ExpectDisabledFrom("mnuFEMMaterial");
    // NB 2, LLC 2, NLC 1, ND 4, 7 steps, NR 1; N = 6 rows x 9 = 54; E = 40 quadrilaterals +
    // 6 bars + 6 joints = 52; 1 x 3 prioritised crack nodes; LG 1, LC 1; 54 + 6 = 60.
    QCOMPARE(FileLines(".cns"), (Lines{"    2    2    1    4    7    1   54   52    3    1    1   60", "  1"}));

    // ---- 拘束条件: the bottom row held in X and Y, the right edge above it in X
    frmBoundary* b = Open<frmBoundary>("mnuFixed");
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("固定条件の設定"));
    QCOMPARE(model::Model().NodeCount, int16_t{54});
    QCOMPARE(model::Model().ElementCount, int16_t{40});
    // Rows at 0, 100, 150, 160, 190 and 200 cm; columns at 0, 50, 150, 250, 300 of each
    // 300 cm section.
    QCOMPARE(model::Model().NodeX(18), 600.0);
    QCOMPARE(model::Model().NodeY(30), 160.0);
    Restrain(b, {-20, -20}, {620, 20}, "optXY");
    Restrain(b, {580, 50}, {620, 220}, "optX");
    Shot(b, "fem_restraints");
    Get<QAction>(b, "MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    ExpectRow(workflow::StepWriter::BoundaryEndFix);
    ExpectDisabledFrom("mnuTemperature");
    const Lines nes = FileLines(".nes");
    QCOMPARE(nes.size(), std::size_t{54 + 52 + 1});  // nodes, one line per element, the steps
    QCOMPARE(nes.at(0), std::string("    1    0.000    0.000  1  0  0  1  0  0  1  0    1    0    0  0  0  0"));
    QCOMPARE(nes.at(9), std::string("   10    0.000  100.000  0  0  0  0  0  0  1  0   10    0    0  0  0  0"));
    QCOMPARE(nes.at(17), std::string("   18  600.000  100.000  1  0  0  0  0  0  1  0   18    0    0  0  0  0"));
    // The crack lines: node 30 of section 1 with its two copies 30 and 31, direction y (1)
    // and priority 1; node 34 of section 2 (copies 35 and 36) without priority.
    QCOMPARE(nes.at(29), std::string("   30  150.000  160.000  0  0  0  0  0  0  2  1   30   31    0  0  1  1"));
    QCOMPARE(nes.at(33), std::string("   34  450.000  160.000  0  0  0  0  0  0  2  1   35   36    0  0  0  0"));
    QCOMPARE(nes.at(53), std::string("   54  600.000  200.000  1  0  0  0  0  0  1  0   60    0    0  0  0  0"));
    QCOMPARE(nes.back(), std::string("    7"));

    // ---- 材料の強度特性: rock, new concrete and bars through their material windows
    auto* mat = Open<frmFEMMaterial>("mnuFEMMaterial");
    QVERIFY(mat);
    QCOMPARE(FileLines(".ti"),
             (Lines{"  0.000", "  1.000", "  2.000", "  3.000", "  4.000", "  5.000", "  7.000", " 10.000"}));
    Click(mat, "Command1_0");
    auto* rock = testsupport::WaitAndActivate<frmStressMaterialInput>();
    QVERIFY(rock);
    Type(Get<QLineEdit>(rock, "txtYoung"), QStringLiteral("5000"));
    Click(rock, "cmdOK");  // nu 0.16 and alpha 0.00001 as the window offers them
    QTRY_VERIFY(!FindOpenWindow<frmStressMaterialInput>());

    // Two lifts in the step table: the new concrete's lift is asked first, the last one
    // proposed. Answered 1, its ages count from the start of the table, as worked out below.
    ui->inputAnswers = {"1"};
    Click(mat, "Command1_2");
    QCOMPARE(ui->inputPrompts, (Lines{femcrack::NewConcreteLiftPrompt(2)}));
    QCOMPARE(ui->inputDefaults, (Lines{"2"}));
    auto* concrete = testsupport::WaitAndActivate<frmStressMaterialInput>();
    QVERIFY(concrete);
    Choose(Get<QComboBox>(concrete, "cboMaterialType"), QStringLiteral("普通ポルトランドセメント"));
    auto* k = testsupport::WaitAndActivate<frmCoefficient>();
    QVERIFY(k);
    Click(k, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmCoefficient>());
    Type(concrete->txtStrength(), QStringLiteral("24"));
    Click(concrete, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmStressMaterialInput>());
    auto* manual = testsupport::WaitForWindow<frmManualInput>();
    QVERIFY(manual);
    Click(manual, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmManualInput>());

    Click(mat, "Command1_3");
    auto* bar = testsupport::WaitAndActivate<frmStressMaterialInput>();
    QVERIFY(bar);
    Click(bar, "cmdOK");  // E 200000, alpha 0.00001
    QTRY_VERIFY(!FindOpenWindow<frmStressMaterialInput>());

    testsupport::Activate(mat);
    Click(mat, "cndOK");
    QTRY_VERIFY(!FindOpenWindow<frmFEMMaterial>());
    ExpectRow(workflow::StepWriter::FEMMaterialAccepted);
    ExpectDisabledFrom("mnuFEMCalcStart");
    QCOMPARE(FileLines(".po"), (Lines{"    5", "     0.160", "     0.000", "     0.160", "     0.000", "     0.000",
                                      "  0.000010", "  0.000000", "  0.000010", "  0.000010", "  0.000000"}));
    // New concrete, ordinary Portland cement, 24 N/mm2 (91 days), c 0.44, d 0.5, e 4700,
    // f 0.5: at t days fc = t / (4.5 + 0.95 t) x 24, E = 4700 fc^0.5 x the age factor
    // (0.73 up to 3 days, 0.865 at 4, 1 from 5), ft = 0.44 fc^0.5.
    //   1 d: fc 4.40367, E = 0.73 x 4700 x 2.09849 = 7199.93, ft 0.923
    //   4 d: fc 11.56627, E = 0.865 x 4700 x 3.40092 = 13826.45, ft 1.496
    //  10 d: fc 17.14286, E = 4700 x 4.14039 = 19459.85, ft 1.822
    const Lines em = FileLines(".em");
    QCOMPARE(em.size(), std::size_t{1 + 5 * 7});
    QCOMPARE(em.at(1), std::string("        5000.00"));   // rock, step 1
    QCOMPARE(em.at(8), std::string("           0.00"));   // old concrete, never set
    QCOMPARE(em.at(15), std::string("        7199.93"));  // new concrete, step 1
    QCOMPARE(em.at(18), std::string("       13826.45"));  // step 4
    QCOMPARE(em.at(21), std::string("       19459.85"));  // step 7
    QCOMPARE(em.at(22), std::string("      200000.00"));  // bars
    QCOMPARE(em.at(35), std::string("           0.00"));  // joints
    const Lines ten = FileLines(".ten");
    QCOMPARE(ten.size(), std::size_t{7});
    QCOMPARE(ten.at(0), std::string("     0.923"));
    QCOMPARE(ten.at(3), std::string("     1.496"));
    QCOMPARE(ten.at(6), std::string("     1.822"));

    // ---- 温度デ－タの読み込み: every thermal node selected, levels averaged
    frmBoundary* t = Open<frmBoundary>("mnuTemperature");
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), QStringLiteral("温度デ－タの読み込み"));
    QCOMPARE(model::Model().NodeCount, int16_t{21});
    Drag(t, {-100, -100}, {1100, 1600});
    t->popupItem("mnuInputThermalAverage")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
    ExpectRow(workflow::StepWriter::CreateThermalData);
    QVERIFY(Enabled("mnuFEMCalcStart"));
    // 40 quadrilaterals and 6 bars take a value at each of the 7 steps: 10, 10, 10, 10 and
    // 6 values of 8 columns a step.
    const Lines dt = FileLines(".dt");
    QCOMPARE(dt.size(), std::size_t{7 * 5});
    for (std::size_t i = 0; i < dt.size(); ++i) QCOMPARE(dt[i].size(), i % 5 == 4 ? std::size_t{48} : std::size_t{80});
    // The eight quadrilaterals of the bottom row lie between the same two levels.
    for (std::size_t q = 1; q < 8; ++q) QCOMPARE(dt[0].substr(8 * q, 8), dt[0].substr(0, 8));
    QVERIFY(ui->messages.empty());
  }
};

QTEST_MAIN(TestFEMChain)
#include "tst_fem_chain.moc"
