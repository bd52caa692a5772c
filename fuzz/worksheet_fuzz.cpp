// A project file in the worksheet review: loaded, every cell looked at, the first cell of
// every row changed and the file saved back, as the review window lets the user do.
#include "fuzz_support.h"
#include "platform/worksheet.h"
#include "resultfiles/text_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project(false);
  const std::string path = project.Write(".wk2", data, size);
  fuzz::Tolerate([&] {
    platform::Worksheet sheet = platform::Worksheet::Load(path);
    (void)sheet.ColumnCount();
    for (int row = 0; row < sheet.RowCount(); ++row)
      for (int col = 0; col < sheet.CellCount(row); ++col) (void)sheet.Cell(row, col);
    for (int row = 0; row < sheet.RowCount(); ++row)
      if (sheet.CellCount(row) > 0) sheet.SetCell(row, 0, row % 2 ? "-12.5" : "\"x\"");
    (void)sheet.FindProblem();
    (void)sheet.Text();
    (void)sheet.ChangedOnDisk();
    sheet.Save(resultfiles::WriteTextFile);
  });
  return 0;
}
