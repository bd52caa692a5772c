#include "model/errorbox.h"

#include <new>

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
using State = platform::CommitError::State;

std::string KeptLines(const platform::CommitError& e) {
  std::string text = kEarlierFilesNotBackNote;
  for (const std::string& line : e.kept()) text += "\r" + line;
  return text;
}

std::string PendingLines(const platform::CommitError& e) {
  std::string text = kPendingFilesNote;
  for (const std::string& file : e.files()) text += "\r" + file;
  return text;
}

// The refusal's description says why; the folder and the files it concerns follow.
std::string UnsettledLines(const platform::CommitError& e) {
  std::string text = "フォルダ：" + e.folder();
  for (const std::string& file : e.files()) text += "\r" + file;
  return text;
}
}  // namespace

std::string ResultFilesNote(const std::exception& failure, bool partial) {
  if (const auto* commit = dynamic_cast<const platform::CommitError*>(&failure)) {
    switch (commit->state()) {
      case State::Mixed: return KeptLines(*commit);
      case State::Pending: return PendingLines(*commit);
      case State::Unsettled: return UnsettledLines(*commit) + "\r" + kEarlierResultsKeptNote;
      case State::InPlace: break;
    }
    return partial ? kPartialResultsNote : kNewResultsInPlaceNote;
  }
  return partial ? kPartialResultsNote : kEarlierResultsKeptNote;
}

std::string CommitNote(const std::exception& failure) {
  const auto* commit = dynamic_cast<const platform::CommitError*>(&failure);
  if (!commit) return {};
  switch (commit->state()) {
    case State::Mixed: return KeptLines(*commit);
    case State::Pending: return PendingLines(*commit);
    case State::Unsettled: return UnsettledLines(*commit);
    case State::InPlace: break;
  }
  return kNewFilesInPlaceNote;
}

// ---------------------------------------------------------------- the runs' boxes

namespace {

// The platform's number for a failure that is none of its own ("internal error").
constexpr int kErrInternal = 51;

constexpr const char* kRunErrorTitle = "計算エラ－";
constexpr const char* kFileErrorTitle = "ファイルエラ－";

const char* HeadingOf(RunKind kind) {
  switch (kind) {
    case RunKind::Heat: return "温度解析を中止しました。";
    case RunKind::FEM: return "ＦＥＭひび割れ幅解析を中止しました。";
    case RunKind::CP: break;
  }
  return nullptr;
}

}  // namespace

RunBox RunFailureBox(RunKind kind, const RunEnd& end) {
  const std::exception& failure = *end.failure;
  const std::string notMadeSure = end.notMadeSure ? "\r" + ResultsNotMadeSureText(*end.notMadeSure) : std::string();
  if (const auto* stop = dynamic_cast<const RunStop*>(&failure)) {
    std::string text = stop->what();
    if (end.partial) text += std::string("\r") + kPartialResultsNote;
    return {text + notMadeSure, stop->title()};
  }

  int number = kErrInternal;
  std::string description = failure.what();
  if (const auto* e = dynamic_cast<const platform::PlatformError*>(&failure)) {
    number = e->number();
    description = e->description();
  } else if (dynamic_cast<const std::bad_alloc*>(&failure)) {
    number = platform::kErrOutOfMemory;
    description = platform::ErrorDescription(number);
  }
  const auto* commit = dynamic_cast<const platform::CommitError*>(&failure);
  const auto* file = dynamic_cast<const platform::FileError*>(&failure);
  const std::string path = file ? file->path() : std::string();

  if (end.missingFileBox && number == platform::kErrFileNotFound && !commit && !end.partial) {
    std::string text = platform::ErrorDescription(platform::kErrFileNotFound);
    if (!path.empty()) text += "\rファイル：" + path;
    return {text, kFileErrorTitle, true};
  }

  // The line that places the failure: its file, unless its text names it already or the
  // files it concerns are listed in the note.
  std::string place;
  if (!(commit && commit->state() == State::Unsettled)) {
    if (!path.empty() && description.find(path) == std::string::npos)
      place = "ファイル：" + path;
    else if (path.empty())
      place = end.where;
  }
  const std::string note = ResultFilesNote(failure, end.partial) + notMadeSure;

  if (const char* heading = HeadingOf(kind)) {
    std::string text = std::string(heading) + "\r" + platform::ErrorNumberText(number, description);
    if (!place.empty()) text += "\r" + place;
    if (!end.cause.empty()) text += "\r" + end.cause;
    return {text + "\r" + note, kRunErrorTitle};
  }
  // The platform's text leads. A description that says more follows the file; one that
  // begins with that text (a refusal that explains itself) leads in its place.
  const std::string own = platform::ErrorDescription(number);
  std::string text = ErrorMessageText(number);
  std::string more;
  if (description != own) {
    if (!own.empty() && description.rfind(own + "\r", 0) == 0)
      text = description;
    else
      more = description;
  }
  if (!place.empty()) text += "\r" + place;
  text += "\r";
  if (!more.empty()) text += more + "\r";
  if (!end.cause.empty()) text += end.cause + "\r";
  return {text + note, "エラー"};
}

RunBox ShowRunFailure(RunKind kind, const RunEnd& end) {
  RunBox box = RunFailureBox(kind, end);
  platform::UI().MessageBox(box.text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, box.title);
  return box;
}

std::optional<platform::CommitError> CommitRunResults(const std::function<void()>& commit) {
  try {
    commit();
  } catch (const platform::CommitError& e) {
    if (e.state() != State::InPlace) throw;
    return e;
  }
  return std::nullopt;
}

std::string ResultsNotMadeSureText(const platform::CommitError& inPlace) {
  return std::string(kResultsNotMadeSureNote) + "\rフォルダ：" + inPlace.folder();
}

void ShowResultsNotMadeSure(const platform::CommitError& inPlace) {
  platform::UI().MessageBox(ResultsNotMadeSureText(inPlace), platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                            {});
}

}  // namespace model
