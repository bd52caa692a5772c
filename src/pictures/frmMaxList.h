#pragma once
// The all-period maxima of the picture shown, one row per node with the age of each
// extreme; the current cell stands on the most critical node. "分布の表示" draws the map of
// the maxima on the picture window the list was filled from.
#include <QMainWindow>
#include <QPointer>
#include <string>

class Pic;
class QPushButton;

namespace platform {
class FlexGrid;
}  // namespace platform

class frmMaxList : public QMainWindow {
  Q_OBJECT
 public:
  frmMaxList(Pic* picture, QWidget* owner = nullptr);

  // The list of `picture`: the open one is brought to the front, or filled anew when it
  // was filled from another load of the picture window.
  static frmMaxList* Show(Pic* picture);

  void Form_Load();
  void cmdDraw_Click();
  void cmdCancel_Click();
  void mnuEnd_Click();
  void mnuHelp_Click();

  platform::FlexGrid* grid() const { return MSFlexGrid1_; }
  // The node whose row holds the current cell (0: none beat the start value).
  int extremeNode() const { return extremeNode_; }

 private:
  QPointer<Pic> picture_;
  long long filledFrom_ = 0;  // the picture window's load the rows come from
  std::string shownMode_;
  int extremeNode_ = 0;
  platform::FlexGrid* MSFlexGrid1_ = nullptr;
  QPushButton* cmdDraw_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};
