#include "conditions/frmAmbientList.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "conditions/frmAmbient.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "model/time_steps.h"
#include "platform/errors.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

frmAmbientList* frmAmbientList::Open(QWidget* owner) {
  // Each row shows its step's date: the calendar must be this project's (read back after "開く ").
  if (!workflow::FindOpenWindow<frmAmbientList>() && !model::EnsureStepCalendar()) return nullptr;
  return workflow::ShowWindow<frmAmbientList>(owner);
}

frmAmbientList::frmAmbientList(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmAmbientList"));
  setWindowTitle(QStringLiteral("外気温"));

  grid_ = new platform::FlexGrid(this);
  grid_->setObjectName(QStringLiteral("MSFlexGrid1"));
  grid_->SetMinimumSizeForColumns(conditions::kAmbientListWidths, 400);
  platform::GridCellEditorOptions options;
  options.forceColumn = conditions::kAmbientColumn;
  options.forceColumnOnKeyDown = true;
  editor_ = new platform::GridCellEditor(
      grid_, [this](int row, int col, const QString&) { txtForEdit_LostFocus(row, col); }, options);
  editor_->setReformat([this](const QString& typed) {
    entry_ = conditions::AmbientCellCommit(typed.toStdString());
    if (entry_.accepted) return Q(entry_.cellText);
    platform::UI().MessageBox(conditions::TooLargeMessage("外気温"), platform::MsgButtons::OK,
                              platform::MsgIcon::Exclamation);
    return grid_->TextMatrix(editor_->EditRow(), editor_->EditCol());
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  QPushButton* cmdOK = platform::AddOkButtonRow(layout, this, QStringLiteral("cmdOK"));
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  Form_Load();
  adjustSize();
}

void frmAmbientList::Form_Load() {
  model::ThermalMesh& m = model::Model();
  basePath_ = m.BasePath;
  stepCount_ = m.StepCount;
  try {
    // A step no one has computed or typed yet holds 0.
    conditions::EnsureAmbientSlots();
    grid_->SetShape(std::max<int>(m.StepCount, -1) + 2, conditions::kAmbientListColumns);
    grid_->SetRowHeightTwips(300);
    for (int c = 0; c < conditions::kAmbientListColumns; ++c)
      grid_->SetColWidthTwips(c, conditions::kAmbientListWidths[static_cast<std::size_t>(c)]);
    grid_->CentreAllCells();
    for (int c = 0; c < conditions::kAmbientListColumns; ++c)
      grid_->SetTextMatrix(0, c, QString::fromUtf8(conditions::kAmbientListHeaders[static_cast<std::size_t>(c)]));
    for (int i = 0; i <= m.StepCount; ++i) {
      const auto row = conditions::AmbientListRow(i);
      for (int c = 0; c < conditions::kAmbientListColumns; ++c)
        grid_->SetTextMatrix(i + 1, c, Q(row[static_cast<std::size_t>(c)]));
    }
    grid_->SetCurrentCell(1, conditions::kAmbientColumn);
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrSubscript)
      platform::UI().MessageBox(std::string(conditions::kAmbientNeedsStepsMessage) + "\r", platform::MsgButtons::OK,
                                platform::MsgIcon::Exclamation, conditions::kAmbientErrorTitle);
    else
      model::ErrorNumberBox(e);
  }
}

void frmAmbientList::txtForEdit_LostFocus(int row, int col) {
  if (!entry_.accepted || col != conditions::kAmbientColumn) return;
  model::ThermalMesh& m = model::Model();
  const int step = row - 1;
  if (step < 0 || step > m.StepAmbientTemperature.UBound()) return;
  m.StepAmbientTemperature(step) = entry_.value;
}

void frmAmbientList::cmdOK_Click() {
  // An edit still open is committed first, whether or not the button took the focus.
  editor_->txtForEdit_LostFocus();
  if (!conditions::AcceptAmbientList(basePath_, stepCount_)) return;
  if (frmAmbient* dialog = workflow::FindOpenWindow<frmAmbient>()) dialog->close();
  close();
}
