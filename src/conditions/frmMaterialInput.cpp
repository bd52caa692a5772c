#include "conditions/frmMaterialInput.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/errorbox.h"
#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;

frmMaterialInput::frmMaterialInput(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmMaterialInput"));
  setWindowTitle(QStringLiteral("材料特性値の入力"));
  setFixedSize(560, 330);

  // Each box with its label and, below it, the typical values.
  struct Row {
    const char* labelName;
    const char* label;
    int y;
  };
  const Row rows[conditions::kMaterialBoxes] = {{"lblConductivity", "熱伝導率（W/m℃)　：", 16},
                                                {"Label6", "密度（kg/m3）　：", 120},
                                                {"Label3", "比熱（kJ/kg℃）　：", 196}};
  for (int i = 0; i < conditions::kMaterialBoxes; ++i) {
    QLabel* label = MakeLabel(this, rows[i].labelName, rows[i].label, 16, rows[i].y, 200);
    txtProperty_[i] = new QLineEdit(this);
    txtProperty_[i]->setObjectName(QStringLiteral("txtProperty_%1").arg(i));
    txtProperty_[i]->setGeometry(220, rows[i].y - 1, 120, 24);
    txtProperty_[i]->installEventFilter(this);
    label->setBuddy(txtProperty_[i]);
  }
  MakeLabel(this, "Label1", "標準的なコンクリ－トの熱伝導率は、2.6～2.8 (W/m℃)です。", 40, 44, 500);
  MakeLabel(this, "Label2", "岩盤の熱伝導率は、1.7～5.2 (W/m℃)です。", 40, 68, 500);
  MakeLabel(this, "Label7", "岩盤の密度は、2600～2700 (kg/m3)です。", 40, 148, 500);
  MakeLabel(this, "Label4", "一般のコンクリ－トの比熱は、1.05～1.26 (kJ/kg℃）です。", 40, 224, 500);
  MakeLabel(this, "Label5", "岩盤の比熱は、0.71～0.88 (kJ/kg℃)です。", 40, 248, 500);

  cmdOK_ = MakeButton(this, "cmdOK", "O K", 340, 286, 96);
  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel", 448, 286, 96);

  setTabOrder(txtProperty_[0], txtProperty_[1]);
  setTabOrder(txtProperty_[1], txtProperty_[2]);
  setTabOrder(txtProperty_[2], cmdOK_);
  setTabOrder(cmdOK_, cmdCancel_);
  txtProperty_[0]->setFocus();

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  platform::CentreOnScreen(this);
}

int frmMaterialInput::IndexOf(const QObject* box) const {
  for (int i = 0; i < conditions::kMaterialBoxes; ++i)
    if (txtProperty_[i] == box) return i;
  return -1;
}

void frmMaterialInput::txtProperty_KeyPress(int index) {
  if (index + 1 < conditions::kMaterialBoxes)
    txtProperty_[index + 1]->setFocus();
  else
    cmdOK_->setFocus();
}

void frmMaterialInput::txtProperty_LostFocus(int index) {
  conditions::CheckMaterialRange(index, txtProperty_[index]->text().toStdString());
}

void frmMaterialInput::cmdOK_Click() {
  const std::string k = txtProperty_[0]->text().toStdString();
  const std::string rho = txtProperty_[1]->text().toStdString();
  const std::string cp = txtProperty_[2]->text().toStdString();
  if (!model::WithErrorNumberBox([&] { conditions::ApplyThermalMaterial(k, rho, cp); })) return;
  closing_ = true;
  close();
}

void frmMaterialInput::cmdCancel_Click() {
  closing_ = true;
  close();
}

bool frmMaterialInput::eventFilter(QObject* watched, QEvent* event) {
  const int index = IndexOf(watched);
  if (index >= 0 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Taken here, so that Enter moves on rather than pressing OK.
      txtProperty_KeyPress(index);
      return true;
    }
  }
  if (index >= 0 && event->type() == QEvent::FocusOut && !closing_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Only a move to another control of the dialog counts (not a switch to another window
    // or a pop-up); leaving for Cancel abandons the entry and needs no warning.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
        QApplication::focusWidget() != cmdCancel_)
      txtProperty_LostFocus(index);
  }
  return QWidget::eventFilter(watched, event);
}
