#pragma once
// The shared error boxes.
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "resultfiles/commit_error.h"

namespace model {

// The last line of a run's failure box: what became of the result files.
inline constexpr const char* kPartialResultsNote = "この解析の結果ファイルには、中止までの結果が保存されています。";
// Only where the run had earlier results (RunEnd::earlierResults).
inline constexpr const char* kEarlierResultsKeptNote = "前回の結果ファイルはそのまま残っています。";
// When every new file was put in place but that could not be made sure on the disk.
inline constexpr const char* kNewFilesInPlaceNote = "新しいファイルは、すべて置き換えられています。";
// When an earlier file could not be put back; the files that hold them follow, a line each.
inline constexpr const char* kEarlierFilesNotBackNote =
    "前のファイルの一部を元に戻せませんでした。前の内容は「←」の右のファイルに残っています。";
// When a set stopped half way and the next use of its folder completes it; its files follow.
inline constexpr const char* kPendingFilesNote =
    "書き込みが途中で止まりました。次にこのフォルダを使うときに、次のファイルをすべて新しい内容にそろえます。";
// When a set stopped half way and could not be wholly put back either: the next use of its
// folder puts every earlier file back; its files follow.
inline constexpr const char* kUndoingFilesNote =
    "書き込みが途中で止まり、前の内容に戻す途中でも止まりました。次にこのフォルダを使うときに、次のファイルをすべて前の"
    "内容に戻します。";
// When a run (the first) or a save (the second) was refused over a set that an earlier
// commit left unsettled: nothing was written, and that set's folder and files, which may be
// partly new and partly earlier, follow.
inline constexpr const char* kUnsettledRunNote =
    "この解析では、ファイルを何も書き込んでいません。次のファイルは、前回の書き込みがまだ仕上がっていません。";
inline constexpr const char* kUnsettledSaveNote =
    "ファイルを何も書き込んでいません。次のファイルは、前回の書き込みがまだ仕上がっていません。";
// The same when the unsettled set's files are not known (a damaged journal names none): only
// its folder follows.
inline constexpr const char* kUnsettledRunFolderNote =
    "この解析では、ファイルを何も書き込んでいません。"
    "このフォルダには、前回の書き込みがまだ仕上がっていないファイルがあります。";
inline constexpr const char* kUnsettledSaveFolderNote =
    "ファイルを何も書き込んでいません。このフォルダには、前回の書き込みがまだ仕上がっていないファイルがあります。";
// When a run's files are all in place but the disk could not be made sure of; the folder follows.
inline constexpr const char* kResultsNotMadeSureNote =
    "結果ファイルはすべて書き込みましたが、ディスクへの書き込みを確かめられませんでした。";

// ---------------------------------------------------------------- the runs' boxes

// A run's own stop (a solver that does not converge, an element without area): its message
// is the whole box, under its own title.
class RunStop : public std::runtime_error {
 public:
  RunStop(const std::string& message, std::string title) : std::runtime_error(message), title_(std::move(title)) {}
  const std::string& title() const noexcept { return title_; }

 private:
  std::string title_;
};

// What a run's failure box tells.
struct RunEnd {
  // The run's heading ("温度解析を中止しました。"): a run that has one leads its box with it,
  // then the error-number lines; one that has none leads with the platform's text of the
  // failure, then its file and what it says.
  std::string heading;
  // What ended the run: a RunStop, a platform::PlatformError (a FileError names its file, a
  // CommitError says what the commit of the set left), memory running out, or anything else
  // (an internal error, its text the description).
  const std::exception* failure = nullptr;
  // The failure was one of the computation and the run's results so far were put in place.
  bool partial = false;
  // Those results are in place but could not be made sure of on the disk.
  const resultfiles::CommitError* notMadeSure = nullptr;
  // The line that places a failure that names no file (the input being read, the step).
  std::string where;
  // What the run could tell of the cause, a line of its own.
  std::string cause;
  // A missing input is told in the file-error box ("ファイルが見つかりません。" and its file).
  bool missingFileBox = false;
  // Some of the run's result files were there when it started (EarlierResultsExist): only
  // then does a run that wrote nothing say that its earlier results are kept.
  bool earlierResults = false;
};

struct RunBox {
  std::string text;
  std::string title;
  bool missingFile = false;  // the file-error box of a missing input
};

// The box of a run's failure: what ended the run, where, and what became of its result files.
RunBox RunFailureBox(const RunEnd& end);
// Shows that box (exclamation icon) and returns it.
RunBox ShowRunFailure(const RunEnd& end);

// Whether any of a run's result files (paths, whatever the case of their names on disk) is
// there: a run works it out at its start, for RunEnd::earlierResults.
bool EarlierResultsExist(const std::vector<std::string>& paths);

// Puts a run's result set in place (commit does it). A set wholly in place whose durability
// could not be made sure of is the run's result all the same: that failure is returned, for
// the run to tell, instead of raised. Every other failure of the commit is raised.
std::optional<resultfiles::CommitError> CommitRunResults(const std::function<void()>& commit);
// The text and the box that tell of such a set, naming its folder.
std::string ResultsNotMadeSureText(const resultfiles::CommitError& inPlace);
void ShowResultsNotMadeSure(const resultfiles::CommitError& inPlace);

// The platform's text for an error number, or "コード<n>のエラーが発生しました" when it has
// none (the code being the failure being handled, when the caller passes one, else number).
std::string ErrorMessageText(int number, int handledFailure = -1);

// An error box for an error number: the platform's text for it (or "コード<n>のエラーが
// 発生しました" when it has none), exclamation icon, the title or "エラー". The code in that
// fallback text is the failure being handled, when the caller passes one, else number.
void ShowErrorMessage(int number, const std::string& title, int handledFailure = -1);
// The same box for a failure, followed by the line that names its file (when it concerns
// one) and by note (when given).
void ShowErrorMessage(const platform::PlatformError& error, const std::string& title, const std::string& note = {});

// The box of a procedure's own failure handler: "Error Number =  <n>", a carriage return
// and the description; exclamation icon, no title of its own.
void ErrorNumberBox(int number, const std::string& description);
// The same box for a failure; one met on a file names it on a line of its own after the
// description ("ファイル：<path>"), so that a write that fails says which file it was.
void ErrorNumberBox(const platform::PlatformError& error);

// Runs a procedure's steps under the ErrorNumberBox handler: a failure ends the steps,
// is shown, and does not reach the caller (memory exhausted is shown as failure 7).
// Returns false when a failure was shown.
template <class F>
bool WithErrorNumberBox(F&& steps);

}  // namespace model

#include <new>

#include "platform/errors.h"

namespace model {
template <class F>
bool WithErrorNumberBox(F&& steps) {
  try {
    steps();
    return true;
  } catch (const platform::PlatformError& e) {
    ErrorNumberBox(e);
  } catch (const std::bad_alloc&) {
    ErrorNumberBox(platform::kErrOutOfMemory, platform::ErrorDescription(platform::kErrOutOfMemory));
  }
  return false;
}
}  // namespace model
