#pragma once
// The cement composition dialog of one lift (CurrentLift): it always opens empty, and OK
// writes the lift's composition file for the composite hydration-heat model.
#include <QDialog>
#include <cstdint>

#include "heat/cement_composition.h"

class QLineEdit;
class QRadioButton;
class QPushButton;
class QAction;

class frmHeatGeneration : public QDialog {
  Q_OBJECT
 public:
  explicit frmHeatGeneration(QWidget* parent = nullptr);

  // The dialog's fields to the program's composition values, and back.
  void DataSet();
  void DataDisp();

  // Controls, object names as the program names them: "txtUnitCement",
  // "txtWaterPowderRatio", "Text1_0".."Text1_4", "Text2_0".."Text2_3", "Text3_0".."Text3_3",
  // "Option1_1".."Option1_4", "cmdOK", "cmdCancel"; actions "mnuFileOpen", "mnuFileSave",
  // "mnuHelp".
  QLineEdit* field(heat::FieldId id) const;
  QRadioButton* option(int kind) const { return option_[kind]; }

  // The lift this dialog confirms for: the one named when it was loaded, or the one the lift
  // dialog hands it later. A lift number changed elsewhere meanwhile does not move it.
  void SetLift(int16_t lift);
  int16_t Lift() const { return lift_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();
  void mnuFileOpen_Click();
  void mnuFileSave_Click();
  void mnuHelp_Click();
  void KeyPress(heat::FieldId id);

  heat::CompositionForm ReadForm() const;
  void ShowForm(const heat::CompositionForm& form);
  QWidget* widgetFor(heat::FieldId id) const;

  QLineEdit* txtUnitCement_ = nullptr;
  QLineEdit* txtWaterPowderRatio_ = nullptr;
  QLineEdit* Text1_[5] = {};
  QLineEdit* Text2_[4] = {};
  QLineEdit* Text3_[4] = {};
  QRadioButton* option_[5] = {};  // 1..4
  QPushButton* cmdOK_ = nullptr;
  int16_t lift_ = 0;
};
