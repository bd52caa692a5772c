#include "model/errorbox.h"

#include "platform/errors.h"
#include "platform/ui.h"

namespace model {
namespace {
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

void Show(const std::string& text, const std::string& title) {
  platform::UI().MessageBox(text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                            title.empty() ? std::string("エラー") : title);
}
}  // namespace

std::string ErrorMessageText(int number, int handledFailure) {
  std::string text = Trim(platform::ErrorDescription(number));
  if (text.empty())
    text = "コード" + std::to_string(handledFailure >= 0 ? handledFailure : number) + "のエラーが発生しました";
  return text;
}

void ShowErrorMessage(int number, const std::string& title, int handledFailure) {
  Show(ErrorMessageText(number, handledFailure), title);
}

void ShowErrorMessage(const platform::PlatformError& error, const std::string& title, const std::string& note) {
  std::string text = ErrorMessageText(error.number(), -1);
  const std::string file = platform::FileLineOf(error);
  if (!file.empty()) text += "\r" + file;
  if (!note.empty()) text += "\r" + note;
  Show(text, title);
}

void ErrorNumberBox(int number, const std::string& description) {
  platform::UI().MessageBox(platform::ErrorNumberText(number, description), platform::MsgButtons::OK,
                            platform::MsgIcon::Exclamation, {});
}

void ErrorNumberBox(const platform::PlatformError& error) { ErrorNumberBox(error.number(), error.description()); }

}  // namespace model
