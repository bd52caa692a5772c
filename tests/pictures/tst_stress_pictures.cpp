// The picture window on stress results: the CP crack-index picture opened from the main
// window on a small hand-made project, its cells and legend at several steps, the
// animation, the minimum map drawn from the maxima list; the CP stress picture late in the
// run and its maximum map; a damaged history; the FEM crack-index, Gauss-point stress,
// principal-stress and deformed-mesh pictures, whose modes no menu item sets. Expected
// colours are worked out by hand from the contour colour's bands over the range 0..5
// (crack index, red and blue exchanged) or the stress range the values give.
#include <QAction>
#include <QImage>
#include <QtTest>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frmMDImain.h"
#include "editors/crack_mesh_fixture.h"
#include "editors/drawing.h"
#include "editors/qt_mesh_canvas.h"
#include "model/format.h"
#include "model/model.h"
#include "pictures/Pic.h"
#include "pictures/frmMaxList.h"
#include "pictures/frmStepSelect.h"
#include "pictures/picture_state.h"
#include "pictures/qt_picture_menu.h"
#include "pictures/stress_fixtures.h"
#include "platform/dates.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/qt_window_registry.h"

using testsupport::WaitForWindow;

namespace {

// The region: two lifts of three steps each, every lift a row of two 1000 x 500 mm
// elements. Nodes 1..3 at y 0, 4..6 at 500, 7..9 at 1000; x 0, 1000, 2000.
constexpr int kSteps = 6;
const int kElements[4][5] = {{1, 2, 5, 4, 1}, {2, 3, 6, 5, 1}, {4, 5, 8, 7, 2}, {5, 6, 9, 8, 2}};

void Field(std::string& s, double value, const char* pattern, int width) {
  model::AppendField(s, value, pattern, width);
}

std::string RegionMeshText(int steps = kSteps, int lift1Steps = 3, int lift2Steps = 3) {
  std::string s;
  Field(s, 2, "###", 5), Field(s, steps, "###", 5), s += "\r\n";
  Field(s, lift1Steps, "###", 5), Field(s, lift2Steps, "###", 5), s += "\r\n";
  Field(s, 9, "###", 5), Field(s, 4, "###", 5), s += "\r\n";
  for (int n = 1; n <= 9; ++n) {
    Field(s, n, "####", 10);
    Field(s, 1000.0 * ((n - 1) % 3), "0.0##", 10);
    Field(s, 500.0 * ((n - 1) / 3), "0.0##", 10);
    s += "\r\n";
  }
  for (int e = 1; e <= 4; ++e) {
    Field(s, e, "####", 10);
    for (int k = 0; k < 5; ++k) Field(s, kElements[e - 1][k], "####", 10);
    s += "\r\n";
  }
  return s;
}

// One CP record: the age and a value per node present.
struct Row {
  double age;
  std::vector<double> stress, crackIndex;
};
std::vector<double> Nodes(int count, double value) {
  return std::vector<double>(static_cast<std::size_t>(count), value);
}
std::vector<double> Split(double lower, double upper) { return {lower, lower, lower, upper, upper, upper}; }

// Steps 2..6, step 3 twice: the state before the crack, then after it (same age). Crack
// indices: step 2 all 2.5; step 3 before 0.3, after 1.0 below and -0.3 (compression) above;
// step 4 all 3.75; step 5 all 1.25; step 6 all 0. Stresses: 0.5; 1.5, then 0.2 and -1.0;
// 0.8; 1.0; 1.2.
std::vector<Row> CPRows() {
  return {
      {2, Nodes(6, 0.5), Nodes(6, 2.5)},  {3, Nodes(6, 1.5), Nodes(6, 0.3)},  {3, Split(0.2, -1.0), Split(1.0, -0.3)},
      {4, Nodes(9, 0.8), Nodes(9, 3.75)}, {5, Nodes(9, 1.0), Nodes(9, 1.25)}, {6, Nodes(9, 1.2), Nodes(9, 0.0)},
  };
}

std::string HistoryText(const std::vector<Row>& rows, bool crack) {
  std::string s;
  for (const Row& r : rows) {
    Field(s, r.age, "##0.00", 7);
    for (double v : crack ? r.crackIndex : r.stress) Field(s, v, "##0.000", 10);
    s += "\r\n";
  }
  return s;
}

// The thermal step table of the step dialog: 2 lifts, steps 0..6 a day apart.
std::string StepTableText() {
  std::string s = "2 6 0 0\r\n0 0 0\r\n0 0 0\r\n";
  for (int k = 0; k <= kSteps; ++k)
    s += std::to_string(k) + " " + std::to_string(24 * k) + " 2026 1 " + std::to_string(1 + k) + " 0.00 20.0 0 0\r\n";
  return s;
}

// The ages of the CP run's steps 1..6 (".-pt", days), as its rows give them, and the
// region's first step (".csp"): placed on 2026/1/1.
std::string StepAgesText() {
  std::string s;
  for (int k = 1; k <= kSteps; ++k) Field(s, k, "###0.00", 10), s += "\r\n";
  return s;
}
const char* const kRegionStepsText = "    6\r\n    0       0.0  2026   1   1   0\r\n";

// A project of three lifts, placed on 2027/4/1, 4/21 (thermal step 33) and 5/11 (step 66)
// at midnight, each stepped from its placing every 3 hours for a day, every 6 hours to day
// 3, then daily, to the end at step 129 (2027/6/30). Its CP region is lifts 2 and 3 (the
// region's lifts 1 and 2): the thermal steps 33..129, whose ages the region export counts
// from lift 2's placing.
namespace threelifts {
constexpr int kThermalSteps = 129, kFirst = 33, kLift3 = 66;
constexpr int kRegionSteps = kThermalSteps - kFirst + 1;  // 97

// Hours after a lift's placing of its j-th step.
double LiftHours(int j) { return j <= 8 ? 3.0 * j : j <= 16 ? 24 + 6.0 * (j - 8) : 72 + 24.0 * (j - 16); }
double ThermalHours(int s) {
  return s < kFirst ? LiftHours(s) : s < kLift3 ? 480 + LiftHours(s - kFirst) : 960 + LiftHours(s - kLift3);
}
double RegionAge(int i) { return (ThermalHours(kFirst + i) - 480) / 24; }

std::string ThermalStepTable() {
  std::string s = "3 " + std::to_string(kThermalSteps) + " 0 0\r\n0 6 2\r\n33 9 4\r\n66 9 4\r\n";
  for (int k = 0; k <= kThermalSteps; ++k) {
    const platform::DateTime d = platform::DateAddHours(platform::DateSerial(2027, 4, 1), ThermalHours(k));
    s += std::to_string(k) + " " + model::FormatNumber(ThermalHours(k), "0.00") + " " +
         std::to_string(platform::Year(d)) + " " + std::to_string(platform::Month(d)) + " " +
         std::to_string(platform::Day(d)) + " " + std::to_string(platform::Hour(d)) + ".00 20.0 0 0 0\r\n";
  }
  return s;
}

// ".csp" and ".-pt" as the region export writes them.
std::string RegionStepsText() {
  std::string s;
  Field(s, kRegionSteps, "####", 5), s += "\r\n";
  for (int i = 0; i < kRegionSteps; ++i) {
    const platform::DateTime d = platform::DateAddHours(platform::DateSerial(2027, 4, 1), ThermalHours(kFirst + i));
    Field(s, i, "###0", 5), Field(s, 24 * RegionAge(i), "0.0##", 10), Field(s, platform::Year(d), "###0", 6);
    Field(s, platform::Month(d), "###0", 4), Field(s, platform::Day(d), "###0", 4),
        Field(s, platform::Hour(d), "###0", 4);
    s += "\r\n";
  }
  return s;
}
std::string RegionAgesText() {
  std::string s;
  for (int i = 0; i < kRegionSteps; ++i) Field(s, RegionAge(i), "###0.00", 10), s += "\r\n";
  return s;
}

// The CP run's rows of steps 2..97 (step k at the k-th age), lift 2's six nodes until lift
// 3 is placed, then nine; and the hybrid program's records of steps 1..96.
std::string CPHistoryText(bool crack) {
  std::string s;
  for (int k = 2; k <= kRegionSteps; ++k) {
    Field(s, RegionAge(k - 1), "##0.00", 7);
    for (int n = 1; n <= (k <= kLift3 - kFirst ? 6 : 9); ++n) Field(s, crack ? 2.0 : 0.5, "##0.000", 10);
    s += "\r\n";
  }
  return s;
}
std::string HybridStressText() {
  std::string s;
  for (int k = 1; k < kRegionSteps; ++k) s += stressfixture::FreeRecord(RegionAge(k - 1), Nodes(9, 0.5));
  return s;
}
}  // namespace threelifts

// The same region as the stress model of the FEM result modes (".sdt"): one stage, 2
// degrees of freedom, no material constant, 3 x 3 Gauss points, no support. Elements are
// `width` wide and half as high.
std::string StressModelText(int width = 1000) {
  std::string s = "1\r\n9 4 0 4 2 0 3 9 2 0 0\r\n";
  for (int n = 1; n <= 9; ++n)
    s += std::to_string(n) + " " + std::to_string(width * ((n - 1) % 3)) + " " +
         std::to_string(width / 2 * ((n - 1) / 3)) + "\r\n";
  for (int e = 1; e <= 4; ++e) {
    s += std::to_string(e);
    for (int k = 0; k < 4; ++k) s += " " + std::to_string(kElements[e - 1][k]);
    s += " 1 1 0 0 0 0 0 0\r\n";
  }
  return s;
}

// ".fem": two lifts, steps 1..4 (lift 2's elements from its first step 2 on, which the
// FEM pictures still show as lift 1's). Crack indices: step 1 all -0.3 (kept: red), step
// 2 all 2.5, step 3 1.0 on nodes 1..3 and 20 above, step 4 all 3.75.
std::string FEMCrackIndexText() {
  std::string s = "2 4 9 4\r\n0 6 2\r\n2 9 4\r\n";
  for (int k = 1; k <= 4; ++k) {
    s += "0 " + std::to_string(k) + ".0\r\n";
    for (int j = 1; j <= (k <= 2 ? 6 : 9); ++j) {
      const double index = k == 1 ? -0.3 : k == 2 ? 2.5 : k == 3 ? (j <= 3 ? 1.0 : 20.0) : 3.75;
      s += std::to_string(j) + " 1.0 2.0 " + model::FormatNumber(index, "0.00") + "\r\n";
    }
  }
  return s;
}

// ".fmx": nodes 1..6 a largest stress of 1.0 and a smallest index of 0.625, nodes 7..9 2.0
// and 5.
std::string FEMMaximaText() {
  std::string s = "9 4\r\n";
  for (int n = 1; n <= 9; ++n) s += std::to_string(n) + (n <= 6 ? " 1.0 3.0 0.625 4.0\r\n" : " 2.0 3.0 5.0 4.0\r\n");
  return s;
}

// ".sre": one lift, one record; Gauss point g = 3 (i - 1) + j of every element at the
// three-point rule's positions, first principal stress g - 5 (so -4..4, range -5..5),
// second -1, direction 0 degrees.
std::string GaussStressText() {
  std::string s = "1 1 9 4\r\n0 9 4\r\n9 9\r\n";
  const double a[3] = {-std::sqrt(0.6), 0, std::sqrt(0.6)};
  for (int e = 1; e <= 4; ++e)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        const int g = 3 * (i - 1) + j;
        const double x = 1000.0 * ((e - 1) % 2) + 500 * (1 + a[i - 1]),
                     y = 500.0 * ((e - 1) / 2) + 250 * (1 + a[j - 1]);
        s += "0 0 " + model::FormatNumber(x, "0.0###") + " " + model::FormatNumber(y, "0.0###") + " 0 0 0 0 " +
             std::to_string(g - 5) + " -1 0\r\n";
      }
  return s;
}

// "3.WJ2" of the crack grid's 18 computational nodes: the coordinate block, then two blocks
// (an external-load run writes fewer than the mesh's steps): step 1 every node 0.2 cm to
// the right, step 2 0.1 cm down.
std::string DisplacementText(int nodes) {
  std::string s;
  auto line = [&](double x, double y) {
    model::AppendField(s, x, "0.0000E+00", 12);
    model::AppendField(s, y, "0.0000E+00", 12);
    s += "\r\n";
  };
  for (int n = 1; n <= nodes; ++n) line(n, 0);
  for (int n = 1; n <= nodes; ++n) line(0.2, 0);
  for (int n = 1; n <= nodes; ++n) line(0, -0.1);
  return s;
}

// ".dis" one record short of the region's six steps, as the hybrid program writes it: step
// k's half crack width 0.01 k mm at every node (so widths 0.02 k).
std::string HybridCrackText() {
  std::string s;
  for (int k = 1; k < kSteps; ++k) {
    s += std::to_string(k) + ".00\r\n";
    for (int n = 1; n <= 9; ++n) s += " " + model::FormatNumber(0.01 * k, "0.0000");
    s += "\r\n";
  }
  return s;
}

// With VARDELO_SCREENSHOT_DIR set (run under a real X server), windows are saved there.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("VARDELO_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromUtf8(name) + ".png");
}

std::vector<std::string> Texts(const editors::DrawList& list) {
  std::vector<std::string> out;
  for (const editors::DrawCommand& c : list.Commands())
    if (c.kind == editors::DrawCommand::Kind::Text) out.push_back(c.text);
  return out;
}
std::string Title(const editors::DrawList& list) {
  const std::vector<std::string> t = Texts(list);
  return t.empty() ? std::string() : t.front();
}

const QColor kBlack(0, 0, 0), kRed(255, 0, 0), kYellow(255, 255, 0), kGreen(0, 255, 0), kCyan(0, 255, 255),
    kBlue(0, 0, 255);

}  // namespace

class TestStressPictures : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  std::unique_ptr<testsupport::TempDir> dir;
  std::unique_ptr<frmMDImain> main;

  std::string File(const char* ext) const { return dir->file("dam") + ext; }

  Pic* Open(const char* item) {
    testsupport::ChooseMenuItem(*main, item);
    Pic* w = WaitForWindow<Pic>();
    if (w) [&] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
    return w;
  }
  static QAction* Item(Pic* w, const char* name) {
    QAction* a = w->item(QString::fromUtf8(name));
    if (!a) qFatal("no item %s", name);
    return a;
  }
  static QColor PixelAt(Pic* w, double x, double y) {
    const QPointF p = w->canvas()->toPixels(x, y);
    return w->canvas()->image().pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
  }
  // The middle of cell (i, j) (1..4 from node 1) of element e.
  static QColor CellAt(Pic* w, int e, int i, int j) {
    const double x0 = 1000.0 * ((e - 1) % 2), y0 = 500.0 * ((e - 1) / 2);
    return PixelAt(w, x0 + 250.0 * (i - 0.5), y0 + 125.0 * (j - 0.5));
  }
  // The middle of legend box i (0 the bottom of the range).
  static QColor LegendAt(Pic* w, int i) {
    const pictures::PictureView& v = pictures::PictureState().View;
    const double xl = v.PicXMin + 1.02 * v.PicSize, xr = v.PicXMin + 1.06 * v.PicSize;
    const double y0 = v.PicYMax - v.PicSize / 3, hb = v.PicSize / 3 / 11;
    return PixelAt(w, (xl + xr) / 2, y0 + hb * (i + 0.5));
  }
  bool AnyMessageContains(const std::string& text) {
    for (const platform::ShownMessage& m : ui->messages)
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }
  // A mode no menu item sets, opened as a result handler opens the window.
  Pic* OpenMode(const char* mode) {
    model::Model().PictureMode = mode;
    Pic* w = pictures::OpenPictureWindow(main.get());
    if (w) [&] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
    return w;
  }
  // The lines of a picture in one colour.
  static std::vector<editors::DrawCommand> LinesIn(const editors::DrawList& list, QColor colour) {
    std::vector<editors::DrawCommand> out;
    for (const editors::DrawCommand& c : list.Commands())
      if (c.kind == editors::DrawCommand::Kind::Line &&
          c.color == model::RGB(colour.red(), colour.green(), colour.blue()))
        out.push_back(c);
    return out;
  }
  // Whether a colour shows within two pixels of a point.
  static bool ShowsNear(Pic* w, double x, double y, QColor colour) {
    const QPointF p = w->canvas()->toPixels(x, y);
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (w->canvas()->image().pixelColor(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy) == colour)
          return true;
    return false;
  }
  frmStepSelect* OpenStepDialog(Pic* w) {
    Item(w, "mnuStepSelect")->trigger();
    frmStepSelect* s = w->stepDialog();
    if (s) [&] { QVERIFY(QTest::qWaitForWindowExposed(s)); }();
    return s;
  }
  void ShowStep(Pic* w, int step) {
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QVERIFY(s);
    s->grid()->SetCurrentCell(step + 1, 1);
    testsupport::Click(s, QStringLiteral("cndOK"));
    QCOMPARE(Title(w->lastPicture()), "Step No.=" + model::FormatField(step, "##0", 4));
  }

 private slots:
  void init() {
    dir = std::make_unique<testsupport::TempDir>();
    testsupport::WriteBytes(File(".cm"), RegionMeshText());
    testsupport::WriteBytes(File(".nnn"), "    6    2\r\n    9    4\r\n");
    testsupport::WriteBytes(File(".pst"), HistoryText(CPRows(), false));
    testsupport::WriteBytes(File(".pci"), HistoryText(CPRows(), true));
    testsupport::WriteBytes(File(".stp"), StepTableText());
    testsupport::WriteBytes(File(".-pt"), StepAgesText());
    testsupport::WriteBytes(File(".csp"), kRegionStepsText);
    testsupport::WriteBytes(File(".sdt"), StressModelText());
    testsupport::WriteBytes(File(".fem"), FEMCrackIndexText());
    testsupport::WriteBytes(File(".fmx"), FEMMaximaText());
    testsupport::WriteBytes(File(".sre"), GaussStressText());
    main = testsupport::StartMainWindow();
    pictures::ConnectPictureMenus(*main);
    pictures::ResetPictureState();
    model::Model().BasePath = dir->file("dam");
    ui->messages.clear();
  }

  void cleanup() {
    testsupport::CloseMainWindow(main);
    dir.reset();
  }

  void cpCrackIndexStepsAnimationAndMinimumMap() {
    Pic* w = Open("mnuCPMStressCrackIndexContour");
    QVERIFY(w);
    QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
    QCOMPARE(w->windowTitle(), QStringLiteral("ＣＰ法応力解析　ひび割れ指数の分布"));
    QVERIFY(!Item(w, "mnuMonochrome")->isVisible());
    QVERIFY(Item(w, "mnuStepMinCrackIndex")->isVisible());
    QVERIFY(!Item(w, "mnuStepMaxStress")->isVisible());

    // Step 0: lift 1's elements, every index 20 and so blue; lift 2 not yet placed.
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   0"));
    QCOMPARE(CellAt(w, 1, 2, 2), kBlue);
    QCOMPARE(CellAt(w, 3, 2, 2), kBlack);
    // The legend runs from red at 0 to blue at 5.
    QCOMPARE(LegendAt(w, 0), kRed);
    QCOMPARE(LegendAt(w, 5), kGreen);
    QCOMPARE(LegendAt(w, 10), kBlue);
    QVERIFY(Texts(w->lastPicture())[11] == "  5.0");

    // The step dialog offers the steps the results hold, and plays them all.
    std::vector<std::string> titles;
    QObject listening;
    connect(w, &Pic::pictureDrawn, &listening, [&] { titles.push_back(Title(w->lastPicture())); });
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QCOMPARE(s->grid()->Rows(), kSteps + 2);
    testsupport::Click(s, QStringLiteral("CmdAll"));
    QTRY_VERIFY(s.isNull());
    QCOMPARE(int(titles.size()), kSteps + 1);
    QCOMPARE(titles.back(), std::string("Step No.=   6"));
    // Step 6: every index 0, red.
    QCOMPARE(CellAt(w, 4, 4, 4), kRed);

    // Step 2: 2.5, green. Step 3 shows the state after the crack: 1.0 below (green 204 of
    // 255 x 1 / 1.25, exchanged with blue: (255, 204, 0)), and above the -0.3 of a
    // compressed node, which the CP results turn into 20: blue.
    ShowStep(w, 2);
    QCOMPARE(CellAt(w, 2, 3, 3), kGreen);
    ShowStep(w, 3);
    for (int e : {1, 2}) {
      for (int i = 1; i <= 4; ++i) {
        QCOMPARE(CellAt(w, e, i, 1), QColor(255, 204, 0));
        QCOMPARE(CellAt(w, e, i, 2), kBlue);
      }
    }
    QCOMPARE(CellAt(w, 3, 2, 2), kBlack);
    Shot(w, "pic_cp_crack_index_step3");
    // Step 4 is the step after the crack, not a step late: lift 2 placed, 3.75 cyan.
    ShowStep(w, 4);
    QCOMPARE(CellAt(w, 3, 2, 2), kCyan);
    QCOMPARE(CellAt(w, 1, 1, 1), kCyan);
    ShowStep(w, 5);
    QCOMPARE(CellAt(w, 4, 2, 2), kYellow);

    // The minimum map from the list: nodes 1..6 reached 0.3 in the row the crack replaced
    // (the maxima see both rows); 0.3 is 255 x 0.3 / 1.25 = 61.2 green. Nodes 7..9: 1.25.
    Item(w, "mnuStepMinCrackIndex")->trigger();
    QCOMPARE(model::Model().MaxViewMode, std::string("Crack"));
    frmMaxList* list = WaitForWindow<frmMaxList>();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("全期間を通じての最小ひび割れ指数"));
    QCOMPARE(list->grid()->Rows(), 9 + 1);
    QCOMPARE(list->grid()->Row(), 1);
    QCOMPARE(list->grid()->Col(), 3);
    QCOMPARE(list->grid()->TextMatrix(1, 3), QStringLiteral("0.30"));
    QCOMPARE(list->grid()->TextMatrix(9, 3), QStringLiteral("1.25"));
    testsupport::Click(list, QStringLiteral("cmdDraw"));
    QCOMPARE(Title(w->lastPicture()), std::string("全期間を通じての最小ひび割れ指数"));
    QCOMPARE(CellAt(w, 1, 1, 1), QColor(255, 61, 0));
    QCOMPARE(CellAt(w, 4, 4, 4), kYellow);
    QCOMPARE(CellAt(w, 3, 1, 4), kYellow);
    Shot(w, "pic_cp_minimum_crack_index_map");
    // Every result element is painted, whatever the step; a redraw keeps the map.
    w->RedrawPicture();
    QCOMPARE(Title(w->lastPicture()), std::string("全期間を通じての最小ひび割れ指数"));
    list->close();
  }

  void cpStressLateAndItsMaximumMap() {
    pictures::PictureState().PictureStep = 6;
    Pic* w = Open("mnuCPMStressContour");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("ＣＰ法応力解析　応力分布（色）"));
    // Stresses -1.0..1.5 give the range 0..2 (bands of 0.5): 1.2 at step 6 is 0.2 into the
    // third band, red 255 x 0.4 = 102.
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   6"));
    QVERIFY(Texts(w->lastPicture())[11] == "  2.0");
    QCOMPARE(CellAt(w, 4, 2, 2), QColor(102, 255, 0));
    QCOMPARE(LegendAt(w, 0), kBlue);
    QCOMPARE(LegendAt(w, 10), kRed);
    Shot(w, "pic_cp_stress_late");

    // The maximum map: nodes 1..6 reached 1.5 in the row the crack replaced (yellow: the
    // fourth band's start), nodes 7..9 1.2.
    Item(w, "mnuStepMaxStress")->trigger();
    frmMaxList* list = WaitForWindow<frmMaxList>();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("全期間を通じての最大応力"));
    QCOMPARE(list->grid()->Row(), 1);
    QCOMPARE(list->grid()->TextMatrix(1, 1), QStringLiteral("1.50"));
    QCOMPARE(list->grid()->TextMatrix(1, 2), QStringLiteral("3.00"));
    QCOMPARE(list->grid()->TextMatrix(0, 1), QStringLiteral("最大応力(N/mm2)"));
    for (int c = 0; c < list->grid()->Cols(); ++c)
      QVERIFY2(testsupport::ShowsWhole(list->grid(), 0, c), qPrintable(list->grid()->TextMatrix(0, c)));
    testsupport::Click(list, QStringLiteral("cmdDraw"));
    QCOMPARE(Title(w->lastPicture()), std::string("全期間を通じての最大応力"));
    QCOMPARE(CellAt(w, 1, 1, 1), kYellow);
    QCOMPARE(CellAt(w, 4, 4, 4), QColor(102, 255, 0));
    list->close();
  }

  // The extent starts at the origin and only widens over the run: neither loading a new
  // result set nor a new window resets it. The FEM mesh in cm after the CP region in mm is
  // drawn small inside the region's extent; a larger mesh widens it.
  void theExtentOnlyWidensOverTheRun() {
    Pic* w = Open("mnuCPMStressCrackIndexContour");
    QVERIFY(w);
    const pictures::PictureView& v = pictures::PictureState().View;
    auto extentIs = [&](double xMax, double yMax) {
      return v.PicXMin == 0 && v.PicYMin == 0 && v.PicXMax == xMax && v.PicYMax == yMax && v.PicSize == xMax;
    };
    QVERIFY(extentIs(2000, 1000));
    testsupport::WriteBytes(File(".sdt"), StressModelText(100));
    QCOMPARE(OpenMode("FEMCrackIndex"), w);  // loaded again in place
    QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
    QVERIFY(extentIs(2000, 1000));
    QCOMPARE(PixelAt(w, 37.5, 18.75), kBlue);  // step 0: 20 everywhere, in a corner of the extent
    const QPointF far = w->canvas()->toPixels(2000, 1000);

    QPointer<Pic> closed = w;
    w->close();
    QTRY_VERIFY(closed.isNull());
    w = OpenMode("FEMCrackIndex");
    QVERIFY(w);
    QVERIFY(extentIs(2000, 1000));
    QCOMPARE(w->canvas()->toPixels(2000, 1000), far);

    testsupport::WriteBytes(File(".sdt"), StressModelText(3000));
    closed = w;
    w->close();
    QTRY_VERIFY(closed.isNull());
    w = OpenMode("FEMCrackIndex");
    QVERIFY(w);
    QVERIFY(extentIs(6000, 3000));
  }

  // The surface method's mesh item has since rewritten the region with the whole section:
  // the CP results of the old region are refused, naming both files, and no picture opens
  // on them; a picture window open on the new region's mesh closes rather than showing the
  // refused results under its caption.
  void cpResultsOfAnotherRegionAreRefused() {
    // The same nodes and elements as one lift of six steps, as that item writes them.
    const std::string head = "    2    6\r\n    3    3\r\n";
    std::string mesh = RegionMeshText();
    QVERIFY(mesh.starts_with(head));
    testsupport::WriteBytes(File(".cm"), "    1    6\r\n    6\r\n" + mesh.substr(head.size()));
    auto anyPicture = [] {
      for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<Pic*>(t)) return true;
      return false;
    };
    for (const char* item : {"mnuCPMStressCrackIndexContour", "mnuCPMStressContour"}) {
      ui->messages.clear();
      QPointer<Pic> meshWindow = Open("mnuCPMStressMesh");
      QVERIFY(meshWindow);
      QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
      for (bool open : {true, false}) {
        ui->messages.clear();
        testsupport::ChooseMenuItem(*main, item);
        // One box, naming both files; nothing more is read after it.
        QCOMPARE(ui->messages.size(), std::size_t{1});
        const std::string& text = ui->messages.front().text;
        QVERIFY2(text.find(File(".nnn")) != std::string::npos && text.find(File(".cm")) != std::string::npos,
                 text.c_str());
        if (open) QTRY_VERIFY(meshWindow.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!workflow::FindOpenWindow<Pic>());
        QVERIFY(!anyPicture());
      }
    }
  }

  // The CP and hybrid pictures are drawn for the CP run's steps: the step dialog lists each
  // with its own elapsed time and date, from the placing of the region's first lift, where
  // the thermal rows would name other days (CP step 10 is no thermal step 10). The FEM
  // pictures keep the thermal rows.
  void stepDialogListsTheCPRunsStepsForTheCPAndHybridPictures() {
    namespace t = threelifts;
    testsupport::WriteBytes(File(".stp"), t::ThermalStepTable());
    testsupport::WriteBytes(File(".csp"), t::RegionStepsText());
    testsupport::WriteBytes(File(".-pt"), t::RegionAgesText());
    testsupport::WriteBytes(File(".cm"),
                            RegionMeshText(t::kRegionSteps, t::kLift3 - t::kFirst, t::kThermalSteps - t::kLift3));
    testsupport::WriteBytes(File(".nnn"), "    6    2\r\n    9    4\r\n");
    testsupport::WriteBytes(File(".pst"), t::CPHistoryText(false));
    testsupport::WriteBytes(File(".pci"), t::CPHistoryText(true));
    testsupport::WriteBytes(File(".scs"), t::HybridStressText());

    using Cells = std::array<const char*, 7>;
    // Worked out by hand from the placing of lift 2 on 2027/4/21 0:00: step 10 is the 9th
    // step after it, 30 h (a day of 3-hour steps, then one of 6); step 36 is 6 h after lift
    // 3's placing, 20 days on; step 80 is 33 days after that placing (3 to day 3, then
    // daily), 53 days from lift 2's: 2027/6/13; step 97, the last, is day 70: 6/30.
    const std::pair<int, Cells> cpRows[] = {
        {0, {" 0", " 0", " 0", " 2027", " 4", " 21", " 0"}},
        {1, {" 1", " 0", " 0", " 2027", " 4", " 21", " 0"}},
        {10, {" 10", " 30", " 1.25", " 2027", " 4", " 22", " 6"}},
        {36, {" 36", " 486", " 20.25", " 2027", " 5", " 11", " 6"}},
        {80, {" 80", " 1272", " 53", " 2027", " 6", " 13", " 0"}},
        {96, {" 96", " 1656", " 69", " 2027", " 6", " 29", " 0"}},
    };
    struct Case {
      const char* mode;
      int lastStep;  // the hybrid records end a step short of the CP run's
    };
    for (const Case& c : {Case{"CPMStressColor", 97}, Case{"HyCPStressColor", 96}}) {
      Pic* w = OpenMode(c.mode);
      QVERIFY2(w, c.mode);
      QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
      QPointer<frmStepSelect> s = OpenStepDialog(w);
      QVERIFY2(s, c.mode);
      QCOMPARE(s->grid()->Rows(), c.lastStep + 2);
      for (const auto& [step, cells] : cpRows)
        for (int col = 0; col < 7; ++col) QCOMPARE(s->grid()->TextMatrix(step + 1, col), QString::fromUtf8(cells[col]));
      if (c.lastStep == 97) {
        const Cells last = {" 97", " 1680", " 70", " 2027", " 6", " 30", " 0"};
        for (int col = 0; col < 7; ++col) QCOMPARE(s->grid()->TextMatrix(98, col), QString::fromUtf8(last[col]));
      }
      // The chosen row is the CP step drawn.
      s->grid()->SetCurrentCell(80 + 1, 1);
      testsupport::Click(s, QStringLiteral("cndOK"));
      QCOMPARE(Title(w->lastPicture()), std::string("Step No.=  80"));
    }

    // The FEM crack indices (four steps) are drawn for the thermal steps: 12 h, 4/1 12:00.
    Pic* w = OpenMode("FEMCrackIndex");
    QVERIFY(w);
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QCOMPARE(s->grid()->Rows(), 4 + 2);
    const Cells thermal = {" 4", " 12", " .5", " 2027", " 4", " 1", " 12"};
    for (int col = 0; col < 7; ++col) QCOMPARE(s->grid()->TextMatrix(5, col), QString::fromUtf8(thermal[col]));
    testsupport::CloseDialog(s);
  }

  void shortHistoryOffersTheStepsRead() {
    // The ".pst" one record short: its failure is reported, the steps read are shown, and
    // neither the dialog nor a step left over reaches past them.
    std::string pst = HistoryText(CPRows(), false);
    pst.erase(pst.rfind("\r\n", pst.size() - 3) + 2);
    testsupport::WriteBytes(File(".pst"), pst);
    pictures::PictureState().PictureStep = 6;
    Pic* w = Open("mnuCPMStressCrackIndexContour");
    QVERIFY(w);
    QVERIFY(AnyMessageContains("dam.pst"));
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   5"));
    QCOMPARE(CellAt(w, 4, 2, 2), kYellow);
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QCOMPARE(s->grid()->Rows(), 5 + 2);
    testsupport::CloseDialog(s);
  }

  void hybridCrackWidthOneRecordShortAndItsMap() {
    testsupport::WriteBytes(File(".dis"), HybridCrackText());
    Pic* w = Open("mnuHybridCPCrackContour");
    QVERIFY(w);
    QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
    QCOMPARE(w->windowTitle(), QStringLiteral("Hybrid ＣＰ／ＦＥＭ法応力解析　ひび割れ幅分布（色）"));
    // The file is complete one record short: steps 0..5 are offered.
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QCOMPARE(s->grid()->Rows(), 5 + 2);
    testsupport::CloseDialog(s);
    // Widths up to 0.1 give the range 0..1 (bands of 0.25): 0.06 at step 3 is green
    // 255 x 0.24 = 61.2.
    ShowStep(w, 3);
    QCOMPARE(CellAt(w, 1, 2, 2), QColor(0, 61, 255));
    QCOMPARE(CellAt(w, 3, 2, 2), kBlack);
    // The map of the largest widths (0.1: green 102), under its own title.
    Item(w, "mnuStepMaxStress")->trigger();
    frmMaxList* list = WaitForWindow<frmMaxList>();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("全期間を通じての最大ひび割れ幅"));
    QCOMPARE(list->grid()->TextMatrix(1, 1), QStringLiteral("0.10"));
    QCOMPARE(list->grid()->TextMatrix(1, 2), QStringLiteral("5.00"));
    testsupport::Click(list, QStringLiteral("cmdDraw"));
    QCOMPARE(Title(w->lastPicture()), std::string("全期間を通じての最大ひび割れ幅"));
    QCOMPARE(CellAt(w, 4, 4, 4), QColor(0, 102, 255));
    Shot(w, "pic_hybrid_crack_width_map");
    list->close();
  }

  void femCrackIndexKeepsItsStageRuleAndNegativeIndices() {
    Pic* w = OpenMode("FEMCrackIndex");
    QVERIFY(w);
    QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
    QCOMPARE(w->windowTitle(), QStringLiteral("ＦＥＭ応力解析　ひび割れ指数の分布"));
    QCOMPARE(CellAt(w, 1, 2, 2), kBlue);  // step 0: 20 everywhere
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QCOMPARE(s->grid()->Rows(), 4 + 2);
    testsupport::CloseDialog(s);
    // A negative index stays as read: red.
    ShowStep(w, 1);
    QCOMPARE(CellAt(w, 1, 2, 2), kRed);
    // Step 2, where lift 2 starts, still shows lift 1's stage alone.
    ShowStep(w, 2);
    QCOMPARE(CellAt(w, 2, 3, 3), kGreen);
    QCOMPARE(CellAt(w, 3, 2, 2), kBlack);
    ShowStep(w, 3);
    QCOMPARE(CellAt(w, 1, 2, 1), QColor(255, 204, 0));
    QCOMPARE(CellAt(w, 1, 2, 2), kBlue);
    QCOMPARE(CellAt(w, 3, 2, 2), kBlue);
    // The minimum map of ".fmx": 0.625 is halfway up the first band (green 127.5, to even).
    Item(w, "mnuPopupMinCrackIndex")->trigger();
    frmMaxList* list = WaitForWindow<frmMaxList>();
    QVERIFY(list);
    QCOMPARE(list->grid()->Row(), 1);
    testsupport::Click(list, QStringLiteral("cmdDraw"));
    QCOMPARE(Title(w->lastPicture()), std::string("全期間を通じての最小ひび割れ指数"));
    QCOMPARE(CellAt(w, 1, 1, 1), QColor(255, 128, 0));
    QCOMPARE(CellAt(w, 4, 4, 4), kBlue);
    list->close();
  }

  void gaussStressContourAndPrincipalStressSegments() {
    pictures::PictureState().PictureStep = 1;
    Pic* w = OpenMode("FEMStressColor");
    QVERIFY(w);
    QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
    QCOMPARE(w->windowTitle(), QStringLiteral("ＦＥＭ応力解析　応力分布（色）"));
    // First principal stresses -4..4 give the range -5..5 (bands of 2.5). Point 1 (-4) in
    // the cell at node 1: green 255 x 1 / 2.5; point 5 (0) in the middle: green; point 9 (4)
    // opposite node 1: green 255 - 255 x 1.5 / 2.5.
    QVERIFY(Texts(w->lastPicture())[1] == " -5.0");
    QCOMPARE(PixelAt(w, 1000 + 130, 500 + 60), QColor(0, 102, 255));
    QCOMPARE(PixelAt(w, 1000 + 500, 500 + 250), kGreen);
    QCOMPARE(PixelAt(w, 1000 + 870, 500 + 440), QColor(255, 102, 0));
    Shot(w, "pic_fem_gauss_contour");
    w->close();
    QTest::qWait(20);

    // The same stresses as segments: at point 9 of element 1 the first (4, tension, red)
    // lies along X and is four times as long as the second (-1, compression, cyan) along Y.
    w = OpenMode("FEMStressArrow");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("ＦＥＭ応力解析　応力分布（矢印）"));
    const double gx = 500 * (1 + std::sqrt(0.6)), gy = 250 * (1 + std::sqrt(0.6));
    auto at = [&](const std::vector<editors::DrawCommand>& lines) {
      for (const editors::DrawCommand& c : lines)
        if (std::abs((c.x1 + c.x2) / 2 - gx) < 1e-3 && std::abs((c.y1 + c.y2) / 2 - gy) < 1e-3) return c;
      return editors::DrawCommand{};
    };
    const editors::DrawCommand first = at(LinesIn(w->lastPicture(), kRed));
    const editors::DrawCommand second = at(LinesIn(w->lastPicture(), kCyan));
    const double lengthFirst = first.x2 - first.x1, lengthSecond = second.y2 - second.y1;
    QVERIFY(std::abs(lengthFirst) > 1);
    QVERIFY(std::abs(first.y1 - first.y2) < 1e-3 * std::abs(lengthFirst));
    QVERIFY(std::abs(second.x1 - second.x2) < 1e-3 * std::abs(lengthSecond));
    QVERIFY(std::abs(std::abs(lengthFirst) - 4 * std::abs(lengthSecond)) < 1e-6 * std::abs(lengthFirst));
    QVERIFY(ShowsNear(w, gx + lengthFirst / 4, gy, kRed));
    Shot(w, "pic_fem_principal_stress");
  }

  void deformedMeshFromTheFirstPicture() {
    const editorstest::CrackGrid grid;  // 3 x 5 nodes 50 x 40 cm apart: 100 x 160 cm
    grid.Write(dir->file("dam"));
    testsupport::WriteBytes(dir->file("dam") + "3.WJ2", DisplacementText(grid.Nodes() + grid.Joints()));
    pictures::PictureState().PictureStep = 1;
    Pic* w = OpenMode("FEMStressDeformation");
    QVERIFY(w);
    QVERIFY2(ui->messages.empty(), ui->messages.empty() ? "" : ui->messages.front().text.c_str());
    QCOMPARE(w->windowTitle(), QStringLiteral("ＦＥＭ応力解析（変形図）"));
    // The largest displacement, 0.2, becomes a twentieth of the size 160: the first picture
    // already shows the mesh moved 8 cm right, in yellow over the white mesh.
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   1"));
    const auto moved = LinesIn(w->lastPicture(), kYellow);
    QCOMPARE(int(moved.size()), 4 * grid.Quads());
    const editors::DrawCommand bottom = moved.front();  // element 1, node 1 to node 2
    QCOMPARE(bottom.x1, 8.0);
    QCOMPARE(bottom.x2, 58.0);
    QCOMPARE(bottom.y1, 0.0);
    QVERIFY(ShowsNear(w, 8, 20, kYellow));
    Shot(w, "pic_fem_deformation");
    // Only the two blocks written are results: the dialog offers steps 0..2. Step 2 moves
    // the mesh 4 cm down (a displacement of -0.1 under the same scale).
    QPointer<frmStepSelect> s = OpenStepDialog(w);
    QCOMPARE(s->grid()->Rows(), 2 + 2);
    testsupport::CloseDialog(s);
    ShowStep(w, 2);
    QCOMPARE(LinesIn(w->lastPicture(), kYellow).front().y1, -4.0);
    // モノクロ表示 draws this picture again in monochrome, not the plain mesh.
    Item(w, "mnuMonochrome")->trigger();
    QCOMPARE(Title(w->lastPicture()), std::string("Step No.=   2"));
    QVERIFY(LinesIn(w->lastPicture(), kYellow).empty());
    bool movedWhite = false;
    for (const editors::DrawCommand& c : LinesIn(w->lastPicture(), QColor(255, 255, 255)))
      movedWhite = movedWhite || (std::abs(c.y1 + 4) < 1e-4 && std::abs(c.y2 + 4) < 1e-4);
    QVERIFY(movedWhite);
    Item(w, "mnuMonochrome")->trigger();
  }
};

QTEST_MAIN(TestStressPictures)
#include "tst_stress_pictures.moc"
