// Every list box of the program whose text can also be typed takes exactly what is typed:
// a number typed over it is neither completed to a list entry that begins with it (a typed
// 1 to "10", 2 to "20") nor added to the list. Each window with such boxes is opened and
// every number of every list, and every first digit of one, is typed into every such box.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QtTest>
#include <functional>
#include <vector>

#include "conditions/frmLift.h"
#include "editors/frmBlock.h"
#include "editors/section_fixture.h"
#include "femcrack/frmFEM04_Mesh2.h"
#include "femcrack/frmFEM05_Priority.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"

using testsupport::Type;

class TestTypedCombos : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;

  // What a user types into a box: each entry of its list as a number, and each first digit.
  static QStringList Typings(const QComboBox* box) {
    QStringList typed;
    QSet<QString> seen;
    for (int i = 0; i < box->count(); ++i) {
      const QString number = box->itemText(i).trimmed();
      for (const QString& t : {number, number.left(1)})
        if (!t.isEmpty() && !seen.contains(t)) {
          seen.insert(t);
          typed << t;
        }
    }
    return typed;
  }

 private slots:
  void init() {
    editorstest::FreshModel();
    dir = std::make_unique<testsupport::TempDir>();
    model::Model().BasePath = dir->file("p");
    ui->messages.clear();
  }

  void cleanup() { testsupport::CloseTopLevelWindows(); }

  void typedNumbersStayAsTyped_data() {
    QTest::addColumn<QString>("window");
    for (const char* w : {"frmBlock", "frmLift", "frmFEM04_Mesh2", "frmFEM05_Priority"}) QTest::newRow(w) << w;
  }

  void typedNumbersStayAsTyped() {
    QFETCH(QString, window);
    QWidget* w = nullptr;
    if (window == "frmBlock") w = testsupport::ShowDialog<frmBlock>();
    if (window == "frmLift") {
      model::Model().ElementCount = 1;
      model::Model().ElementSelected.ReDim(1);
      model::Model().ElementSelected(1) = 1;
      w = testsupport::ShowDialog<frmLift>();
    }
    if (window == "frmFEM04_Mesh2") w = testsupport::ShowDialog<frmFEM04_Mesh2>();
    if (window == "frmFEM05_Priority") {
      auto* p = testsupport::ShowDialog<frmFEM05_Priority>();
      // The crack-count list is filled by choosing the most sections.
      testsupport::Choose(testsupport::Get<QComboBox>(p, "cboBlock"), QStringLiteral("12"));
      w = p;
    }
    QVERIFY(w);
    std::vector<QComboBox*> typed;
    for (QComboBox* box : w->findChildren<QComboBox*>())
      if (box->isEditable()) typed.push_back(box);
    QVERIFY(!typed.empty());
    for (QComboBox* box : typed) {
      const int entries = box->count();
      QVERIFY2(entries > 0, qPrintable(box->objectName()));
      for (const QString& t : Typings(box)) {
        Type(box, t);
        QVERIFY2(box->currentText() == t, qPrintable(box->objectName() + ": " + t + " became " + box->currentText()));
        QCOMPARE(box->count(), entries);
      }
    }
  }
};

QTEST_MAIN(TestTypedCombos)
#include "tst_typed_combos.moc"
