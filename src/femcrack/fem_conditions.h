#pragma once
// The analysis-condition, cross-section and material dialogs of the FEM crack-width chain,
// as far as they work on data: what each shows when it loads, and what its OK writes. The
// module's own values live in FEMConditionState for the program run.
//
// Each OK writes its file(s) first and moves the workflow on only when every write
// succeeded; a failed write is shown in the error-number box and the OK returns false, so
// that the dialog stays open and nothing is enabled.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace femcrack {

struct FEMConditionState {
  int16_t PlaneStressFlag = 0;   // 1 plane stress, 0 plane strain
  int16_t ExternalLoadFlag = 0;  // 1 external nodal loads, 0 temperature increments
  // Values of ".ek": 5 unless the last load of the cross-section dialog read another count.
  int16_t CrossSectionMaterialCount = 5;
  // The material dialog's last load: whether the step table was read whole (and ".ti"
  // written), and how many steps it has. OK writes exactly those steps.
  bool MaterialStepsLoaded = false;
  int16_t MaterialStepCount = 0;
};

// The module's state (one per process); tests reset it.
FEMConditionState& FEMState();
void ResetFEMState();

// ---- frmFEM01_Condition

struct ConditionChoice {
  bool planeStress = false;   // optStress (else optStrain)
  bool externalLoad = false;  // optExternal (else optThermal)
};
// The flags from BasePath & ".djk" where it can be read (each flag kept when not), as the
// option buttons show them: 1 selects plane stress / external loads, anything else not.
ConditionChoice LoadConditionDialog();
// OK: the flags taken and ".djk" written; then "断面形状デ－タ" is enabled.
bool AcceptConditionDialog(const ConditionChoice& choice);

// ---- frmFEM02_CrossSection

inline constexpr int kCrossSectionRows = 5;  // rows 0..3 shown, row 4 (the crack joint) never
using CrossSectionBoxes = std::array<std::string, kCrossSectionRows>;
// The count reset to 5, then the count and values of BasePath & ".ek" as far as they can be
// read; each value shown as its shortest text (100 as "100", 0.5 as "0.5").
CrossSectionBoxes LoadCrossSectionDialog();
// OK: ".ek" with the count and the leading number of each of that many boxes (0 for an
// empty box); then "要素分割（縦方向）" is enabled.
bool AcceptCrossSectionDialog(const CrossSectionBoxes& boxes);
// The text a value box shows for a value read from ".ek".
std::string CrossSectionValueText(float value);

// ---- frmFEMMaterial

inline constexpr int kMaterialRows = 4;  // materials 1..4 have a row; 5 (the joint) is always 0
// Shown when OK is pressed after a load that could not read the step table.
inline constexpr const char* kMaterialStepsMissingMessage =
    "解析ステップのデ－タ（.stp）を読み込めなかったため、材料特性値を書き込めません。\r"
    "温度解析のステップを確認してから、もう一度「材料の強度特性」を開いてください。";
inline constexpr const char* kMaterialDialogTitle = "材料特性値の設定";

// Load: BasePath & ".stp" read whole, ".ti" written from it (ages of steps 0..StepCount),
// then the shared step values replaced by the table and the per-step material tables
// (StressMaterialYoung, StrengthTable) re-sized to its steps and cleared. A failure (no
// ".stp", a short or malformed table, ".ti" not writable) is shown in the error-number box
// and changes none of them; the OK is then refused. Returns false then.
bool LoadFEMMaterialDialog();
// The new concrete's age counts from the placing of its lift. A step table of one lift
// tells which that is; with more lifts the user is asked (the last lift proposed), and a
// lift that gets no older after its placing within the table is refused.
inline constexpr const char* kNewConcreteLiftTitle = "新コンクリ－トのリフト";
inline constexpr const char* kNewConcreteLiftRetry = "リフト番号が不正です\r再入力して下さい";
std::string NewConcreteLiftPrompt(int lifts);
std::string NewConcreteLiftTooLateMessage(int lift, int step);

// A row button: StressMaterialKind = row (0..3), and for the new concrete (row 2)
// StressMaterialLift, its lift; then the window opens the material window. False, with
// nothing changed, when the new concrete's lift was not given (the question cancelled) or
// cannot age within the step table (shown).
bool ChooseFEMMaterialRow(int row);
// OK: ".po", ".em" and ".ten" for the steps of the loaded step table (material 3's moduli
// from the new-concrete table, corrections made in its manual table included) and ".plc"
// with the placing step of the new concrete's lift, then
// "温度デ－タの読み込み" is enabled. Refused, with kMaterialStepsMissingMessage, after a failed load.
bool AcceptFEMMaterialDialog();

}  // namespace femcrack
