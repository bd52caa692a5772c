#include "conditions/frmTempRiseList.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "conditions/thermal_run.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/menu_chain.h"
#include "workflow/qt_window_registry.h"

frmTempRiseList::frmTempRiseList(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmTempRiseList"));
  setWindowTitle(QStringLiteral("断熱温度上昇量"));

  grid_ = new platform::FlexGrid(this);
  grid_->setObjectName(QStringLiteral("MSFlexGrid1"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  QPushButton* cmdOK = platform::AddOkButtonRow(layout, this, QStringLiteral("cmdOK"));
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  Form_Load();
  // Wide enough for the step columns and a few lifts; more lifts scroll.
  const int shownLifts = std::min<int>(model::Model().LiftCount, 6);
  grid_->SetMinimumSizeForColumns(conditions::TempRiseWidths(shownLifts), 420);
  // The form's widths are too narrow for some texts in the desktop's font (the lift
  // headings "リフト  1", the year): those columns are widened, and the window with them.
  grid_->FitColumnsToTexts();
  int shownWidth = grid_->verticalHeader()->width();
  for (int c = 0; c < std::min(grid_->Cols() - 1, 5 + std::max(shownLifts, 0)); ++c)
    shownWidth += grid_->columnWidth(c);
  grid_->setMinimumWidth(std::max(grid_->minimumWidth(), shownWidth + 24));
  adjustSize();
  platform::CentreOnScreen(this);
}

void frmTempRiseList::Form_Load() {
  const model::ThermalMesh& m = model::Model();
  try {
    const int lifts = std::max<int>(m.LiftCount, 0);
    grid_->SetShape(std::max<int>(m.StepCount, -1) + 2, lifts + 6);
    grid_->SetRowHeightTwips(300);
    const std::vector<int> widths = conditions::TempRiseWidths(lifts);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
      grid_->SetColWidthTwips(c, widths[static_cast<std::size_t>(c)]);
    grid_->CentreAllCells();
    const std::vector<std::string> headers = conditions::TempRiseHeaders(lifts);
    for (int c = 0; c < static_cast<int>(headers.size()); ++c)
      grid_->SetTextMatrix(0, c, QString::fromStdString(headers[static_cast<std::size_t>(c)]));
    for (int s = 0; s <= m.StepCount; ++s) {
      const std::vector<std::string> row = conditions::TempRiseRow(s);
      for (int c = 0; c < static_cast<int>(row.size()); ++c)
        grid_->SetTextMatrix(s + 1, c, QString::fromStdString(row[static_cast<std::size_t>(c)]));
    }
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrSubscript)
      platform::UI().MessageBox(conditions::kRiseNeedsStepsMessage, platform::MsgButtons::OK,
                                platform::MsgIcon::Exclamation, conditions::kRiseErrorTitle);
    else
      model::ErrorNumberBox(e);
  }
}

void frmTempRiseList::cmdOK_Click() {
  workflow::ApplyStepChain(workflow::StepWriter::TempRiseListAccepted);
  close();
}
