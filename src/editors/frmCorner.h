#pragma once
// "コ－ナ－座標の入力": the four corners of every block, one grid per block on ten tabs.
// Its OK stores them in the block-corner file and opens the block picture; Cancel goes
// back to the block count.
#include <QWidget>
#include <array>

class QTabWidget;

namespace platform {
class FlexGrid;
class GridCellEditor;
}  // namespace platform

class frmCorner : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTabs = 10;

  explicit frmCorner(QWidget* owner = nullptr);

  void Form_Load();
  // The block dialog has confirmed a count while this dialog is open: a different count
  // prepares the tabs and the corner table for it anew.
  void BlockCountChanged();
  void cmdOK_Click();
  void cmdCancel_Click();
  void mnuHelp_Click();
  // The commit of tab i's edit box.
  void txtForEdit_LostFocus(int index, int row, int col, const QString& text);

  platform::FlexGrid* grid(int index) const { return grids_[static_cast<std::size_t>(index)]; }
  platform::GridCellEditor* cellEditor(int index) const { return editors_[static_cast<std::size_t>(index)]; }

 private:
  QWidget* owner_;
  QTabWidget* SSTab1_ = nullptr;
  std::array<platform::FlexGrid*, kTabs> grids_{};
  std::array<platform::GridCellEditor*, kTabs> editors_{};
  // The block count the tabs and BlockCornerPoint were prepared for.
  int loadedBlocks_ = 0;
};
