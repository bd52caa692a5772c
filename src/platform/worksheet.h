#pragma once
// A project text file taken apart for the worksheet review: one row per line, one cell
// per value, and put back together in the file's own layout when the user saves.
//
// A file with a comma outside quotes (a quote opens a quoted text only where a value
// starts) is comma-separated: its values are the texts between the commas (the blanks
// around them stay in the file and are not shown). Any other file is a printed,
// fixed-width file: its values are runs of non-blanks, and each value owns the columns
// from the end of the value before it to its own end. A changed value is
// written right-aligned in those columns, so the other values keep their columns and a
// free-format reader reads them as before. A line without a changed value is written back
// byte for byte; a changed line keeps its line end. Text is CP932 on disk, UTF-8 here.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class WorksheetLayout { CommaSeparated, FixedWidth };

// How a saved sheet's text is written to its file: whole (UTF-8 in, CP932 CRLF out), as the
// program writes every project file. The program gives its writer of project files.
using WholeFileWriter = std::function<void(const std::string& path, std::string_view utf8WithCrlf)>;

// The spreadsheet name of a column counted from 0: A, B, ..., Z, AA, AB, ...
std::string WorksheetColumnName(int col);

class Worksheet {
 public:
  // Reads the file; raises 53 when it does not exist. Save writes to the file found,
  // whatever the case of its name.
  static Worksheet Load(const std::string& path);
  // From the file's bytes (CP932), for the file at path (where Save writes).
  static Worksheet FromBytes(std::string bytes, std::string path = {});

  const std::string& path() const { return path_; }
  WorksheetLayout layout() const { return layout_; }
  // False when the file holds bytes that would not come back unchanged through the text
  // conversion: saving would alter lines the user did not touch, so the sheet is
  // read-only.
  bool Writable() const { return writable_; }

  // Rows and columns count from 0.
  int RowCount() const { return static_cast<int>(lines_.size()); }
  int ColumnCount() const;                          // the cells of the longest row
  int CellCount(int row) const;                     // 0 for a row out of range
  const std::string& Cell(int row, int col) const;  // raises 9 for a cell the row lacks
  // Blanks around the text are dropped. Raises 9 for a cell the row lacks.
  void SetCell(int row, int col, std::string text);
  bool CellModified(int row, int col) const;
  bool Modified() const;

  struct Problem {
    int row = 0, col = 0;
    std::string message;
  };
  // The first changed value that the layout cannot carry, with the reason.
  std::optional<Problem> FindProblem() const;
  // The file's text as Save writes it (UTF-8).
  std::string Text() const;
  // True when the file on disk no longer holds what was loaded or last saved.
  bool ChangedOnDisk() const;
  // Writes the file through write (a temporary file renamed over it) and takes the written
  // text as the new starting point. Raises 5 with the reason when the sheet is read-only or
  // a value cannot be carried; the file then stays as it was.
  void Save(const WholeFileWriter& write);

 private:
  struct Field {
    std::string value;               // shown text (without the quotes of a quoted value)
    std::string original;            // the value as read
    std::size_t begin = 0, end = 0;  // the value's text in the line, quotes included
    bool quoted = false;
  };
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
    std::vector<Field> fields;
  };
  Field& At(int row, int col);
  const Field& At(int row, int col) const;
  std::string Rebuild(const Line& line) const;
  std::optional<std::string> ValueProblem(const Line& line, std::size_t index) const;

  std::string path_;
  std::string bytes_;  // the file as loaded or last saved
  WorksheetLayout layout_ = WorksheetLayout::FixedWidth;
  bool writable_ = true;
  std::vector<Line> lines_;
};

}  // namespace platform
