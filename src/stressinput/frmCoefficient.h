#pragma once
// "強度係数の設定": the coefficients a..f of the strength-development model for the
// selected elements (or the FEM dialog's material), with the way to the correction factors.
#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;

class frmCoefficient : public QWidget {
  Q_OBJECT
 public:
  explicit frmCoefficient(QWidget* owner = nullptr);

  void Form_Load();
  void txtCoefficient_KeyPress(int index);  // Enter
  void cmdCorrection_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void mnuHelp_Click();

  // Boxes "txtCoefficient_0" .. "txtCoefficient_5" = a .. f.
  QLineEdit* txtCoefficient(int index) const { return txtCoefficient_[static_cast<std::size_t>(index)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QLineEdit*, 6> txtCoefficient_{};
  QPushButton* cmdOK_ = nullptr;
};
