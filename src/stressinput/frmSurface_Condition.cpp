#include "stressinput/frmSurface_Condition.h"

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

frmSurface_Condition::frmSurface_Condition(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmSurface_Condition"));
  setWindowTitle(QStringLiteral("表面ひび割れ　計算条件設定"));

  using stressinput::ConditionBox;
  txtAlpha_ = ConditionBox(this, "txtAlpha");
  txtLcb_ = ConditionBox(this, "txtLcb");
  txtLcu_ = ConditionBox(this, "txtLcu");
  txtLsb_ = ConditionBox(this, "txtLsb");
  txtLsu_ = ConditionBox(this, "txtLsu");
  txtSYNG_ = ConditionBox(this, "txtSYNG");
  const stressinput::ConditionForm form =
      stressinput::LayOutConditionForm(this,
                                       {{"コンクリートの線膨張係数", txtAlpha_, "(1/℃)"},
                                        {"応力解放領域（ひび割れ先端）  Lcb", txtLcb_, "(mm)"},
                                        {"応力解放領域（表面）  Lcu", txtLcu_, "(mm)"},
                                        {"付着喪失等価領域（ひび割れ先端）  Lsb", txtLsb_, "(mm)"},
                                        {"付着喪失等価領域（表面）  Lsu", txtLsu_, "(mm)"},
                                        {"鉄筋ヤング係数", txtSYNG_, "(N/mm2)"}},
                                       nullptr);
  txtCrackIndex_ = form.crackIndex;
  cmdOK_ = form.ok;
  QPushButton* cmdCancel = form.cancel;

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  for (QLineEdit* box : {txtAlpha_, txtLcb_, txtLcu_, txtLsb_, txtLsu_, txtSYNG_}) box->installEventFilter(this);

  Form_Load();
  adjustSize();
  platform::CentreOnScreen(this);
}

frmSurface_Condition* frmSurface_Condition::Open(QWidget* owner) {
  return workflow::ShowWindow<frmSurface_Condition>(owner);
}

void frmSurface_Condition::Form_Load() {
  // Reading ".s01" sets the model's values even if the dialog is then cancelled.
  const stressinput::SurfaceConditionInput boxes = stressinput::LoadSurfaceConditionBoxes();
  txtAlpha_->setText(Q(boxes.alpha));
  txtLcb_->setText(Q(boxes.lcb));
  txtLcu_->setText(Q(boxes.lcu));
  txtLsb_->setText(Q(boxes.lsb));
  txtLsu_->setText(Q(boxes.lsu));
  txtSYNG_->setText(Q(boxes.syng));
  txtCrackIndex_->setText(Q(boxes.crackIndex));
  txtAlpha_->setFocus();
}

void frmSurface_Condition::cmdOK_Click() {
  stressinput::SurfaceConditionInput input;
  input.alpha = S(txtAlpha_->text());
  input.lcb = S(txtLcb_->text());
  input.lcu = S(txtLcu_->text());
  input.lsb = S(txtLsb_->text());
  input.lsu = S(txtLsu_->text());
  input.syng = S(txtSYNG_->text());
  input.crackIndex = S(txtCrackIndex_->text());
  if (!stressinput::AcceptSurfaceConditions(input)) return;
  close();
}

void frmSurface_Condition::cmdCancel_Click() { close(); }

bool frmSurface_Condition::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter moves down the boxes and on to the button.
      QWidget* const chain[] = {txtAlpha_, txtLcb_, txtLcu_, txtLsb_, txtLsu_, txtSYNG_, cmdOK_};
      for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        if (watched == chain[i]) {
          chain[i + 1]->setFocus();
          return true;
        }
    }
  }
  return QWidget::eventFilter(watched, event);
}
