#include "histories/frmElementSelect.h"

#include "histories/frmTimeHistory.h"
#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

using namespace histories;

frmElementSelect::frmElementSelect(QWidget* owner, frmTimeHistory* graph)
    : PickerWindow(owner, "frmElementSelect", graph ? graph->loadedMode() : std::string(), graph, PickKind::Elements) {
  Form_Load();
}

frmElementSelect* frmElementSelect::Open(frmTimeHistory* graph) {
  // It belongs to its graph and stays above it: a click on the graph does not bury it.
  return workflow::ShowWindowOwnedBy<frmElementSelect>(graph, graph, graph);
}

PickerMeshSource frmElementSelect::MeshSource() const { return ElementPickerMeshOf(mode()); }

QString frmElementSelect::Caption() const { return platform::Q(kElementPickerCaption); }

// The menu's and the pop-up's "グラフ表示" store alike.
StoreMember frmElementSelect::Store(bool) const { return ElementPickerStore(mode()); }

PickerPictureOptions frmElementSelect::PictureOptions() const {
  PickerPictureOptions o = PickerWindow::PictureOptions();
  o.bars = false;
  return o;
}

void frmElementSelect::ClearMarksOnActivation() { mutableMarks().ClearElementMarks(); }
