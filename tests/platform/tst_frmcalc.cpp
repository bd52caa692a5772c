#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include "platform/frmCalc.h"
#include "platform/qt_ui.h"
#include "resultfiles/text_writer.h"

class TestFrmCalc : public QObject {
  Q_OBJECT
 private slots:
  void controlsAndTexts() {
    frmCalc w;
    QCOMPARE(w.windowTitle(), QStringLiteral("計算中"));
    QCOMPARE(w.findChild<QLabel*>("Label1")->text(), QStringLiteral("Time Step"));
    QCOMPARE(w.findChild<QLabel*>("Label2")->text(), QStringLiteral("Element No."));
    QCOMPARE(w.findChild<QLabel*>("Label3")->text(), QStringLiteral("Equation"));
    for (const char* name : {"prgCalcTime", "ProgressBar1", "ProgressBar2"}) {
      auto* bar = w.findChild<QProgressBar*>(name);
      QVERIFY(bar);
      QCOMPARE(bar->minimum(), 0);
      QCOMPARE(bar->maximum(), 100);
    }
    QCOMPARE(w.size(), QSize(6165 / 15, 2730 / 15));
    // The bars sit where the layout in twips puts them.
    QCOMPARE(w.bar(1)->geometry(), QRect(240 / 15, 600 / 15, 5652 / 15, 252 / 15));
    QCOMPARE(w.bar(2)->geometry(), QRect(240 / 15, 1320 / 15, 5652 / 15, 252 / 15));
    QCOMPARE(w.bar(3)->geometry(), QRect(240 / 15, 2040 / 15, 5652 / 15, 252 / 15));
  }

  void keysDoNotCloseIt() {
    frmCalc w;
    w.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    w.Close();
    QVERIFY(!w.isVisible());
  }

  void drivenThroughThePlatformInterface() {
    platform::QtUI ui{resultfiles::WriteTextFile};
    platform::ProgressWindow& p = ui.Progress();
    p.Show();
    p.SetCaption("ＦＥＭひび割れ幅解析");
    p.SetBarMaximum(1, 250);
    p.SetBarValue(1, 17);
    p.SetLabelVisible(2, false);
    auto& w = dynamic_cast<frmCalc&>(p);
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("ＦＥＭひび割れ幅解析"));
    QCOMPARE(w.bar(1)->maximum(), 250);
    QCOMPARE(w.bar(1)->value(), 17);
    QVERIFY(!w.label(2)->isVisible());
    // Closing unloads: the next run sees the window as first created.
    p.Close();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("計算中"));
    QCOMPARE(w.bar(1)->maximum(), 100);
  }

  void carriageReturnsBreakTheLabelAndItGrowsToShowThem() {
    frmCalc w;
    const int oneLine = w.label(1)->height();
    w.SetLabelText(1, "解析ステップ -------- 2\r\r温度応力の計算をしています");
    QCOMPARE(w.label(1)->text(), QStringLiteral("解析ステップ -------- 2\n\n温度応力の計算をしています"));
    QVERIFY(w.label(1)->height() >= 2 * oneLine);
    w.Close();
    QCOMPARE(w.label(1)->height(), oneLine);
  }

  void staysWithTheMainWindow() {
    QWidget main;
    platform::QtUI ui{resultfiles::WriteTextFile};
    ui.SetParentWindow(&main);
    auto& w = dynamic_cast<frmCalc&>(ui.Progress());
    // A child dialog of the main window stays above it while a run asks its questions.
    QCOMPARE(w.parentWidget(), &main);
    QVERIFY(w.isWindow());
  }
};

QTEST_MAIN(TestFrmCalc)
#include "tst_frmcalc.moc"
