#pragma once
// "ﾊｲﾌﾞﾘｯﾄﾞ法用ﾃﾞｰﾀ設定": the hybrid method's control values and a Poisson's ratio per pair of
// lift numbers (section A of ".par"). "鉄筋別材料ﾊﾟﾗﾒｰﾀ" saves and opens the rebar dialog
// beside it.
#include <QWidget>
#include <array>

class QLineEdit;
class QLabel;

namespace platform {
class FlexGrid;
class GridCellEditor;
}  // namespace platform

class frmHybridCP_Control : public QWidget {
  Q_OBJECT
 public:
  explicit frmHybridCP_Control(QWidget* owner = nullptr);
  // Opens the dialog (or brings the open one to the front) without waiting.
  static frmHybridCP_Control* Open(QWidget* owner);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdHyBar_Click();

  platform::FlexGrid* grid() const { return MSFlexGrid1_; }
  platform::GridCellEditor* cellEditor() const { return editor_; }
  // 1 when the last save was refused or failed.
  int SaveFailed = 0;

 private:
  // Checks, then writes ".par"; SaveFailed tells how it went.
  void SaveHybridControl();

  std::array<QLineEdit*, 6> boxes_{};
  QLabel* Label5_ = nullptr;
  platform::FlexGrid* MSFlexGrid1_ = nullptr;
  platform::GridCellEditor* editor_ = nullptr;
};
