#include "model/errorbox.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace model {
namespace {
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

void Show(const std::string& text, const std::string& title) {
  platform::UI().MessageBox(text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                            title.empty() ? std::string("エラー") : title);
}
}  // namespace

std::string ErrorMessageText(int number, int handledFailure) {
  std::string text = Trim(platform::ErrorDescription(number));
  if (text.empty())
    text = "コード" + std::to_string(handledFailure >= 0 ? handledFailure : number) + "のエラーが発生しました";
  return text;
}

void ShowErrorMessage(int number, const std::string& title, int handledFailure) {
  Show(ErrorMessageText(number, handledFailure), title);
}

void ShowErrorMessage(const platform::PlatformError& error, const std::string& title, const std::string& note) {
  std::string text = ErrorMessageText(error.number(), -1);
  const std::string file = platform::FileLineOf(error);
  if (!file.empty()) text += "\r" + file;
  if (!note.empty()) text += "\r" + note;
  Show(text, title);
}

namespace {
void ShowErrorNumberText(const std::string& text) {
  platform::UI().MessageBox(text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, {});
}
}  // namespace

void ErrorNumberBox(int number, const std::string& description) {
  ShowErrorNumberText(platform::ErrorNumberText(number, description));
}

void ErrorNumberBox(const platform::PlatformError& error) {
  // The file's line, then what became of the files of a set that had begun to replace them.
  std::string text = platform::ErrorNumberText(error);
  const std::string note = CommitNote(error);
  if (!note.empty()) text += "\r" + note;
  ShowErrorNumberText(text);
}

namespace {
std::string KeptLines(const platform::CommitError& e) {
  std::string text = kEarlierFilesNotBackNote;
  for (const std::string& line : e.kept()) text += "\r" + line;
  return text;
}
}  // namespace

std::string ResultFilesNote(const std::exception& failure, bool partial) {
  if (const auto* commit = dynamic_cast<const platform::CommitError*>(&failure)) {
    if (commit->state() == platform::CommitError::State::Mixed) return KeptLines(*commit);
    return partial ? kPartialResultsNote : kNewResultsInPlaceNote;
  }
  return partial ? kPartialResultsNote : kEarlierResultsKeptNote;
}

std::string CommitNote(const std::exception& failure) {
  const auto* commit = dynamic_cast<const platform::CommitError*>(&failure);
  if (!commit) return {};
  return commit->state() == platform::CommitError::State::Mixed ? KeptLines(*commit) : kNewFilesInPlaceNote;
}

}  // namespace model
