#include "editors/frmFixedCondition.h"

#include <QButtonGroup>
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>

#include "editors/boundary_modes.h"
#include "model/errorbox.h"
#include "platform/qt_window.h"

frmFixedCondition::frmFixedCondition(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmFixedCondition"));
  setWindowTitle(QStringLiteral("固定条件の設定"));
  setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
  setFixedSize(296, 206);

  auto option = [this](const char* name, const char* caption, int y) {
    auto* b = new QRadioButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(32, y, 232, 28);
    return b;
  };
  optX_ = option("optX", "Ｘ方向固定", 20);
  optY_ = option("optY", "Ｙ方向固定", 58);
  optXY_ = option("optXY", "Ｘ，Ｙ方向固定", 96);
  // One group: choosing one direction drops the other, and none is chosen at the start.
  auto* group = new QButtonGroup(this);
  for (QRadioButton* b : {optX_, optY_, optXY_}) group->addButton(b);

  cmdOK_ = platform::MakeButton(this, "cmdOK", "O K", 32, 150, 104);
  auto* cmdCancel = platform::MakeButton(this, "cmdCancel", "Cancel", 160, 150, 104);
  // A node marked without a direction would be restrained in none: OK waits for a choice.
  cmdOK_->setEnabled(false);
  connect(group, &QButtonGroup::buttonToggled, this, [this] { cmdOK_->setEnabled(ChosenCode() != 0); });

  setTabOrder(optX_, optY_);
  setTabOrder(optY_, optXY_);
  setTabOrder(optXY_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel);
  optX_->setFocus();

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  // Placed where the window system puts a new window.
}

int16_t frmFixedCondition::ChosenCode() const {
  if (optX_->isChecked()) return editors::kRestrainX;
  if (optY_->isChecked()) return editors::kRestrainY;
  if (optXY_->isChecked()) return editors::kRestrainXY;
  return 0;
}

void frmFixedCondition::cmdOK_Click() {
  // The selection is the editor's as it stands now: the user may have dragged again since
  // the dialog opened.
  bool applied = false;
  if (!model::WithErrorNumberBox([&] { applied = editors::ApplyRestraintDirection(ChosenCode()); })) return;
  if (applied) close();
}

void frmFixedCondition::cmdCancel_Click() { close(); }
