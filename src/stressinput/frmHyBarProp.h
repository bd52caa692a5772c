#pragma once
// "ﾊｲﾌﾞﾘｯﾄﾞ法での鉄筋材料ﾊﾟﾗﾒｰﾀの設定": six steel and bond parameters per pair of bar numbers
// (section B of ".par"), opened from the hybrid control dialog or the CP mesh window.
#include <QWidget>

class QLabel;

namespace platform {
class FlexGrid;
class GridCellEditor;
}  // namespace platform

class frmHyBarProp : public QWidget {
  Q_OBJECT
 public:
  explicit frmHyBarProp(QWidget* owner = nullptr);
  // Opens the dialog (or brings the open one to the front) without waiting.
  static frmHyBarProp* Open(QWidget* owner);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();
  // "鉄筋番号-確認画面": the bars with their numbers in the node picker.
  void Command1_Click();

  platform::FlexGrid* grid() const { return MSFlexGrid1_; }
  platform::GridCellEditor* cellEditor() const { return editor_; }

 private:
  QLabel* Label5_ = nullptr;
  platform::FlexGrid* MSFlexGrid1_ = nullptr;
  platform::GridCellEditor* editor_ = nullptr;
};
