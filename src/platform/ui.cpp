#include "platform/ui.h"

#include "platform/errors.h"

namespace platform {
namespace {
// A progress window that shows nothing.
class NoProgress : public ProgressWindow {
 public:
  void Show() override {}
  void Close() override {}
  bool IsShown() const override { return false; }
  void SetCaption(const std::string&) override {}
  void SetLabelText(int, const std::string&) override {}
  void SetLabelVisible(int, bool) override {}
  void SetBarVisible(int, bool) override {}
  void SetBarMaximum(int, int) override {}
  void SetBarValue(int, int) override {}
};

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
  NoProgress progress_;
};

SilentUI& Silent() {
  static SilentUI s;
  return s;
}
UserInterface* g_ui = nullptr;
}  // namespace

UserInterface& UI() { return g_ui ? *g_ui : Silent(); }
void SetUI(UserInterface* ui) { g_ui = ui; }

}  // namespace platform
