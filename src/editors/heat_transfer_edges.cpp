#include "editors/heat_transfer_edges.h"

#include <algorithm>
#include <limits>

#include "editors/rubber_band.h"
#include "model/attribute_files.h"
#include "model/colors.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "model/section_mesh.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "workflow/menu_chain.h"
#include "workflow/project_prompt.h"

namespace editors {
namespace {

using model::ThermalMesh;

constexpr const char* kSectionMeshExt = ".wme";
constexpr const char* kLiftDatesExt = ".wk4";

// The corners a side joins: side k runs from corner k to corner k + 1, side 4 back to 1.
constexpr int SideEnd(int k) { return k % 4 + 1; }

bool Opposite(const int (&inside)[5]) { return (inside[1] && inside[3]) || (inside[2] && inside[4]); }

// The lift of element e, false when it cannot be read (such an element is not there).
bool LiftOf(int e, int& lift) {
  bool known = false;
  SkipOnFailure([&] {
    lift = model::Model().ElementLiftNo(e);
    known = true;
  });
  return known;
}

void ClearPick() {
  ThermalMesh& m = model::Model();
  m.EdgeSelected.ReDim(m.ElementCount, 4);
}

}  // namespace

std::string ConductivityCaption(int lift) { return "第" + platform::StrText(lift) + " リフト　熱伝達率の入力"; }

std::string OpenConductivityEditor() {
  ThermalMesh& m = model::Model();
  m.EdgeMark.ReDim(m.ElementCount, 4);
  m.EdgeSelected.ReDim(m.ElementCount, 4);
  m.BoundaryEdgeCount.ReDim(m.MaxLifts);
  m.BoundaryEdge.ReDim(m.MaxLifts, model::BoundaryRecordCapacity(), 5);
  m.BoundaryCoefficient.ReDim(m.MaxLifts, model::BoundaryRecordCapacity(), 3);
  return ConductivityCaption(m.BoundaryLift);
}

bool DrawConductivityMesh(DrawList& out, const MeshPictureOptions& options) {
  ClearPick();
  MeshPictureOptions untitled = options;
  untitled.title.clear();
  return DrawElementMeshLift(out, untitled, model::Model().BoundaryLift);
}

int LineOutInCheck(DrawList* highlight) {
  ThermalMesh& m = model::Model();
  ClearPick();
  // Only a drag picks: a click has drawn no band, and its release must not test a band
  // from the click to wherever the last one ended.
  if (m.RegionSelected != 1) return 0;
  m.RegionSelected = 0;
  for (int e = 1; e <= m.ElementCount; ++e) {
    int lift = 0;
    if (!LiftOf(e, lift) || lift > m.BoundaryLift) continue;
    int inside[5] = {0, 0, 0, 0, 0};
    int count = 0;
    for (int k = 1; k <= 4; ++k)
      SkipOnFailure([&] {
        const int n = m.ElementNodes(e, k);
        if (InsideDrag(m.NodeX(n), m.NodeY(n))) {
          inside[k] = 1;
          ++count;
        }
      });
    if (count > 2 || (count == 2 && Opposite(inside))) {
      // The band crosses the element instead of following its boundary: nothing of this
      // pick is taken, so no half-pick can be handed over after the message.
      ClearPick();
      platform::UI().MessageBox(kPickBoundaryMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
      return 0;
    }
    for (int k = 1; k <= 4; ++k) m.EdgeSelected(e, k) = static_cast<int16_t>(inside[k]);
    m.EdgeSelected(e, 0) = static_cast<int16_t>(count);
  }

  int sides = 0;
  const Color yellow = model::PaletteColor(5);
  for (int e = 1; e <= m.ElementCount; ++e) {
    if (m.EdgeSelected(e, 0) != 2) continue;
    ++sides;
    if (!highlight) continue;
    int first = 0, second = 0;
    for (int k = 1; k <= 4; ++k)
      if (m.EdgeSelected(e, k) == 1) (first == 0 ? first : second) = k;
    SkipOnFailure([&] {
      const int a = m.ElementNodes(e, first);
      const int b = m.ElementNodes(e, second);
      highlight->SetLineWidth(4);
      highlight->Line(m.NodeX(a), m.NodeY(a), m.NodeX(b), m.NodeY(b), yellow);
    });
  }
  return sides;
}

void MarkHandedOverSides() {
  ThermalMesh& m = model::Model();
  const int covered = std::min({static_cast<int>(m.ElementCount), m.EdgeSelected.UBound1(), m.EdgeMark.UBound1()});
  for (int e = 1; e <= covered; ++e) {
    const int sum = m.EdgeMark(e, 0) + m.EdgeSelected(e, 0);
    m.EdgeMark(e, 0) = static_cast<int16_t>(std::min<int>(sum, std::numeric_limits<int16_t>::max()));
    for (int k = 1; k <= 4; ++k)
      if (m.EdgeSelected(e, k) == 1 && m.EdgeSelected(e, SideEnd(k)) == 1) m.EdgeMark(e, k) = 1;
  }
}

bool WriteConductivityFile() {
  return model::WithErrorNumberBox([] {
    const ThermalMesh& m = model::Model();
    model::WriteHeatTransferBoundaries(m.BasePath + model::kHeatTransferBoundariesExt);
  });
}

LiftStep NextLift() {
  ThermalMesh& m = model::Model();
  ++m.BoundaryLift;
  if (m.BoundaryLift > m.LiftCount) {
    if (!WriteConductivityFile()) {
      --m.BoundaryLift;
      return LiftStep::WriteFailed;
    }
    workflow::ApplyStepChain(workflow::StepWriter::ConductivityPastLastLift);
    return LiftStep::Finished;
  }
  const int covered = std::min<int>(m.ElementCount, m.EdgeMark.UBound1());
  for (int e = 1; e <= covered; ++e)
    for (int k = 0; k <= 4; ++k) m.EdgeMark(e, k) = 0;
  return LiftStep::NextLift;
}

bool EndConductivity() {
  if (!WriteConductivityFile()) return false;
  workflow::ApplyStepChain(workflow::StepWriter::ConductivityEnd);
  return true;
}

std::vector<std::string> ConductivityHelp() {
  return {
      "熱伝達境界の設定を行います。設定はリフトごとに行います。",
      "",
      "①マウスの左ボタンを押しながら、熱伝達境界とする要素の辺を囲んで選択します。",
      "　（１つの要素の２つの節点を囲んでください。）",
      "②マウスの右ボタンを押して、「熱伝達係数の入力」を選びます。",
      "③熱伝達係数を入力して「OK」を押します。",
      "　熱伝達係数は、期間に応じて最大３個まで設定可能です。",
      "　３っすべてに入力する必要はありません。",
      "④そのリフトの設定が終わったら、「次のリフトに進む」を選んでください。",
      "　最後のリフトの次に進むか「終了」を選ぶと、設定がファイルに書き込まれます。",
  };
}

void ReadLiftDatesForEdges(const std::string& path) {
  ThermalMesh& m = model::Model();
  platform::TextReader in(path);
  const int16_t lifts = in.ReadInt16();
  // The count sizes the date table and the heat-transfer tables hold MaxLifts lifts.
  if (lifts < 0 || lifts > m.MaxLifts) platform::Raise(platform::kErrSubscript);
  m.LiftCount = lifts;
  m.LiftPlacingDate.ReDim(m.LiftCount + 1);
  for (int i = 1; i <= m.LiftCount + 1; ++i) {
    platform::DateTime d = 0;
    if (!platform::ParseDate(in.ReadString(), d)) platform::Raise(platform::kErrTypeMismatch);
    m.LiftPlacingDate(i) = d;
  }
  if (m.ElementLiftNo.UBound() < m.ElementCount) m.ElementLiftNo.ReDim(m.ElementCount);
  for (int e = 1; e <= m.ElementCount; ++e) m.ElementLiftNo(e) = in.ReadInt16();
}

bool RunConductivityHandler(const std::function<void()>& show) {
  return workflow::RunWithFileErrorHandler([&] {
    ThermalMesh& m = model::Model();
    workflow::ProjectFilePrompt("mnuThermalConductivity");
    m.MeshFileName = m.BasePath + kSectionMeshExt;
    // The reader reports its own failure; the editor still opens with the mesh in memory.
    (void)model::ReadSectionMesh();
    ReadLiftDatesForEdges(m.BasePath + kLiftDatesExt);
    model::ReadBlockCorners(m.BasePath + model::kBlockCornersExt);
    m.BoundaryLift = 1;
    show();
  });
}

}  // namespace editors
