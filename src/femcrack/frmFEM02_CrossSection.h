#pragma once
// "断面形状の入力": the out-of-plane depth of the rock, old-concrete and new-concrete elements
// and the area of a bar element. A fifth, hidden row carries the crack-joint value of ".ek"
// through. OK writes ".ek" and enables "要素分割（縦方向）".
#include <QWidget>
#include <array>

#include "femcrack/fem_conditions.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmFEM02_CrossSection : public QWidget {
  Q_OBJECT
 public:
  explicit frmFEM02_CrossSection(QWidget* owner = nullptr);

  void Form_Load();
  void cmdOK_Click();
  void Command1_Click();
  // Enter (13) in a value box moves on to the next shown box, from the last one to OK.
  // Returns true when the key was taken.
  bool txtMaterial_KeyPress(int index, int keyCode);

  QLineEdit* txtMaterial(int index) const { return txtMaterial_.at(static_cast<std::size_t>(index)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kRows = femcrack::kCrossSectionRows;
  std::array<QLabel*, kRows> lblMaterialNo_{};
  std::array<QLabel*, kRows> lblCaption_{};
  std::array<QLineEdit*, kRows> txtMaterial_{};
  QPushButton* cmdOK_ = nullptr;
  QPushButton* Command1_ = nullptr;
};
