// The main road of the program: from "新規作成" through every item of the thermal chain, in
// order and only through the windows, to "温度解析" and "計算終了", for a wall of two lifts on
// an existing foundation. Each item must turn on the next; the run's files must exist and
// load, and the temperatures they hold must make physical sense.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "conditions/frmAmbient.h"
#include "conditions/frmAmbientList.h"
#include "conditions/frmConductIn.h"
#include "conditions/frmInitialTemp.h"
#include "conditions/frmLift.h"
#include "conditions/frmMaterialInput.h"
#include "conditions/frmStep.h"
#include "conditions/frmStepList.h"
#include "conditions/frmTempRiseList.h"
#include "editors/frmBlock.h"
#include "editors/frmBoundary.h"
#include "editors/frmConductivity.h"
#include "editors/frmCorner.h"
#include "editors/frmDrawArea.h"
#include "editors/frmInputDividedPoint.h"
#include "editors/qt_mesh_canvas.h"
#include "heat/result_files.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_worksheet.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

using testsupport::Activate;
using testsupport::Choose;
using testsupport::Click;
using testsupport::Drag;
using testsupport::FromPopup;
using testsupport::Get;
using testsupport::Type;
using testsupport::TypeIntoCell;
using testsupport::WaitForWindow;
using testsupport::XY;
using workflow::FindOpenWindow;

namespace {

const char* const kChain[] = {
    "mnuThermalMesh",         "mnuInitialTemp",     "mnuLift",        "mnuMaterial",        "mnuStep", "mnuAmbient",
    "mnuThermalConductivity", "mnuTemperatureRise", "mnuSaveTempDat", "mnuThermalCalcStart"};

// With VARDELO_SCREENSHOT_DIR set (run under a real X server), each window is saved there as
// the user sees it.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("VARDELO_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  QTest::qWait(50);
  w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromUtf8(name) + ".png");
}

}  // namespace

class TestThermalChain : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir.file(std::string("wall") + ext); }
  bool Enabled(const char* item) const { return main->menuAction(QString::fromUtf8(item))->isEnabled(); }

  // Only the items up to `last` of the chain are on.
  void ExpectChainUpTo(const char* last) {
    bool on = true;
    for (const char* item : kChain) {
      QVERIFY2(Enabled(item) == on, item);
      if (std::string_view(item) == last) on = false;
    }
  }

  void Trigger(const char* item) { testsupport::ChooseMenuItem(*main, item); }

  void DivideAt(frmDrawArea* area, XY at, const char* item, const char* count) {
    Activate(area);
    testsupport::DivideAt(area, at, item, *ui, count);
    frmInputDividedPoint* d = WaitForWindow<frmInputDividedPoint>();
    QVERIFY(d);
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmInputDividedPoint>());
  }

  void GiveLift(frmBoundary* w, XY from, XY to, const char* lift, bool heat, QDate placed) {
    Drag(w->canvas(), from, to);
    auto* d = FromPopup<frmLift>(w, "mnuLift");
    QVERIFY(d);
    Choose(Get<QComboBox>(d, "cboLiftNo"), QString::fromUtf8(lift));
    if (heat) {
      Get<QDateEdit>(d, "DTPicker1")->setDate(placed);
      Choose(Get<QComboBox>(d, "cboCement"), QStringLiteral("普通ポルトランドセメント"));
      Type(Get<QComboBox>(d, "cboCementKG")->lineEdit(), "300");
      Choose(Get<QComboBox>(d, "cboConcreteTemp"), "20");
    } else {
      Get<QRadioButton>(d, "Option2")->click();
    }
    Shot(d, heat ? "06_lift" : "06_lift0");
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmLift>());
    Activate(w);
  }

  void EndEditor(QWidget* w) {
    w->findChild<QAction*>("MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmBoundary>());
  }

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }

  void init() { main = testsupport::StartMainWindow(); }

  void cleanup() { testsupport::CloseMainWindow(main); }

  void fromNewProjectToTheTemperatures() {
    // ---- 新規作成
    ui->fileAnswers.push_back(File(".dat"));
    Trigger("mnuFileNew");
    QCOMPARE(model::Model().BasePath, File(""));
    ExpectChainUpTo("mnuThermalMesh");

    // ---- メッシュ作成: a foundation 4 m x 1 m and a wall 2 m x 2 m on it, two blocks
    Trigger("mnuThermalMesh");
    auto* block = WaitForWindow<frmBlock>();
    QVERIFY(block);
    Activate(block);
    auto* count = Get<QComboBox>(block, "cboRectangular");
    Type(count->lineEdit(), "2");
    Shot(block, "01_block");
    Click(block, "cmdOK");
    auto* corner = WaitForWindow<frmCorner>();
    QVERIFY(corner);
    Activate(corner);
    const char* corners[2][4][2] = {{{"0", "0"}, {"4000", "0"}, {"4000", "1000"}, {"0", "1000"}},
                                    {{"1000", "1000"}, {"3000", "1000"}, {"3000", "3000"}, {"1000", "3000"}}};
    auto* tabs = Get<QTabWidget>(corner, "SSTab1");
    for (int b = 0; b < 2; ++b) {
      tabs->setCurrentIndex(b);
      for (int c = 0; c < 4; ++c)
        for (int a = 0; a < 2; ++a)
          TypeIntoCell(corner->grid(b), corner->cellEditor(b), c + 1, a + 1, corners[b][c][a]);
    }
    Shot(corner, "02_corner");
    Click(corner, "cmdOK");
    auto* area = WaitForWindow<frmDrawArea>();
    QVERIFY(area);
    DivideAt(area, {500, 500}, "mnuXDivide_Regular", "4");
    DivideAt(area, {500, 500}, "mnuYDivide_Regular", "2");
    DivideAt(area, {2000, 2000}, "mnuXDivide_Regular", "2");
    DivideAt(area, {2000, 2000}, "mnuYDivide_Regular", "2");
    Activate(area);
    ui->messages.clear();
    area->findChild<QAction*>("MeshGene")->trigger();
    QCOMPARE(ui->messages.back().text, std::string("メッシュ分割完了"));
    QCOMPARE(model::Model().NodeCount, int16_t{21});
    QCOMPARE(model::Model().ElementCount, int16_t{12});
    area->findChild<QAction*>("PlotNodalNo")->trigger();
    Shot(area, "03_mesh");
    area->findChild<QAction*>("MeshEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmDrawArea>());
    ExpectChainUpTo("mnuInitialTemp");

    // ---- 初期温度・温度固定境界: everything at 20 °C
    Trigger("mnuInitialTemp");
    auto* editor = WaitForWindow<frmBoundary>();
    QVERIFY(editor);
    Activate(editor);
    Drag(editor->canvas(), {-100, -100}, {4100, 3100});
    Shot(editor, "04_editor_band");
    auto* initial = FromPopup<frmInitialTemp>(editor, "mnuInitialTemp");
    QVERIFY(initial);
    Type(Get<QLineEdit>(initial, "txtTemperature"), "20");
    Shot(initial, "05_initial_temp");
    Click(initial, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmInitialTemp>());
    Activate(editor);
    EndEditor(editor);
    ExpectChainUpTo("mnuLift");
    if (!qEnvironmentVariableIsEmpty("VARDELO_SCREENSHOT_DIR")) {
      // The worksheet check of the file just written, as "入力値の確認と修正" opens it.
      QWidget* sheet = platform::ShowWorksheetWindow(File(".ini"), main.get(), resultfiles::WriteTextFile);
      Shot(sheet, "05b_worksheet_ini");
      sheet->close();
    }

    // ---- 打設リフト: the foundation is existing concrete, the wall two lifts ten days apart
    Trigger("mnuLift");
    editor = WaitForWindow<frmBoundary>();
    QVERIFY(editor);
    Activate(editor);
    GiveLift(editor, {-100, -100}, {4100, 1100}, " 0", false, {});
    GiveLift(editor, {900, 900}, {3100, 2100}, " 1", true, QDate(2004, 5, 10));
    GiveLift(editor, {900, 1900}, {3100, 3100}, " 2", true, QDate(2004, 5, 20));
    EndEditor(editor);
    ExpectChainUpTo("mnuMaterial");
    QCOMPARE(platform::ReadTextFile(File(".lf2")), std::string("リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n"
                                                               " 1 , 2004 , 5 , 10 , 46 , 1.104 \r\n"
                                                               " 2 , 2004 , 5 , 20 , 46 , 1.104 \r\n"));

    // ---- 材料特性値: one concrete for all
    Trigger("mnuMaterial");
    editor = WaitForWindow<frmBoundary>();
    QVERIFY(editor);
    Activate(editor);
    Drag(editor->canvas(), {-100, -100}, {4100, 3100});
    auto* material = FromPopup<frmMaterialInput>(editor, "mnuMaterial");
    QVERIFY(material);
    Type(Get<QLineEdit>(material, "txtProperty_0"), "2.7");
    Type(Get<QLineEdit>(material, "txtProperty_1"), "2400");
    Type(Get<QLineEdit>(material, "txtProperty_2"), "1.15");
    Shot(material, "07_material");
    Click(material, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmMaterialInput>());
    Activate(editor);
    EndEditor(editor);
    ExpectChainUpTo("mnuStep");

    // ---- 解析ステップ: to 10 June, the normal pattern
    Trigger("mnuStep");
    auto* step = WaitForWindow<frmStep>();
    QVERIFY(step);
    Activate(step);
    Get<QDateEdit>(step, "DTPicker1")->setDate(QDate(2004, 6, 10));
    Shot(step, "08_step");
    Click(step, "cmdAuto_0");
    auto* steps = WaitForWindow<frmStepList>();
    QVERIFY(steps);
    const int stepCount = model::Model().StepCount;
    QVERIFY(stepCount > 20);
    Shot(steps, "09_step_list");
    Click(steps, "cndOK");
    QTRY_VERIFY(!FindOpenWindow<frmStepList>());
    ExpectChainUpTo("mnuAmbient");

    // ---- 外気温: Tokyo, reviewed step by step
    Trigger("mnuAmbient");
    auto* ambient = WaitForWindow<frmAmbient>();
    QVERIFY(ambient);
    Activate(ambient);
    Choose(Get<QComboBox>(ambient, "cboPlace"), QStringLiteral("東京"));
    Shot(ambient, "10_ambient");
    Click(ambient, "cmdOK");
    auto* ambientList = WaitForWindow<frmAmbientList>();
    QVERIFY(ambientList);
    Shot(ambientList, "11_ambient_list");
    Click(ambientList, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmAmbientList>());
    ExpectChainUpTo("mnuThermalConductivity");

    // ---- 熱伝達境界: lift 1 loses heat through both faces of the wall, lift 2 through its
    // faces and its top
    Trigger("mnuThermalConductivity");
    auto* edges = WaitForWindow<frmConductivity>();
    QVERIFY(edges);
    const std::vector<std::pair<XY, XY>> picks[2] = {
        {{{900, 900}, {1100, 2100}}, {{2900, 900}, {3100, 2100}}},
        {{{900, 1900}, {1100, 3100}}, {{2900, 1900}, {3100, 3100}}, {{900, 2900}, {3100, 3100}}}};
    for (int lift = 0; lift < 2; ++lift) {
      Activate(edges);
      for (const auto& [from, to] : picks[lift]) {
        Drag(edges->canvas(), from, to);
        edges->popupItem("mnuConductivity")->trigger();
      }
      Shot(edges, lift == 0 ? "12_edges_lift1" : "12_edges_lift2");
      auto* coefficients = WaitForWindow<frmConductIn>();
      QVERIFY(coefficients);
      Activate(coefficients);
      Choose(coefficients->cboConductivity(0), QStringLiteral("コンクリ－ト露出面"));
      Shot(coefficients, lift == 0 ? "13_conduct_in" : "14_conduct_in_lift2");
      Click(coefficients, "cmdOK");
      QTRY_VERIFY(!FindOpenWindow<frmConductIn>());
      Activate(edges);
      if (lift == 0) edges->findChild<QAction*>("mnuNextLift1")->trigger();
    }
    QCOMPARE(model::Model().BoundaryEdgeCount(1), int16_t{2});
    QCOMPARE(model::Model().BoundaryEdgeCount(2), int16_t{4});  // two faces and the top of two elements
    edges->popupItem("mnuNextLift2")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmConductivity>());
    ExpectChainUpTo("mnuTemperatureRise");

    // ---- 断熱温度上昇量設定: the table, accepted
    Trigger("mnuTemperatureRise");
    auto* rise = WaitForWindow<frmTempRiseList>();
    QVERIFY(rise);
    Shot(rise, "15_temp_rise");
    Click(rise, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmTempRiseList>());
    ExpectChainUpTo("mnuSaveTempDat");

    // ---- 温度解析デ－タの保存: the deck, without a dialog since the project is chosen
    ui->fileRequests.clear();
    Trigger("mnuSaveTempDat");
    QVERIFY(ui->fileRequests.empty());
    QVERIFY(platform::FileExists(File(".dat")));
    ExpectChainUpTo("mnuThermalCalcStart");

    // ---- 温度解析
    ui->messages.clear();
    Trigger("mnuThermalCalcStart");
    QTRY_VERIFY(!ui->messages.empty());
    QCOMPARE(ui->messages.back().text, std::string("計算終了"));
    ExpectChainUpTo("mnuThermalCalcStart");

    // The run's files exist, and the all-period maxima load. The wall's core, placed at 20 °C
    // with an adiabatic rise of 46 °C, warms far above its placing temperature and stays near
    // the 66 °C of concrete that loses no heat (the joint of the two lifts may pass it a
    // little: the later lift heats concrete that is already warm). The foundation makes no
    // heat and loses none (no surface of it is given to the air), so it only warms, and less
    // than the wall.
    for (const char* ext : {".tmp", ".del", ".mtp"}) QVERIFY2(platform::FileExists(File(ext)), ext);
    model::Array2<double> maxima;
    maxima.ReDim(model::Model().NodeCount, 2);
    heat::ReadMaximumTemperatures(File(".mtp"), model::Model().NodeCount, maxima);
    const int wallCore = 17;         // (2000, 2000), the joint of the two lifts
    const int foundationCorner = 1;  // (0, 0)
    const double core = maxima(wallCore, 1), foundation = maxima(foundationCorner, 1);
    QVERIFY2(core > 45 && core < 70, qPrintable(QString::number(core)));
    QVERIFY2(foundation > 19.99 && foundation < core, qPrintable(QString::number(foundation)));
  }
};

QTEST_MAIN(TestThermalChain)
#include "tst_thermal_chain.moc"
