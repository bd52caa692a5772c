#pragma once
// A scripted user for tests: records everything shown and answers from queues.
#include <deque>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace platform {

struct ShownMessage {
  std::string text;
  MsgButtons buttons;
  MsgIcon icon;
  std::string title;
  MsgDefault defaultButton = MsgDefault::First;
};

class FakeProgress : public ProgressWindow {
 public:
  void Show() override {
    shown = true;
    ++showCount;
  }
  void Close() override {
    shown = false;
    ++closeCount;
  }
  bool IsShown() const override { return shown; }
  void SetCaption(const std::string& c) override { caption = c; }
  void SetLabelText(int row, const std::string& t) override {
    label[Row(row)] = t;
    labelHistory.push_back(t);
  }
  void SetLabelVisible(int row, bool v) override { labelVisible[Row(row)] = v; }
  void SetBarVisible(int row, bool v) override { barVisible[Row(row)] = v; }
  void SetBarMaximum(int row, int m) override { barMax[Row(row)] = m; }
  void SetBarValue(int row, int v) override {
    barValue[Row(row)] = v;
    ++barUpdates;
  }

  bool shown = false;
  int showCount = 0, closeCount = 0, barUpdates = 0;
  std::string caption = "計算中";
  std::string label[4] = {"", "Time Step", "Element No.", "Equation"};
  bool labelVisible[4] = {true, true, true, true};
  bool barVisible[4] = {true, true, true, true};
  int barMax[4] = {100, 100, 100, 100};
  int barValue[4] = {0, 0, 0, 0};
  std::vector<std::string> labelHistory;

 private:
  static int Row(int r) { return (r >= 1 && r <= 3) ? r : 0; }
};

class FakeUI : public UserInterface {
 public:
  MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) override;
  // Recorded as a plain box (through MessageBox, so that a hooked fake sees it too) with
  // its default button.
  MsgResult MessageBoxWithDefault(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                                  MsgDefault defaultButton) override;
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& def) override;
  std::string FileDialog(FileDialogRequest& request) override;
  ProgressWindow& Progress() override { return progress; }
  void DoEvents() override { ++doEventsCount; }
  void SetBusyCursor(bool busy) override { busyCursor = busy; }
  bool OpenDocument(const std::string& target) override {
    openedDocuments.push_back(target);
    return documentOpenerFound;
  }
  bool StartProgram(const std::string& program, const std::string& arguments) override;
  // Records the file; a missing file raises 53 as the real review does.
  void ReviewInWorksheet(const std::string& path) override;

  // Answers, consumed in order; when a queue is empty: OK (or the first button), the
  // default answer, and a cancelled file dialog.
  std::deque<MsgResult> messageAnswers;
  std::deque<std::string> inputAnswers;
  std::deque<std::string> fileAnswers;  // "" = cancel
  bool programsFound = true;
  bool documentOpenerFound = true;
  // The filter the user picks in each file dialog (1-based); none: the one shown.
  std::deque<int> fileFilterChoices;

  std::vector<ShownMessage> messages;
  std::vector<std::string> inputPrompts;
  std::vector<std::string> inputTitles;    // as given (empty: the application's title)
  std::vector<std::string> inputDefaults;  // the default answers offered
  std::vector<FileDialogRequest> fileRequests;
  std::vector<std::string> openedDocuments;
  std::vector<std::string> startedPrograms;
  std::vector<std::string> reviewedFiles;
  FakeProgress progress;
  int doEventsCount = 0;
  bool busyCursor = false;
};

// Installs a fake for the lifetime of the guard, restoring the previous interface.
class ScopedFakeUI {
 public:
  ScopedFakeUI();
  ~ScopedFakeUI();
  FakeUI* operator->() { return &fake_; }
  FakeUI& operator*() { return fake_; }

 private:
  FakeUI fake_;
  UserInterface* previous_;
};

}  // namespace platform
