#pragma once
// The user interface of the developer tools: message boxes go to standard error (answered
// OK), input boxes take their default answer, file dialogs are cancelled and the progress
// window is kept in memory only.
#include <cstdio>
#include <string>

#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/ui.h"

namespace tools {

class ConsoleUI : public platform::UserInterface {
 public:
  platform::MsgResult MessageBox(const std::string& text, platform::MsgButtons, platform::MsgIcon,
                                 const std::string& title) override {
    std::string shown = text;
    for (char& c : shown)
      if (c == '\r') c = '\n';
    std::fprintf(stderr, "[%s] %s\n", title.empty() ? platform::kApplicationTitle : title.c_str(), shown.c_str());
    return platform::MsgResult::OK;
  }
  std::string InputBox(const std::string&, const std::string&, const std::string& answer) override { return answer; }
  std::string FileDialog(platform::FileDialogRequest&) override { platform::Raise(platform::kErrFileDialogCancelled); }
  platform::ProgressWindow& Progress() override { return progress_; }
  void DoEvents() override {}
  void SetBusyCursor(bool) override {}
  bool OpenDocument(const std::string&) override { return false; }
  bool StartProgram(const std::string&, const std::string&) override { return false; }
  void ReviewInWorksheet(const std::string&) override {}

 private:
  platform::FakeProgress progress_;
};

}  // namespace tools
