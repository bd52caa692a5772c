#pragma once
// The element picker of the time-history graph, for the modes whose results belong to
// elements (the FEM and surface stresses and crack indices): left drags mark the elements
// lying wholly inside the band, "グラフ表示" copies their histories into the graph.
#include "histories/qt_picker_window.h"

class frmElementSelect : public histories::PickerWindow {
  Q_OBJECT
 public:
  frmElementSelect(QWidget* owner, frmTimeHistory* graph);

  // Shows the picker of the graph window, owned by that window (one already open is
  // brought to the front).
  static frmElementSelect* Open(frmTimeHistory* graph);

 protected:
  histories::PickerMeshSource MeshSource() const override;
  QString Caption() const override;
  histories::StoreMember Store(bool fromPopup) const override;
  histories::PickerPictureOptions PictureOptions() const override;
  const char* ToggleClearedOnActivation() const override { return "mnuElementNo"; }
  void ClearMarksOnActivation() override;
};
