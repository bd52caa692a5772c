// The heat-transfer edge editor driven from the main window's "熱伝達境界" over the generated
// two-block wall (a foundation of 4000 x 1000, existing concrete, elements 1..8; a wall of
// 1000 x 2000 on it in two lifts, elements 9, 10 and 11, 12), with the step calendar of the
// lifts placed on 10 and 20 May 2004 and the analysis ending on 10 June: sides picked with the
// rubber band, handed to the coefficient dialog, lift by lift to the heat-transfer file.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QtTest>
#include <filesystem>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "conditions/frmConductIn.h"
#include "editors/block_files.h"
#include "editors/frmConductivity.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/section_fixture.h"
#include "model/model.h"
#include "model/section_mesh.h"
#include "model/time_steps.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using testsupport::Activate;
using testsupport::Choose;
using testsupport::Drag;
using testsupport::RightClick;
using testsupport::WaitForWindow;
using testsupport::XY;
using workflow::FindOpenWindow;

namespace {

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kCyan = 0x00FFFF;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kYellow = 0xFFFF00;

// A record line of the heat-transfer file, composed here from its fields.
std::string Record(int e, int a, int b, int s2, int s3, const char* c1, const char* c2, const char* c3) {
  auto field = [](const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
  };
  std::string line;
  for (int v : {e, a, b, s2, s3}) line += field(std::to_string(v), 6);
  for (const char* c : {c1, c2, c3}) line += field(c, 15);
  return line + "\r\n";
}

}  // namespace

class TestConductivity : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir->file(std::string("wall") + ext); }

  QColor Pixel(frmConductivity* w, XY at) const {
    return w->canvas()->image().pixelColor(w->canvas()->toPixels(at.x, at.y).toPoint());
  }

  // The colours within a pixel of a point, where a thin line may fall either side.
  QSet<QRgb> Around(frmConductivity* w, XY at) const {
    const QImage& image = w->canvas()->image();
    const QPoint p = w->canvas()->toPixels(at.x, at.y).toPoint();
    QSet<QRgb> colours;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) colours.insert(image.pixel(p + QPoint(dx, dy)) & 0xFFFFFF);
    return colours;
  }

  std::vector<int> Picked() const { return editorstest::PickedEdgeElements(); }

  bool PickEmpty() const {
    const model::ThermalMesh& m = model::Model();
    for (int e = 1; e <= m.ElementCount; ++e)
      if (m.EdgeSelected(e, 0) != 0) return false;
    return true;
  }

  frmConductivity* OpenFromMenu() {
    testsupport::ChooseMenuItem(*main, "mnuThermalConductivity");
    return testsupport::WaitAndActivate<frmConductivity>();
  }

  frmConductIn* HandOver(frmConductivity* w) { return testsupport::FromPopup<frmConductIn>(w, "mnuConductivity"); }

  bool Enabled(const char* item) const { return main->menuAction(QString::fromUtf8(item))->isEnabled(); }

  int Node(int e, int k) const { return model::Model().ElementNodes(e, k); }

 private slots:
  void initTestCase() { ApplyApplicationFont(*qApp); }

  void init() {
    main = testsupport::StartMainWindow();
    dir = std::make_unique<testsupport::TempDir>();
    // mesh, lifts and steps as the earlier items of the chain leave them
    model::ThermalMesh& m = model::Model();
    m.BasePath = File("");
    editorstest::WallSections();
    model::GenerateSectionMesh();
    editors::WriteBlockCorners();
    for (int e = 1; e <= m.ElementCount; ++e) m.ElementLiftNo(e) = static_cast<int16_t>(e <= 8 ? 0 : e <= 10 ? 1 : 2);
    m.LiftCount = 2;
    const double placed[2][3] = {{2004, 5, 10}, {2004, 5, 20}};
    for (int l = 1; l <= 2; ++l)
      for (int k = 1; k <= 3; ++k) m.LiftData(l, k) = placed[l - 1][k - 1];
    m.StepMode = 0;
    QVERIFY(model::CreateTimeSteps(platform::DateSerial(2004, 6, 10)));
    workflow::ApplyStepChain(workflow::StepWriter::AmbientListAccepted);
    // the editor is to load every one of these itself
    m.ElementCount = 0;
    m.LiftCount = 0;
    m.MeshBlockCount = 0;
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void theEdgesFromTheMenuToTheFile() {
    QVERIFY(!Enabled("mnuTemperatureRise"));
    frmConductivity* w = OpenFromMenu();
    QVERIFY(w);
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.ElementCount, int16_t{12});
    QCOMPARE(m.LiftCount, int16_t{2});
    QCOMPARE(m.MeshBlockCount, int16_t{2});
    QCOMPARE(m.BoundaryLift, int16_t{1});
    QCOMPARE(w->windowTitle(), QStringLiteral("第 1 リフト　熱伝達率の入力"));
    QCOMPARE(RightClick(w), (QStringList{"mnuConductivity", "Line1", "mnuNextLift2", "Line2", "mnuZoom"}));
    // lift 0 white, lift 1 cyan, lift 2 not yet there
    QVERIFY(Around(w, {1000, 0}).contains(kWhite));
    QVERIFY(Around(w, {2500, 1500}).contains(kCyan));
    QCOMPARE(Around(w, {2500, 2500}), QSet<QRgb>{0});

    // ---- lift 1: the left side of the wall
    Drag(w, {1400, 900}, {1600, 2100});
    QCOMPARE(Picked(), std::vector<int>{9});
    QCOMPARE(Pixel(w, {1500, 1500}), QColor(255, 255, 0));
    frmConductIn* d = HandOver(w);
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("第 1 リフト　熱伝達率の入力"));
    QCOMPARE(d->findChild<QLineEdit*>("txtStart")->text(), QStringLiteral("2004年5月10日"));
    QCOMPARE(d->findChild<QLineEdit*>("txtEnd")->text(), QStringLiteral("2004年5月20日"));
    QCOMPARE(d->findChild<QDateEdit*>("DTPicker2ndHeatTrans")->date(), QDate(2004, 5, 10));

    // the editor gets the focus back and redraws: its pick is gone, the side is green...
    Activate(w);
    QVERIFY(PickEmpty());
    QCOMPARE(Pixel(w, {1500, 1500}), QColor(0, 255, 0));
    // ...and the dialog still stores the side it was handed
    Activate(d);
    Choose(d->cboConductivity(0), QStringLiteral("コンクリ－ト露出面"));
    QCOMPARE(d->txtConductivity(0)->text(), QStringLiteral("14"));
    Choose(d->cboConductivity(1), QStringLiteral("養生マット"));
    QCOMPARE(d->txtConductivity(1)->text(), QStringLiteral("5"));
    Choose(d->cboConductivity(1), QStringLiteral("マニュアル入力"));
    QCOMPARE(d->txtConductivity(1)->text(), QStringLiteral("5"));
    QCOMPARE(d->focusWidget(), d->txtConductivity(1));
    // period 2 from 11 May: steps at 1, 3, 6, 9, 12, 18 hours, then 24 hours = step 7
    d->findChild<QDateEdit*>("DTPicker2ndHeatTrans")->setDate(QDate(2004, 5, 11));
    testsupport::Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmConductIn>());
    QCOMPARE(m.BoundaryEdgeCount(1), int16_t{1});
    const std::string lift1 = Record(9, Node(9, 1), Node(9, 4), 7, 9999, "14.0000", "5.0000", "0.0000");

    // ---- lift 2: the top of the wall
    Activate(w);
    w->findChild<QAction*>("mnuNextLift1")->trigger();
    QCOMPARE(m.BoundaryLift, int16_t{2});
    QCOMPARE(w->windowTitle(), QStringLiteral("第 2 リフト　熱伝達率の入力"));
    QVERIFY(!Around(w, {1500, 1500}).contains(kGreen));  // the marks of lift 1 are gone
    QVERIFY(Around(w, {1500, 1500}).contains(kCyan));
    QVERIFY(Around(w, {2500, 2500}).contains(kWhite));
    Drag(w, {1400, 2900}, {2600, 3100});
    QCOMPARE(Picked(), (std::vector<int>{11, 12}));
    d = HandOver(w);
    QVERIFY(d);
    QCOMPARE(d->findChild<QLineEdit*>("txtEnd")->text(), QStringLiteral("2004年6月10日"));
    QTest::keyClicks(d->txtConductivity(0), "6");
    testsupport::Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmConductIn>());
    QCOMPARE(m.BoundaryEdgeCount(2), int16_t{2});

    // ---- past the last lift: the file, the next item, the view restored
    Activate(w);
    model::Model().ViewWidthFactor = 0.65f;
    w->popupItem("mnuNextLift2")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmConductivity>());
    QCOMPARE(model::Model().ViewWidthFactor, 1.3f);
    QVERIFY(Enabled("mnuTemperatureRise"));
    const std::string lift2 = Record(11, Node(11, 3), Node(11, 4), 9999, 9999, "6.0000", "0.0000", "0.0000") +
                              Record(12, Node(12, 3), Node(12, 4), 9999, 9999, "6.0000", "0.0000", "0.0000");
    QCOMPARE(platform::ReadTextFile(File(".wk7")), " 1 \r\n" + lift1 + " 2 \r\n" + lift2);

    // opened again, the editor starts from empty tables
    w = OpenFromMenu();
    QVERIFY(w);
    QCOMPARE(m.BoundaryEdgeCount(1), int16_t{0});
    w->findChild<QAction*>("mnuEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmConductivity>());
    QCOMPARE(platform::ReadTextFile(File(".wk7")), std::string(" 0 \r\n 0 \r\n"));
  }

  // The hand-over chosen in the pop-up itself takes the pick the band made.
  void theHandOverThroughThePopup() {
    frmConductivity* w = OpenFromMenu();
    QVERIFY(w);
    Drag(w, {1400, 900}, {1600, 2100});
    testsupport::ClickAt(w->canvas(), Qt::RightButton, w->canvas()->toPixels(1500, 1500));
    QMenu* popup = w->popupMenu();
    QTRY_VERIFY(popup->isVisible());
    QTest::qWait(50);
    QAction* item = w->popupItem("mnuConductivity");
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
    frmConductIn* d = WaitForWindow<frmConductIn>();
    QVERIFY(d);
    QCOMPARE(d->pick().sides.size(), std::size_t{1});
    QCOMPARE(model::Model().EdgeMark(9, 4), int16_t{1});
  }

  // A click without a drag picks nothing; a band across an element drops the whole pick.
  void aClickOrACrossingBandPicksNothing() {
    frmConductivity* w = OpenFromMenu();
    QVERIFY(w);
    Drag(w, {1400, 900}, {1600, 2100});
    QCOMPARE(Picked(), std::vector<int>{9});
    testsupport::ClickAt(w->canvas(), Qt::LeftButton, w->canvas()->toPixels(1750, 1500));
    QVERIFY(PickEmpty());
    QVERIFY(ui->messages.empty());

    // the band holds all of element 9 and the top of the foundation beside it
    Drag(w, {1400, 900}, {2100, 2100});
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QCOMPARE(ui->messages[0].text, std::string("境界を指定してください。"));
    QVERIFY(PickEmpty());
    QVERIFY(!Around(w, {1500, 1500}).contains(kYellow));  // nothing highlighted
    // handing over now opens the dialog with nothing to store
    frmConductIn* d = HandOver(w);
    QVERIFY(d);
    QVERIFY(d->pick().sides.empty());
  }

  // A second hand-over while the dialog is open adds its sides to those the dialog holds.
  void aSecondHandOverJoinsTheOpenDialog() {
    frmConductivity* w = OpenFromMenu();
    QVERIFY(w);
    Drag(w, {1400, 900}, {1600, 2100});
    frmConductIn* d = HandOver(w);
    QVERIFY(d);
    Activate(w);
    Drag(w, {2400, 900}, {2600, 2100});
    QCOMPARE(Picked(), std::vector<int>{10});
    QCOMPARE(HandOver(w), d);
    QCOMPARE(d->pick().sides.size(), std::size_t{2});
    QTest::keyClicks(d->txtConductivity(0), "8");
    testsupport::Click(d, "cmdOK");
    QTRY_VERIFY(!FindOpenWindow<frmConductIn>());
    QCOMPARE(model::Model().BoundaryEdgeCount(1), int16_t{2});
    QCOMPARE(model::Model().BoundaryEdge(1, 2, 1), int16_t{10});
  }

  // After "開く" the step calendar in memory is another project's: it is read from the step
  // files, and without them nothing is handed over.
  void theStepCalendarComesFromTheProject() {
    model::ThermalMesh& m = model::Model();
    m.StepDateBasePath = "another project";
    m.StepCount = 0;
    frmConductivity* w = OpenFromMenu();
    QVERIFY(w);
    Drag(w, {1400, 900}, {1600, 2100});
    frmConductIn* d = HandOver(w);
    QVERIFY(d);
    QCOMPARE(m.StepDateBasePath, File(""));
    QVERIFY(m.StepCount > 7);
    d->close();
    QTRY_VERIFY(!FindOpenWindow<frmConductIn>());

    m.StepDateBasePath = "another project";
    std::filesystem::remove(File(".wk5"));
    Activate(w);
    Drag(w, {2400, 900}, {2600, 2100});
    ui->messages.clear();
    w->popupItem("mnuConductivity")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QTest::qWait(20);
    QVERIFY(!FindOpenWindow<frmConductIn>());
    QCOMPARE(m.EdgeMark(10, 0), int16_t{0});
  }

  // A file that cannot be written is reported; the editor stays open and nothing moves on.
  void aFailedWriteKeepsTheEditorOpen() {
    frmConductivity* w = OpenFromMenu();
    QVERIFY(w);
    std::filesystem::create_directory(File(".wk7"));
    w->findChild<QAction*>("mnuEnd")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(ui->messages[0].text).startsWith("Error Number =  "));
    QTest::qWait(20);
    QCOMPARE(FindOpenWindow<frmConductivity>(), w);
    QVERIFY(!Enabled("mnuTemperatureRise"));
    std::filesystem::remove(File(".wk7"));
    w->findChild<QAction*>("mnuEnd")->trigger();
    QTRY_VERIFY(!FindOpenWindow<frmConductivity>());
    QVERIFY(Enabled("mnuTemperatureRise"));
  }

  // The close box writes nothing and leaves the workflow as it was.
  void theCloseBoxWritesNothing() {
    frmConductivity* w = OpenFromMenu();
    QVERIFY(w);
    ui->messages.clear();
    w->findChild<QAction*>("mnuHelp")->trigger();
    QCOMPARE(ui->messages.size(), std::size_t{1});
    QVERIFY(ui->messages[0].text.find("熱伝達境界の設定を行います。設定はリフトごとに行います。") != std::string::npos);
    QCOMPARE(ui->messages[0].icon, platform::MsgIcon::None);
    w->close();
    QTRY_VERIFY(!FindOpenWindow<frmConductivity>());
    QVERIFY(!platform::FileExists(File(".wk7")));
    QVERIFY(!Enabled("mnuTemperatureRise"));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  TestConductivity test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_conductivity.moc"
