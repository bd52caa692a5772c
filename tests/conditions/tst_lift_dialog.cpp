// The lift dialog driven through its controls: panels, the temperature-rise table, the
// composite model, the placing-date check and OK / Cancel on the shared model.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "conditions/frmLift.h"
#include "editors/section_fixture.h"
#include "heat/frmHeatGeneration.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"
#include "workflow/qt_window_registry.h"

using testsupport::Choose;
using testsupport::Type;

class TestLiftDialog : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  QPointer<frmLift> w;

  template <class T>
  T* Get(const char* name) {
    return testsupport::Get<T>(w, name);
  }
  bool Shown(const char* name) { return !Get<QWidget>(name)->isHidden(); }

 private slots:
  void init() {
    editorstest::FreshModel();
    model::ThermalMesh& m = model::Model();
    m.ElementCount = 4;
    m.ElementSelected.ReDim(4);
    m.ElementSelected(2) = m.ElementSelected(4) = 1;
    ui->messages.clear();
    w = testsupport::ShowDialog<frmLift>();
  }

  void cleanup() {
    if (w) w->close();
    if (frmHeatGeneration* h = workflow::FindOpenWindow<frmHeatGeneration>()) h->close();
    QTRY_VERIFY(w.isNull());
  }

  void opensWithNothingChosenAndThePanelsHidden() {
    QCOMPARE(w->windowTitle(), QStringLiteral("打設リフトの設定を行います。"));
    auto* lift = Get<QComboBox>("cboLiftNo");
    QVERIFY(!lift->isEditable());
    QCOMPARE(lift->count(), 11);
    QCOMPARE(lift->itemText(0), QStringLiteral(" 0"));
    QCOMPARE(lift->itemText(9), QStringLiteral(" 9"));
    QCOMPARE(lift->itemText(10), QStringLiteral("10"));
    QCOMPARE(lift->currentIndex(), -1);
    auto* cement = Get<QComboBox>("cboCement");
    QCOMPARE(cement->count(), 6);
    QCOMPARE(cement->itemText(0), QStringLiteral("普通ポルトランドセメント"));
    QCOMPARE(cement->itemText(4), QStringLiteral("フライアッシュセメントＢ種"));
    QCOMPARE(cement->itemText(5), QStringLiteral("マニュアル入力"));
    auto* content = Get<QComboBox>("cboCementKG");
    QCOMPARE(content->count(), 31);
    QCOMPARE(content->itemText(30), QStringLiteral("500"));
    QVERIFY(content->currentText().isEmpty());
    QCOMPARE(Get<QComboBox>("cboConcreteTemp")->count(), 3);
    QCOMPARE(Get<QGroupBox>("Frame1")->title(), QStringLiteral("示方書に準拠した断熱温度上昇モデル"));
    QCOMPARE(Get<QLabel>("Label4")->text(), QStringLiteral("リフト番号は０を入力してください。"));
    QVERIFY(Get<QRadioButton>("Option2")->isChecked());
    for (const char* hidden : {"DTPicker1", "Label6", "Frame1", "Check1", "Label2", "Label7", "cboCement",
                               "cboCementKG", "txtFinalTemp", "txtRiseRate", "Label11"})
      QVERIFY2(!Shown(hidden), hidden);

    // " 0" changes nothing; a lift above 0 shows the date (today) and "発熱体" with its panels.
    Choose(lift, 0);
    QVERIFY(!Shown("DTPicker1"));
    QVERIFY(Get<QRadioButton>("Option2")->isChecked());
    Choose(lift, 3);
    QVERIFY(Shown("DTPicker1"));
    QCOMPARE(Get<QDateEdit>("DTPicker1")->date(), QDate::currentDate());
    QVERIFY(Get<QRadioButton>("Option1")->isChecked());
    for (const char* shown : {"Frame1", "Check1", "Label2", "cboCement", "cboConcreteTemp", "txtRiseRate"})
      QVERIFY2(Shown(shown), shown);
    Get<QRadioButton>("Option2")->click();
    QVERIFY(!Shown("cboCement"));
    QVERIFY(Shown("Check1"));  // the model panel stays
  }

  void theRiseIsComputedFromTheTable() {
    Choose(Get<QComboBox>("cboLiftNo"), 1);
    auto* K = Get<QLineEdit>("txtFinalTemp");
    auto* alpha = Get<QLineEdit>("txtRiseRate");
    // Content and temperature before any cement: nothing computed yet.
    Type(Get<QComboBox>("cboCementKG"), "300");
    Type(Get<QComboBox>("cboConcreteTemp"), "20");
    QVERIFY(K->text().isEmpty());
    Choose(Get<QComboBox>("cboCement"), 0);
    QCOMPARE(K->text(), QStringLiteral(" 46"));
    QCOMPARE(alpha->text(), QStringLiteral(" 1.104"));
    // Every change of the temperature recomputes; picking from the list does too.
    Type(Get<QComboBox>("cboConcreteTemp"), "15");
    QCOMPARE(K->text(), QStringLiteral(" 46.5"));
    QCOMPARE(alpha->text(), QStringLiteral(" .8445"));
    Choose(Get<QComboBox>("cboConcreteTemp"), 0);
    QCOMPARE(K->text(), QStringLiteral(" 47"));
    QCOMPARE(alpha->text(), QStringLiteral(" .585"));
    // Manual entry: zeros, and the content and temperature boxes go away.
    Choose(Get<QComboBox>("cboCement"), 5);
    QCOMPARE(K->text(), QStringLiteral(" 0"));
    QCOMPARE(alpha->text(), QStringLiteral(" 0"));
    for (const char* hidden : {"cboCementKG", "cboConcreteTemp", "Label8", "Label9"}) QVERIFY2(!Shown(hidden), hidden);
    QVERIFY(Shown("txtFinalTemp"));
    // The public operation works from the stored texts.
    Choose(Get<QComboBox>("cboCement"), 1);
    QVERIFY(Shown("cboCementKG"));
    K->clear();
    w->CalcAdiabaticTemperatureRise();
    QCOMPARE(K->text(), QStringLiteral(" 39"));  // moderate heat, 10 °C: 0.11 x 300 + 6
    QVERIFY(ui->messages.empty());
  }

  void compositeModelNeedsALiftAndOpensTheCompositionDialog() {
    auto* check = Get<QCheckBox>("Check1");
    Choose(Get<QComboBox>("cboLiftNo"), 0);
    Get<QRadioButton>("Option1")->click();  // the model panel shows for lift 0 too
    QVERIFY(Shown("Check1"));
    check->click();
    QCOMPARE(ui->messages.size(), size_t(1));
    QCOMPARE(QString::fromStdString(ui->messages[0].text),
             QStringLiteral("複合水和発熱モデルを使用するには、先にリフト番号（１以上）を選択してください。"));
    QVERIFY(!check->isChecked());
    QVERIFY(Shown("cboCement"));
    QVERIFY(!workflow::FindOpenWindow<frmHeatGeneration>());

    Choose(Get<QComboBox>("cboLiftNo"), 3);
    check->click();
    QCOMPARE(model::Model().CurrentLift, 3);
    frmHeatGeneration* composition = workflow::FindOpenWindow<frmHeatGeneration>();
    QVERIFY(composition);
    QCOMPARE(composition->windowTitle(), QStringLiteral("リフト 3 のセメントの鉱物組成の設定"));
    for (const char* hidden :
         {"Frame1", "cboCement", "cboCementKG", "cboConcreteTemp", "txtFinalTemp", "txtRiseRate", "Label8", "Label11"})
      QVERIFY2(!Shown(hidden), hidden);
    QVERIFY(Shown("Label7"));
    QVERIFY(Shown("Check1"));

    // Ticking again for another lift brings the open one forward, named for the new lift.
    check->click();
    QVERIFY(Shown("cboCement"));
    Choose(Get<QComboBox>("cboLiftNo"), 4);
    check->click();
    QCOMPARE(workflow::FindOpenWindow<frmHeatGeneration>(), composition);
    QCOMPARE(composition->windowTitle(), QStringLiteral("リフト 4 のセメントの鉱物組成の設定"));
    QCOMPARE(composition->Lift(), int16_t{4});
    // Choosing another lift without ticking again does not move the open dialog's lift.
    Choose(Get<QComboBox>("cboLiftNo"), 5);
    QCOMPARE(composition->Lift(), int16_t{4});
    Choose(Get<QComboBox>("cboLiftNo"), 4);

    // OK stores the marker whatever the boxes hold; the composition dialog lives on.
    Get<QLineEdit>("txtFinalTemp")->setText("46");
    Get<QPushButton>("cmdOK")->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(model::Model().LiftData(4, 4), 999.0);
    QCOMPARE(model::Model().LiftData(4, 5), 999.0);
    QVERIFY(workflow::FindOpenWindow<frmHeatGeneration>());
  }

  void anEarlierPlacingDateIsWarnedAndRefused() {
    model::ThermalMesh& m = model::Model();
    m.LiftData(1, 1) = 2004;  // lift 1 placed on 10 May 2004
    m.LiftData(1, 2) = 5;
    m.LiftData(1, 3) = 10;
    m.LiftData(2, 1) = 2004;  // lift 2 on 1 June 2004
    m.LiftData(2, 2) = 6;
    m.LiftData(2, 3) = 1;
    Choose(Get<QComboBox>("cboLiftNo"), 2);
    auto* picker = Get<QDateEdit>("DTPicker1");
    picker->setDate(QDate(2004, 5, 9));
    picker->setFocus();
    QTRY_VERIFY(picker->hasFocus());
    Get<QLineEdit>("txtFinalTemp")->setFocus();  // leaving the picker
    QVERIFY(ui->messages.empty());               // told once the focus has moved
    QTRY_COMPARE(ui->messages.size(), size_t(1));
    QCOMPARE(QString::fromStdString(ui->messages[0].text),
             QStringLiteral("打設日が前リフトの打設日より前になっています。"));
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Critical);
    QVERIFY(ui->messages[0].title.empty());
    QCOMPARE(m.CurrentLift, 2);

    // Leaving the picker for OK does not warn twice: OK runs the check itself.
    picker->setFocus();
    Get<QPushButton>("cmdOK")->setFocus();
    QCOMPARE(ui->messages.size(), size_t(1));
    Get<QPushButton>("cmdOK")->click();
    QCOMPARE(ui->messages.size(), size_t(2));
    QVERIFY(w->isVisible());
    QCOMPARE(m.ElementLiftNo(2), 0);
    QCOMPARE(m.LiftDataEntered, 0);

    // The same day as lift 1 passes; lift 3 is compared with lift 2, not lift 1.
    picker->setDate(QDate(2004, 5, 10));
    Get<QPushButton>("cmdOK")->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(ui->messages.size(), size_t(2));
    QCOMPARE(m.ElementLiftNo(2), 2);
    QCOMPARE(m.ElementLiftNo(4), 2);
    QCOMPARE(m.ElementLiftNo(1), 0);
    QCOMPARE(m.ElementHeatGeneration(2), 1);
    QCOMPARE(m.LiftData(2, 1), 2004.0);
    QCOMPARE(m.LiftData(2, 2), 5.0);
    QCOMPARE(m.LiftData(2, 3), 10.0);
    QCOMPARE(m.LiftDataEntered, 1);

    m.LiftData(1, 3) = 20;  // later than lift 3's date: not what lift 3 is compared with
    w = testsupport::ShowDialog<frmLift>();
    Choose(Get<QComboBox>("cboLiftNo"), 3);
    Get<QDateEdit>("DTPicker1")->setDate(QDate(2004, 5, 11));
    Get<QPushButton>("cmdOK")->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(ui->messages.size(), size_t(2));
    QCOMPARE(m.LiftData(3, 3), 11.0);
  }

  void okWithNoHeatKeepsTheFlagAndTakesTypedConstants() {
    model::ThermalMesh& m = model::Model();
    m.ElementHeatGeneration(2) = 1;
    Choose(Get<QComboBox>("cboLiftNo"), 5);
    Get<QRadioButton>("Option2")->click();
    Get<QLineEdit>("txtFinalTemp")->setText("45.3");
    Get<QLineEdit>("txtRiseRate")->setText("1.2/day");
    Get<QDateEdit>("DTPicker1")->setDate(QDate(2004, 5, 10));
    Get<QPushButton>("cmdOK")->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(m.ElementLiftNo(2), 5);
    QCOMPARE(m.ElementHeatGeneration(2), 1);
    QCOMPARE(m.ElementHeatGeneration(4), 0);
    const double stored[] = {2004, 5, 10, 45.3, 1.2};
    for (int k = 1; k <= 5; ++k) QCOMPARE(m.LiftData(5, k), stored[k - 1]);
    QCOMPARE(m.LiftCount, 0);
    QCOMPARE(m.ElementMark(2), 0);
  }

  // A placing date typed after a click in the month is stored whole, its year included.
  void aPlacingDateTypedAfterAClickIsTakenWhole() {
    model::ThermalMesh& m = model::Model();
    Choose(Get<QComboBox>("cboLiftNo"), 5);
    Get<QRadioButton>("Option2")->click();
    auto* picker = Get<QDateEdit>("DTPicker1");
    picker->setDate(QDate(2026, 5, 1));
    QLineEdit* edit = picker->findChild<QLineEdit*>();
    edit->setCursorPosition(6);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                      edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    QTest::keyClicks(picker, "2027/04/10");
    QTest::mouseClick(Get<QPushButton>("cmdOK"), Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QVERIFY(ui->messages.empty());
    QCOMPARE(m.LiftData(5, 1), 2027.0);
    QCOMPARE(m.LiftData(5, 2), 4.0);
    QCOMPARE(m.LiftData(5, 3), 10.0);
  }

  // An unreadable date left with a click on the cement list: the date box alone, once the
  // click is over, and not the placing-date check of the date the field went back to
  // (today, before lift 1's); the click that was under way is dropped, so the list does not
  // open behind the box and take the next click, which lands where it is aimed.
  void anUnreadableDateLeftWithAClickIsToldAloneAndTheNextClickLands() {
    model::ThermalMesh& m = model::Model();
    m.LiftData(1, 1) = 2099;
    m.LiftData(1, 2) = 1;
    m.LiftData(1, 3) = 1;
    Choose(Get<QComboBox>("cboLiftNo"), 2);
    auto* picker = Get<QDateEdit>("DTPicker1");
    QLineEdit* edit = picker->findChild<QLineEdit*>();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    QVERIFY(picker->hasFocus());
    QTest::keyClicks(picker, "2027/13/40");
    auto* cement = Get<QComboBox>("cboCement");
    QTest::mouseClick(cement, Qt::LeftButton);
    QVERIFY(ui->messages.empty());  // nothing shown while the focus moved
    QVERIFY(!cement->view()->isVisible());
    QTRY_COMPARE(ui->messages.size(), size_t(1));
    QCOMPARE(ui->messages[0].title, std::string("日付エラ－"));
    QVERIFY(ui->messages[0].text.find("2027/13/40") != std::string::npos);
    QCOMPARE(picker->date(), QDate::currentDate());
    QTest::qWait(50);
    QCOMPARE(ui->messages.size(), size_t(1));
    QVERIFY(!cement->view()->isVisible());
    // The next click opens the list it is aimed at.
    QTest::mouseClick(cement, Qt::LeftButton);
    QTRY_VERIFY(cement->view()->isVisible());
    cement->hidePopup();
    QCOMPARE(ui->messages.size(), size_t(1));

    // A date that is read but comes before lift 1's: its check is told the same way, after
    // the click that left the field, which is dropped.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    QTest::keyClicks(picker, "2027/05/01");
    QTest::mouseClick(cement, Qt::LeftButton);
    QCOMPARE(ui->messages.size(), size_t(1));
    QVERIFY(!cement->view()->isVisible());
    QTRY_COMPARE(ui->messages.size(), size_t(2));
    QCOMPARE(QString::fromStdString(ui->messages[1].text),
             QStringLiteral("打設日が前リフトの打設日より前になっています。"));
    QCOMPARE(picker->date(), QDate(2027, 5, 1));
    QCOMPARE(m.CurrentLift, 2);
    QTest::qWait(50);
    QVERIFY(!cement->view()->isVisible());
    QTest::mouseClick(cement, Qt::LeftButton);
    QTRY_VERIFY(cement->view()->isVisible());
    cement->hidePopup();
    QCOMPARE(ui->messages.size(), size_t(2));
  }

  void cancelAppliesNothing() {
    Choose(Get<QComboBox>("cboLiftNo"), 2);
    Get<QLineEdit>("txtFinalTemp")->setText("45");
    Get<QPushButton>("cmdCancel")->click();
    QTRY_VERIFY(w.isNull());
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.ElementLiftNo(2), 0);
    QCOMPARE(m.ElementHeatGeneration(2), 0);
    QCOMPARE(m.LiftData(2, 4), 0.0);
    QCOMPARE(m.LiftDataEntered, 0);
    QVERIFY(ui->messages.empty());
  }
};

QTEST_MAIN(TestLiftDialog)
#include "tst_lift_dialog.moc"
