#include "conditions/step_input.h"

#include <algorithm>
#include <new>

#include "conditions/attribute_input.h"
#include "model/attribute_files.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "model/thermal_deck.h"
#include "model/time_steps.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"
#include "workflow/menu_chain.h"

namespace conditions {
namespace {

using model::Model;
using model::ThermalMesh;
using platform::DateTime;

void Warn(const std::string& text, platform::MsgIcon icon = platform::MsgIcon::Exclamation) {
  platform::UI().MessageBox(text, platform::MsgButtons::OK, icon, "");
}

}  // namespace

void LoadStepDialogLifts() {
  ThermalMesh& m = Model();
  // Every step below is on its own: a failure leaves what it could not do.
  try {
    model::CheckCompositeHeat(m.CompositeHeatModel);
  } catch (const platform::PlatformError&) {
  } catch (const std::bad_alloc&) {
  }
  int highest = 0;
  for (int e = 1; e <= m.ElementCount && e <= m.ElementLiftNo.UBound(); ++e)
    highest = std::max<int>(highest, m.ElementLiftNo(e));
  m.LiftCount = static_cast<model::int16>(highest);

  // The lift dates of an earlier schedule know fewer lifts than the elements have now: the
  // reload above then dropped the placing dates of the later lifts.
  if (m.LiftData.UBound1() >= m.LiftCount || m.LiftCount > m.MaxLifts) return;
  try {
    m.LiftData.ReDim(m.MaxLifts, 5);
    model::ReadLiftParameters(m.BasePath + model::kLiftParametersExt, m.LiftCount);
  } catch (const platform::PlatformError&) {
  } catch (const std::bad_alloc&) {
  }
  m.CompositeHeatModel = 0;
  for (int j = 1; j <= m.LiftCount && j <= m.LiftData.UBound1(); ++j)
    if (model::IsCompositeLift(m.LiftData(j, 4), m.LiftData(j, 5))) m.CompositeHeatModel = 1;
}

std::string LiftDateCaption(int lift) {
  const ThermalMesh& m = Model();
  if (lift < 1 || lift > m.LiftData.UBound1() || m.LiftData.UBound2() < 3) return {};
  try {
    return model::FormatField(m.LiftData(lift, 2), "##", 2) + "月" + model::FormatField(m.LiftData(lift, 3), "##", 2) +
           "日";
  } catch (const platform::PlatformError&) {
    return {};
  }
}

bool ReadAnalysisEndDate(DateTime& out) {
  try {
    platform::TextReader in(Model().BasePath + kAnalysisEndDateExt);
    const std::string text = in.ReadString();
    return !text.empty() && platform::ParseDate(text, out);
  } catch (const platform::PlatformError&) {
    return false;
  }
}

void WriteAnalysisEndDate(const std::string& basePath, DateTime endDate) {
  ThermalMesh& m = Model();
  m.WorkFileName = basePath + kAnalysisEndDateExt;
  resultfiles::WriteTextFile(m.WorkFileName, model::DateFileText(endDate) + "\r\n");
}

bool CheckAnalysisEndDate(DateTime endDate) {
  const ThermalMesh& m = Model();
  if (m.LiftCount < 1) {
    Warn("打設リフトが設定されていません。リフトの設定を行ってください。");
    return false;
  }
  DateTime lastPlacing = 0;
  if (!model::LiftPlacingDateOf(m.LiftCount, lastPlacing)) {
    Warn("リフト" + std::to_string(m.LiftCount) + "の打設日が読み込まれていません。リフトの設定を行ってください。");
    return false;
  }
  if (platform::DateDiffDays(endDate, lastPlacing) >= 0) {
    Warn(kEndBeforePlacingMessage, platform::MsgIcon::Critical);
    return false;
  }
  return true;
}

bool CheckManualIncrements() {
  const ThermalMesh& m = Model();
  for (int k = 1; k <= 24; ++k)
    if (m.StepIncrement(k) < 0) {
      Warn("ステップ" + std::to_string(k) + "の時間増分が負の値です。時間増分を設定し直してください。");
      return false;
    }
  if (m.StepIncrement(24) <= 0) {
    Warn("24ステップ目の時間増分は、24ステップ以降も繰り返して使われるため、0より大きくしてください。");
    return false;
  }
  return true;
}

bool BuildTimeSteps(DateTime endDate) {
  bool built = false;
  if (!model::WithErrorNumberBox([&] { built = model::CreateTimeSteps(endDate); }) || !built) return false;
  workflow::ApplyStepChain(workflow::StepWriter::TimeStepsCreated);
  return true;
}

StepListRow StepListRowOf(int step) {
  const ThermalMesh& m = Model();
  StepListRow row;
  const double hours = m.StepHours(step);
  const DateTime date = m.StepDate(step);
  const double increment = step == 0 ? 0.0 : hours - m.StepHours(step - 1);
  row.cells[0] = platform::StrText(step);
  row.cells[1] = model::FormatNumber(hours, "0.00");
  row.cells[2] = model::FormatNumber(increment, "0.00");
  row.cells[3] = std::to_string(platform::Year(date));
  row.cells[4] = std::to_string(platform::Month(date));
  row.cells[5] = std::to_string(platform::Day(date));
  row.cells[6] = std::to_string(platform::Hour(date));
  return row;
}

std::string ManualIncrementCell(const std::string& typed) { return model::FormatNumber(TypedNumber(typed), "0.0"); }

}  // namespace conditions
