// What every window gets from the desktop: the toolkit's texts in Japanese, the dialog
// keys (Esc, Enter, Ctrl+Tab out of a grid), the file dialog keeping the filter last
// chosen, the help items saying so when nothing can open a page or a mail, and a mesh
// generation that fails reporting no completion and moving the chain on no further.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "app/frmMDImain.h"
#include "editors/block_files.h"
#include "editors/frmBlock.h"
#include "editors/frmCorner.h"
#include "editors/frmDrawArea.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/qt_desktop.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/textfile.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/help.h"
#include "workflow/project_prompt.h"
#include "workflow/qt_window_registry.h"

using workflow::FindOpenWindow;

namespace {

template <class W>
W* OpenAndActivate(QWidget* owner) {
  W* w = workflow::ShowWindow<W>(owner);
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) return nullptr;
  return w;
}

bool Shown(const platform::FakeUI& ui, const std::string& text) {
  for (const auto& m : ui.messages)
    if (m.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

class TestDesktop : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  std::unique_ptr<frmMDImain> main;

 private slots:
  void initTestCase() {
    QVERIFY(platform::InstallJapaneseTranslations(*qApp));
    platform::InstallDialogKeys(*qApp);
  }

  void init() {
    main = testsupport::StartMainWindow();
    ui->messages.clear();
    ui->fileRequests.clear();
  }

  void cleanup() { testsupport::CloseMainWindow(main); }

  void toolkitTextsAreJapanese() {
    QMessageBox question(QMessageBox::Question, QString(), QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No);
    QVERIFY(question.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
    QVERIFY(question.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
    QMessageBox cancel(QMessageBox::Warning, QString(), QStringLiteral("?"), QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(cancel.button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
    // With VARDELO_SCREENSHOT set (run under a real X server), save the question box.
    if (const QByteArray out = qgetenv("VARDELO_SCREENSHOT"); !out.isEmpty()) {
      question.setText(QStringLiteral("変更した値をファイルに保存しますか？"));
      question.show();
      QVERIFY(QTest::qWaitForWindowExposed(&question));
      QVERIFY(question.grab().save(QString::fromLocal8Bit(out)));
    }
    // The platform's own descriptions of its failures.
    QCOMPARE(QString::fromStdString(platform::ErrorDescription(platform::kErrFileNotFound)),
             QStringLiteral("ファイルが見つかりません。"));
  }

  void escapeActsAsCancelAndEnterAsOK() {
    model::Model().BasePath = dir.file("wall");
    auto* block = OpenAndActivate<frmBlock>(main.get());
    QVERIFY(block);
    auto* combo = block->findChild<QComboBox*>("cboRectangular");
    testsupport::Type(combo, "2");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
    QTRY_VERIFY(!FindOpenWindow<frmBlock>());
    QVERIFY(!platform::FileExists(dir.file("wall.wk1")));
    QVERIFY(!FindOpenWindow<frmCorner>());

    // Enter from the count box: the typed count is taken, as a click on OK takes it.
    block = OpenAndActivate<frmBlock>(main.get());
    QVERIFY(block);
    combo = block->findChild<QComboBox*>("cboRectangular");
    testsupport::Type(combo, "2");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(!FindOpenWindow<frmBlock>());
    QCOMPARE(testsupport::ReadBytes(dir.file("wall.wk1")), std::string(" 2 \r\n"));
    QTRY_VERIFY(FindOpenWindow<frmCorner>() != nullptr);
  }

  void controlTabLeavesTheCornerGridForOK() {
    model::ThermalMesh& m = model::Model();
    m.BasePath = dir.file("wall");
    m.MeshBlockCount = 1;
    auto* corner = OpenAndActivate<frmCorner>(main.get());
    QVERIFY(corner);
    platform::FlexGrid* grid = corner->grid(0);
    grid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
    // Ctrl+Tab leaves the grid; plain Tab then walks the buttons, and Ctrl+Shift+Tab comes back.
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    QWidget* next = QApplication::focusWidget();
    QVERIFY(next && next != grid && !grid->isAncestorOf(next));
    auto* ok = corner->findChild<QPushButton*>("cmdOK");
    for (int i = 0; i < 5 && QApplication::focusWidget() != ok; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);  // a grid without the focus: nothing
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != grid && !grid->isAncestorOf(QApplication::focusWidget()));
    // Esc, even from the grid, leaves through キャンセル.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Escape);
    QTRY_VERIFY(!FindOpenWindow<frmCorner>());
  }

  void fileDialogKeepsTheFilterLastChosen() {
    // The user picks the second filter in the "開く" dialog; a prompt with no filter of its
    // own then shows the same list with that choice.
    ui->fileAnswers.push_back(dir.file("wall.txt"));
    ui->fileFilterChoices.push_back(2);
    workflow::FileOpen();
    QCOMPARE(ui->fileRequests.back().filterIndex, 1);
    QCOMPARE(workflow::MainFileDialog().filterIndex, 2);
    model::Model().BasePath.clear();
    ui->fileAnswers.push_back(dir.file("wall.dat"));
    workflow::ProjectFilePrompt("mnuSaveTempDat");
    QCOMPARE(ui->fileRequests.back().filter, std::string(workflow::kInitialFileFilter));
    QCOMPARE(ui->fileRequests.back().filterIndex, 2);
    // A prompt with a filter of its own starts on it.
    model::Model().BasePath.clear();
    ui->fileAnswers.push_back(dir.file("wall.dat"));
    workflow::ProjectFilePrompt("mnuInitialTemp");
    QCOMPARE(ui->fileRequests.back().filterIndex, 1);
  }

  void helpSaysSoWhenNothingOpensAPageOrAMail() {
    ui->documentOpenerFound = false;
    workflow::OpenSupportWebPage();
    workflow::OpenSupportMail();
    ui->documentOpenerFound = true;
    QCOMPARE(ui->messages.size(), std::size_t{2});
    QVERIFY(Shown(*ui, workflow::kNoWebBrowser) && Shown(*ui, workflow::kSupportWebPage));
    QVERIFY(Shown(*ui, workflow::kNoMailProgram) && Shown(*ui, workflow::kSupportMailAddress));
    workflow::OpenSupportWebPage();
    QCOMPARE(ui->messages.size(), std::size_t{2});
  }

  void failedGenerationReportsNoCompletionAndDoesNotAdvance() {
    ui->fileAnswers.push_back(dir.file("wall.dat"));
    main->mnuFileNew_Click();
    QVERIFY(!main->menuAction("mnuInitialTemp")->isEnabled());
    model::ThermalMesh& m = model::Model();
    m.MeshBlockCount = 1;
    const double corners[4][2] = {{0, 0}, {4000, 0}, {4000, 1000}, {0, 1000}};
    m.BlockCornerPoint.ReDim(1, 4, 2);
    for (int c = 1; c <= 4; ++c) {
      m.BlockCornerPoint(1, c, 1) = corners[c - 1][0];
      m.BlockCornerPoint(1, c, 2) = corners[c - 1][1];
    }
    editors::WriteBlockCorners();
    auto* area = OpenAndActivate<frmDrawArea>(main.get());
    QVERIFY(area);
    ui->messages.clear();
    area->findChild<QAction*>("MeshGene")->trigger();
    QVERIFY(Shown(*ui, "ブロック1のＸ方向とＹ方向が分割されていません。"));
    QVERIFY(!Shown(*ui, "メッシュ分割完了"));
    QVERIFY(!Shown(*ui, "座標の値が不正です"));
    QCOMPARE(area->MeshGenerated(), int16_t{0});
    QVERIFY(!platform::FileExists(dir.file("wall.wme")));
    // "終了" tries again, refuses again and stays.
    area->findChild<QAction*>("MeshEnd")->trigger();
    QVERIFY(FindOpenWindow<frmDrawArea>() == area);
    QVERIFY(!main->menuAction("mnuInitialTemp")->isEnabled());
  }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
