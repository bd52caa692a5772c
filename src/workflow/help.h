#pragma once
// Help texts and the Help menu's actions that need no window.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace workflow {

// This program's own support addresses.
inline constexpr const char* kSupportWebPage = "https://vardelo2.example.org/support";
inline constexpr const char* kSupportMailAddress = "support@vardelo2.example.org";
// When the desktop has no program to open a web page or a new mail, the user is told so
// with the address, instead of nothing happening.
inline constexpr const char* kNoWebBrowser =
    "Ｗｅｂページを開くプログラムが見つかりません。次のアドレスをブラウザで開いてください。";
inline constexpr const char* kNoMailProgram =
    "メ－ルを作成するプログラムが見つかりません。次のアドレスにメ－ルをお送りください。";
inline constexpr const char* kHelpNotSupported = "この機能は、現在サポ－トされておりません。";

// Lines joined by single carriage returns; an empty line makes a blank line.
std::string JoinHelpLines(std::initializer_list<std::string_view> lines);
std::string JoinHelpLines(const std::vector<std::string>& lines);

// Every window's help text: OK only, no icon, no title of its own.
void HelpMessageBox(std::initializer_list<std::string_view> lines);
void HelpMessageBox(const std::vector<std::string>& lines);

// "ヘルプ" of the main window.
void ShowHelpNotSupported();
// "プログラムサポ－トWebペ－ジ" and "お問い合わせ": handed to the platform's document opener.
void OpenSupportWebPage();
void OpenSupportMail();

}  // namespace workflow
