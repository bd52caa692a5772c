#pragma once
// A CP project whose run stops at a crack part-way through its steps, made by the CP engine
// itself: one plain lift (no bars) 1000 mm wide, on levels Y 0, 500 and 1000 (nodes 1, 2 /
// 3, 4 / 5, 6; elements 1 and 2), cooled 2 °C a step under full restraint. Its stress grows
// 0.4 N/mm² a step, so the crack index 1.5 / σ first falls below 1 at step 5 of 8; the crack
// is accepted, and the section left after it has no stiffness: the run ends there as a
// failure of its computation and keeps the rows of steps 2..5 in each of its four history
// files, while the region mesh plans 8 steps.
#include <cstdio>
#include <string>
#include <vector>

#include "cp/cp_data.h"
#include "cp/cp_run.h"
#include "cp/cp_run_dataset.h"
#include "cp/cp_section.h"
#include "model/model.h"
#include "support/test_support.h"

namespace stoppedcp {

constexpr int kSteps = 8;
constexpr int kLastStepKept = 5;  // the crack step: its row before the crack is kept

// The region mesh as the export writes it: the lift's steps are the step count less one.
inline std::string RegionMeshText() {
  std::string cm = "    1    8\r\n    7\r\n    6    2\r\n";
  char line[120];
  for (int n = 1; n <= 6; ++n) {
    std::snprintf(line, sizeof line, "%10d%10.1f%10.1f\r\n", n, (n - 1) % 2 * 1000.0, (n - 1) / 2 * 500.0);
    cm += line;
  }
  for (int e = 1; e <= 2; ++e) {
    const int b = (e - 1) * 2;
    std::snprintf(line, sizeof line, "%10d%10d%10d%10d%10d%10d\r\n", e, b + 1, b + 2, b + 4, b + 3, 1);
    cm += line;
  }
  return cm;
}

// Writes the project at `base` and runs the CP engine on it; returns the boxes the run
// showed (the crack question, the wall question and the failure that ended it). Declining
// every crack question instead, the run goes on to its last step and finishes.
inline std::vector<std::string> MakeProject(const std::string& base, cp::CPRunOutcome& outcome,
                                            bool acceptCrack = true) {
  model::ResetModel();
  model::InitConstants();
  model::InitModelArrays();
  cp::ResetEngine();
  cp::ResetRunState();
  model::Model().BasePath = base;
  cptest::DataSet d;
  d.lifts = {{0, 500, 1000}};
  d.steps = kSteps;
  d.temp = [](int, int s) { return 22.0 - 2.0 * s; };
  cptest::WriteDataSet(d);
  testsupport::WriteBytes(base + ".cm", RegionMeshText());
  testsupport::WriteBytes(base + ".nnn", "    6    2\r\n");
  cp::CPRunScript script;
  if (acceptCrack)
    script.messageAnswers = {platform::MsgResult::Yes, platform::MsgResult::Yes};  // node 1, one wall
  else
    script.messageAnswers.assign(100, platform::MsgResult::No);
  outcome = cp::RunCPMAnalysisHeadless(base, script);
  return script.messages;
}

}  // namespace stoppedcp
