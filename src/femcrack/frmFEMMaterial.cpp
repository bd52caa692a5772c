#include "femcrack/frmFEMMaterial.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

#include "femcrack/fem_files.h"
#include "platform/qt_window.h"
#include "stressinput/frmStressMaterialInput.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

frmFEMMaterial::frmFEMMaterial(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmFEMMaterial"));
  setWindowTitle(QStringLiteral("材料特性値の設定"));
  setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
  setFixedSize(442, 326);  // 6630 x 4890 twips

  for (int k = 0; k < kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const int y = 24 + k * 58;
    Label1_[i] = platform::MakeLabel(this, QStringLiteral("Label1_%1").arg(k), Q(femcrack::kMaterialNumberTexts[k + 1]),
                                     28, y + 6, 110);
    Label2_[i] = platform::MakeLabel(this, QStringLiteral("Label2_%1").arg(k), Q(femcrack::kMaterialKindTexts[k + 1]),
                                     140, y + 6, 190);
    Command1_[i] = platform::MakeButton(this, QStringLiteral("Command1_%1").arg(k), QStringLiteral("設定"), 332, y, 84);
    Command1_[i]->setFixedHeight(34);
    connect(Command1_[i], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
  }
  cndOK_ = platform::MakeButton(this, QStringLiteral("cndOK"), QStringLiteral("O K"), 96, 262, 112);
  cndCancel_ = platform::MakeButton(this, QStringLiteral("cndCancel"), QStringLiteral("Cancel"), 236, 262, 112);
  for (QPushButton* b : {cndOK_, cndCancel_}) b->setFixedHeight(36);
  for (int k = 0; k + 1 < kRows; ++k)
    setTabOrder(Command1_[static_cast<std::size_t>(k)], Command1_[static_cast<std::size_t>(k + 1)]);
  setTabOrder(Command1_[kRows - 1], cndOK_);
  setTabOrder(cndOK_, cndCancel_);

  connect(cndOK_, &QPushButton::clicked, this, [this] { cndOK_Click(); });
  connect(cndCancel_, &QPushButton::clicked, this, [this] { cndCancel_Click(); });

  // Opened where the desktop puts a new window, not centred.
  Form_Load();
}

void frmFEMMaterial::Form_Load() {
  // A step table that cannot be read has been shown; the dialog opens all the same and its
  // OK refuses to write.
  (void)femcrack::LoadFEMMaterialDialog();
}

void frmFEMMaterial::Command1_Click(int index) {
  // The new concrete's lift not given: no window opens (a reason has been shown).
  if (!femcrack::ChooseFEMMaterialRow(index)) return;
  // A material window still open for another material would store its values under this
  // row's material: it gives way to a fresh one.
  if (frmStressMaterialInput* open = workflow::FindOpenWindow<frmStressMaterialInput>(); open && openedKind_ != index)
    open->close();
  openedKind_ = index;
  workflow::ShowWindow<frmStressMaterialInput>(parentWidget());
}

void frmFEMMaterial::cndOK_Click() {
  if (femcrack::AcceptFEMMaterialDialog()) close();
}

void frmFEMMaterial::cndCancel_Click() { close(); }
