// The date field of the dialogs typed into as the user types: a whole date after a click in
// any section, after selecting the whole field or with the year section selected; an
// unreadable date refused with a message, the field keeping its date and Enter kept from
// the dialog; a day typed into its own section as before.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>
#include <memory>

#include "platform/fake_ui.h"
#include "platform/qt_date_field.h"

namespace {

// Counts the Enter keys that reach the dialog.
class EnterCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) ++count;
    }
    return false;
  }
};

const QDate kBefore(2026, 5, 1);

}  // namespace

class TestDateField : public QObject {
  Q_OBJECT

  platform::ScopedFakeUI ui;
  std::unique_ptr<QWidget> dialog;
  QPointer<platform::DateField> field;
  QPointer<QLineEdit> other;
  EnterCounter enters;

  QLineEdit* Edit() const { return field->findChild<QLineEdit*>(); }

  // A click on the character at `position` of "2026/05/01", the focus coming from elsewhere.
  void ClickAt(int position) {
    other->setFocus();
    QLineEdit* edit = Edit();
    edit->setCursorPosition(position);
    const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(field->hasFocus());
  }

 private slots:
  void init() {
    dialog = std::make_unique<QWidget>();
    field = platform::MakeDateField(dialog.get(), QStringLiteral("DTPicker1"), 10, 10);
    other = new QLineEdit(dialog.get());
    other->setGeometry(10, 50, 100, 24);
    dialog->installEventFilter(&enters);
    enters.count = 0;
    field->setDate(kBefore);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    ui->messages.clear();
  }

  void cleanup() { dialog.reset(); }

  void aWholeDateIsTakenWhereverTheClickLands_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("enter");
    QTest::newRow("year, Enter") << 2 << true;
    QTest::newRow("month, Enter") << 6 << true;
    QTest::newRow("day, Enter") << 9 << true;
    QTest::newRow("month, leaving") << 6 << false;
    QTest::newRow("day, leaving") << 9 << false;
  }
  void aWholeDateIsTakenWhereverTheClickLands() {
    QFETCH(int, position);
    QFETCH(bool, enter);
    ClickAt(position);
    QTest::keyClicks(field, "2027/04/10");
    // The date follows the typing, so a dialog that reads it now reads the whole date.
    QCOMPARE(field->date(), QDate(2027, 4, 10));
    if (enter) {
      QTest::keyClick(field, Qt::Key_Return);
      QCOMPARE(enters.count, 1);  // Enter goes on to the dialog
    } else {
      other->setFocus();
    }
    QCOMPARE(field->date(), QDate(2027, 4, 10));
    QCOMPARE(Edit()->text(), QStringLiteral("2027/04/10"));
    QVERIFY(ui->messages.empty());
  }

  void aWholeDateOverASelection() {
    // The whole field selected, after the arrow keys have been used.
    ClickAt(6);
    QTest::keyClick(field, Qt::Key_Right);
    field->selectAll();
    QTest::keyClicks(field, "2028/1/2");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->date(), QDate(2028, 1, 2));
    // The year section selected: "/" no longer jumps a section too far.
    QTest::keyClick(field, Qt::Key_Right);
    field->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(field, "2027/04/10");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->date(), QDate(2027, 4, 10));
  }

  void anUnreadableDateIsRefusedAndNothingOfItTaken_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::newRow("30 February, Enter") << "2027/02/30" << true;
    QTest::newRow("30 February, leaving") << "2027/02/30" << false;
    QTest::newRow("month 13") << "2027/13/10" << true;
    QTest::newRow("no separators") << "20270410" << true;
    QTest::newRow("year and month only") << "2027/04" << false;
  }
  void anUnreadableDateIsRefusedAndNothingOfItTaken() {
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    ClickAt(9);
    QTest::keyClicks(field, typed);
    // "2027/02/3" was a date on the way: the field holds none of it once the text is not one.
    QCOMPARE(field->date(), kBefore);
    if (enter) {
      QTest::keyClick(field, Qt::Key_Return);
      QCOMPARE(enters.count, 0);  // the dialog's OK must not take the old date
    } else {
      other->setFocus();
      // Told once the focus has moved, not from inside the move.
      QVERIFY(ui->messages.empty());
    }
    QTRY_COMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.find(typed.toStdString()) != std::string::npos);
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::Exclamation);
    QCOMPARE(field->date(), kBefore);
    QCOMPARE(Edit()->text(), QStringLiteral("2026/05/01"));
  }

  // Leaving an unreadable date with a click on another control: the click that moved the
  // focus is dropped (the list does not open behind the box), the box comes once the focus
  // has moved, and the next click reaches the control.
  void aClickThatLeavesAnUnreadableDateIsDropped() {
    auto* list = new QComboBox(dialog.get());
    list->addItems({QStringLiteral("普通"), QStringLiteral("早強")});
    list->setGeometry(10, 90, 100, 24);
    list->show();
    ClickAt(9);
    QTest::keyClicks(field, "2027/13/40");
    QTest::mouseClick(list, Qt::LeftButton);
    QVERIFY(list->hasFocus());
    QVERIFY(ui->messages.empty());
    QVERIFY(!list->view()->isVisible());
    QTRY_COMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(field->date(), kBefore);
    QVERIFY(!list->view()->isVisible());
    QTest::mouseClick(list, Qt::LeftButton);
    QTRY_VERIFY(list->view()->isVisible());
    list->hidePopup();
    // A date that is taken lets its click through.
    ClickAt(9);
    QTest::keyClicks(field, "2027/12/24");
    QTest::mouseClick(list, Qt::LeftButton);
    QTRY_VERIFY(list->view()->isVisible());
    list->hidePopup();
    QCOMPARE(field->date(), QDate(2027, 12, 24));
    QCOMPARE(ui->messages.size(), std::size_t{1});
  }

  void aSectionStillTakesItsOwnDigits() {
    ClickAt(9);
    QTest::keyClicks(field, "15");
    other->setFocus();
    QCOMPARE(field->date(), QDate(2026, 5, 15));
    ClickAt(2);
    QTest::keyClicks(field, "2030");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->date(), QDate(2030, 5, 15));
    QVERIFY(ui->messages.empty());
    // Esc drops what was typed.
    ClickAt(6);
    QTest::keyClicks(field, "2027/0");
    QTest::keyClick(field, Qt::Key_Escape);
    other->setFocus();
    QCOMPARE(field->date(), QDate(2030, 5, 15));
    QVERIFY(ui->messages.empty());
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestDateField test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_date_field.moc"
