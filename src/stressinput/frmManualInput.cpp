#include "stressinput/frmManualInput.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/model.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "stressinput/strength_input.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

namespace {

constexpr int kColumnTwips[8] = {800, 1000, 600, 400, 400, 400, 1600, 1600};
constexpr const char* kHeaders[8] = {"ステップ",        "経過時間(h)",    "年", "月", "日", "時",
                                     "弾性係数(N/mm2)", "引張強度(N/mm2)"};

}  // namespace

frmManualInput::frmManualInput(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmManualInput"));
  setWindowTitle(QStringLiteral("弾性係数、引張強度のマニュアル設定"));

  MSFlexGrid1_ = new platform::FlexGrid(this);
  MSFlexGrid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1_->SetMinimumSizeForColumns(kColumnTwips, 420);
  editor_ = new platform::GridCellEditor(MSFlexGrid1_, nullptr);
  editor_->setReformat([this](const QString& typed) {
    const int row = editor_->EditRow(), col = editor_->EditCol();
    const stressinput::CellCommit c = stressinput::CommitManualCell(row, col, platform::S(typed));
    return c.accepted ? Q(c.cellText) : MSFlexGrid1_->TextMatrix(row, col);
  });

  auto* cmdOK = platform::MakeButton(this, "cmdOK", "O K", 0, 0, 96);
  auto* cmdCancel = platform::MakeButton(this, "cmdCancel", "Cancel", 0, 0, 96);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MSFlexGrid1_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);

  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  adjustSize();
  MSFlexGrid1_->setFocus();
  platform::CentreOnScreen(this);
}

void frmManualInput::Form_Load() {
  const int positive = stressinput::LoadManualTable();
  const int rows = std::max<int>(model::Model().StrengthTableRows, 0);
  platform::FlexGrid* g = MSFlexGrid1_;
  g->setUpdatesEnabled(false);
  g->SetShape(rows + 1, 8);
  g->SetRowHeightTwips(300);
  for (int c = 0; c < 8; ++c) g->SetColWidthTwips(c, kColumnTwips[c]);
  g->CentreAllCells();
  for (int c = 0; c < 8; ++c) g->SetTextMatrix(0, c, Q(kHeaders[c]));
  for (int i = 1; i <= rows; ++i) {
    const std::array<std::string, 8> cells = stressinput::ManualRowTexts(i, positive > 0);
    for (int c = 0; c < 8; ++c) g->SetTextMatrix(i, c, Q(cells[static_cast<std::size_t>(c)]));
  }
  // The design's year column is narrower than a four-digit year in this font.
  const int yearPixels = g->fontMetrics().horizontalAdvance(QStringLiteral(" 0000 ")) + 6;
  if (g->columnWidth(1) < yearPixels) g->setColumnWidth(1, yearPixels);
  g->SetCurrentCell(1, 6);
  g->setUpdatesEnabled(true);
}

void frmManualInput::cmdOK_Click() {
  editor_->txtForEdit_LostFocus();  // an edit still open counts
  if (!stressinput::AcceptManualTable()) return;
  close();
}

void frmManualInput::cmdCancel_Click() { close(); }
