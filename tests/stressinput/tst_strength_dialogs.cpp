// The strength dialogs driven through their controls: a cement and its coefficients to the
// design strength of the selection, direct input through the manual E / ft table, the
// correction factors, and the FEM material dialog.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_desktop.h"
#include "platform/qt_gridcelleditor.h"
#include "stressinput/frmCoefficient.h"
#include "stressinput/frmCorrection.h"
#include "stressinput/frmManualInput.h"
#include "stressinput/frmStrength.h"
#include "stressinput/frmStressMaterialInput.h"
#include "stressinput/strength_input.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

using testsupport::Get;

namespace {

QStringList Lines(const std::string& path) {
  QStringList out;
  for (const std::string& l : testsupport::CrlfLines(testsupport::ReadBytes(path))) out << QString::fromStdString(l);
  return out;
}

}  // namespace

class TestStrengthDialogs : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;

  std::string File(const char* ext) const { return dir->file("p") + ext; }
  QString Message(std::size_t i) { return QString::fromStdString(ui->messages.at(i).text); }

 private slots:
  void initTestCase() { platform::InstallDialogKeys(*qApp); }

  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    model::ThermalMesh& m = model::Model();
    m.BasePath = dir->file("p");
    m.InputMode = "Strength";
    m.ElementCount = 4;
    m.ElementSelected.ReDim(m.MaxElements);
    m.ElementSelected(1) = m.ElementSelected(3) = 1;
    m.StrengthTableRows = 3;
    m.StrengthTable.ReDim(3, 2);
    m.ManualSetCount = 1;
    for (int s = 1; s <= 3; ++s) m.StepHours(s) = 24.0 * s;
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseTopLevelWindows();
    QTRY_VERIFY(!workflow::FindOpenWindow<frmStrength>());
  }

  void cementAndCoefficientsGiveTheDesignStrengthOfTheSelection() {
    QPointer<frmStrength> w = testsupport::ShowDialog<frmStrength>();
    QCOMPARE(w->windowTitle(), QStringLiteral("ＣＰひび割れ幅法　強度設定"));
    QCOMPARE(Get<QLabel>(w, "Label1")->text(), QStringLiteral("コンクリ－トの種類を入力してください。"));
    QVERIFY(Get<QRadioButton>(w, "opt91")->isChecked());
    auto* list = Get<QComboBox>(w, "cboMaterialType");
    QCOMPARE(list->count(), 6);
    QCOMPARE(list->itemText(5), QStringLiteral("弾性係数、引張強度の直接入力"));
    QCOMPARE(Lines(File(".wc1")).size(), 7);  // the defaults, written at load

    testsupport::Choose(list, QStringLiteral("普通ポルトランドセメント"));
    frmCoefficient* c = testsupport::WaitAndActivate<frmCoefficient>();
    QVERIFY(c);
    QCOMPARE(c->windowTitle(), QStringLiteral("強度係数の設定"));
    const char* expected[6] = {"4.5", "0.95", "0.44", "0.5", "4700", "0.5"};
    for (int k = 0; k < 6; ++k) QCOMPARE(c->txtCoefficient(k)->text(), QString::fromUtf8(expected[k]));
    // Enter walks the boxes a..f, then to OK, never pressing it.
    c->txtCoefficient(0)->setFocus();
    for (int k = 0; k < 5; ++k) {
      QTest::keyClick(c->txtCoefficient(k), Qt::Key_Return);
      QTRY_COMPARE(QApplication::focusWidget(), c->txtCoefficient(k + 1));
    }
    QTest::keyClick(c->txtCoefficient(5), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), Get<QPushButton>(c, "cmdOK"));
    QVERIFY(c->isVisible());
    testsupport::Click(c, "cmdOK");
    QTRY_VERIFY(!workflow::FindOpenWindow<frmCoefficient>());
    // In the CP method the strength box takes the focus next.
    QTRY_COMPARE(QApplication::focusWidget(), w->txtStrength());

    model::ThermalMesh& m = model::Model();
    QCOMPARE(m.StrengthCoefficient(3, 2), 0.95);
    QCOMPARE(m.StrengthCoefficient(2, 2), 0.0);
    testsupport::Type(w->txtStrength(), QStringLiteral("24"));
    Get<QRadioButton>(w, "opt28")->click();
    testsupport::Click(w, "cmdOK");
    QTRY_VERIFY(w.isNull());
    // (4.5 + 28 x 0.95) / 28 x 24 = 26.657142857...
    QVERIFY(qAbs(m.ElementProperty(1, 1) - 31.1 / 28 * 24) < 1e-12);
    QVERIFY(qAbs(m.ElementProperty(3, 1) - 31.1 / 28 * 24) < 1e-12);
    QCOMPARE(m.ElementProperty(2, 1), 0.0);
    QCOMPARE(m.ElementMark(1), int16_t(2));  // the coefficients' OK and the strength's OK
    QCOMPARE(m.ElementMark(2), int16_t(0));
    QVERIFY(!std::filesystem::exists(File(".s02")));
    QVERIFY(ui->messages.empty());
  }

  void surfaceMethodTypesTheCoefficientsAndWritesItsStrengthFile() {
    model::Model().InputMode = "SurfaceStrength";
    QPointer<frmStrength> w = testsupport::ShowDialog<frmStrength>();
    QCOMPARE(w->windowTitle(), QStringLiteral("表面ひび割れ幅法　強度設定"));
    testsupport::Choose(Get<QComboBox>(w, "cboMaterialType"), QStringLiteral("強度係数の入力"));
    frmCoefficient* c = testsupport::WaitAndActivate<frmCoefficient>();
    QVERIFY(c);
    QCOMPARE(c->txtCoefficient(0)->text(), QString());
    QCOMPARE(c->txtCoefficient(1)->text(), QString());
    testsupport::Type(c->txtCoefficient(0), QStringLiteral("4.5"));
    testsupport::Type(c->txtCoefficient(1), QStringLiteral("0.95"));
    // The "終了" menu's OK is the button's.
    Get<QAction>(c, "mnuOK")->trigger();
    QTRY_VERIFY(!workflow::FindOpenWindow<frmCoefficient>());
    testsupport::Type(w->txtStrength(), QStringLiteral("24"));
    Get<QRadioButton>(w, "opt28")->click();
    testsupport::Click(w, "cmdOK");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(Lines(File(".s02")), QStringList({"      26.7", "       4.5", "      0.95", "      0.44", "      4700"}));
  }

  void directInputGoesThroughTheManualTable() {
    QPointer<frmStrength> w = testsupport::ShowDialog<frmStrength>();
    testsupport::Choose(Get<QComboBox>(w, "cboMaterialType"), QStringLiteral("弾性係数、引張強度の直接入力"));
    QPointer<frmManualInput> t = testsupport::WaitAndActivate<frmManualInput>();
    QVERIFY(t);
    QVERIFY(!w->txtStrength()->isVisible());
    QVERIFY(!Get<QRadioButton>(w, "opt28")->isVisible());
    QCOMPARE(model::Model().ManualStrengthInput, int16_t(1));

    QCOMPARE(t->windowTitle(), QStringLiteral("弾性係数、引張強度のマニュアル設定"));
    platform::FlexGrid* g = t->grid();
    QCOMPARE(g->Rows(), 4);
    QCOMPARE(g->Cols(), 8);
    QCOMPARE(g->TextMatrix(0, 6), QStringLiteral("弾性係数(N/mm2)"));
    QCOMPARE(g->TextMatrix(2, 0), QStringLiteral(" 2"));
    QCOMPARE(g->TextMatrix(2, 1), QStringLiteral(" 48"));
    QCOMPARE(g->TextMatrix(2, 6), QString());  // no ".yng" yet
    QCOMPARE(g->Row(), 1);
    QCOMPARE(g->Col(), 6);

    testsupport::TypeIntoCell(g, t->cellEditor(), 2, 7, QStringLiteral("2.35"));
    QCOMPARE(g->TextMatrix(2, 7), QStringLiteral("2.4"));
    QCOMPARE(model::Model().StrengthTable(2, 2), 2.4);
    testsupport::TypeIntoCell(g, t->cellEditor(), 1, 6, QStringLiteral("23456.78"), Qt::Key_Down);
    QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("23456.8"));
    QCOMPARE(g->Row(), 2);
    // The step columns are read only.
    testsupport::TypeIntoCell(g, t->cellEditor(), 3, 2, QStringLiteral("9"));
    QCOMPARE(g->TextMatrix(3, 2), QStringLiteral(" 0"));
    QCOMPARE(ui->messages.size(), std::size_t(1));
    QCOMPARE(Message(0), QStringLiteral("この欄は、デ－タの入力や変更はできません。"));
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Critical);

    testsupport::Click(t, "cmdOK");
    QTRY_VERIFY(t.isNull());
    QCOMPARE(model::Model().ManualSetCount, int16_t(2));
    QCOMPARE(Lines(File(".yng")),
             QStringList({"    1     2.3457E+04     0.0000E+00", "    2     0.0000E+00     2.4000E+00",
                          "    3     0.0000E+00     0.0000E+00"}));

    // The table confirmed last is the data set of the selection.
    testsupport::Click(w, "cmdOK");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(model::Model().ElementMaterial(1), int16_t(1));
    QCOMPARE(model::Model().ElementMaterial(2), int16_t(0));
  }

  void correctionFactorsAreKeptToThreeDecimals() {
    QPointer<frmStrength> w = testsupport::ShowDialog<frmStrength>();
    testsupport::Choose(Get<QComboBox>(w, "cboMaterialType"), QStringLiteral("普通ポルトランドセメント"));
    frmCoefficient* c = testsupport::WaitAndActivate<frmCoefficient>();
    QVERIFY(c);
    testsupport::Click(c, "cmdCorrection");
    QPointer<frmCorrection> k = testsupport::WaitAndActivate<frmCorrection>();
    QVERIFY(k);
    QCOMPARE(k->windowTitle(), QStringLiteral("ヤング係数の補正係数の入力"));
    platform::FlexGrid* g = k->grid();
    QCOMPARE(g->TextMatrix(0, 0), QStringLiteral("材齢（日）"));
    QCOMPARE(g->TextMatrix(4, 0), QStringLiteral(" 4"));
    QCOMPARE(g->TextMatrix(4, 1), QStringLiteral("0.865"));

    testsupport::TypeIntoCell(g, k->cellEditor(), 2, 1, QStringLiteral("0.8125"));
    QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("0.813"));  // half away from zero
    QCOMPARE(model::Model().YoungAgeFactor(2), 0.813);

    Get<QAction>(k, "mnuHelp")->trigger();
    QCOMPARE(Message(0),
             QStringLiteral("ヤング係数の補正係数を設定します。\r\r材齢７日までの補正係数を入力してください。"
                            "\r\r各材齢間は線形補間されます。\r\rなお、補正係数は１パタ－ンのみで、要素ごとの設定は"
                            "できません。"));
    // A right click on the form offers the help.
    testsupport::ClickAt(k, Qt::RightButton, QPointF(4, k->height() - 4));
    QTRY_VERIFY(k->popupMenu()->isVisible());
    QVERIFY(Get<QAction>(k, "mnuPopupHelp")->isVisible());
    k->popupMenu()->hide();
    // "終了" saves like OK.
    Get<QAction>(k, "mnuEnd")->trigger();
    QTRY_VERIFY(k.isNull());
    QCOMPARE(Lines(File(".wc1")).at(1), QStringLiteral("    2     0.813"));
  }

  void newConcreteWithoutCoefficientsIsRefused() {
    model::ThermalMesh& m = model::Model();
    m.StepCount = 3;
    m.StressMaterialKind = 2;
    QPointer<frmStressMaterialInput> w = testsupport::ShowDialog<frmStressMaterialInput>();
    QCOMPARE(w->windowTitle(), QStringLiteral("新コンクリ－ト要素の材料特性値の設定"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Get<QComboBox>(w, "cboMaterialType")));
    QVERIFY(!Get<QLineEdit>(w, "txtYoung")->isVisible());
    QCOMPARE(Get<QLineEdit>(w, "txtPoisson")->text(), QStringLiteral("0.16"));
    QCOMPARE(Get<QLineEdit>(w, "txtExpansion")->text(), QStringLiteral("0.00001"));
    QVERIFY(Get<QRadioButton>(w, "opt91")->isChecked());
    testsupport::Type(w->txtStrength(), QStringLiteral("24"));
    QTest::keyClick(w->txtStrength(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Get<QLineEdit>(w, "txtPoisson")));

    testsupport::Click(w, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t(1));
    QCOMPARE(Message(0), QString::fromUtf8(stressinput::kNoStrengthCoefficientsMessage));
    QVERIFY(w->isVisible());
    QVERIFY(!std::filesystem::exists(File(".yng")));
    QCOMPARE(m.StressMaterialConstants(3, 1), 0.0f);
    QVERIFY(!workflow::FindOpenWindow<frmManualInput>());
  }

  void newConcreteComputesItsTableAndOpensTheManualTable() {
    model::ThermalMesh& m = model::Model();
    m.StepCount = 3;
    m.StressMaterialKind = 2;
    QPointer<frmStressMaterialInput> w = testsupport::ShowDialog<frmStressMaterialInput>();
    testsupport::Choose(Get<QComboBox>(w, "cboMaterialType"), QStringLiteral("普通ポルトランドセメント"));
    QCOMPARE(m.ElementCount, int16_t(1));  // the material is the one pseudo element
    frmCoefficient* c = testsupport::WaitAndActivate<frmCoefficient>();
    QVERIFY(c);
    testsupport::Click(c, "cmdOK");
    QTRY_VERIFY(!workflow::FindOpenWindow<frmCoefficient>());
    testsupport::Type(w->txtStrength(), QStringLiteral("30"));
    testsupport::Click(w, "cmdOK");
    QTRY_VERIFY(w.isNull());
    // The table is shown for editing, and outlives the dialog that computed it.
    QPointer<frmManualInput> t = testsupport::WaitForWindow<frmManualInput>();
    QVERIFY(t);
    // Step 2, 2 days: fc' = 2 / (4.5 + 1.9) x 30 = 9.375, E = 0.73 x 4700 x 3.0619 = 10505.2,
    // ft = 0.44 x 3.0619 = 1.347; the table shows them as ".yng" keeps them (five digits).
    QCOMPARE(t->grid()->TextMatrix(2, 6), QStringLiteral("   10505.0"));
    QCOMPARE(t->grid()->TextMatrix(2, 7), QStringLiteral("      1.35"));
    QCOMPARE(Lines(File(".yng")).at(1), QStringLiteral("    2     1.0505E+04     1.3472E+00"));
    QCOMPARE(m.StressMaterialConstants(3, 1), 0.16f);
    testsupport::Click(t, "cmdCancel");
    QTRY_VERIFY(t.isNull());
  }

  void barMaterialSkipsTheHiddenPoissonBox() {
    model::ThermalMesh& m = model::Model();
    m.StepCount = 2;
    m.StressMaterialKind = 3;
    QPointer<frmStressMaterialInput> w = testsupport::ShowDialog<frmStressMaterialInput>();
    QCOMPARE(w->windowTitle(), QStringLiteral("鉄筋要素の材料特性値の設定"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cmdOK()));
    auto* young = Get<QLineEdit>(w, "txtYoung");
    QCOMPARE(young->text(), QStringLiteral("200000"));
    QVERIFY(!Get<QLineEdit>(w, "txtPoisson")->isVisible());
    QVERIFY(!Get<QLabel>(w, "lblPoissonNote")->isVisible());
    QVERIFY(!Get<QComboBox>(w, "cboMaterialType")->isVisible());
    young->setFocus();
    QTest::keyClick(young, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Get<QLineEdit>(w, "txtExpansion")));
    QTest::keyClick(Get<QLineEdit>(w, "txtExpansion"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cmdOK()));
    QTest::keyClick(w->cmdOK(), Qt::Key_Return);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(m.StressMaterialYoung(4, 2), 200000.0f);
    QCOMPARE(m.StressMaterialConstants(4, 2), 0.00001f);
  }
};

QTEST_MAIN(TestStrengthDialogs)
#include "tst_strength_dialogs.moc"
