#include "conditions/frmAmbient.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>

#include "conditions/ambient_input.h"
#include "conditions/frmAmbientList.h"
#include "model/ambient.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "model/time_steps.h"
#include "platform/errors.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/help.h"

using platform::MakeButton;
using platform::MakeLabel;
using platform::NamedAction;
using platform::Q;
using platform::S;

namespace {

QLineEdit* MakeBox(QWidget* parent, const char* name, int x, int y, bool readOnly = false) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setGeometry(x, y, 90, 24);
  box->setReadOnly(readOnly);
  return box;
}

}  // namespace

frmAmbient::frmAmbient(QWidget* owner) : QWidget(owner, Qt::Dialog), owner_(owner) {
  setObjectName(QStringLiteral("frmAmbient"));
  setWindowTitle(QStringLiteral("外気温の設定"));
  setFixedSize(560, 360);

  auto* bar = new QMenuBar(this);
  bar->setGeometry(0, 0, 560, 24);
  QAction* help = NamedAction(bar, "mnuHelp", "ヘルプ");
  QMenu* end = bar->addMenu(QStringLiteral("終了"));
  end->setObjectName(QStringLiteral("mnuEnd"));
  QAction* mnuOK = NamedAction(end, "mnuOK", "OK");
  end->addSeparator();
  QAction* mnuCancel = NamedAction(end, "mnuCancel", "Cancel");

  MakeLabel(this, "Label1", "外気温の設定", 16, 34, 300);
  MakeLabel(this, "Label2", "施工場所あるいは施工場所の緯度と標高を入力して下さい。", 16, 60, 520);
  MakeLabel(this, "Label3", "外気温を直接入力することも可能です。", 16, 82, 520);

  MakeLabel(this, "Label4", "施工場所 ：", 16, 122, 110);
  cboPlace_ = new QComboBox(this);
  cboPlace_->setObjectName(QStringLiteral("cboPlace"));
  cboPlace_->setGeometry(130, 121, 110, 24);
  MakeLabel(this, "Label5", "緯度 ：", 290, 122, 120);
  txtLatitude_ = MakeBox(this, "txtLatitude", 420, 121);
  MakeLabel(this, "Label6", "度", 516, 122, 30);

  MakeLabel(this, "Label7", "温度補正：", 16, 158, 110);
  txtRevision_ = MakeBox(this, "txtRevision", 130, 157);
  MakeLabel(this, "Label8", "℃", 226, 158, 30);
  MakeLabel(this, "Label9", "標高 ：", 290, 158, 120);
  txtHeight_ = MakeBox(this, "txtHeight", 420, 157);
  MakeLabel(this, "Label10", "ｍ", 516, 158, 30);

  MakeLabel(this, "Label11", "外気温 ：", 16, 194, 110);
  txtAmbient_ = MakeBox(this, "txtAmbient", 130, 193);
  MakeLabel(this, "Label12", "℃", 226, 194, 30);
  MakeLabel(this, "Label13", "補正後外気温 ：", 290, 194, 120);
  txtAmbientNew_ = MakeBox(this, "txtAmbientNew", 420, 193);
  MakeLabel(this, "Label14", "℃", 516, 194, 30);

  MakeLabel(this, "Label15", "「マニュアル設定」ボタンを選択すると、ステップごとの", 16, 236, 520);
  MakeLabel(this, "Label16", "外気温を直接入力することができます。", 16, 258, 520);

  cmdManual_ = MakeButton(this, "cmdManual", "マニュアル設定", 16, 310, 150);
  cmdOK_ = MakeButton(this, "cmdOK", "OK", 330, 310, 100);
  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel", 444, 310, 100);

  setTabOrder(cboPlace_, txtLatitude_);
  setTabOrder(txtLatitude_, txtHeight_);
  setTabOrder(txtHeight_, txtRevision_);
  setTabOrder(txtRevision_, txtAmbient_);
  setTabOrder(txtAmbient_, txtAmbientNew_);
  setTabOrder(txtAmbientNew_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel_);
  setTabOrder(cmdCancel_, cmdManual_);

  for (QLineEdit* box : {txtLatitude_, txtRevision_, txtHeight_, txtAmbient_}) box->installEventFilter(this);

  connect(cboPlace_, &QComboBox::activated, this, [this] { cboPlace_Click(); });
  connect(txtLatitude_, &QLineEdit::textChanged, this, [this] { txtLatitude_Change(); });
  connect(txtHeight_, &QLineEdit::textChanged, this, [this] { txtHeight_Change(); });
  connect(txtRevision_, &QLineEdit::textChanged, this, [this] { txtRevision_Change(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdManual_, &QPushButton::clicked, this, [this] { cmdManual_Click(); });
  connect(mnuOK, &QAction::triggered, this, [this] { cmdOK_Click(); });
  connect(mnuCancel, &QAction::triggered, this, [this] { cmdCancel_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });

  Form_Load();
}

void frmAmbient::Form_Load() {
  model::ThermalMesh& m = model::Model();
  m.StepAmbientTemperature.ReDim(std::max<int>(m.StepCount, 0));
  m.AmbientMode = 0;
  for (const conditions::Place& p : conditions::PlaceTable()) cboPlace_->addItem(QString::fromUtf8(p.name));
  cboPlace_->setCurrentIndex(-1);
  // Filling the correction box runs its change handling, as typing does; the mode stays 0.
  const QSignalBlocker quiet(txtRevision_);
  txtRevision_->setText(QStringLiteral("0"));
}

void frmAmbient::ShowPreview() {
  model::ThermalMesh& m = model::Model();
  int month = 0, day = 0;
  conditions::LiftOnePlacing(month, day);
  const conditions::AmbientPreview p =
      conditions::PreviewTemperature(month, day, m.SiteLatitude, m.SiteAltitude, m.AmbientCorrection);
  m.AmbientMonth = p.month;
  txtAmbient_->setText(Q(conditions::OneDecimal(p.temperature)));
  txtAmbientNew_->setText(Q(conditions::OneDecimal(p.corrected)));
  m.AmbientMode = 0;
}

void frmAmbient::InputsChanged(QLineEdit* changed, double* target) {
  model::ThermalMesh& m = model::Model();
  m.AmbientMode = 0;
  double value = 0, correction = 0;
  // A number too large to hold leaves the inputs as they were; OK refuses the box.
  if (!conditions::ReadBox(S(changed->text()), value) || !conditions::ReadBox(S(txtRevision_->text()), correction))
    return;
  if (target) *target = value;
  m.AmbientCorrection = correction;
  try {
    ShowPreview();
  } catch (const platform::PlatformError&) {
    // Typing without a lift table previews nothing; choosing a place says why.
  }
}

void frmAmbient::txtLatitude_Change() { InputsChanged(txtLatitude_, &model::Model().SiteLatitude); }

void frmAmbient::txtHeight_Change() { InputsChanged(txtHeight_, &model::Model().SiteAltitude); }

void frmAmbient::txtRevision_Change() {
  model::ThermalMesh& m = model::Model();
  double latitude = 0;
  if (conditions::ReadBox(S(txtLatitude_->text()), latitude)) m.SiteLatitude = latitude;
  InputsChanged(txtRevision_, nullptr);
}

void frmAmbient::txtRevision_LostFocus() {
  double correction = 0;
  if (conditions::ReadBox(S(txtRevision_->text()), correction)) model::Model().AmbientCorrection = correction;
}

void frmAmbient::RangeCheck(QLineEdit* box, std::string (*warning)(double), const char* outOfRange) {
  double value = 0;
  const std::string text = conditions::ReadBox(S(box->text()), value) ? warning(value) : std::string(outOfRange);
  if (!text.empty()) platform::UI().MessageBox(text, platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

void frmAmbient::txtLatitude_LostFocus() {
  RangeCheck(txtLatitude_, conditions::LatitudeWarning, conditions::kLatitudeRangeMessage);
}

void frmAmbient::txtHeight_LostFocus() {
  RangeCheck(txtHeight_, conditions::AltitudeWarning, conditions::kAltitudeRangeMessage);
}

void frmAmbient::txtAmbient_LostFocus() {
  RangeCheck(txtAmbient_, conditions::AmbientWarning, conditions::kAmbientRangeMessage);
}

void frmAmbient::txtAmbient_Click() { model::Model().AmbientMode = 1; }

void frmAmbient::cboPlace_Click() {
  model::ThermalMesh& m = model::Model();
  try {
    const int row = cboPlace_->currentIndex();
    const auto places = conditions::PlaceTable();
    if (row < 0 || row >= static_cast<int>(places.size())) platform::Raise(platform::kErrSubscript);
    const conditions::Place& place = places[static_cast<std::size_t>(row)];
    m.SiteLatitude = place.latitude;
    m.SiteAltitude = place.altitude;
    // Without a lift table this fails before any box changes.
    int month = 0, day = 0;
    conditions::LiftOnePlacing(month, day);
    txtLatitude_->setText(Q(conditions::PlaceBoxText(place.latitude)));
    txtHeight_->setText(Q(conditions::PlaceBoxText(place.altitude)));
    ShowPreview();
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrSubscript)
      platform::UI().MessageBox(
          std::string(conditions::kAmbientNeedsStepsMessage) + "\r" + conditions::kAmbientCancelHint,
          platform::MsgButtons::OK, platform::MsgIcon::Exclamation, conditions::kAmbientErrorTitle);
    else
      model::ErrorNumberBox(e);
  }
  cmdCancel_->setFocus(Qt::OtherFocusReason);
}

void frmAmbient::cmdOK_Click() {
  model::ThermalMesh& m = model::Model();
  double temperature = 0, correction = 0, unused = 0;
  // A number the model cannot hold is refused before anything is computed.
  const struct {
    QLineEdit* box;
    const char* what;
    double* value;
  } boxes[] = {{txtAmbient_, "外気温", &temperature},
               {txtRevision_, "温度補正", &correction},
               {txtLatitude_, "緯度", &unused},
               {txtHeight_, "標高", &unused}};
  for (const auto& b : boxes) {
    if (conditions::ReadBox(S(b.box->text()), *b.value)) continue;
    platform::UI().MessageBox(conditions::TooLargeMessage(b.what), platform::MsgButtons::OK,
                              platform::MsgIcon::Exclamation);
    b.box->setFocus(Qt::OtherFocusReason);
    return;
  }
  m.AmbientConstant = temperature;
  m.AmbientCorrection = correction;
  // Each step's date comes from the step calendar: after "開く " it is read back first.
  if (!model::EnsureStepCalendar()) return;
  bool computed = false;
  if (!model::WithErrorNumberBox([&] { computed = model::CalcAmbientTemperature(); }) || !computed) return;
  frmAmbientList::Open(owner_);
}

void frmAmbient::cmdManual_Click() {
  // The stored list is taken only for this project's step count.
  if (!model::EnsureStepCalendar()) return;
  conditions::LoadStoredAmbientList();
  frmAmbientList::Open(owner_);
}

void frmAmbient::cmdCancel_Click() {
  closing_ = true;
  close();
}

void frmAmbient::mnuHelp_Click() {
  workflow::HelpMessageBox({
      "外気温は、次のいずれかの方法で設定します。",
      "　・施工場所をリストから選択する。",
      "　・施工場所の緯度と標高を入力する。",
      "　・外気温を直接入力する。",
      "　・ステップごとに外気温を入力する（マニュアル設定）。",
      "",
      "施工場所または緯度と標高から求めた外気温には、温度補正の値が加えられます。",
      "外気温を直接入力した場合には、外気温は一定値となります。（年変動は考慮されません。）",
      "マニュアル設定ボタンをクリックすると、ステップごとの外気温が任意に設定できます。",
  });
}

bool frmAmbient::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtAmbient_) {
    if (event->type() == QEvent::MouseButtonPress) {
      txtAmbient_Click();
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Tab && key != Qt::Key_Backtab) model::Model().AmbientMode = 1;  // the value is a constant
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        cmdOK_->setFocus(Qt::TabFocusReason);
        return true;
      }
    }
  }
  if (event->type() == QEvent::FocusOut && !closing_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Only a move to another control of the dialog counts, and leaving by Cancel checks nothing.
    const bool moved = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
                       QApplication::focusWidget() != cmdCancel_;
    if (watched == txtRevision_) {
      txtRevision_LostFocus();
    } else if (moved) {
      if (watched == txtLatitude_) txtLatitude_LostFocus();
      if (watched == txtHeight_) txtHeight_LostFocus();
      if (watched == txtAmbient_) txtAmbient_LostFocus();
    }
  }
  return QWidget::eventFilter(watched, event);
}
