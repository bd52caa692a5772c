#include "stressinput/frmHybridCP_Control.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "platform/numtext.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "stressinput/frmHyBarProp.h"
#include "stressinput/hybrid_control.h"
#include "workflow/qt_window_registry.h"

using platform::Q;
using platform::S;

namespace {

constexpr int kColumnTwips[4] = {400, 500, 500, 1000};
constexpr const char* kHeaders[4] = {"ﾍﾟｱ", "開始", "終了", "ﾎﾟｱｿﾝ比"};
constexpr const char* kBoxNames[6] = {"txtNagate", "txtBunkatu", "txtMaxIter", "txtEjoint", "txtAlpha2", "txtAlpha3"};
constexpr const char* kBoxLabels[6] = {"長手方向領域長さの半分(mm)",
                                       "長手方向領域(半分)の分割数",
                                       " 繰り返しループの最大回数",
                                       "E joint[N/mm**2]",
                                       "α２（＞１．０）",
                                       "α３（＞α２）"};

// A wall seen from the side, its lifts one above the other: the region of the hybrid method
// runs from the middle of the wall (the plane of symmetry) to its end, cut into the given
// number of divisions; each pair of lifts has its own Poisson's ratio.
class ControlPicture : public QWidget {
 public:
  explicit ControlPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picHybridControl"));
    setFixedSize(420, 300);
  }
  void SetDivisions(int divisions) {
    divisions_ = std::clamp(divisions, 1, 20);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);

    const QRectF ground(20, 200, 380, 26);
    p.setPen(QPen(QColor(0x8a, 0x70, 0x48), 1));
    p.setBrush(QColor(0xd9, 0xc7, 0xa6));
    p.drawRect(ground);

    // Three lifts of the wall, the lowest first.
    const QRectF wall(40, 80, 340, 120);
    const QColor liftColour[3] = {QColor(0xc8, 0xcc, 0xd2), QColor(0xd8, 0xdc, 0xe2), QColor(0xe6, 0xe9, 0xee)};
    p.setPen(QPen(Qt::black, 1.5));
    for (int k = 0; k < 3; ++k) {
      p.setBrush(liftColour[k]);
      p.drawRect(QRectF(wall.left(), wall.bottom() - (k + 1) * 40, wall.width(), 40));
      p.drawText(QRectF(wall.left() + 6, wall.bottom() - (k + 1) * 40, 80, 40), Qt::AlignVCenter | Qt::AlignLeft,
                 QStringLiteral("リフト%1").arg(k + 1));
    }

    // The plane of symmetry and the divisions of the half region beyond it.
    const double mid = wall.center().x();
    p.setPen(QPen(Qt::red, 1.5, Qt::DashDotLine));
    p.drawLine(QPointF(mid, wall.top() - 34), QPointF(mid, ground.bottom()));
    p.setPen(QPen(QColor(0x20, 0x60, 0xc0), 1, Qt::DashLine));
    const double step = (wall.right() - mid) / divisions_;
    for (int i = 1; i < divisions_; ++i)
      p.drawLine(QPointF(mid + i * step, wall.top()), QPointF(mid + i * step, wall.bottom()));

    p.setPen(Qt::black);
    const double y = wall.top() - 18;
    Dimension(p, QPointF(mid, y), QPointF(wall.right(), y));
    p.drawLine(QPointF(wall.right(), wall.top()), QPointF(wall.right(), y - 6));
    p.drawText(QRectF(mid, y - 26, wall.right() - mid, 20), Qt::AlignCenter, QStringLiteral("長手方向領域長さの半分"));
    p.drawText(QRectF(mid - 110, wall.top() - 56, 110, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("中央（対称面）"));
    p.setPen(QColor(0x20, 0x60, 0xc0));
    p.drawText(QRectF(mid, ground.bottom() + 6, wall.right() - mid, 20), Qt::AlignCenter,
               QStringLiteral("分割数 %1").arg(divisions_));
    p.setPen(Qt::black);
    p.drawText(QRectF(20, ground.bottom() + 30, 380, 40), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("ﾎﾟｱｿﾝ比はリフトNOのペア（開始～終了）毎に与えます。"));
  }

 private:
  static void Dimension(QPainter& p, QPointF a, QPointF b) {
    p.drawLine(a, b);
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n(-d.y(), d.x());
    for (const auto& [tip, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
      QPainterPath head;
      head.moveTo(tip);
      head.lineTo(tip + dir * 9 + n * 4);
      head.lineTo(tip + dir * 9 - n * 4);
      head.closeSubpath();
      p.fillPath(head, Qt::black);
    }
  }

  int divisions_ = 5;
};

}  // namespace

frmHybridCP_Control::frmHybridCP_Control(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmHybridCP_Control"));
  setWindowTitle(QStringLiteral("ﾊｲﾌﾞﾘｯﾄﾞ法用ﾃﾞｰﾀ設定"));

  auto* values = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromUtf8(kBoxNames[i]));
    box->setFixedWidth(100);
    box->setAlignment(Qt::AlignRight);
    boxes_[static_cast<std::size_t>(i)] = box;
    values->addWidget(new QLabel(QString::fromUtf8(kBoxLabels[i]), this), i, 0);
    values->addWidget(box, i, 1);
  }

  MSFlexGrid1_ = new platform::FlexGrid(this);
  MSFlexGrid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1_->setFixedSize(2750 / 15, 240);
  editor_ = new platform::GridCellEditor(MSFlexGrid1_, nullptr);
  editor_->setReformat([this](const QString& typed) {
    const stressinput::HybridCellCommit c = stressinput::CommitHybridCell(editor_->EditCol(), S(typed));
    return c.accepted ? Q(c.cellText) : MSFlexGrid1_->TextMatrix(editor_->EditRow(), editor_->EditCol());
  });
  auto* gridRow = new QHBoxLayout;
  auto* gridLabel = new QLabel(QStringLiteral(" リフトNOペア毎のポアソン比"), this);
  gridLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  gridRow->addWidget(gridLabel);
  gridRow->addWidget(MSFlexGrid1_);
  gridRow->addStretch();

  auto* note = new QLabel(QStringLiteral("注意）鉄筋毎の材料ﾊﾟﾗﾒｰﾀは鉄筋設定のメニュー画面でも設定が可能！！"), this);
  Label5_ = new QLabel(this);
  Label5_->setObjectName(QStringLiteral("Label5"));

  auto* cmdOK = platform::MakeButton(this, "cmdOK", "O K", 0, 0, 96);
  auto* cmdCancel = platform::MakeButton(this, "cmdCancel", "Cancel", 0, 0, 96);
  auto* cmdHyBar = platform::MakeButton(this, "cmdHyBar", "鉄筋別材料ﾊﾟﾗﾒｰﾀ", 0, 0, 150);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdHyBar);
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);

  auto* left = new QVBoxLayout;
  left->addLayout(values);
  left->addSpacing(8);
  left->addLayout(gridRow);
  left->addWidget(Label5_);
  left->addWidget(note);
  left->addLayout(buttons);
  auto* picture = new ControlPicture(this);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(picture, 0, Qt::AlignTop);

  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdHyBar, &QPushButton::clicked, this, [this] { cmdHyBar_Click(); });
  connect(boxes_[1], &QLineEdit::textChanged, picture, [picture](const QString& text) {
    double v = 0;
    try {
      v = platform::Val(S(text));
    } catch (...) {
    }
    picture->SetDivisions(std::isfinite(v) && std::fabs(v) < 1e6 ? static_cast<int>(std::lround(v)) : 1);
  });

  Form_Load();
  adjustSize();
  MSFlexGrid1_->setFocus();
  platform::CentreOnScreen(this);
}

frmHybridCP_Control* frmHybridCP_Control::Open(QWidget* owner) {
  return workflow::ShowWindow<frmHybridCP_Control>(owner);
}

void frmHybridCP_Control::Form_Load() {
  const stressinput::HybridControlForm form = stressinput::LoadHybridControlForm();
  Label5_->setText(Q(form.label5));
  for (std::size_t i = 0; i < 6; ++i) boxes_[i]->setText(Q(form.boxes[i]));

  platform::FlexGrid* g = MSFlexGrid1_;
  g->setUpdatesEnabled(false);
  g->SetShape(stressinput::kHybridLiftPairRows + 1, 4);
  g->SetRowHeightTwips(255);
  for (int c = 0; c < 4; ++c) g->SetColWidthTwips(c, kColumnTwips[c]);
  g->CentreAllCells();
  for (int c = 0; c < 4; ++c) g->SetTextMatrix(0, c, QString::fromUtf8(kHeaders[c]));
  for (int i = 1; i <= stressinput::kHybridLiftPairRows; ++i) {
    g->SetTextMatrix(i, 0, Q(stressinput::HybridBlankLed(i)));
    if (i > static_cast<int>(form.pairs.size())) continue;
    const stressinput::HybridLiftPair& p = form.pairs[static_cast<std::size_t>(i - 1)];
    g->SetTextMatrix(i, 1, Q(stressinput::HybridBlankLed(p.first)));
    g->SetTextMatrix(i, 2, Q(stressinput::HybridBlankLed(p.last)));
    g->SetTextMatrix(i, 3, Q(stressinput::HybridValueCell(p.poisson)));
  }
  g->SetCurrentCell(1, 1);
  g->setUpdatesEnabled(true);
}

void frmHybridCP_Control::SaveHybridControl() {
  editor_->txtForEdit_LostFocus();  // an edit still open counts
  std::array<std::string, 6> boxes;
  for (std::size_t i = 0; i < 6; ++i) boxes[i] = S(boxes_[i]->text());
  std::vector<std::array<std::string, 3>> rows;
  rows.reserve(stressinput::kHybridLiftPairRows);
  for (int i = 1; i <= stressinput::kHybridLiftPairRows; ++i)
    rows.push_back(
        {S(MSFlexGrid1_->TextMatrix(i, 1)), S(MSFlexGrid1_->TextMatrix(i, 2)), S(MSFlexGrid1_->TextMatrix(i, 3))});
  SaveFailed = stressinput::SaveHybridControl(boxes, rows) ? 0 : 1;
}

void frmHybridCP_Control::cmdOK_Click() {
  SaveHybridControl();
  if (SaveFailed == 0) close();
}

void frmHybridCP_Control::cmdCancel_Click() { close(); }

void frmHybridCP_Control::cmdHyBar_Click() {
  SaveHybridControl();
  // Beside this dialog, not inside it: it stays when this one closes.
  if (SaveFailed == 0) frmHyBarProp::Open(parentWidget());
}
