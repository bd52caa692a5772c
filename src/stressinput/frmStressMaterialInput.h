#pragma once
// The material of the FEM crack-width analysis chosen by StressMaterialKind (0 ground or
// rock, 1 old concrete, 2 new concrete, 3 bar): Poisson's ratio, the expansion coefficient
// and Young's modulus of every step. New concrete takes its modulus and tensile strength
// from the strength-development model and goes on to the manual E / ft table.
#include <QWidget>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmStressMaterialInput : public QWidget {
  Q_OBJECT
 public:
  explicit frmStressMaterialInput(QWidget* owner = nullptr);

  void Form_Load();
  void Form_Activate();
  void cboMaterialType_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  QLineEdit* txtStrength() const { return txtStrength_; }
  QPushButton* cmdOK() const { return cmdOK_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowStrengthControls(bool visible);
  // Enter in a box: the next box shown in the order Young -> Poisson -> expansion -> OK.
  void MoveOnFrom(QLineEdit* box);

  QLabel* lblMaterial_ = nullptr;
  QComboBox* cboMaterialType_ = nullptr;
  QLabel* lblStrength_ = nullptr;
  QLineEdit* txtStrength_ = nullptr;
  QRadioButton* opt28_ = nullptr;
  QRadioButton* opt91_ = nullptr;
  QLabel* lblYoung_ = nullptr;
  QLineEdit* txtYoung_ = nullptr;
  QLabel* lblPoisson_ = nullptr;
  QLineEdit* txtPoisson_ = nullptr;
  QLabel* lblPoissonNote_ = nullptr;
  QLineEdit* txtExpansion_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  std::string materialType_;  // the list text chosen last
  bool activated_ = false;
};
