#pragma once
// The project is a base path: the file the user chose, less its extension. This is where
// it is set: "新規作成 ", "開く " and the prompt that the workflow and result handlers run
// first, with the table of every handler's filter, and the failure trap those handlers share.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui.h"

namespace workflow {

// The filter the main window's file dialog starts with.
inline constexpr const char* kInitialFileFilter = "デ－タ(*.dat)|*.dat|テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*";
inline constexpr const char* kDefaultFileExtension = "dat";
inline constexpr const char* kPromptTitle = "ファイル名を入力してください。";
inline constexpr const char* kNewFileTitle = "新規ファイルのファイル名を入力してください。";
inline constexpr const char* kFileErrorTitle = "ファイルエラ－";
inline constexpr const char* kChooseFileMessage = "ファイルを選んでください。";
inline constexpr const char* kFileNotFoundMessage = "ファイルが見つかりません。";

// How a prompting handler traps its failures.
enum class PromptTrap {
  FileErrorHandler,  // see RunWithFileErrorHandler; a cancelled dialog comes back
  ErrorNumberBox,    // the failure leaves the prompt and the handler shows the error-number box
};

struct PromptRow {
  std::string_view item;       // the handler's menu item (or procedure) name
  std::string_view extension;  // the filter's extension; empty: the dialog keeps its filter
  int cut;                     // length of ".ext" the handler expects (4, or 3 for two letters)
  bool closingParenthesis;     // some filters lack the ")" in their description
  bool save;                   // a save dialog instead of an open dialog
  bool keepsDataFileName;      // the save prompts leave DataFileName as it was
  PromptTrap trap;
};

// Every prompting handler of the main window.
std::span<const PromptRow> PromptTable();
// The row of a handler; a name missing from the table is a programming error (std::logic_error).
const PromptRow& PromptFor(std::string_view item);

// "デ－タ(*.ext)|*.ext" (or without the ")"); empty when the row sets no filter.
std::string PromptFilter(const PromptRow& row);

// The base path of a chosen file: the name less its extension. The extension actually
// chosen is removed, whatever length the handler expected (a fixed count of characters
// would cut "abc.cm" to "ab" where a three-letter extension is expected); a name without an
// extension is the base path itself. For a file that matches the handler's filter this is
// the same as cutting the row's `cut` characters.
std::string BasePathOf(const std::string& chosen);

// The main window's one file dialog: what persists between prompts.
struct FileDialogState {
  std::string filter = kInitialFileFilter;
  std::string defaultExtension = kDefaultFileExtension;
  int filterIndex = 1;  // the filter last chosen in the dialog
};
// The main window's dialog (one per process); tests reset it.
FileDialogState& MainFileDialog();
void ResetMainFileDialog();

// Shows the file dialog; a cancel is answered with "ファイルを選んでください。" and the dialog
// comes back until a file is chosen (the file-error trap resumes at the dialog).
std::string ShowFileDialogUntilChosen(platform::FileDialogRequest& request);

// The conditional prompt of a handler: nothing when BasePath is already set; otherwise the
// dialog with the handler's filter, then DataFileName and BasePath from the chosen file.
void ProjectFilePrompt(std::string_view item, FileDialogState& dialog = MainFileDialog());

// The failure trap of a prompting handler: 53 shows "ファイルが見つかりません。", 32755 (a
// cancel that did not come from ShowFileDialogUntilChosen) shows "ファイルを選んでください。",
// both with the exclamation icon and the title "ファイルエラ－"; any other platform failure
// (a short or malformed file) ends the handler with the error-number box. Returns false
// when the steps ended on a failure.
bool RunWithFileErrorHandler(const std::function<void()>& steps);

// "新規作成 ": always asks for a (save) file name, sets the base path, enables the thermal
// mesh item and restores the capacities and view defaults. Reads and writes no file.
void FileNew(FileDialogState& dialog = MainFileDialog());
// "開く ": always asks for a file, sets the base path and enables every step item of the
// thermal, FEM crack-width, CP and hybrid chains. Reads no file.
void FileOpen(FileDialogState& dialog = MainFileDialog());

}  // namespace workflow
