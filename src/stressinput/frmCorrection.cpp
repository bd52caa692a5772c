#include "stressinput/frmCorrection.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "stressinput/strength_input.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::NamedAction;
using platform::Q;

namespace {

constexpr int kColumnTwips[2] = {1000, 1200};

}  // namespace

frmCorrection::frmCorrection(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmCorrection"));
  setWindowTitle(QStringLiteral("ヤング係数の補正係数の入力"));

  auto* bar = new QMenuBar(this);
  QAction* help = NamedAction(bar, "mnuHelp", "ヘルプ");
  QAction* end = NamedAction(bar, "mnuEnd", "終了");
  mnuPopup_ = new QMenu(QStringLiteral("ポップアップ"), this);
  mnuPopup_->setObjectName(QStringLiteral("mnuPopup"));
  QAction* popupHelp = NamedAction(mnuPopup_, "mnuPopupHelp", "ヘルプ");

  auto* gridArea = new QWidget(this);
  MSFlexGrid1_ = new platform::FlexGrid(gridArea);
  MSFlexGrid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1_->setGeometry(0, 0, (1000 + 1200) / 15 + 6, 300 * 8 / 15 + 6);
  gridArea->setFixedSize(MSFlexGrid1_->size());
  editor_ = new platform::GridCellEditor(MSFlexGrid1_, nullptr);
  editor_->setReformat([this](const QString& typed) {
    const int row = editor_->EditRow(), col = editor_->EditCol();
    const stressinput::CellCommit c = stressinput::CommitCorrectionCell(row, col, platform::S(typed));
    return c.accepted ? Q(c.cellText) : MSFlexGrid1_->TextMatrix(row, col);
  });

  auto* cmdOK = platform::MakeButton(this, "cmdOK", "O K", 0, 0, 96);
  auto* cmdCancel = platform::MakeButton(this, "cmdCancel", "Cancel", 0, 0, 96);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addWidget(gridArea, 0, Qt::AlignHCenter);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);

  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(end, &QAction::triggered, this, [this] { cmdOK_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });
  connect(popupHelp, &QAction::triggered, this, [this] { mnuHelp_Click(); });

  Form_Load();
  adjustSize();
  MSFlexGrid1_->setFocus();
  platform::CentreOnScreen(this);
}

void frmCorrection::Form_Load() {
  stressinput::LoadYoungCorrectionFactors();
  platform::FlexGrid* g = MSFlexGrid1_;
  g->SetShape(8, 2);
  g->SetRowHeightTwips(300);
  for (int c = 0; c < 2; ++c) g->SetColWidthTwips(c, kColumnTwips[c]);
  g->CentreAllCells();
  g->SetTextMatrix(0, 0, QStringLiteral("材齢（日）"));
  g->SetTextMatrix(0, 1, QStringLiteral("補正係数"));
  for (int day = 1; day <= 7; ++day) {
    g->SetTextMatrix(day, 0, Q(stressinput::CorrectionDayText(day)));
    g->SetTextMatrix(day, 1, Q(stressinput::CorrectionFactorText(day)));
  }
  g->SetCurrentCell(1, 1);
}

void frmCorrection::cmdOK_Click() {
  editor_->txtForEdit_LostFocus();  // an edit still open counts
  if (!stressinput::AcceptCorrection()) return;
  close();
}

void frmCorrection::cmdCancel_Click() { close(); }

void frmCorrection::mnuHelp_Click() {
  workflow::HelpMessageBox({
      "ヤング係数の補正係数を設定します。",
      "",
      "材齢７日までの補正係数を入力してください。",
      "",
      "各材齢間は線形補間されます。",
      "",
      "なお、補正係数は１パタ－ンのみで、要素ごとの設定はできません。",
  });
}

void frmCorrection::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    mnuPopup_->popup(event->globalPosition().toPoint());
    return;
  }
  QWidget::mousePressEvent(event);
}
