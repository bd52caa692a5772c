#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include "heat/cement_composition.h"
#include "heat/frmHeatGeneration.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

using heat::FieldGroup;

class TestHeatGeneration : public QObject {
  Q_OBJECT

 private:
  static void Fill(frmHeatGeneration& w) {
    w.findChild<QLineEdit*>("txtUnitCement")->setText("300");
    w.findChild<QLineEdit*>("txtWaterPowderRatio")->setText("50");
    const char* t1[5] = {"9", "9", "55", "18", "4.3"};
    for (int i = 0; i < 5; ++i) w.findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(i))->setText(t1[i]);
    w.findChild<QLineEdit*>("Text2_0")->setText("100");
    w.findChild<QLineEdit*>("Text3_0")->setText("3380");
  }

 private slots:
  void init() {
    model::ResetModel();
    heat::ResetCompositionValues();
  }

  void opensEmptyAndConfirmWritesTheLiftFile() {
    testsupport::TempDir dir;
    platform::ScopedFakeUI ui;
    model::Model().BasePath = dir.file("proj");
    model::Model().CurrentLift = 7;
    resultfiles::WriteTextFile(dir.file("proj.a07"), "1\r\n2\r\n");  // an earlier composition is not shown
    auto* w = new frmHeatGeneration;
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("リフト 7 のセメントの鉱物組成の設定"));
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) QVERIFY(e->text().isEmpty());
    for (int k = 1; k <= 4; ++k) QVERIFY(!w->option(k)->isChecked());

    Fill(*w);
    w->findChild<QRadioButton*>("Option1_3")->setChecked(true);
    QPointer<frmHeatGeneration> alive(w);
    w->findChild<QPushButton*>("cmdOK")->click();
    QVERIFY(ui->messages.empty());
    QTRY_VERIFY(alive.isNull() || !alive->isVisible());
    const std::string text = testsupport::ReadBytes(dir.file("proj.a07"));
    QVERIFY(text.starts_with(" 300 \r\n 50 \r\n 9 \r\n"));
    QVERIFY(text.ends_with(" 3380 \r\n 0 \r\n 0 \r\n 0 \r\n 3 \r\n"));
    QCOMPARE(heat::CompositionValues().AdmixtureFactor, 1.2);
  }

  void firstFailedCheckIsReportedAndFocused() {
    testsupport::TempDir dir;
    platform::ScopedFakeUI ui;
    model::Model().BasePath = dir.file("proj");
    model::Model().CurrentLift = 2;
    frmHeatGeneration w;
    w.show();
    Fill(w);
    w.findChild<QLineEdit*>("Text1_0")->clear();
    w.findChild<QLineEdit*>("Text2_0")->clear();
    w.findChild<QPushButton*>("cmdOK")->click();
    QCOMPARE(ui->messages.size(), size_t(1));
    QCOMPARE(QString::fromStdString(ui->messages[0].text),
             QStringLiteral("アルミネ－トの鉱物組成が入力されていません。"));
    QCOMPARE(ui->messages[0].buttons, platform::MsgButtons::OK);
    QVERIFY(ui->messages[0].title.empty());
    QCOMPARE(w.focusWidget(), w.findChild<QLineEdit*>("Text1_0"));
    QVERIFY(w.isVisible());
    QVERIFY(!platform::FileExists(dir.file("proj.a02")));

    // Filled, but no admixture: the optional fields get their zeros, the option its message.
    Fill(w);
    ui->messages.clear();
    w.findChild<QPushButton*>("cmdOK")->click();
    QCOMPARE(QString::fromStdString(ui->messages.at(0).text), QStringLiteral("混和剤の種類が入力されていません。"));
    QCOMPARE(w.findChild<QLineEdit*>("Text2_2")->text(), QStringLiteral("0"));
    QCOMPARE(w.focusWidget(), w.findChild<QRadioButton*>("Option1_1"));
  }

  void enterKeyMovesOrComplains() {
    platform::ScopedFakeUI ui;
    frmHeatGeneration w;
    w.show();
    auto* unit = w.findChild<QLineEdit*>("txtUnitCement");
    QTest::keyClick(unit, Qt::Key_Return);
    QCOMPARE(QString::fromStdString(ui->messages.at(0).text),
             QStringLiteral("単位粉体量(kg/m3)が入力されていません。"));
    unit->setText("300");
    QTest::keyClick(unit, Qt::Key_Return);
    QCOMPARE(w.focusWidget(), w.findChild<QLineEdit*>("txtWaterPowderRatio"));
    auto* limestone = w.findChild<QLineEdit*>("Text3_3");
    QTest::keyClick(limestone, Qt::Key_Return);
    QCOMPARE(limestone->text(), QStringLiteral("0"));
    QCOMPARE(w.focusWidget(), w.findChild<QPushButton*>("cmdOK"));
    QVERIFY(w.isVisible());  // Enter never confirms
  }

  void presetLoadSelectsItsKindAndHelpShowsItsText() {
    testsupport::TempDir dir;
    platform::ScopedFakeUI ui;
    resultfiles::WriteTextFile(dir.file("mix.set"),
                               " 320 \r\n 45 \r\n 8 \r\n 10 \r\n 50 \r\n 22 \r\n 4 \r\n 70 \r\n 0 \r\n 30 \r\n 0 \r\n"
                               " 3300 \r\n 0 \r\n 3500 \r\n 0 \r\n 4 \r\n");
    frmHeatGeneration w;
    w.show();
    ui->fileAnswers = {dir.file("mix.set")};
    w.findChild<QAction*>("mnuFileOpen")->trigger();
    QCOMPARE(w.findChild<QLineEdit*>("txtUnitCement")->text(), QStringLiteral("320"));
    QCOMPARE(w.findChild<QLineEdit*>("Text2_2")->text(), QStringLiteral("30"));
    QVERIFY(w.option(4)->isChecked());
    QCOMPARE(heat::CompositionValues().AdmixtureFactor, 0.6);

    ui->fileAnswers = {dir.file("copy.set")};
    w.findChild<QAction*>("mnuFileSave")->trigger();
    QCOMPARE(testsupport::ReadBytes(dir.file("copy.set")), testsupport::ReadBytes(dir.file("mix.set")));

    ui->messages.clear();
    w.findChild<QAction*>("mnuHelp")->trigger();
    QCOMPARE(ui->messages.size(), size_t(1));
    QCOMPARE(ui->messages[0].text, std::string(heat::kCompositionHelpText));
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::None);
  }
};

QTEST_MAIN(TestHeatGeneration)
#include "tst_heatgeneration.moc"
