#pragma once
// "熱伝達率の入力": up to three heat-transfer coefficients, one per period, for the sides the
// edge editor handed over; OK appends one record per side to the lift's table. The dialog
// works on the sides it was given, whatever the editor shows or picks meanwhile.
#include <QWidget>

#include "conditions/conduct_input.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class frmConductIn : public QWidget {
  Q_OBJECT
 public:
  frmConductIn(QWidget* owner, conditions::EdgePick pick);

  // The edge editor's hand-over: opens the dialog for the pick, or, when it is open already,
  // brings it to the front with the new sides added (a pick of another lift starts it afresh
  // for that lift).
  static frmConductIn* HandOver(QWidget* owner, const conditions::EdgePick& pick);

  const conditions::EdgePick& pick() const { return pick_; }
  // Boxes "cboConductivity_0..2" and "txtConductivity_0..2".
  QComboBox* cboConductivity(int index) const { return cboConductivity_[index]; }
  QLineEdit* txtConductivity(int index) const { return txtConductivity_[index]; }

  void Form_Load();
  void cboConductivity_Click(int index);
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  void AddPick(const conditions::EdgePick& pick);

  conditions::EdgePick pick_;
  QComboBox* cboConductivity_[3] = {};
  QLineEdit* txtConductivity_[3] = {};
  QLineEdit* txtStart_ = nullptr;
  QLineEdit* txtEnd_ = nullptr;
  QLineEdit* txtFirstLift_ = nullptr;
  QDateEdit* DTPicker2ndHeatTrans_ = nullptr;
  QDateEdit* DTPicker3rdHeatTrans_ = nullptr;
  QLabel* Label4_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};
