#pragma once
// "解析ステップ": the steps of the heat analysis with their elapsed time and date (for the CP
// and hybrid pictures, the CP run's steps with theirs). OK draws
// the chosen step on the picture window; "全ステップ表示" hides the dialog and plays every
// step, one every 20 milliseconds, then closes it. The dialog belongs to its picture
// window and ends with it.
#include <QPointer>
#include <QWidget>

#include "pictures/qt_stepped_picture.h"
#include "pictures/step_table.h"

class QLabel;
class QPushButton;
class QTimer;

namespace platform {
class FlexGrid;
}  // namespace platform

class frmStepSelect : public QWidget {
  Q_OBJECT
 public:
  explicit frmStepSelect(SteppedPicture* picture);

  // Reads the step table and fills the grid; the current cell is left on the last row.
  void Form_Load();
  void ReadStepData();
  void cndOK_Click();
  void CmdAll_Click();
  void Timer1_Timer();
  void StopAnimation();

  // The last step the grid offers (-1: none): the step table's, but no step beyond the
  // results the picture window holds.
  int LastStep() const { return lastStep_; }
  // Closed (and on its way out): the picture window makes a new dialog.
  bool IsClosed() const { return closed_; }
  platform::FlexGrid* grid() const { return MSFlexGrid1_; }
  QTimer* timer() const { return Timer1_; }
  const pictures::StepTable& table() const { return table_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void DrawPictureStep();

  SteppedPicture* picture_ = nullptr;
  QPointer<QWidget> pictureWidget_;  // the picture window while it exists
  platform::FlexGrid* MSFlexGrid1_ = nullptr;
  QLabel* Label1_ = nullptr;
  QPushButton* cndOK_ = nullptr;
  QPushButton* CmdAll_ = nullptr;
  QTimer* Timer1_ = nullptr;
  pictures::StepTable table_;
  int lastStep_ = -1;
  bool closed_ = false;
};
