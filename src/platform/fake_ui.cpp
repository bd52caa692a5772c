#include "platform/fake_ui.h"

#include "platform/errors.h"
#include "platform/textfile.h"

namespace platform {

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

ScopedFakeUI::ScopedFakeUI() : previous_(&UI()) { SetUI(&fake_); }
ScopedFakeUI::~ScopedFakeUI() { SetUI(previous_); }

}  // namespace platform
