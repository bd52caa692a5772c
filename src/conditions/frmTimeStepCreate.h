#pragma once
// "タイムステップのマニュアル設定": the 24 increments of the manual step pattern, typed into
// a grid. Each committed cell is stored in StepIncrement at once; "O K" builds the step
// table from them and shows the step list.
#include <QWidget>

namespace platform {
class FlexGrid;
class GridCellEditor;
}  // namespace platform

class frmTimeStepCreate : public QWidget {
  Q_OBJECT
 public:
  explicit frmTimeStepCreate(QWidget* owner = nullptr);

  void Form_Load();
  void cmdOK_Click();
  // The commit of the edit box: the cell (row, 1) shows `text`.
  void txtForEdit_LostFocus(int row, int col, const QString& text);

  platform::FlexGrid* grid() const { return MSFlexGrid1_; }
  platform::GridCellEditor* cellEditor() const { return editor_; }

 private:
  QWidget* owner_;
  platform::FlexGrid* MSFlexGrid1_ = nullptr;
  platform::GridCellEditor* editor_ = nullptr;
};
