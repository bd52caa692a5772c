#pragma once
// "解析ステップ": the step table just built, one row per step, for the user to check. Its
// "O K" moves the workflow on to the ambient temperature and closes the step dialog.
#include <QWidget>
#include <string>

class QPushButton;

namespace platform {
class FlexGrid;
}  // namespace platform

class frmStepList : public QWidget {
  Q_OBJECT
 public:
  explicit frmStepList(QWidget* owner = nullptr);

  // Shows the list of the project's step table: the table built in this run, or else the
  // one the step files hold. An open list is filled anew. When there is no table to show
  // (the files missing or damaged) the loader's message is shown and no list: nullptr.
  static frmStepList* ShowTable(QWidget* owner);

  void Form_Load();
  void cndOK_Click();

  platform::FlexGrid* grid() const { return MSFlexGrid1_; }

 private:
  platform::FlexGrid* MSFlexGrid1_ = nullptr;
  QPushButton* cndOK_ = nullptr;
  // The project whose table the list shows.
  std::string shownFor_;
};
