#pragma once
// "外気温の設定": the air temperature of every analysis step, from the construction place (or
// its latitude and altitude) by the yearly curve plus a correction, or one constant, or typed
// step by step in the list. OK computes the steps and opens the list; "マニュアル設定" opens
// the list with the stored values. The inputs live in memory only.
#include <QWidget>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmAmbient : public QWidget {
  Q_OBJECT
 public:
  // `owner` owns the list window too, so that the list outlives this dialog.
  explicit frmAmbient(QWidget* owner = nullptr);

  void Form_Load();
  void cboPlace_Click();
  void txtLatitude_Change();
  void txtHeight_Change();
  void txtRevision_Change();
  void txtRevision_LostFocus();
  void txtLatitude_LostFocus();
  void txtHeight_LostFocus();
  void txtAmbient_LostFocus();
  void txtAmbient_Click();
  void cmdOK_Click();
  void cmdManual_Click();
  void cmdCancel_Click();
  void mnuHelp_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The preview for lift 1's placing date; raises failure 9 without a lift table.
  void ShowPreview();
  // Change of the latitude, altitude or correction box: the shared inputs, then the preview.
  void InputsChanged(QLineEdit* changed, double* target);
  void RangeCheck(QLineEdit* box, std::string (*warning)(double), const char* outOfRange);

  QWidget* owner_;
  QComboBox* cboPlace_ = nullptr;
  QLineEdit* txtLatitude_ = nullptr;
  QLineEdit* txtRevision_ = nullptr;
  QLineEdit* txtHeight_ = nullptr;
  QLineEdit* txtAmbient_ = nullptr;
  QLineEdit* txtAmbientNew_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdManual_ = nullptr;
  bool closing_ = false;
};
