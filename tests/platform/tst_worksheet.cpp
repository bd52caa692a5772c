// The worksheet review window on its own: values it refuses, the questions on closing and
// on a file rewritten meanwhile, one window per file, read-only files; and the URLs the
// document opener gets.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QUrl>
#include <QtTest>

#include "app/qt_appfont.h"
#include "platform/fake_ui.h"
#include "platform/qt_ui.h"
#include "platform/qt_worksheet.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

using platform::MsgResult;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
const char* const kMesh =
    "    2    1\r\n"
    "    1      0.00      0.00\r\n"
    "    2   1500.00      0.00\r\n";
}

class TestWorksheet : public QObject {
  Q_OBJECT

  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;

  platform::WorksheetWindow* Open(const std::string& name, const std::string& bytes) {
    WriteBytes(dir.file(name), bytes);
    return platform::ShowWorksheetWindow(dir.file(name), nullptr, resultfiles::WriteTextFile);
  }
  static QModelIndex Cell(platform::WorksheetWindow* w, int row, int col) {
    return w->grid()->model()->index(row, col);
  }
  static void Type(platform::WorksheetWindow* w, int row, int col, const char* text) {
    w->grid()->model()->setData(Cell(w, row, col), QString::fromUtf8(text));
  }
  static void Save(platform::WorksheetWindow* w) { w->findChild<QAction*>("mnuSave")->trigger(); }

 private slots:
  void cleanup() {
    ui->messageAnswers.clear();
    ui->messageAnswers.push_back(MsgResult::No);  // any review left open closes unsaved
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->close();
    QTest::qWait(10);
    ui->messages.clear();
    ui->messageAnswers.clear();
  }

  void aValueTooWideForItsFieldIsRefused() {
    platform::WorksheetWindow* w = Open("a.wme", kMesh);
    Type(w, 2, 1, "1234567.89");
    QVERIFY(w->isWindowModified());
    QVERIFY(!w->Save());
    QCOMPARE(ui->messages.back().text, std::string("3行目、B列: この欄に書ける値は9桁までです。"));
    QCOMPARE(ui->messages.back().title, std::string("a.wme"));
    QCOMPARE(w->grid()->currentIndex(), Cell(w, 2, 1));
    QCOMPARE(ReadBytes(dir.file("a.wme")), std::string(kMesh));
    Type(w, 2, 1, "1234567.8");
    Save(w);
    QCOMPARE(ReadBytes(dir.file("a.wme")), std::string("    2    1\r\n"
                                                       "    1      0.00      0.00\r\n"
                                                       "    2 1234567.8      0.00\r\n"));
  }

  void closingWithChangesAsks() {
    struct Case {
      MsgResult answer;
      bool closes;
      const char* file;
    };
    const Case cases[] = {
        {MsgResult::Cancel, false, kMesh},
        {MsgResult::No, true, kMesh},
        {MsgResult::Yes, true, "    2    1\r\n    1       7.5      0.00\r\n    2   1500.00      0.00\r\n"},
    };
    for (const Case& c : cases) {
      platform::WorksheetWindow* w = Open("b.wme", kMesh);
      QPointer<platform::WorksheetWindow> alive = w;
      Type(w, 1, 1, "7.5");
      ui->messages.clear();
      ui->messageAnswers.push_back(c.answer);
      w->close();
      QCOMPARE(ui->messages.size(), std::size_t{1});
      QCOMPARE(ui->messages[0].text, std::string("変更した値をファイルに保存しますか？"));
      QTRY_COMPARE(alive.isNull() || !alive->isVisible(), c.closes);
      QCOMPARE(ReadBytes(dir.file("b.wme")), std::string(c.file));
      if (!c.closes) {
        ui->messageAnswers.push_back(MsgResult::No);
        w->close();
      }
    }
  }

  void closingWhileAValueIsBeingTypedAsksToo() {
    platform::WorksheetWindow* w = Open("e.wme", kMesh);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->grid()->setFocus();
    w->grid()->setCurrentIndex(Cell(w, 2, 2));
    QTest::keyClick(w->grid(), Qt::Key_5);
    QVERIFY(QApplication::focusWidget() != w->grid());
    ui->messages.clear();
    ui->messageAnswers.push_back(MsgResult::Yes);
    w->close();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text, std::string("変更した値をファイルに保存しますか？"));
    QCOMPARE(ReadBytes(dir.file("e.wme")), std::string("    2    1\r\n"
                                                       "    1      0.00      0.00\r\n"
                                                       "    2   1500.00         5\r\n"));
  }

  void anEditorClosedWithoutAChangeChangesNothing() {
    platform::WorksheetWindow* w = Open("f.dat", "    1  \" a \"\r\n");
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(Cell(w, 0, 1).data().toString(), QStringLiteral(" a "));
    w->grid()->setFocus();
    w->grid()->setCurrentIndex(Cell(w, 0, 1));
    QTest::keyClick(w->grid(), Qt::Key_F2);
    QVERIFY(QApplication::focusWidget() != w->grid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), w->grid());
    QVERIFY(!w->isWindowModified());
    QVERIFY(!w->sheet().Modified());
  }

  // Enter as in a spreadsheet: the value typed goes into the cell and the cell below becomes
  // current, ready for the next value; Shift+Enter goes up; the last row stays.
  void enterCommitsAndMovesDown() {
    platform::WorksheetWindow* w = Open("g.wme", kMesh);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTableView* grid = w->grid();
    grid->setFocus();
    grid->setCurrentIndex(Cell(w, 0, 1));
    const struct {
      Qt::Key key;
      int row;
      const char* value;
    } typed[] = {{Qt::Key_3, 0, "3"}, {Qt::Key_4, 1, "4"}};
    for (const auto& t : typed) {
      QTest::keyClick(grid, t.key);
      QVERIFY(QApplication::focusWidget() != grid);
      QTest::keyClick(QApplication::focusWidget(), t.row == 0 ? Qt::Key_Return : Qt::Key_Enter);
      QTRY_COMPARE(QApplication::focusWidget(), grid);
      QCOMPARE(Cell(w, t.row, 1).data().toString(), QString::fromUtf8(t.value));
      QCOMPARE(grid->currentIndex(), Cell(w, t.row + 1, 1));
    }
    QVERIFY(w->isWindowModified());
    // Without a value being typed Enter moves too, and stops at the last row.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex(), Cell(w, 2, 1));
    QTest::keyClick(grid, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(grid->currentIndex(), Cell(w, 1, 1));
    QCOMPARE(Cell(w, 1, 1).data().toString(), QStringLiteral("4"));
  }

  void aFileRewrittenMeanwhileIsOnlyReplacedWhenTheUserSaysSo() {
    platform::WorksheetWindow* w = Open("c.ini", " 1 , 20 \r\n");
    QCOMPARE(w->sheet().layout(), platform::WorksheetLayout::CommaSeparated);
    Type(w, 0, 1, "25");
    WriteBytes(dir.file("c.ini"), " 1 , 30 \r\n");
    ui->messageAnswers.push_back(MsgResult::No);
    QVERIFY(!w->Save());
    QCOMPARE(ui->messages.back().buttons, platform::MsgButtons::YesNo);
    QCOMPARE(ReadBytes(dir.file("c.ini")), std::string(" 1 , 30 \r\n"));
    ui->messageAnswers.push_back(MsgResult::Yes);
    QVERIFY(w->Save());
    QCOMPARE(ReadBytes(dir.file("c.ini")), std::string(" 1 , 25 \r\n"));

    // one window per file: opened again, an unchanged review shows the file anew
    WriteBytes(dir.file("c.ini"), " 1 , 40 \r\n");
    QCOMPARE(platform::ShowWorksheetWindow(dir.file("C.INI"), nullptr, resultfiles::WriteTextFile), w);
    QCOMPARE(Cell(w, 0, 1).data().toString(), QStringLiteral("40"));
  }

  void aFileThatCannotBeKeptIsShownReadOnly() {
    platform::WorksheetWindow* w = Open("d.dat", "\x81\x20 1\r\n");
    QVERIFY(!(Cell(w, 0, 1).flags() & Qt::ItemIsEditable));
    QVERIFY(!w->findChild<QAction*>("mnuSave")->isEnabled());
  }

  void aLongLineBesideManyShortOnesOpensAtOnceAndOnlyValuesTakeInput() {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += " 1";
    bytes += "\r\n";
    for (int i = 0; i < 3000; ++i) bytes += "    2\r\n";
    QElapsedTimer clock;
    clock.start();
    platform::WorksheetWindow* w = Open("long.dat", bytes);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY2(clock.elapsed() < 10000, "opening took too long");
    QCOMPARE(w->grid()->model()->columnCount(), 100000);
    QCOMPARE(w->grid()->model()->rowCount(), 3001);

    // A key on a cell the line lacks opens no editor and changes nothing...
    w->grid()->setFocus();
    w->grid()->setCurrentIndex(Cell(w, 1, 3));
    QTest::keyClick(w->grid(), Qt::Key_5);
    QCOMPARE(QApplication::focusWidget(), w->grid());
    QVERIFY(Cell(w, 1, 3).data().toString().isEmpty());
    QVERIFY(!w->isWindowModified());
    // ...while on a value it starts the correction.
    w->grid()->setCurrentIndex(Cell(w, 1, 0));
    QTest::keyClick(w->grid(), Qt::Key_7);
    QVERIFY(QApplication::focusWidget() != w->grid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(Cell(w, 1, 0).data().toString(), QStringLiteral("7"));
    QVERIFY(w->isWindowModified());
    QVERIFY(w->Save());
    std::string expected = bytes;
    expected.replace(200002, 5, "    7");
    QCOMPARE(ReadBytes(dir.file("long.dat")), expected);
  }

  void documentUrls() {
    const std::pair<const char*, QUrl> cases[] = {
        {"https://example.jp/support/index.html", QUrl("https://example.jp/support/index.html")},
        {"mailto:support@example.jp", QUrl("mailto:support@example.jp")},
        {"/tmp/a b#1.wme", QUrl::fromLocalFile("/tmp/a b#1.wme")},
        {"work/wall.wme", QUrl::fromLocalFile(QDir::current().absoluteFilePath("work/wall.wme"))},
        {"www.example.jp", QUrl("http://www.example.jp")},
    };
    for (const auto& [target, url] : cases) QCOMPARE(platform::DocumentUrl(target), url);
    QVERIFY(platform::DocumentUrl("/tmp/a b#1.wme").toLocalFile() == QStringLiteral("/tmp/a b#1.wme"));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestWorksheet test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_worksheet.moc"
