#pragma once
// The Qt implementation of the user-interaction interface. Its boxes are parented to the
// window that asks and are safe against that window being deleted while they are open:
// the box goes with it and answers as if closed (its Esc answer; a file dialog cancelled).
#include <QPointer>
#include <memory>

#include "platform/ui.h"
#include "platform/worksheet.h"

class QUrl;
class QWidget;
class frmCalc;

namespace platform {

class QtUI : public UserInterface {
 public:
  // writeBack: how the worksheet review saves a project file (the program's writer).
  explicit QtUI(WholeFileWriter writeBack);
  ~QtUI() override;
  MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) override;
  MsgResult MessageBoxWithDefault(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                                  MsgDefault defaultButton) override;
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultAnswer) override;
  std::string FileDialog(FileDialogRequest& request) override;
  ProgressWindow& Progress() override;
  void DoEvents() override;
  void SetBusyCursor(bool busy) override;
  bool OpenDocument(const std::string& target) override;
  bool StartProgram(const std::string& program, const std::string& arguments) override;
  void ReviewInWorksheet(const std::string& path) override;

  // Parent of the boxes when no window of the program is there to ask (see AskingWindow).
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* Asker() const;

  WholeFileWriter writeBack_;
  QPointer<QWidget> parent_;
  // Made with the main window as its parent, so that it stays above it while a run asks
  // questions; owned by that window, or by this object when there is none.
  QPointer<frmCalc> progress_;
  int busyDepth_ = 0;
};

// Converts the platform's "description|pattern|..." filter into Qt's "description (pattern);;...".
std::string ConvertFilter(const std::string& filter);

// The URL the document opener gets: a web address or mail address as it stands (a
// scheme of two letters or more), a local path as a file URL, made absolute.
QUrl DocumentUrl(const std::string& target);

}  // namespace platform
