#include "stressinput/frmR_Bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/errorbox.h"
#include "model/model.h"
#include "platform/qt_window.h"
#include "stressinput/cpm_window.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;
using platform::Q;
using platform::S;

namespace {

QLineEdit* MakeBox(QWidget* parent, const char* name, int x, int y, int w) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setGeometry(x, y, w, 24);
  return box;
}

QComboBox* MakeList(QWidget* parent, const char* name, int x, int y, int w) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromUtf8(name));
  list->setGeometry(x, y, w, 24);
  return list;
}

}  // namespace

frmR_Bar::frmR_Bar(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmR_Bar"));
  setWindowTitle(QStringLiteral("鉄筋設定"));
  setFixedSize(440, 330);

  MakeLabel(this, "Label1", "鉄筋の座標（基準点からの座標）を入力してください。", 16, 14, 410);
  MakeLabel(this, "Label2", "ｘ座標", 32, 46, 60);
  txtX_Coordinate_ = MakeBox(this, "txtX_Coordinate", 96, 44, 110);
  MakeLabel(this, "Label3", "(mm)", 212, 46, 50);
  MakeLabel(this, "Label4", "ｙ座標", 32, 78, 60);
  txtY_Coordinate_ = MakeBox(this, "txtY_Coordinate", 96, 76, 110);
  MakeLabel(this, "Label3", "(mm)", 212, 78, 50);

  cboR_Bar_ = MakeList(this, "cboR_Bar", 32, 112, 150);
  MakeLabel(this, "Label10", "断面積", 200, 114, 56);
  txtArea_ = MakeBox(this, "txtArea", 258, 112, 90);
  MakeLabel(this, "Label11", "（mm^2)", 354, 114, 70);

  MakeLabel(this, "Label5", "複数本入力する際は、下のチェックボックスをチェックしてください。", 16, 150, 410);
  chkPulural_ = new QCheckBox(QStringLiteral("複数本入力"), this);
  chkPulural_->setObjectName(QStringLiteral("chkPulural"));
  chkPulural_->setGeometry(32, 176, 140, 22);

  rowControls_ << MakeLabel(this, "Label6", "本数", 32, 210, 40);
  cboNo_ = MakeList(this, "cboNo", 76, 208, 70);
  rowControls_ << MakeLabel(this, "Label7", "ピッチ", 170, 210, 50);
  txtPitch_ = MakeBox(this, "txtPitch", 222, 208, 90);
  rowControls_ << MakeLabel(this, "Label9", "(mm)", 318, 210, 50);
  rowControls_ << MakeLabel(this, "Label8", "方向", 32, 244, 40);
  cboDirection_ = MakeList(this, "cboDirection", 76, 242, 70);
  rowControls_ << cboNo_ << txtPitch_ << cboDirection_;

  auto* cmdOK = MakeButton(this, "cmdOK", "O K", 212, 286, 100);
  auto* cmdCancel = MakeButton(this, "cmdCancel", "Cancel", 324, 286, 100);

  txtX_Coordinate_->installEventFilter(this);
  txtY_Coordinate_->installEventFilter(this);
  setTabOrder(txtX_Coordinate_, txtY_Coordinate_);
  setTabOrder(txtY_Coordinate_, cboR_Bar_);
  setTabOrder(cboR_Bar_, txtArea_);
  setTabOrder(txtArea_, chkPulural_);
  setTabOrder(chkPulural_, cboNo_);
  setTabOrder(cboNo_, txtPitch_);
  setTabOrder(txtPitch_, cboDirection_);
  setTabOrder(cboDirection_, cmdOK);
  setTabOrder(cmdOK, cmdCancel);

  connect(chkPulural_, &QCheckBox::toggled, this, [this] { chkPulural_Click(); });
  connect(cboR_Bar_, &QComboBox::activated, this, [this] { cboR_Bar_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

void frmR_Bar::Form_Load() {
  for (const stressinput::BarSize& size : stressinput::BarSizes()) cboR_Bar_->addItem(Q(size.item));
  for (int n = 1; n <= stressinput::kMaxBarsInRow; ++n) cboNo_->addItem(QString::number(n));
  for (const char* direction : stressinput::BarDirections()) cboDirection_->addItem(Q(direction));
  // Nothing chosen until the user chooses: a row without a count proposes no bar.
  cboR_Bar_->setCurrentIndex(-1);
  cboNo_->setCurrentIndex(-1);
  cboDirection_->setCurrentIndex(-1);
  for (QWidget* w : std::as_const(rowControls_)) w->setVisible(false);
  txtX_Coordinate_->setFocus();
}

void frmR_Bar::chkPulural_Click() {
  const bool row = chkPulural_->isChecked();
  for (QWidget* w : std::as_const(rowControls_)) w->setVisible(row);
}

void frmR_Bar::cboR_Bar_Click() {
  const int i = cboR_Bar_->currentIndex();
  const auto sizes = stressinput::BarSizes();
  if (i < 0 || i >= static_cast<int>(sizes.size())) return;
  txtArea_->setText(Q(sizes[static_cast<std::size_t>(i)].area));
  txtArea_->setFocus();
}

void frmR_Bar::cmdOK_Click() {
  stressinput::BarRowEntry entry;
  entry.x = S(txtX_Coordinate_->text());
  entry.y = S(txtY_Coordinate_->text());
  entry.area = S(txtArea_->text());
  entry.pitch = S(txtPitch_->text());
  entry.plural = chkPulural_->isChecked();
  entry.count = S(cboNo_->currentText());
  entry.direction = S(cboDirection_->currentText());
  // A number too large for its box is shown and the dialog stays open for correction.
  if (!model::WithErrorNumberBox([&] { stressinput::BuildCandidateBars(entry); })) return;
  close();
}

void frmR_Bar::cmdCancel_Click() {
  // A proposal still waiting in the mesh window is withdrawn.
  model::Model().CandidateBarCount = 0;
  close();
}

bool frmR_Bar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == txtX_Coordinate_) {
        txtY_Coordinate_->setFocus();
        return true;
      }
      if (watched == txtY_Coordinate_) {
        cboR_Bar_->setFocus();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
