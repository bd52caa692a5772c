#include "stressinput/frmStrength.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/model.h"
#include "platform/qt_window.h"
#include "stressinput/frmCoefficient.h"
#include "stressinput/frmManualInput.h"
#include "stressinput/strength_input.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;
using platform::Q;

frmStrength::frmStrength(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmStrength"));
  setFixedSize(470, 250);

  MakeLabel(this, "Label1", "コンクリ－トの種類を入力してください。", 20, 14, 430);
  MakeLabel(this, "Label2", "弾性係数、引張強度を直接入力することもできます。", 20, 38, 430);
  QLabel* lblMaterial = MakeLabel(this, "lblMaterialType", "材料の種類：", 20, 78, 150);
  cboMaterialType_ = new QComboBox(this);
  cboMaterialType_->setObjectName(QStringLiteral("cboMaterialType"));
  cboMaterialType_->setGeometry(170, 76, 280, 26);
  lblMaterial->setBuddy(cboMaterialType_);

  lblStrength_ = MakeLabel(this, "lblStrength", "圧縮強度（N/mm2）：", 20, 120, 150);
  txtStrength_ = new QLineEdit(this);
  txtStrength_->setObjectName(QStringLiteral("txtStrength"));
  txtStrength_->setGeometry(170, 118, 100, 24);
  lblStrength_->setBuddy(txtStrength_);
  opt28_ = new QRadioButton(QStringLiteral("材齢２８日"), this);
  opt28_->setObjectName(QStringLiteral("opt28"));
  opt28_->setGeometry(290, 110, 150, 22);
  opt91_ = new QRadioButton(QStringLiteral("材齢９１日"), this);
  opt91_->setObjectName(QStringLiteral("opt91"));
  opt91_->setGeometry(290, 134, 150, 22);
  auto* days = new QButtonGroup(this);
  days->addButton(opt28_);
  days->addButton(opt91_);

  cmdOK_ = MakeButton(this, "cmdOK", "O K", 250, 200, 96);
  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel", 356, 200, 96);

  setTabOrder(cboMaterialType_, txtStrength_);
  setTabOrder(txtStrength_, opt28_);
  setTabOrder(opt28_, opt91_);
  setTabOrder(opt91_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel_);

  connect(cboMaterialType_, &QComboBox::activated, this, [this] { cboMaterialType_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  cboMaterialType_->setFocus();
  platform::CentreOnScreen(this);
}

void frmStrength::Form_Load() {
  setWindowTitle(model::Model().InputMode == "SurfaceStrength" ? QStringLiteral("表面ひび割れ幅法　強度設定")
                                                               : QStringLiteral("ＣＰひび割れ幅法　強度設定"));
  cboMaterialType_->clear();
  for (const char* item : stressinput::kMaterialList) cboMaterialType_->addItem(Q(item));
  cboMaterialType_->setCurrentIndex(-1);
  opt91_->setChecked(true);
  // A file that cannot be written has been reported; the dialog is usable all the same.
  (void)stressinput::LoadStrengthDialog();
}

void frmStrength::ShowStrengthControls(bool visible) {
  lblStrength_->setVisible(visible);
  txtStrength_->setVisible(visible);
  opt28_->setVisible(visible);
  opt91_->setVisible(visible);
}

void frmStrength::cboMaterialType_Click() {
  materialType_ = platform::S(cboMaterialType_->currentText());
  // The other dialogs open beside this one, not inside it: they outlive its OK, and stay
  // above the window this one belongs to.
  QWidget* owner = parentWidget();
  switch (stressinput::ChooseStrengthMaterial(materialType_)) {
    case stressinput::MaterialChoice::Cement:
      workflow::ShowWindowOwnedBy<frmCoefficient>(owner, owner);
      ShowStrengthControls(true);
      break;
    case stressinput::MaterialChoice::TypeCoefficients:
      workflow::ShowWindowOwnedBy<frmCoefficient>(owner, owner);
      break;
    case stressinput::MaterialChoice::DirectInput:
      workflow::ShowWindowOwnedBy<frmManualInput>(owner, owner);
      ShowStrengthControls(false);
      break;
    case stressinput::MaterialChoice::Other: break;
  }
}

void frmStrength::cmdOK_Click() {
  const stressinput::StrengthForm form{materialType_, platform::S(txtStrength_->text()), opt28_->isChecked()};
  if (!stressinput::AcceptStrength(form)) return;
  close();
}

void frmStrength::cmdCancel_Click() { close(); }
