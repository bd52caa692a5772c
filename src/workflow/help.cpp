#include "workflow/help.h"

#include "platform/ui.h"

namespace workflow {
namespace {
template <class Range>
std::string Join(const Range& lines) {
  std::string text;
  bool first = true;
  for (const auto& line : lines) {
    if (!first) text += '\r';
    text += line;
    first = false;
  }
  return text;
}

void ShowHelp(const std::string& text) {
  platform::UI().MessageBox(text, platform::MsgButtons::OK, platform::MsgIcon::None, {});
}
}  // namespace

std::string JoinHelpLines(std::initializer_list<std::string_view> lines) { return Join(lines); }
std::string JoinHelpLines(const std::vector<std::string>& lines) { return Join(lines); }

void HelpMessageBox(std::initializer_list<std::string_view> lines) { ShowHelp(JoinHelpLines(lines)); }
void HelpMessageBox(const std::vector<std::string>& lines) { ShowHelp(JoinHelpLines(lines)); }

void ShowHelpNotSupported() { HelpMessageBox({kHelpNotSupported}); }

void OpenSupportWebPage() {
  if (!platform::UI().OpenDocument(kSupportWebPage))
    platform::UI().MessageBox(std::string(kNoWebBrowser) + "\r\r" + kSupportWebPage, platform::MsgButtons::OK,
                              platform::MsgIcon::Exclamation);
}

void OpenSupportMail() {
  if (!platform::UI().OpenDocument(std::string("mailto:") + kSupportMailAddress))
    platform::UI().MessageBox(std::string(kNoMailProgram) + "\r\r" + kSupportMailAddress, platform::MsgButtons::OK,
                              platform::MsgIcon::Exclamation);
}

}  // namespace workflow
