#pragma once
// "断熱温度上昇量": the adiabatic temperature rise of every lift at every step, with the
// step's elapsed time and date, to be looked at before the thermal data are saved. OK moves
// the thermal chain on to saving the deck.
#include <QWidget>

namespace platform {
class FlexGrid;
}  // namespace platform

class frmTempRiseList : public QWidget {
  Q_OBJECT
 public:
  explicit frmTempRiseList(QWidget* owner = nullptr);

  void Form_Load();
  void cmdOK_Click();

  platform::FlexGrid* grid() const { return grid_; }

 private:
  platform::FlexGrid* grid_ = nullptr;
};
