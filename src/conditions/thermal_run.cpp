#include "conditions/thermal_run.h"

#include <algorithm>

#include "heat/heat_engine.h"
#include "heat/heat_run.h"
#include "heat/temp_rise.h"
#include "model/format.h"
#include "model/model.h"
#include "model/thermal_deck.h"
#include "model/time_steps.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "workflow/menu_chain.h"
#include "workflow/project_prompt.h"

namespace conditions {

namespace {

using platform::MsgButtons;
using platform::MsgIcon;

bool g_runActive = false;

}  // namespace

RiseOutcome PrepareTemperatureRise() {
  model::ThermalMesh& m = model::Model();
  m.CompositeHeatModel = 0;
  if (!workflow::RunWithFileErrorHandler([] { heat::CalcTempRiseTable(); })) return RiseOutcome::Failed;
  if (m.CompositeHeatModel != 0) {
    platform::UI().MessageBox(kCompositeRiseMessage, MsgButtons::OK, MsgIcon::None);
    workflow::ApplyStepChain(workflow::StepWriter::TemperatureRiseComposite);
    return RiseOutcome::Composite;
  }
  // The table shows each step's date: after "開く " the calendar is read back from the step files.
  if (!model::EnsureStepCalendar()) return RiseOutcome::Failed;
  return RiseOutcome::ShowTable;
}

std::vector<std::string> TempRiseHeaders(int liftCount) {
  std::vector<std::string> h = {"ステップ", "経過時間(h)", "年", "月", "日", "時"};
  for (int l = 1; l <= liftCount; ++l) h.push_back("リフト " + platform::StrText(l));
  return h;
}

std::vector<int> TempRiseWidths(int liftCount) {
  std::vector<int> w = {800, 1000, 600, 600, 600, 600};
  w.insert(w.end(), static_cast<std::size_t>(std::max(liftCount, 0)), 800);
  return w;
}

std::vector<std::string> TempRiseRow(int step) {
  const model::ThermalMesh& m = model::Model();
  std::vector<std::string> row;
  row.push_back(platform::StrText(step));
  row.push_back(platform::StrText(m.StepHours(step)));
  const platform::DateTime d = m.StepDate(step);
  row.push_back(std::to_string(platform::Year(d)));
  row.push_back(std::to_string(platform::Month(d)));
  row.push_back(std::to_string(platform::Day(d)));
  row.push_back(std::to_string(platform::Hour(d)));
  for (int l = 1; l <= m.LiftCount; ++l) row.push_back(model::FormatField(m.AdiabaticRise(step, l), "#0.00", 6));
  return row;
}

bool SaveThermalData() {
  bool written = false;
  const bool ran = workflow::RunWithFileErrorHandler([&] {
    workflow::ProjectFilePrompt("mnuSaveTempDat");
    // The deck takes each step's date from the calendar: after "開く " it is read back first.
    if (!model::EnsureStepCalendar()) return;
    written = model::WriteThermalDeck();
  });
  if (!ran || !written) return false;
  workflow::ApplyStepChain(workflow::StepWriter::WriteThermalDeck);
  return true;
}

bool ThermalRunActive() { return g_runActive; }

bool RunThermalAnalysisFromMenu() {
  if (g_runActive) return false;
  g_runActive = true;
  struct Release {
    ~Release() { g_runActive = false; }
  } release;
  try {
    heat::RunThermalAnalysis();
    return true;
  } catch (const std::exception& e) {
    // The run's own box, as the tools show it, but a missing input in the file-error box.
    heat::ShowHeatRunFailure(e, true);
  }
  return false;
}

}  // namespace conditions
