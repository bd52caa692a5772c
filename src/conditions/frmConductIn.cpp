#include "conditions/frmConductIn.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "model/errorbox.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/qt_date_field.h"
#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;
using platform::Q;

namespace {

QLineEdit* MakeShowBox(QWidget* parent, const char* name, int x, int y, int w) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  box->setGeometry(x, y, w, 24);
  return box;
}

QDateEdit* MakePicker(QWidget* parent, const char* name, int x, int y) {
  return platform::MakeDateField(parent, QString::fromUtf8(name), x, y);
}

QDate ToQDate(platform::DateTime d) { return QDate(platform::Year(d), platform::Month(d), platform::Day(d)); }

platform::DateTime FromQDate(const QDate& d) { return platform::DateSerial(d.year(), d.month(), d.day()); }

// A placing date of the table; none when the lift lies outside it.
bool PlacingDate(int lift, platform::DateTime& out) {
  const model::ThermalMesh& m = model::Model();
  if (lift < 0 || lift > m.LiftPlacingDate.UBound()) return false;
  out = m.LiftPlacingDate(lift);
  return true;
}

}  // namespace

frmConductIn::frmConductIn(QWidget* owner, conditions::EdgePick pick)
    : QWidget(owner, Qt::Dialog), pick_(std::move(pick)) {
  setObjectName(QStringLiteral("frmConductIn"));
  setWindowTitle(QStringLiteral("熱伝達率の入力"));
  setFixedSize(560, 520);

  MakeLabel(this, QStringLiteral("Label1"), "熱伝達率の入力", 16, 10, 300);
  Label4_ = MakeLabel(this, QStringLiteral("Label4"), "", 16, 40, 110);
  txtFirstLift_ = MakeShowBox(this, "txtFirstLift", 130, 39, 160);
  MakeLabel(this, QStringLiteral("Label7"), "（打設日）～", 296, 40, 120);
  MakeLabel(this, QStringLiteral("Label2"), "熱伝達率は、期間に応じて最大３個まで設定できます。", 16, 70, 530);
  MakeLabel(this, QStringLiteral("Label3"), "リフト打設期間内で熱伝達率を設定してください。", 16, 94, 530);

  const char* frames[3] = {"熱伝達率１", "熱伝達率２", "熱伝達率３"};
  for (int k = 0; k < 3; ++k) {
    auto* frame = new QGroupBox(QString::fromUtf8(frames[k]), this);
    frame->setObjectName(QStringLiteral("Frame1_%1").arg(k));
    frame->setGeometry(8, 124 + k * 118, 544, 108);
    MakeLabel(frame, QStringLiteral("lblConductivity_%1").arg(k), "熱伝達率", 12, 30, 80);
    cboConductivity_[k] = new QComboBox(frame);
    cboConductivity_[k]->setObjectName(QStringLiteral("cboConductivity_%1").arg(k));
    cboConductivity_[k]->setEditable(false);
    cboConductivity_[k]->setGeometry(96, 29, 250, 24);
    txtConductivity_[k] = new QLineEdit(frame);
    txtConductivity_[k]->setObjectName(QStringLiteral("txtConductivity_%1").arg(k));
    txtConductivity_[k]->setGeometry(356, 29, 80, 24);
    MakeLabel(frame, QStringLiteral("lblUnit_%1").arg(k), "（Ｗ/㎡℃）", 442, 30, 96);
    MakeLabel(frame, QStringLiteral("lblPeriod_%1").arg(k), "期間：", 12, 68, 80);
    const int k0 = k;
    connect(cboConductivity_[k], &QComboBox::activated, this, [this, k0] { cboConductivity_Click(k0); });
    if (k == 0) {
      txtStart_ = MakeShowBox(frame, "txtStart", 96, 67, 160);
      MakeLabel(frame, QStringLiteral("lblTo_0"), "～", 262, 68, 24);
      txtEnd_ = MakeShowBox(frame, "txtEnd", 290, 67, 160);
    } else {
      QDateEdit* picker = MakePicker(frame, k == 1 ? "DTPicker2ndHeatTrans" : "DTPicker3rdHeatTrans", 96, 67);
      (k == 1 ? DTPicker2ndHeatTrans_ : DTPicker3rdHeatTrans_) = picker;
      MakeLabel(frame, QStringLiteral("lblTo_%1").arg(k), "～", 242, 68, 24);
    }
  }

  cmdOK_ = MakeButton(this, "cmdOK", "OK", 340, 480, 96);
  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel", 448, 480, 96);

  setTabOrder(cboConductivity_[0], txtConductivity_[0]);
  setTabOrder(txtConductivity_[0], cboConductivity_[1]);
  setTabOrder(cboConductivity_[1], txtConductivity_[1]);
  setTabOrder(txtConductivity_[1], DTPicker2ndHeatTrans_);
  setTabOrder(DTPicker2ndHeatTrans_, cboConductivity_[2]);
  setTabOrder(cboConductivity_[2], txtConductivity_[2]);
  setTabOrder(txtConductivity_[2], DTPicker3rdHeatTrans_);
  setTabOrder(DTPicker3rdHeatTrans_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel_);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

frmConductIn* frmConductIn::HandOver(QWidget* owner, const conditions::EdgePick& pick) {
  if (frmConductIn* open = workflow::FindOpenWindow<frmConductIn>()) {
    open->AddPick(pick);
    open->raise();
    open->activateWindow();
    return open;
  }
  return workflow::ShowWindowOwnedBy<frmConductIn>(owner, owner, pick);
}

void frmConductIn::AddPick(const conditions::EdgePick& pick) {
  if (pick.lift != pick_.lift) {
    // The editor has moved on to another lift: the dialog now serves that lift alone.
    pick_ = pick;
    Form_Load();
    return;
  }
  pick_.Add(pick);
}

void frmConductIn::Form_Load() {
  const int lift = pick_.lift;
  setWindowTitle(Q(conditions::ConductInCaption(lift)));
  Label4_->setText(Q(conditions::ConductInLiftHeading(lift)));
  platform::DateTime placed = 0, next = 0;
  const bool hasPlaced = PlacingDate(lift, placed);
  const QString placedText = hasPlaced ? Q(conditions::LongDateText(placed)) : QString();
  txtStart_->setText(placedText);
  txtFirstLift_->setText(placedText);
  txtEnd_->setText(PlacingDate(lift + 1, next) ? Q(conditions::LongDateText(next)) : QString());
  const QDate start = hasPlaced ? ToQDate(placed) : QDate::currentDate();
  DTPicker2ndHeatTrans_->setDate(start);
  DTPicker3rdHeatTrans_->setDate(start);
  for (int k = 0; k < 3; ++k) {
    cboConductivity_[k]->clear();
    for (const conditions::SurfacePreset& preset : conditions::kSurfacePresets)
      cboConductivity_[k]->addItem(QString::fromUtf8(preset.caption));
    cboConductivity_[k]->setCurrentIndex(-1);
    txtConductivity_[k]->clear();
  }
  cboConductivity_[0]->setFocus();
}

void frmConductIn::cboConductivity_Click(int index) {
  const int item = cboConductivity_[index]->currentIndex();
  if (item < 0 || item >= static_cast<int>(conditions::kSurfacePresets.size())) return;
  const conditions::SurfacePreset& preset = conditions::kSurfacePresets[static_cast<std::size_t>(item)];
  if (preset.coefficient)
    txtConductivity_[index]->setText(QString::fromUtf8(preset.coefficient));
  else
    txtConductivity_[index]->setFocus();
}

void frmConductIn::cmdOK_Click() {
  conditions::ConductEntry entry;
  for (int k = 0; k < 3; ++k)
    entry.coefficient[static_cast<std::size_t>(k)] = txtConductivity_[k]->text().toStdString();
  entry.secondStart = FromQDate(DTPicker2ndHeatTrans_->date());
  entry.thirdStart = FromQDate(DTPicker3rdHeatTrans_->date());
  bool stored = false;
  if (!model::WithErrorNumberBox([&] { stored = conditions::ApplyConductance(pick_, entry); }) || !stored) return;
  close();
}

void frmConductIn::cmdCancel_Click() { close(); }
