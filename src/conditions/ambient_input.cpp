#include "conditions/ambient_input.h"

#include <algorithm>

#include "model/ambient.h"
#include "model/attribute_files.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "workflow/menu_chain.h"

namespace conditions {

namespace {

constexpr Place kPlaces[kPlaceCount] = {
    {"札幌", 43.05, 17.2},    {"青森", 40.82, 2.7},    {"盛岡", 39.70, 155.2},  {"仙台", 38.27, 38.9},
    {"秋田", 39.72, 6.3},     {"山形", 38.25, 152.5},  {"福島", 37.75, 37.4},   {"水戸", 36.38, 29.3},
    {"宇都宮", 36.55, 119.4}, {"前橋", 36.40, 112.1},  {"浦和", 35.85, 10.0},   {"千葉", 35.60, 3.5},
    {"東京", 35.68, 5.3},     {"横浜", 35.43, 39.1},   {"新潟", 37.92, 1.9},    {"富山", 36.70, 8.6},
    {"金沢", 36.55, 26.1},    {"福井", 36.05, 8.8},    {"甲府", 35.67, 272.8},  {"長野", 36.67, 418.2},
    {"岐阜", 35.40, 12.7},    {"静岡", 34.97, 14.1},   {"名古屋", 35.17, 51.1}, {"津", 34.73, 2.6},
    {"大津", 35.00, 42.0},    {"京都", 35.00, 41.4},   {"大阪", 34.68, 23.1},   {"神戸", 34.68, 57.5},
    {"奈良", 34.68, 104.4},   {"和歌山", 34.23, 13.9}, {"鳥取", 35.48, 7.1},    {"松江", 35.45, 16.9},
    {"岡山", 34.65, 2.8},     {"広島", 34.40, 3.6},    {"山口", 34.15, 16.7},   {"徳島", 34.07, 1.6},
    {"高松", 34.32, 8.7},     {"松山", 33.83, 32.2},   {"高知", 33.55, 1.9},    {"福岡", 33.58, 2.5},
    {"佐賀", 33.25, 3.8},     {"長崎", 33.73, 26.9},   {"熊本", 32.82, 37.7},   {"大分", 33.23, 4.6},
    {"宮崎", 31.92, 6.3},     {"鹿児島", 31.57, 4.2},  {"那覇", 26.20, 28.0},
};

std::string RangeWarning(double value, double low, double high, const char* message) {
  return (value >= low && value <= high) ? std::string() : std::string(message);
}

bool ValidMonthDay(double month, double day) { return month >= 1 && month <= 12 && day >= 1 && day <= 31; }

}  // namespace

std::span<const Place> PlaceTable() { return kPlaces; }

std::string LatitudeWarning(double latitude) { return RangeWarning(latitude, 25, 45, kLatitudeRangeMessage); }
std::string AltitudeWarning(double altitude) { return RangeWarning(altitude, -50, 3000, kAltitudeRangeMessage); }
std::string AmbientWarning(double temperature) { return RangeWarning(temperature, -20, 50, kAmbientRangeMessage); }

bool ReadBox(std::string_view text, double& value) {
  try {
    value = platform::Val(text);
    return true;
  } catch (const platform::PlatformError&) {
    return false;
  }
}

std::string TooLargeMessage(std::string_view what) { return "入力された" + std::string(what) + "の値が大きすぎます。"; }

void LiftOnePlacing(int& month, int& day) {
  const model::ThermalMesh& m = model::Model();
  if (!m.BasePath.empty() && m.StepDateBasePath == m.BasePath && m.LiftPlacingDate.UBound() >= 1) {
    const platform::DateTime placed = m.LiftPlacingDate(1);
    month = platform::Month(placed);
    day = platform::Day(placed);
    return;
  }
  // Raises 9 when the lift table has no lift 1; a lift 1 without its date is no table either.
  const double mm = m.LiftData(1, 2), dd = m.LiftData(1, 3);
  if (!ValidMonthDay(mm, dd)) platform::Raise(platform::kErrSubscript);
  month = static_cast<int>(mm);
  day = static_cast<int>(dd);
}

AmbientPreview PreviewTemperature(int month, int day, double latitude, double altitude, double correction) {
  AmbientPreview p;
  double M = month + day / 30.0;
  if (M < 2) M = 4 - M;
  if (M > 8) M = 16 - M;
  p.month = M;
  p.temperature = model::SiteTemperature(M, latitude, altitude, 0);
  p.corrected = p.temperature + correction;
  return p;
}

std::string OneDecimal(double value) { return model::FormatNumber(value, "0.0"); }

std::string PlaceBoxText(double value) { return platform::StrText(value); }

void LoadStoredAmbientList() {
  model::ThermalMesh& m = model::Model();
  m.AmbientMode = 2;
  try {
    platform::TextReader in(m.BasePath + model::kAmbientTemperaturesExt);
    if (in.ReadInt16() != m.StepCount) return;
    EnsureAmbientSlots();
    // The list is taken as it stands from here: a short file leaves the later steps alone.
    m.AmbientMode = 1;
    for (int k = 0; k <= m.StepCount; ++k) {
      (void)in.ReadDouble();
      m.StepAmbientTemperature(k) = in.ReadDouble();
    }
  } catch (const platform::PlatformError&) {
    // missing, short or unreadable: what was read stays
  }
}

std::array<std::string, kAmbientListColumns> AmbientListRow(int step) {
  const model::ThermalMesh& m = model::Model();
  std::array<std::string, kAmbientListColumns> row;
  row[0] = platform::StrText(step);
  row[1] = model::FormatNumber(m.StepHours(step), "0.00");
  const platform::DateTime d = m.StepDate(step);
  row[2] = std::to_string(platform::Year(d));
  row[3] = std::to_string(platform::Month(d));
  row[4] = std::to_string(platform::Day(d));
  row[5] = std::to_string(platform::Hour(d));
  const double t = m.StepAmbientTemperature(step);
  if (m.AmbientMode != 2) row[6] = model::FormatNumber(t, "0.00");
  return row;
}

void EnsureAmbientSlots() {
  model::ThermalMesh& m = model::Model();
  if (m.StepCount >= 0 && m.StepAmbientTemperature.UBound() < m.StepCount)
    m.StepAmbientTemperature.ReDimPreserve(m.StepCount);
}

AmbientCellEntry AmbientCellCommit(std::string_view typed) {
  AmbientCellEntry e;
  double v = 0;
  if (!ReadBox(typed, v)) return e;
  e.accepted = true;
  e.cellText = OneDecimal(v);
  e.value = platform::Val(e.cellText);
  return e;
}

bool AcceptAmbientList(const std::string& basePath, int stepCount) {
  model::ThermalMesh& m = model::Model();
  if (m.BasePath != basePath || m.StepCount != stepCount) {
    platform::UI().MessageBox(kStepsChangedMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                              kAmbientErrorTitle);
    return false;
  }
  if (!model::WithErrorNumberBox([&] { model::WriteAmbientTemperatures(m.BasePath + model::kAmbientTemperaturesExt); }))
    return false;
  workflow::ApplyStepChain(workflow::StepWriter::AmbientListAccepted);
  return true;
}

}  // namespace conditions
