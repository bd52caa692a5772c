#pragma once
// "タイムステップのマニュアル設定": the 24 increments of the manual step pattern, typed into
// a grid. Each committed cell is stored in StepIncrement at once; "O K" builds the step
// table from them and shows the step list.
#include <QWidget>

namespace editors {
class FlexGrid;
class GridCellEditor;
}  // namespace editors

class frmTimeStepCreate : public QWidget {
  Q_OBJECT
 public:
  explicit frmTimeStepCreate(QWidget* owner = nullptr);

  void Form_Load();
  void cmdOK_Click();
  // The commit of the edit box: the cell (row, 1) shows `text`.
  void txtForEdit_LostFocus(int row, int col, const QString& text);

  editors::FlexGrid* grid() const { return MSFlexGrid1_; }
  editors::GridCellEditor* cellEditor() const { return editor_; }

 private:
  QWidget* owner_;
  editors::FlexGrid* MSFlexGrid1_ = nullptr;
  editors::GridCellEditor* editor_ = nullptr;
};
