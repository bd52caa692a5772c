#include "heat/cement_composition.h"

#include "model/errorbox.h"
#include "model/format.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"

namespace heat {

namespace {

CementComposition g_values;

constexpr const char* kFileErrorTitle = "ファイルエラ－";

bool Empty(const std::string& s) { return s.empty(); }

}  // namespace

double& CementComposition::Value(int i) {
  switch (i) {
    case 1: return UnitPowderContent;
    case 2: return WaterPowderRatio;
    case 3: return AluminateContent;
    case 4: return FerriteContent;
    case 5: return AliteContent;
    case 6: return BeliteContent;
    case 7: return GypsumContent;
    case 8: return CementPowderRatio;
    case 9: return SlagPowderRatio;
    case 10: return FlyAshPowderRatio;
    case 11: return LimestonePowderRatio;
    case 12: return CementBlaine;
    case 13: return SlagBlaine;
    case 14: return FlyAshBlaine;
    case 15: return LimestoneBlaine;
    default: platform::Raise(platform::kErrSubscript);
  }
}

double CementComposition::Value(int i) const { return const_cast<CementComposition*>(this)->Value(i); }

CementComposition& CompositionValues() { return g_values; }
void ResetCompositionValues() { g_values = CementComposition{}; }

std::optional<double> AdmixtureFactorOf(int kind) {
  switch (kind) {
    case 1: return 5.0;
    case 2: return 0.0;
    case 3: return 1.2;
    case 4: return 0.6;
    default: return std::nullopt;
  }
}

std::string CompositionFileName(const std::string& basePath, int lift) {
  return basePath + ".a" + model::FormatField(lift, "0#", 2);
}

int ReadCompositionFile(const std::string& path, CementComposition& values) {
  platform::TextReader in(path);
  CementComposition read = values;  // nothing changes unless the whole file is read
  for (int i = 1; i <= kCompositionValueCount; ++i) read.Value(i) = in.ReadDouble();
  const int kind = in.ReadInt16();
  if (const auto factor = AdmixtureFactorOf(kind)) read.AdmixtureFactor = *factor;
  values = read;
  return kind;
}

void WriteCompositionFile(const std::string& path, const CementComposition& values, int kind) {
  resultfiles::TextWriter out(path);
  for (int i = 1; i <= kCompositionValueCount; ++i) out.PutLine(platform::PlainNumber(values.Value(i)));
  out.PutLine(platform::PlainNumber(kind));
  out.Close();
}

std::string& CompositionForm::Text(FieldId id) {
  switch (id.group) {
    case FieldGroup::UnitCement: return UnitCement;
    case FieldGroup::WaterPowderRatio: return WaterPowderRatio;
    case FieldGroup::Text1: return Text1.at(static_cast<std::size_t>(id.index));
    case FieldGroup::Text2: return Text2.at(static_cast<std::size_t>(id.index));
    case FieldGroup::Text3: return Text3.at(static_cast<std::size_t>(id.index));
    default: platform::Raise(platform::kErrSubscript);
  }
}

const char* const kGypsumMissingMessage =
    "二水石膏の鉱物組成が入力されていません。\r"
    "これはセメント試験成績表にあるSO3量に、組成式量に基づいて2.15を掛けて求めた値です。\r"
    "\r"
    "正確には、セメント中のSO3は石膏のみならずクリンカ－中に微量に含まれるものもあるようですが、"
    "全て石膏中のものとして取り扱います。\r"
    "\r"
    "石膏の形態としては、全て２水和物を想定しています。\r";

const char* const kCompositionHelpText =
    "複合水和発熱モデルとは、セメントの鉱物組成によって断熱温度上昇量を求めるモデルです。\r"
    "\r"
    "\r"
    "このモデルを使うためには、リフトごとに鉱物組成を入力する必要があります。\r"
    "\r"
    "\r"
    "CS2Hは、二水石膏です。これはセメント試験成績表にあるSO3量に、組成式量に基づいて2.15を掛けて求めた値です。\r"
    "\r"
    "正確には、セメント中のSO3は石膏のみならずクリンカ－中に微量に含まれるものもあるようですが、"
    "全て石膏中のものとして取り扱います。\r"
    "\r"
    "石膏の形態としては、全て２水和物を想定しています。\r";

namespace {

constexpr const char* kUnitCementMissing = "単位粉体量(kg/m3)が入力されていません。";
constexpr const char* kWaterRatioMissing = "水粉体比(%)が入力されていません。";
constexpr const char* kMineralMissing[4] = {
    "アルミネ－トの鉱物組成が入力されていません。", "フェライトの鉱物組成が入力されていません。",
    "エ－ライトの鉱物組成が入力されていません。", "ビ－ライトの鉱物組成が入力されていません。"};
constexpr const char* kCementRatioMissing = "セメントの粉体比率が入力されていません。";
constexpr const char* kCementBlaineMissing = "セメントの比表面積が入力されていません。";
constexpr const char* kAdmixtureMissing = "混和剤の種類が入力されていません。";
constexpr const char* kMineralMissingShort = "鉱物組成が入力されていません。";

}  // namespace

std::optional<FieldMessage> ValidateComposition(CompositionForm& form) {
  if (Empty(form.UnitCement)) return FieldMessage{kUnitCementMissing, {FieldGroup::UnitCement}};
  if (Empty(form.WaterPowderRatio)) return FieldMessage{kWaterRatioMissing, {FieldGroup::WaterPowderRatio}};
  for (int i = 0; i < 4; ++i) {
    if (Empty(form.Text1[static_cast<std::size_t>(i)])) return FieldMessage{kMineralMissing[i], {FieldGroup::Text1, i}};
  }
  if (Empty(form.Text1[4])) return FieldMessage{kGypsumMissingMessage, {FieldGroup::Text1, 4}};
  if (Empty(form.Text2[0])) return FieldMessage{kCementRatioMissing, {FieldGroup::Text2, 0}};
  for (std::size_t i = 1; i < 4; ++i)
    if (Empty(form.Text2[i])) form.Text2[i] = std::string(1, '0');
  if (Empty(form.Text3[0])) return FieldMessage{kCementBlaineMissing, {FieldGroup::Text3, 0}};
  for (std::size_t i = 1; i < 4; ++i)
    if (Empty(form.Text3[i])) form.Text3[i] = std::string(1, '0');
  if (form.SelectedOption < 1 || form.SelectedOption > 4)
    return FieldMessage{kAdmixtureMissing, {FieldGroup::Option1, 1}};
  return std::nullopt;
}

EnterKeyResult EnterKey(CompositionForm& form, FieldId field) {
  EnterKeyResult r;
  std::string& text = form.Text(field);
  const auto stay = [&](const char* message) {
    r.message = message;
    r.next = field;
    return r;
  };
  switch (field.group) {
    case FieldGroup::UnitCement:
      if (text.empty()) return stay(kUnitCementMissing);
      r.next = {FieldGroup::WaterPowderRatio};
      return r;
    case FieldGroup::WaterPowderRatio:
      if (text.empty()) return stay(kWaterRatioMissing);
      r.next = {FieldGroup::Text1, 0};
      return r;
    case FieldGroup::Text1:
      if (text.empty()) return stay(kMineralMissingShort);
      r.next = field.index < 4 ? FieldId{FieldGroup::Text1, field.index + 1} : FieldId{FieldGroup::Text2, 0};
      return r;
    case FieldGroup::Text2:
      if (field.index == 0 && text.empty()) return stay(kCementRatioMissing);
      if (text.empty()) text.assign(1, '0');
      r.next = field.index < 3 ? FieldId{FieldGroup::Text2, field.index + 1} : FieldId{FieldGroup::Text3, 0};
      return r;
    case FieldGroup::Text3:
      if (field.index == 0 && text.empty()) return stay(kCementBlaineMissing);
      if (text.empty()) text.assign(1, '0');
      r.next = field.index < 3 ? FieldId{FieldGroup::Text3, field.index + 1} : FieldId{FieldGroup::cmdOK};
      return r;
    default: platform::Raise(platform::kErrSubscript);
  }
}

void DataSet(const CompositionForm& form, CementComposition& values) {
  values.UnitPowderContent = platform::Val(form.UnitCement);
  values.WaterPowderRatio = platform::Val(form.WaterPowderRatio);
  for (int i = 0; i < 5; ++i) values.Value(3 + i) = platform::Val(form.Text1[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 4; ++i) values.Value(8 + i) = platform::Val(form.Text2[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 4; ++i) values.Value(12 + i) = platform::Val(form.Text3[static_cast<std::size_t>(i)]);
  if (const auto factor = AdmixtureFactorOf(form.SelectedOption)) values.AdmixtureFactor = *factor;
}

std::string DisplayText(double value) {
  // A text box shows a number with its leading zero ("0.5", "-0.25").
  std::string text = platform::GeneralText(value);
  if (text.starts_with(".")) return "0" + text;
  if (text.starts_with("-.")) return "-0" + text.substr(1);
  return text;
}

void DataDisp(const CementComposition& values, CompositionForm& form) {
  form.UnitCement = DisplayText(values.UnitPowderContent);
  form.WaterPowderRatio = DisplayText(values.WaterPowderRatio);
  for (int i = 0; i < 5; ++i) form.Text1[static_cast<std::size_t>(i)] = DisplayText(values.Value(3 + i));
  for (int i = 0; i < 4; ++i) form.Text2[static_cast<std::size_t>(i)] = DisplayText(values.Value(8 + i));
  for (int i = 0; i < 4; ++i) form.Text3[static_cast<std::size_t>(i)] = DisplayText(values.Value(12 + i));
}

std::optional<FieldMessage> ConfirmComposition(CompositionForm& form, const std::string& basePath, int lift,
                                               CementComposition& values) {
  if (auto failed = ValidateComposition(form)) return failed;
  DataSet(form, values);
  WriteCompositionFile(CompositionFileName(basePath, lift), values, form.SelectedOption);
  return std::nullopt;
}

namespace {

// Runs a preset action under the program's file-prompt failure rules. True when it ran
// to the end.
template <class Action>
bool WithPresetErrorHandler(bool save, Action action) {
  platform::FileDialogRequest request;
  request.save = save;
  request.filter = kPresetFilter;
  request.title = kPresetTitle;
  request.fileName.clear();
  std::string path;
  for (;;) {
    try {
      path = platform::UI().FileDialog(request);
      break;
    } catch (const platform::PlatformError& e) {
      if (e.number() == platform::kErrFileDialogCancelled) {
        platform::UI().MessageBox("ファイルを選んでください。", platform::MsgButtons::OK,
                                  platform::MsgIcon::Exclamation, kFileErrorTitle);
        continue;
      }
      if (e.number() == platform::kErrFileNotFound)
        platform::UI().MessageBox("ファイルが見つかりません。", platform::MsgButtons::OK,
                                  platform::MsgIcon::Exclamation, kFileErrorTitle);
      return false;
    }
  }
  try {
    action(path);
    return true;
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrFileNotFound)
      platform::UI().MessageBox("ファイルが見つかりません。", platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                                kFileErrorTitle);
    else if (save)
      // A preset that could not be written must not pass for saved: the box names the file.
      model::ErrorNumberBox(e);
    return false;
  }
}

}  // namespace

bool LoadPreset(CompositionForm& form, CementComposition& values) {
  return WithPresetErrorHandler(false, [&](const std::string& path) {
    const int kind = ReadCompositionFile(path, values);
    if (AdmixtureFactorOf(kind)) form.SelectedOption = kind;
    DataDisp(values, form);
  });
}

bool SavePreset(const CompositionForm& form, CementComposition& values) {
  return WithPresetErrorHandler(true, [&](const std::string& path) {
    DataSet(form, values);
    WriteCompositionFile(path, values, form.SelectedOption);
  });
}

std::string CompositionCaption(int lift) { return "リフト" + platform::StrText(lift) + " のセメントの鉱物組成の設定"; }

}  // namespace heat
