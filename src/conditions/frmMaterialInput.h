#pragma once
// "材料特性値の入力": thermal conductivity, density and specific heat of the elements
// selected in the attribute editor. A value outside its usual range is warned about when
// its box is left, never refused.
#include <QWidget>

#include "conditions/attribute_input.h"

class QLineEdit;
class QPushButton;

class frmMaterialInput : public QWidget {
  Q_OBJECT
 public:
  explicit frmMaterialInput(QWidget* owner = nullptr);

  // Boxes "txtProperty_0" (conductivity), "txtProperty_1" (density), "txtProperty_2" (specific heat).
  QLineEdit* txtProperty(int index) const { return txtProperty_[index]; }

  void txtProperty_KeyPress(int index);  // Enter
  void txtProperty_LostFocus(int index);
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int IndexOf(const QObject* box) const;

  QLineEdit* txtProperty_[conditions::kMaterialBoxes] = {};
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  bool closing_ = false;
};
