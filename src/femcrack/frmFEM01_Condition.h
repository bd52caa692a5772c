#pragma once
// "解析条件デ－タ": plane stress or plane strain, and temperature or external loads. OK
// writes ".djk" and enables "断面形状デ－タ".
#include <QWidget>

class QGroupBox;
class QPushButton;
class QRadioButton;

class frmFEM01_Condition : public QWidget {
  Q_OBJECT
 public:
  explicit frmFEM01_Condition(QWidget* owner = nullptr);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  QGroupBox* fraProblem_ = nullptr;
  QRadioButton* optStrain_ = nullptr;
  QRadioButton* optStress_ = nullptr;
  QGroupBox* fraLoad_ = nullptr;
  QRadioButton* optThermal_ = nullptr;
  QRadioButton* optExternal_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};
