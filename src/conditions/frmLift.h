#pragma once
// "打設リフトの設定を行います。": the lift of the elements selected in the attribute editor,
// whether they generate heat, the lift's placing date and its adiabatic temperature rise
// (from the cement table, typed, or the composite hydration-heat model). OK changes the
// shared model only; the editor writes the lift files when its mode ends.
#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class DateField;
}

class frmLift : public QWidget {
  Q_OBJECT
 public:
  // `owner` is the window the dialog belongs to; the composition dialog opened from here
  // belongs to it too, so it outlives this dialog.
  explicit frmLift(QWidget* owner = nullptr);

  // K and alpha from the cement, content and temperature texts into txtFinalTemp and txtRiseRate.
  void CalcAdiabaticTemperatureRise();

  void Form_Load();
  void cboLiftNo_Click();
  void Option1_Click();
  void Option2_Click();
  void Check1_Click();
  void cboCement_Click();
  void cboCementKG_Change();
  void cboCementKG_Click();
  void cboConcreteTemp_Change();
  void cboConcreteTemp_Click();
  void DTPicker1_LostFocus();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int LiftNumber() const;
  double PickedDate() const;
  void ShowPanel(const std::vector<QWidget*>& panel, bool visible);
  void OpenComposition();

  QWidget* owner_;
  QComboBox* cboLiftNo_ = nullptr;
  QRadioButton* Option1_ = nullptr;
  QRadioButton* Option2_ = nullptr;
  platform::DateField* DTPicker1_ = nullptr;
  QCheckBox* Check1_ = nullptr;
  QGroupBox* Frame1_ = nullptr;
  QComboBox* cboCement_ = nullptr;
  QComboBox* cboCementKG_ = nullptr;
  QComboBox* cboConcreteTemp_ = nullptr;
  QLineEdit* txtFinalTemp_ = nullptr;
  QLineEdit* txtRiseRate_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;

  std::vector<QWidget*> datePanel_;         // Label6, DTPicker1
  std::vector<QWidget*> modelPanel_;        // Frame1, Check1, Label2
  std::vector<QWidget*> coefficientPanel_;  // Label7..Label11 with their boxes
  std::vector<QWidget*> compositeHidden_;   // what the composite model puts away
  std::vector<QWidget*> contentAndTemp_;    // Label8, Label9 and their boxes

  // The texts last chosen or typed in the three boxes of the coefficient model.
  std::string cementText_;
  std::string contentText_;
  std::string temperatureText_;
  bool closing_ = false;
};
