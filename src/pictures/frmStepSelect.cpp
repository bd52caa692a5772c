#include "pictures/frmStepSelect.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "model/errorbox.h"
#include "model/model.h"
#include "pictures/picture_modes.h"
#include "pictures/picture_state.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"

namespace {
constexpr int kColumnTwips[7] = {800, 1200, 1200, 600, 600, 600, 600};
}  // namespace

frmStepSelect::frmStepSelect(SteppedPicture* picture)
    : QWidget(picture ? picture->pictureWidget() : nullptr, Qt::Dialog),
      picture_(picture),
      pictureWidget_(picture ? picture->pictureWidget() : nullptr) {
  setObjectName(QStringLiteral("frmStepSelect"));
  setWindowTitle(QStringLiteral("解析ステップ"));
  setAttribute(Qt::WA_DeleteOnClose);

  auto* layout = new QVBoxLayout(this);
  MSFlexGrid1_ = new platform::FlexGrid(this);
  MSFlexGrid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1_->SetMinimumSizeForColumns(kColumnTwips, 360);
  layout->addWidget(MSFlexGrid1_, 1);
  Label1_ = new QLabel(QStringLiteral("表示するステップを選んでからＯＫを押してください。"), this);
  Label1_->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Label1_);
  auto* buttons = new QHBoxLayout;
  cndOK_ = new QPushButton(QStringLiteral("O K"), this);
  cndOK_->setObjectName(QStringLiteral("cndOK"));
  CmdAll_ = new QPushButton(QStringLiteral("全ステップ表示"), this);
  CmdAll_->setObjectName(QStringLiteral("CmdAll"));
  buttons->addWidget(cndOK_);
  buttons->addWidget(CmdAll_);
  layout->addLayout(buttons);

  // Enter on the list of steps shows the step chosen, as OK does.
  platform::EnterActsAs(this, cndOK_);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
  Timer1_->setInterval(20);

  connect(cndOK_, &QPushButton::clicked, this, [this] { model::WithErrorNumberBox([this] { cndOK_Click(); }); });
  connect(CmdAll_, &QPushButton::clicked, this, [this] { model::WithErrorNumberBox([this] { CmdAll_Click(); }); });
  connect(Timer1_, &QTimer::timeout, this, [this] {
    // A failing drawing must not leave the timer firing into the same failure.
    if (!model::WithErrorNumberBox([this] { Timer1_Timer(); })) {
      StopAnimation();
      close();
    }
  });

  Form_Load();
  adjustSize();
  platform::CentreOnScreen(this);
}

void frmStepSelect::ReadStepData() {
  // The steps of the project the picture shows, whatever project has been opened since. The
  // CP and hybrid pictures are drawn for the CP run's steps, which start at the placing of
  // the region's first lift: their rows are those steps, with their own times and dates.
  const std::string& base = pictureWidget_ ? picture_->loadedBasePath() : model::Model().BasePath;
  if (pictureWidget_ && pictures::StepSourceOf(picture_->loadedMode()) == pictures::StepSource::Region)
    pictures::ReadRegionStepData(base, table_);
  else
    pictures::ReadStepData(base, table_);
}

void frmStepSelect::Form_Load() {
  ReadStepData();
  lastStep_ = table_.StepCount;
  if (pictureWidget_)
    if (const std::optional<int> results = picture_->ResultStepCount()) lastStep_ = std::min(lastStep_, *results);
  // A table cut short offers the steps it holds.
  lastStep_ = std::min(lastStep_, table_.StepsRead - 1);

  platform::FlexGrid* g = MSFlexGrid1_;
  g->SetShape(lastStep_ + 2, 7);
  g->SetRowHeightTwips(300);
  for (int c = 0; c < 7; ++c) {
    g->SetColWidthTwips(c, kColumnTwips[c]);
    g->SetTextMatrix(0, c, QString::fromUtf8(pictures::kStepHeadings[c]));
  }
  for (int s = 0; s <= lastStep_; ++s) {
    const std::array<std::string, 7> cells = pictures::StepRowCells(table_, s);
    for (int c = 0; c < 7; ++c) g->SetTextMatrix(s + 1, c, QString::fromStdString(cells[c]));
  }
  g->CentreAllCells();
  // The year of a date ("2027") is wider than the form's column for it.
  g->setMinimumWidth(std::max(g->minimumWidth(), g->FitColumnsToTexts() + 24));
  // Filling leaves the current cell on the last row, so OK alone shows the last step.
  if (lastStep_ >= 0) g->SetCurrentCell(lastStep_ + 1, 6);
}

void frmStepSelect::DrawPictureStep() {
  if (pictureWidget_) picture_->DrawChosenStep();
}

void frmStepSelect::cndOK_Click() {
  StopAnimation();
  if (lastStep_ < 0 || MSFlexGrid1_->Row() < 1) {
    close();
    return;
  }
  pictures::PictureState().PictureStep = static_cast<int16_t>(std::min(MSFlexGrid1_->Row() - 1, lastStep_));
  close();
  DrawPictureStep();
}

void frmStepSelect::CmdAll_Click() {
  if (lastStep_ < 0) {
    close();
    return;
  }
  hide();
  pictures::PictureState().PictureStep = 0;
  Timer1_->start();
}

void frmStepSelect::Timer1_Timer() {
  // Nothing is drawn on a picture window that has closed.
  if (!pictureWidget_ || !pictureWidget_->isVisible()) {
    StopAnimation();
    close();
    return;
  }
  DrawPictureStep();
  int16_t& step = pictures::PictureState().PictureStep;
  if (step < lastStep_) {
    ++step;
  } else {
    StopAnimation();
    close();
  }
}

void frmStepSelect::StopAnimation() { Timer1_->stop(); }

void frmStepSelect::closeEvent(QCloseEvent* event) {
  StopAnimation();
  closed_ = true;
  QWidget::closeEvent(event);
}
