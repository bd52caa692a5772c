#pragma once
// "外気温": every analysis step with its elapsed time, date and hour and its air temperature,
// which the user may overwrite cell by cell. OK stores the list in the ambient-temperature
// file, moves the thermal chain on to the heat-transfer edges and closes the ambient dialog
// and this window.
#include <QWidget>
#include <string>

#include "conditions/ambient_input.h"

namespace platform {
class FlexGrid;
class GridCellEditor;
}  // namespace platform

class frmAmbientList : public QWidget {
  Q_OBJECT
 public:
  // Shows the list (an open one is brought to the front as it is). Refused, with the
  // reason shown, when the project's step calendar cannot be had: nullptr then.
  static frmAmbientList* Open(QWidget* owner);

  explicit frmAmbientList(QWidget* owner = nullptr);

  void Form_Load();
  void txtForEdit_LostFocus(int row, int col);
  void cmdOK_Click();

  platform::FlexGrid* grid() const { return grid_; }
  platform::GridCellEditor* cellEditor() const { return editor_; }

 private:
  platform::FlexGrid* grid_ = nullptr;
  platform::GridCellEditor* editor_ = nullptr;
  // The step table the list was filled for; OK writes only for it.
  std::string basePath_;
  int stepCount_ = -1;
  // The edit being committed, read once from the box.
  conditions::AmbientCellEntry entry_;
};
