// The condition, cross-section and material dialogs of the FEM crack-width chain through
// their controls: captions, the options each shows on load, Enter through the value boxes,
// the material windows opened by the rows, and the material dialog without a step table.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "femcrack/fem_conditions.h"
#include "femcrack/frmFEM01_Condition.h"
#include "femcrack/frmFEM02_CrossSection.h"
#include "femcrack/frmFEMMaterial.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_desktop.h"
#include "platform/textfile.h"
#include "stressinput/frmStressMaterialInput.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

using testsupport::Click;
using testsupport::Get;
using workflow::FindOpenWindow;

class TestFEMDialogs : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;

  std::string File(const char* ext) const { return dir->file("p") + ext; }

 private slots:
  void initTestCase() { platform::InstallDialogKeys(*qApp); }

  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    femcrack::ResetFEMState();
    model::Model().BasePath = dir->file("p");
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseTopLevelWindows();
    QTRY_VERIFY(!FindOpenWindow<frmStressMaterialInput>());
  }

  void conditionDialog() {
    QPointer<frmFEM01_Condition> w = testsupport::ShowDialog<frmFEM01_Condition>();
    QCOMPARE(w->windowTitle(), QStringLiteral("解析条件デ－タ"));
    QCOMPARE(Get<QGroupBox>(w, "fraProblem")->title(), QStringLiteral("平面問題の種類"));
    QCOMPARE(Get<QGroupBox>(w, "fraLoad")->title(), QStringLiteral("荷重の種類"));
    QCOMPARE(Get<QPushButton>(w, "cmdOK")->text(), QStringLiteral("O K"));
    QCOMPARE(Get<QPushButton>(w, "cmdCancel")->text(), QStringLiteral("Cancel"));
    // First use, no file: plane strain, temperature.
    QVERIFY(Get<QRadioButton>(w, "optStrain")->isChecked());
    QVERIFY(Get<QRadioButton>(w, "optThermal")->isChecked());
    QCOMPARE(Get<QRadioButton>(w, "optStress")->text(), QStringLiteral("平面応力"));
    QCOMPARE(Get<QRadioButton>(w, "optExternal")->text(), QStringLiteral("外力"));
    QCOMPARE(w->font().pointSize(), 12);

    // The two groups are independent.
    Get<QRadioButton>(w, "optStress")->click();
    Get<QRadioButton>(w, "optExternal")->click();
    QVERIFY(Get<QRadioButton>(w, "optStress")->isChecked());
    Click(w, "cmdOK");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(testsupport::ReadBytes(File(".djk")), std::string("    1    1\r\n"));

    // Cancel writes nothing.
    w = testsupport::ShowDialog<frmFEM01_Condition>();
    QVERIFY(Get<QRadioButton>(w, "optStress")->isChecked());
    QVERIFY(Get<QRadioButton>(w, "optExternal")->isChecked());
    Get<QRadioButton>(w, "optStrain")->click();
    Click(w, "cmdCancel");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(testsupport::ReadBytes(File(".djk")), std::string("    1    1\r\n"));
  }

  void crossSectionDialogEnterLeadsToOK() {
    testsupport::WriteBytes(File(".ek"), "5\r\n100\r\n100\r\n50\r\n2.865\r\n7\r\n");
    QPointer<frmFEM02_CrossSection> w = testsupport::ShowDialog<frmFEM02_CrossSection>();
    QCOMPARE(w->windowTitle(), QStringLiteral("断面形状の入力"));
    QVERIFY(Get<QMenuBar>(w, "menuBar")->actions().size() == 1);
    QCOMPARE(Get<QMenuBar>(w, "menuBar")->actions().at(0)->objectName(), QStringLiteral("mnuHelp"));
    QCOMPARE(Get<QMenuBar>(w, "menuBar")->actions().at(0)->text(), QStringLiteral("ヘルプ"));
    QCOMPARE(Get<QLabel>(w, "lblMaterialNo_0")->text(), QStringLiteral("材料番号１の断面形状"));
    QCOMPARE(Get<QLabel>(w, "lblCaption_3")->text(), QStringLiteral("鉄筋要素の断面積（cm^2）"));
    QCOMPARE(Get<QLabel>(w, "lblCaption_4")->text(), QStringLiteral("クラック結合要素（任意の値）"));
    QCOMPARE(Get<QPushButton>(w, "Command1")->text(), QStringLiteral("Cancel"));
    for (int k = 0; k < 4; ++k) QVERIFY(w->txtMaterial(k)->isVisible());
    QVERIFY(!w->txtMaterial(4)->isVisible());
    QVERIFY(!Get<QLabel>(w, "lblMaterialNo_4")->isVisible());
    QCOMPARE(w->txtMaterial(3)->text(), QStringLiteral("2.865"));
    QCOMPARE(w->txtMaterial(4)->text(), QStringLiteral("7"));

    // Enter from box to box, from the bar area to OK, and on OK presses it.
    w->txtMaterial(0)->setFocus();
    QTRY_VERIFY(w->txtMaterial(0)->hasFocus());
    for (int k = 0; k < 3; ++k) {
      QTest::keyClick(w->txtMaterial(k), Qt::Key_Return);
      QTRY_VERIFY(w->txtMaterial(k + 1)->hasFocus());
    }
    QTest::keyClicks(w->txtMaterial(3), QStringLiteral("1"));  // 2.8651
    QTest::keyClick(w->txtMaterial(3), Qt::Key_Return);
    QTRY_VERIFY(Get<QPushButton>(w, "cmdOK")->hasFocus());
    QVERIFY(!w.isNull());
    QTest::keyClick(Get<QPushButton>(w, "cmdOK"), Qt::Key_Return);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(testsupport::CrlfLines(testsupport::ReadBytes(File(".ek"))),
             (std::vector<std::string>{"    5", "   100.000", "   100.000", "    50.000", "     2.865", "     7.000"}));
  }

  void materialRowsOpenTheirMaterialWindow() {
    testsupport::WriteBytes(File(".stp"),
                            "    1\r\n    1\r\n   10\r\n    4\r\n    0   10    4\r\n"
                            "    0      0.00  2024   4   1     00.00   10.00    0.0000\r\n"
                            "    1     48.00  2024   4   3     00.00   12.50    5.0000\r\n");
    QPointer<frmFEMMaterial> w = testsupport::ShowDialog<frmFEMMaterial>();
    QCOMPARE(w->windowTitle(), QStringLiteral("材料特性値の設定"));
    QVERIFY(ui->messages.empty());
    QCOMPARE(testsupport::CrlfLines(testsupport::ReadBytes(File(".ti"))),
             (std::vector<std::string>{"  0.000", "  2.000"}));
    const char* kinds[] = {"（地盤・岩盤要素）", "（旧コンクリ－ト要素）", "（新コンクリ－ト要素）", "（鉄筋要素）"};
    for (int k = 0; k < 4; ++k) {
      QCOMPARE(Get<QLabel>(w, QStringLiteral("Label2_%1").arg(k))->text(), QString::fromUtf8(kinds[k]));
      QCOMPARE(Get<QPushButton>(w, QStringLiteral("Command1_%1").arg(k))->text(), QStringLiteral("設定"));
    }
    QCOMPARE(Get<QLabel>(w, "Label1_3")->text(), QStringLiteral("材料番号４"));
    QCOMPARE(Get<QPushButton>(w, "cndOK")->text(), QStringLiteral("O K"));
    QCOMPARE(Get<QPushButton>(w, "cndCancel")->text(), QStringLiteral("Cancel"));

    Click(w, "Command1_2");
    frmStressMaterialInput* s = testsupport::WaitForWindow<frmStressMaterialInput>();
    QCOMPARE(s->windowTitle(), QStringLiteral("新コンクリ－ト要素の材料特性値の設定"));
    QCOMPARE(model::Model().StressMaterialKind, int16_t{2});
    // Another row while it is open: a window of that material replaces it.
    QPointer<frmStressMaterialInput> first = s;
    Click(w, "Command1_0");
    QTRY_VERIFY(first.isNull());
    s = testsupport::WaitForWindow<frmStressMaterialInput>();
    QCOMPARE(s->windowTitle(), QStringLiteral("地盤・岩盤要素の材料特性値の設定"));
    QCOMPARE(model::Model().StressMaterialKind, int16_t{0});
    // The same row again only brings it to the front.
    Click(w, "Command1_0");
    QCOMPARE(testsupport::WaitForWindow<frmStressMaterialInput>(), s);
    Get<QLineEdit>(s, "txtYoung")->setText(QStringLiteral("5000"));
    Click(s, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmStressMaterialInput>());

    Click(w, "cndOK");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(testsupport::CrlfLines(testsupport::ReadBytes(File(".em"))).at(1), std::string("        5000.00"));
    QCOMPARE(testsupport::CrlfLines(testsupport::ReadBytes(File(".po"))).at(1), std::string("     0.160"));
  }

  // With two lifts the new concrete's row asks for its lift first: a cancel opens no
  // window and leaves the one open for another material; an answer opens the window.
  void newConcreteRowAsksForItsLift() {
    testsupport::WriteBytes(File(".stp"), testsupport::ReadBytes(testsupport::Fixture("fem-material/two-lifts.stp")));
    QPointer<frmFEMMaterial> w = testsupport::ShowDialog<frmFEMMaterial>();
    Click(w, "Command1_0");
    QPointer<frmStressMaterialInput> rock = testsupport::WaitForWindow<frmStressMaterialInput>();
    QVERIFY(ui->inputPrompts.empty());

    ui->inputAnswers = {""};
    Click(w, "Command1_2");
    QCOMPARE(ui->inputPrompts.size(), std::size_t{1});
    QCOMPARE(ui->inputPrompts[0], femcrack::NewConcreteLiftPrompt(2));
    QTest::qWait(50);
    QVERIFY(!rock.isNull());
    QCOMPARE(rock->windowTitle(), QStringLiteral("地盤・岩盤要素の材料特性値の設定"));
    QCOMPARE(model::Model().StressMaterialKind, int16_t{0});

    ui->inputAnswers = {"2"};
    Click(w, "Command1_2");
    QTRY_VERIFY(rock.isNull());
    frmStressMaterialInput* s = testsupport::WaitForWindow<frmStressMaterialInput>();
    QCOMPARE(s->windowTitle(), QStringLiteral("新コンクリ－ト要素の材料特性値の設定"));
    QCOMPARE(model::Model().StressMaterialLift, int16_t{2});
  }

  void materialDialogWithoutStepTable() {
    QPointer<frmFEMMaterial> w = testsupport::ShowDialog<frmFEMMaterial>();
    QVERIFY(!w.isNull());  // it opens all the same
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.rfind("Error Number =  53\r", 0) == 0);
    QVERIFY(!platform::FileExists(File(".ti")));
    Click(w, "cndOK");
    QCOMPARE(ui->messages.size(), std::size_t{2});
    QCOMPARE(ui->messages[1].text, std::string(femcrack::kMaterialStepsMissingMessage));
    QVERIFY(!w.isNull());
    QVERIFY(!platform::FileExists(File(".po")));
    Click(w, "cndCancel");
    QTRY_VERIFY(w.isNull());
  }
};

QTEST_MAIN(TestFEMDialogs)
#include "tst_fem_dialogs.moc"
