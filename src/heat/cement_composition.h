#pragma once
// The binder composition of a lift for the composite hydration-heat model: the values, the
// per-lift file (BasePath & ".a" & two-digit lift), the preset files, and the checks and
// field logic of the composition dialog.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace heat {

inline constexpr int kCompositionValueCount = 15;

struct CementComposition {
  double UnitPowderContent = 0;  // kg/m³
  double WaterPowderRatio = 0;   // %
  double AluminateContent = 0;   // C3A, % of the cement
  double FerriteContent = 0;     // C4AF
  double AliteContent = 0;       // C3S
  double BeliteContent = 0;      // C2S
  double GypsumContent = 0;      // gypsum dihydrate
  double CementPowderRatio = 0;  // % of the powder
  double SlagPowderRatio = 0;
  double FlyAshPowderRatio = 0;
  double LimestonePowderRatio = 0;
  double CementBlaine = 0;  // cm²/g
  double SlagBlaine = 0;
  double FlyAshBlaine = 0;
  double LimestoneBlaine = 0;
  double AdmixtureFactor = 0;  // from the admixture kind

  // Values 1..15 in file order.
  double& Value(int i);
  double Value(int i) const;
};

// The composition values of the program, shared by the dialog and the heat run.
CementComposition& CompositionValues();
void ResetCompositionValues();  // tests

// Factor of an admixture kind 1..4; nullopt for any other kind.
std::optional<double> AdmixtureFactorOf(int kind);

// BasePath & ".a" & the lift as two digits (".a03", ".a10").
std::string CompositionFileName(const std::string& basePath, int lift);

// Reads the sixteen values of a composition or preset file (free-format). A kind 1..4 sets
// AdmixtureFactor; another kind leaves it. Returns the kind. Raises 53 when the file is
// missing, 62 when it is short, 13 for a value that is not a number; values is then
// unchanged.
int ReadCompositionFile(const std::string& path, CementComposition& values);
// Writes the sixteen lines (values printed plainly, then the kind), replacing the file.
void WriteCompositionFile(const std::string& path, const CementComposition& values, int kind);

// ---- the dialog's fields, as text, and the logic behind them

enum class FieldGroup { UnitCement, WaterPowderRatio, Text1, Text2, Text3, Option1, cmdOK };
struct FieldId {
  FieldGroup group;
  int index = 0;  // Text1 0..4, Text2 / Text3 0..3, Option1 1..4
  bool operator==(const FieldId&) const = default;
};

struct CompositionForm {
  std::string UnitCement;
  std::string WaterPowderRatio;
  std::array<std::string, 5> Text1;  // C3A, C4AF, C3S, C2S, gypsum
  std::array<std::string, 4> Text2;  // powder ratios: cement, slag, fly ash, limestone
  std::array<std::string, 4> Text3;  // Blaine values, same order
  int SelectedOption = 0;            // first selected admixture option 1..4, 0 when none

  std::string& Text(FieldId id);
};

struct FieldMessage {
  std::string message;
  FieldId focus;
};

// The confirm button's checks in their order. Fills empty optional fields with "0" as it
// passes them (they stay filled even when a later check fails). nullopt: all passed.
std::optional<FieldMessage> ValidateComposition(CompositionForm& form);

// The Enter key in a field: a message (focus stays) or the field to move to. Empty optional
// powder ratios and Blaine values are set to "0" first.
struct EnterKeyResult {
  std::optional<std::string> message;
  FieldId next{FieldGroup::cmdOK};
};
EnterKeyResult EnterKey(CompositionForm& form, FieldId field);

// DataSet: the fields' leading numbers (0 when none) into values 1..15, and the factor of
// the selected admixture (unchanged when none is selected).
void DataSet(const CompositionForm& form, CementComposition& values);
// DataDisp: values 1..15 into the fields; the option is left as it is.
void DataDisp(const CementComposition& values, CompositionForm& form);
// The text a field shows for a number.
std::string DisplayText(double value);

// Confirm: checks, then DataSet and the lift's composition file. Returns the failed check,
// or nullopt when the file was written.
std::optional<FieldMessage> ConfirmComposition(CompositionForm& form, const std::string& basePath, int lift,
                                               CementComposition& values);

// Preset menu items. Each asks for a file through the UI (a cancelled dialog is answered by
// a message and asked again; a missing file by a message and the end of the action; any
// other failure of a load ends the action silently, one of a save is shown in the
// error-number box, which names the file). Load returns true when the values were read
// and, when the preset's kind is 1..4, selects it in the form.
bool LoadPreset(CompositionForm& form, CementComposition& values);
bool SavePreset(const CompositionForm& form, CementComposition& values);

// Window texts.
std::string CompositionCaption(int lift);
extern const char* const kCompositionHelpText;
extern const char* const kGypsumMissingMessage;
inline constexpr const char* kPresetFilter = "デ－タ(*.set)|*.set";
inline constexpr const char* kPresetTitle = "ファイル名を入力してください。";

}  // namespace heat
