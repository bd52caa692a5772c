#pragma once
// "ヤング係数の補正係数の入力": the correction factor of Young's modulus at the ages of 1 to
// 7 days, one pattern for the whole model. Typed factors are kept to three decimals; OK (or
// "終了") writes them to ".wc1".
#include <QWidget>

class QMenu;

namespace platform {
class FlexGrid;
class GridCellEditor;
}  // namespace platform

class frmCorrection : public QWidget {
  Q_OBJECT
 public:
  explicit frmCorrection(QWidget* owner = nullptr);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();
  void mnuHelp_Click();

  platform::FlexGrid* grid() const { return MSFlexGrid1_; }
  platform::GridCellEditor* cellEditor() const { return editor_; }
  QMenu* popupMenu() const { return mnuPopup_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  platform::FlexGrid* MSFlexGrid1_ = nullptr;
  platform::GridCellEditor* editor_ = nullptr;
  QMenu* mnuPopup_ = nullptr;
};
