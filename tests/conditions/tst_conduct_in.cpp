// The heat-transfer coefficient dialog on its own: what it shows for the lift of the sides it
// is handed, the surface presets, OK and Cancel, a further hand-over while it is open, and a
// lift whose table is full.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/qt_appfont.h"
#include "conditions/frmConductIn.h"
#include "editors/heat_transfer_edges.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"
#include "workflow/qt_window_registry.h"

using conditions::EdgePick;
using platform::DateSerial;
using testsupport::Choose;
using testsupport::Click;
using workflow::FindOpenWindow;

class TestConductIn : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;

  static frmConductIn* Open(const EdgePick& pick) {
    frmConductIn* d = frmConductIn::HandOver(nullptr, pick);
    QApplication::setActiveWindow(d);
    return d;
  }

  static std::vector<int> Record(int lift, int r) {
    const model::ThermalMesh& m = model::Model();
    std::vector<int> out;
    for (int k = 1; k <= 5; ++k) out.push_back(m.BoundaryEdge(lift, r, k));
    return out;
  }

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }

  void init() {
    editorstest::FreshModel();
    editorstest::SetGridMesh(2, 2, 1000, 1000);
    model::ThermalMesh& m = model::Model();
    m.LiftCount = 2;
    m.LiftPlacingDate.ReDim(3);
    m.LiftPlacingDate(1) = DateSerial(2004, 5, 10);
    m.LiftPlacingDate(2) = DateSerial(2004, 5, 20);
    m.LiftPlacingDate(3) = DateSerial(2004, 6, 10);
    // a step each day at noon from 10 May: step i on 10 May + i - 1
    m.StepCount = 32;
    m.StepDate.ReDim(m.StepCount);
    for (int s = 1; s <= m.StepCount; ++s) m.StepDate(s) = DateSerial(2004, 5, 9 + s) + 0.5;
    m.BoundaryLift = 2;
    (void)editors::OpenConductivityEditor();
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseTopLevelWindows();
    QTest::qWait(10);
  }

  void loadsForTheLiftOfItsSides() {
    frmConductIn* d = Open({2, {{3, 4, 5}}});
    QCOMPARE(d->windowTitle(), QStringLiteral("第 2 リフト　熱伝達率の入力"));
    QCOMPARE(d->findChild<QLabel*>("Label4")->text(), QStringLiteral("第 2 リフト"));
    QCOMPARE(d->findChild<QLineEdit*>("txtFirstLift")->text(), QStringLiteral("2004年5月20日"));
    QCOMPARE(d->findChild<QLineEdit*>("txtStart")->text(), QStringLiteral("2004年5月20日"));
    QCOMPARE(d->findChild<QLineEdit*>("txtEnd")->text(), QStringLiteral("2004年6月10日"));
    QCOMPARE(d->findChild<QDateEdit*>("DTPicker2ndHeatTrans")->date(), QDate(2004, 5, 20));
    QCOMPARE(d->findChild<QDateEdit*>("DTPicker3rdHeatTrans")->date(), QDate(2004, 5, 20));
    for (int k = 0; k < 3; ++k) {
      QCOMPARE(d->cboConductivity(k)->count(), 9);
      QCOMPARE(d->cboConductivity(k)->currentIndex(), -1);
      QVERIFY(d->txtConductivity(k)->text().isEmpty());
    }
    QCOMPARE(d->focusWidget(), d->cboConductivity(0));
  }

  void thePresetsFillTheirBox() {
    frmConductIn* d = Open({2, {}});
    const char* expected[] = {"", "14", "14", "8", "8", "8", "6", "5", "2"};
    for (int i = 1; i < 9; ++i) {
      Choose(d->cboConductivity(2), i);
      QCOMPARE(d->txtConductivity(2)->text(), QString::fromUtf8(expected[i]));
    }
    QVERIFY(d->txtConductivity(0)->text().isEmpty());  // only its own box
    d->txtConductivity(2)->setText("3.5");
    Choose(d->cboConductivity(2), 0);  // typed by hand: the text stays, the focus goes there
    QCOMPARE(d->txtConductivity(2)->text(), QStringLiteral("3.5"));
    QCOMPARE(d->focusWidget(), d->txtConductivity(2));
  }

  // The first period's coefficient, and periods 2 and 3 from the steps of their dates.
  void okAppendsTheRecordsAndCloses() {
    model::Model().BoundaryEdgeCount(2) = 1;
    frmConductIn* d = Open({2, {{1, 1, 2}, {3, 5, 4}}});
    Choose(d->cboConductivity(0), 1);
    QTest::keyClicks(d->txtConductivity(1), "5");
    QTest::keyClicks(d->txtConductivity(2), "2");
    d->findChild<QDateEdit*>("DTPicker2ndHeatTrans")->setDate(QDate(2004, 5, 25));  // step 16
    // a date never touched stays the placing date: the first step on 20 May, step 11
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmConductIn>());
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.BoundaryEdgeCount(2), int16_t{3});
    QCOMPARE(Record(2, 2), (std::vector<int>{1, 1, 2, 16, 11}));
    QCOMPARE(Record(2, 3), (std::vector<int>{3, 5, 4, 16, 11}));
    QCOMPARE(m.BoundaryCoefficient(2, 3, 1), 14.0);
    QCOMPARE(m.BoundaryCoefficient(2, 3, 2), 5.0);
    QCOMPARE(m.BoundaryCoefficient(2, 3, 3), 2.0);
    QCOMPARE(m.BoundaryEdgeCount(1), int16_t{0});
  }

  void cancelStoresNothing() {
    frmConductIn* d = Open({2, {{1, 1, 2}}});
    QTest::keyClicks(d->txtConductivity(0), "14");
    Click(d, "cmdCancel");
    QTRY_VERIFY(!FindOpenWindow<frmConductIn>());
    QCOMPARE(model::Model().BoundaryEdgeCount(2), int16_t{0});
  }

  // Handed more sides while open, the dialog keeps what was typed and takes them too; sides
  // of another lift start it afresh for that lift.
  void aFurtherHandOverWhileOpen() {
    frmConductIn* d = Open({2, {{3, 4, 5}}});
    QTest::keyClicks(d->txtConductivity(0), "6");
    QCOMPARE(frmConductIn::HandOver(nullptr, {2, {{1, 1, 2}, {3, 4, 5}}}), d);
    QCOMPARE(d->txtConductivity(0)->text(), QStringLiteral("6"));
    QCOMPARE(d->pick().sides.size(), std::size_t{2});

    QCOMPARE(frmConductIn::HandOver(nullptr, {1, {{2, 2, 3}}}), d);
    QCOMPARE(d->windowTitle(), QStringLiteral("第 1 リフト　熱伝達率の入力"));
    QVERIFY(d->txtConductivity(0)->text().isEmpty());
    QCOMPARE(d->findChild<QLineEdit*>("txtEnd")->text(), QStringLiteral("2004年5月20日"));
    QTest::keyClicks(d->txtConductivity(0), "8");
    Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmConductIn>());
    QCOMPARE(model::Model().BoundaryEdgeCount(1), int16_t{1});
    QCOMPARE(model::Model().BoundaryEdgeCount(2), int16_t{0});
  }

  // A full table refuses the records with a message; the dialog stays for Cancel.
  void aFullTableRefusesTheRecords() {
    model::Model().BoundaryEdgeCount(2) = 750;
    frmConductIn* d = Open({2, {{1, 1, 2}}});
    QTest::keyClicks(d->txtConductivity(0), "14");
    Click(d, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    QTest::qWait(20);
    QCOMPARE(FindOpenWindow<frmConductIn>(), d);
    QCOMPARE(model::Model().BoundaryEdgeCount(2), int16_t{750});
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestConductIn test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_conduct_in.moc"
