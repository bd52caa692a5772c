#pragma once
// "初期温度・温度固定境界の設定": the initial temperature of the nodes selected in the
// attribute editor and whether they are fixed-temperature boundary nodes.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

class frmInitialTemp : public QWidget {
  Q_OBJECT
 public:
  explicit frmInitialTemp(QWidget* owner = nullptr);

  void Form_Load();
  void txtTemperature_KeyPress();  // Enter
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* txtTemperature_ = nullptr;
  QRadioButton* optYes_ = nullptr;
  QRadioButton* optNo_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};
