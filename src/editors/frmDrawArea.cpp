#include "editors/frmDrawArea.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "editors/block_files.h"
#include "editors/block_picture.h"
#include "editors/division_points.h"
#include "editors/element_mesh_view.h"
#include "editors/frmInputDividedPoint.h"
#include "editors/mesh_viewport.h"
#include "editors/qt_mesh_canvas.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "model/section_mesh.h"
#include "platform/errors.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/help.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

using platform::NamedAction;
using platform::NamedMenu;
using platform::Q;

namespace {

// The generator and the writer trap nothing; this says what failed and leaves the
// window as it was.
bool Report(const char* what, const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const platform::PlatformError& e) {
    const std::string text = std::string(what) + "\r" + platform::ErrorNumberText(e);
    platform::UI().MessageBox(text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  }
  return false;
}

}  // namespace

frmDrawArea::frmDrawArea(QWidget* owner) : QMainWindow(owner) {
  setObjectName(QStringLiteral("frmDrawArea"));
  setWindowTitle(QStringLiteral("メッシュの表示"));

  QMenu* mesh = NamedMenu(menuBar(), "Mesh", "メッシュ作成");
  QAction* gene = NamedAction(mesh, "MeshGene", "メッシュ作成");
  mesh->addSeparator()->setObjectName(QStringLiteral("Line1"));
  QAction* elementNo = NamedAction(mesh, "PlotElementNo", "要素番号表示");
  QAction* nodalNo = NamedAction(mesh, "PlotNodalNo", "節点番号表示");
  elementNo->setCheckable(true);
  nodalNo->setCheckable(true);
  mesh->addSeparator()->setObjectName(QStringLiteral("Line2"));
  QAction* edit = NamedAction(mesh, "mnuEdit", "節点座標、要素番号の確認と修正");
  QAction* help = NamedAction(menuBar(), "mnuHelp", "ヘルプ");
  QAction* end = NamedAction(menuBar(), "MeshEnd", "終了");

  mnuPopup_ = new QMenu(QStringLiteral("ポップアップ"), this);
  mnuPopup_->setObjectName(QStringLiteral("mnuPopup"));
  QMenu* divideX = NamedMenu(mnuPopup_, "mnuMeshDivideX", "Ｘ方向のメッシュ分割");
  QAction* xRegular = NamedAction(divideX, "mnuXDivide_Regular", "等分割");
  QAction* xInput = NamedAction(divideX, "mnuXDivide_Input", "分割座標を入力");
  QMenu* divideY = NamedMenu(mnuPopup_, "mnuMeshDivideY", "Ｙ方向のメッシュ分割");
  QAction* yRegular = NamedAction(divideY, "mnuYDivide_Regular", "等分割");
  QAction* yInput = NamedAction(divideY, "mnuYDivide_Input", "分割座標を入力");

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* labels = new QHBoxLayout;
  labels->setContentsMargins(4, 2, 4, 2);
  lblMouseCoordinateX_ = new QLabel(central);
  lblMouseCoordinateX_->setObjectName(QStringLiteral("lblMouseCoordinateX"));
  lblMouseCoordinateY_ = new QLabel(central);
  lblMouseCoordinateY_->setObjectName(QStringLiteral("lblMouseCoordinateY"));
  for (QLabel* l : {lblMouseCoordinateX_, lblMouseCoordinateY_}) {
    l->setMinimumWidth(90);
    labels->addWidget(l);
  }
  labels->addStretch();
  layout->addLayout(labels);
  canvas_ = new editors::MeshCanvas(central);
  canvas_->setObjectName(QStringLiteral("DrawSurface"));
  layout->addWidget(canvas_, 1);
  setCentralWidget(central);
  editors::SizeForViewProportions(this, canvas_);

  connect(gene, &QAction::triggered, this, [this] { MeshGene_Click(); });
  connect(elementNo, &QAction::triggered, this, [this] { PlotElementNo_Click(); });
  connect(nodalNo, &QAction::triggered, this, [this] { PlotNodalNo_Click(); });
  connect(edit, &QAction::triggered, this, [this] { mnuEdit_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });
  connect(end, &QAction::triggered, this, [this] { MeshEnd_Click(); });
  connect(xRegular, &QAction::triggered, this, [this] { mnuXDivide_Regular_Click(); });
  connect(xInput, &QAction::triggered, this, [this] { mnuXDivide_Input_Click(); });
  connect(yRegular, &QAction::triggered, this, [this] { mnuYDivide_Regular_Click(); });
  connect(yInput, &QAction::triggered, this, [this] { mnuYDivide_Input_Click(); });
  connect(canvas_, &editors::MeshCanvas::resized, this, [this] { Form_Resize(); });
  connect(canvas_, &editors::MeshCanvas::mousePressed, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) { Form_MouseDown(button, x, y); });
  connect(canvas_, &editors::MeshCanvas::mouseMoved, this,
          [this](Qt::MouseButtons, Qt::KeyboardModifiers, double x, double y) { Form_MouseMove(x, y); });

  Form_Load();
  platform::CentreOnScreen(this);
}

QAction* frmDrawArea::Action(const char* name) const { return findChild<QAction*>(QString::fromUtf8(name)); }

void frmDrawArea::Form_Load() {
  loadedBlockCount_ = model::Model().MeshBlockCount;
  editors::AllocateDivisionTables();
  // Every loading starts as a fresh window: its caption, and the number toggles off.
  setWindowTitle(QStringLiteral("メッシュの表示"));
  for (const char* name : {"PlotElementNo", "PlotNodalNo"})
    if (QAction* a = Action(name)) a->setChecked(false);
  for (const char* name : {"Line1", "PlotElementNo", "PlotNodalNo", "Line2", "mnuEdit"})
    if (QAction* a = Action(name)) a->setVisible(false);
  try {
    editors::ReadBlockDivisions();
  } catch (const platform::PlatformError&) {
    // no divisions stored yet, or fewer than the blocks: the rest start undivided
  }
  meshGenerated_ = 0;
  DrawBlocks();
}

void frmDrawArea::CornersChanged() {
  if (model::Model().MeshBlockCount != loadedBlockCount_) {
    // A division dialog still open may be working on a block that no longer exists.
    if (frmInputDividedPoint* open = workflow::FindOpenWindow<frmInputDividedPoint>()) open->close();
    Form_Load();
  } else {
    Form_GotFocus();
  }
}

void frmDrawArea::DrawBlocks() {
  editors::DrawList list;
  double range = 0;
  lastDrawFailed_ = !editors::DrawBlocks(list, windowTitle().toStdString(), &range);
  if (!lastDrawFailed_) range_ = range;
  canvas_->Draw(list);
}

void frmDrawArea::DrawElementMesh() {
  editors::MeshPictureOptions options;
  options.plotElementNo = Action("PlotElementNo")->isChecked();
  options.plotNodalNo = Action("PlotNodalNo")->isChecked();
  options.title = windowTitle().toStdString();
  editors::DrawList list;
  double range = 0;
  lastDrawFailed_ = !editors::DrawElementMeshPlain(list, options, &range);
  if (!lastDrawFailed_) range_ = range;
  canvas_->Draw(list);
}

void frmDrawArea::Redraw() {
  if (meshGenerated_ == 1)
    DrawElementMesh();
  else
    DrawBlocks();
}

void frmDrawArea::Form_GotFocus() {
  lastDrawFailed_ = false;
  Redraw();
}

void frmDrawArea::Form_Resize() {
  if (!lastDrawFailed_) Redraw();
}

bool frmDrawArea::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !lastDrawFailed_) Redraw();
  return QMainWindow::event(e);
}

void frmDrawArea::Form_MouseMove(double x, double y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  lblMouseCoordinateX_->setText(Q(editors::PointerCoordinateText(fx)));
  lblMouseCoordinateY_->setText(Q(editors::PointerCoordinateText(fy)));
  setWindowTitle(Q(editors::BlockPointerCaption(editors::HitTestBlock(fx, fy))));
}

void frmDrawArea::Form_MouseDown(Qt::MouseButton button, double x, double y) {
  const int block = editors::HitTestBlock(static_cast<float>(x), static_cast<float>(y));
  if (button != Qt::RightButton || block == 0) return;
  model::Model().DivisionBlock = static_cast<int16_t>(block);
  mnuPopup_->popup(QCursor::pos());
}

void frmDrawArea::DivisionCommand(int mode) {
  model::ThermalMesh& m = model::Model();
  // One division at a time: the open dialog keeps its block and count.
  if (frmInputDividedPoint* open = workflow::FindOpenWindow<frmInputDividedPoint>()) {
    platform::UI().MessageBox(
        "分割座標の入力中です。\r開いている分割座標の入力画面を「ＯＫ」か「キャンセル」で閉じてから、次の分割を行ってく"
        "ださい。",
        platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    open->raise();
    open->activateWindow();
    return;
  }
  const int block = m.DivisionBlock;
  if (block < 1 || block > m.MeshBlockCount) return;
  const int direction = editors::DirectionOfMode(mode);
  const char* prompt = direction == 1 ? "Ｘ方向の分割数を入力してください。" : "Ｙ方向の分割数を入力してください。";
  const char* title = direction == 1 ? "Ｘ方向分割数入力" : "Ｙ方向分割数入力";
  const std::string answer = platform::UI().InputBox(prompt, title);
  if (answer.empty()) return;
  const std::optional<int16_t> count = editors::DivisionCountFromAnswer(answer);
  const std::string refusal = count ? editors::DivisionRefusal(block, direction, *count) : editors::kDivisionCountRange;
  if (!refusal.empty()) {
    platform::UI().MessageBox(refusal, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  (direction == 1 ? m.XDivisionEntry : m.YDivisionEntry) = *count;
  m.DivisionMode = static_cast<int16_t>(mode);
  workflow::ShowWindowOwnedBy<frmInputDividedPoint>(this, this);
}

void frmDrawArea::mnuXDivide_Regular_Click() { DivisionCommand(editors::kXEqualParts); }
void frmDrawArea::mnuXDivide_Input_Click() { DivisionCommand(editors::kXTypedPoints); }
void frmDrawArea::mnuYDivide_Regular_Click() { DivisionCommand(editors::kYEqualParts); }
void frmDrawArea::mnuYDivide_Input_Click() { DivisionCommand(editors::kYTypedPoints); }

bool frmDrawArea::GenerateMesh() {
  // Blocks that cannot make a mesh are refused in plain words, before anything is written.
  if (const std::string refusal = model::MeshGenerationRefusal(); !refusal.empty()) {
    platform::UI().MessageBox(refusal, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return false;
  }
  platform::BusyCursor busy;
  return Report("メッシュを作成できませんでした。", [] { model::GenerateSectionMesh(); });
}

void frmDrawArea::MeshGene_Click() {
  if (!GenerateMesh()) return;
  meshGenerated_ = 1;
  DrawElementMesh();
  if (lastDrawFailed_) {
    // The drawing has said what is wrong with the mesh; it is no finished mesh, and the
    // picture goes back to the blocks.
    meshGenerated_ = 0;
    lastDrawFailed_ = false;
    DrawBlocks();
    return;
  }
  platform::UI().MessageBox("メッシュ分割完了");
  for (const char* name : {"Line1", "PlotElementNo", "PlotNodalNo", "Line2", "mnuEdit"})
    if (QAction* a = Action(name)) a->setVisible(true);
}

void frmDrawArea::MeshEnd_Click() {
  if (meshGenerated_ == 0 && !GenerateMesh()) return;
  if (!Report("分割デ－タを保存できませんでした。", [] { editors::WriteBlockDivisions(); })) return;
  workflow::ApplyStepChain(workflow::StepWriter::DrawAreaMeshEnd);
  close();
}

void frmDrawArea::mnuEdit_Click() {
  // The mesh file as it stands on disk, for the user to check and correct; nothing is
  // written first and nothing is read back.
  model::WithErrorNumberBox([] { platform::UI().ReviewInWorksheet(model::Model().BasePath + ".wme"); });
}

void frmDrawArea::mnuHelp_Click() {
  workflow::HelpMessageBox({
      "要素の分割は、ブロックごとに行います。",
      "",
      "①マウスを分割したいブロックの上に移動し、右ボタンを押します。",
      "②Ｘ方向かＹ方向かを選びます。",
      "③等分割か、分割座標を入力する（幅を指定する）かを選びます。",
      "　分割数は、１つのブロックの１方向につき１から４９までです。",
      "",
      "分割が終わったら「メッシュ作成」か「終了」を選んでください。",
      "",
      "「メッシュ作成」の後、「節点座標、要素番号の確認と修正」で",
      "作成した値を確認し、修正することができます。",
      "最初に全節点数と全要素数、続いて節点の座標と各要素の節点番号が表示されます。",
  });
}

void frmDrawArea::PlotElementNo_Click() { DrawElementMesh(); }

void frmDrawArea::PlotNodalNo_Click() { DrawElementMesh(); }

void frmDrawArea::closeEvent(QCloseEvent* event) {
  editors::ResetView();
  QMainWindow::closeEvent(event);
}
