#pragma once
// "弾性係数、引張強度のマニュアル設定": Young's modulus and tensile strength of every step,
// shown from ".yng" and typed by hand (one decimal). OK writes the table back to ".yng" and
// makes it the next manual data set.
#include <QWidget>

namespace platform {
class FlexGrid;
class GridCellEditor;
}  // namespace platform

class frmManualInput : public QWidget {
  Q_OBJECT
 public:
  explicit frmManualInput(QWidget* owner = nullptr);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();

  platform::FlexGrid* grid() const { return MSFlexGrid1_; }
  platform::GridCellEditor* cellEditor() const { return editor_; }

 private:
  platform::FlexGrid* MSFlexGrid1_ = nullptr;
  platform::GridCellEditor* editor_ = nullptr;
};
