#include "stressinput/frmCP_Condition.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt_window.h"
#include "stressinput/conditions_input.h"
#include "stressinput/qt_condition_form.h"
#include "workflow/qt_window_registry.h"

using platform::Q;
using platform::S;

frmCP_Condition::frmCP_Condition(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmCP_Condition"));
  setWindowTitle(QStringLiteral("計算条件設定"));

  using stressinput::ConditionBox;
  txtAlpha_ = ConditionBox(this, "txtAlpha");
  txtLC_ = ConditionBox(this, "txtLC");
  txtLS_ = ConditionBox(this, "txtLS");
  txtSYNG_ = ConditionBox(this, "txtSYNG");
  CheckCrack_ = new QCheckBox(QStringLiteral("ひび割れ幅解析"), this);
  CheckCrack_->setObjectName(QStringLiteral("CheckCrack"));
  CheckCrack_->setChecked(true);
  const stressinput::ConditionForm form = stressinput::LayOutConditionForm(this,
                                                                           {{"線膨張係数", txtAlpha_, "(1/℃)"},
                                                                            {"応力解放領域", txtLC_, "(mm)"},
                                                                            {"付着喪失等価領域", txtLS_, "(mm)"},
                                                                            {"鉄筋ヤング係数", txtSYNG_, "(N/mm2)"}},
                                                                           CheckCrack_);
  txtCrackIndex_ = form.crackIndex;
  cmdOK_ = form.ok;
  QPushButton* cmdCancel = form.cancel;
  setTabOrder(txtCrackIndex_, CheckCrack_);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  for (QLineEdit* box : {txtLC_, txtLS_, txtSYNG_}) box->installEventFilter(this);

  Form_Load();
  adjustSize();
  platform::CentreOnScreen(this);
}

frmCP_Condition* frmCP_Condition::Open(QWidget* owner) { return workflow::ShowWindow<frmCP_Condition>(owner); }

void frmCP_Condition::Form_Load() {
  // The values confirmed earlier are not shown again: every opening starts from these.
  const stressinput::CPConditionInput defaults;
  txtAlpha_->setText(Q(defaults.alpha));
  txtLC_->setText(Q(defaults.lc));
  txtLS_->setText(Q(defaults.ls));
  txtSYNG_->setText(Q(defaults.syng));
  txtCrackIndex_->setText(Q(defaults.crackIndex));
}

void frmCP_Condition::cmdOK_Click() {
  stressinput::CPConditionInput input;
  input.alpha = S(txtAlpha_->text());
  input.lc = S(txtLC_->text());
  input.ls = S(txtLS_->text());
  input.syng = S(txtSYNG_->text());
  input.crackIndex = S(txtCrackIndex_->text());
  input.crackWidth = CheckCrack_->isChecked();
  if (!stressinput::AcceptCPConditions(input)) return;
  close();
}

void frmCP_Condition::cmdCancel_Click() { close(); }

bool frmCP_Condition::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter moves on through the lengths and the modulus to the button.
      QWidget* next = watched == txtLC_     ? static_cast<QWidget*>(txtLS_)
                      : watched == txtLS_   ? static_cast<QWidget*>(txtSYNG_)
                      : watched == txtSYNG_ ? static_cast<QWidget*>(cmdOK_)
                                            : nullptr;
      if (next) {
        next->setFocus();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
