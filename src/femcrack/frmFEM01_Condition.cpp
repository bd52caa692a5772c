#include "femcrack/frmFEM01_Condition.h"

#include <QFont>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "femcrack/fem_conditions.h"
#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

namespace {

QRadioButton* Option(QWidget* frame, const char* name, const char* caption, int y) {
  auto* b = new QRadioButton(Q(caption), frame);
  b->setObjectName(QString::fromUtf8(name));
  b->setGeometry(30, y, 280, 28);
  return b;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption, int y) {
  auto* f = new QGroupBox(Q(caption), parent);
  f->setObjectName(QString::fromUtf8(name));
  f->setGeometry(32, y, 337, 118);
  return f;
}

}  // namespace

frmFEM01_Condition::frmFEM01_Condition(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmFEM01_Condition"));
  setWindowTitle(QStringLiteral("解析条件デ－タ"));
  setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
  setFixedSize(401, 353);  // 6015 x 5295 twips

  fraProblem_ = Frame(this, "fraProblem", "平面問題の種類", 16);
  optStrain_ = Option(fraProblem_, "optStrain", "平面ひずみ", 34);
  optStress_ = Option(fraProblem_, "optStress", "平面応力", 72);
  fraLoad_ = Frame(this, "fraLoad", "荷重の種類", 148);
  optThermal_ = Option(fraLoad_, "optThermal", "温度", 34);
  optExternal_ = Option(fraLoad_, "optExternal", "外力", 72);
  cmdOK_ = platform::MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("O K"), 72, 292, 112);
  cmdCancel_ = platform::MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), 216, 292, 112);
  for (QPushButton* b : {cmdOK_, cmdCancel_}) b->setFixedHeight(36);

  setTabOrder(optStrain_, optStress_);
  setTabOrder(optStress_, optThermal_);
  setTabOrder(optThermal_, optExternal_);
  setTabOrder(optExternal_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel_);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

void frmFEM01_Condition::Form_Load() {
  const femcrack::ConditionChoice c = femcrack::LoadConditionDialog();
  (c.planeStress ? optStress_ : optStrain_)->setChecked(true);
  (c.externalLoad ? optExternal_ : optThermal_)->setChecked(true);
}

void frmFEM01_Condition::cmdOK_Click() {
  // A file that could not be written has been shown; the dialog stays for another try.
  if (femcrack::AcceptConditionDialog({optStress_->isChecked(), optExternal_->isChecked()})) close();
}

void frmFEM01_Condition::cmdCancel_Click() { close(); }
