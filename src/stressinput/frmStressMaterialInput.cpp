#include "stressinput/frmStressMaterialInput.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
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

namespace {

QLineEdit* Box(QWidget* parent, const char* name, int x, int y, int w) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setGeometry(x, y, w, 24);
  return box;
}

constexpr const char* kCaptions[4] = {"地盤・岩盤要素の材料特性値の設定", "旧コンクリ－ト要素の材料特性値の設定",
                                      "新コンクリ－ト要素の材料特性値の設定", "鉄筋要素の材料特性値の設定"};

}  // namespace

frmStressMaterialInput::frmStressMaterialInput(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmStressMaterialInput"));
  setFixedSize(500, 340);

  lblMaterial_ = MakeLabel(this, "lblMaterialType", "材料の種類：", 20, 20, 170);
  cboMaterialType_ = new QComboBox(this);
  cboMaterialType_->setObjectName(QStringLiteral("cboMaterialType"));
  cboMaterialType_->setGeometry(190, 18, 290, 26);
  lblMaterial_->setBuddy(cboMaterialType_);

  lblStrength_ = MakeLabel(this, "lblStrength", "圧縮強度（N/mm2）：", 20, 62, 170);
  txtStrength_ = Box(this, "txtStrength", 190, 60, 100);
  opt28_ = new QRadioButton(QStringLiteral("材齢２８日"), this);
  opt28_->setObjectName(QStringLiteral("opt28"));
  opt28_->setGeometry(310, 52, 150, 22);
  opt91_ = new QRadioButton(QStringLiteral("材齢９１日"), this);
  opt91_->setObjectName(QStringLiteral("opt91"));
  opt91_->setGeometry(310, 76, 150, 22);
  auto* days = new QButtonGroup(this);
  days->addButton(opt28_);
  days->addButton(opt91_);

  lblYoung_ = MakeLabel(this, "lblYoung", "ヤング係数（N/mm2）：", 20, 112, 170);
  txtYoung_ = Box(this, "txtYoung", 190, 110, 120);
  lblPoisson_ = MakeLabel(this, "lblPoisson", "ポアソン比：", 20, 152, 170);
  txtPoisson_ = Box(this, "txtPoisson", 190, 150, 120);
  lblPoissonNote_ = MakeLabel(this, "lblPoissonNote", "一般的なコンクリ－トのポアソン比は、 0.16 です。", 40, 178, 440);
  MakeLabel(this, "lblExpansion", "線膨張係数：", 20, 216, 170);
  txtExpansion_ = Box(this, "txtExpansion", 190, 214, 120);
  MakeLabel(this, "lblExpansionNote", "一般のコンクリ－トの熱膨張率は、0.00001 です。", 40, 242, 440);
  for (QLineEdit* box : {txtStrength_, txtYoung_, txtPoisson_, txtExpansion_}) box->installEventFilter(this);

  cmdOK_ = MakeButton(this, "cmdOK", "O K", 280, 292, 96);
  auto* cmdCancel = MakeButton(this, "cmdCancel", "Cancel", 388, 292, 96);

  setTabOrder(cboMaterialType_, txtStrength_);
  setTabOrder(txtStrength_, opt28_);
  setTabOrder(opt28_, opt91_);
  setTabOrder(opt91_, txtYoung_);
  setTabOrder(txtYoung_, txtPoisson_);
  setTabOrder(txtPoisson_, txtExpansion_);
  setTabOrder(txtExpansion_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel);

  connect(cboMaterialType_, &QComboBox::activated, this, [this] { cboMaterialType_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

void frmStressMaterialInput::Form_Load() {
  const int kind = model::Model().StressMaterialKind;
  const bool concrete = kind == 2;
  setWindowTitle(kind >= 0 && kind <= 3 ? Q(kCaptions[kind]) : QString());
  cboMaterialType_->clear();
  for (const char* item : stressinput::kMaterialList) cboMaterialType_->addItem(Q(item));
  cboMaterialType_->setCurrentIndex(-1);

  lblMaterial_->setVisible(concrete);
  cboMaterialType_->setVisible(concrete);
  ShowStrengthControls(concrete);
  lblYoung_->setVisible(!concrete);
  txtYoung_->setVisible(!concrete);
  lblPoisson_->setVisible(kind != 3);
  txtPoisson_->setVisible(kind != 3);
  lblPoissonNote_->setVisible(kind != 3);
  if (kind == 3)
    txtYoung_->setText(QStringLiteral("200000"));
  else
    txtPoisson_->setText(QStringLiteral("0.16"));
  txtExpansion_->setText(QStringLiteral("0.00001"));
  if (concrete) opt91_->setChecked(true);

  // A file that cannot be written has been reported; the dialog is usable all the same.
  (void)stressinput::LoadStressMaterialDialog();
}

void frmStressMaterialInput::Form_Activate() {
  const int kind = model::Model().StressMaterialKind;
  if (kind == 2)
    cboMaterialType_->setFocus();
  else if (kind == 3)
    cmdOK_->setFocus();
  else
    txtYoung_->setFocus();
}

void frmStressMaterialInput::ShowStrengthControls(bool visible) {
  lblStrength_->setVisible(visible);
  txtStrength_->setVisible(visible);
  opt28_->setVisible(visible);
  opt91_->setVisible(visible);
}

void frmStressMaterialInput::cboMaterialType_Click() {
  materialType_ = platform::S(cboMaterialType_->currentText());
  // The other dialogs open beside this one: the manual table outlives its OK. They stay
  // above the window this one belongs to.
  QWidget* owner = parentWidget();
  switch (stressinput::ChooseStressMaterial(materialType_)) {
    case stressinput::MaterialChoice::Cement:
    case stressinput::MaterialChoice::TypeCoefficients:
      // After direct input the strength is typed again for the model.
      ShowStrengthControls(true);
      workflow::ShowWindowOwnedBy<frmCoefficient>(owner, owner);
      break;
    case stressinput::MaterialChoice::DirectInput:
      ShowStrengthControls(false);
      workflow::ShowWindowOwnedBy<frmManualInput>(owner, owner);
      break;
    case stressinput::MaterialChoice::Other: break;
  }
}

void frmStressMaterialInput::cmdOK_Click() {
  const stressinput::StressMaterialForm form{platform::S(txtStrength_->text()), platform::S(txtYoung_->text()),
                                             platform::S(txtPoisson_->text()), platform::S(txtExpansion_->text()),
                                             opt28_->isChecked()};
  switch (stressinput::AcceptStressMaterial(form)) {
    case stressinput::StressMaterialResult::Stored: close(); break;
    case stressinput::StressMaterialResult::TableWritten:
      workflow::ShowWindowOwnedBy<frmManualInput>(parentWidget(), parentWidget());
      close();
      break;
    case stressinput::StressMaterialResult::Refused: break;
  }
}

void frmStressMaterialInput::cmdCancel_Click() { close(); }

void frmStressMaterialInput::MoveOnFrom(QLineEdit* box) {
  QWidget* next = nullptr;
  if (box == txtYoung_ || box == txtStrength_)
    next = txtPoisson_->isVisibleTo(this) ? static_cast<QWidget*>(txtPoisson_) : txtExpansion_;
  else if (box == txtPoisson_)
    next = txtExpansion_;
  else if (box == txtExpansion_)
    next = cmdOK_;
  if (next) next->setFocus();
}

bool frmStressMaterialInput::event(QEvent* event) {
  // The focus rule of the kind applies when the dialog first comes to the front.
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    Form_Activate();
  }
  return QWidget::event(event);
}

bool frmStressMaterialInput::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Taken here, so that Enter moves on rather than pressing OK.
      MoveOnFrom(static_cast<QLineEdit*>(watched));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
