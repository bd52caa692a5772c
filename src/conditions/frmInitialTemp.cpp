#include "conditions/frmInitialTemp.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "conditions/attribute_input.h"
#include "model/errorbox.h"
#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;

frmInitialTemp::frmInitialTemp(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmInitialTemp"));
  setWindowTitle(QStringLiteral("初期温度・温度固定境界の設定"));
  setFixedSize(360, 150);

  auto* label1 = MakeLabel(this, "Label1", "初期温度（℃）：", 16, 18, 140);
  txtTemperature_ = new QLineEdit(this);
  txtTemperature_->setObjectName(QStringLiteral("txtTemperature"));
  txtTemperature_->setGeometry(160, 17, 110, 24);
  txtTemperature_->installEventFilter(this);
  label1->setBuddy(txtTemperature_);

  MakeLabel(this, "Label2", "温度固定境界", 16, 56, 140);
  optYes_ = new QRadioButton(QStringLiteral("YES"), this);
  optYes_->setObjectName(QStringLiteral("optYes"));
  optYes_->setGeometry(160, 56, 70, 22);
  optNo_ = new QRadioButton(QStringLiteral("NO"), this);
  optNo_->setObjectName(QStringLiteral("optNo"));
  optNo_->setGeometry(240, 56, 70, 22);

  cmdOK_ = MakeButton(this, "cmdOK", "O K", 140, 104, 96);
  auto* cmdCancel = MakeButton(this, "cmdCancel", "Cancel", 248, 104, 96);

  setTabOrder(txtTemperature_, optYes_);
  setTabOrder(optYes_, optNo_);
  setTabOrder(optNo_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

void frmInitialTemp::Form_Load() {
  // The focus goes into the box as soon as the dialog is shown.
  txtTemperature_->setFocus();
  optNo_->setChecked(true);
}

void frmInitialTemp::txtTemperature_KeyPress() { cmdOK_->setFocus(); }

void frmInitialTemp::cmdOK_Click() {
  const std::string typed = txtTemperature_->text().toStdString();
  const bool fixed = optYes_->isChecked();
  if (!model::WithErrorNumberBox([&] { conditions::ApplyInitialTemperature(typed, fixed); })) return;
  close();
}

void frmInitialTemp::cmdCancel_Click() { close(); }

bool frmInitialTemp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtTemperature_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Taken here, so that Enter moves on to the button rather than pressing it.
      txtTemperature_KeyPress();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
