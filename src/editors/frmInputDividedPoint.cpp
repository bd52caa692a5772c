#include "editors/frmInputDividedPoint.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "editors/frmDrawArea.h"
#include "model/model.h"
#include "platform/numtext.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

namespace {

// The explanatory figure: a block cut into four, its points numbered 0 to 4 from the left
// (X) or from the bottom (Y).
QWidget* DivisionFigure(QWidget* parent, bool xDirection) {
  auto* figure = new QWidget(parent);
  figure->setFixedSize(170, 120);
  auto* shape = new QFrame(figure);
  shape->setObjectName(xDirection ? QStringLiteral("Shape1") : QStringLiteral("Shape2"));
  shape->setFrameShape(QFrame::Box);
  shape->setGeometry(20, 10, 120, 80);
  const int firstLine = xDirection ? 1 : 4;
  for (int i = 0; i < 3; ++i) {
    auto* line = new QFrame(figure);
    line->setObjectName(QStringLiteral("Line%1").arg(firstLine + i));
    line->setFrameShape(xDirection ? QFrame::VLine : QFrame::HLine);
    if (xDirection)
      line->setGeometry(20 + 30 * (i + 1) - 1, 10, 2, 80);
    else
      line->setGeometry(20, 10 + 20 * (i + 1) - 1, 120, 2);
  }
  for (int i = 0; i <= 4; ++i) {
    auto* label = new QLabel(QString::number(i), figure);
    label->setObjectName(xDirection ? QStringLiteral("lblNumX") : QStringLiteral("lblNumY"));
    label->setProperty("Index", i);
    if (xDirection)
      label->move(17 + 30 * i, 95);
    else
      label->move(148, 82 - 20 * i);
  }
  return figure;
}

}  // namespace

frmInputDividedPoint::frmInputDividedPoint(frmDrawArea* drawArea)
    : QWidget(drawArea, Qt::Dialog), drawArea_(drawArea), target_(editors::DivisionTargetFromModel()) {
  setObjectName(QStringLiteral("frmInputDividedPoint"));

  auto* label3 = new QLabel(QStringLiteral("座標は次のように入力します。"), this);
  label3->setObjectName(QStringLiteral("Label3"));
  auto* label2 = new QLabel(QStringLiteral("例えば、４分割の場合"), this);
  label2->setObjectName(QStringLiteral("Label2"));
  figureX_ = DivisionFigure(this, true);
  figureY_ = DivisionFigure(this, false);

  auto* gridBox = new QWidget(this);
  MSFlexGridDPoint_ = new platform::FlexGrid(gridBox);
  MSFlexGridDPoint_->setObjectName(QStringLiteral("MSFlexGridDPoint"));
  editor_ = new platform::GridCellEditor(
      MSFlexGridDPoint_, [this](int row, int col, const QString& text) { txtForEdit_LostFocus(row, col, text); });

  auto* cmdOK = new QPushButton(QStringLiteral("ＯＫ"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setAutoDefault(false);
  auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(gridBox, 0, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  right->addWidget(label3);
  right->addWidget(figureX_);
  right->addWidget(figureY_);
  right->addWidget(label2);
  right->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  right->addLayout(buttons);
  layout->addLayout(right);

  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  gridBox->setFixedSize(MSFlexGridDPoint_->size());
  adjustSize();
  platform::CentreOnScreen(this);
}

void frmInputDividedPoint::Form_Load() {
  const model::ThermalMesh& m = model::Model();
  const int b = target_.block, d = target_.direction, n = target_.count;
  setWindowTitle(Q(editors::DivisionDialogCaption(b)));
  figureX_->setVisible(d == 1);
  figureY_->setVisible(d == 2);

  editors::StartDivision(target_);

  const editors::DivisionGridLayout layout = editors::DivisionGridFor(n);
  platform::FlexGrid* g = MSFlexGridDPoint_;
  g->setFixedSize(layout.widthTwips / 15, layout.heightTwips / 15);
  g->setVerticalScrollBarPolicy(layout.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->SetShape(layout.rows, 2);
  g->SetRowHeightTwips(300);
  g->SetColWidthTwips(0, 1200);
  g->SetColWidthTwips(1, 1200);
  g->SetTextMatrix(0, 0, QStringLiteral("分割点"));
  g->SetTextMatrix(0, 1, QStringLiteral("分割座標"));
  for (int k = 1; k <= layout.rows - 1; ++k) g->SetTextMatrix(k, 0, Q(platform::StrText(k - 1)));
  if (editors::IsEqualPartsMode(target_.mode))
    for (int k = 1; k <= n + 1; ++k) g->SetTextMatrix(k, 1, Q(editors::DivisionPointText(m.DivisionPointA(b, k, d))));
  g->CentreAllCells();
  g->SetCurrentCell(1, 1);
}

void frmInputDividedPoint::txtForEdit_LostFocus(int row, int col, const QString& text) {
  if (col != 1 || row < 1 || row > target_.count + 1) return;
  editors::CommitDivisionPoint(target_, row, platform::Val(text.toStdString()));
}

void frmInputDividedPoint::cmdOK_Click() {
  editor_->txtForEdit_LostFocus();
  if (!editors::DivisionReachesFarCorner(target_)) platform::UI().MessageBox(editors::kDivisionMismatchMessage);
  close();
  if (drawArea_) {
    drawArea_->activateWindow();
    drawArea_->Form_GotFocus();
  }
}

void frmInputDividedPoint::cmdCancel_Click() { close(); }
