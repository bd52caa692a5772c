#include "femcrack/fem_conditions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "femcrack/fem_files.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "model/thermal_deck.h"
#include "platform/numtext.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"
#include "workflow/menu_chain.h"

namespace femcrack {
namespace {

std::string ProjectFile(const char* ext) { return model::Model().BasePath + ext; }

// A value of a table, 0 where the table does not reach (a table never sized for the step).
template <class A>
double At(const A& table, int i, int j) {
  if (i < 0 || j < 0 || i > table.UBound1() || j > table.UBound2()) return 0;
  return static_cast<double>(table(i, j));
}

// Makes room for at least rows x cols in a table of the model, keeping what it holds.
template <class A>
void EnsureAtLeast(A& table, int rows, int cols) {
  if (table.UBound1() < rows || table.UBound2() < cols)
    table.ReDimPreserve(std::max(table.UBound1(), rows), std::max(table.UBound2(), cols));
}
template <class A>
void EnsureAtLeast(A& array, int upper) {
  if (array.UBound() < upper) array.ReDimPreserve(upper);
}

// Puts a whole step table into the shared step values.
void StoreStepTable(const ThermalStepTable& t) {
  model::ThermalMesh& m = model::Model();
  const int lifts = t.LiftCount, steps = t.StepCount;
  EnsureAtLeast(m.LiftStageTable, lifts, 3);
  EnsureAtLeast(m.StepHours, steps);
  EnsureAtLeast(m.StepCalendar, steps, 4);
  EnsureAtLeast(m.StepAmbientTemperature, steps);
  m.LiftCount = t.LiftCount;
  m.StepCount = t.StepCount;
  for (int l = 1; l <= lifts; ++l)
    for (int k = 1; k <= 3; ++k) m.LiftStageTable(l, k) = t.LiftStage[static_cast<std::size_t>(3 * (l - 1) + k - 1)];
  for (int s = 0; s <= steps; ++s) {
    const std::size_t i = static_cast<std::size_t>(s);
    m.StepHours(s) = t.StepHours[i];
    for (int k = 1; k <= 4; ++k) m.StepCalendar(s, k) = t.StepCalendar[4 * i + static_cast<std::size_t>(k - 1)];
    m.StepAmbientTemperature(s) = t.StepAmbient[i];
  }
  // The step counter stops past the last step, as the step reading leaves it.
  m.LiftStepIndex = static_cast<int16_t>(steps + 1);
}

// The pattern of the moduli in the new concrete's manual table file: the table holds them
// as that file keeps them once the manual table window has loaded it.
constexpr const char* kManualTablePattern = "0.0000E+00";

// New concrete at step s: the modulus computed from its strength development, unless the
// user corrected it in the manual table (a value that differs from the computed one beyond
// the table's five significant digits).
double NewConcreteModulus(int s) {
  const model::ThermalMesh& m = model::Model();
  const double computed = At(m.StressMaterialYoung, 3, s);
  const double table = At(m.StrengthTable, s, 1);
  if (model::FormatNumber(table, kManualTablePattern) == model::FormatNumber(computed, kManualTablePattern))
    return computed;
  return table;
}

}  // namespace

FEMConditionState& FEMState() {
  static FEMConditionState state;
  return state;
}

void ResetFEMState() { FEMState() = FEMConditionState{}; }

// ---------------------------------------------------------------- conditions

ConditionChoice LoadConditionDialog() {
  FEMConditionState& st = FEMState();
  if (!model::Model().BasePath.empty())
    ReadFEMConditionsPrefill(ProjectFile(kConditionsExt), st.PlaneStressFlag, st.ExternalLoadFlag);
  return {st.PlaneStressFlag == 1, st.ExternalLoadFlag == 1};
}

bool AcceptConditionDialog(const ConditionChoice& choice) {
  const int16_t plane = choice.planeStress ? 1 : 0;
  const int16_t load = choice.externalLoad ? 1 : 0;
  if (!model::WithErrorNumberBox([&] { WriteFEMConditions(ProjectFile(kConditionsExt), plane, load); })) return false;
  FEMConditionState& st = FEMState();
  st.PlaneStressFlag = plane;
  st.ExternalLoadFlag = load;
  workflow::ApplyStepChain(workflow::StepWriter::FEMConditionAccepted);
  return true;
}

// ---------------------------------------------------------------- cross-section

std::string CrossSectionValueText(float value) {
  std::string text = platform::GeneralText(value);
  // The box shows the number as a number is written in a text, with its leading zero.
  if (text.rfind(".", 0) == 0)
    text.insert(0, "0");
  else if (text.rfind("-.", 0) == 0)
    text.insert(1, "0");
  return text;
}

CrossSectionBoxes LoadCrossSectionDialog() {
  FEMConditionState& st = FEMState();
  st.CrossSectionMaterialCount = 5;
  CrossSectionBoxes boxes;
  const CrossSectionPrefill p = ReadFEMCrossSectionPrefill(ProjectFile(kCrossSectionExt));
  if (p.count >= 0) st.CrossSectionMaterialCount = p.count;
  for (std::size_t i = 0; i < p.values.size() && i < boxes.size(); ++i) boxes[i] = CrossSectionValueText(p.values[i]);
  return boxes;
}

bool AcceptCrossSectionDialog(const CrossSectionBoxes& boxes) {
  const FEMConditionState& st = FEMState();
  const int count = std::clamp<int>(st.CrossSectionMaterialCount, 0, kCrossSectionRows);
  const bool written = model::WithErrorNumberBox([&] {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(platform::Val(boxes[static_cast<std::size_t>(i)]));
    WriteFEMCrossSection(ProjectFile(kCrossSectionExt), values);
  });
  if (!written) return false;
  workflow::ApplyStepChain(workflow::StepWriter::FEMCrossSectionAccepted);
  return true;
}

// ---------------------------------------------------------------- materials

bool LoadFEMMaterialDialog() {
  FEMConditionState& st = FEMState();
  st.MaterialStepsLoaded = false;
  return model::WithErrorNumberBox([&] {
    model::ThermalMesh& m = model::Model();
    ThermalStepTable t;
    {
      platform::StreamReader in(ProjectFile(model::kThermalStepsExt));
      t = ReadThermalStepTable(in, m.MaxLifts, m.MaxSteps);
    }
    std::vector<double> days;
    days.reserve(t.StepHours.size());
    for (const double h : t.StepHours) days.push_back(h / 24);
    WriteFEMStepAges(ProjectFile(kStepAgesExt), days);

    StoreStepTable(t);
    m.StressMaterialYoung.ReDim(kMaterialCount, t.StepCount);
    m.StrengthTable.ReDim(t.StepCount, 2);
    st.MaterialStepCount = t.StepCount;
    st.MaterialStepsLoaded = true;
  });
}

std::string NewConcreteLiftPrompt(int lifts) {
  const std::string n = std::to_string(lifts);
  return "温度解析のステップ表には、リフトが " + n +
         " つあります。\r新コンクリ－ト（材料番号３）はどのリフトですか。リフト番号（1～" + n +
         "）を入力して下さい。\r\r新コンクリ－トの材齢は、そのリフトの打設から数えます。"
         "打設までのステップには、打設後最初のステップの値を用います。";
}

std::string NewConcreteLiftTooLateMessage(int lift, int step) {
  return "リフト " + std::to_string(lift) + " はステップ " + std::to_string(step) +
         " で打設され、その後のステップがないため、新コンクリ－トの材齢を数えられません。\r"
         "温度解析のステップ（解析終了日）を確認して下さい。";
}

namespace {

// The new concrete's lift: the one lift of the table, or the user's answer; 0 when the
// question was cancelled.
int AskNewConcreteLift(int lifts) {
  if (lifts <= 1) return 1;
  std::string prompt = NewConcreteLiftPrompt(lifts);
  for (;;) {
    const std::string answer = platform::UI().InputBox(prompt, kNewConcreteLiftTitle, std::to_string(lifts));
    if (answer.empty()) return 0;
    double v = 0;
    if (platform::ParseNumber(answer, v) && v == std::floor(v) && v >= 1 && v <= lifts) return static_cast<int>(v);
    prompt = kNewConcreteLiftRetry;
  }
}

}  // namespace

bool ChooseFEMMaterialRow(int row) {
  model::ThermalMesh& m = model::Model();
  if (row == 2) {
    int lift = 1;
    // Without a step table the O K refuses to write; the moduli have no steps to age over.
    if (FEMState().MaterialStepsLoaded) {
      lift = AskNewConcreteLift(m.LiftCount);
      if (lift == 0) return false;
      if (lift > 1) {
        const int placed = m.LiftStageTable(lift, 1);
        if (placed < 0 || placed >= m.StepCount || !(m.StepHours(placed + 1) > m.StepHours(placed))) {
          platform::UI().MessageBox(NewConcreteLiftTooLateMessage(lift, placed), platform::MsgButtons::OK,
                                    platform::MsgIcon::Exclamation, kNewConcreteLiftTitle);
          return false;
        }
      }
    }
    m.StressMaterialLift = static_cast<int16_t>(lift);
  }
  m.StressMaterialKind = static_cast<int16_t>(row);
  return true;
}

bool AcceptFEMMaterialDialog() {
  const FEMConditionState& st = FEMState();
  if (!st.MaterialStepsLoaded) {
    platform::UI().MessageBox(kMaterialStepsMissingMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                              kMaterialDialogTitle);
    return false;
  }
  const int steps = st.MaterialStepCount;
  const bool written = model::WithErrorNumberBox([&] {
    const model::ThermalMesh& m = model::Model();
    float poisson[kMaterialCount] = {};
    float expansion[kMaterialCount] = {};
    // The crack joint (material 5) has no material window: always 0.
    for (int mat = 1; mat < kMaterialCount; ++mat) {
      poisson[mat - 1] = static_cast<float>(At(m.StressMaterialConstants, mat, 1));
      expansion[mat - 1] = static_cast<float>(At(m.StressMaterialConstants, mat, 2));
    }
    WriteFEMPoissonExpansion(ProjectFile(kPoissonExpansionExt), poisson, expansion);
    WriteFEMYoungModuli(ProjectFile(kYoungModuliExt), steps, [&](int mat, int s) -> double {
      if (mat == 3) return NewConcreteModulus(s);
      if (mat == kMaterialCount) return 0;
      return At(m.StressMaterialYoung, mat, s);
    });
    WriteFEMTensileStrengths(ProjectFile(kTensileStrengthsExt), steps,
                             [&](int s) { return At(m.StrengthTable, s, 2); });
    // The run leaves the new concrete unloaded until its lift is placed.
    const int lift = m.StressMaterialLift;
    WriteFEMNewConcretePlacing(ProjectFile(kNewConcretePlacingExt),
                               lift > 1 && lift <= m.LiftCount ? m.LiftStageTable(lift, 1) : 0);
  });
  if (!written) return false;
  workflow::ApplyStepChain(workflow::StepWriter::FEMMaterialAccepted);
  return true;
}

}  // namespace femcrack
