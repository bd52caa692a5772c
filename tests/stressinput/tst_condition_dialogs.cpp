// The "基本条件設定" items of the CP, hybrid and surface chains and their two dialogs: the
// texts every opening shows, the Enter chains, what OK stores and writes, the workflow row
// each item writes, and an OK whose file cannot be written, which keeps the dialog open.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "stressinput/frmCP_Condition.h"
#include "stressinput/frmSurface_Condition.h"
#include "stressinput/qt_cp_menu.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using testsupport::Click;
using testsupport::Get;
using testsupport::Type;
using workflow::FindOpenWindow;

namespace {

// With VARDELO_SCREENSHOT_DIR set (run under a real X server), windows are saved there.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("VARDELO_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromUtf8(name) + ".png");
}

QString Text(QWidget* w, const char* box) { return Get<QLineEdit>(w, QString::fromUtf8(box))->text(); }

}  // namespace

class TestConditionDialogs : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir->file(std::string("wall") + ext); }
  bool Enabled(const char* item) const { return main->menuAction(QString::fromUtf8(item))->isEnabled(); }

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

  // Enter in `from` moves the focus to `to`.
  void ExpectEnter(QWidget* w, const char* from, const char* to) {
    auto* box = Get<QLineEdit>(w, QString::fromUtf8(from));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY2(w->findChild<QWidget*>(QString::fromUtf8(to))->hasFocus(), from);
  }

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }

  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    model::ResetModel();
    main = testsupport::StartMainWindow();
    stressinput::ConnectCPMenus(*main);
    model::Model().BasePath = File("");
    model::Model().InputMode = "RNRM";
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void cpConditionsFromTheMenu() {
    auto* d = Open<frmCP_Condition>("mnuCP_Condition");
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("計算条件設定"));
    ExpectRow(workflow::StepWriter::CP_Condition);
    QCOMPARE(model::Model().InputMode, std::string("RNRM"));  // the item leaves it
    QCOMPARE(Text(d, "txtAlpha"), QStringLiteral("0.00001"));
    QCOMPARE(Text(d, "txtLC"), QStringLiteral("2200"));
    QCOMPARE(Text(d, "txtLS"), QStringLiteral("200"));
    QCOMPARE(Text(d, "txtSYNG"), QStringLiteral("200000"));
    QCOMPARE(Text(d, "txtCrackIndex"), QStringLiteral("1.0"));
    QVERIFY(Get<QCheckBox>(d, "CheckCrack")->isChecked());
    ExpectEnter(d, "txtLC", "txtLS");
    ExpectEnter(d, "txtLS", "txtSYNG");
    ExpectEnter(d, "txtSYNG", "cmdOK");
    QVERIFY(FindOpenWindow<frmCP_Condition>());  // Enter on the last box does not press OK

    Type(Get<QLineEdit>(d, "txtAlpha"), "0.000012");
    Type(Get<QLineEdit>(d, "txtLC"), "2500");
    Type(Get<QLineEdit>(d, "txtLS"), "150");
    Type(Get<QLineEdit>(d, "txtSYNG"), "205000");
    Type(Get<QLineEdit>(d, "txtCrackIndex"), "0.8");
    Get<QCheckBox>(d, "CheckCrack")->click();
    Shot(d, "cond_cp");
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmCP_Condition>());
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.ExpansionCoefficient, 0.000012);
    QCOMPARE(m.StressReleaseLength, 2500.0);
    QCOMPARE(m.BondLossLength, 150.0);
    QCOMPARE(m.SteelYoungModulus, 205000.0);
    QCOMPARE(m.CrackWidthAnalysis, int16_t{0});
    QCOMPARE(m.CrackIndexLimit, 0.8);
    QCOMPARE(testsupport::ReadBytes(File(".ci")), std::string(" .8 \r\n"));
    QVERIFY(ui->messages.empty());

    // The hybrid chain's item opens the same dialog, with the defaults again; Cancel
    // changes nothing.
    d = Open<frmCP_Condition>("mnuHybridCP_Condition");
    QVERIFY(d);
    ExpectRow(workflow::StepWriter::HybridCP_Condition);
    QCOMPARE(Text(d, "txtLC"), QStringLiteral("2200"));
    QVERIFY(Get<QCheckBox>(d, "CheckCrack")->isChecked());
    Type(Get<QLineEdit>(d, "txtLC"), "999");
    Click(d, "cmdCancel");
    QTRY_VERIFY(!FindOpenWindow<frmCP_Condition>());
    QCOMPARE(m.StressReleaseLength, 2500.0);
  }

  void surfaceConditionsComeBackRounded() {
    model::ThermalMesh& m = model::Model();
    m.ExpansionCoefficient = 2e-5;  // as the CP dialog left it
    auto* d = Open<frmSurface_Condition>("mnuSurface_Condition");
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("表面ひび割れ　計算条件設定"));
    ExpectRow(workflow::StepWriter::Surface_Condition);
    // No ".s01" yet: the model's coefficient, zones at 0.
    QCOMPARE(Text(d, "txtAlpha"), QStringLiteral("2E-05"));
    QCOMPARE(Text(d, "txtLcb"), QStringLiteral("0"));
    QCOMPARE(Text(d, "txtSYNG"), QStringLiteral("200000"));
    QCOMPARE(Text(d, "txtCrackIndex"), QStringLiteral("1.0"));
    QTRY_VERIFY(Get<QLineEdit>(d, "txtAlpha")->hasFocus());
    const char* chain[] = {"txtAlpha", "txtLcb", "txtLcu", "txtLsb", "txtLsu", "txtSYNG", "cmdOK"};
    for (int i = 0; i + 1 < 7; ++i) ExpectEnter(d, chain[i], chain[i + 1]);

    Type(Get<QLineEdit>(d, "txtAlpha"), "0.00001");
    Type(Get<QLineEdit>(d, "txtLcb"), "1234");
    Type(Get<QLineEdit>(d, "txtLcu"), "300");
    Type(Get<QLineEdit>(d, "txtLsb"), "100");
    Type(Get<QLineEdit>(d, "txtLsu"), "50");
    Type(Get<QLineEdit>(d, "txtSYNG"), "200000");
    Type(Get<QLineEdit>(d, "txtCrackIndex"), "0.9");
    Shot(d, "cond_surface");
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmSurface_Condition>());
    QCOMPARE(m.TipReleaseLength, 1234.0f);
    QCOMPARE(m.CrackIndexLimit, 0.9);
    QCOMPARE(testsupport::ReadBytes(File(".s01")),
             std::string("  1.00E-05\r\n  1.23E+03\r\n  3.00E+02\r\n  1.00E+02\r\n  5.00E+01\r\n  2.00E+05\r\n"
                         "  9.00E-01\r\n"));

    // Reopened: the rounded value from the file, the threshold box at its default; the
    // file's values stay in the model although the dialog is cancelled.
    d = Open<frmSurface_Condition>("mnuSurface_Condition");
    QVERIFY(d);
    QCOMPARE(Text(d, "txtAlpha"), QStringLiteral("1E-05"));
    QCOMPARE(Text(d, "txtLcb"), QStringLiteral("1230"));
    QCOMPARE(Text(d, "txtCrackIndex"), QStringLiteral("1.0"));
    Click(d, "cmdCancel");
    QTRY_VERIFY(!FindOpenWindow<frmSurface_Condition>());
    QCOMPARE(m.TipReleaseLength, 1230.0f);
  }

  // A write that fails is reported; the dialog stays open for another try.
  void failedWriteKeepsTheDialogOpen() {
    model::Model().BasePath = dir->file("missing/wall");
    auto* c = Open<frmCP_Condition>("mnuCP_Condition");
    QVERIFY(c);
    Click(c, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.rfind("Error Number =  76\r", 0) == 0);
    QVERIFY(FindOpenWindow<frmCP_Condition>());
    QCOMPARE(model::Model().SteelYoungModulus, 0.0);
    auto* s = Open<frmSurface_Condition>("mnuSurface_Condition");
    QVERIFY(s);
    Click(s, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{2});
    QVERIFY(FindOpenWindow<frmSurface_Condition>());
    QVERIFY(!std::filesystem::exists(dir->file("missing")));
    Click(s, "cmdCancel");
    Click(c, "cmdCancel");
    QTRY_VERIFY(!FindOpenWindow<frmSurface_Condition>());
    QTRY_VERIFY(!FindOpenWindow<frmCP_Condition>());
  }
};

QTEST_MAIN(TestConditionDialogs)
#include "tst_condition_dialogs.moc"
