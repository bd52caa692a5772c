#include "stressinput/frmCoefficient.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/model.h"
#include "platform/qt_window.h"
#include "stressinput/frmCorrection.h"
#include "stressinput/frmStrength.h"
#include "stressinput/frmStressMaterialInput.h"
#include "stressinput/strength_input.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;
using platform::NamedAction;
using platform::NamedMenu;
using platform::Q;

namespace {

// Where the focus goes in a dialog after the coefficients: its strength box, or its OK
// while direct input has hidden the box.
template <class W>
void FocusStrengthOf(W* dialog) {
  if (!dialog) return;
  dialog->activateWindow();
  dialog->raise();
  if (dialog->txtStrength()->isVisibleTo(dialog))
    dialog->txtStrength()->setFocus();
  else
    dialog->cmdOK()->setFocus();
}

QLabel* SmallLabel(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
  QLabel* label = MakeLabel(parent, name, text, x, y, w);
  QFont small = label->font();
  small.setPointSizeF(small.pointSizeF() * 0.75);
  label->setFont(small);
  label->setGeometry(x, y, w, 16);
  return label;
}

}  // namespace

frmCoefficient::frmCoefficient(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmCoefficient"));
  setWindowTitle(QStringLiteral("強度係数の設定"));

  const auto [bar, help, mnuOK, mnuCancel] = platform::MakeHelpEndMenuBar(this);

  auto* body = new QWidget(this);
  body->setFixedSize(640, 250);
  // Each row: its name, the formula, then the two coefficients of the row.
  MakeLabel(body, "Label1", "圧縮強度：", 16, 30, 190);
  MakeLabel(body, "Label2", "fc'(t)=", 206, 30, 56);
  auto* t = MakeLabel(body, "Label3", "t", 262, 18, 50);
  t->setAlignment(Qt::AlignHCenter);
  auto* line = new QFrame(body);
  line->setObjectName(QStringLiteral("Line1"));
  line->setFrameShape(QFrame::HLine);
  line->setGeometry(262, 39, 50, 2);
  auto* abt = MakeLabel(body, "Label4", "a+bt", 262, 42, 50);
  abt->setAlignment(Qt::AlignHCenter);
  MakeLabel(body, "Label5", "fc'(91)", 316, 30, 60);

  MakeLabel(body, "Label6", "圧縮強度～引張強度：", 16, 100, 190);
  MakeLabel(body, "Label7", "ft(t)=", 206, 100, 56);
  MakeLabel(body, "Label8", "c fc'(t)", 262, 100, 60);
  SmallLabel(body, "Label9", "d", 322, 94, 16);

  MakeLabel(body, "Label10", "圧縮強度～ヤング係数：", 16, 160, 190);
  MakeLabel(body, "Label11", "E(t)=", 206, 160, 56);
  MakeLabel(body, "Label12", "e fc'(t)", 262, 160, 60);
  SmallLabel(body, "Label13", "f", 322, 154, 16);

  const char* letters[6] = {"a", "b", "c", "d", "e", "f"};
  const int rowY[3] = {29, 99, 159};
  for (int k = 0; k < 6; ++k) {
    const int x = 390 + (k % 2) * 120, y = rowY[k / 2];
    QLabel* letter = MakeLabel(body, QStringLiteral("lblCoefficient_%1").arg(k), Q(letters[k]), x, y + 1, 16);
    auto* box = new QLineEdit(body);
    box->setObjectName(QStringLiteral("txtCoefficient_%1").arg(k));
    box->setGeometry(x + 18, y, 90, 24);
    box->installEventFilter(this);
    letter->setBuddy(box);
    txtCoefficient_[static_cast<std::size_t>(k)] = box;
  }
  QPushButton* cmdCorrection = MakeButton(body, "cmdCorrection", "ヤング係数の補正係数 φ の設定", 16, 206, 290);
  cmdOK_ = MakeButton(body, "cmdOK", "OK", 420, 206, 96);
  QPushButton* cmdCancel = MakeButton(body, "cmdCancel", "Cancel", 528, 206, 96);

  for (int k = 0; k + 1 < 6; ++k)
    setTabOrder(txtCoefficient_[static_cast<std::size_t>(k)], txtCoefficient_[static_cast<std::size_t>(k + 1)]);
  setTabOrder(txtCoefficient_[5], cmdOK_);
  setTabOrder(cmdOK_, cmdCancel);
  setTabOrder(cmdCancel, cmdCorrection);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addWidget(body);

  connect(cmdCorrection, &QPushButton::clicked, this, [this] { cmdCorrection_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(mnuOK, &QAction::triggered, this, [this] { cmdOK_Click(); });
  connect(mnuCancel, &QAction::triggered, this, [this] { cmdCancel_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });

  Form_Load();
  adjustSize();
  txtCoefficient_[0]->setFocus();
  platform::CentreOnScreen(this);
}

void frmCoefficient::Form_Load() {
  const std::array<std::string, 6> texts = stressinput::CoefficientBoxTexts();
  for (std::size_t k = 0; k < texts.size(); ++k) txtCoefficient_[k]->setText(Q(texts[k]));
}

void frmCoefficient::txtCoefficient_KeyPress(int index) {
  if (index + 1 < 6)
    txtCoefficient_[static_cast<std::size_t>(index + 1)]->setFocus();
  else
    cmdOK_->setFocus();
}

void frmCoefficient::cmdCorrection_Click() {
  workflow::ShowWindowOwnedBy<frmCorrection>(parentWidget(), parentWidget());
}

void frmCoefficient::cmdOK_Click() {
  std::array<std::string, 6> boxes;
  for (std::size_t k = 0; k < boxes.size(); ++k) boxes[k] = platform::S(txtCoefficient_[k]->text());
  if (!stressinput::AcceptCoefficients(boxes)) return;
  close();
  const std::string& mode = model::Model().InputMode;
  if (mode == "StressMaterial")
    FocusStrengthOf(workflow::FindOpenWindow<frmStressMaterialInput>());
  else if (mode == "Strength")
    FocusStrengthOf(workflow::FindOpenWindow<frmStrength>());
}

void frmCoefficient::cmdCancel_Click() { close(); }

void frmCoefficient::mnuHelp_Click() {
  workflow::HelpMessageBox({
      "強度係数を設定します。強度係数は要素ごとに設定することができます。",
      "",
      "a,b,c,d,e,f の各係数を設定してください。",
      "a,b は圧縮強度の強度発現を決める係数で、セメントの種類によって決まります。",
      "c "
      "は圧縮強度と引張強度を関係づけるための係数で、コンクリ－トの乾燥の程度によって異なります。標準値は0.4427です。",
      "通常、引張強度は圧縮強度のルートに比例するため、d の標準値は0.5です。",
      "e は圧縮強度とヤング係数を関係づけるための係数で、標準値は4700です。",
      "通常、ヤング係数は圧縮強度のルートに比例するため、f の標準値は0.5です。",
      "",
      "「ヤング係数の補正係数φの設定」をクリックすると、補正係数が設定できます。",
      "補正係数は、材齢７日までの補正係数を設定します。",
      "なお、補正係数は１パターンのみで、要素ごとの設定はできません。",
      "ヤング係数の補正係数を設定しない場合には、標準の値（材齢3日まで0.73、５日以降1.0）が設定されます。",
  });
}

bool frmCoefficient::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (int k = 0; k < 6; ++k)
      if (watched == txtCoefficient_[static_cast<std::size_t>(k)] && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Taken here, so that Enter moves on rather than pressing OK.
        txtCoefficient_KeyPress(k);
        return true;
      }
  }
  return QWidget::eventFilter(watched, event);
}
