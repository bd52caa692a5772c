#pragma once
// "解析ステップの設定": the analysis end date and the step pattern. Each pattern button
// builds the step table and shows the step list; "マニュアル設定" opens the manual
// increment table instead. The end date is saved in the project whenever the dialog closes.
#include <QWidget>
#include <array>
#include <string>

#include "platform/dates.h"

class QDateEdit;
class QLabel;
class QPushButton;

class frmStep : public QWidget {
  Q_OBJECT
 public:
  // `owner` is the window the chain's dialogs belong to (the main window).
  explicit frmStep(QWidget* owner = nullptr);

  // The end date the picker holds (with the time of day the saved date carried).
  platform::DateTime EndDate() const;
  // The end date a build takes: the open dialog's, or else the one saved at its last close.
  // False, with a message, when there is none.
  static bool EndDateForBuild(platform::DateTime& out);

  void Form_Load();
  void cmdAuto_Click(int index);
  void Command1_Click();
  void cmdManual_Click();
  void cmdCancel_Click();
  void Form_Unload();
  void mnuHelp_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The end-date check and a project check shared by the three build buttons.
  bool MayBuild();
  void Build(int stepMode);

  QWidget* owner_;
  std::array<QLabel*, 11> lblLiftNo_{};  // 1..10
  std::array<QLabel*, 11> lblData_{};    // 1..10
  QDateEdit* DTPicker1_ = nullptr;
  std::array<QPushButton*, 3> cmdAuto_{};
  std::array<QLabel*, 3> lblMaxInterval_{};
  QPushButton* Command1_ = nullptr;
  QPushButton* cmdManual_ = nullptr;
  // The time of day of the saved end date; the picker shows the date only.
  double endTime_ = 0;
  // The project the dialog was opened for: its end date is saved there.
  std::string basePath_;
  bool unloaded_ = false;
};
