#pragma once
// "要素分割（縦方向）": the vertical division of the crack-analysis section (LG rock rows, LC
// old-concrete rows with their heights, L new-concrete rows with the cover and inner
// heights) beside its sketch. OK writes ".f03", keeps the division for the mesh generator
// and enables "要素分割（横方向）".
#include <QWidget>
#include <array>

#include "femcrack/division_input.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace editors {
class MeshCanvas;
}

class frmFEM03_Mesh1 : public QWidget {
  Q_OBJECT
 public:
  explicit frmFEM03_Mesh1(QWidget* owner = nullptr);

  void Form_Load();
  void Form_Activate();
  // Enter (13) in a box; returns true when the key was taken.
  bool Text1_KeyPress(int index, int keyCode);
  bool Text2_KeyPress(int index, int keyCode);
  bool Text3_KeyPress(int keyCode);
  bool Text4_KeyPress(int keyCode);
  void cmdOK_Click();
  void cmdCancel_Click();

  // Shows the height rows of LowerLayerCount and draws the division lines over the sketch.
  void DrawVerticalDivision();

  editors::MeshCanvas* picture() const { return Picture1_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowHeightRows(int rows);
  femcrack::VerticalDivisionBoxes Boxes() const;

  static constexpr int kRows = femcrack::kHeightRowCount;
  std::array<QLineEdit*, 3> Text1_{};
  std::array<QLabel*, kRows> Label7_{};
  std::array<QLineEdit*, kRows> Text2_{};
  QLineEdit* Text3_ = nullptr;
  QLineEdit* Text4_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  editors::MeshCanvas* Picture1_ = nullptr;
};
