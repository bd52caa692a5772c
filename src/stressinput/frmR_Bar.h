#pragma once
// "鉄筋設定": one reinforcing bar, or a straight row of equal bars, proposed by coordinates
// from the reference point and size. OK leaves the proposal for the CP mesh window, which
// draws it and asks whether to register it; the dialog itself registers nothing.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class frmR_Bar : public QWidget {
  Q_OBJECT
 public:
  explicit frmR_Bar(QWidget* owner = nullptr);

  void Form_Load();
  void chkPulural_Click();
  void cboR_Bar_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* txtX_Coordinate_ = nullptr;
  QLineEdit* txtY_Coordinate_ = nullptr;
  QComboBox* cboR_Bar_ = nullptr;
  QLineEdit* txtArea_ = nullptr;
  QCheckBox* chkPulural_ = nullptr;
  QComboBox* cboNo_ = nullptr;
  QLineEdit* txtPitch_ = nullptr;
  QComboBox* cboDirection_ = nullptr;
  // Label6, Label7, Label8, Label9, cboNo, txtPitch, cboDirection: shown only for a row.
  QList<QWidget*> rowControls_;
};
