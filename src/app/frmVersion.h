#pragma once
// The about box.
#include <QDialog>

class frmVersion : public QDialog {
  Q_OBJECT
 public:
  // The program's name and version as the box shows them; the splash shows the same.
  static constexpr const char* kProgramName = "Vardelo2";
  static constexpr const char* kVersion = "Ver. 1.20";

  explicit frmVersion(QWidget* parent = nullptr);

 private:
  void cmdOK_Click();
};
