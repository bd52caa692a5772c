#include "femcrack/frmFEM05_Priority.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "editors/qt_mesh_canvas.h"
#include "femcrack/section_sketch.h"
#include "model/model.h"
#include "platform/qt_window.h"
#include "platform/textfile.h"
#include "workflow/qt_window_registry.h"

using platform::MakeLabel;
using platform::Q;
using platform::S;

namespace {

constexpr int Px(int twips) { return twips / 15; }

QComboBox* Combo(QWidget* parent, const QString& name, int x, int y) {
  QComboBox* combo = platform::MakeTypedCombo(parent, name);
  combo->setGeometry(x, y, 64, 26);
  return combo;
}

bool IsEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool PriorityFileExists() { return platform::FileExists(model::Model().BasePath + femcrack::kCrackPriorityExt); }

}  // namespace

frmFEM05_Priority::frmFEM05_Priority(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmFEM05_Priority"));
  setWindowTitle(Q(femcrack::kCrackPriorityTitle));
  setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 12));
  setFixedSize(Px(8910), Px(9300));

  Picture1_ = new editors::MeshCanvas(this);
  Picture1_->setObjectName(QStringLiteral("Picture1"));
  Picture1_->setGeometry(Px(120), Px(120), Px(8535), Px(3975));
  Picture1_->setFocusPolicy(Qt::TabFocus);
  Picture1_->Draw(femcrack::NewSketch(femcrack::kPrioritySketch, true));

  MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("横方向のセクション数"), Px(360), Px(4320), 200);
  cboBlock_ = Combo(this, QStringLiteral("cboBlock"), Px(4920), Px(4320) - 4);
  Label1_ = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("ひび割れの本数は何本ですか。 CN=?"), Px(360),
                      Px(4800), 300);
  cboCrack_ = Combo(this, QStringLiteral("cboCrack"), Px(4920), Px(4800) - 4);
  Label2_ = MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("（荷重の種類が変位、外荷重の場合は CN=0）"),
                      Px(240), Px(5160) + 4, 360);
  Label3_ =
      MakeLabel(this, QStringLiteral("Label3"),
                QStringLiteral("セクションごとに、ひび割れ発生の優先順位を入力して下さい。"), Px(360), Px(5760), 456);
  MakeLabel(this, QStringLiteral("Label7"), QStringLiteral("（左から数える）"), Px(6960) - 16, Px(5760), 136);

  // Twelve section rows in three columns of four, each column from the top down.
  const int labelLeft[3] = {360, 3120, 5880};
  const int boxLeft[3] = {2040, 4800, 7440};
  const int labelTop[4] = {6480, 6840, 7200, 7560};
  for (int k = 0; k < kRows; ++k) {
    const int column = k / 4, row = k % 4;
    const std::size_t i = static_cast<std::size_t>(k);
    Label4_[i] = MakeLabel(this, QStringLiteral("Label4_%1").arg(k), QString(), Px(labelLeft[column]),
                           Px(labelTop[row]), Px(boxLeft[column] - labelLeft[column]));
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Text2_%1").arg(k));
    box->setGeometry(Px(boxLeft[column]), Px(labelTop[row]) - 2, Px(732) + 8, 24);
    Text2_[i] = box;
    Label4_[i]->hide();
    box->hide();
  }

  Label5_ = MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("クラックの方向を指定して下さい。"), Px(360),
                      Px(8160), 256);
  optY_ = new QRadioButton(QStringLiteral("Ｙ方向"), this);
  optY_->setObjectName(QStringLiteral("optY"));
  optY_->setGeometry(Px(4800), Px(8160), 96, 22);
  optX_ = new QRadioButton(QStringLiteral("Ｘ方向"), this);
  optX_->setObjectName(QStringLiteral("optX"));
  optX_->setGeometry(Px(6600), Px(8160), 96, 22);
  auto* direction = new QButtonGroup(this);
  direction->addButton(optY_);
  direction->addButton(optX_);
  optY_->setChecked(true);

  cmdOK_ = platform::MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("O K"), Px(1800), Px(8640), Px(1695));
  cmdCancel_ =
      platform::MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), Px(5040), Px(8640), Px(1575));

  // Tab: the picture, the priority boxes, the crack count, the direction, the section count.
  std::vector<QWidget*> order{Picture1_};
  for (QLineEdit* b : Text2_) order.push_back(b);
  order.insert(order.end(), {cboCrack_, optY_, optX_, cboBlock_, cmdOK_, cmdCancel_});
  for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
  for (QLineEdit* b : Text2_) b->installEventFilter(this);
  for (QComboBox* c : {cboBlock_, cboCrack_}) {
    c->installEventFilter(this);
    c->lineEdit()->installEventFilter(this);
  }

  connect(cboBlock_, &QComboBox::activated, this, [this] { cboBlock_Click(); });
  connect(cboCrack_, &QComboBox::activated, this, [this] { cboCrack_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

void frmFEM05_Priority::Form_Load() {
  const femcrack::CrackPriorityPrefill p = femcrack::PrefillCrackPriorities();
  for (const char* item : femcrack::kSectionList) cboBlock_->addItem(Q(item));
  cboBlock_->setCurrentIndex(-1);
  cboBlock_->setEditText(Q(p.blockText));
  cboCrack_->setEditText(Q(p.text.cn));
  for (std::size_t i = 0; i < p.text.priorities.size() && i < Text2_.size(); ++i)
    Text2_[i]->setText(Q(p.text.priorities[i]));
  if (p.text.exists) {
    if (femcrack::ValueOfText(p.text.direction) != 0)
      optY_->setChecked(true);
    else
      optX_->setChecked(true);
  }
  ShowState(p.state);
}

void frmFEM05_Priority::ShowState(femcrack::PriorityState state) {
  using femcrack::PriorityState;
  const bool cracks = state != PriorityState::SectionCount;
  const bool rows = state == PriorityState::Priorities;
  Label1_->setVisible(cracks);
  Label2_->setVisible(cracks);
  cboCrack_->setVisible(cracks);
  HideSectionRows();
  Label3_->setVisible(false);
  Label5_->setVisible(false);
  optX_->setVisible(false);
  optY_->setVisible(false);
  if (rows) ShowSectionRows();
}

void frmFEM05_Priority::HideSectionRows() {
  for (std::size_t i = 0; i < Text2_.size(); ++i) {
    Label4_[i]->hide();
    Text2_[i]->hide();
  }
}

void frmFEM05_Priority::ShowSectionRows() {
  for (int i = 0; i < femcrack::SectionRowsShown(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    Label4_[k]->setText(Q(femcrack::SectionCaption(i + 1)));
    Label4_[k]->show();
    Text2_[k]->show();
  }
  for (QWidget* w : std::initializer_list<QWidget*>{Label3_, Label5_, optX_, optY_}) w->show();
}

void frmFEM05_Priority::Form_Activate() {
  // Drawn over what the picture holds; activation takes no value.
  Picture1_->Draw(femcrack::PrioritySketch(false));
  if (PriorityFileExists())
    ShowSectionRows();
  else
    optY_->setChecked(true);
  cboBlock_->setFocus();
}

void frmFEM05_Priority::cboBlock_Click() {
  if (!femcrack::ChooseSectionCount(S(cboBlock_->currentText()))) return;
  ShowState(femcrack::PriorityState::CrackCount);
  Picture1_->Draw(femcrack::PrioritySketch(true));
  cboCrack_->clear();
  for (const std::string& item : femcrack::CrackCountList()) cboCrack_->addItem(Q(item));
  cboCrack_->setCurrentIndex(-1);
  cboCrack_->setFocus();
}

void frmFEM05_Priority::cboCrack_Click() {
  if (!femcrack::ChooseCrackCount(S(cboCrack_->currentText()))) return;
  HideSectionRows();
  ShowSectionRows();
}

bool frmFEM05_Priority::Text2_KeyPress(int index, int keyCode) {
  if (keyCode != 13) return false;
  const int k = index + 1;
  const std::string text = S(Text2_[static_cast<std::size_t>(index)]->text());
  femcrack::TakeCrackPriority(k, text);
  Picture1_->Draw(femcrack::CrackMarkSketch(k, text));
  // Enter leads through the boxes of the cracks, then to OK.
  if (k < model::Model().CrackCount && k < kRows && !Text2_[static_cast<std::size_t>(k)]->isHidden())
    Text2_[static_cast<std::size_t>(k)]->setFocus();
  else
    cmdOK_->setFocus();
  return true;
}

void frmFEM05_Priority::cmdOK_Click() {
  femcrack::CrackPriorityBoxes b;
  b.nb = S(cboBlock_->currentText());
  b.cn = S(cboCrack_->currentText());
  for (std::size_t i = 0; i < Text2_.size(); ++i) b.priorities[i] = S(Text2_[i]->text());
  b.yDirection = optY_->isChecked();
  // A refused value, a file that could not be written or a mesh that was not generated has
  // been shown; the dialog stays.
  if (femcrack::AcceptCrackPriorities(b)) close();
}

void frmFEM05_Priority::cmdCancel_Click() { close(); }

bool frmFEM05_Priority::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(event);
}

bool frmFEM05_Priority::eventFilter(QObject* watched, QEvent* event) {
  if (IsEnter(event)) {
    if (watched == cboBlock_ || watched == cboBlock_->lineEdit()) {
      cboBlock_Click();
      return true;
    }
    if (watched == cboCrack_ || watched == cboCrack_->lineEdit()) {
      cboCrack_Click();
      return true;
    }
    for (int i = 0; i < kRows; ++i)
      if (watched == Text2_[static_cast<std::size_t>(i)]) return Text2_KeyPress(i, 13);
  }
  return QWidget::eventFilter(watched, event);
}
