#include "femcrack/frmFEM03_Mesh1.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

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

// The form is laid out in twips; 15 make a pixel.
constexpr int Px(int twips) { return twips / 15; }

QLineEdit* Box(QWidget* parent, const QString& name, int x, int y, int w) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(x, y, w, 24);
  return box;
}

bool IsEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool DivisionFileExists() { return platform::FileExists(model::Model().BasePath + femcrack::kVerticalDivisionExt); }

}  // namespace

frmFEM03_Mesh1::frmFEM03_Mesh1(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmFEM03_Mesh1"));
  setWindowTitle(Q(femcrack::kVerticalDivisionTitle));
  setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 12));
  setFixedSize(Px(11640), Px(8280));

  MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("要素分割数を入力して下さい。"), Px(120), Px(120), 360);
  MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("地盤(岩盤)の高さ方向分割数 LG= ?"), Px(120), Px(720), 264);
  MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("旧ｺﾝｸﾘ-ﾄの高さ方向分割数 LC= ?"), Px(120), Px(1200), 264);
  MakeLabel(this, QStringLiteral("Label4"), QStringLiteral("新ｺﾝｸﾘ-ﾄの高さ方向分割数"), Px(120), Px(1680), 264);
  MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("（鉄筋のかぶりを含む。L=L2+2）"), Px(120), Px(2040), 300);
  MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("岩盤･旧ｺﾝｸﾘ-ﾄの分割高Hを入力して下さい。"), Px(120),
            Px(2760), 360);
  const int countTops[3] = {690, 1170, 1680};
  for (int i = 0; i < 3; ++i) {
    Text1_[static_cast<std::size_t>(i)] =
        Box(this, QStringLiteral("Text1_%1").arg(i), Px(4080), Px(countTops[i]) - 2, Px(975));
  }

  // Fifteen height rows in three columns of five, each column from the top down.
  const int captionLeft[3] = {120, 1920, 3660};
  const int boxLeft[3] = {840, 2640, 4560};
  for (int k = 0; k < kRows; ++k) {
    const int column = k / 5, row = k % 5;
    const int top = 3240 + 480 * row;
    const int left = k == 9 ? 1800 : captionLeft[column];  // "H10=(m)" is the wider caption
    const std::size_t i = static_cast<std::size_t>(k);
    // The captions are a little wider in the program's font than the form allows: the
    // boxes move right by as much.
    constexpr int kCaptionRoom = 10;
    Label7_[i] = MakeLabel(this, QStringLiteral("Label7_%1").arg(k), QStringLiteral("H%1=(m)").arg(k + 1), Px(left),
                           Px(top), Px(boxLeft[column] - left) + kCaptionRoom);
    Text2_[i] = Box(this, QStringLiteral("Text2_%1").arg(k), Px(boxLeft[column]) + kCaptionRoom, Px(top - 30), Px(855));
    Label7_[i]->hide();
    Text2_[i]->hide();
  }

  MakeLabel(this, QStringLiteral("Label8"), QStringLiteral("鉄筋のかぶり HH1= (m)?"), Px(120), Px(6000), 236);
  MakeLabel(this, QStringLiteral("Label9"), QStringLiteral("新ｺﾝｸﾘ-ﾄ分割高さ HH2= (m)?"), Px(120), Px(6480), 236);
  Text3_ = Box(this, QStringLiteral("Text3"), Px(3720), Px(5970), Px(1335));
  Text4_ = Box(this, QStringLiteral("Text4"), Px(3720), Px(6450), Px(1335));

  cmdOK_ = platform::MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("O K"), Px(480), Px(7320), Px(1815));
  cmdCancel_ =
      platform::MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), Px(3360), Px(7320), Px(1695));
  cmdOK_->setFixedHeight(Px(495));
  cmdCancel_->setFixedHeight(Px(495));

  Picture1_ = new editors::MeshCanvas(this);
  Picture1_->setObjectName(QStringLiteral("Picture1"));
  Picture1_->setGeometry(Px(5640), Px(120), Px(5775), Px(7935));
  Picture1_->setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 10.5));
  Picture1_->setFocusPolicy(Qt::NoFocus);
  Picture1_->Draw(femcrack::NewSketch(femcrack::kDivisionSketch, true));

  QWidget* order[3 + kRows + 4] = {};
  int n = 0;
  for (QLineEdit* b : Text1_) order[n++] = b;
  for (QLineEdit* b : Text2_) order[n++] = b;
  order[n++] = Text3_;
  order[n++] = Text4_;
  order[n++] = cmdOK_;
  order[n++] = cmdCancel_;
  for (int i = 0; i + 1 < n; ++i) setTabOrder(order[i], order[i + 1]);
  for (int i = 0; i < 3 + kRows + 2; ++i) order[i]->installEventFilter(this);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

void frmFEM03_Mesh1::Form_Load() {
  const femcrack::VerticalDivisionText t = femcrack::PrefillVerticalDivision();
  Text1_[0]->setText(Q(t.lg));
  Text1_[1]->setText(Q(t.lc));
  Text1_[2]->setText(Q(t.l));
  for (std::size_t k = 0; k < t.heights.size() && k < Text2_.size(); ++k) {
    Label7_[k]->show();
    Text2_[k]->show();
    Text2_[k]->setText(Q(t.heights[k]));
  }
  Text3_->setText(Q(t.hh1));
  Text4_->setText(Q(t.hh2));
  DrawVerticalDivision();
}

void frmFEM03_Mesh1::Form_Activate() {
  // Drawn over what the picture holds; activation takes no value.
  const bool division = DivisionFileExists();
  if (division) ShowHeightRows(femcrack::HeightRowsShown(model::Model().LowerLayerCount));
  Picture1_->Draw(femcrack::VerticalDialogSketch(false, division));
  Text1_[0]->setFocus();
}

void frmFEM03_Mesh1::ShowHeightRows(int rows) {
  for (int k = 0; k < rows && k < kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    Label7_[i]->setText(QStringLiteral("H%1=(m)").arg(k + 1));
    Label7_[i]->show();
    Text2_[i]->show();
  }
}

void frmFEM03_Mesh1::DrawVerticalDivision() {
  const model::ThermalMesh& m = model::Model();
  ShowHeightRows(femcrack::HeightRowsShown(m.LowerLayerCount));
  editors::DrawList list = femcrack::NewSketch(femcrack::kDivisionSketch, false);
  femcrack::DrawVerticalDivision(list, m.LowerLayerCount, m.NewLayerCount, femcrack::DivisionStyle::Vertical);
  Picture1_->Draw(list);
}

bool frmFEM03_Mesh1::Text1_KeyPress(int index, int keyCode) {
  if (keyCode != 13) return false;
  if (index < 2) {
    Text1_[static_cast<std::size_t>(index + 1)]->setFocus();
    return true;
  }
  if (!femcrack::TakeNewConcreteCount(S(Text1_[0]->text()), S(Text1_[1]->text()), S(Text1_[2]->text()))) return true;
  Picture1_->Draw(femcrack::VerticalDialogSketch(true, false));
  for (std::size_t k = 0; k < Text2_.size(); ++k) {
    Label7_[k]->hide();
    Text2_[k]->hide();
  }
  DrawVerticalDivision();
  return true;
}

bool frmFEM03_Mesh1::Text2_KeyPress(int index, int keyCode) {
  if (keyCode != 13) return false;
  const int k = index + 1;
  femcrack::TakeLowerLayerHeight(k, S(Text2_[static_cast<std::size_t>(index)]->text()));
  if (k < model::Model().LowerLayerCount && k < kRows)
    Text2_[static_cast<std::size_t>(k)]->setFocus();
  else
    Text3_->setFocus();
  return true;
}

bool frmFEM03_Mesh1::Text3_KeyPress(int keyCode) {
  if (keyCode != 13) return false;
  femcrack::TakeCoverHeight(S(Text3_->text()));
  Text4_->setFocus();
  return true;
}

bool frmFEM03_Mesh1::Text4_KeyPress(int keyCode) {
  if (keyCode != 13) return false;
  femcrack::TakeNewLayerHeight(S(Text4_->text()));
  cmdOK_->setFocus();
  return true;
}

femcrack::VerticalDivisionBoxes frmFEM03_Mesh1::Boxes() const {
  femcrack::VerticalDivisionBoxes b;
  b.lg = S(Text1_[0]->text());
  b.lc = S(Text1_[1]->text());
  b.l = S(Text1_[2]->text());
  for (std::size_t k = 0; k < Text2_.size(); ++k) b.heights[k] = S(Text2_[k]->text());
  b.hh1 = S(Text3_->text());
  b.hh2 = S(Text4_->text());
  return b;
}

void frmFEM03_Mesh1::cmdOK_Click() {
  // A refused value or a file that could not be written has been shown; the dialog stays.
  if (femcrack::AcceptVerticalDivision(Boxes())) close();
}

void frmFEM03_Mesh1::cmdCancel_Click() { close(); }

bool frmFEM03_Mesh1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(event);
}

bool frmFEM03_Mesh1::eventFilter(QObject* watched, QEvent* event) {
  if (IsEnter(event)) {
    for (int i = 0; i < 3; ++i)
      if (watched == Text1_[static_cast<std::size_t>(i)]) return Text1_KeyPress(i, 13);
    for (int i = 0; i < kRows; ++i)
      if (watched == Text2_[static_cast<std::size_t>(i)]) return Text2_KeyPress(i, 13);
    if (watched == Text3_) return Text3_KeyPress(13);
    if (watched == Text4_) return Text4_KeyPress(13);
  }
  return QWidget::eventFilter(watched, event);
}
