#pragma once
// "固定条件の設定": the restraint direction of the nodes selected in the attribute editor's
// restraint mode. OK gives every selected node the chosen code and marks it; the editor's
// "終了" turns the marked nodes into the restrained nodes of the crack-analysis mesh.
#include <QWidget>

class QPushButton;
class QRadioButton;

class frmFixedCondition : public QWidget {
  Q_OBJECT
 public:
  explicit frmFixedCondition(QWidget* owner = nullptr);

  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  // The code of the chosen direction, 0 while none is chosen.
  int16_t ChosenCode() const;

  QRadioButton* optX_ = nullptr;
  QRadioButton* optY_ = nullptr;
  QRadioButton* optXY_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};
