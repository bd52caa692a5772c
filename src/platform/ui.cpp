#include "platform/ui.h"

#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"

namespace platform {
namespace {
class SilentUI : public UserInterface {
 public:
  MsgResult MessageBox(const std::string&, MsgButtons b, MsgIcon, const std::string&) override {
    return FirstButton(b);
  }
  std::string InputBox(const std::string&, const std::string&, const std::string& def) override { return def; }
  std::string FileDialog(FileDialogRequest&) override { Raise(kErrFileDialogCancelled); }
  ProgressWindow& Progress() override { return progress_; }
  void DoEvents() override {}
  void SetBusyCursor(bool) override {}
  bool OpenDocument(const std::string&) override { return false; }
  bool StartProgram(const std::string&, const std::string&) override { return false; }
  void ReviewInWorksheet(const std::string&) override {}
  static MsgResult FirstButton(MsgButtons b) {
    switch (b) {
      case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
      case MsgButtons::YesNo:
      case MsgButtons::YesNoCancel: return MsgResult::Yes;
      case MsgButtons::RetryCancel: return MsgResult::Retry;
      default: return MsgResult::OK;
    }
  }

 private:
  FakeProgress progress_;
};

SilentUI& Silent() {
  static SilentUI s;
  return s;
}
UserInterface* g_ui = nullptr;
}  // namespace

UserInterface& UI() { return g_ui ? *g_ui : Silent(); }
void SetUI(UserInterface* ui) { g_ui = ui; }

MsgResult FakeUI::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
  messages.push_back({text, buttons, icon, title});
  if (!messageAnswers.empty()) {
    MsgResult r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
  }
  switch (buttons) {
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
    default: return MsgResult::OK;
  }
}

MsgResult FakeUI::MessageBoxWithDefault(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                        const std::string& title, MsgDefault defaultButton) {
  const MsgResult answer = MessageBox(text, buttons, icon, title);
  if (!messages.empty()) messages.back().defaultButton = defaultButton;
  return answer;
}

std::string FakeUI::InputBox(const std::string& prompt, const std::string& title, const std::string& def) {
  inputPrompts.push_back(prompt);
  inputTitles.push_back(title);
  inputDefaults.push_back(def);
  if (inputAnswers.empty()) return def;
  std::string a = inputAnswers.front();
  inputAnswers.pop_front();
  return a;
}

std::string FakeUI::FileDialog(FileDialogRequest& request) {
  fileRequests.push_back(request);
  if (!fileFilterChoices.empty()) {
    request.filterIndex = fileFilterChoices.front();
    fileFilterChoices.pop_front();
  }
  if (fileAnswers.empty()) Raise(kErrFileDialogCancelled);
  std::string a = fileAnswers.front();
  fileAnswers.pop_front();
  if (a.empty()) Raise(kErrFileDialogCancelled);
  return a;
}

bool FakeUI::StartProgram(const std::string& program, const std::string& arguments) {
  startedPrograms.push_back(arguments.empty() ? program : program + " " + arguments);
  return programsFound;
}

void FakeUI::ReviewInWorksheet(const std::string& path) {
  if (!FileExists(path)) Raise(kErrFileNotFound);
  reviewedFiles.push_back(path);
}

ScopedFakeUI::ScopedFakeUI() : previous_(g_ui) { SetUI(&fake_); }
ScopedFakeUI::~ScopedFakeUI() { SetUI(previous_); }

}  // namespace platform
