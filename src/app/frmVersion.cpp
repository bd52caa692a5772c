#include "app/frmVersion.h"

#include <QLabel>
#include <QPushButton>
#include "platform/qt_window.h"

namespace {
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& where, int pointSize = 0,
                 bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(where);
  label->setWordWrap(true);
  if (pointSize > 0 || bold) {
    QFont f = label->font();
    if (pointSize > 0) f.setPointSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
  }
  return label;
}
}  // namespace

frmVersion::frmVersion(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmVersion"));
  setWindowTitle(QStringLiteral("Vardeloのバ－ジョン情報"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(520, 380);
  platform::CentreOnScreen(this);

  AddLabel(this, "Label4", QString::fromUtf8(kProgramName), QRect(24, 16, 300, 40), 20, true);
  AddLabel(this, "Label10", QString::fromUtf8(kVersion), QRect(340, 24, 160, 28), 11);
  AddLabel(this, "Label7", QStringLiteral("リフト打設されるマスコンクリートの温度解析・温度ひび割れ予測プログラム"),
           QRect(24, 64, 472, 22));
  AddLabel(this, "Label3",
           QStringLiteral("Thermal analysis and thermal crack prediction for massive concrete placed in lifts"),
           QRect(24, 88, 472, 22));
  AddLabel(this, "Label5", QStringLiteral("発行：Vardelo2 開発グループ"), QRect(24, 124, 472, 22));
  AddLabel(this, "Label1", QStringLiteral("Published by the Vardelo2 Development Group"), QRect(24, 148, 472, 22));
  AddLabel(this, "Label6", QStringLiteral("作成：Vardelo2 温度ひび割れ解析プログラム作成委員会"),
           QRect(24, 184, 472, 22));
  AddLabel(this, "Label9", QStringLiteral("Developed by the Vardelo2 Thermal Cracking Program Committee"),
           QRect(24, 208, 472, 22));
  AddLabel(this, "Label8", QStringLiteral("Copyright (C) 2025 Vardelo2 Development Group"), QRect(24, 244, 472, 22));
  AddLabel(this, "Label2",
           QStringLiteral("このプログラムの著作権は Vardelo2 開発グループに帰属します。"
                          "計算結果の利用にあたっては、技術者が自らの判断で妥当性を確認してください。"),
           QRect(24, 270, 472, 48));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(410, 332, 90, 30);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmVersion::cmdOK_Click() { close(); }
