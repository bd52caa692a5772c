#include "femcrack/frmFEM02_CrossSection.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

namespace {

constexpr const char* kNumbers[femcrack::kCrossSectionRows] = {"材料番号１の断面形状", "材料番号２の断面形状",
                                                               "材料番号３の断面形状", "材料番号４の断面形状",
                                                               "材料番号５の断面形状"};
constexpr const char* kCaptions[femcrack::kCrossSectionRows] = {
    "岩盤要素の奥行き寸法（cm）", "旧コンクリ－ト要素の奥行き寸法（cm）", "新コンクリ－ト要素の奥行き寸法（cm）",
    "鉄筋要素の断面積（cm^2）", "クラック結合要素（任意の値）"};
// Rows shown: 0..3; row 4 only carries its value from the file back into the file.
constexpr int kShownRows = 4;

}  // namespace

frmFEM02_CrossSection::frmFEM02_CrossSection(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmFEM02_CrossSection"));
  setWindowTitle(QStringLiteral("断面形状の入力"));
  setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("menuBar"));
  platform::NamedAction(bar, "mnuHelp", "ヘルプ");  // has no action
  const int top = bar->sizeHint().height();
  bar->setGeometry(0, 0, 436, top);
  setFixedSize(436, 453 + top);  // client 6540 x 6795 twips below the menu bar

  for (int k = 0; k < kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const int y = top + 20 + k * 76;
    lblMaterialNo_[i] =
        platform::MakeLabel(this, QStringLiteral("lblMaterialNo_%1").arg(k), Q(kNumbers[k]), 24, y, 380);
    lblCaption_[i] =
        platform::MakeLabel(this, QStringLiteral("lblCaption_%1").arg(k), Q(kCaptions[k]), 44, y + 32, 270);
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtMaterial_%1").arg(k));
    box->setGeometry(316, y + 28, 96, 28);
    box->installEventFilter(this);
    txtMaterial_[i] = box;
    const bool shown = k < kShownRows;
    lblMaterialNo_[i]->setVisible(shown);
    lblCaption_[i]->setVisible(shown);
    box->setVisible(shown);
  }
  cmdOK_ = platform::MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("O K"), 88, top + 340, 112);
  Command1_ = platform::MakeButton(this, QStringLiteral("Command1"), QStringLiteral("Cancel"), 236, top + 340, 112);
  for (QPushButton* b : {cmdOK_, Command1_}) b->setFixedHeight(36);

  for (int k = 0; k + 1 < kRows; ++k)
    setTabOrder(txtMaterial_[static_cast<std::size_t>(k)], txtMaterial_[static_cast<std::size_t>(k + 1)]);
  setTabOrder(txtMaterial_[kRows - 1], cmdOK_);
  setTabOrder(cmdOK_, Command1_);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(Command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });

  Form_Load();
  platform::CentreOnScreen(this);
}

void frmFEM02_CrossSection::Form_Load() {
  const femcrack::CrossSectionBoxes boxes = femcrack::LoadCrossSectionDialog();
  for (std::size_t i = 0; i < boxes.size(); ++i) txtMaterial_[i]->setText(Q(boxes[i]));
}

void frmFEM02_CrossSection::cmdOK_Click() {
  femcrack::CrossSectionBoxes boxes;
  for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i] = platform::S(txtMaterial_[i]->text());
  // A file that could not be written has been shown; the dialog stays for another try.
  if (femcrack::AcceptCrossSectionDialog(boxes)) close();
}

void frmFEM02_CrossSection::Command1_Click() { close(); }

bool frmFEM02_CrossSection::txtMaterial_KeyPress(int index, int keyCode) {
  if (keyCode != 13) return false;
  if (index + 1 < kShownRows)
    txtMaterial_[static_cast<std::size_t>(index + 1)]->setFocus();
  else
    cmdOK_->setFocus();
  return true;
}

bool frmFEM02_CrossSection::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (int k = 0; k < kRows; ++k)
        if (watched == txtMaterial_[static_cast<std::size_t>(k)] && txtMaterial_KeyPress(k, 13)) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
