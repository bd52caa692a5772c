#include "stressinput/frmCP_Condition.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/qt_window_registry.h"
#include "platform/qt_window.h"
#include "stressinput/conditions_input.h"

using platform::Q;
using platform::S;

namespace {

QLineEdit* Box(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setFixedWidth(110);
  box->setAlignment(Qt::AlignRight);
  return box;
}

}  // namespace

frmCP_Condition::frmCP_Condition(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmCP_Condition"));
  setWindowTitle(QStringLiteral("計算条件設定"));

  txtAlpha_ = Box(this, "txtAlpha");
  txtLC_ = Box(this, "txtLC");
  txtLS_ = Box(this, "txtLS");
  txtSYNG_ = Box(this, "txtSYNG");
  auto* values = new QGridLayout;
  const struct {
    const char* label;
    QLineEdit* box;
    const char* unit;
  } rows[] = {
      {"線膨張係数", txtAlpha_, "(1/℃)"},
      {"応力解放領域", txtLC_, "(mm)"},
      {"付着喪失等価領域", txtLS_, "(mm)"},
      {"鉄筋ヤング係数", txtSYNG_, "(N/mm2)"},
  };
  int r = 0;
  for (const auto& row : rows) {
    values->addWidget(new QLabel(QString::fromUtf8(row.label), this), r, 0);
    values->addWidget(row.box, r, 1);
    values->addWidget(new QLabel(QString::fromUtf8(row.unit), this), r, 2);
    ++r;
  }

  auto* crack = new QGroupBox(QStringLiteral("ひび割れの発生条件"), this);
  txtCrackIndex_ = Box(crack, "txtCrackIndex");
  txtCrackIndex_->setFixedWidth(70);
  auto* crackRow = new QHBoxLayout(crack);
  crackRow->addWidget(new QLabel(QStringLiteral("ひび割れ指数が、"), crack));
  crackRow->addWidget(txtCrackIndex_);
  crackRow->addWidget(new QLabel(QStringLiteral("以下になるとひび割れが発生"), crack));

  CheckCrack_ = new QCheckBox(QStringLiteral("ひび割れ幅解析"), this);
  CheckCrack_->setObjectName(QStringLiteral("CheckCrack"));
  CheckCrack_->setChecked(true);

  cmdOK_ = platform::MakeButton(this, "cmdOK", "O K", 0, 0, 96);
  auto* cmdCancel = platform::MakeButton(this, "cmdCancel", "Cancel", 0, 0, 96);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(values);
  layout->addWidget(crack);
  layout->addWidget(CheckCrack_);
  layout->addLayout(buttons);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  for (QLineEdit* box : {txtLC_, txtLS_, txtSYNG_}) box->installEventFilter(this);

  Form_Load();
  adjustSize();
  editors::CentreOnScreen(this);
}

frmCP_Condition* frmCP_Condition::Open(QWidget* owner) { return editors::ShowWindow<frmCP_Condition>(owner); }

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
