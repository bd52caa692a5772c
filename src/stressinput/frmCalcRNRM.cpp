#include "stressinput/frmCalcRNRM.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/format.h"
#include "model/model.h"
#include "platform/numtext.h"
#include "platform/qt_gridcelleditor.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "stressinput/frmRNRM.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::MakeButton;
using platform::MakeLabel;
using platform::NamedAction;
using platform::NamedMenu;
using platform::Q;

namespace {

// A cell of a chart: shown, not edited, its number to the right.
void SetCell(platform::FlexGrid* grid, int row, int col, const std::string& text) {
  grid->SetTextMatrix(row, col, Q(text));
  if (row > 0 && col > 0) {
    QTableWidgetItem* item = grid->item(row - 1, col - 1);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

}  // namespace

frmCalcRNRM::frmCalcRNRM(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmCalcRNRM"));
  setWindowTitle(QStringLiteral("外部拘束係数の自動計算"));

  const auto [bar, help, mnuOK, mnuCancel] = platform::MakeHelpEndMenuBar(this);

  auto* body = new QWidget(this);
  body->setFixedSize(860, 560);

  auto* frame1 = new QGroupBox(QStringLiteral("L/H, Ec/Erの入力"), body);
  frame1->setObjectName(QStringLiteral("Frame1"));
  frame1->setGeometry(12, 8, 260, 150);
  MakeLabel(frame1, "Label1", "L/H", 16, 32, 70);
  MakeLabel(frame1, "Label2", "Ec/Er", 16, 72, 70);
  txtLH_ = new QLineEdit(frame1);
  txtLH_->setObjectName(QStringLiteral("txtLH"));
  txtLH_->setGeometry(100, 30, 140, 24);
  txtEcEr_ = new QLineEdit(frame1);
  txtEcEr_->setObjectName(QStringLiteral("txtEcEr"));
  txtEcEr_->setGeometry(100, 70, 140, 24);
  txtLH_->installEventFilter(this);
  txtEcEr_->installEventFilter(this);
  cmdCalc_ = MakeButton(frame1, "cmdCalc", "外部拘束係数の計算", 16, 110, 224);

  auto* frame2 = new QGroupBox(QStringLiteral("外部拘束係数"), body);
  frame2->setObjectName(QStringLiteral("Frame2"));
  frame2->setGeometry(284, 8, 300, 150);
  const char* names[3] = {"軸拘束係数　RN", "曲げ拘束係数　RM1", "曲げ拘束係数　RM2"};
  for (int c = 0; c < 3; ++c) {
    MakeLabel(frame2, QStringLiteral("lblRNRM_%1").arg(c), Q(names[c]), 16, 32 + 38 * c, 160);
    auto* box = new QLineEdit(frame2);
    box->setObjectName(QStringLiteral("txtRNRM_%1").arg(c));
    box->setGeometry(180, 30 + 38 * c, 100, 24);
    txtRNRM_[static_cast<std::size_t>(c)] = box;
  }

  auto* frame3 = new QGroupBox(QStringLiteral("スラブ状構造物をリフトに分けて打ち込む場合"), body);
  frame3->setObjectName(QStringLiteral("Frame3"));
  frame3->setGeometry(596, 8, 252, 100);
  Frame3_ = frame3;
  Option1_ = new QRadioButton(QStringLiteral("第１リフト"), frame3);
  Option1_->setObjectName(QStringLiteral("Option1"));
  Option1_->setGeometry(16, 30, 200, 24);
  Option2_ = new QRadioButton(QStringLiteral("第２リフト以降"), frame3);
  Option2_->setObjectName(QStringLiteral("Option2"));
  Option2_->setGeometry(16, 62, 200, 24);

  SSTab1_ = new QTabWidget(body);
  SSTab1_->setObjectName(QStringLiteral("SSTab1"));
  SSTab1_->setGeometry(12, 168, 836, 340);
  const char* pages[3] = {"軸拘束係数(RN)", "曲げ拘束係数(RM1)", "曲げ拘束係数(RM2)"};
  for (int c = 0; c < 3; ++c) {
    // The L/H row and the Ec/Er column are the grid's headers: they stay in sight while
    // the values scroll under them.
    auto* grid = new platform::FlexGrid;
    grid->setObjectName(QStringLiteral("MSFlexGrid1_%1").arg(c));
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setDefaultSectionSize(56);
    grid->horizontalHeader()->setFixedHeight(22);
    grid->verticalHeader()->setFixedWidth(56);
    MSFlexGrid1_[static_cast<std::size_t>(c)] = grid;
    SSTab1_->addTab(grid, Q(pages[c]));
  }

  QPushButton* cmdOK = MakeButton(body, "cmdOK", "OK", 632, 520, 100);
  QPushButton* cmdCancel = MakeButton(body, "cmdCancel", "Cancel", 748, 520, 100);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addWidget(body);

  connect(cmdCalc_, &QPushButton::clicked, this, [this] { cmdCalc_Click(); });
  connect(Option1_, &QRadioButton::clicked, this, [this] { Option_Click(); });
  connect(Option2_, &QRadioButton::clicked, this, [this] { Option_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { mnuOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { mnuCancel_Click(); });
  connect(mnuOK, &QAction::triggered, this, [this] { mnuOK_Click(); });
  connect(mnuCancel, &QAction::triggered, this, [this] { mnuCancel_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });

  Form_Load();
  adjustSize();
  txtLH_->setFocus();
  platform::CentreOnScreen(this);
}

void frmCalcRNRM::Form_Load() {
  const model::ThermalMesh& m = model::Model();
  const int type = RestraintStructureType;
  // Tables never read (the charts missing at start) show their fixed columns only.
  const bool sized = m.RestraintChartPoints.UBound1() >= 2 && m.RestraintChartPoints.UBound2() >= 2 &&
                     m.RestraintChartRows > 0 && m.RestraintChartRows <= m.RestraintChartEcEr.UBound();
  const int rows = sized ? m.RestraintChartRows : 0;
  for (int c = 0; c < 3; ++c) {
    platform::FlexGrid* grid = MSFlexGrid1_[static_cast<std::size_t>(c)];
    const int points = sized && type >= 0 && type <= 2 ? m.RestraintChartPoints(type, c) : 0;
    const bool fits = points <= m.RestraintChartLH.UBound1() && points <= m.RestraintChartValue.UBound(2) &&
                      rows <= m.RestraintChartValue.UBound(1);
    const int shown = fits ? points : 0;
    grid->SetShape(rows + 1, shown + 1);
    SetCell(grid, 0, 0, "Ec/Er");
    for (int k = 1; k <= shown; ++k) SetCell(grid, 0, k, platform::GeneralText(m.RestraintChartLH(k, type, c)));
    for (int l = 1; l <= rows; ++l) {
      SetCell(grid, l, 0, std::to_string(50 - 2 * (l - 1)));
      for (int k = 1; k <= shown; ++k)
        SetCell(grid, l, k, model::FormatNumber(m.RestraintChartValue(l, k, type, c), "0.00"));
    }
  }
  SSTab1_->setCurrentIndex(0);
  Option1_->setChecked(true);
  ChartCalculated_ = false;
  if (type != stressinput::kRestraintSlab) Frame3_->hide();
}

void frmCalcRNRM::cmdCalc_Click() {
  const auto lh = static_cast<float>(platform::Val(platform::S(txtLH_->text())));
  const auto ecer = static_cast<float>(platform::Val(platform::S(txtEcEr_->text())));
  const stressinput::RestraintCalculation r =
      stressinput::CalculateRestraint(model::Model(), RestraintStructureType, lh, ecer);
  // Coefficients this click could not give show empty, not a value of an earlier click.
  ChartResult_ = r.values;
  ChartCalculated_ = true;
  ShowResults();
  if (!r.ok()) platform::UI().MessageBox(r.refusal, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

void frmCalcRNRM::ShowResults() {
  for (int c = 0; c < 3; ++c)
    txtRNRM_[static_cast<std::size_t>(c)]->setText(
        Q(stressinput::RestraintBoxText(ChartResult_[static_cast<std::size_t>(c)], Option2_->isChecked())));
}

void frmCalcRNRM::Option_Click() {
  if (ChartCalculated_) ShowResults();
}

void frmCalcRNRM::mnuOK_Click() {
  if (frmRNRM* restraint = workflow::FindOpenWindow<frmRNRM>()) {
    const int page = RestraintLiftTab;
    if (page >= 0 && page < frmRNRM::kPages) {
      restraint->txtRN(page)->setText(txtRNRM_[0]->text());
      restraint->txtRM1(page)->setText(txtRNRM_[1]->text());
      restraint->txtRM2(page)->setText(txtRNRM_[2]->text());
    }
  }
  close();
}

void frmCalcRNRM::mnuCancel_Click() { close(); }

void frmCalcRNRM::mnuHelp_Click() {
  if (RestraintStructureType == stressinput::kRestraintSlab)
    workflow::HelpMessageBox({"L/H および Ec/Er を入力することにより外部拘束係数を自動で計算します。", "",
                              "スラブ状構造物でリフトに分けて打ち込む場合の２リフト目以降の",
                              "外部拘束係数は、RN, RM1,RM2ともに0.8倍したものを用います。"});
  else
    workflow::HelpMessageBox({"L/H および Ec/Er を入力することにより外部拘束係数を自動で計算します。"});
}

bool frmCalcRNRM::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == txtLH_) {
        txtEcEr_->setFocus();
        return true;
      }
      if (watched == txtEcEr_) {
        cmdCalc_->setFocus();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
