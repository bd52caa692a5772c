#include "conditions/frmStep.h"

#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "conditions/frmStepList.h"
#include "conditions/frmTimeStepCreate.h"
#include "conditions/step_input.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/qt_date_field.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;
using platform::NamedAction;

namespace {

constexpr const char* kProjectChangedMessage =
    "解析ステップの設定中に、開いているデ－タが変わりました。\r「解析ステップ」からやり直してください。";

}  // namespace

frmStep::frmStep(QWidget* owner) : QWidget(owner, Qt::Dialog), owner_(owner) {
  setObjectName(QStringLiteral("frmStep"));
  setWindowTitle(QStringLiteral("解析ステップの設定"));

  auto* bar = new QMenuBar(this);
  QAction* help = NamedAction(bar, "mnuHelp", "ヘルプ");

  auto* body = new QWidget(this);
  body->setFixedSize(600, 350);
  for (int i = 1; i <= conditions::kStepDialogLiftRows; ++i) {
    const int y = 12 + (i - 1) * 26;
    QLabel* title = MakeLabel(body, QStringLiteral("lblLiftNo_%1").arg(i),
                              QStringLiteral("打設日（リフト%1）：").arg(i), 16, y, 170);
    QLabel* date = MakeLabel(body, QStringLiteral("lblData_%1").arg(i), QStringLiteral("○月○日"), 190, y, 100);
    title->setProperty("Index", i);
    date->setProperty("Index", i);
    lblLiftNo_[static_cast<std::size_t>(i)] = title;
    lblData_[static_cast<std::size_t>(i)] = date;
  }
  MakeLabel(body, QStringLiteral("lblEnd"), QStringLiteral("解析終了日："), 16, 292, 110);
  DTPicker1_ = platform::MakeDateField(body, QStringLiteral("DTPicker1"), 130, 291);
  DTPicker1_->setMinimumDate(QDate(100, 1, 1));

  MakeLabel(body, QStringLiteral("Label2"), QStringLiteral("ステップ設定"), 320, 12, 200);
  MakeLabel(body, QStringLiteral("Label1"), QStringLiteral("タイムステップの自動設定"), 332, 40, 220);
  static const char* const kPatterns[3] = {"普通", "詳細", "超詳細"};
  static const char* const kIntervals[3] = {"最大時間間隔48時間", "最大時間間隔24時間", "最大時間間隔12時間"};
  for (int i = 0; i < 3; ++i) {
    const int y = 68 + i * 38;
    QPushButton* button =
        MakeButton(body, QStringLiteral("cmdAuto_%1").arg(i), QString::fromUtf8(kPatterns[i]), 332, y, 90);
    QLabel* label =
        MakeLabel(body, QStringLiteral("lblMaxInterval_%1").arg(i), QString::fromUtf8(kIntervals[i]), 432, y + 4, 160);
    button->setProperty("Index", i);
    label->setProperty("Index", i);
    cmdAuto_[static_cast<std::size_t>(i)] = button;
    lblMaxInterval_[static_cast<std::size_t>(i)] = label;
    connect(button, &QPushButton::clicked, this, [this, i] { cmdAuto_Click(i); });
  }
  Command1_ = MakeButton(body, QStringLiteral("Command1"), QStringLiteral("水和発熱モデル用"), 332, 190, 190);
  cmdManual_ = MakeButton(body, QStringLiteral("cmdManual"), QStringLiteral("マニュアル設定"), 332, 232, 190);
  QPushButton* cmdCancel = MakeButton(body, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), 332, 300, 190);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addWidget(body);

  connect(Command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(cmdManual_, &QPushButton::clicked, this, [this] { cmdManual_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });

  Form_Load();
  adjustSize();
  platform::CentreOnScreen(this);
}

void frmStep::Form_Load() {
  model::ThermalMesh& m = model::Model();
  basePath_ = m.BasePath;
  for (int i = 0; i < 3; ++i) {
    cmdAuto_[static_cast<std::size_t>(i)]->setEnabled(true);
    lblMaxInterval_[static_cast<std::size_t>(i)]->setEnabled(true);
  }
  platform::DateTime saved = 0;
  const bool haveSaved = conditions::ReadAnalysisEndDate(saved);

  conditions::LoadStepDialogLifts();
  if (m.CompositeHeatModel == 1)
    for (int i = 0; i < 3; ++i) {
      cmdAuto_[static_cast<std::size_t>(i)]->setEnabled(false);
      lblMaxInterval_[static_cast<std::size_t>(i)]->setEnabled(false);
    }
  for (int i = 1; i <= conditions::kStepDialogLiftRows; ++i) {
    const bool shown = i <= m.LiftCount;
    lblLiftNo_[static_cast<std::size_t>(i)]->setVisible(shown);
    lblData_[static_cast<std::size_t>(i)]->setVisible(shown);
    if (!shown) continue;
    const std::string caption = conditions::LiftDateCaption(i);
    if (!caption.empty()) lblData_[static_cast<std::size_t>(i)]->setText(QString::fromStdString(caption));
  }

  if (haveSaved) {
    DTPicker1_->setDate(QDate(platform::Year(saved), platform::Month(saved), platform::Day(saved)));
    endTime_ = saved - std::floor(saved);
  } else {
    DTPicker1_->setDate(QDate::currentDate());
    endTime_ = 0;
  }
}

platform::DateTime frmStep::EndDate() const {
  const QDate d = DTPicker1_->date();
  return platform::DateSerial(d.year(), d.month(), d.day()) + endTime_;
}

bool frmStep::EndDateForBuild(platform::DateTime& out) {
  if (const frmStep* open = workflow::FindOpenWindow<frmStep>()) {
    out = open->EndDate();
    return true;
  }
  if (conditions::ReadAnalysisEndDate(out)) return true;
  platform::UI().MessageBox("解析終了日が保存されていません。\r「解析ステップ」で解析終了日を設定してください。",
                            platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  return false;
}

bool frmStep::MayBuild() {
  // The lifts shown were loaded for the project the dialog was opened for.
  if (model::Model().BasePath != basePath_) {
    platform::UI().MessageBox(kProjectChangedMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return false;
  }
  return conditions::CheckAnalysisEndDate(EndDate());
}

void frmStep::Build(int stepMode) {
  if (!MayBuild()) return;
  model::ThermalMesh& m = model::Model();
  const model::int16 before = m.StepMode;
  m.StepMode = static_cast<model::int16>(stepMode);
  if (!conditions::BuildTimeSteps(EndDate())) {
    m.StepMode = before;
    return;
  }
  frmStepList::ShowTable(owner_);
}

void frmStep::cmdAuto_Click(int index) { Build(index); }

void frmStep::Command1_Click() { Build(5); }

void frmStep::cmdManual_Click() {
  if (!MayBuild()) return;
  model::ThermalMesh& m = model::Model();
  m.StepMode = 3;
  if (m.CompositeHeatModel == 1) platform::UI().MessageBox(conditions::kCompositeManualAdvice);
  workflow::ShowWindow<frmTimeStepCreate>(owner_);
}

void frmStep::cmdCancel_Click() { close(); }

void frmStep::Form_Unload() {
  if (unloaded_ || basePath_.empty()) return;
  unloaded_ = true;
  // The date is kept also on Cancel; a date that cannot be kept is said, not lost quietly.
  model::WithErrorNumberBox([this] { conditions::WriteAnalysisEndDate(basePath_, EndDate()); });
}

void frmStep::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QWidget::closeEvent(event);
}

void frmStep::mnuHelp_Click() {
  workflow::HelpMessageBox({
      "解析ステップの設定を行います。",
      "",
      "１．解析終了日を設定します。",
      "　　解析終了日は、最後のリフトの打設日より後の日にしてください。",
      "２．タイムステップの設定方法を選びます。",
      "　　　普通……最大時間間隔48時間",
      "　　　詳細……最大時間間隔24時間",
      "　　超詳細……最大時間間隔12時間",
      "　　複合水和発熱モデルを使う場合は「水和発熱モデル用」を、",
      "　　時間増分を自分で決める場合は「マニュアル設定」を選びます。",
      "３．タイムステップが一覧表示されます。",
  });
}
