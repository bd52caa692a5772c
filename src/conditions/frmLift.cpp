#include "conditions/frmLift.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "conditions/attribute_input.h"
#include "heat/cement_composition.h"
#include "heat/frmHeatGeneration.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/numtext.h"
#include "platform/qt_date_field.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;
using platform::Q;
using platform::S;

namespace {

QComboBox* MakeCombo(QWidget* parent, const char* name, bool editable, int x, int y, int w) {
  QComboBox* box = editable ? platform::MakeTypedCombo(parent, QString::fromUtf8(name)) : new QComboBox(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setGeometry(x, y, w, 24);
  return box;
}

}  // namespace

frmLift::frmLift(QWidget* owner) : QWidget(owner, Qt::Dialog), owner_(owner) {
  setObjectName(QStringLiteral("frmLift"));
  setWindowTitle(QStringLiteral("打設リフトの設定を行います。"));
  setFixedSize(470, 470);

  MakeLabel(this, "Label1", "リフト番号(打設順）と打設日を入力してください。", 16, 12, 440);
  MakeLabel(this, "Label5", "リフト番号：", 16, 44, 100);
  cboLiftNo_ = MakeCombo(this, "cboLiftNo", false, 120, 43, 70);
  Option1_ = new QRadioButton(QStringLiteral("発熱体"), this);
  Option1_->setObjectName(QStringLiteral("Option1"));
  Option1_->setGeometry(230, 44, 90, 22);
  Option2_ = new QRadioButton(QStringLiteral("非発熱体"), this);
  Option2_->setObjectName(QStringLiteral("Option2"));
  Option2_->setGeometry(330, 44, 110, 22);
  MakeLabel(this, "Label3", "既設コンクリ－ト、地盤、岩盤など非発熱体の", 16, 74, 440);
  MakeLabel(this, "Label4", "リフト番号は０を入力してください。", 16, 96, 440);

  QLabel* label6 = MakeLabel(this, "Label6", "打設日：", 16, 130, 100);
  DTPicker1_ = platform::MakeDateField(this, QStringLiteral("DTPicker1"), 120, 129);
  DTPicker1_->installEventFilter(this);

  Check1_ = new QCheckBox(this);
  Check1_->setObjectName(QStringLiteral("Check1"));
  Check1_->setGeometry(16, 166, 22, 22);
  QLabel* label2 = MakeLabel(this, "Label2", "複合水和発熱モデルを使用", 40, 166, 300);
  label2->setBuddy(Check1_);

  // The frame only outlines the coefficient model; its boxes sit on the dialog so that the
  // cement list stays when the frame is put away.
  Frame1_ = new QGroupBox(QStringLiteral("示方書に準拠した断熱温度上昇モデル"), this);
  Frame1_->setObjectName(QStringLiteral("Frame1"));
  Frame1_->setGeometry(8, 196, 454, 216);

  QLabel* label7 = MakeLabel(this, "Label7", "使用セメント：", 24, 224, 130);
  cboCement_ = MakeCombo(this, "cboCement", false, 190, 223, 258);
  QLabel* label8 = MakeLabel(this, "Label8", "単位セメント量：", 24, 260, 160);
  cboCementKG_ = MakeCombo(this, "cboCementKG", true, 190, 259, 100);
  QLabel* label9 = MakeLabel(this, "Label9", "打ち込み温度：", 24, 296, 160);
  cboConcreteTemp_ = MakeCombo(this, "cboConcreteTemp", true, 190, 295, 100);
  QLabel* label10 = MakeLabel(this, "Label10", "終局断熱温度上昇量", 24, 336, 200);
  txtFinalTemp_ = new QLineEdit(this);
  txtFinalTemp_->setObjectName(QStringLiteral("txtFinalTemp"));
  txtFinalTemp_->setGeometry(250, 335, 120, 24);
  QLabel* label11 = MakeLabel(this, "Label11", "温度上昇速度に関する定数", 24, 372, 220);
  txtRiseRate_ = new QLineEdit(this);
  txtRiseRate_->setObjectName(QStringLiteral("txtRiseRate"));
  txtRiseRate_->setGeometry(250, 371, 120, 24);

  cmdOK_ = MakeButton(this, "cmdOK", "OK", 250, 426, 96);
  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel", 358, 426, 96);

  datePanel_ = {label6, DTPicker1_};
  modelPanel_ = {Frame1_, Check1_, label2};
  coefficientPanel_ = {label7,           cboCement_, label8,        cboCementKG_, label9,
                       cboConcreteTemp_, label10,    txtFinalTemp_, label11,      txtRiseRate_};
  compositeHidden_ = {Frame1_,    label8,       label9,           label10,       label11,
                      cboCement_, cboCementKG_, cboConcreteTemp_, txtFinalTemp_, txtRiseRate_};
  contentAndTemp_ = {label8, label9, cboCementKG_, cboConcreteTemp_};

  setTabOrder(cboLiftNo_, Option1_);
  setTabOrder(Option1_, Option2_);
  setTabOrder(Option2_, DTPicker1_);
  setTabOrder(DTPicker1_, Check1_);
  setTabOrder(Check1_, cboCement_);
  setTabOrder(cboCement_, cboCementKG_);
  setTabOrder(cboCementKG_, cboConcreteTemp_);
  setTabOrder(cboConcreteTemp_, txtFinalTemp_);
  setTabOrder(txtFinalTemp_, txtRiseRate_);
  setTabOrder(txtRiseRate_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel_);

  connect(cboLiftNo_, &QComboBox::activated, this, [this] { cboLiftNo_Click(); });
  // An option button acts only when it becomes selected.
  connect(Option1_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option1_Click();
  });
  connect(Option2_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option2_Click();
  });
  connect(Check1_, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  connect(cboCement_, &QComboBox::activated, this, [this] { cboCement_Click(); });
  connect(cboCementKG_, &QComboBox::editTextChanged, this, [this] { cboCementKG_Change(); });
  connect(cboCementKG_, &QComboBox::activated, this, [this] { cboCementKG_Click(); });
  connect(cboConcreteTemp_, &QComboBox::editTextChanged, this, [this] { cboConcreteTemp_Change(); });
  connect(cboConcreteTemp_, &QComboBox::activated, this, [this] { cboConcreteTemp_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

void frmLift::Form_Load() {
  for (int i = 0; i <= 10; ++i) cboLiftNo_->addItem(Q(platform::StrText(i)).right(2));
  cboLiftNo_->setCurrentIndex(-1);
  for (const char* cement : conditions::kCementTypes) cboCement_->addItem(QString::fromUtf8(cement));
  cboCement_->addItem(QString::fromUtf8(conditions::kManualCement));
  cboCement_->setCurrentIndex(-1);
  for (int kg = 200; kg <= 500; kg += 10) cboCementKG_->addItem(QString::number(kg));
  cboConcreteTemp_->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
  // Filling the editable lists leaves their texts empty; the stored texts start empty.
  cboCementKG_->setCurrentIndex(-1);
  cboConcreteTemp_->setCurrentIndex(-1);
  cementText_.clear();
  contentText_.clear();
  temperatureText_.clear();
  DTPicker1_->setDate(QDate::currentDate());
  ShowPanel(datePanel_, false);
  ShowPanel(modelPanel_, false);
  ShowPanel(coefficientPanel_, false);
  Option2_->setChecked(true);
}

int frmLift::LiftNumber() const {
  if (cboLiftNo_->currentIndex() < 0) return 0;
  return static_cast<int>(std::lround(conditions::TypedNumber(S(cboLiftNo_->currentText()))));
}

double frmLift::PickedDate() const {
  const QDate d = DTPicker1_->date();
  return platform::DateSerial(d.year(), d.month(), d.day());
}

void frmLift::ShowPanel(const std::vector<QWidget*>& panel, bool visible) {
  for (QWidget* w : panel) w->setVisible(visible);
}

void frmLift::CalcAdiabaticTemperatureRise() {
  const conditions::RiseConstants r =
      conditions::CalcAdiabaticTemperatureRise(cementText_, contentText_, temperatureText_);
  txtFinalTemp_->setText(Q(platform::StrText(r.K)));
  txtRiseRate_->setText(Q(platform::StrText(r.Alpha)));
}

void frmLift::cboLiftNo_Click() {
  if (LiftNumber() <= 0) return;
  ShowPanel(datePanel_, true);
  DTPicker1_->setDate(QDate::currentDate());
  Option1_->setChecked(true);
}

void frmLift::Option1_Click() {
  ShowPanel(modelPanel_, true);
  ShowPanel(coefficientPanel_, true);
}

void frmLift::Option2_Click() { ShowPanel(coefficientPanel_, false); }

void frmLift::Check1_Click() {
  if (!Check1_->isChecked()) {
    ShowPanel(compositeHidden_, true);
    return;
  }
  const int lift = LiftNumber();
  if (lift < 1) {
    // The composition file is named after the lift: without one there is nothing to name it.
    platform::UI().MessageBox(conditions::kCompositeNeedsLiftMessage, platform::MsgButtons::OK,
                              platform::MsgIcon::Exclamation);
    Check1_->setChecked(false);
    return;
  }
  ShowPanel(compositeHidden_, false);
  model::Model().CurrentLift = static_cast<int16_t>(lift);
  OpenComposition();
}

void frmLift::OpenComposition() {
  frmHeatGeneration* open = workflow::FindOpenWindow<frmHeatGeneration>();
  frmHeatGeneration* shown = workflow::ShowWindowOwnedBy<frmHeatGeneration>(owner_, owner_);
  // An open composition dialog now confirms for the lift just chosen: its caption says so.
  if (shown == open) shown->SetLift(model::Model().CurrentLift);
}

void frmLift::cboCement_Click() {
  cementText_ = S(cboCement_->currentText());
  ShowPanel(contentAndTemp_, cementText_ != conditions::kManualCement);
  if (!contentText_.empty() && !temperatureText_.empty()) CalcAdiabaticTemperatureRise();
}

void frmLift::cboCementKG_Change() {
  contentText_ = S(cboCementKG_->currentText());
  if (!temperatureText_.empty() && !cementText_.empty()) CalcAdiabaticTemperatureRise();
}

void frmLift::cboCementKG_Click() { cboCementKG_Change(); }

void frmLift::cboConcreteTemp_Change() {
  temperatureText_ = S(cboConcreteTemp_->currentText());
  if (!contentText_.empty() && !cementText_.empty()) CalcAdiabaticTemperatureRise();
}

void frmLift::cboConcreteTemp_Click() { cboConcreteTemp_Change(); }

void frmLift::DTPicker1_LostFocus() {
  const int lift = LiftNumber();
  model::Model().CurrentLift = static_cast<int16_t>(lift);
  conditions::CheckPlacingDate(lift, PickedDate());
}

void frmLift::cmdOK_Click() {
  conditions::LiftEntry entry;
  entry.lift = LiftNumber();
  entry.heatGenerating = Option1_->isChecked();
  entry.placed = PickedDate();
  entry.finalRise = S(txtFinalTemp_->text());
  entry.riseRate = S(txtRiseRate_->text());
  entry.composite = Check1_->isChecked();
  bool stored = false;
  if (!model::WithErrorNumberBox([&] { stored = conditions::ApplyLift(entry); }) || !stored) return;
  closing_ = true;
  close();
}

void frmLift::cmdCancel_Click() {
  closing_ = true;
  close();
}

bool frmLift::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DTPicker1_ && event->type() == QEvent::FocusOut && !closing_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Only a move to another control of the dialog counts: not the calendar opening, not a
    // switch to another window. OK runs the check itself, and Cancel stores nothing. A typed
    // date the field refuses is told by the field alone: the date it went back to is not
    // one the user typed.
    const QWidget* next = QApplication::focusWidget();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && next != cmdOK_ &&
        next != cmdCancel_ && !DTPicker1_->RefusingEntry()) {
      const int lift = LiftNumber();
      model::Model().CurrentLift = static_cast<int16_t>(lift);
      // A date the check refuses is told once the focus has moved, not inside the move.
      if (!conditions::PlacingDateAccepted(lift, PickedDate()))
        platform::TellAfterFocusChange(this, reason, [this] { DTPicker1_LostFocus(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}
