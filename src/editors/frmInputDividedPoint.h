#pragma once
// The division points of one block in one direction: equal parts filled at load, or
// points typed into a one-column grid. The dialog keeps the block, direction and count it
// was opened for, whatever happens on the block picture meanwhile.
#include <QPointer>
#include <QWidget>

#include "editors/division_points.h"

class frmDrawArea;
class QLabel;

namespace platform {
class FlexGrid;
class GridCellEditor;
}  // namespace platform

class frmInputDividedPoint : public QWidget {
  Q_OBJECT
 public:
  // Opened by the block picture once DivisionBlock, the direction's entry and DivisionMode
  // are set; `drawArea` gets the focus back on OK.
  explicit frmInputDividedPoint(frmDrawArea* drawArea);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();
  void txtForEdit_LostFocus(int row, int col, const QString& text);

  const editors::DivisionTarget& target() const { return target_; }
  platform::FlexGrid* grid() const { return MSFlexGridDPoint_; }
  platform::GridCellEditor* cellEditor() const { return editor_; }

 private:
  QPointer<frmDrawArea> drawArea_;
  editors::DivisionTarget target_;
  platform::FlexGrid* MSFlexGridDPoint_ = nullptr;
  platform::GridCellEditor* editor_ = nullptr;
  QWidget* figureX_ = nullptr;
  QWidget* figureY_ = nullptr;
};
