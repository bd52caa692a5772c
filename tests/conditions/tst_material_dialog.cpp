// The thermal-material dialog driven through its controls: Enter and Tab through the boxes
// with the range warnings, OK and Cancel on the shared model.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "conditions/frmMaterialInput.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"
#include "workflow/qt_window_registry.h"

namespace {

const QString kFollowUp = QStringLiteral("\rこのまま処理を続けても良いですか。");

}  // namespace

class TestMaterialDialog : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  QPointer<frmMaterialInput> w;

  template <class T>
  T* Get(const char* name) {
    return testsupport::Get<T>(w, name);
  }
  QString Message(std::size_t i) { return QString::fromStdString(ui->messages.at(i).text); }

 private slots:
  void init() {
    editorstest::FreshModel();
    model::ThermalMesh& m = model::Model();
    m.ElementCount = 3;
    m.ElementSelected.ReDim(3);
    m.ElementSelected(1) = m.ElementSelected(2) = 1;
    ui->messages.clear();
    w = testsupport::ShowDialog<frmMaterialInput>();
  }

  void cleanup() { testsupport::CloseDialog(w); }

  void enterWarnsOutOfRangeValuesAndOkStoresThemAsTyped() {
    QCOMPARE(w->windowTitle(), QStringLiteral("材料特性値の入力"));
    QCOMPARE(Get<QLabel>("lblConductivity")->text(), QStringLiteral("熱伝導率（W/m℃)　："));
    QCOMPARE(Get<QLabel>("Label5")->text(), QStringLiteral("岩盤の比熱は、0.71～0.88 (kJ/kg℃)です。"));
    auto* k = Get<QLineEdit>("txtProperty_0");
    auto* rho = Get<QLineEdit>("txtProperty_1");
    auto* cp = Get<QLineEdit>("txtProperty_2");
    QTRY_COMPARE(QApplication::focusWidget(), k);

    QTest::keyClicks(k, "6");
    QTest::keyClick(k, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), rho);
    QCOMPARE(ui->messages.size(), size_t(1));
    QCOMPARE(Message(0), QStringLiteral("入力された熱伝導率が標準的な範囲(1～5W/m℃）を越えています。") + kFollowUp);
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Critical);
    QCOMPARE(ui->messages[0].buttons, platform::MsgButtons::OK);
    QVERIFY(ui->messages[0].title.empty());
    QCOMPARE(k->text(), QStringLiteral("6"));  // kept as typed

    QTest::keyClicks(rho, "2400");
    QTest::keyClick(rho, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), cp);
    QCOMPARE(ui->messages.size(), size_t(1));

    QTest::keyClicks(cp, "0.4");
    QTest::keyClick(cp, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), Get<QPushButton>("cmdOK"));
    QCOMPARE(ui->messages.size(), size_t(2));
    QCOMPARE(Message(1), QStringLiteral("入力された比熱が標準的な範囲(0.5～5kJ/kg℃）を越えています。") + kFollowUp);
    QVERIFY(w->isVisible());  // Enter never confirms from a box

    Get<QPushButton>("cmdOK")->click();
    QTRY_VERIFY(w.isNull());
    const model::ThermalMesh& m = model::Model();
    const double stored[] = {6, 2400, 0.4, 1};
    for (int e = 1; e <= 3; ++e) {
      for (int c = 1; c <= 4; ++c) QCOMPARE(m.ElementProperty(e, c), e <= 2 ? stored[c - 1] : 0.0);
      QCOMPARE(m.ElementMark(e), int16_t(e <= 2));
    }
    QCOMPARE(m.ThermalMaterialEntered, 1);
  }

  void tabbingThroughAnEmptyBoxWarns() {
    auto* k = Get<QLineEdit>("txtProperty_0");
    QTRY_COMPARE(QApplication::focusWidget(), k);
    QTest::keyClick(k, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Get<QLineEdit>("txtProperty_1"));
    QCOMPARE(ui->messages.size(), size_t(1));
    QVERIFY(Message(0).startsWith(QStringLiteral("入力された熱伝導率")));
    // The density box at its bounds passes; just outside it is warned.
    auto* rho = Get<QLineEdit>("txtProperty_1");
    Get<QLineEdit>("txtProperty_2")->setText("1.15");
    for (const char* typed : {"500", "3000", "499.9", "3000.1"}) {
      rho->setFocus();
      rho->setText(QString::fromUtf8(typed));
      Get<QLineEdit>("txtProperty_2")->setFocus();
    }
    QCOMPARE(ui->messages.size(), size_t(3));
    QVERIFY(Message(1).startsWith(QStringLiteral("入力された密度が標準的な範囲(500～3000kg/m3）")));
    QVERIFY(Message(2).startsWith(QStringLiteral("入力された密度")));
  }

  void cancelAppliesNothing() {
    auto* k = Get<QLineEdit>("txtProperty_0");
    QTRY_COMPARE(QApplication::focusWidget(), k);
    QTest::keyClicks(k, "0.5");
    Get<QPushButton>("cmdCancel")->setFocus();  // leaving for Cancel: no warning
    Get<QPushButton>("cmdCancel")->click();
    QTRY_VERIFY(w.isNull());
    QVERIFY(ui->messages.empty());
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.ElementProperty(1, 1), 0.0);
    QCOMPARE(m.ElementMark(1), int16_t(0));
    QCOMPARE(m.ThermalMaterialEntered, 0);
  }
};

QTEST_MAIN(TestMaterialDialog)
#include "tst_material_dialog.moc"
