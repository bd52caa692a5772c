// The message, input and file boxes of the Qt user interface: the button Enter presses, and
// a box whose asking window is deleted while it is open (by a timer, or by a deferred
// delete that the box's own event loop runs), which must go with it once and answer as
// if closed.
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "platform/errors.h"
#include "platform/qt_ui.h"
#include "resultfiles/text_writer.h"
#include "support/qt_test_support.h"

using testsupport::WhenBoxShows;

class TestQtBoxes : public QObject {
  Q_OBJECT

  platform::QtUI ui{resultfiles::WriteTextFile};
  QPointer<QWidget> asker;

  // A window of the program that asks, active, so that the boxes go to it.
  void OpenAsker() {
    asker = new QWidget;
    asker->resize(300, 200);
    asker->show();
    QVERIFY(QTest::qWaitForWindowActive(asker));
  }

 private slots:
  void cleanup() { delete asker.data(); }

  void theDefaultButtonIsTheOneAsked_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("expected");
    using B = QMessageBox;
    const int yesNo = static_cast<int>(platform::MsgButtons::YesNo);
    const int yesNoCancel = static_cast<int>(platform::MsgButtons::YesNoCancel);
    QTest::newRow("yes/no, first") << yesNo << 0 << static_cast<int>(B::Yes);
    QTest::newRow("yes/no, second") << yesNo << 1 << static_cast<int>(B::No);
    QTest::newRow("yes/no/cancel, third") << yesNoCancel << 2 << static_cast<int>(B::Cancel);
    QTest::newRow("ok/cancel, second") << static_cast<int>(platform::MsgButtons::OKCancel) << 1
                                       << static_cast<int>(B::Cancel);
  }
  void theDefaultButtonIsTheOneAsked() {
    QFETCH(int, buttons);
    QFETCH(int, which);
    QFETCH(int, expected);
    OpenAsker();
    QAbstractButton* ready = nullptr;
    QAbstractButton* wanted = nullptr;
    platform::MsgResult answer{};
    WhenBoxShows(
        [&](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          QVERIFY(box);
          ready = box->defaultButton();
          wanted = box->button(static_cast<QMessageBox::StandardButton>(expected));
          // Enter presses the default button.
          QTest::keyClick(box, Qt::Key_Return);
        },
        [&] {
          answer = ui.MessageBoxWithDefault("続けますか", static_cast<platform::MsgButtons>(buttons),
                                            platform::MsgIcon::Question, "", static_cast<platform::MsgDefault>(which));
        });
    QVERIFY(wanted);
    QCOMPARE(ready, wanted);
    const platform::MsgResult pressed = expected == QMessageBox::Yes  ? platform::MsgResult::Yes
                                        : expected == QMessageBox::No ? platform::MsgResult::No
                                                                      : platform::MsgResult::Cancel;
    QCOMPARE(answer, pressed);
  }

  void aBoxWhoseWindowIsDeletedGoesWithItOnce_data() {
    QTest::addColumn<bool>("deferred");
    QTest::newRow("deleted by a timer") << false;
    QTest::newRow("deleted later, in the box's own loop") << true;
  }
  void aBoxWhoseWindowIsDeletedGoesWithItOnce() {
    QFETCH(bool, deferred);
    const auto removeAsker = [&](QWidget* box) {
      QCOMPARE(box->parentWidget(), asker.data());
      if (deferred)
        asker->deleteLater();
      else
        delete asker.data();
    };

    OpenAsker();
    platform::MsgResult answer = platform::MsgResult::Yes;
    WhenBoxShows(removeAsker, [&] {
      answer = ui.MessageBox("続けますか", platform::MsgButtons::YesNo, platform::MsgIcon::Question, "");
    });
    QTRY_VERIFY(asker.isNull());
    QCOMPARE(answer, platform::MsgResult::No);  // as if closed: its Esc answer

    OpenAsker();
    std::string typed = "x";
    WhenBoxShows(removeAsker, [&] { typed = ui.InputBox("倍率を入力してください", "倍率", "1"); });
    QTRY_VERIFY(asker.isNull());
    QCOMPARE(typed, std::string());  // as if cancelled

    OpenAsker();
    int failure = 0;
    WhenBoxShows(removeAsker, [&] {
      platform::FileDialogRequest request;
      request.filter = "デ－タ(*.dat)|*.dat";
      try {
        (void)ui.FileDialog(request);
      } catch (const platform::PlatformError& e) {
        failure = e.number();
      }
    });
    QTRY_VERIFY(asker.isNull());
    QCOMPARE(failure, platform::kErrFileDialogCancelled);

    // The program goes on: the next box is shown and answered as usual.
    OpenAsker();
    WhenBoxShows([](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); },
                 [&] {
                   QCOMPARE(ui.MessageBox("終わりました", platform::MsgButtons::OK, platform::MsgIcon::None, ""),
                            platform::MsgResult::OK);
                 });
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The file dialog of the toolkit itself, not the desktop's, so that it is a child window.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  TestQtBoxes test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_qt_boxes.moc"
