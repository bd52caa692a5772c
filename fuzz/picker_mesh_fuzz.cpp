// The meshes of the time-history pickers, each loaded into the picker's own mesh from a
// bundle ".cm" with "@@.-pt", "@@.bar", "@@.dat", "@@.cns", "@@.f15"; then a band over
// everything picks nodes, bars and elements, the picture is drawn and the marked points are
// stored as series:
//   FUZZ_PICKER_MESH  whatever loads, the counts stay within the picker's tables, every
//                     corner drawn names a node of the mesh or is passed over, and the
//                     shared model is never touched
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "histories/pickers.h"
#include "model/model.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void CheckMesh(const histories::PickerMesh& m) {
  // An empty mesh may have no tables at all.
  if (m.NodeCount < 0 || (m.NodeCount > 0 && (m.NodeCount > m.NodeX.UBound() || m.NodeCount > m.NodeY.UBound())))
    Fault("NodeCount beyond the node tables");
  if (m.ElementCount < 0 || (m.ElementCount > 0 && m.ElementCount > m.ElementNodes.UBound1()))
    Fault("ElementCount beyond the elements");
  if (m.ElementCount > 0 && m.ElementNodes.UBound2() < 4) Fault("elements without four corners");
  if (m.BarCount < 0 || m.BarCount > m.BarTable.UBound1()) Fault("BarCount beyond the bar table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_PICKER_MESH)
  fuzz::Project project;
  project.WriteBundle(".cm", data, size);
  const model::ThermalMesh& shared = model::Model();
  const int sharedNodes = shared.NodeCount, sharedBars = shared.BarCount;
  for (const histories::PickerMeshSource source :
       {histories::PickerMeshSource::RegionMeshSteps, histories::PickerMeshSource::RegionMesh,
        histories::PickerMeshSource::ThermalDeck, histories::PickerMeshSource::FEMCrackMesh}) {
    histories::PickerMesh mesh;
    (void)histories::LoadPickerMesh(source, project.base(), mesh);
    CheckMesh(mesh);
    histories::PickerMarks marks;
    marks.Size(mesh);
    const histories::DragBox all{-1e30, -1e30, 1e30, 1e30};
    for (const histories::PickKind kind :
         {histories::PickKind::Nodes, histories::PickKind::Bars, histories::PickKind::Elements})
      (void)histories::ReleasePicks(kind, mesh, marks, all, true);
    editors::DrawList list;
    double range = 0;
    fuzz::Tolerate([&] {
      histories::PickerPictureOptions options;
      options.plotElementNo = options.plotNodalNo = options.barNumbers = true;
      (void)histories::DrawPickerMesh(list, mesh, marks, options, range);
    });
    // A history of a few steps over every point the mesh can name.
    histories::HistoryData history;
    history.StepCount = 3;
    history.NodeTemperature.ReDim(mesh.NodeCount, 3);
    history.SteelStressHistory.ReDim(mesh.BarCount, 3);
    history.FEMStressHistory.ReDim(mesh.ElementCount, 3);
    histories::HistorySeries series;
    histories::StoreNodeTemp(mesh, marks, history, series);
    if (series.SeriesCount != histories::CountMarked(marks, histories::PickKind::Nodes)) Fault("node series");
    histories::StoreCPSteelStress(mesh, marks, history, series);
    histories::StoreElementFEMStress(mesh, marks, history, series);
  }
  if (shared.NodeCount != sharedNodes || shared.BarCount != sharedBars) Fault("the shared model was touched");
  fuzz::CheckCapacities();
#endif
  return 0;
}
