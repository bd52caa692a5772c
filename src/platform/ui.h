#pragma once
// The one way the core talks to the user: message and input boxes, file dialogs, the
// progress window, letting pending events run, the busy pointer, the platform's
// document opener and program starter, and the worksheet review of a project file.
// The program installs a Qt implementation; tests install a scripted fake
// (platform/fake_ui.h).
#include <optional>
#include <string>

namespace platform {

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
// The button of a box that Enter presses when it opens, counted in the order of MsgButtons.
enum class MsgDefault { First, Second, Third };

// Title shown by a message box that has no title of its own.
inline constexpr const char* kApplicationTitle = "Vardelo2";

struct FileDialogRequest {
  bool save = false;
  std::string title;
  // The platform's filter string: "description|pattern|description|pattern...".
  std::string filter;
  // In: the filter shown first (1-based). Out: the filter the user chose in the dialog, which
  // the caller keeps for its next prompt, as the platform's dialog keeps it.
  int filterIndex = 1;
  std::string initialDirectory;
  std::string defaultExtension;  // without the dot
  std::string fileName;          // proposed name
};

// The progress window: three rows of a label above a bar. Rows are 1..3 (Label1 and
// prgCalcTime, Label2 and ProgressBar1, Label3 and ProgressBar2).
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void Show() = 0;
  virtual void Close() = 0;
  virtual bool IsShown() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetLabelText(int row, const std::string& text) = 0;
  virtual void SetLabelVisible(int row, bool visible) = 0;
  virtual void SetBarVisible(int row, bool visible) = 0;
  virtual void SetBarMaximum(int row, int maximum) = 0;
  virtual void SetBarValue(int row, int value) = 0;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // An empty title shows kApplicationTitle.
  virtual MsgResult MessageBox(const std::string& text, MsgButtons buttons = MsgButtons::OK,
                               MsgIcon icon = MsgIcon::None, const std::string& title = {}) = 0;
  // The same box with another button than the first one ready for Enter, for a question
  // whose cautious answer is not the first. Without a way to say so, the plain box.
  virtual MsgResult MessageBoxWithDefault(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                          const std::string& title, MsgDefault defaultButton) {
    (void)defaultButton;
    return MessageBox(text, buttons, icon, title);
  }
  // Returns the answer, or the empty text when cancelled (as the platform's input box does).
  virtual std::string InputBox(const std::string& prompt, const std::string& title = {},
                               const std::string& defaultAnswer = {}) = 0;
  // Returns the chosen file's full path; a cancel raises failure 32755. Either way the
  // request's filterIndex is set to the filter chosen in the dialog.
  virtual std::string FileDialog(FileDialogRequest& request) = 0;
  virtual ProgressWindow& Progress() = 0;
  virtual void DoEvents() = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  // Opens a web page or mail address with the platform's document opener; false when no
  // opener could be started.
  virtual bool OpenDocument(const std::string& target) = 0;
  // Starts a program without waiting; false when it cannot be found.
  virtual bool StartProgram(const std::string& program, const std::string& arguments) = 0;
  // Opens a project text file in the worksheet review, where the user checks and corrects
  // its values and may save them back in the file's own layout. Returns once the review
  // is shown; nothing is read back into memory. Raises 53 when the file does not exist.
  // The review belongs to the window that asks for it, as a box does.
  virtual void ReviewInWorksheet(const std::string& path) = 0;
};

// The interface in use. Until one is installed a silent default answers OK/empty and
// raises 32755 for file dialogs.
UserInterface& UI();
void SetUI(UserInterface* ui);

// Shows the busy pointer for the lifetime of the guard.
class BusyCursor {
 public:
  BusyCursor() { UI().SetBusyCursor(true); }
  ~BusyCursor() { UI().SetBusyCursor(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace platform
