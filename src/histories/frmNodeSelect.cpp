#include "histories/frmNodeSelect.h"

#include "histories/frmTimeHistory.h"
#include "model/model.h"
#include "platform/qt_window.h"
#include "workflow/qt_window_registry.h"

using namespace histories;

namespace {

std::string ModeOf(const frmTimeHistory* graph) { return graph ? graph->loadedMode() : model::Model().HistoryMode; }

}  // namespace

frmNodeSelect::frmNodeSelect(QWidget* owner, frmTimeHistory* graph)
    : PickerWindow(owner, "frmNodeSelect", ModeOf(graph), graph, NodePickKind(ModeOf(graph))) {
  Form_Load();
}

frmNodeSelect* frmNodeSelect::Open(frmTimeHistory* graph) {
  // A picker left open for another mode (the bar view) gives way.
  if (frmNodeSelect* open = workflow::FindOpenWindow<frmNodeSelect>(); open && open->mode() != ModeOf(graph))
    open->close();
  // It belongs to its graph and stays above it: a click on the graph does not bury it.
  return workflow::ShowWindowOwnedBy<frmNodeSelect>(graph, graph, graph);
}

frmNodeSelect* frmNodeSelect::OpenWithoutGraph(QWidget* owner) {
  return workflow::ShowWindowOwnedBy<frmNodeSelect>(owner, owner, nullptr);
}

PickerMeshSource frmNodeSelect::MeshSource() const { return NodePickerMeshOf(mode()); }

QString frmNodeSelect::Caption() const {
  return platform::Q(mode() == kHybridSteelDraw ? kBarViewCaption : kNodePickerCaption);
}

StoreMember frmNodeSelect::Store(bool) const { return NodePickerStore(mode()); }

PickerPictureOptions frmNodeSelect::PictureOptions() const {
  PickerPictureOptions o = PickerWindow::PictureOptions();
  o.barNumbers = mode() == kHybridSteelDraw;
  return o;
}

void frmNodeSelect::ClearMarksOnActivation() { mutableMarks().ClearNodeMarks(); }
