#pragma once
// "L/H, Ec/Er の考え方": a picture of how L, H, Ec and Er are taken for a member on its base.
#include <QWidget>

class frmExternal : public QWidget {
  Q_OBJECT
 public:
  explicit frmExternal(QWidget* owner = nullptr);
  void mnuEnd_Click();
};
