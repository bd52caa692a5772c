#pragma once
// The worksheet review: a project text file in a grid, one row per line and one cell per
// value, for the user to check and correct. The file is written back, in its own layout,
// only by "上書き保存"; nothing is read back into the program's memory.
#include <QMainWindow>
#include <string>

#include "platform/worksheet.h"

class QLabel;
class QTableView;

namespace platform {

class SheetModel;

class WorksheetWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Saves through writeBack.
  WorksheetWindow(Worksheet sheet, WholeFileWriter writeBack, QWidget* parent = nullptr);

  const Worksheet& sheet() const { return sheet_; }
  QTableView* grid() const { return grid_; }
  // Writes the changed values. False when nothing was written: a value the layout cannot
  // carry (the cell is selected and the reason shown), a newer file on disk the user
  // keeps, or a failed write.
  bool Save();
  // Shows the file as read anew.
  void Reload(Worksheet sheet);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The grid's Enter moves down, as in a spreadsheet.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  // A cell still being typed in counts as changed.
  void CommitEdit();
  std::string Title() const;

  Worksheet sheet_;
  WholeFileWriter writeBack_;
  SheetModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* lblLayout_ = nullptr;
};

// Shows the review of a file, or brings forward the one already open on it. Raises 53
// when the file does not exist. The review belongs to `owner`'s window (the editor whose
// item asked for it), so that it stays above that window, and passes to the main window
// when that window closes (see OwnWindowWhileOpen); without an owner, to the main window.
// A new review saves through writeBack.
WorksheetWindow* ShowWorksheetWindow(const std::string& path, QWidget* owner, const WholeFileWriter& writeBack);

}  // namespace platform
