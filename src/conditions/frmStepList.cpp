#include "conditions/frmStepList.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "conditions/frmStep.h"
#include "conditions/step_input.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "model/time_steps.h"
#include "platform/errors.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

namespace {

constexpr int kColumnTwips[7] = {800, 1200, 1200, 600, 600, 600, 600};
constexpr const char* kHeaders[7] = {"ステップ", "経過時間(h)", "時間増分(h)", "年", "月", "日", "時"};

}  // namespace

frmStepList::frmStepList(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmStepList"));
  setWindowTitle(QStringLiteral("解析ステップ"));

  MSFlexGrid1_ = new platform::FlexGrid(this);
  MSFlexGrid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1_->SetMinimumSizeForColumns(kColumnTwips, 420);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MSFlexGrid1_);
  cndOK_ = platform::AddOkButtonRow(layout, this, QStringLiteral("cndOK"));
  connect(cndOK_, &QPushButton::clicked, this, [this] { cndOK_Click(); });
  // Enter on the list confirms it, as OK does.
  platform::EnterActsAs(this, cndOK_);

  Form_Load();
  adjustSize();
  platform::CentreOnScreen(this);
}

frmStepList* frmStepList::ShowTable(QWidget* owner) {
  // After "開く" the table in memory may be another project's or none: the step files hold it.
  if (!model::EnsureStepCalendar()) return nullptr;
  frmStepList* open = workflow::FindOpenWindow<frmStepList>();
  frmStepList* shown = workflow::ShowWindow<frmStepList>(owner);
  // Unlike other windows, an open list shows the table just built.
  if (shown == open) shown->Form_Load();
  return shown;
}

void frmStepList::Form_Load() {
  const model::ThermalMesh& m = model::Model();
  shownFor_ = m.BasePath;
  platform::FlexGrid* g = MSFlexGrid1_;
  g->SetShape(0, 0);  // a list filled before starts empty
  try {
    g->SetShape(m.StepCount + 2, 7);
    g->SetRowHeightTwips(300);
    for (int c = 0; c < 7; ++c) {
      g->SetColWidthTwips(c, kColumnTwips[c]);
      g->SetTextMatrix(0, c, QString::fromUtf8(kHeaders[c]));
    }
    g->CentreAllCells();
    for (int i = 0; i <= m.StepCount; ++i) {
      const conditions::StepListRow row = conditions::StepListRowOf(i);
      for (int c = 0; c < 7; ++c) g->SetTextMatrix(i + 1, c, QString::fromStdString(row.cells[c]));
    }
  } catch (const platform::PlatformError& e) {
    // The rows filled so far stay shown.
    if (e.number() == platform::kErrSubscript)
      platform::UI().MessageBox("タイムステップが正常に設定されていません。\rもう一度設定をやりなおしてください。",
                                platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    else
      model::ErrorNumberBox(e);
  }
  // The year of a date ("2004") is wider than the form's column for it.
  g->setMinimumWidth(std::max(g->minimumWidth(), g->FitColumnsToTexts() + 24));
}

void frmStepList::cndOK_Click() {
  if (model::Model().BasePath != shownFor_) {
    // The list belongs to the project open before: confirming it would move this one on.
    platform::UI().MessageBox(
        "この解析ステップは、開いているデ－タのものではありません。\r「解析ステップ」からやり直してください。",
        platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    close();
    return;
  }
  workflow::ApplyStepChain(workflow::StepWriter::StepListAccepted);
  if (frmStep* step = workflow::FindOpenWindow<frmStep>()) step->close();
  close();
}
