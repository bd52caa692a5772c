// The initial-temperature dialog driven through its controls.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "conditions/frmInitialTemp.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"
#include "workflow/qt_window_registry.h"

class TestInitialTempDialog : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  QPointer<frmInitialTemp> w;

  template <class T>
  T* Get(const char* name) {
    return testsupport::Get<T>(w, name);
  }

 private slots:
  void init() {
    editorstest::FreshModel();
    model::ThermalMesh& m = model::Model();
    m.NodeCount = 5;
    m.NodeSelected.ReDim(5);
    m.NodeMark.ReDim(5);
    m.NodeSelected(1) = m.NodeSelected(3) = m.NodeSelected(4) = 1;
    w = testsupport::ShowDialog<frmInitialTemp>();
  }

  void cleanup() { testsupport::CloseDialog(w); }

  void enterMovesToOkAndOkAppliesToTheSelection() {
    QCOMPARE(w->windowTitle(), QStringLiteral("初期温度・温度固定境界の設定"));
    QCOMPARE(Get<QPushButton>("cmdOK")->text(), QStringLiteral("O K"));
    auto* box = Get<QLineEdit>("txtTemperature");
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QVERIFY(Get<QRadioButton>("optNo")->isChecked());
    QTest::keyClicks(box, "20");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Get<QPushButton>("cmdOK"));
    QVERIFY(w->isVisible());  // Enter in the box does not confirm
    QCOMPARE(model::Model().InitialTempEntered, 0);

    Get<QRadioButton>("optYes")->click();
    Get<QPushButton>("cmdOK")->click();
    QTRY_VERIFY(w.isNull());
    const model::ThermalMesh& m = model::Model();
    for (int i = 1; i <= 5; ++i) {
      const bool selected = m.NodeSelected(i) == 1;
      QCOMPARE(m.NodeInitialTemperature(i), selected ? 20.0 : 0.0);
      QCOMPARE(m.NodeFixedTemperature(i), int16_t(selected));
      QCOMPARE(m.NodeMark(i), int16_t(selected));
    }
    QCOMPARE(m.InitialTempEntered, 1);

    // "NO" later on the same nodes keeps them fixed, with the later temperature.
    w = testsupport::ShowDialog<frmInitialTemp>();
    QVERIFY(Get<QLineEdit>("txtTemperature")->text().isEmpty());
    QTest::keyClicks(Get<QLineEdit>("txtTemperature"), "-3.5");
    Get<QPushButton>("cmdOK")->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(m.NodeInitialTemperature(3), -3.5);
    QCOMPARE(m.NodeFixedTemperature(3), int16_t(1));
    QCOMPARE(m.NodeMark(3), int16_t(2));
    QVERIFY(ui->messages.empty());
  }

  void cancelAppliesNothing() {
    QTest::keyClicks(Get<QLineEdit>("txtTemperature"), "30");
    Get<QRadioButton>("optYes")->click();
    Get<QPushButton>("cmdCancel")->click();
    QTRY_VERIFY(w.isNull());
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.NodeInitialTemperature(1), 0.0);
    QCOMPARE(m.NodeFixedTemperature(1), int16_t(0));
    QCOMPARE(m.NodeMark(1), int16_t(0));
    QCOMPARE(m.InitialTempEntered, 0);
  }
};

QTEST_MAIN(TestInitialTempDialog)
#include "tst_initial_temp_dialog.moc"
