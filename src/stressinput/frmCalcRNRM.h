#pragma once
// "外部拘束係数の自動計算": the restraint charts of one structure type, and RN, RM1, RM2
// interpolated from them by L/H and Ec/Er; OK hands them to a page of the restraint dialog.
#include <QWidget>
#include <array>
#include <optional>

#include "stressinput/restraint_charts_calc.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace platform {
class FlexGrid;
}  // namespace platform

class frmCalcRNRM : public QWidget {
  Q_OBJECT
 public:
  // Set by the restraint dialog's calculator buttons: the structure type (0 slab, 1 wall
  // first lift, 2 wall later lifts) and the 0-based lift page that OK fills.
  static inline int RestraintStructureType = 0;
  static inline int RestraintLiftTab = 0;

  explicit frmCalcRNRM(QWidget* owner = nullptr);

  void Form_Load();
  void cmdCalc_Click();
  void Option_Click();
  void mnuOK_Click();
  void mnuCancel_Click();
  void mnuHelp_Click();

  QLineEdit* txtLH() const { return txtLH_; }
  QLineEdit* txtEcEr() const { return txtEcEr_; }
  QLineEdit* txtRNRM(int c) const { return txtRNRM_[static_cast<std::size_t>(c)]; }
  QRadioButton* Option1() const { return Option1_; }
  QRadioButton* Option2() const { return Option2_; }
  platform::FlexGrid* MSFlexGrid1(int c) const { return MSFlexGrid1_[static_cast<std::size_t>(c)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowResults();
  QLineEdit* txtLH_ = nullptr;
  QLineEdit* txtEcEr_ = nullptr;
  QPushButton* cmdCalc_ = nullptr;
  std::array<QLineEdit*, 3> txtRNRM_{};
  QWidget* Frame3_ = nullptr;
  QRadioButton* Option1_ = nullptr;
  QRadioButton* Option2_ = nullptr;
  QTabWidget* SSTab1_ = nullptr;
  std::array<platform::FlexGrid*, 3> MSFlexGrid1_{};
  std::array<std::optional<stressinput::RestraintValue>, 3> ChartResult_{};
  bool ChartCalculated_ = false;
};
