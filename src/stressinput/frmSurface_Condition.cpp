#include "stressinput/frmSurface_Condition.h"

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

frmSurface_Condition::frmSurface_Condition(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmSurface_Condition"));
  setWindowTitle(QStringLiteral("表面ひび割れ　計算条件設定"));

  txtAlpha_ = Box(this, "txtAlpha");
  txtLcb_ = Box(this, "txtLcb");
  txtLcu_ = Box(this, "txtLcu");
  txtLsb_ = Box(this, "txtLsb");
  txtLsu_ = Box(this, "txtLsu");
  txtSYNG_ = Box(this, "txtSYNG");
  auto* values = new QGridLayout;
  const struct {
    const char* label;
    QLineEdit* box;
    const char* unit;
  } rows[] = {
      {"コンクリートの線膨張係数", txtAlpha_, "(1/℃)"},   {"応力解放領域（ひび割れ先端）  Lcb", txtLcb_, "(mm)"},
      {"応力解放領域（表面）  Lcu", txtLcu_, "(mm)"},     {"付着喪失等価領域（ひび割れ先端）  Lsb", txtLsb_, "(mm)"},
      {"付着喪失等価領域（表面）  Lsu", txtLsu_, "(mm)"}, {"鉄筋ヤング係数", txtSYNG_, "(N/mm2)"},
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

  cmdOK_ = platform::MakeButton(this, "cmdOK", "O K", 0, 0, 96);
  auto* cmdCancel = platform::MakeButton(this, "cmdCancel", "Cancel", 0, 0, 96);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(values);
  layout->addWidget(crack);
  layout->addLayout(buttons);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  for (QLineEdit* box : {txtAlpha_, txtLcb_, txtLcu_, txtLsb_, txtLsu_, txtSYNG_}) box->installEventFilter(this);

  Form_Load();
  adjustSize();
  editors::CentreOnScreen(this);
}

frmSurface_Condition* frmSurface_Condition::Open(QWidget* owner) {
  return editors::ShowWindow<frmSurface_Condition>(owner);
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
