#include "conditions/frmTimeStepCreate.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "conditions/frmStep.h"
#include "conditions/frmStepList.h"
#include "conditions/step_input.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/numtext.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

namespace {

constexpr int kRows = 24;

}  // namespace

frmTimeStepCreate::frmTimeStepCreate(QWidget* owner) : QWidget(owner, Qt::Dialog), owner_(owner) {
  setObjectName(QStringLiteral("frmTimeStepCreate"));
  setWindowTitle(QStringLiteral("タイムステップのマニュアル設定"));

  auto* gridArea = new QWidget(this);
  MSFlexGrid1_ = new platform::FlexGrid(gridArea);
  MSFlexGrid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1_->setGeometry(0, 0, (1500 + 1800) / 15 + 24, 300 * 13 / 15 + 4);
  gridArea->setFixedSize(MSFlexGrid1_->size());
  platform::GridCellEditorOptions options;
  options.forceColumn = 1;  // only the increments are typed
  editor_ = new platform::GridCellEditor(
      MSFlexGrid1_, [this](int row, int col, const QString& text) { txtForEdit_LostFocus(row, col, text); }, options);
  editor_->setReformat([](const QString& typed) {
    return QString::fromStdString(conditions::ManualIncrementCell(typed.toStdString()));
  });

  auto* label1 = new QLabel(QStringLiteral("24ステップまでの時間増分を入力してください。"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  auto* label2 = new QLabel(QStringLiteral("24ステップ以降は、最終の時間増分で増えます。"), this);
  label2->setObjectName(QStringLiteral("Label2"));
  auto* label3 = new QLabel(QStringLiteral("リフトが新たに打設された場合には、１ステップ"), this);
  label3->setObjectName(QStringLiteral("Label3"));
  auto* label4 = new QLabel(QStringLiteral("からの時間増分で増えます。"), this);
  label4->setObjectName(QStringLiteral("Label4"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label1);
  layout->addWidget(label2);
  layout->addWidget(label3);
  layout->addWidget(label4);
  layout->addWidget(gridArea, 0, Qt::AlignHCenter);
  QPushButton* cmdOK = platform::AddOkButtonRow(layout, this, QStringLiteral("cmdOK"));
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  Form_Load();
  adjustSize();
  platform::CentreOnScreen(this);
}

void frmTimeStepCreate::Form_Load() {
  platform::FlexGrid* g = MSFlexGrid1_;
  g->SetShape(kRows + 1, 2);
  g->SetRowHeightTwips(300);
  g->SetColWidthTwips(0, 1500);
  g->SetColWidthTwips(1, 1800);
  g->SetTextMatrix(0, 0, QStringLiteral("ステップ"));
  g->SetTextMatrix(0, 1, QStringLiteral("時間増分(hour)"));
  for (int r = 1; r <= kRows; ++r)
    g->SetTextMatrix(r, 0, QStringLiteral("Step. ") + QString::fromStdString(platform::StrText(r)));
  g->CentreAllCells();
  g->SetCurrentCell(1, 1);
}

void frmTimeStepCreate::txtForEdit_LostFocus(int row, int col, const QString& text) {
  if (row < 1 || row > kRows || col != 1) return;
  model::Model().StepIncrement(row) = platform::Val(text.toStdString());
}

void frmTimeStepCreate::cmdOK_Click() {
  editor_->txtForEdit_LostFocus();  // an edit still open counts
  model::ThermalMesh& m = model::Model();
  // This table builds the manual pattern from what it shows, even when an automatic build
  // in the step dialog has meanwhile replaced the mode and rows of the increments.
  m.StepMode = 3;
  for (int r = 1; r <= kRows; ++r) {
    const QString shown = MSFlexGrid1_->TextMatrix(r, 1);
    if (!shown.isEmpty()) m.StepIncrement(r) = platform::Val(shown.toStdString());
  }
  platform::DateTime endDate = 0;
  if (!frmStep::EndDateForBuild(endDate) || !conditions::CheckAnalysisEndDate(endDate) ||
      !conditions::CheckManualIncrements())
    return;
  // Refused or not written: the table stays open to be put right.
  if (!conditions::BuildTimeSteps(endDate)) return;
  close();
  frmStepList::ShowTable(owner_);
}
