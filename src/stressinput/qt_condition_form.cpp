#include "stressinput/qt_condition_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt_window.h"

namespace stressinput {

QLineEdit* ConditionBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setFixedWidth(110);
  box->setAlignment(Qt::AlignRight);
  return box;
}

ConditionForm LayOutConditionForm(QWidget* dialog, std::initializer_list<ConditionRow> rows, QWidget* extra) {
  auto* values = new QGridLayout;
  int r = 0;
  for (const ConditionRow& row : rows) {
    values->addWidget(new QLabel(QString::fromUtf8(row.label), dialog), r, 0);
    values->addWidget(row.box, r, 1);
    values->addWidget(new QLabel(QString::fromUtf8(row.unit), dialog), r, 2);
    ++r;
  }

  ConditionForm form{};
  auto* crack = new QGroupBox(QStringLiteral("ひび割れの発生条件"), dialog);
  form.crackIndex = ConditionBox(crack, "txtCrackIndex");
  form.crackIndex->setFixedWidth(70);
  auto* crackRow = new QHBoxLayout(crack);
  crackRow->addWidget(new QLabel(QStringLiteral("ひび割れ指数が、"), crack));
  crackRow->addWidget(form.crackIndex);
  crackRow->addWidget(new QLabel(QStringLiteral("以下になるとひび割れが発生"), crack));

  form.ok = platform::MakeButton(dialog, "cmdOK", "O K", 0, 0, 96);
  form.cancel = platform::MakeButton(dialog, "cmdCancel", "Cancel", 0, 0, 96);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(form.ok);
  buttons->addWidget(form.cancel);

  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(values);
  layout->addWidget(crack);
  if (extra) layout->addWidget(extra);
  layout->addLayout(buttons);
  return form;
}

}  // namespace stressinput
