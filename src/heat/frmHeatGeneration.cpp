#include "heat/frmHeatGeneration.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "model/errorbox.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/qt_window.h"
#include "platform/ui.h"

using heat::FieldGroup;
using heat::FieldId;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QLineEdit* MakeField(QWidget* parent, const QString& name, int x, int y, int w = 72) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, 24);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QLabel* MakeLabel(QWidget* parent, const char* text, int x, int y, int w = 72) {
  auto* l = new QLabel(Q(text), parent);
  l->setGeometry(x, y, w, 20);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

frmHeatGeneration::frmHeatGeneration(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHeatGeneration"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(560, 470);

  auto* menu = new QMenuBar(this);
  menu->setGeometry(0, 0, 560, 24);
  QMenu* mnuFile = menu->addMenu(Q("ファイル"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  QAction* open = mnuFile->addAction(Q("設定ファイル読み込み"));
  open->setObjectName(QStringLiteral("mnuFileOpen"));
  QAction* save = mnuFile->addAction(Q("設定ファイル書き込み"));
  save->setObjectName(QStringLiteral("mnuFileSave"));
  QAction* help = menu->addAction(Q("ヘルプ"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  connect(open, &QAction::triggered, this, [this] { mnuFileOpen_Click(); });
  connect(save, &QAction::triggered, this, [this] { mnuFileSave_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });

  // Minerals, left to right: aluminate, ferrite, alite, belite, gypsum.
  auto* minerals = new QGroupBox(Q("セメント鉱物組成（重量％）"), this);
  minerals->setGeometry(12, 32, 536, 104);
  const char* names[5] = {"アルミネ－ト", "フェライト", "エ－ライト", "ビ－ライト", "二水石膏"};
  const char* formulas[5] = {"C3A", "C4AF", "C3S", "C2S", "CS2H"};
  for (int i = 0; i < 5; ++i) {
    const int x = 12 + i * 104;
    MakeLabel(minerals, names[i], x, 22, 96);
    MakeLabel(minerals, formulas[i], x, 44, 96);
    Text1_[i] = MakeField(minerals, QStringLiteral("Text1_%1").arg(i), x + 12, 68);
  }

  const char* powders[4] = {"セメント", "高炉スラグ", "フライアッシュ", "石灰石微粉末"};
  auto* ratios = new QGroupBox(Q("粉体比率（重量％）"), this);
  ratios->setGeometry(12, 144, 536, 80);
  auto* blaine = new QGroupBox(Q("比表面積（ブレ－ン値）(cm2/g)"), this);
  blaine->setGeometry(12, 232, 536, 80);
  for (int i = 0; i < 4; ++i) {
    const int x = 12 + i * 130;
    MakeLabel(ratios, powders[i], x, 22, 120);
    Text2_[i] = MakeField(ratios, QStringLiteral("Text2_%1").arg(i), x + 24, 46);
    MakeLabel(blaine, powders[i], x, 22, 120);
    Text3_[i] = MakeField(blaine, QStringLiteral("Text3_%1").arg(i), x + 24, 46);
  }

  auto* mix = new QGroupBox(this);
  mix->setGeometry(12, 320, 536, 138);
  MakeLabel(mix, "単位粉体量 (kg/m3)", 8, 14, 150);
  txtUnitCement_ = MakeField(mix, QStringLiteral("txtUnitCement"), 160, 12, 80);
  MakeLabel(mix, "水粉体比 （%）", 8, 46, 150);
  txtWaterPowderRatio_ = MakeField(mix, QStringLiteral("txtWaterPowderRatio"), 160, 44, 80);
  MakeLabel(mix, "混和剤の種類", 260, 8, 150);
  const char* kinds[5] = {nullptr, "AE減水剤（遅延型）", "AE減水剤（標準型）", "高性能AE減衰剤（遅延型）",
                          "高性能AE減水剤（標準型）"};
  auto* group = new QButtonGroup(this);
  for (int k = 1; k <= 4; ++k) {
    option_[k] = new QRadioButton(Q(kinds[k]), mix);
    option_[k]->setObjectName(QStringLiteral("Option1_%1").arg(k));
    option_[k]->setGeometry(270, 8 + k * 24, 260, 22);
    group->addButton(option_[k], k);
  }

  cmdOK_ = new QPushButton(QStringLiteral("OK."), mix);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), mix);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  cancel->setAutoDefault(false);
  cmdOK_->setGeometry(20, 90, 100, 30);
  cancel->setGeometry(130, 90, 100, 30);
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);

  Form_Load();
}

QLineEdit* frmHeatGeneration::field(FieldId id) const {
  switch (id.group) {
    case FieldGroup::UnitCement: return txtUnitCement_;
    case FieldGroup::WaterPowderRatio: return txtWaterPowderRatio_;
    case FieldGroup::Text1: return Text1_[id.index];
    case FieldGroup::Text2: return Text2_[id.index];
    case FieldGroup::Text3: return Text3_[id.index];
    default: return nullptr;
  }
}

QWidget* frmHeatGeneration::widgetFor(FieldId id) const {
  if (id.group == FieldGroup::Option1) return option_[id.index];
  if (id.group == FieldGroup::cmdOK) return cmdOK_;
  return field(id);
}

void frmHeatGeneration::SetLift(int16_t lift) {
  lift_ = lift;
  setWindowTitle(QString::fromStdString(heat::CompositionCaption(lift_)));
}

void frmHeatGeneration::Form_Load() {
  platform::CentreOnScreen(this);
  SetLift(model::Model().CurrentLift);
  // Always empty: the lift's existing composition file is not read.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
}

heat::CompositionForm frmHeatGeneration::ReadForm() const {
  heat::CompositionForm f;
  f.UnitCement = txtUnitCement_->text().toStdString();
  f.WaterPowderRatio = txtWaterPowderRatio_->text().toStdString();
  for (int i = 0; i < 5; ++i) f.Text1[i] = Text1_[i]->text().toStdString();
  for (int i = 0; i < 4; ++i) {
    f.Text2[i] = Text2_[i]->text().toStdString();
    f.Text3[i] = Text3_[i]->text().toStdString();
  }
  for (int k = 1; k <= 4; ++k) {
    if (option_[k]->isChecked()) {
      f.SelectedOption = k;
      break;
    }
  }
  return f;
}

void frmHeatGeneration::ShowForm(const heat::CompositionForm& f) {
  txtUnitCement_->setText(QString::fromStdString(f.UnitCement));
  txtWaterPowderRatio_->setText(QString::fromStdString(f.WaterPowderRatio));
  for (int i = 0; i < 5; ++i) Text1_[i]->setText(QString::fromStdString(f.Text1[i]));
  for (int i = 0; i < 4; ++i) {
    Text2_[i]->setText(QString::fromStdString(f.Text2[i]));
    Text3_[i]->setText(QString::fromStdString(f.Text3[i]));
  }
  if (f.SelectedOption >= 1 && f.SelectedOption <= 4) option_[f.SelectedOption]->setChecked(true);
}

void frmHeatGeneration::DataSet() { heat::DataSet(ReadForm(), heat::CompositionValues()); }

void frmHeatGeneration::DataDisp() {
  heat::CompositionForm f = ReadForm();
  heat::DataDisp(heat::CompositionValues(), f);
  ShowForm(f);
}

void frmHeatGeneration::cmdOK_Click() {
  heat::CompositionForm f = ReadForm();
  std::optional<heat::FieldMessage> failed;
  const bool written = model::WithErrorNumberBox(
      [&] { failed = heat::ConfirmComposition(f, model::Model().BasePath, lift_, heat::CompositionValues()); });
  ShowForm(f);  // the zeros the checks filled in stay
  if (!written) return;
  if (failed) {
    platform::UI().MessageBox(failed->message, platform::MsgButtons::OK);
    if (QWidget* w = widgetFor(failed->focus)) w->setFocus();
    return;
  }
  close();
}

void frmHeatGeneration::cmdCancel_Click() { close(); }

void frmHeatGeneration::mnuFileOpen_Click() {
  heat::CompositionForm f = ReadForm();
  if (heat::LoadPreset(f, heat::CompositionValues())) ShowForm(f);
}

void frmHeatGeneration::mnuFileSave_Click() { heat::SavePreset(ReadForm(), heat::CompositionValues()); }

void frmHeatGeneration::mnuHelp_Click() {
  platform::UI().MessageBox(heat::kCompositionHelpText, platform::MsgButtons::OK);
}

void frmHeatGeneration::KeyPress(FieldId id) {
  heat::CompositionForm f = ReadForm();
  const heat::EnterKeyResult r = heat::EnterKey(f, id);
  ShowForm(f);
  if (r.message) {
    platform::UI().MessageBox(*r.message, platform::MsgButtons::OK);
    return;
  }
  if (QWidget* w = widgetFor(r.next)) w->setFocus();
}

bool frmHeatGeneration::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      const FieldId ids[] = {{FieldGroup::UnitCement}, {FieldGroup::WaterPowderRatio}, {FieldGroup::Text1, 0},
                             {FieldGroup::Text1, 1},   {FieldGroup::Text1, 2},         {FieldGroup::Text1, 3},
                             {FieldGroup::Text1, 4},   {FieldGroup::Text2, 0},         {FieldGroup::Text2, 1},
                             {FieldGroup::Text2, 2},   {FieldGroup::Text2, 3},         {FieldGroup::Text3, 0},
                             {FieldGroup::Text3, 1},   {FieldGroup::Text3, 2},         {FieldGroup::Text3, 3}};
      for (const FieldId& id : ids) {
        if (field(id) == watched) {
          KeyPress(id);
          return true;
        }
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
