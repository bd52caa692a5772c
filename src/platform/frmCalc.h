#pragma once
// The progress window of long runs: caption "計算中", three labelled bars, no buttons.
#include <QDialog>

#include "platform/ui.h"

class QLabel;
class QProgressBar;

class frmCalc : public QDialog, public platform::ProgressWindow {
  Q_OBJECT
 public:
  explicit frmCalc(QWidget* parent = nullptr);

  void Show() override;
  void Close() override;
  bool IsShown() const override;
  void SetCaption(const std::string& caption) override;
  void SetLabelText(int row, const std::string& text) override;
  void SetLabelVisible(int row, bool visible) override;
  void SetBarVisible(int row, bool visible) override;
  void SetBarMaximum(int row, int maximum) override;
  void SetBarValue(int row, int value) override;

  QLabel* label(int row) const;
  QProgressBar* bar(int row) const;

 protected:
  // The window has no buttons and answers no key: Escape must not hide it mid-run.
  void reject() override {}

 private:
  void Form_Load();
  QLabel* labels_[3] = {};
  QProgressBar* bars_[3] = {};
};
