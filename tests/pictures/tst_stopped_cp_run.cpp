// A CP run that stops at a crack keeps the results up to the stop. A user opens them as
// any other: 解析結果 → ＣＰひび割れ幅解析 → 応力分布（色） shows the steps the run kept,
// without a box, and the step dialog offers only those; the concrete-stress graph reads the
// same set. Files cut inside a record, or one file shorter than the others, are damaged and
// keep their box.
#include <QColor>
#include <QtTest>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frmMDImain.h"
#include "editors/drawing.h"
#include "editors/qt_mesh_canvas.h"
#include "histories/frmTimeHistory.h"
#include "histories/qt_history_menu.h"
#include "model/model.h"
#include "pictures/Pic.h"
#include "pictures/frmStepSelect.h"
#include "pictures/picture_state.h"
#include "pictures/qt_picture_menu.h"
#include "pictures/stopped_cp_run.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

using testsupport::WaitForWindow;
using workflow::FindOpenWindow;

namespace {

constexpr const char* kHistories[] = {".pst", ".pci", ".pss", ".pwd"};

// How a row's project is made from a run's files.
enum class Cut {
  None,             // as the run left them
  WholeRows,        // the first `rows` rows of every history file kept
  StressInsideRow,  // ".pst" cut in the middle of row `rows` + 1, the others kept whole
  StressAlone,      // ".pst" alone cut to its first `rows` rows
};

// The first `rows` lines of a file of CRLF lines, and `extra` bytes of the next.
std::string FirstRows(const std::string& bytes, int rows, std::size_t extra = 0) {
  std::size_t end = 0;
  for (int i = 0; i < rows; ++i) end = bytes.find("\r\n", end) + 2;
  return bytes.substr(0, end + extra);
}

std::string Title(const editors::DrawList& list) {
  for (const editors::DrawCommand& c : list.Commands())
    if (c.kind == editors::DrawCommand::Kind::Text) return c.text;
  return {};
}

std::string StepTitle(int step) { return "Step No.=" + std::string(step < 10 ? "   " : "  ") + std::to_string(step); }

}  // namespace

class TestStoppedCPRun : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  // The projects as the two runs of the same slab left them: stopped at the crack of step
  // 5, and finished (every crack declined).
  std::unique_ptr<testsupport::TempDir> runs;
  std::unique_ptr<testsupport::TempDir> dir;
  std::unique_ptr<frmMDImain> main;

  std::string Base() const { return dir->file("slab"); }
  std::string RunBase(const std::string& run) const { return runs->file(run); }

  // The project of a run copied under Base(), its history files cut as the row says.
  void MakeProject(const std::string& run, Cut cut, int rows) {
    for (const auto& f : std::filesystem::directory_iterator(runs->path())) {
      const std::string name = f.path().filename().string();
      if (name.rfind(run + ".", 0) != 0) continue;
      std::filesystem::copy_file(f.path(), Base() + name.substr(run.size()),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    for (const char* ext : kHistories) {
      const std::string bytes = testsupport::ReadBytes(Base() + ext);
      const bool stress = std::string(ext) == ".pst";
      if (cut == Cut::WholeRows || (cut == Cut::StressAlone && stress))
        testsupport::WriteBytes(Base() + ext, FirstRows(bytes, rows));
      if (cut == Cut::StressInsideRow && stress) testsupport::WriteBytes(Base() + ext, FirstRows(bytes, rows, 27));
    }
  }

  bool Shown(const std::string& text) {
    for (const platform::ShownMessage& m : ui->messages)
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }
  // The middle of element e (1 below, 2 above; each 1000 x 500 mm).
  static QColor ElementColour(Pic* w, int e) {
    const QPointF p = w->canvas()->toPixels(500, 500.0 * (e - 1) + 250);
    return w->canvas()->image().pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
  }

 private slots:
  void initTestCase() {
    runs = std::make_unique<testsupport::TempDir>();
    cp::CPRunOutcome outcome{};
    const std::vector<std::string> boxes = stoppedcp::MakeProject(RunBase("stopped"), outcome);
    QCOMPARE(outcome, cp::CPRunOutcome::Stopped);
    QVERIFY(!boxes.empty());
    QVERIFY(boxes.back().find("この解析の結果ファイルには、中止までの結果が保存されています。") != std::string::npos);
    stoppedcp::MakeProject(RunBase("finished"), outcome, false);
    QCOMPARE(outcome, cp::CPRunOutcome::Finished);
    // The region's first step, for the step dialog's dates.
    for (const char* run : {"stopped", "finished"})
      testsupport::WriteBytes(RunBase(run) + ".csp", "    8\r\n    0       0.0  2026   1   1   0\r\n");
  }

  void cleanupTestCase() { runs.reset(); }

  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    main = testsupport::StartMainWindow();
    pictures::ConnectPictureMenus(*main);
    histories::ConnectHistoryMenus(*main);
    pictures::ResetPictureState();
    model::Model().BasePath = Base();
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void stressPictureAndGraphOfTheResultsKept_data() {
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lastStep");     // the last step shown and offered
    QTest::addColumn<QString>("box");      // the file a box names, or empty for none
    QTest::addColumn<QColor>("lastCell");  // both elements at the last step
    // Stresses of 0.4 N/mm² a step from step 2 give the range 0..2 (bands of 0.5): 1.6 at
    // step 5 is 0.1 into the fourth band (yellow to red), green 255 x 0.8 = 204; 1.2 at step
    // 4 0.2 into the third (green to yellow), red 255 x 0.4 = 102.
    QTest::newRow("the run stopped at its crack")
        << "stopped" << int(Cut::None) << 0 << 5 << QString() << QColor(255, 204, 0);
    QTest::newRow("whole rows cut off a finished run")
        << "finished" << int(Cut::WholeRows) << 3 << 4 << QString() << QColor(102, 255, 0);
    QTest::newRow("the stresses cut inside a row")
        << "finished" << int(Cut::StressInsideRow) << 3 << 4 << "slab.pst" << QColor(102, 255, 0);
    QTest::newRow("the stresses alone a row short")
        << "stopped" << int(Cut::StressAlone) << 3 << 4 << "slab.pst" << QColor(102, 255, 0);
  }

  void stressPictureAndGraphOfTheResultsKept() {
    QFETCH(QString, run);
    QFETCH(int, cut);
    QFETCH(int, rows);
    QFETCH(int, lastStep);
    QFETCH(QString, box);
    QFETCH(QColor, lastCell);
    MakeProject(run.toStdString(), static_cast<Cut>(cut), rows);

    // A step left over from a longer set is drawn as the last step read.
    pictures::PictureState().PictureStep = 8;
    testsupport::ChooseMenuItem(*main, "mnuCPMStressContour");
    Pic* w = WaitForWindow<Pic>();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (box.isEmpty()) {
      QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
    } else {
      QCOMPARE(ui->messages.size(), std::size_t(1));
      QVERIFY(Shown("Error Number =  62"));
      QVERIFY(Shown(box.toStdString()));
    }
    QCOMPARE(w->windowTitle(), QStringLiteral("ＣＰ法応力解析　応力分布（色）"));
    QCOMPARE(Title(w->lastPicture()), StepTitle(lastStep));
    QCOMPARE(ElementColour(w, 1), lastCell);
    QCOMPARE(ElementColour(w, 2), lastCell);

    // The step dialog offers steps 0..lastStep, and draws the one chosen.
    w->item(QStringLiteral("mnuStepSelect"))->trigger();
    QPointer<frmStepSelect> s = w->stepDialog();
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QCOMPARE(s->grid()->Rows(), lastStep + 2);
    s->grid()->SetCurrentCell(2 + 1, 1);
    testsupport::Click(s, QStringLiteral("cndOK"));
    QCOMPARE(Title(w->lastPicture()), StepTitle(2));
    // 0.4 at step 2: 0.8 into the first band (blue to cyan), green 255 x 0.8 = 204.
    QCOMPARE(ElementColour(w, 1), QColor(0, 204, 255));
    w->close();

    // The concrete-stress graph reads the four files in step: a window on the records
    // kept, or the damaged file's box and no window.
    ui->messages.clear();
    testsupport::ChooseMenuItem(*main, "mnuCPMStressTimeHistory");
    if (box.isEmpty()) {
      frmTimeHistory* g = WaitForWindow<frmTimeHistory>();
      QVERIFY(g);
      QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
      QVERIFY(g->data().Complete);
      QCOMPARE(int(g->data().StepCount), lastStep - 1);  // a record for every step from step 2
      g->close();
    } else {
      QTest::qWait(50);
      QVERIFY(!FindOpenWindow<frmTimeHistory>());
      QVERIFY(Shown(box.toStdString()));
    }
  }

  // A user who has just started the program chooses each of the run's pictures and graphs
  // and picks its file in the dialog: each opens (a picture on its first step) on the steps
  // kept, and no box comes.
  void everyPictureOfTheStoppedRunAsANewUserOpensIt_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("graph");
    QTest::newRow("応力分布（色）") << "mnuCPMStressContour"
                                    << "slab.pst" << false;
    QTest::newRow("ひび割れ指数分布（色）") << "mnuCPMStressCrackIndexContour"
                                            << "slab.pci" << false;
    QTest::newRow("コンクリート応力") << "mnuCPMStressTimeHistory"
                                      << "slab.pst" << true;
    QTest::newRow("鉄筋応力") << "mnuCPMSteelTimeHistory"
                              << "slab.pss" << true;
    QTest::newRow("ひび割れ指数") << "mnuCPMStressCrackIndex"
                                  << "slab.pci" << true;
    QTest::newRow("ひび割れ幅") << "mnuCPMStressCrackWidth"
                                << "slab.pwd" << true;
  }

  void everyPictureOfTheStoppedRunAsANewUserOpensIt() {
    QFETCH(QString, item);
    QFETCH(QString, file);
    QFETCH(bool, graph);
    MakeProject("stopped", Cut::None, 0);
    model::Model().BasePath.clear();
    ui->fileAnswers.push_back(dir->file(file.toStdString()));
    testsupport::ChooseMenuItem(*main, item.toUtf8().constData());
    QCOMPARE(model::Model().BasePath, Base());
    if (graph) {
      frmTimeHistory* g = WaitForWindow<frmTimeHistory>();
      QVERIFY(g);
      QVERIFY(g->data().Complete);
      QCOMPARE(int(g->data().StepCount), stoppedcp::kLastStepKept - 1);
      g->close();
    } else {
      Pic* w = WaitForWindow<Pic>();
      QVERIFY(w);
      QVERIFY(QTest::qWaitForWindowExposed(w));
      QCOMPARE(Title(w->lastPicture()), StepTitle(0));
      // The step dialog offers the steps kept, and draws the last of them.
      w->item(QStringLiteral("mnuStepSelect"))->trigger();
      QPointer<frmStepSelect> s = w->stepDialog();
      QVERIFY(s);
      QVERIFY(QTest::qWaitForWindowExposed(s));
      QCOMPARE(s->grid()->Rows(), stoppedcp::kLastStepKept + 2);
      s->grid()->SetCurrentCell(stoppedcp::kLastStepKept + 1, 1);
      testsupport::Click(s, QStringLiteral("cndOK"));
      QCOMPARE(Title(w->lastPicture()), StepTitle(stoppedcp::kLastStepKept));
      w->close();
    }
    QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
  }
};

QTEST_MAIN(TestStoppedCPRun)
#include "tst_stopped_cp_run.moc"
