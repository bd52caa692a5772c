#include "femcrack/frmFEM04_Mesh2.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

QLineEdit* Box(QWidget* parent, const QString& name, int x, int y, int w) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(x, y, w, 24);
  return box;
}

// A list box whose text can also be typed; Enter is the dialog's (a typed count is taken
// as a choice), so the box never adds what was typed to its list.
QComboBox* Combo(QWidget* parent, const QString& name, int x, int y) {
  QComboBox* combo = platform::MakeTypedCombo(parent, name);
  combo->setGeometry(x, y, 72, 26);
  return combo;
}

void Fill(QComboBox* combo, const char* const* items, std::size_t count, const QString& text) {
  for (std::size_t i = 0; i < count; ++i) combo->addItem(Q(items[i]));
  combo->setCurrentIndex(-1);
  combo->setEditText(text);
}

bool IsEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool DivisionFileExists() { return platform::FileExists(model::Model().BasePath + femcrack::kHorizontalDivisionExt); }

}  // namespace

frmFEM04_Mesh2::frmFEM04_Mesh2(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmFEM04_Mesh2"));
  setWindowTitle(Q(femcrack::kHorizontalDivisionTitle));
  setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 12));
  setFixedSize(Px(11085), Px(9480));

  // The controls fill the left part; the sketch takes the right part, full height.
  MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("セクションごとの分割数を入力して下さい。"), 8, 8, 324);
  MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("横方向の分割数（偶数）"), 8, 44, 184);
  cboDivide_ = Combo(this, QStringLiteral("cboDivide"), 200, 42);
  MakeLabel(this, QStringLiteral("Label10"), QStringLiteral("分割は左右対称となるので、"), 8, 82, 324);
  MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("分割幅Ｗを左から入力して下さい。(m)"), 8, 104, 324);

  // Fifteen width rows in three columns of five, each column from the top down.
  for (int k = 0; k < kWidthRows; ++k) {
    const int column = k / 5, row = k % 5;
    const int x = 8 + 108 * column, y = 134 + 30 * row;
    const std::size_t i = static_cast<std::size_t>(k);
    Label7_[i] = MakeLabel(this, QStringLiteral("Label7_%1").arg(k), QStringLiteral("W%1=").arg(k + 1), x, y + 1, 40);
    Text2_[i] = Box(this, QStringLiteral("Text2_%1").arg(k), x + 40, y, 60);
    Label7_[i]->hide();
    Text2_[i]->hide();
  }

  MakeLabel(this, QStringLiteral("Label4"), QStringLiteral("ひび割れ箇所はｲｴﾛ-ﾗｲﾝです。"), 8, 292, 324);
  MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("ひび割れに隣接する要素の幅が"), 8, 314, 324);
  MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("付着喪失等価領域lsとなります。"), 8, 336, 324);

  MakeLabel(this, QStringLiteral("Label8"), QStringLiteral("鉄筋配置位置(ﾌﾞﾙ-ﾗｲﾝ)は何箇所"), 8, 378, 236);
  cboRebar_ = Combo(this, QStringLiteral("cboRebar"), 252, 376);

  // Ten rebar rows in two columns of five.
  for (int k = 0; k < kRebarRows; ++k) {
    const int column = k / 5, row = k % 5;
    const int x = 8 + 162 * column, y = 414 + 30 * row;
    const std::size_t i = static_cast<std::size_t>(k);
    Label9_[i] = MakeLabel(this, QStringLiteral("Label9_%1").arg(k), QStringLiteral("下から何番目"), x, y + 1, 100);
    Text4_[i] = Box(this, QStringLiteral("Text4_%1").arg(k), x + 100, y, 52);
    Label9_[i]->hide();
    Text4_[i]->hide();
  }

  cmdOK_ = platform::MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("O K"), 16, 580, 121);
  cmdCancel_ = platform::MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), 170, 580, 113);
  cmdOK_->setFixedHeight(33);
  cmdCancel_->setFixedHeight(33);

  Picture1_ = new editors::MeshCanvas(this);
  Picture1_->setObjectName(QStringLiteral("Picture1"));
  Picture1_->setGeometry(width() - Px(6015) - 8, (height() - Px(9015)) / 2, Px(6015), Px(9015));
  Picture1_->setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 13.5));
  Picture1_->setFocusPolicy(Qt::NoFocus);
  Picture1_->Draw(femcrack::NewSketch(femcrack::kDivisionSketch, true));

  std::vector<QWidget*> order{cboDivide_};
  for (QLineEdit* b : Text2_) order.push_back(b);
  order.push_back(cboRebar_);
  for (QLineEdit* b : Text4_) order.push_back(b);
  order.push_back(cmdOK_);
  order.push_back(cmdCancel_);
  for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
  for (QWidget* w : order) w->installEventFilter(this);
  cboDivide_->lineEdit()->installEventFilter(this);
  cboRebar_->lineEdit()->installEventFilter(this);

  connect(cboDivide_, &QComboBox::activated, this, [this] { cboDivide_Click(); });
  connect(cboRebar_, &QComboBox::activated, this, [this] { cboRebar_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

void frmFEM04_Mesh2::Form_Load() {
  const femcrack::HorizontalDivisionText t = femcrack::PrefillHorizontalDivision();
  for (std::size_t i = 0; i < t.widths.size() && i < Text2_.size(); ++i) {
    Label7_[i]->show();
    Text2_[i]->show();
    Text2_[i]->setText(Q(t.widths[i]));
  }
  for (std::size_t k = 0; k < t.rebarRows.size() && k < Text4_.size(); ++k) {
    Label9_[k]->show();
    Text4_[k]->show();
    Text4_[k]->setText(Q(t.rebarRows[k]));
  }
  Fill(cboDivide_, femcrack::kDivisionList.data(), femcrack::kDivisionList.size(), Q(femcrack::ComboText(t.nd)));
  Fill(cboRebar_, femcrack::kRebarList.data(), femcrack::kRebarList.size(), Q(femcrack::ComboText(t.nr)));
}

void frmFEM04_Mesh2::Form_Activate() {
  // Drawn over what the picture holds; activation takes no value.
  Picture1_->Draw(femcrack::HorizontalDialogSketch(false, false));
  if (DivisionFileExists()) DrawHorizontalDivision();
  cboDivide_->setFocus();
}

void frmFEM04_Mesh2::DrawHorizontalDivision() {
  const int nd = model::Model().HalfWidthDivisions;
  const int rows = femcrack::WidthRowsShown(nd);
  for (int k = 0; k < rows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    Label7_[i]->setText(QStringLiteral("W%1=").arg(k + 1));
    Label7_[i]->show();
    Text2_[i]->show();
  }
  editors::DrawList list = femcrack::NewSketch(femcrack::kDivisionSketch, false);
  femcrack::DrawHorizontalDivision(list, nd);
  Picture1_->Draw(list);
  Text2_[0]->setFocus();
}

void frmFEM04_Mesh2::cboDivide_Click() {
  if (!femcrack::ChooseHalfWidthDivisions(S(cboDivide_->currentText()))) return;
  // The texts of the hidden rows stay in their boxes.
  for (std::size_t i = 0; i < Text2_.size(); ++i) {
    Label7_[i]->hide();
    Text2_[i]->hide();
  }
  Picture1_->Draw(femcrack::HorizontalDialogSketch(true, false));
  DrawHorizontalDivision();
}

bool frmFEM04_Mesh2::cboDivide_KeyPress(int keyCode) {
  if (keyCode != 13) return false;
  cboDivide_Click();
  return true;
}

void frmFEM04_Mesh2::ShowRebarRows(int rows) {
  for (int k = 0; k < rows && k < kRebarRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    Label9_[i]->setText(QStringLiteral("下から何番目"));
    Label9_[i]->show();
    Text4_[i]->show();
  }
  if (rows > 0) Text4_[0]->setFocus();
}

void frmFEM04_Mesh2::cboRebar_Click() {
  const int rows = femcrack::ChooseRebarRowCount(S(cboRebar_->currentText()));
  if (rows < 0) return;
  for (std::size_t i = 0; i < Text4_.size(); ++i) {
    Label9_[i]->hide();
    Text4_[i]->hide();
  }
  ShowRebarRows(rows);
}

bool frmFEM04_Mesh2::cboRebar_KeyPress(int keyCode) {
  if (keyCode != 13) return false;
  cboRebar_Click();
  return true;
}

bool frmFEM04_Mesh2::Text2_KeyPress(int index, int keyCode) {
  if (keyCode != 13) return false;
  const int k = index + 1;
  femcrack::TakeDivisionWidth(k, S(Text2_[static_cast<std::size_t>(index)]->text()));
  if (2 * k < model::Model().HalfWidthDivisions && k < kWidthRows)
    Text2_[static_cast<std::size_t>(k)]->setFocus();
  else
    cboRebar_->setFocus();
  return true;
}

bool frmFEM04_Mesh2::Text4_KeyPress(int index, int keyCode) {
  if (keyCode != 13) return false;
  const int k = index + 1;
  femcrack::TakeRebarRow(k, S(Text4_[static_cast<std::size_t>(index)]->text()));
  if (k < model::Model().RebarRowCount && k < kRebarRows)
    Text4_[static_cast<std::size_t>(k)]->setFocus();
  else
    cmdOK_->setFocus();
  return true;
}

femcrack::HorizontalDivisionBoxes frmFEM04_Mesh2::Boxes() const {
  femcrack::HorizontalDivisionBoxes b;
  b.nd = S(cboDivide_->currentText());
  for (std::size_t i = 0; i < Text2_.size(); ++i) b.widths[i] = S(Text2_[i]->text());
  b.nr = S(cboRebar_->currentText());
  for (std::size_t i = 0; i < Text4_.size(); ++i) b.rebarRows[i] = S(Text4_[i]->text());
  return b;
}

void frmFEM04_Mesh2::cmdOK_Click() {
  // A refused value or a file that could not be written has been shown; the dialog stays.
  if (femcrack::AcceptHorizontalDivision(Boxes())) close();
}

void frmFEM04_Mesh2::cmdCancel_Click() { close(); }

bool frmFEM04_Mesh2::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(event);
}

bool frmFEM04_Mesh2::eventFilter(QObject* watched, QEvent* event) {
  if (IsEnter(event)) {
    if (watched == cboDivide_ || watched == cboDivide_->lineEdit()) return cboDivide_KeyPress(13);
    if (watched == cboRebar_ || watched == cboRebar_->lineEdit()) return cboRebar_KeyPress(13);
    for (int i = 0; i < kWidthRows; ++i)
      if (watched == Text2_[static_cast<std::size_t>(i)]) return Text2_KeyPress(i, 13);
    for (int i = 0; i < kRebarRows; ++i)
      if (watched == Text4_[static_cast<std::size_t>(i)]) return Text4_KeyPress(i, 13);
  }
  return QWidget::eventFilter(watched, event);
}
