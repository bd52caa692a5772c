#include "pictures/frmMaxList.h"

#include <QAction>
#include <QFrame>
#include <QMenuBar>
#include <QPushButton>

#include "model/errorbox.h"
#include "pictures/Pic.h"
#include "pictures/max_list.h"
#include "pictures/picture_modes.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

namespace {
// Twips of the form, in pixels.
constexpr int Px(int twips) { return twips / 15; }
}  // namespace

frmMaxList::frmMaxList(Pic* picture, QWidget* owner) : QMainWindow(owner), picture_(picture) {
  setObjectName(QStringLiteral("frmMaxList"));
  QAction* help = platform::NamedAction(menuBar(), "mnuHelp", "ヘルプ");
  QAction* end = platform::NamedAction(menuBar(), "mnuEnd", "終了");

  auto* central = new QWidget(this);
  MSFlexGrid1_ = new platform::FlexGrid(central);
  MSFlexGrid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1_->setGeometry(Px(120), Px(180), Px(7692), Px(6312));
  for (const char* name : {"Line1", "Line2"}) {
    auto* line = new QFrame(central);
    line->setObjectName(QString::fromUtf8(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
  }
  central->findChild<QFrame*>(QStringLiteral("Line1"))->setGeometry(Px(120), Px(6600), Px(7692), 2);
  central->findChild<QFrame*>(QStringLiteral("Line2"))->setGeometry(Px(120), Px(7380), Px(7692), 2);
  cmdDraw_ = platform::MakeButton(central, QStringLiteral("cmdDraw"), QStringLiteral("分布の表示"), Px(420), Px(6720),
                                  Px(2412));
  cmdCancel_ = platform::MakeButton(central, QStringLiteral("cmdCancel"), QStringLiteral("閉じる"), Px(5100), Px(6720),
                                    Px(2172));
  cmdDraw_->setFixedHeight(Px(552));
  cmdCancel_->setFixedHeight(Px(552));
  central->setMinimumSize(Px(7692 + 240), Px(7440));
  setCentralWidget(central);

  auto guarded = [this](void (frmMaxList::*handler)()) {
    return [this, handler] { model::WithErrorNumberBox([this, handler] { (this->*handler)(); }); };
  };
  connect(cmdDraw_, &QPushButton::clicked, this, guarded(&frmMaxList::cmdDraw_Click));
  connect(cmdCancel_, &QPushButton::clicked, this, guarded(&frmMaxList::cmdCancel_Click));
  connect(end, &QAction::triggered, this, guarded(&frmMaxList::mnuEnd_Click));
  connect(help, &QAction::triggered, this, guarded(&frmMaxList::mnuHelp_Click));

  Form_Load();
  adjustSize();
  platform::CentreOnScreen(this);
}

frmMaxList* frmMaxList::Show(Pic* picture) {
  frmMaxList* open = workflow::FindOpenWindow<frmMaxList>();
  // The list does not outlive the picture window's owner, but does outlive the window.
  frmMaxList* shown = workflow::ShowWindow<frmMaxList>(picture, picture->parentWidget());
  if (shown == open && (shown->picture_ != picture || shown->filledFrom_ != picture->loadSerial())) {
    // Rows of another load would not match the map its button draws.
    shown->picture_ = picture;
    shown->Form_Load();
  }
  return shown;
}

void frmMaxList::Form_Load() {
  platform::FlexGrid* g = MSFlexGrid1_;
  g->SetShape(0, 0);
  extremeNode_ = 0;
  if (!picture_) return;
  filledFrom_ = picture_->loadSerial();
  shownMode_ = picture_->loadedMode();
  const pictures::MaxListTable t = pictures::BuildMaxList(shownMode_, picture_->data());
  if (t.known) setWindowTitle(Q(t.caption));
  g->SetShape(static_cast<int>(t.rows.size()) + 1, t.valueColumns + 1);
  g->SetRowHeightTwips(300);
  for (int c = 0; c <= t.valueColumns; ++c) g->SetColWidthTwips(c, 1500);
  if (!t.known) return;
  for (int c = 0; c <= t.valueColumns; ++c) g->SetTextMatrix(0, c, Q(t.headings[static_cast<std::size_t>(c)]));
  for (std::size_t i = 0; i < t.rows.size(); ++i)
    for (int c = 0; c <= t.valueColumns; ++c)
      g->SetTextMatrix(static_cast<int>(i) + 1, c, Q(t.rows[i][static_cast<std::size_t>(c)]));
  g->CentreAllCells();
  // Headings such as "最大応力(N/mm2)" are wider than the form's columns.
  g->FitColumnsToTexts();
  extremeNode_ = t.extremeNode;
  if (t.extremeNode > 0)
    g->SetCurrentCell(t.extremeNode, t.extremeColumn);
  else
    g->setCurrentCell(-1, t.extremeColumn - 1);
}

void frmMaxList::cmdDraw_Click() {
  // The map is drawn only on the window, and from the load, the rows come from.
  if (!picture_ || !picture_->isVisible() || picture_->loadSerial() != filledFrom_) return;
  picture_->Draw(pictures::MaxListDrawer(shownMode_));
}

void frmMaxList::cmdCancel_Click() { close(); }

void frmMaxList::mnuEnd_Click() { close(); }

void frmMaxList::mnuHelp_Click() {
  workflow::HelpMessageBox({
      "全期間を通じての最高温度、最大応力、最小ひび割れ指数を表示します。",
      "",
      "",
      "経過材齢は、第１リフト打ち込みから最大値あるいは最小値が発生するまでの経過材齢です。",
      "",
      "「分布の表示」を選択すると最大値あるいは最小値の分布が表示されます。",
  });
}
