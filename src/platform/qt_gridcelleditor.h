#pragma once
// Grid editing through one floating text box.
//
// FlexGrid is a table with one fixed header row and one fixed first column, addressed as
// the dialogs' tables are: row 0 is the header row, column 0 the fixed column, data cells
// start at (1, 1). Its cells cannot be typed into; a GridCellEditor lays a text box
// (txtForEdit) over the current cell while an edit is under way:
//   grid keys   Delete: empty box; F2, Enter: the cell's text, caret at the end; space and
//               the input method: the cell's text, caret at the start; a printable
//               character: that character alone; Backspace: empty box
//   box keys    Esc: close without committing; Enter: commit; Up / Down: commit and move
//               the current row
//   commit      when the box loses the focus (Enter, Up, Down, scrolling the grid, a click
//               elsewhere, a button taking the focus): the text goes into the cell the box
//               was opened on, the box hides, and the form stores the value.
#include <QLineEdit>
#include <QString>
#include <QTableWidget>
#include <functional>
#include <span>

namespace platform {

class GridCellEditor;

class FlexGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit FlexGrid(QWidget* parent = nullptr);

  // Rows and columns counted as the platform's grid counts them: fixed ones included.
  void SetShape(int rows, int cols);
  int Rows() const { return rowCount() + 1; }
  int Cols() const { return columnCount() + 1; }
  int FixedRows() const { return 1; }
  int FixedCols() const { return 1; }

  QString TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, const QString& text);

  // The current cell (data rows and columns from 1).
  int Row() const { return currentRow() + 1; }
  int Col() const { return currentColumn() + 1; }
  void SetRow(int row);
  void SetCol(int col);
  void SetCurrentCell(int row, int col);
  int TopRow() const;
  void SetTopRow(int row);
  bool RowIsVisible(int row) const;

  // Sizes in twips (1/15 pixel), as the dialogs give them.
  void SetRowHeightTwips(int twips);
  void SetColWidthTwips(int col, int twips);  // col 0: the fixed column
  // Every cell centred horizontally and vertically.
  void CentreAllCells();
  // Widens each column, the fixed one too, that is narrower than one of its texts (its
  // heading included); returns the width all columns then take.
  int FitColumnsToTexts();
  // Wide enough for columns of these widths (twips) beside the vertical scroll bar, and
  // `height` pixels high at the least.
  void SetMinimumSizeForColumns(std::span<const int> widthsTwips, int height);

  // The current cell's rectangle in the coordinates of `container`.
  QRect CurrentCellRectIn(const QWidget* container) const;

  void setCellEditor(GridCellEditor* editor) { editor_ = editor; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableWidgetItem* ItemAt(int row, int col, bool create);
  GridCellEditor* editor_ = nullptr;
  // Cell (0, 0), where the two headers meet, is drawn on the view's corner button.
  QString cornerText_;
  QWidget* cornerButton_ = nullptr;
};

struct GridCellEditorOptions {
  // The box is the cell less this many twips in width (30; the corner dialog uses 10).
  int widthReductionTwips = 30;
  // When non-zero, every start of an edit first makes this column current: from a typed
  // character, and also from Delete, F2 or the input method when `forceColumnOnKeyDown`.
  int forceColumn = 0;
  bool forceColumnOnKeyDown = false;
};

class GridCellEditor : public QObject {
  Q_OBJECT
 public:
  // Stores a committed cell: (row, column, text as put into the cell).
  using Commit = std::function<void(int row, int col, const QString& text)>;
  // Optionally turns the typed text into the cell's text.
  using Reformat = std::function<QString(const QString& typed)>;

  // The box is created on the grid's parent (the grid's container), hidden, named
  // "txtForEdit".
  GridCellEditor(FlexGrid* grid, Commit commit, GridCellEditorOptions options = {});

  void setReformat(Reformat reformat) { reformat_ = std::move(reformat); }
  QLineEdit* box() const { return box_; }
  FlexGrid* grid() const { return grid_; }
  int EditRow() const { return editRow_; }
  int EditCol() const { return editCol_; }
  // The box is open, even while its tab page is being switched away.
  bool Editing() const { return !box_->isHidden(); }

  // Grid key events (the platform's KeyDown / KeyPress codes).
  void GridKeyDown(int keyCode);
  void GridKeyPress(int charCode, const QString& character = {});
  // Opens the box for a key: 13 the cell's text (caret at the end), 8 empty, 32 the cell's
  // text (caret at the start), any other code from 32 up, or `character`, that character
  // alone; 0..31 otherwise: nothing.
  void ShowEditBox(int key, const QString& character = {});
  // The box's keys: Esc, Enter, Up, Down. True when the key was handled.
  bool DoEditBoxKeyDown(int key);
  // The commit of the box losing the focus.
  void txtForEdit_LostFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FlexGrid* grid_;
  QLineEdit* box_;
  Commit commit_;
  Reformat reformat_;
  GridCellEditorOptions options_;
  int editRow_ = 0;
  int editCol_ = 0;
  bool discard_ = false;
  bool committing_ = false;
};

}  // namespace platform
