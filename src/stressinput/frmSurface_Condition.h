#pragma once
// "表面ひび割れ　計算条件設定": the basic conditions of the surface method. Opening reads the
// conditions saved last (".s01") into the shared model and shows them; OK writes them.
#include <QWidget>

class QLineEdit;
class QPushButton;

class frmSurface_Condition : public QWidget {
  Q_OBJECT
 public:
  explicit frmSurface_Condition(QWidget* owner = nullptr);
  // Opens the dialog (or brings the open one to the front) without waiting.
  static frmSurface_Condition* Open(QWidget* owner);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* txtAlpha_ = nullptr;
  QLineEdit* txtLcb_ = nullptr;
  QLineEdit* txtLcu_ = nullptr;
  QLineEdit* txtLsb_ = nullptr;
  QLineEdit* txtLsu_ = nullptr;
  QLineEdit* txtSYNG_ = nullptr;
  QLineEdit* txtCrackIndex_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};
