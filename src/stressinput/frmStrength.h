#pragma once
// "ＣＰひび割れ幅法　強度設定" (or the surface method's "表面ひび割れ幅法　強度設定"): the
// concrete and design strength of the elements selected in the CP mesh window. A cement
// opens the coefficient dialog, direct input the manual E / ft table; OK stores the design
// strength (91-day basis) on the selection.
#include <QWidget>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmStrength : public QWidget {
  Q_OBJECT
 public:
  explicit frmStrength(QWidget* owner = nullptr);

  void Form_Load();
  void cboMaterialType_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  QLineEdit* txtStrength() const { return txtStrength_; }
  QPushButton* cmdOK() const { return cmdOK_; }

 private:
  void ShowStrengthControls(bool visible);

  QComboBox* cboMaterialType_ = nullptr;
  QLabel* lblStrength_ = nullptr;
  QLineEdit* txtStrength_ = nullptr;
  QRadioButton* opt28_ = nullptr;
  QRadioButton* opt91_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  std::string materialType_;  // the list text chosen last
};
