// The hybrid method's two dialogs driven through their controls: the defaults and texts
// they open with, cell editing, the checks of their saves, the file each writes with the
// other's section carried over, the rebar dialog from the control dialog's button and from
// the CP mesh window, and the bar view of the node picker.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "histories/frmNodeSelect.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_desktop.h"
#include "platform/qt_gridcelleditor.h"
#include "resultfiles/text_writer.h"
#include "stressinput/frmCPM.h"
#include "stressinput/frmHyBarProp.h"
#include "stressinput/frmHybridCP_Control.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

using testsupport::Click;
using testsupport::Get;
using testsupport::TypeIntoCell;
using workflow::FindOpenWindow;

namespace {

// With VARDELO_SCREENSHOT_DIR set (run under a real X server), windows are saved there.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("VARDELO_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromUtf8(name) + ".png");
}

QString Box(QWidget* w, const char* name) { return Get<QLineEdit>(w, QString::fromUtf8(name))->text(); }

// One lift over two elements and two bars, as the region exporter and the CP mesh window
// leave them.
void WriteRegion(const std::string& base) {
  resultfiles::WriteTextFile(base + ".cm",
                             "    1   11\r\n   11\r\n    6    2\r\n"
                             "    1       0.0       0.0\r\n    2     500.0       0.0\r\n    3    1000.0       0.0\r\n"
                             "    4       0.0     500.0\r\n    5     500.0     500.0\r\n    6    1000.0     500.0\r\n"
                             "    1    1    2    5    4    1\r\n    2    2    3    6    5    1\r\n");
  std::string ages;
  for (int k = 1; k <= 11; ++k) ages += std::to_string(k) + ".000\r\n";
  resultfiles::WriteTextFile(base + ".-pt", ages);
  resultfiles::WriteTextFile(base + ".bar",
                             "    1     250.0     100.0     286.5\r\n    2     750.0     100.0     286.5\r\n");
}

// Worked out by hand from the columns of the file (see the core test).
const std::string kDefaultSectionA3 =
    "  5000.000         5\r\n       200\r\n  1000.000      2.00     10.00\r\n    1    3\r\n     0.200\r\n";

}  // namespace

class TestHybridDialogs : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;

  std::string File(const char* ext) const { return dir->file("wall") + ext; }
  QString Message(std::size_t i) { return QString::fromStdString(ui->messages.at(i).text); }

 private slots:
  void initTestCase() { platform::InstallDialogKeys(*qApp); }

  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    model::ThermalMesh& m = model::Model();
    m.BasePath = File("");
    m.LiftCount = 3;
    m.BarCount = 12;
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseTopLevelWindows();
    QTRY_VERIFY(!FindOpenWindow<frmHybridCP_Control>());
    QTRY_VERIFY(!FindOpenWindow<frmHyBarProp>());
    dir.reset();
  }

  void controlDialogOpensWithTheDefaultsAndSavesSectionA() {
    QPointer<frmHybridCP_Control> w = frmHybridCP_Control::Open(nullptr);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("ﾊｲﾌﾞﾘｯﾄﾞ法用ﾃﾞｰﾀ設定"));
    QCOMPARE(Box(w, "txtNagate"), QStringLiteral("5000.0"));
    QCOMPARE(Box(w, "txtBunkatu"), QStringLiteral("5"));
    QCOMPARE(Box(w, "txtMaxIter"), QStringLiteral("200"));
    QCOMPARE(Box(w, "txtEjoint"), QStringLiteral("1000.0"));
    QCOMPARE(Box(w, "txtAlpha2"), QStringLiteral("2.0"));
    QCOMPARE(Box(w, "txtAlpha3"), QStringLiteral("10.0"));
    QCOMPARE(Get<QLabel>(w, "Label5")->text(),
             QStringLiteral("注意）最終ﾘﾌﾄNOが最大ﾘﾌﾄ数[ 3]となるまで記入が必要！！"));
    QCOMPARE(Get<QPushButton>(w, "cmdHyBar")->text(), QStringLiteral("鉄筋別材料ﾊﾟﾗﾒｰﾀ"));
    platform::FlexGrid* g = w->grid();
    QCOMPARE(g->Rows(), 51);
    QCOMPARE(g->Cols(), 4);
    // Twips to pixels (15 to one), rounded: 500 and 1000 twips.
    QCOMPARE(g->columnWidth(0), 33);
    QCOMPARE(g->columnWidth(2), 67);
    QCOMPARE(g->TextMatrix(0, 3), QStringLiteral("ﾎﾟｱｿﾝ比"));
    QCOMPARE(g->TextMatrix(50, 0), QStringLiteral(" 50"));
    QCOMPARE(g->TextMatrix(1, 1), QStringLiteral(" 1"));
    QCOMPARE(g->TextMatrix(1, 2), QStringLiteral(" 3"));
    QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("     0.200"));
    QCOMPARE(g->TextMatrix(2, 1), QString());
    QCOMPARE(g->Row(), 1);
    QCOMPARE(g->Col(), 1);
    Shot(w, "hybrid_control");

    // Lift numbers are whole, ratios take three decimals.
    TypeIntoCell(g, w->cellEditor(), 1, 2, QStringLiteral("1.4"));
    QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("1"));
    TypeIntoCell(g, w->cellEditor(), 2, 1, QStringLiteral("2"));
    TypeIntoCell(g, w->cellEditor(), 2, 2, QStringLiteral("2.6"));
    QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("3"));
    TypeIntoCell(g, w->cellEditor(), 2, 3, QStringLiteral("0.1875"));
    QCOMPARE(g->TextMatrix(2, 3), QStringLiteral("0.188"));
    QVERIFY(ui->messages.empty());

    // A table ending below the last lift is refused; the dialog stays as typed.
    TypeIntoCell(g, w->cellEditor(), 2, 2, QStringLiteral("2"));
    Click(w, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(Message(0), QStringLiteral("最終ﾘﾌﾄNO( 3)の設定が見つかりません。データを正しく設定して下さい"));
    QCOMPARE(w->SaveFailed, 1);
    QVERIFY(FindOpenWindow<frmHybridCP_Control>());
    QVERIFY(!std::filesystem::exists(File(".par")));

    TypeIntoCell(g, w->cellEditor(), 2, 2, QStringLiteral("3"));
    testsupport::Type(Get<QLineEdit>(w, "txtNagate"), QStringLiteral("4500"));
    Click(w, "cmdOK");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(testsupport::ReadBytes(File(".par")),
             std::string("  4500.000         5\r\n       200\r\n  1000.000      2.00     10.00\r\n"
                         "    1    1\r\n     0.200\r\n    2    3\r\n     0.188\r\n"));
    QCOMPARE(model::Model().HybridHalfLength, 4500.0);

    // Opened again: the file's values in the blank-led form; Cancel writes nothing.
    w = frmHybridCP_Control::Open(nullptr);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(Box(w, "txtNagate"), QStringLiteral(" 4500"));
    QCOMPARE(Box(w, "txtAlpha2"), QStringLiteral(" 2"));
    QCOMPARE(w->grid()->TextMatrix(2, 2), QStringLiteral(" 3"));
    QCOMPARE(w->grid()->TextMatrix(2, 3), QStringLiteral("     0.188"));
    const std::string before = testsupport::ReadBytes(File(".par"));
    testsupport::Type(Get<QLineEdit>(w, "txtNagate"), QStringLiteral("1"));
    Click(w, "cmdCancel");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(testsupport::ReadBytes(File(".par")), before);
  }

  void rebarDialogFromTheControlDialogKeepsSectionA() {
    QPointer<frmHybridCP_Control> c = frmHybridCP_Control::Open(nullptr);
    QVERIFY(QTest::qWaitForWindowActive(c));
    Click(c, "cmdHyBar");  // saves, then opens the rebar dialog beside it
    QPointer<frmHyBarProp> b = testsupport::WaitAndActivate<frmHyBarProp>();
    QVERIFY(b);
    QVERIFY(FindOpenWindow<frmHybridCP_Control>());
    QCOMPARE(testsupport::ReadBytes(File(".par")), kDefaultSectionA3);

    QCOMPARE(b->windowTitle(), QStringLiteral("ﾊｲﾌﾞﾘｯﾄﾞ法での鉄筋材料ﾊﾟﾗﾒｰﾀの設定"));
    QCOMPARE(Get<QLabel>(b, "Label5")->text(),
             QStringLiteral("注意）終了鉄筋NOが最大鉄筋番号[ 12]となるまで記入が必要！！"));
    QCOMPARE(Get<QPushButton>(b, "Command1")->text(), QStringLiteral("鉄筋番号-確認画面"));
    platform::FlexGrid* g = b->grid();
    QCOMPARE(g->Rows(), 151);
    QCOMPARE(g->Cols(), 9);
    QCOMPARE(g->TextMatrix(0, 3), QStringLiteral("σy[N/mm2]"));
    QCOMPARE(g->TextMatrix(0, 8), QStringLiteral("Ｃoe2"));
    QCOMPARE(g->TextMatrix(150, 0), QStringLiteral(" 150"));
    const QStringList row1 = {" 1",         " 12",        "   345.000", "     0.005",
                              "     5.000", "     1.000", "     1.500", "     2.000"};
    for (int col = 1; col <= 8; ++col) QCOMPARE(g->TextMatrix(1, col), row1[col - 1]);
    Shot(b, "hybrid_rebar");

    TypeIntoCell(g, b->cellEditor(), 1, 2, QStringLiteral("5"));
    TypeIntoCell(g, b->cellEditor(), 2, 1, QStringLiteral("6"));
    TypeIntoCell(g, b->cellEditor(), 2, 2, QStringLiteral("11.6"));
    QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("12"));
    for (int col = 3; col <= 8; ++col) TypeIntoCell(g, b->cellEditor(), 2, col, QStringLiteral("1.2345"));
    QCOMPARE(g->TextMatrix(2, 8), QStringLiteral("1.235"));  // half away from zero
    QVERIFY(ui->messages.empty());

    // The control dialog saves again while the rebar dialog is open: its newer section A is
    // what the rebar dialog writes back.
    testsupport::Type(Get<QLineEdit>(c, "txtMaxIter"), QStringLiteral("300"));
    Click(c, "cmdOK");
    QTRY_VERIFY(c.isNull());
    QVERIFY(FindOpenWindow<frmHyBarProp>());
    Click(b, "cmdOK");
    QTRY_VERIFY(b.isNull());
    QVERIFY(ui->messages.empty());
    QCOMPARE(testsupport::ReadBytes(File(".par")),
             std::string("  5000.000         5\r\n       300\r\n  1000.000      2.00     10.00\r\n    1    3\r\n"
                         "     0.200\r\n"
                         "    1    5\r\n   345.000     0.005     5.000     1.000     1.500     2.000\r\n"
                         "    6   12\r\n     1.235     1.235     1.235     1.235     1.235     1.235\r\n"));
  }

  void rebarDialogRefusalsAndFailuresKeepItOpen() {
    QPointer<frmHyBarProp> b = frmHyBarProp::Open(nullptr);
    QVERIFY(QTest::qWaitForWindowActive(b));
    platform::FlexGrid* g = b->grid();
    TypeIntoCell(g, b->cellEditor(), 1, 2, QStringLiteral("11"));
    Click(b, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(Message(0), QStringLiteral("最終鉄筋NO( 12)の設定が見つかりません。鉄筋データを正しく設定して下さい"));
    QVERIFY(FindOpenWindow<frmHyBarProp>());
    QVERIFY(!std::filesystem::exists(File(".par")));

    // A ".par" that may not be replaced: the error box, the old file whole.
    TypeIntoCell(g, b->cellEditor(), 1, 2, QStringLiteral("12"));
    resultfiles::WriteTextFile(File(".par"), kDefaultSectionA3);
    std::filesystem::permissions(File(".par"), std::filesystem::perms::owner_read);
    Click(b, "cmdOK");
    QCOMPARE(ui->messages.size(), std::size_t{2});
    QVERIFY(Message(1).startsWith(QStringLiteral("Error Number =  70\r")));
    QVERIFY(FindOpenWindow<frmHyBarProp>());
    QCOMPARE(testsupport::ReadBytes(File(".par")), kDefaultSectionA3);
    Click(b, "cmdCancel");
    QTRY_VERIFY(b.isNull());
  }

  void barNumbersAreShownInTheNodePicker() {
    WriteRegion(File(""));
    QPointer<frmHyBarProp> b = frmHyBarProp::Open(nullptr);
    QVERIFY(QTest::qWaitForWindowActive(b));
    Click(b, "Command1");
    QCOMPARE(model::Model().HistoryMode, std::string("HybridSteelDraw"));
    frmNodeSelect* p = testsupport::WaitForWindow<frmNodeSelect>();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QStringLiteral("鉄筋番号確認画面"));
    QVERIFY(ui->messages.empty());
    // The view belongs to the dialog that opened it: it stays above it and goes with it.
    QCOMPARE(p->parentWidget(), static_cast<QWidget*>(b.data()));
    QVERIFY(p->isWindow());
    QPointer<frmNodeSelect> view = p;
    b->close();
    QTRY_VERIFY(view.isNull());
  }

  void cpMeshWindowOpensTheRebarDialog() {
    WriteRegion(File(""));
    model::ThermalMesh& m = model::Model();
    m.BarCount = 0;
    m.InputMode = "ReinforcingBar";
    frmCPM* w = frmCPM::Open(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->popupItem("mnuHyBarProp")->isEnabled());
    w->popupItem("mnuHyBarProp")->trigger();
    frmHyBarProp* b = testsupport::WaitForWindow<frmHyBarProp>();
    QVERIFY(b);
    QCOMPARE(b->grid()->TextMatrix(1, 2), QStringLiteral(" 2"));  // the bars of ".bar"
  }
};

QTEST_MAIN(TestHybridDialogs)
#include "tst_hybrid_dialogs.moc"
