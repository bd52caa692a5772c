// The division and crack-priority dialogs of the FEM chain driven by typing: values typed
// with and without Enter reach the files and the shared model at OK, the sketches show the
// division, refused values keep the dialog open, and the last OK generates the mesh.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editors/qt_mesh_canvas.h"
#include "editors/qt_renderer.h"
#include "femcrack/division_input.h"
#include "femcrack/frmFEM03_Mesh1.h"
#include "femcrack/frmFEM04_Mesh2.h"
#include "femcrack/frmFEM05_Priority.h"
#include "femcrack/section_sketch.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "workflow/menu_chain.h"

using testsupport::Choose;
using testsupport::Get;
using testsupport::Type;

namespace {

// A pixel of the colour within a pixel of where the sketch point falls.
bool PixelNear(const editors::MeshCanvas* picture, double x, double y, model::Color color) {
  const QPointF p = picture->toPixels(x, y);
  const QImage& image = picture->image();
  const QColor want = editors::ToQColor(color);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const QPoint at(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
      if (image.rect().contains(at) && image.pixelColor(at) == want) return true;
    }
  return false;
}

QStringList FileLines(const std::string& path) {
  QStringList lines;
  for (const std::string& l : testsupport::CrlfLines(testsupport::ReadBytes(path))) lines << QString::fromStdString(l);
  return lines;
}

void Enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

}  // namespace

class TestFemDivision : public QObject {
  Q_OBJECT

 private:
  platform::ScopedFakeUI ui;
  testsupport::TempDir* dir = nullptr;
  std::vector<std::pair<std::string, bool>> chain;

  std::string File(const char* ext) const { return dir->file(std::string("p") + ext); }

  template <class W>
  W* Open() {
    return testsupport::ShowDialog<W>();
  }

  // The vertical division LG 2, LC 1, L 5 typed: the counts with Enter, H2 and the cover
  // heights without.
  void TypeVerticalDivision(frmFEM03_Mesh1* w) {
    auto* lg = Get<QLineEdit>(w, "Text1_0");
    Type(lg, "2");
    Enter(lg);
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "Text1_1"));
    Type(Get<QLineEdit>(w, "Text1_1"), "1");
    Enter(Get<QLineEdit>(w, "Text1_1"));
    auto* l = Get<QLineEdit>(w, "Text1_2");
    Type(l, "5");
    Enter(l);
    QCOMPARE(QApplication::focusWidget(), l);  // Enter in L stays there
    for (int k = 0; k < 3; ++k) QVERIFY(!Get<QLineEdit>(w, QStringLiteral("Text2_%1").arg(k))->isHidden());
    QVERIFY(Get<QLineEdit>(w, "Text2_3")->isHidden());
    QCOMPARE(Get<QLabel>(w, "Label7_2")->text(), QStringLiteral("H3=(m)"));
    auto* h1 = Get<QLineEdit>(w, "Text2_0");
    Type(h1, "1.5");
    Enter(h1);
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "Text2_1"));
    Type(Get<QLineEdit>(w, "Text2_1"), "2");  // no Enter
    auto* h3 = Get<QLineEdit>(w, "Text2_2");
    Type(h3, "0.5");
    Enter(h3);
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "Text3"));
    Type(Get<QLineEdit>(w, "Text3"), "0.1");
    Type(Get<QLineEdit>(w, "Text4"), "0.6");
  }

 private slots:
  void init() {
    model::ResetModel();
    femcrack::ResetDivisionDialog();
    dir = new testsupport::TempDir;
    model::Model().BasePath = dir->file("p");
    chain.clear();
    ui->messages.clear();
    workflow::SetMenuEnabler([this](std::string_view item, bool on) { chain.emplace_back(std::string(item), on); });
  }

  void cleanup() {
    workflow::SetMenuEnabler(nullptr);
    testsupport::CloseTopLevelWindows();
    delete dir;
    dir = nullptr;
  }

  void verticalDivisionTypedAndConfirmed() {
    QPointer<frmFEM03_Mesh1> w = Open<frmFEM03_Mesh1>();
    QCOMPARE(w->windowTitle(), QStringLiteral("要素分割（縦方向）"));
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "Text1_0"));
    QVERIFY(Get<QLineEdit>(w, "Text2_0")->isHidden());  // no file: no height row
    QCOMPARE(model::Model().NewLayerCount, -2);
    TypeVerticalDivision(w);
    // H2 was typed without Enter: the shared table does not have it yet.
    QCOMPARE(model::Model().LowerLayerHeights(2), 0.0f);
    // The sketch: a lower division line at 240 + 80 / 3 and the red inner line at 96.
    QVERIFY(PixelNear(w->picture(), 495, 240 + 80.0 / 3, femcrack::kSketchForeground));
    QVERIFY(PixelNear(w->picture(), 495, 96, femcrack::kSketchLightRed));
    QVERIFY(PixelNear(w->picture(), 495, 160, femcrack::kSketchLightRed));
    QVERIFY(!PixelNear(w->picture(), 495, 128, femcrack::kSketchLightRed));

    testsupport::Click(w, "cmdOK");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(FileLines(File(".f03")), (QStringList{"    2", "    1", "    5", "     1.500", "     2.000", "     0.500",
                                                   "     0.100", "     0.600"}));
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.LowerLayerHeights(2), 2.0f);  // OK commits what the boxes show
    QCOMPARE(m.NewLayerHeight, 0.6f);
    QVERIFY(m.VerticalDivisionLoaded);
    QCOMPARE(chain, (std::vector<std::pair<std::string, bool>>{{"mnuMesh2", true}}));

    // Opened again, it shows the file's texts, the rows and the division.
    w = Open<frmFEM03_Mesh1>();
    QCOMPARE(Get<QLineEdit>(w, "Text2_0")->text(), QStringLiteral("1.500"));
    QVERIFY(!Get<QLineEdit>(w, "Text2_2")->isHidden());
    QVERIFY(PixelNear(w->picture(), 495, 96, femcrack::kSketchLightRed));
  }

  void verticalDivisionRefusedKeepsTheDialogOpen() {
    QPointer<frmFEM03_Mesh1> w = Open<frmFEM03_Mesh1>();
    TypeVerticalDivision(w);
    Type(Get<QLineEdit>(w, "Text1_0"), "10");  // LG + LC = 16, typed without Enter
    Type(Get<QLineEdit>(w, "Text1_1"), "6");
    testsupport::Click(w, "cmdOK");
    QVERIFY(!w.isNull());
    QCOMPARE(ui->messages.size(), size_t(1));
    QVERIFY(QString::fromStdString(ui->messages[0].text).contains(QStringLiteral("0 ～ 15")));
    QVERIFY(!std::filesystem::exists(File(".f03")));
    QVERIFY(chain.empty());
    Get<QPushButton>(w, "cmdCancel")->click();
    QTRY_VERIFY(w.isNull());
    QVERIFY(!model::Model().VerticalDivisionLoaded);
  }

  void horizontalDivisionTypedAndConfirmed() {
    // The vertical division first (NLC 3: rebar rows 1 ... 5), and the thermal steps.
    QPointer<frmFEM03_Mesh1> v = Open<frmFEM03_Mesh1>();
    TypeVerticalDivision(v);
    testsupport::Click(v, "cmdOK");
    QTRY_VERIFY(v.isNull());
    testsupport::WriteBytes(File(".stp"), "1\r\n120\r\n1\r\n0\r\n");
    chain.clear();

    QPointer<frmFEM04_Mesh2> w = Open<frmFEM04_Mesh2>();
    QCOMPARE(w->windowTitle(), QStringLiteral("要素分割（横方向）"));
    auto* divide = Get<QComboBox>(w, "cboDivide");
    QCOMPARE(divide->count(), 15);
    QCOMPARE(divide->itemText(0), QStringLiteral(" 2"));
    QCOMPARE(divide->itemText(14), QStringLiteral("30"));
    QVERIFY(divide->currentText().isEmpty());
    QCOMPARE(Get<QComboBox>(w, "cboRebar")->count(), 10);
    // The frame carries the vertical division in blue.
    QVERIFY(PixelNear(w->picture(), 495, 96, femcrack::kSketchLightBlue));

    Choose(divide, " 4");
    QVERIFY(!Get<QLineEdit>(w, "Text2_1")->isHidden());
    QVERIFY(Get<QLineEdit>(w, "Text2_2")->isHidden());
    QCOMPARE(Get<QLabel>(w, "Label7_1")->text(), QStringLiteral("W2="));
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "Text2_0"));
    QVERIFY(PixelNear(w->picture(), 495, 100, femcrack::kSketchYellow));  // the crack line
    QVERIFY(!PixelNear(w->picture(), 495, 300, femcrack::kSketchYellow));
    auto* w1 = Get<QLineEdit>(w, "Text2_0");
    Type(w1, "0.3");
    Enter(w1);
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "Text2_1"));
    Type(Get<QLineEdit>(w, "Text2_1"), "0.2");  // no Enter

    auto* rebar = Get<QComboBox>(w, "cboRebar");
    Type(rebar, "3");  // typed, taken with Enter
    Enter(rebar->lineEdit());
    QCOMPARE(Get<QLabel>(w, "Label9_2")->text(), QStringLiteral("下から何番目"));
    QVERIFY(!Get<QLineEdit>(w, "Text4_2")->isHidden());
    QVERIFY(Get<QLineEdit>(w, "Text4_3")->isHidden());
    QCOMPARE(rebar->count(), 10);  // the typed count is not added to the list
    const char* rows[] = {"1", "2", "5"};
    for (int k = 0; k < 3; ++k) {
      auto* box = Get<QLineEdit>(w, QStringLiteral("Text4_%1").arg(k));
      Type(box, rows[k]);
      if (k < 2) Enter(box);
    }
    testsupport::Click(w, "cmdOK");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(FileLines(File(".f04")),
             (QStringList{"    4", "     0.300", "     0.200", "    3", "    1", "    2", "    5"}));
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.DivisionWidths(2), 0.2f);
    QCOMPARE(m.DivisionWidths(3), 0.2f);
    QCOMPARE(m.RebarRows(3), 5.0f);
    QCOMPARE(m.CrackStepCount, int16_t(120));
    QVERIFY(m.HorizontalDivisionLoaded);
    QVERIFY(ui->messages.empty());
    QCOMPARE(chain, (std::vector<std::pair<std::string, bool>>{{"mnuPriority", true}}));

    // Opened again over the file: the stored counts and texts, the rows, the division.
    w = Open<frmFEM04_Mesh2>();
    QCOMPARE(Get<QComboBox>(w, "cboDivide")->currentText(), QStringLiteral(" 4"));
    QCOMPARE(Get<QLineEdit>(w, "Text2_1")->text(), QStringLiteral("0.200"));
    QCOMPARE(Get<QLineEdit>(w, "Text4_2")->text(), QStringLiteral("5"));
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "cboDivide"));
    QVERIFY(PixelNear(w->picture(), 495, 100, femcrack::kSketchYellow));
    // A typed odd count is refused and changes nothing.
    Type(Get<QComboBox>(w, "cboDivide"), "5");
    Enter(Get<QComboBox>(w, "cboDivide")->lineEdit());
    QCOMPARE(ui->messages.size(), size_t(1));
    QCOMPARE(model::Model().HalfWidthDivisions, int16_t(4));
    QVERIFY(!Get<QLineEdit>(w, "Text2_1")->isHidden());
  }

  void priorityThroughItsThreeStatesToTheMesh() {
    // The division of the mesh's worked example, confirmed in the two dialogs' core.
    femcrack::VerticalDivisionBoxes v;
    v.lg = "1", v.lc = "1", v.l = "3", v.heights[0] = "1", v.heights[1] = "1", v.hh1 = "0.1", v.hh2 = "0.5";
    QVERIFY(femcrack::AcceptVerticalDivision(v));
    testsupport::WriteBytes(File(".stp"), "1 10 1 0\r\n");
    femcrack::HorizontalDivisionBoxes h;
    h.nd = "4", h.widths[0] = "0.5", h.widths[1] = "0.25", h.nr = "1", h.rebarRows[0] = "1";
    QVERIFY(femcrack::AcceptHorizontalDivision(h));
    chain.clear();

    QPointer<frmFEM05_Priority> w = Open<frmFEM05_Priority>();
    QCOMPARE(w->windowTitle(), QStringLiteral("ひび割れ発生の優先順位"));
    // No ".f05": only the section count.
    for (const char* hidden : {"Label1", "Label2", "cboCrack", "Label3", "Label5", "optX", "optY", "Text2_0"})
      QVERIFY2(Get<QWidget>(w, hidden)->isHidden(), hidden);
    for (const char* shown : {"Label6", "cboBlock", "Label7", "cmdOK", "cmdCancel"})
      QVERIFY2(!Get<QWidget>(w, shown)->isHidden(), shown);
    QVERIFY(Get<QRadioButton>(w, "optY")->isChecked());
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "cboBlock"));

    auto* block = Get<QComboBox>(w, "cboBlock");
    QCOMPARE(block->count(), 12);
    Choose(block, " 4");
    auto* crack = Get<QComboBox>(w, "cboCrack");
    QVERIFY(!crack->isHidden());
    QVERIFY(Get<QWidget>(w, "Text2_0")->isHidden());
    QCOMPARE(crack->count(), 4);
    QCOMPARE(crack->itemText(3), QStringLiteral(" 4"));
    QCOMPARE(QApplication::focusWidget(), crack);
    QVERIFY(PixelNear(w->picture(), 168, 200, femcrack::kSketchForeground));  // a divider
    // Back to two sections (the mesh's), typed and taken with Enter.
    Type(block, "2");
    Enter(block->lineEdit());
    QCOMPARE(crack->count(), 2);
    QVERIFY(!PixelNear(w->picture(), 168, 200, femcrack::kSketchForeground));  // cleared

    Type(crack, "1");
    Enter(crack->lineEdit());
    QCOMPARE(Get<QLabel>(w, "Label4_1")->text(), QStringLiteral(" 2セクション"));
    QVERIFY(!Get<QWidget>(w, "Text2_1")->isHidden());
    QVERIFY(Get<QWidget>(w, "Text2_2")->isHidden());
    QVERIFY(!Get<QWidget>(w, "optX")->isHidden());
    auto* first = Get<QLineEdit>(w, "Text2_0");
    Type(first, "1");
    Enter(first);
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(w, "cmdOK"));         // one crack: on to OK
    QVERIFY(PixelNear(w->picture(), 168, 100, femcrack::kSketchLightBlue));  // the mark of section 1
    Type(Get<QLineEdit>(w, "Text2_1"), "2");                                 // no Enter
    Get<QRadioButton>(w, "optX")->click();

    testsupport::Click(w, "cmdOK");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(FileLines(File(".f05")), (QStringList{"    2", "    1", "    1", "    2", "    0"}));
    const model::ThermalMesh& m = model::Model();
    QCOMPARE(m.SectionCount, int16_t(2));
    QCOMPARE(m.CrackPriority(2), int16_t(2));
    QCOMPARE(m.CrackDirectionFlag, int16_t(0));
    QVERIFY(std::filesystem::exists(File(".cns")));
    QVERIFY(std::filesystem::exists(File(".f15")));
    QVERIFY(ui->messages.empty());
    QCOMPARE(chain, (std::vector<std::pair<std::string, bool>>{{"mnuFixed", true}}));

    // Opened again: the third state from the file, without marks.
    w = Open<frmFEM05_Priority>();
    QCOMPARE(Get<QComboBox>(w, "cboBlock")->currentText(), QStringLiteral(" 2"));
    QCOMPARE(Get<QLineEdit>(w, "Text2_1")->text(), QStringLiteral("2"));
    QVERIFY(!Get<QWidget>(w, "Text2_1")->isHidden());
    QVERIFY(Get<QRadioButton>(w, "optX")->isChecked());
    QVERIFY(!PixelNear(w->picture(), 168, 100, femcrack::kSketchLightBlue));
  }

  // A count typed into a list box is the count typed: 1 section, not the list's "10" that
  // begins with it; 2 divisions, not "20"; 1 rebar row, not "10".
  void typedCountsAreTakenAsTyped() {
    femcrack::VerticalDivisionBoxes v;
    v.lg = "1", v.lc = "1", v.l = "3", v.heights[0] = "1", v.heights[1] = "1", v.hh1 = "0.1", v.hh2 = "0.5";
    QVERIFY(femcrack::AcceptVerticalDivision(v));
    testsupport::WriteBytes(File(".stp"), "1 10 1 0\r\n");

    QPointer<frmFEM04_Mesh2> h = Open<frmFEM04_Mesh2>();
    auto* divide = Get<QComboBox>(h, "cboDivide");
    Type(divide, "2");
    QCOMPARE(divide->currentText(), QStringLiteral("2"));
    Enter(divide->lineEdit());
    QCOMPARE(model::Model().HalfWidthDivisions, int16_t(2));
    QVERIFY(!Get<QLineEdit>(h, "Text2_0")->isHidden());
    QVERIFY(Get<QLineEdit>(h, "Text2_1")->isHidden());
    auto* rebar = Get<QComboBox>(h, "cboRebar");
    Type(rebar, "1");
    QCOMPARE(rebar->currentText(), QStringLiteral("1"));
    Enter(rebar->lineEdit());
    QVERIFY(!Get<QLineEdit>(h, "Text4_0")->isHidden());
    QVERIFY(Get<QLineEdit>(h, "Text4_1")->isHidden());
    testsupport::CloseDialog(h);

    QPointer<frmFEM05_Priority> w = Open<frmFEM05_Priority>();
    auto* block = Get<QComboBox>(w, "cboBlock");
    Type(block, "1");
    QCOMPARE(block->currentText(), QStringLiteral("1"));
    Enter(block->lineEdit());
    QCOMPARE(model::Model().SectionCount, int16_t(1));
    auto* crack = Get<QComboBox>(w, "cboCrack");
    QCOMPARE(crack->count(), 1);
    // One section: the outline without a divider (ten sections would put one at x = 77).
    QVERIFY(!PixelNear(w->picture(), 77, 200, femcrack::kSketchForeground));
    Type(crack, "1");
    Enter(crack->lineEdit());
    QVERIFY(!Get<QWidget>(w, "Text2_0")->isHidden());
    QVERIFY(Get<QWidget>(w, "Text2_1")->isHidden());
  }

  void priorityWithoutDivisionDataShowsWhyAndStays() {
    QPointer<frmFEM05_Priority> w = Open<frmFEM05_Priority>();
    Type(Get<QComboBox>(w, "cboBlock"), "3");  // typed, never chosen
    Type(Get<QComboBox>(w, "cboCrack"), "0");  // the crack box is hidden, its text is kept
    testsupport::Click(w, "cmdOK");
    QVERIFY(!w.isNull());
    QCOMPARE(ui->messages.size(), size_t(1));  // the generator's reason
    QCOMPARE(FileLines(File(".f05")), (QStringList{"    3", "    0", "    0", "    0", "    0", "    1"}));
    QCOMPARE(model::Model().CrackCount, int16_t(0));
    QVERIFY(!std::filesystem::exists(File(".cns")));
    QVERIFY(chain.empty());
  }
};

QTEST_MAIN(TestFemDivision)
#include "tst_fem_division.moc"
