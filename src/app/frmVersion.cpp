#include "app/frmVersion.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/qt_window.h"

namespace {

// A label of fixed text. A line stays one line: the box is made as wide as the widest line
// needs in the desktop's font, so that no line is wrapped into a height that cuts it.
QLabel* AddLabel(QBoxLayout* layout, QWidget* parent, const char* name, const QString& text, int pointSize = 0,
                 bool bold = false, bool wrap = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(wrap);
  if (pointSize > 0 || bold) {
    QFont f = label->font();
    if (pointSize > 0) f.setPointSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
  }
  layout->addWidget(label);
  return label;
}

constexpr int kWidth = 520;  // the box's width when every line fits in it
constexpr int kGroupSpacing = 14;

}  // namespace

frmVersion::frmVersion(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmVersion"));
  setWindowTitle(QStringLiteral("Vardeloのバ－ジョン情報"));
  setAttribute(Qt::WA_DeleteOnClose);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 20, 18);
  layout->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->setSpacing(16);
  AddLabel(head, this, "Label4", QString::fromUtf8(kProgramName), 20, true);
  head->addStretch(1);
  AddLabel(head, this, "Label10", QString::fromUtf8(kVersion), 11);
  layout->addLayout(head);
  layout->addSpacing(8);
  AddLabel(layout, this, "Label7",
           QStringLiteral("リフト打設されるマスコンクリートの温度解析・温度ひび割れ予測プログラム"));
  AddLabel(layout, this, "Label3",
           QStringLiteral("Thermal analysis and thermal crack prediction for massive concrete placed in lifts"));
  layout->addSpacing(kGroupSpacing);
  AddLabel(layout, this, "Label5", QStringLiteral("発行：Vardelo2 開発グループ"));
  AddLabel(layout, this, "Label1", QStringLiteral("Published by the Vardelo2 Development Group"));
  layout->addSpacing(kGroupSpacing);
  AddLabel(layout, this, "Label6", QStringLiteral("作成：Vardelo2 温度ひび割れ解析プログラム作成委員会"));
  AddLabel(layout, this, "Label9", QStringLiteral("Developed by the Vardelo2 Thermal Cracking Program Committee"));
  layout->addSpacing(kGroupSpacing);
  AddLabel(layout, this, "Label8", QStringLiteral("Copyright (C) 2025 Vardelo2 Development Group"));
  AddLabel(layout, this, "Label2",
           QStringLiteral("このプログラムの著作権は Vardelo2 開発グループに帰属します。"
                          "計算結果の利用にあたっては、技術者が自らの判断で妥当性を確認してください。"),
           0, false, true);
  layout->addSpacing(kGroupSpacing);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setMinimumSize(90, 30);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  // As wide as the widest line needs, and as high as the lines then take (the notice wraps).
  const int width = std::max(kWidth, layout->totalMinimumSize().width());
  const int height =
      layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
  setFixedSize(width, height);
  platform::CentreOnScreen(this);
}

void frmVersion::cmdOK_Click() { close(); }
