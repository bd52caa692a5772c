#pragma once
// The shared error boxes.
#include <exception>
#include <string>

namespace platform {
class PlatformError;
}

namespace model {

// The last line of a run's failure box: what became of the result files.
inline constexpr const char* kPartialResultsNote = "この解析の結果ファイルには、中止までの結果が保存されています。";
inline constexpr const char* kEarlierResultsKeptNote = "前回の結果ファイルはそのまま残っています。";
// When every new file was put in place but that could not be made sure on the disk.
inline constexpr const char* kNewResultsInPlaceNote = "この解析の新しい結果ファイルは、すべて置き換えられています。";
inline constexpr const char* kNewFilesInPlaceNote = "新しいファイルは、すべて置き換えられています。";
// When an earlier file could not be put back; the files that hold them follow, a line each.
inline constexpr const char* kEarlierFilesNotBackNote =
    "前のファイルの一部を元に戻せませんでした。前の内容は「←」の右のファイルに残っています。";

// The note of a failure box on what became of the files a failed action was putting in
// place: for a run (results), partial when the run's results so far were to be kept.
std::string ResultFilesNote(const std::exception& failure, bool partial);
// The same for any other set of files: empty unless the failure came after the set had
// begun to replace the earlier files.
std::string CommitNote(const std::exception& failure);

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
