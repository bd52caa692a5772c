#pragma once
// "弾性係数、引張強度のマニュアル設定": Young's modulus and tensile strength of every step,
// shown from ".yng" and typed by hand (one decimal). OK writes the table back to ".yng" and
// makes it the next manual data set.
#include <QWidget>

namespace editors {
class FlexGrid;
class GridCellEditor;
}  // namespace editors

class frmManualInput : public QWidget {
  Q_OBJECT
 public:
  explicit frmManualInput(QWidget* owner = nullptr);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();

  editors::FlexGrid* grid() const { return MSFlexGrid1_; }
  editors::GridCellEditor* cellEditor() const { return editor_; }

 private:
  editors::FlexGrid* MSFlexGrid1_ = nullptr;
  editors::GridCellEditor* editor_ = nullptr;
};
