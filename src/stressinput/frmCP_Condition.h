#pragma once
// "計算条件設定": the basic conditions of the CP and hybrid methods. Every opening shows the
// default texts; OK stores them in the shared model and writes the crack-index threshold.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

class frmCP_Condition : public QWidget {
  Q_OBJECT
 public:
  explicit frmCP_Condition(QWidget* owner = nullptr);
  // Opens the dialog (or brings the open one to the front) without waiting.
  static frmCP_Condition* Open(QWidget* owner);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* txtAlpha_ = nullptr;
  QLineEdit* txtLC_ = nullptr;
  QLineEdit* txtLS_ = nullptr;
  QLineEdit* txtSYNG_ = nullptr;
  QLineEdit* txtCrackIndex_ = nullptr;
  QCheckBox* CheckCrack_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};
