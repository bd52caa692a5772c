#include "editors/frmBlock.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "editors/block_files.h"
#include "editors/frmCorner.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::NamedAction;
using platform::NamedMenu;
using platform::Q;

namespace {

// What the box shows before a count is typed or stored.
const char* const kCountPrompt = "矩形領域の数を入力";

// The small figure of a section made of three rectangles: a foundation, a wall on it and
// a haunch beside the wall.
QWidget* SectionFigure(QWidget* parent) {
  auto* figure = new QWidget(parent);
  figure->setFixedSize(150, 90);
  const QRect shapes[] = {{5, 60, 140, 25}, {55, 10, 40, 50}, {95, 45, 25, 15}};
  for (int i = 0; i < 3; ++i) {
    auto* shape = new QFrame(figure);
    shape->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
    shape->setFrameShape(QFrame::Box);
    shape->setGeometry(shapes[i]);
  }
  return figure;
}

}  // namespace

frmBlock::frmBlock(QWidget* owner) : QWidget(owner, Qt::Dialog), owner_(owner) {
  setObjectName(QStringLiteral("frmBlock"));
  setWindowTitle(QStringLiteral("矩形領域の数"));

  auto* bar = new QMenuBar(this);
  QAction* help = NamedAction(bar, "mnuHelp", "ヘルプ");
  QMenu* end = NamedMenu(bar, "mnuEnd", "終了");
  QAction* ok = NamedAction(end, "mnuOK", "OK");
  end->addSeparator()->setObjectName(QStringLiteral("mnuLine"));
  QAction* cancel = NamedAction(end, "mnuCancel", "Cancel");

  auto* label1 = new QLabel(QStringLiteral("矩形領域のメッシュを作成します。"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  auto* label3 = new QLabel(QStringLiteral("矩形領域の数を入力して下さい"), this);
  label3->setObjectName(QStringLiteral("Label3"));
  cboRectangular_ = platform::MakeTypedCombo(this, QStringLiteral("cboRectangular"));
  cboRectangular_->setMinimumWidth(170);
  cboRectangular_->installEventFilter(this);
  cboRectangular_->lineEdit()->installEventFilter(this);
  auto* label4 = new QLabel(QStringLiteral("この図では矩形領域の数は３です"), this);
  label4->setObjectName(QStringLiteral("Label4"));
  auto* cmdOK = new QPushButton(QStringLiteral("O K"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setToolTip(QStringLiteral("次に進みます。"));
  cmdOK->setAutoDefault(false);
  auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setToolTip(QStringLiteral("操作を取り消します。"));
  cmdCancel->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addWidget(label1);
  auto* entry = new QHBoxLayout;
  entry->addWidget(label3);
  entry->addWidget(cboRectangular_);
  layout->addLayout(entry);
  auto* figureRow = new QHBoxLayout;
  figureRow->addWidget(SectionFigure(this));
  figureRow->addWidget(label4);
  layout->addLayout(figureRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);

  connect(cboRectangular_, &QComboBox::activated, this, [this] { cboRectangular_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(ok, &QAction::triggered, this, [this] { mnuOK_Click(); });
  connect(cancel, &QAction::triggered, this, [this] { mnuCancel_Click(); });
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });

  Form_Load();
  adjustSize();
  platform::CentreOnScreen(this);
}

void frmBlock::Form_Load() {
  for (int i = 1; i <= 10; ++i) cboRectangular_->addItem(Q(platform::StrText(i)).right(2));
  cboRectangular_->setCurrentIndex(-1);
  cboRectangular_->setEditText(QString::fromUtf8(kCountPrompt));
  try {
    editors::ReadBlockCount();
  } catch (const platform::PlatformError&) {
    // no count stored yet: the one in memory stands
  }
  const int count = model::Model().MeshBlockCount;
  if (count > 0) cboRectangular_->setEditText(Q(platform::StrText(count)));
}

void frmBlock::ReadCount() {
  const double typed = platform::Val(cboRectangular_->currentText().toStdString());
  try {
    model::Model().MeshBlockCount = platform::CInt(typed);
  } catch (const platform::PlatformError&) {
    // beyond 16 bits: no usable count, which OK refuses
    model::Model().MeshBlockCount = 0;
  }
}

void frmBlock::cboRectangular_Click() { ReadCount(); }

void frmBlock::cboRectangular_LostFocus() {
  ReadCount();
  const double typed = platform::Val(cboRectangular_->currentText().toStdString());
  if (typed > 10.5 || model::Model().MeshBlockCount > 10)
    platform::UI().MessageBox("入力できるブロックの最大値は１０です。");
}

void frmBlock::cmdOK_Click() {
  model::ThermalMesh& m = model::Model();
  const std::string refusal = editors::BlockCountRefusal(m.MeshBlockCount);
  if (!refusal.empty()) {
    platform::UI().MessageBox(refusal, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  if (!model::WithErrorNumberBox([] { editors::WriteBlockCount(); })) return;
  frmCorner* open = workflow::FindOpenWindow<frmCorner>();
  frmCorner* corner = workflow::ShowWindow<frmCorner>(owner_);
  if (corner == open) corner->BlockCountChanged();
  close();
}

void frmBlock::mnuOK_Click() { cmdOK_Click(); }

void frmBlock::cmdCancel_Click() { close(); }

void frmBlock::mnuCancel_Click() { cmdCancel_Click(); }

void frmBlock::mnuHelp_Click() {
  workflow::HelpMessageBox({
      "断面を矩形ブロックに分け、ブロックごとに要素分割を行います。",
      "",
      "①矩形ブロックの数を入力します。最大で10ブロックまで選択できます。",
      "②「O K」で次に進み、各ブロックのコーナーの座標を入力します。",
      "③「Cancel」で操作を取り消します。",
  });
}

bool frmBlock::eventFilter(QObject* watched, QEvent* event) {
  // What is typed replaces the prompt (or the count shown): the box selects its text when
  // it gets the focus, and a click on the prompt selects the whole of it.
  if (watched == cboRectangular_ && event->type() == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::MouseFocusReason)
      // Once the click that gave the focus has placed the caret.
      QTimer::singleShot(0, cboRectangular_->lineEdit(), &QLineEdit::selectAll);
    else if (reason != Qt::PopupFocusReason)
      cboRectangular_->lineEdit()->selectAll();
  }
  if (watched == cboRectangular_->lineEdit() && event->type() == QEvent::MouseButtonRelease &&
      cboRectangular_->currentText() == QString::fromUtf8(kCountPrompt))
    cboRectangular_->lineEdit()->selectAll();
  // Only a focus move inside the dialog counts: opening the list or switching to another
  // window is no leaving of the box.
  if (watched == cboRectangular_ && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) cboRectangular_LostFocus();
  }
  return QWidget::eventFilter(watched, event);
}
