#pragma once
// "ひび割れ発生の優先順位": how many identical sections lie side by side, how many of them
// (from the left) carry a crack, each section's crack priority and the cracks' direction,
// with a sketch that marks every confirmed priority. OK writes ".f05", generates the
// crack-analysis mesh and enables "拘束条件".
#include <QWidget>
#include <array>

#include "femcrack/division_input.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace editors {
class MeshCanvas;
}

class frmFEM05_Priority : public QWidget {
  Q_OBJECT
 public:
  explicit frmFEM05_Priority(QWidget* owner = nullptr);

  void Form_Load();
  void Form_Activate();
  // A choice of NB or CN: a click on a list entry, or Enter (13) in the box.
  void cboBlock_Click();
  void cboCrack_Click();
  // Enter in a priority box; returns true when the key was taken.
  bool Text2_KeyPress(int index, int keyCode);
  void cmdOK_Click();
  void cmdCancel_Click();

  // Shows the rows of sections 1 ... SectionCount with their captions, and the direction.
  void ShowSectionRows();
  // The rows shown besides the section count: the three states of the dialog.
  void ShowState(femcrack::PriorityState state);

  editors::MeshCanvas* picture() const { return Picture1_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HideSectionRows();

  static constexpr int kRows = femcrack::kSectionRowCount;
  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Label3_ = nullptr;
  QLabel* Label5_ = nullptr;
  QComboBox* cboBlock_ = nullptr;
  QComboBox* cboCrack_ = nullptr;
  std::array<QLabel*, kRows> Label4_{};
  std::array<QLineEdit*, kRows> Text2_{};
  QRadioButton* optY_ = nullptr;
  QRadioButton* optX_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  editors::MeshCanvas* Picture1_ = nullptr;
};
