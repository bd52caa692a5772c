// The graph's text export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <string>

#include "histories/history_data.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

using histories::HistoryData;
using histories::HistorySeries;
using ::testing::ElementsAre;

// Step 1 at 0.5 days, step 2 at 1000.25 days; series of points 3 and 12.
struct Graph {
  HistoryData data;
  HistorySeries series;
  Graph(int count = 2) {
    data.StepCount = 2;
    data.ResultTime.ReDim(2);
    data.ResultTime(1) = 0.5;
    data.ResultTime(2) = 1000.25;
    series.Reset(2, count);
    if (count >= 2) {
      series.SeriesPointNo(1) = 3;
      series.SeriesPointNo(2) = 12;
      series.SeriesValue(1, 1) = 23.41;
      series.SeriesValue(1, 2) = 22.98;
      series.SeriesValue(2, 2) = 123456789.0;
    }
  }
};

TEST(HistoryExport, FixedColumns) {
  const Graph g;
  const std::vector<std::string> lines = histories::HistoryExportLines(g.data, g.series);
  // "Step No.  " (10) + " Day   " (7) + two of "    Node." (9) and the number in 3: 41.
  // Steps: 5 + 10 + 12 + 12 = 39 characters; a wide value runs into the field before it.
  EXPECT_THAT(lines, ElementsAre("Step No.   Day       Node.  3    Node. 12", "    1      0.50       23.41       22.98",
                                 "    2   1000.25        0.00123456789.00"));
  EXPECT_EQ(lines[0].size(), 41u);
  EXPECT_EQ(lines[1].size(), 39u);

  const Graph none(0);
  const std::vector<std::string> bare = histories::HistoryExportLines(none.data, none.series);
  EXPECT_EQ(bare[0], "Step No.   Day   ");  // 17 characters
  EXPECT_EQ(bare[1], "    1      0.50");
}

// Only an extension is cut: a name typed without one keeps every character, so it never
// names another file ("hist2" once gave "h.txt", "hist" the hidden ".txt"). A dot in a
// folder's name, or the leading dot of a hidden file, is no extension.
TEST(HistoryExport, FileNameLosesOnlyItsExtension) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"/data/a.txt", "/data/a.txt"}, {"/data/kouji/result", "/data/kouji/result.txt"}, {"/w/hist2", "/w/hist2.txt"},
      {"/w/hist", "/w/hist.txt"},     {"/w/温度履歴データ", "/w/温度履歴データ.txt"},   {"/w/a.TXT", "/w/a.txt"},
      {"/w/hist.csv", "/w/hist.txt"}, {"/w/data.v2/hist", "/w/data.v2/hist.txt"},       {"/w/.hist", "/w/.hist.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(histories::HistoryExportFileName(c.chosen), c.written) << c.chosen;
  for (const char* nameless : {"", "/w/"}) {
    try {
      (void)histories::HistoryExportFileName(nameless);
      ADD_FAILURE() << nameless;
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), platform::kErrInvalidCall);
    }
  }
}

TEST(HistoryExport, WritesCp932CrlfAndLeavesTheProjectAlone) {
  model::ResetModel();
  model::Model().BasePath = "/project/base";
  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  Graph g;
  g.data.BasePath = "/graphs/kouji/wall";
  // A file whose name is the chosen one less four characters is not touched.
  testsupport::WriteBytes(dir.file("re.txt"), "kept");
  ui->fileAnswers = {dir.file("result")};
  EXPECT_EQ(histories::RunHistoryExport(g.data, g.series), dir.file("result.txt"));
  EXPECT_EQ(testsupport::ReadBytes(dir.file("re.txt")), "kept");
  EXPECT_EQ(model::Model().BasePath, "/project/base");
  ASSERT_EQ(ui->fileRequests.size(), 1u);
  EXPECT_TRUE(ui->fileRequests[0].save);
  // The dialog adds ".txt" to a name typed without it.
  EXPECT_EQ(ui->fileRequests[0].defaultExtension, "txt");
  // The dialog starts in the folder of the project the graph shows.
  EXPECT_EQ(ui->fileRequests[0].initialDirectory, "/graphs/kouji");
  EXPECT_EQ(ui->fileRequests[0].title, "ファイル名を入力してください。");
  EXPECT_EQ(ui->fileRequests[0].filter, "テキストデ－タ(*.txt)|*.txt");
  EXPECT_EQ(testsupport::ReadBytes(dir.file("result.txt")),
            "Step No.   Day       Node.  3    Node. 12\r\n"
            "    1      0.50       23.41       22.98\r\n"
            "    2   1000.25        0.00123456789.00\r\n");

  // A cancelled dialog writes nothing and says nothing.
  EXPECT_EQ(histories::RunHistoryExport(g.data, g.series), "");
  EXPECT_TRUE(ui->messages.empty());

  // A folder that does not exist: the error box, no file.
  ui->fileAnswers = {dir.file("none/x.txt")};
  EXPECT_EQ(histories::RunHistoryExport(g.data, g.series), "");
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, ::testing::StartsWith("Error Number =  76"));
}

// The file written is one the user agreed to: the save dialog asks about the name typed,
// so a differently named file that the export would replace is asked about once more, and
// "No" writes nothing.
TEST(HistoryExport, AsksBeforeReplacingAFileOfAnotherName) {
  const std::string exported =
      "Step No.   Day       Node.  3    Node. 12\r\n"
      "    1      0.50       23.41       22.98\r\n"
      "    2   1000.25        0.00123456789.00\r\n";
  using Files = std::map<std::string, std::string>;
  const struct {
    const char* name;
    const char* chosen;
    Files before;
    std::deque<platform::MsgResult> answers;
    const char* asked;  // the file named in the question; nullptr: no question
    const char* written;
    Files after;  // "" stands for the export
  } cases[] = {
      {"a name without an extension", "hist2", {}, {}, nullptr, "hist2.txt", {{"hist2.txt", ""}}},
      {"another name over an existing file, agreed",
       "hist4.dat",
       {{"hist4.txt", "unrelated"}},
       {platform::MsgResult::Yes},
       "hist4.txt",
       "hist4.txt",
       {{"hist4.txt", ""}}},
      {"another name over an existing file, refused",
       "hist4.dat",
       {{"hist4.txt", "unrelated"}},
       {platform::MsgResult::No},
       "hist4.txt",
       "",
       {{"hist4.txt", "unrelated"}}},
      {"the chosen file itself, asked about by the dialog",
       "a.txt",
       {{"a.txt", "old"}},
       {},
       nullptr,
       "a.txt",
       {{"a.txt", ""}}},
      {"a twin in another case, refused",
       "b.dat",
       {{"B.TXT", "unrelated"}},
       {platform::MsgResult::No},
       "B.TXT",
       "",
       {{"B.TXT", "unrelated"}}},
      {"the chosen file in another case, asked about by the dialog",
       "c.TXT",
       {{"c.TXT", "old"}},
       {},
       nullptr,
       "c.txt",
       {{"c.txt", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    for (const auto& [file, bytes] : c.before) testsupport::WriteBytes(dir.file(file), bytes);
    platform::ScopedFakeUI ui;
    ui->fileAnswers = {dir.file(c.chosen)};
    ui->messageAnswers = c.answers;
    Graph g;
    EXPECT_EQ(histories::RunHistoryExport(g.data, g.series), *c.written ? dir.file(c.written) : "");
    if (c.asked) {
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].text, std::string("「") + c.asked + "」は既にあります。\r上書きしますか？");
      EXPECT_EQ(ui->messages[0].buttons, platform::MsgButtons::YesNo);
      // Enter keeps the file.
      EXPECT_EQ(ui->messages[0].defaultButton, platform::MsgDefault::Second);
    } else {
      EXPECT_TRUE(ui->messages.empty());
    }
    Files after;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string bytes = testsupport::ReadBytes(entry.path().string());
      after[entry.path().filename().string()] = bytes == exported ? "" : bytes;
    }
    EXPECT_EQ(after, c.after);
  }
}

}  // namespace
