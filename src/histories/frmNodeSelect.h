#pragma once
// The node and rebar picker of the time-history graph: the mesh of the graph's mode with
// its bars; left drags mark nodes (bars in the bar modes), "グラフ表示" copies the marked
// points' histories into the graph and has it draw. Opened in "HybridSteelDraw" by the
// hybrid rebar dialog, it is a view of the bar numbers whose "グラフ表示" stores nothing
// and opens no graph.
#include "histories/qt_picker_window.h"

class frmNodeSelect : public histories::PickerWindow {
  Q_OBJECT
 public:
  // The picker of the graph's mode, or, without a graph, of HistoryMode.
  frmNodeSelect(QWidget* owner, frmTimeHistory* graph);

  // Shows the picker of the graph window, owned by that window (one already open is
  // brought to the front).
  static frmNodeSelect* Open(frmTimeHistory* graph);
  // Shows the picker without a graph, for the current HistoryMode ("HybridSteelDraw"),
  // owned by the window that opens it.
  static frmNodeSelect* OpenWithoutGraph(QWidget* owner);

 protected:
  histories::PickerMeshSource MeshSource() const override;
  QString Caption() const override;
  histories::StoreMember Store(bool fromPopup) const override;
  histories::PickerPictureOptions PictureOptions() const override;
  const char* ToggleClearedOnActivation() const override { return "mnuNodeNo"; }
  void ClearMarksOnActivation() override;
};
