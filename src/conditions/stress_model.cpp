#include "conditions/stress_model.h"

#include <algorithm>
#include <string>

#include "model/format.h"
#include "model/model.h"
#include "resultfiles/text_writer.h"
#include "workflow/menu_chain.h"
#include "workflow/project_prompt.h"

namespace conditions {
namespace {

using model::AppendField;

struct Stage {
  int nodes = 0;     // Ni: the highest node used by the stage's elements
  int elements = 0;  // Ei: the highest element of lifts 0..i
};

// Stage i is cut by numbering, as the heat deck is.
Stage CutStage(int i) {
  const model::ThermalMesh& m = model::Model();
  Stage s;
  for (int e = 1; e <= m.ElementCount; ++e) {
    if (m.ElementLiftNo(e) > i) continue;
    s.elements = e;
    for (int k = 1; k <= m.NodesPerElement; ++k) s.nodes = std::max<int>(s.nodes, m.ElementNodes(e, k));
  }
  return s;
}

// Counts are written with "##0": with "###" a count of 0 (a stage without supports) would
// leave an empty field and shift every later value of the free-format file.
void AppendStage(std::string& out, const Stage& s) {
  const model::ThermalMesh& m = model::Model();
  // The support list is kept ascending, so the stage's supports are its first entries; an
  // edited list out of order must still give only nodes inside the stage.
  int supports = 0;
  for (int k = 1; k <= m.SupportedNodeCount; ++k)
    if (m.SupportedNodes(k) <= s.nodes) ++supports;

  for (int v : {s.nodes, s.elements, supports, static_cast<int>(m.NodesPerElement), static_cast<int>(m.DofPerNode)})
    AppendField(out, v, "##0", 5);
  out += "\r\n";
  for (int v : {m.MaterialConstantCount, m.GaussPointsPerAxis, m.GaussPointCount, m.SpaceDimensions,
                m.StressHeaderValueA, m.StressHeaderValueB})
    AppendField(out, v, "##0", 5);
  out += "\r\n";

  for (int u = 1; u <= s.nodes; ++u) {
    AppendField(out, u, "####", 10);
    AppendField(out, m.NodeX(u), "0.0##", 10);
    AppendField(out, m.NodeY(u), "0.0##", 10);
    out += "\r\n";
  }
  for (int e = 1; e <= s.elements; ++e) {
    AppendField(out, e, "####", 10);
    for (int k = 1; k <= m.NodesPerElement; ++k) AppendField(out, m.ElementNodes(e, k), "####", 6);
    AppendField(out, m.ElementLiftNo(e), "###0", 8);
    AppendField(out, m.ElementMaterial(e), "###0", 8);
    for (int k = 1; k <= m.MaterialConstantCount; ++k) AppendField(out, m.ElementProperty(e, k), "0.000E+00", 16);
    AppendField(out, m.StrengthCoefficient(e, 1), "0.00", 8);
    AppendField(out, m.StrengthCoefficient(e, 2), "0.00", 8);
    AppendField(out, m.StrengthCoefficient(e, 3), "0.0000", 8);
    AppendField(out, m.StrengthCoefficient(e, 4), "0.00", 8);
    AppendField(out, m.StrengthCoefficient(e, 5), "0.0000E+00", 12);
    AppendField(out, m.StrengthCoefficient(e, 6), "0.00", 8);
    out += "\r\n";
  }
  for (int k = 1; k <= m.SupportedNodeCount; ++k) {
    if (m.SupportedNodes(k) > s.nodes) continue;
    AppendField(out, m.SupportedNodes(k), "###0", 5);
    for (int d = 1; d <= m.DofPerNode; ++d) AppendField(out, m.SupportRestraint(k, d), "###0", 5);
    out += "\r\n";
  }
}

}  // namespace

void WriteStressModel() {
  model::ThermalMesh& m = model::Model();
  resultfiles::TextWriter file(m.BasePath + kStressModelExt);
  std::string& out = file.AsciiBuffer();
  AppendField(out, m.LiftCount, "##0", 5);
  out += "\r\n";
  for (int i = 1; i <= m.LiftCount; ++i) {
    const Stage s = CutStage(i);
    int supports = 0;
    for (int k = 1; k <= m.SupportedNodeCount; ++k)
      if (m.SupportedNodes(k) <= s.nodes) ++supports;
    m.LiftStageTable(i, 2) = static_cast<model::int16>(s.nodes);
    m.LiftStageTable(i, 3) = static_cast<model::int16>(s.elements);
    m.StageSupportedNodeCount = static_cast<model::int16>(supports);
    AppendStage(out, s);
    file.MaybeFlush();
  }
  file.Close();
  workflow::ApplyStepChain(workflow::StepWriter::WriteStressModel);
}

bool SaveStressModel() {
  return workflow::RunWithFileErrorHandler([] {
    workflow::ProjectFilePrompt("SaveStressModel");
    WriteStressModel();
  });
}

}  // namespace conditions
