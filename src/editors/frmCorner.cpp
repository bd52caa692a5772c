#include "editors/frmCorner.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/block_files.h"
#include "editors/frmBlock.h"
#include "editors/frmDrawArea.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::NamedAction;
using platform::Q;

namespace {

// A rectangle lettered A lower left, B lower right, C upper right, D upper left.
QWidget* CornerFigure(QWidget* parent) {
  auto* figure = new QWidget(parent);
  figure->setFixedSize(130, 90);
  auto* shape = new QFrame(figure);
  shape->setObjectName(QStringLiteral("Shape1"));
  shape->setFrameShape(QFrame::Box);
  shape->setGeometry(20, 15, 90, 60);
  auto* line = new QFrame(figure);
  line->setObjectName(QStringLiteral("Line1"));
  line->setFrameShape(QFrame::HLine);
  line->setGeometry(20, 44, 90, 2);
  const struct {
    const char* name;
    const char* letter;
    QPoint at;
  } letters[] = {
      {"Label6", "A", {6, 72}}, {"Label7", "B", {114, 72}}, {"Label8", "C", {114, 2}}, {"Label9", "D", {6, 2}}};
  for (const auto& l : letters) {
    auto* label = new QLabel(QString::fromUtf8(l.letter), figure);
    label->setObjectName(QString::fromUtf8(l.name));
    label->move(l.at);
  }
  return figure;
}

}  // namespace

frmCorner::frmCorner(QWidget* owner) : QWidget(owner, Qt::Dialog), owner_(owner) {
  setObjectName(QStringLiteral("frmCorner"));
  setWindowTitle(QStringLiteral("コ－ナ－座標の入力"));

  auto* bar = new QMenuBar(this);
  QAction* help = NamedAction(bar, "mnuHelp", "ヘルプ");

  auto* label1 = new QLabel(QStringLiteral("矩形領域のコーナーの座標を入力してください。"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  auto* label2 = new QLabel(QStringLiteral("座標はmm単位で入力します。"), this);
  label2->setObjectName(QStringLiteral("Label2"));

  SSTab1_ = new QTabWidget(this);
  SSTab1_->setObjectName(QStringLiteral("SSTab1"));
  for (int i = 0; i < kTabs; ++i) {
    auto* page = new QWidget(SSTab1_);
    auto* grid = new platform::FlexGrid(page);
    grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid->setProperty("Index", i);
    grid->setGeometry(10, 10, 1200 * 3 / 15 + 4, 300 * 5 / 15 + 4);
    platform::GridCellEditorOptions options;
    options.widthReductionTwips = 10;
    auto* editor = new platform::GridCellEditor(
        grid, [this, i](int row, int col, const QString& text) { txtForEdit_LostFocus(i, row, col, text); }, options);
    editor->box()->setProperty("Index", i);
    grids_[static_cast<std::size_t>(i)] = grid;
    editors_[static_cast<std::size_t>(i)] = editor;
    page->setMinimumSize(grid->width() + 20, grid->height() + 20);
    SSTab1_->addTab(page, QString());
  }

  auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setToolTip(QStringLiteral("次に進みます。"));
  cmdOK->setAutoDefault(false);
  auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setToolTip(QStringLiteral("操作を取り消します。"));
  cmdCancel->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addWidget(label1);
  layout->addWidget(label2);
  auto* middle = new QHBoxLayout;
  middle->addWidget(SSTab1_);
  middle->addWidget(CornerFigure(this), 0, Qt::AlignTop);
  layout->addLayout(middle);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);

  // Choosing another tab ends an edit on the tab left behind, in its own block.
  connect(SSTab1_, &QTabWidget::currentChanged, this, [this] {
    for (platform::GridCellEditor* e : editors_) e->txtForEdit_LostFocus();
  });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });

  Form_Load();
  adjustSize();
  platform::CentreOnScreen(this);
}

void frmCorner::Form_Load() {
  model::ThermalMesh& m = model::Model();
  editors::AllocateBlockCorners();
  loadedBlocks_ = m.MeshBlockCount;
  const int blocks = std::clamp<int>(m.MeshBlockCount, 0, kTabs);

  static const char* const kTabCaptions[kTabs] = {"ブロック１", "ブロック２",  "ブロック３", "ブロック４",
                                                  "ブロック５", "ブロック６",  "ブロック７", "ブロック８",
                                                  "ブロック９", "ブロック１０"};
  static const char* const kCorners[4] = {"Ａ", "Ｂ", "Ｃ", "Ｄ"};
  for (int i = 0; i < kTabs; ++i) {
    SSTab1_->setTabText(i, QString::fromUtf8(kTabCaptions[i]));
    SSTab1_->setTabEnabled(i, false);
    grid(i)->SetShape(0, 0);  // a grid prepared for an earlier count starts empty
  }
  for (int i = 0; i < blocks; ++i) SSTab1_->setTabEnabled(i, true);
  for (int b = 1; b <= blocks; ++b) {
    platform::FlexGrid* g = grid(b - 1);
    g->SetShape(5, 3);
    g->SetRowHeightTwips(300);
    for (int c = 0; c < 3; ++c) g->SetColWidthTwips(c, 1200);
    g->SetTextMatrix(0, 1, QStringLiteral("X座標"));
    g->SetTextMatrix(0, 2, QStringLiteral("Y座標"));
    for (int r = 1; r <= 4; ++r) g->SetTextMatrix(r, 0, QString::fromUtf8(kCorners[r - 1]));
    g->CentreAllCells();
  }
  try {
    editors::ReadBlockCornersIfCountMatches([this](int b, int c, int a, double v) {
      if (b <= kTabs) grid(b - 1)->SetTextMatrix(c, a, Q(platform::GeneralText(v)));
    });
  } catch (const platform::PlatformError&) {
    // no corners stored, or fewer than the blocks: the rest starts empty
  }
  for (int b = 1; b <= blocks; ++b) grid(b - 1)->SetCurrentCell(1, 1);
  SSTab1_->setCurrentIndex(0);
  // Typing goes into the first corner at once, without a click on the grid first.
  if (blocks > 0) grid(0)->setFocus();
}

void frmCorner::BlockCountChanged() {
  if (model::Model().MeshBlockCount == loadedBlocks_) return;
  for (platform::GridCellEditor* e : editors_) e->box()->hide();
  Form_Load();
}

void frmCorner::txtForEdit_LostFocus(int index, int row, int col, const QString& text) {
  model::ThermalMesh& m = model::Model();
  const int block = index + 1;
  // The count may have been changed in the block dialog since this dialog was prepared.
  if (block > m.MeshBlockCount || block > m.BlockCornerPoint.UBound1() || row < 1 || row > 4 || col < 1 || col > 2)
    return;
  m.BlockCornerPoint(block, row, col) = platform::Val(text.toStdString());
}

void frmCorner::cmdOK_Click() {
  // An edit still open is committed first, whether or not the button took the focus.
  for (platform::GridCellEditor* e : editors_) e->txtForEdit_LostFocus();
  model::ThermalMesh& m = model::Model();
  const std::string refusal = editors::BlockCountRefusal(m.MeshBlockCount);
  if (!refusal.empty()) {
    platform::UI().MessageBox(refusal, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  // A count typed into the block dialog meanwhile no longer matches the tabs here.
  if (m.MeshBlockCount != loadedBlocks_) {
    platform::UI().MessageBox("矩形領域の数が変更されました。\rコーナーの座標を入力し直してください。",
                              platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    BlockCountChanged();
    return;
  }
  if (!editors::BlocksWithoutData().empty()) {
    platform::UI().MessageBox(
        "デ－タが入力されていないブロックがあります。\r\r表の上のタブをクリックし、全てのブロックにデ－タを入力してくだ"
        "さい。",
        platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return;
  }
  if (!model::WithErrorNumberBox([] { editors::WriteBlockCorners(); })) return;
  frmDrawArea* open = workflow::FindOpenWindow<frmDrawArea>();
  frmDrawArea* area = workflow::ShowWindow<frmDrawArea>(owner_);
  if (area == open) area->CornersChanged();
  close();
}

void frmCorner::cmdCancel_Click() {
  workflow::ShowWindow<frmBlock>(owner_);
  close();
}

void frmCorner::mnuHelp_Click() {
  workflow::HelpMessageBox({
      "各ブロックのコーナーの座標を入力します。",
      "表の上のタブをクリックすると、ブロックを切り替えられます。",
      "",
      "座標は、ブロックごとにmm単位で入力します。",
      "　座標は、左下がAで、反時計回りに順に入力します。",
      "",
      "全てのブロックを入力したら「OK」で次に進みます。",
  });
}
