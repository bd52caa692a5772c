#pragma once
// "外部拘束係数の入力": RN, RM1 and RM2 of every lift, typed or taken from the chart
// calculator; OK checks them and writes the restraint files of the current method.
#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;
class QTabWidget;

class frmRNRM : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPages = 10;

  explicit frmRNRM(QWidget* owner = nullptr);
  // Opens the dialog without waiting; a region of more lifts than pages is refused with a
  // message and nothing opens (nullptr).
  static frmRNRM* Open(QWidget* owner);

  void Form_Load();
  void cmdCalcR_Click(int index);
  void cmdOK_Click();
  void cmdCancel_Click();
  void mnuHelp_Click();

  QTabWidget* SSTab1() const { return SSTab1_; }
  QLineEdit* txtRN(int page) const { return txtRN_[static_cast<std::size_t>(page)]; }
  QLineEdit* txtRM1(int page) const { return txtRM1_[static_cast<std::size_t>(page)]; }
  QLineEdit* txtRM2(int page) const { return txtRM2_[static_cast<std::size_t>(page)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EnterFrom(QLineEdit* box);
  QTabWidget* SSTab1_ = nullptr;
  std::array<QLineEdit*, kPages> txtRN_{}, txtRM1_{}, txtRM2_{};
  QPushButton* cmdOK_ = nullptr;
};
