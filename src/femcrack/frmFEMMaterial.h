#pragma once
// "材料特性値の設定": the materials of the FEM crack-width run, one row each for the rock, the
// old concrete, the new concrete and the bars; each row's "設定" opens the material window
// for it. Loading reads the step table and writes the steps' ages (".ti"); OK writes ".po",
// ".em" and ".ten" and enables "温度デ－タの読み込み".
#include <QWidget>
#include <array>

#include "femcrack/fem_conditions.h"

class QLabel;
class QPushButton;

class frmFEMMaterial : public QWidget {
  Q_OBJECT
 public:
  explicit frmFEMMaterial(QWidget* owner = nullptr);

  void Form_Load();
  void Command1_Click(int index);
  void cndOK_Click();
  void cndCancel_Click();

 private:
  static constexpr int kRows = femcrack::kMaterialRows;
  std::array<QLabel*, kRows> Label1_{};
  std::array<QLabel*, kRows> Label2_{};
  std::array<QPushButton*, kRows> Command1_{};
  QPushButton* cndOK_ = nullptr;
  QPushButton* cndCancel_ = nullptr;
  int openedKind_ = -1;  // the material whose window this dialog opened last
};
