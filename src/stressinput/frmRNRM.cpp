#include "stressinput/frmRNRM.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

#include "model/model.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "stressinput/frmCalcRNRM.h"
#include "stressinput/frmExternal.h"
#include "stressinput/restraint_input.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;
using platform::NamedAction;
using platform::NamedMenu;
using platform::Q;

namespace {

const char* const kPageCaptions[frmRNRM::kPages] = {"リフト１", "リフト２", "リフト３", "リフト４", "リフト５",
                                                    "リフト６", "リフト７", "リフト８", "リフト９", "リフト１０"};

QLineEdit* Box(QWidget* page, const QString& name, int y, QObject* filter) {
  auto* box = new QLineEdit(page);
  box->setObjectName(name);
  box->setGeometry(190, y, 110, 24);
  box->installEventFilter(filter);
  return box;
}

}  // namespace

frmRNRM::frmRNRM(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmRNRM"));
  setWindowTitle(QStringLiteral("外部拘束係数の入力"));

  const auto [bar, help, mnuOK, mnuCancel] = platform::MakeHelpEndMenuBar(this);

  auto* body = new QWidget(this);
  body->setFixedSize(560, 330);
  MakeLabel(body, "Label1", "外部拘束係数を入力してください。", 16, 8, 520);
  MakeLabel(body, "Label2", "L/H, Ec/Er を入力することにより自動的に計算することもできます。", 16, 30, 530);

  SSTab1_ = new QTabWidget(body);
  SSTab1_->setObjectName(QStringLiteral("SSTab1"));
  SSTab1_->setGeometry(16, 58, 330, 200);
  SSTab1_->setUsesScrollButtons(true);
  for (int i = 0; i < kPages; ++i) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1_%1").arg(i));
    MakeLabel(page, QStringLiteral("lblRN_%1").arg(i), QStringLiteral("軸拘束係数："), 16, 24, 170);
    MakeLabel(page, QStringLiteral("lblRM1_%1").arg(i), QStringLiteral("曲げ拘束係数１："), 16, 64, 170);
    MakeLabel(page, QStringLiteral("lblRM2_%1").arg(i), QStringLiteral("曲げ拘束係数２："), 16, 104, 170);
    const auto k = static_cast<std::size_t>(i);
    txtRN_[k] = Box(page, QStringLiteral("txtRN_%1").arg(i), 22, this);
    txtRM1_[k] = Box(page, QStringLiteral("txtRM1_%1").arg(i), 62, this);
    txtRM2_[k] = Box(page, QStringLiteral("txtRM2_%1").arg(i), 102, this);
    SSTab1_->addTab(page, QString());
  }

  const char* calcCaptions[3] = {"スラブ状構造物", "壁状構造物（１層目）", "壁状構造物（２層以降）"};
  for (int k = 0; k < 3; ++k) {
    QPushButton* b = MakeButton(body, QStringLiteral("cmdCalcR_%1").arg(k), Q(calcCaptions[k]), 362, 80 + 44 * k, 182);
    connect(b, &QPushButton::clicked, this, [this, k] { cmdCalcR_Click(k); });
  }
  cmdOK_ = MakeButton(body, "cmdOK", "OK", 330, 282, 100);
  QPushButton* cmdCancel = MakeButton(body, "cmdCancel", "Cancel", 444, 282, 100);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addWidget(body);

  connect(SSTab1_, &QTabWidget::currentChanged, this, [this](int page) {
    if (page >= 0) txtRN_[static_cast<std::size_t>(page)]->setFocus();
  });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(mnuOK, &QAction::triggered, this, [this] { cmdOK_Click(); });
  connect(mnuCancel, &QAction::triggered, this, [this] { cmdCancel_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });

  Form_Load();
  adjustSize();
  txtRN_[0]->setFocus();
  platform::CentreOnScreen(this);
}

frmRNRM* frmRNRM::Open(QWidget* owner) {
  const std::string problem = stressinput::RestraintLiftCountProblem(model::Model().LiftCount);
  if (!problem.empty()) {
    platform::UI().MessageBox(problem, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return nullptr;
  }
  return workflow::ShowWindow<frmRNRM>(owner);
}

void frmRNRM::Form_Load() {
  const int lifts = model::Model().LiftCount;
  for (int i = 0; i < kPages; ++i) {
    SSTab1_->setTabText(i, Q(kPageCaptions[i]));
    SSTab1_->setTabEnabled(i, i < lifts);
  }
}

void frmRNRM::cmdCalcR_Click(int index) {
  frmCalcRNRM::RestraintLiftTab = SSTab1_->currentIndex();
  frmCalcRNRM::RestraintStructureType = index;
  workflow::ShowWindow<frmCalcRNRM>(this);
}

void frmRNRM::cmdOK_Click() {
  const model::ThermalMesh& m = model::Model();
  // The lift count may have been reloaded while the dialog was open.
  const std::string tooMany = stressinput::RestraintLiftCountProblem(m.LiftCount);
  if (!tooMany.empty()) {
    platform::UI().MessageBox(tooMany, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  std::vector<stressinput::RestraintTexts> lifts;
  for (int i = 0; i < m.LiftCount; ++i)
    lifts.push_back({platform::S(txtRN(i)->text()), platform::S(txtRM1(i)->text()), platform::S(txtRM2(i)->text())});
  const stressinput::RestraintProblem problem = stressinput::CheckRestraint(lifts);
  if (problem != stressinput::kRestraintFine) {
    platform::UI().MessageBox(stressinput::RestraintProblemMessage(problem), platform::MsgButtons::OK,
                              platform::MsgIcon::Critical);
    return;
  }
  if (!stressinput::SaveRestraint(m, lifts)) return;
  close();
}

void frmRNRM::cmdCancel_Click() { close(); }

void frmRNRM::mnuHelp_Click() {
  workflow::ShowWindow<frmExternal>(parentWidget());
  workflow::HelpMessageBox({
      "ＣＰ法により温度応力を計算するためには、岩盤や地盤などの拘束体が",
      "マスコンクリ－ト構造物を拘束する効果を表す外部拘束係数が必要になります。",
      "",
      "外部拘束係数は、平成11年度コンクリ－ト標準示方書[施行編]pp.32-33の図より読みとります。",
      "",
      "図は、横軸がL/H、縦軸は、Ec/Erとなっています。",
      "　　Ｌ：マスコンクリ－ト構造物の底面の長さ(m)",
      "　　Ｈ：マスコンクリ－ト構造物の高さ(m)",
      "　　Ec：材齢28におけるコンクリ－トのヤング係数",
      "　　Er：拘束体のヤング係数",
      "",
      "L/HとEc/Erの算出については、説明図を参考にしてください。",
      "L/HとEc/Erを入力することにより外部拘束係数を計算することもできます。",
      "",
      "壁状構造物のフ－チング部分は、スラブ状構造物の外部拘束係数を用います。",
  });
}

void frmRNRM::EnterFrom(QLineEdit* box) {
  const int lifts = model::Model().LiftCount;
  for (int i = 0; i < kPages; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (box == txtRN_[k]) {
      txtRM1_[k]->setFocus();
    } else if (box == txtRM1_[k]) {
      txtRM2_[k]->setFocus();
    } else if (box == txtRM2_[k]) {
      if (i < lifts - 1) {
        SSTab1_->setCurrentIndex(i + 1);
        txtRN_[k + 1]->setFocus();
      } else {
        cmdOK_->setFocus();
      }
    }
  }
}

bool frmRNRM::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      EnterFrom(box);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
