#pragma once
// "要素分割（横方向）": the horizontal division of one section (ND divisions, symmetric about
// the crack line, W1 ... W(ND/2) from the left) and the rows of the new concrete that carry
// rebars, beside the sketch. OK writes ".f04", keeps the division for the mesh generator,
// takes the step count from ".stp" and enables "クラック優先度".
#include <QWidget>
#include <array>

#include "femcrack/division_input.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace editors {
class MeshCanvas;
}

class frmFEM04_Mesh2 : public QWidget {
  Q_OBJECT
 public:
  explicit frmFEM04_Mesh2(QWidget* owner = nullptr);

  void Form_Load();
  void Form_Activate();
  // A choice of ND or NR: a click on a list entry, or Enter (13) in the box.
  void cboDivide_Click();
  bool cboDivide_KeyPress(int keyCode);
  void cboRebar_Click();
  bool cboRebar_KeyPress(int keyCode);
  // Enter in a width row or a rebar row; returns true when the key was taken.
  bool Text2_KeyPress(int index, int keyCode);
  bool Text4_KeyPress(int index, int keyCode);
  void cmdOK_Click();
  void cmdCancel_Click();

  // Shows the width rows of HalfWidthDivisions, draws the horizontal division over the
  // sketch and puts the focus in the first width row.
  void DrawHorizontalDivision();
  // Shows the rebar rows of RebarRowCount (none for 0) and focuses the first.
  void ShowRebarRows(int rows);

  editors::MeshCanvas* picture() const { return Picture1_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  femcrack::HorizontalDivisionBoxes Boxes() const;

  static constexpr int kWidthRows = femcrack::kWidthRowCount;
  static constexpr int kRebarRows = femcrack::kRebarRowCount;
  QComboBox* cboDivide_ = nullptr;
  QComboBox* cboRebar_ = nullptr;
  std::array<QLabel*, kWidthRows> Label7_{};
  std::array<QLineEdit*, kWidthRows> Text2_{};
  std::array<QLabel*, kRebarRows> Label9_{};
  std::array<QLineEdit*, kRebarRows> Text4_{};
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  editors::MeshCanvas* Picture1_ = nullptr;
};
