#include "stressinput/frmHyBarProp.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "histories/frmNodeSelect.h"
#include "model/model.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "stressinput/hybrid_control.h"
#include "workflow/qt_window_registry.h"

using platform::Q;
using platform::S;

namespace {

constexpr int kColumnTwips[9] = {400, 500, 500, 1000, 1000, 1000, 1000, 1000, 1000};
constexpr const char* kHeaders[9] = {"ﾍﾟｱ",      "開始", "終了",  "σy[N/mm2]", "Ｓ1[mm]",
                                     "τmx[MPa]", "Ｃo",  "Ｃoe1", "Ｃoe2"};

// What the parameters stand for: the steel's stress against its strain, level from the
// yield strength σy on, and the bond stress against the slip of the bar, rising to τmax at
// the slip S1.
class BarPicture : public QWidget {
 public:
  explicit BarPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picHyBarProp"));
    setFixedSize(7770 / 15, 170);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    Graph(p, QRectF(60, 20, 170, 110), QStringLiteral("σ"), QStringLiteral("ε"), QStringLiteral("σy"), QString(), 0.35,
          QStringLiteral("鉄筋の応力－ひずみ"));
    Graph(p, QRectF(310, 20, 170, 110), QStringLiteral("τ"), QStringLiteral("S"), QStringLiteral("τmax"),
          QStringLiteral("S1"), 0.3, QStringLiteral("付着応力－すべり"));
  }

 private:
  // Axes, a curve rising straight to `level` at `knee` (a fraction of the width) and level
  // beyond it, the level and the knee marked on the axes.
  static void Graph(QPainter& p, const QRectF& r, const QString& yName, const QString& xName, const QString& levelName,
                    const QString& kneeName, double knee, const QString& title) {
    p.setPen(QPen(Qt::black, 1.2));
    Arrow(p, r.bottomLeft(), QPointF(r.right() + 10, r.bottom()));
    Arrow(p, r.bottomLeft(), QPointF(r.left(), r.top() - 6));
    p.drawText(QRectF(r.left() - 30, r.top() - 14, 24, 18), Qt::AlignRight | Qt::AlignVCenter, yName);
    p.drawText(QRectF(r.right() + 12, r.bottom() - 9, 24, 18), Qt::AlignLeft | Qt::AlignVCenter, xName);

    const QPointF bend(r.left() + knee * r.width(), r.top() + 0.25 * r.height());
    p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 2));
    p.drawLine(r.bottomLeft(), bend);
    p.drawLine(bend, QPointF(r.right() - 4, bend.y()));

    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    p.drawLine(QPointF(r.left(), bend.y()), bend);
    if (!kneeName.isEmpty()) p.drawLine(bend, QPointF(bend.x(), r.bottom()));
    p.setPen(Qt::black);
    p.drawText(QRectF(r.left() - 48, bend.y() - 9, 44, 18), Qt::AlignRight | Qt::AlignVCenter, levelName);
    if (!kneeName.isEmpty()) p.drawText(QRectF(bend.x() - 20, r.bottom() + 2, 40, 16), Qt::AlignCenter, kneeName);
    p.drawText(QRectF(r.left(), r.bottom() + 18, r.width(), 18), Qt::AlignCenter, title);
  }

  static void Arrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - d * 8 + n * 3.5);
    head.lineTo(to - d * 8 - n * 3.5);
    head.closeSubpath();
    p.fillPath(head, Qt::black);
  }
};

// The value columns are narrower than a value of four whole digits in this font (the cell
// keeps the blanks of its field): they are widened to it, the grid with them.
void FitValueColumns(platform::FlexGrid* g, int from, int to) {
  const int need = g->fontMetrics().horizontalAdvance(QStringLiteral("  0000.000")) + 8;
  for (int c = from; c <= to; ++c)
    if (g->columnWidth(c - 1) < need) g->setColumnWidth(c - 1, need);
  int width = g->verticalHeader()->width() + g->verticalScrollBar()->sizeHint().width() + 2 * g->frameWidth();
  for (int c = 1; c <= to; ++c) width += g->columnWidth(c - 1);
  if (width > g->width()) g->setFixedWidth(width);
}

}  // namespace

frmHyBarProp::frmHyBarProp(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmHyBarProp"));
  setWindowTitle(QStringLiteral("ﾊｲﾌﾞﾘｯﾄﾞ法での鉄筋材料ﾊﾟﾗﾒｰﾀの設定"));

  auto* heading = new QLabel(QStringLiteral("鉄筋NOペア毎に材料パラメータを設定します"), this);
  MSFlexGrid1_ = new platform::FlexGrid(this);
  MSFlexGrid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1_->setFixedSize(7770 / 15, 260);
  editor_ = new platform::GridCellEditor(MSFlexGrid1_, nullptr);
  editor_->setReformat([this](const QString& typed) {
    const stressinput::HybridCellCommit c = stressinput::CommitHybridCell(editor_->EditCol(), S(typed));
    return c.accepted ? Q(c.cellText) : MSFlexGrid1_->TextMatrix(editor_->EditRow(), editor_->EditCol());
  });
  auto* note = new QLabel(
      QStringLiteral("注意）初期状態ではdefault値が表示されているだけで、データとしては必ず保存がが必要！！"), this);
  Label5_ = new QLabel(this);
  Label5_->setObjectName(QStringLiteral("Label5"));

  auto* cmdOK = platform::MakeButton(this, "cmdOK", "O K", 0, 0, 96);
  auto* cmdCancel = platform::MakeButton(this, "cmdCancel", "Cancel", 0, 0, 96);
  auto* Command1 = platform::MakeButton(this, "Command1", "鉄筋番号-確認画面", 0, 0, 150);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new BarPicture(this), 0, Qt::AlignLeft);
  layout->addWidget(heading);
  layout->addWidget(MSFlexGrid1_, 0, Qt::AlignLeft);
  layout->addWidget(Label5_);
  layout->addWidget(note);
  layout->addLayout(buttons);

  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

  Form_Load();
  adjustSize();
  MSFlexGrid1_->setFocus();
  platform::CentreOnScreen(this);
}

frmHyBarProp* frmHyBarProp::Open(QWidget* owner) { return workflow::ShowWindow<frmHyBarProp>(owner); }

void frmHyBarProp::Form_Load() {
  const stressinput::HyBarPropForm form = stressinput::LoadHyBarPropForm();
  Label5_->setText(Q(form.label5));

  platform::FlexGrid* g = MSFlexGrid1_;
  g->setUpdatesEnabled(false);
  g->SetShape(stressinput::kHybridBarPairRows + 1, 9);
  g->SetRowHeightTwips(255);
  for (int c = 0; c < 9; ++c) g->SetColWidthTwips(c, kColumnTwips[c]);
  FitValueColumns(g, 3, 8);
  g->CentreAllCells();
  for (int c = 0; c < 9; ++c) g->SetTextMatrix(0, c, QString::fromUtf8(kHeaders[c]));
  for (int i = 1; i <= stressinput::kHybridBarPairRows; ++i) {
    g->SetTextMatrix(i, 0, Q(stressinput::HybridBlankLed(i)));
    if (i > static_cast<int>(form.pairs.size())) continue;
    const stressinput::HybridBarPair& p = form.pairs[static_cast<std::size_t>(i - 1)];
    g->SetTextMatrix(i, 1, Q(stressinput::HybridBlankLed(p.first)));
    g->SetTextMatrix(i, 2, Q(stressinput::HybridBlankLed(p.last)));
    for (int k = 0; k < 6; ++k)
      g->SetTextMatrix(i, 3 + k, Q(stressinput::HybridValueCell(p.value[static_cast<std::size_t>(k)])));
  }
  g->SetCurrentCell(1, 1);
  g->setUpdatesEnabled(true);
}

void frmHyBarProp::cmdOK_Click() {
  editor_->txtForEdit_LostFocus();  // an edit still open counts
  std::vector<std::array<std::string, 8>> rows;
  rows.reserve(stressinput::kHybridBarPairRows);
  for (int i = 1; i <= stressinput::kHybridBarPairRows; ++i) {
    std::array<std::string, 8> row;
    for (int c = 1; c <= 8; ++c) row[static_cast<std::size_t>(c - 1)] = S(MSFlexGrid1_->TextMatrix(i, c));
    rows.push_back(std::move(row));
  }
  if (!stressinput::SaveHyBarProp(rows)) return;
  close();
}

void frmHyBarProp::cmdCancel_Click() { close(); }

void frmHyBarProp::Command1_Click() {
  model::Model().HistoryMode = "HybridSteelDraw";
  frmNodeSelect::OpenWithoutGraph(this);
}
