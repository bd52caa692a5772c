// "数値をファイルに出力": the numbers of the graph on screen as a fixed-column text file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "histories/history_data.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"
#include "workflow/project_prompt.h"

namespace histories {

namespace {

constexpr const char* kFileErrorTitle = "ファイルエラ－";

void AppendHeader(std::string& out, const HistorySeries& series) {
  out += "Step No.  ";
  out += " Day   ";
  for (int s = 1; s <= series.SeriesCount && s <= series.SeriesPointNo.UBound(); ++s) {
    out += "    Node.";
    model::AppendField(out, series.SeriesPointNo(s), "###", 3);
  }
}

void AppendStep(std::string& out, const HistoryData& data, const HistorySeries& series, int step) {
  model::AppendField(out, step, "####", 5);
  model::AppendField(out, step <= data.ResultTime.UBound() ? data.ResultTime(step) : 0.0, "##0.00", 10);
  for (int s = 1; s <= series.SeriesCount; ++s) {
    const bool held = step <= series.SeriesValue.UBound1() && s <= series.SeriesValue.UBound2();
    model::AppendField(out, held ? series.SeriesValue(step, s) : 0.0, "#0.00", 12);
  }
}

}  // namespace

std::vector<std::string> FilesReplacedUnasked(const std::string& file, const std::string& chosen) {
  namespace fs = std::filesystem;
  const fs::path target(file);
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string want = platform::AsciiLower(target.filename().string());
  const std::string asked = fs::path(chosen).filename().string();
  std::vector<std::string> unasked;
  std::error_code ec;
  // The writer replaces the file and removes its twins in another case; the dialog asked
  // only about the name the user chose.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kind;
    if (platform::AsciiLower(name) != want || name == asked || it->is_directory(kind)) continue;
    unasked.push_back(it->path().string());
  }
  std::sort(unasked.begin(), unasked.end());
  return unasked;
}

std::string HistoryExportFileName(const std::string& chosen) {
  // Only an extension goes, as the project prompts take a base path.
  const std::string base = workflow::BasePathOf(chosen);
  if (base.empty() || base.back() == '/' || base.back() == '\\') platform::Raise(platform::kErrInvalidCall);
  return base + ".txt";
}

std::vector<std::string> HistoryExportLines(const HistoryData& data, const HistorySeries& series) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::max<int>(data.StepCount, 0)) + 1);
  std::string line;
  AppendHeader(line, series);
  lines.push_back(line);
  for (int i = 1; i <= data.StepCount; ++i) {
    line.clear();
    AppendStep(line, data, series, i);
    lines.push_back(line);
  }
  return lines;
}

void WriteHistoryExport(const std::string& fileName, const HistoryData& data, const HistorySeries& series) {
  resultfiles::TextWriter out(fileName);
  std::string line;
  AppendHeader(line, series);
  out.PutLine(line);
  for (int i = 1; i <= data.StepCount; ++i) {
    std::string& buffer = out.AsciiBuffer();
    AppendStep(buffer, data, series, i);
    buffer += "\r\n";
    out.MaybeFlush();
  }
  out.Close();
}

std::string RunHistoryExport(const HistoryData& data, const HistorySeries& series) {
  platform::FileDialogRequest request;
  request.save = true;
  request.title = "ファイル名を入力してください。";
  request.filter = "テキストデ－タ(*.txt)|*.txt";
  // A name typed without an extension gets ".txt" in the dialog, which then asks before it
  // replaces a file of that name.
  request.defaultExtension = "txt";
  // It starts in the folder of the project the graph shows.
  request.initialDirectory = std::filesystem::path(data.BasePath).parent_path().string();
  std::string chosen;
  try {
    chosen = platform::UI().FileDialog(request);
  } catch (const platform::PlatformError& e) {
    // A cancelled dialog ends the export.
    if (e.number() == platform::kErrFileDialogCancelled) return {};
    throw;
  }
  try {
    // The project's BasePath stays as it is: the text file is not a project file.
    const std::string file = HistoryExportFileName(chosen);
    const std::vector<std::string> unasked = FilesReplacedUnasked(file, chosen);
    if (!unasked.empty() &&
        platform::UI().MessageBoxWithDefault(
            "「" + std::filesystem::path(unasked.front()).filename().string() + "」は既にあります。\r上書きしますか？",
            platform::MsgButtons::YesNo, platform::MsgIcon::Question, {},
            platform::MsgDefault::Second) != platform::MsgResult::Yes)
      return {};
    WriteHistoryExport(file, data, series);
    return file;
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrFileNotFound)
      platform::UI().MessageBox("ファイルが見つかりません。", platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                                kFileErrorTitle);
    else
      model::ErrorNumberBox(e);
  }
  return {};
}

}  // namespace histories
