#include "model/errorbox.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/project_lock.h"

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
using State = resultfiles::CommitError::State;

std::string KeptLines(const resultfiles::CommitError& e) {
  std::string text = kEarlierFilesNotBackNote;
  for (const std::string& line : e.kept()) text += "\r" + line;
  return text;
}

std::string PendingLines(const resultfiles::CommitError& e) {
  std::string text = kPendingFilesNote;
  for (const std::string& file : e.files()) text += "\r" + file;
  return text;
}

// The notes of a refusal over an unsettled set: one that lists its files, and one for a set
// whose files are not known.
struct UnsettledNotes {
  const char* files;
  const char* folderOnly;
};
constexpr UnsettledNotes kRunUnsettled{kUnsettledRunNote, kUnsettledRunFolderNote};
constexpr UnsettledNotes kSaveUnsettled{kUnsettledSaveNote, kUnsettledSaveFolderNote};

// The refusal's description says why; that nothing was written, the folder and the files
// of the unsettled set follow. A set whose journal names no file is told by its folder
// alone, and the note promises no list.
std::string UnsettledLines(const resultfiles::CommitError& e, const UnsettledNotes& notes) {
  std::string text = std::string(e.files().empty() ? notes.folderOnly : notes.files) + "\rフォルダ：" + e.folder();
  for (const std::string& file : e.files()) text += "\r" + file;
  return text;
}

// What a commit that did not put its set wholly in place left; empty for one that did.
std::string LeftLines(const resultfiles::CommitError& e, const UnsettledNotes& unsettledNotes) {
  switch (e.state()) {
    case State::Mixed: return KeptLines(e);
    case State::Pending: return PendingLines(e);
    case State::Undoing: {
      std::string text = kUndoingFilesNote;
      for (const std::string& file : e.files()) text += "\r" + file;
      return text;
    }
    case State::Unsettled: return UnsettledLines(e, unsettledNotes);
    case State::InPlace: break;
  }
  return {};
}

// What became of a run's result files. A set of them wholly in place is the run's result,
// never its failure (CommitRunResults), so a commit's failure tells what it left; else the
// results so far are in place (partial), or nothing was written and the earlier results,
// where there are any, stay.
std::string ResultFilesNote(const std::exception& failure, bool partial, bool earlierResults) {
  if (const auto* commit = dynamic_cast<const resultfiles::CommitError*>(&failure))
    return LeftLines(*commit, kRunUnsettled);
  if (partial) return kPartialResultsNote;
  // While a set of the project's files is being settled elsewhere, the earlier results may
  // be changing: nothing is said of them.
  if (const auto* busy = dynamic_cast<const resultfiles::ProjectBusy*>(&failure); busy && busy->settling()) return "";
  return earlierResults ? kEarlierResultsKeptNote : "";
}

// The same for any other set of files: empty unless the failure came after the set had
// begun to replace the earlier files, or was refused over an unsettled earlier one.
std::string CommitNote(const std::exception& failure) {
  const auto* commit = dynamic_cast<const resultfiles::CommitError*>(&failure);
  if (!commit) return {};
  if (commit->state() == State::InPlace) return kNewFilesInPlaceNote;
  return LeftLines(*commit, kSaveUnsettled);
}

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

// ---------------------------------------------------------------- the runs' boxes

namespace {

// The platform's number for a failure that is none of its own ("internal error").
constexpr int kErrInternal = 51;

constexpr const char* kRunErrorTitle = "計算エラ－";
constexpr const char* kFileErrorTitle = "ファイルエラ－";

// The box's lines, a carriage return between each two; empty ones are left out.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (!text.empty()) text += "\r";
    text += line;
  }
  return text;
}

}  // namespace

RunBox RunFailureBox(const RunEnd& end) {
  const std::exception& failure = *end.failure;
  const std::string notMadeSure = end.notMadeSure ? ResultsNotMadeSureText(*end.notMadeSure) : std::string();
  if (const auto* stop = dynamic_cast<const RunStop*>(&failure))
    return {Joined({stop->what(), end.partial ? kPartialResultsNote : "", notMadeSure}), stop->title()};

  int number = kErrInternal;
  std::string description = failure.what();
  if (const auto* e = dynamic_cast<const platform::PlatformError*>(&failure)) {
    number = e->number();
    description = e->description();
  } else if (dynamic_cast<const std::bad_alloc*>(&failure)) {
    number = platform::kErrOutOfMemory;
    description = platform::ErrorDescription(number);
  }
  const auto* commit = dynamic_cast<const resultfiles::CommitError*>(&failure);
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
  const std::string note = ResultFilesNote(failure, end.partial, end.earlierResults);

  if (!end.heading.empty())
    return {Joined({end.heading, platform::ErrorNumberText(number, description), place, end.cause, note, notMadeSure}),
            kRunErrorTitle};
  // The platform's text leads. A description that says more follows the file; one that
  // begins with that text (a refusal that explains itself) leads in its place.
  const std::string own = platform::ErrorDescription(number);
  std::string lead = ErrorMessageText(number);
  std::string more;
  if (description != own) {
    if (!own.empty() && description.rfind(own + "\r", 0) == 0)
      lead = description;
    else
      more = description;
  }
  return {Joined({lead, place, more, end.cause, note, notMadeSure}), "エラー"};
}

RunBox ShowRunFailure(const RunEnd& end) {
  RunBox box = RunFailureBox(end);
  platform::UI().MessageBox(box.text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, box.title);
  return box;
}

bool EarlierResultsExist(const std::vector<std::string>& paths) {
  return std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return platform::FileExists(p); });
}

std::optional<resultfiles::CommitError> CommitRunResults(const std::function<void()>& commit) {
  try {
    commit();
  } catch (const resultfiles::CommitError& e) {
    if (e.state() != State::InPlace) throw;
    return e;
  }
  return std::nullopt;
}

std::string ResultsNotMadeSureText(const resultfiles::CommitError& inPlace) {
  return std::string(kResultsNotMadeSureNote) + "\rフォルダ：" + inPlace.folder();
}

void ShowResultsNotMadeSure(const resultfiles::CommitError& inPlace) {
  platform::UI().MessageBox(ResultsNotMadeSureText(inPlace), platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                            {});
}

}  // namespace model
