#include "platform/worksheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

using platform::Utf8ToCp932;
using platform::Worksheet;
using platform::WorksheetLayout;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::PlatformError& e) {
    return e.number();
  }
  return 0;
}

// An initial-temperature file as the attribute editor prints it.
const char* const kIni =
    "節点番号,初期温度,温度固定\r\n"
    " 1 , 20.5 , 0 \r\n"
    " 2 ,-3.5 , 1 \r\n";

// A printed mesh-like file with a Japanese header: numbers right-aligned in fields of 5
// and 10 columns.
const char* const kFixed =
    "  番号      Ｘ座標      Ｙ座標\r\n"
    "    1      0.00      0.00\r\n"
    "    2   1500.00    500.00\r\n";

// A fixed-width line with a quoted text.
const char* const kQuotedFixed = "    1  \"壁 A\"\r\n";

}  // namespace

TEST(Worksheet, CommaFileShowsItsValuesAndWritesAnEditBackInPlace) {
  TempDir dir;
  const std::string file = dir.file("wall.ini");
  WriteBytes(file, Utf8ToCp932(kIni));
  Worksheet ws = Worksheet::Load(file);
  EXPECT_EQ(ws.layout(), WorksheetLayout::CommaSeparated);
  ASSERT_EQ(ws.RowCount(), 3);
  EXPECT_EQ(ws.ColumnCount(), 3);
  EXPECT_EQ(ws.Cell(0, 0), "節点番号");
  EXPECT_EQ(ws.Cell(1, 1), "20.5");
  EXPECT_EQ(ws.Cell(2, 1), "-3.5");
  EXPECT_EQ(ErrorOf([&] { (void)ws.Cell(1, 3); }), platform::kErrSubscript);

  ws.SetCell(1, 1, " 18 ");  // blanks around a typed value are dropped
  EXPECT_EQ(ws.Cell(1, 1), "18");
  EXPECT_TRUE(ws.CellModified(1, 1));
  EXPECT_FALSE(ws.CellModified(1, 0));
  ws.Save(resultfiles::WriteTextFile);
  // The value takes the old one's place between the blanks; CP932 and CRLF throughout.
  const std::string expected = Utf8ToCp932(
      "節点番号,初期温度,温度固定\r\n"
      " 1 , 18 , 0 \r\n"
      " 2 ,-3.5 , 1 \r\n");
  EXPECT_EQ(ReadBytes(file), expected);
  EXPECT_EQ(expected.substr(0, 4), "\x90\xdf\x93\x5f");  // 節点 in CP932
  EXPECT_FALSE(ws.Modified());
  EXPECT_FALSE(ws.ChangedOnDisk());

  // The next reader of the file reads the correction.
  platform::TextReader r(file);
  r.SkipLine();
  EXPECT_EQ(r.ReadInt16(), 1);
  EXPECT_DOUBLE_EQ(r.ReadDouble(), 18.0);
  EXPECT_EQ(r.ReadInt16(), 0);
}

TEST(Worksheet, FixedWidthValuesStayRightAlignedInTheirColumns) {
  TempDir dir;
  const std::string file = dir.file("wall.wme");
  WriteBytes(file, Utf8ToCp932(kFixed));
  Worksheet ws = Worksheet::Load(file);
  EXPECT_EQ(ws.layout(), WorksheetLayout::FixedWidth);
  ASSERT_EQ(ws.RowCount(), 3);
  EXPECT_EQ(ws.Cell(0, 2), "Ｙ座標");
  EXPECT_EQ(ws.Cell(2, 1), "1500.00");

  ws.SetCell(2, 1, "1625.5");
  ws.SetCell(0, 2, "Ｙ");     // a full-width letter takes two columns
  ws.SetCell(1, 0, "12345");  // the first field of a line may fill its five columns
  ws.Save(resultfiles::WriteTextFile);
  const std::string bytes = ReadBytes(file);
  EXPECT_EQ(bytes, Utf8ToCp932("  番号      Ｘ座標          Ｙ\r\n"
                               "12345      0.00      0.00\r\n"
                               "    2    1625.5    500.00\r\n"));
  // Column by column, as a fixed-width reader takes them: the header's "Ｙ" ends at column
  // 30 where "Ｙ座標" ended, the X field is columns 5..14, the Y field 15..24.
  const std::size_t line3 = bytes.find("    2");
  EXPECT_EQ(bytes.substr(28, 2), "\x82\x78");
  EXPECT_EQ(bytes.substr(line3 + 5, 10), "    1625.5");
  EXPECT_EQ(bytes.substr(line3 + 15, 10), "    500.00");
}

TEST(Worksheet, UntouchedLinesAndFilesComeBackByteForByte) {
  TempDir dir;
  // Tabs, blanks at the line ends, a blank line, an LF-only line and no end on the last.
  const std::string raw = Utf8ToCp932("  番号\t  値 \r\n\r\n    1    20.00  \n    2    30.00");
  const std::string file = dir.file("odd.dat");
  WriteBytes(file, raw);
  Worksheet ws = Worksheet::Load(file);
  ASSERT_EQ(ws.RowCount(), 4);
  EXPECT_EQ(ws.CellCount(1), 0);
  EXPECT_EQ(ws.Text(), platform::Cp932ToUtf8(raw));
  ws.Save(resultfiles::WriteTextFile);
  EXPECT_EQ(ReadBytes(file), raw);

  // A value changed and changed back leaves the line as it was.
  ws.SetCell(2, 1, "21.00");
  ws.SetCell(2, 1, "20.00");
  EXPECT_FALSE(ws.Modified());
  // Only the changed line differs; it keeps its own line end.
  ws.SetCell(3, 1, "31.5");
  ws.Save(resultfiles::WriteTextFile);
  EXPECT_EQ(ReadBytes(file), Utf8ToCp932("  番号\t  値 \r\n\r\n    1    20.00  \n    2     31.5"));
}

TEST(Worksheet, QuotedValuesKeepTheirQuotes) {
  TempDir dir;
  const std::string file = dir.file("q.dat");
  WriteBytes(file, "\"a, b\" , 5\r\n");
  Worksheet ws = Worksheet::Load(file);
  EXPECT_EQ(ws.layout(), WorksheetLayout::CommaSeparated);
  ASSERT_EQ(ws.CellCount(0), 2);
  EXPECT_EQ(ws.Cell(0, 0), "a, b");
  ws.SetCell(0, 0, "c, d");
  ws.Save(resultfiles::WriteTextFile);
  EXPECT_EQ(ReadBytes(file), "\"c, d\" , 5\r\n");

  // A quote inside a value quotes nothing: the comma after it still separates.
  WriteBytes(file, Utf8ToCp932("寸法 5\" , 12.5\r\n"));
  Worksheet inch = Worksheet::Load(file);
  EXPECT_EQ(inch.layout(), WorksheetLayout::CommaSeparated);
  ASSERT_EQ(inch.CellCount(0), 2);
  EXPECT_EQ(inch.Cell(0, 0), "寸法 5\"");
  EXPECT_EQ(inch.Cell(0, 1), "12.5");
}

TEST(Worksheet, AnEmptiedValueReadsAsZeroAndMovesNoOtherValue) {
  TempDir dir;
  const std::string file = dir.file("wall.ini");
  WriteBytes(file, Utf8ToCp932(kIni));
  Worksheet ws = Worksheet::Load(file);
  ws.SetCell(1, 1, "");
  ws.Save(resultfiles::WriteTextFile);
  EXPECT_EQ(ReadBytes(file), Utf8ToCp932("節点番号,初期温度,温度固定\r\n 1 ,  , 0 \r\n 2 ,-3.5 , 1 \r\n"));
  platform::TextReader r(file);
  r.SkipLine();
  const double expected[] = {1, 0, 0, 2, -3.5, 1};
  for (double v : expected) EXPECT_DOUBLE_EQ(r.ReadDouble(), v);
  EXPECT_TRUE(r.Eof());
}

TEST(Worksheet, OddFilesOpenAndComeBackByteForByte) {
  static constexpr char kBinary[] = "\0\x01\xff\xfe,\x80 \x7f\r\n";
  std::string huge;
  for (int i = 0; i < 500000; ++i) huge += " 1";
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"blanks only", "   \t "},
      {"empty lines", "\r\n\r\n\n\r"},
      {"tabs", "\t1\t2\t\r\n"},
      {"unbalanced quotes", "\"a, 1\r\n2 \"b\r\n"},
      {"binary", std::string(kBinary, sizeof kBinary - 1)},
      {"one huge line", huge},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string file = dir.file("odd.dat");
    WriteBytes(file, bytes);
    Worksheet ws = Worksheet::Load(file);
    EXPECT_EQ(ws.Text(), platform::Cp932ToUtf8(bytes));
    if (!ws.Writable()) continue;
    ws.Save(resultfiles::WriteTextFile);
    EXPECT_EQ(ReadBytes(file), bytes);
  }
}

// Random small files of odd pieces, and random edits of them: a file comes back as it was,
// and an edit that is accepted reads back as typed with every other value in its place,
// for the worksheet and for the program's free-format reader alike.
TEST(Worksheet, AcceptedEditsOfOddFilesKeepEveryOtherValueInPlace) {
  const std::vector<std::string> pieces = {" ", " ", " ", "\t", ",", "\"", "\r\n", "\n",  "\r",
                                           "1", "2", ".", "-",  "a", "番", "ｶ",    "12.5"};
  const std::vector<std::string> values = {"", "7", "-3.25", "abc", "x y", "番", "1,2", "\"", "12345678901", "\t"};
  const auto valuesRead = [](const std::string& text) {
    platform::TextReader r = platform::TextReader::FromText(text);
    r.SetLenientNumbers(true);
    int n = 0;
    try {
      for (;; ++n) (void)r.ReadDouble();
    } catch (const platform::PlatformError&) {
    }
    return n;
  };
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 24); n > 0; --n) text += pieces[random() % pieces.size()];
    SCOPED_TRACE(text);
    Worksheet ws = Worksheet::FromBytes(Utf8ToCp932(text));
    ASSERT_TRUE(ws.Writable());
    ASSERT_EQ(ws.Text(), text);
    if (ws.ColumnCount() == 0) continue;
    // Values that were empty or held blanks or quotes may rightly read differently.
    bool plain = true;
    for (int edits = 1 + static_cast<int>(random() % 2); edits > 0; --edits) {
      const int row = static_cast<int>(random() % static_cast<unsigned>(ws.RowCount()));
      if (ws.CellCount(row) == 0) continue;
      const int col = static_cast<int>(random() % static_cast<unsigned>(ws.CellCount(row)));
      const std::string& before = ws.Cell(row, col);
      plain = plain && !before.empty() && before.find_first_of(" \t\"") == std::string::npos;
      ws.SetCell(row, col, values[random() % values.size()]);
    }
    if (ws.FindProblem() || (!plain && text.find('"') != std::string::npos)) continue;
    const std::string edited = ws.Text();
    SCOPED_TRACE(edited);
    const Worksheet again = Worksheet::FromBytes(Utf8ToCp932(edited));
    ASSERT_EQ(again.layout(), ws.layout());
    ASSERT_EQ(again.RowCount(), ws.RowCount());
    for (int row = 0; row < ws.RowCount(); ++row) {
      ASSERT_EQ(again.CellCount(row), ws.CellCount(row));
      for (int col = 0; col < ws.CellCount(row); ++col) ASSERT_EQ(again.Cell(row, col), ws.Cell(row, col));
    }
    // (A stray quote makes the reader take text up to the next quote, lines away.)
    if (plain && text.find('"') == std::string::npos) {
      ASSERT_EQ(valuesRead(edited), valuesRead(text));
    }
  }
}

TEST(Worksheet, ValuesTheLayoutCannotCarryAreRefusedAndTheFileStays) {
  struct Case {
    const char* content;
    int row, col;
    const char* value;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      // fixed width: 10 columns after a value hold at most 9 characters
      {kFixed, 2, 1, "123456.78", ""},
      {kFixed, 2, 1, "1234567.89", "3行目、B列: この欄に書ける値は9桁までです。"},
      {kFixed, 2, 0, "123456", "3行目、A列: この欄に書ける値は5桁までです。"},
      {kFixed, 2, 2, "1 2", "3行目、C列: 空白やカンマは入力できません。"},
      {kFixed, 2, 2, "1,2", "3行目、C列: 空白やカンマは入力できません。"},
      {kFixed, 1, 2, "", "2行目、C列: 空欄にはできません。値を入力してください。"},
      {kFixed, 0, 1, "Ｘ", ""},
      // quoted text in a fixed-width line may hold blanks but no comma, which would make
      // the file read as comma-separated
      {kQuotedFixed, 0, 1, "壁 B", ""},
      {kQuotedFixed, 0, 1, "壁,B", "1行目、B列: カンマは入力できません。"},
      // comma-separated: no width limit, an empty value is a value (read as 0)...
      {kIni, 2, 1, "", ""},
      // ...but not the last of a line: the reader would take the next line's first value
      {kIni, 2, 2, "", "3行目、C列: 行の最後の値は空欄にできません。値を入力してください。"},
      // a blank splits a number in two for the reader
      {kIni, 1, 1, "1 5", "2行目、B列: 空白は入力できません。"},
      {kIni, 1, 1, "1\t5", "2行目、B列: 空白は入力できません。"},
      {kIni, 2, 2, "123456789012345", ""},
      {kIni, 1, 1, "1,5", "2行目、B列: カンマは入力できません。"},
      {kIni, 1, 1, "\"1", "2行目、B列: 「\"」は入力できません。"},
      {kIni, 0, 0, "Ħ", "1行目、A列: ファイルに書けない文字が含まれています。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " in row " + std::to_string(c.row));
    TempDir dir;
    const std::string file = dir.file("f.dat");
    const std::string before = Utf8ToCp932(c.content);
    WriteBytes(file, before);
    Worksheet ws = Worksheet::Load(file);
    ws.SetCell(c.row, c.col, c.value);
    const auto problem = ws.FindProblem();
    if (*c.message == '\0') {
      EXPECT_FALSE(problem.has_value());
      ws.Save(resultfiles::WriteTextFile);
      EXPECT_EQ(Worksheet::Load(file).Cell(c.row, c.col), c.value);
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_EQ(problem->message, c.message);
      EXPECT_EQ(problem->row, c.row);
      EXPECT_EQ(problem->col, c.col);
      EXPECT_EQ(ErrorOf([&] { ws.Save(resultfiles::WriteTextFile); }), platform::kErrInvalidCall);
      EXPECT_EQ(ReadBytes(file), before);
    }
  }
}

TEST(Worksheet, FilesItCannotKeepAreReadOnlyAndMissingFilesFail) {
  TempDir dir;
  // 0x81 0x20 is no CP932 character: writing would turn it into something else.
  const std::string raw = "\x81\x20 1\r\n 2 \r\n";
  WriteBytes(dir.file("bad.dat"), raw);
  Worksheet ws = Worksheet::Load(dir.file("bad.dat"));
  EXPECT_FALSE(ws.Writable());
  ws.SetCell(1, 0, "3");
  EXPECT_EQ(ErrorOf([&] { ws.Save(resultfiles::WriteTextFile); }), platform::kErrInvalidCall);
  EXPECT_EQ(ReadBytes(dir.file("bad.dat")), raw);

  EXPECT_EQ(ErrorOf([&] { (void)Worksheet::Load(dir.file("none.wme")); }), platform::kErrFileNotFound);

  // The name is found whatever its case, and the save goes to that file.
  WriteBytes(dir.file("WALL.WME"), "    1\r\n");
  Worksheet upper = Worksheet::Load(dir.file("wall.wme"));
  upper.SetCell(0, 0, "2");
  WriteBytes(dir.file("WALL.WME"), "    9\r\n");  // rewritten meanwhile
  EXPECT_TRUE(upper.ChangedOnDisk());
  upper.Save(resultfiles::WriteTextFile);
  EXPECT_EQ(ReadBytes(dir.file("WALL.WME")), "    2\r\n");
  // no other-case twin and no temporary file left beside it
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2);
}

TEST(Worksheet, ColumnNamesRunLikeASpreadsheets) {
  const std::pair<int, const char*> names[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& [col, name] : names) EXPECT_EQ(platform::WorksheetColumnName(col), name);
}

TEST(Worksheet, TheFakeUserRecordsReviewsAndRefusesMissingFiles) {
  TempDir dir;
  platform::ScopedFakeUI ui;
  WriteBytes(dir.file("a.wme"), "    1\r\n");
  platform::UI().ReviewInWorksheet(dir.file("a.wme"));
  EXPECT_EQ(ErrorOf([&] { platform::UI().ReviewInWorksheet(dir.file("b.wme")); }), platform::kErrFileNotFound);
  EXPECT_EQ(ui->reviewedFiles, std::vector<std::string>{dir.file("a.wme")});
}
