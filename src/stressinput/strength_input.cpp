#include "stressinput/strength_input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "stressinput/strength_files.h"
#include "stressinput/strength_model.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace stressinput {
namespace {

constexpr std::array<CementCoefficients, 4> kCements = {{{4.5, 0.95}, {2.9, 0.97}, {6.2, 0.93}, {6.2, 0.93}}};

std::string ProjectFile(const char* ext) { return model::Model().BasePath + ext; }

// A box or cell read by the leading-number rule (a number too large for a double raises 6).
double BoxValue(std::string_view text) { return platform::Val(text); }

// Arrays grown (keeping their values) so that every index the dialogs use exists: the
// strength dialogs may open before a loader has sized them.
void EnsureElementSlots(int count) {
  model::ThermalMesh& m = model::Model();
  if (count < 1) return;
  if (m.ElementSelected.UBound() < count) m.ElementSelected.ReDimPreserve(count);
  if (m.ElementMark.UBound() < count) m.ElementMark.ReDimPreserve(count);
  if (m.ElementMaterial.UBound() < count) m.ElementMaterial.ReDimPreserve(count);
  if (m.ElementProperty.UBound1() < count || m.ElementProperty.UBound2() < 4)
    m.ElementProperty.ReDimPreserve(std::max(m.ElementProperty.UBound1(), count),
                                    std::max(m.ElementProperty.UBound2(), 4));
  if (m.StrengthCoefficient.UBound1() < count || m.StrengthCoefficient.UBound2() < 6)
    m.StrengthCoefficient.ReDimPreserve(std::max(m.StrengthCoefficient.UBound1(), count),
                                        std::max(m.StrengthCoefficient.UBound2(), 6));
}

void EnsureStrengthTable(int rows) {
  model::Array2<double>& t = model::Model().StrengthTable;
  if (rows < 0) return;
  if (t.UBound1() < rows || t.UBound2() < 2) t.ReDimPreserve(std::max(t.UBound1(), rows), std::max(t.UBound2(), 2));
}

void EnsureCoefficientSlots() {
  model::ThermalMesh& m = model::Model();
  if (m.DefaultStrengthCoefficient.UBound() < 6) m.DefaultStrengthCoefficient.ReDimPreserve(6);
  if (m.YoungAgeFactor.UBound() < 7) m.YoungAgeFactor.ReDimPreserve(7);
}

YoungAgeFactors CurrentFactors() {
  const model::ThermalMesh& m = model::Model();
  YoungAgeFactors f{};
  for (int j = 1; j <= 7; ++j) f[static_cast<std::size_t>(j)] = m.YoungAgeFactor(j);
  return f;
}

void SetFactors(const YoungAgeFactors& f) {
  model::ThermalMesh& m = model::Model();
  for (int j = 1; j <= 7; ++j) m.YoungAgeFactor(j) = f[static_cast<std::size_t>(j)];
}

// Adds the selection to the marks, as both OKs do for every element.
void MarkSelection() {
  model::ThermalMesh& m = model::Model();
  for (int e = 1; e <= m.ElementCount; ++e)
    m.ElementMark(e) = static_cast<int16_t>(m.ElementMark(e) + m.ElementSelected(e));
}

// A cell commit whose typed text was too large for a number: shown, the cell unchanged.
CellCommit Overflowed(const platform::PlatformError& e) {
  model::ErrorNumberBox(e);
  return {};
}

}  // namespace

std::optional<CementCoefficients> CementOf(std::string_view entry) {
  for (std::size_t i = 0; i < kCements.size(); ++i)
    if (entry == kMaterialList[i]) return kCements[i];
  return std::nullopt;
}

bool RestoreYoungAgeFactors() {
  EnsureCoefficientSlots();
  SetFactors(kDefaultYoungAgeFactors);
  return model::WithErrorNumberBox(
      [] { WriteYoungCorrection(ProjectFile(kYoungCorrectionExt), kDefaultYoungAgeFactors); });
}

bool LoadStrengthDialog() {
  model::ThermalMesh& m = model::Model();
  EnsureCoefficientSlots();
  m.DefaultStrengthCoefficient(1) = 0;
  m.DefaultStrengthCoefficient(2) = 0;
  EnsureStrengthTable(m.StrengthTableRows);
  for (int i = 1; i <= m.StrengthTableRows; ++i) m.StrengthTable(i, 1) = m.StrengthTable(i, 2) = 0;
  m.ManualStrengthInput = 0;
  return RestoreYoungAgeFactors();
}

bool LoadStressMaterialDialog() {
  model::ThermalMesh& m = model::Model();
  EnsureCoefficientSlots();
  m.DefaultStrengthCoefficient(1) = 0;
  m.DefaultStrengthCoefficient(2) = 0;
  m.StrengthTableRows = m.StepCount;
  EnsureStrengthTable(m.StrengthTableRows);
  return RestoreYoungAgeFactors();
}

MaterialChoice ChooseStrengthMaterial(std::string_view entry) {
  model::ThermalMesh& m = model::Model();
  EnsureCoefficientSlots();
  if (const auto cement = CementOf(entry)) {
    m.DefaultStrengthCoefficient(1) = cement->a;
    m.DefaultStrengthCoefficient(2) = cement->b;
    return MaterialChoice::Cement;
  }
  if (entry == kTypeCoefficients) {
    m.DefaultStrengthCoefficient(1) = 0;
    m.DefaultStrengthCoefficient(2) = 0;
    return MaterialChoice::TypeCoefficients;
  }
  if (entry == kDirectInput) {
    m.ManualStrengthInput = 1;
    return MaterialChoice::DirectInput;
  }
  return MaterialChoice::Other;
}

MaterialChoice ChooseStressMaterial(std::string_view entry) {
  model::ThermalMesh& m = model::Model();
  EnsureCoefficientSlots();
  m.ElementCount = 1;
  EnsureElementSlots(1);
  m.ElementSelected(1) = 1;
  if (const auto cement = CementOf(entry)) {
    m.DefaultStrengthCoefficient(1) = cement->a;
    m.DefaultStrengthCoefficient(2) = cement->b;
    return MaterialChoice::Cement;
  }
  if (entry == kTypeCoefficients) return MaterialChoice::TypeCoefficients;
  if (entry == kDirectInput) return MaterialChoice::DirectInput;
  return MaterialChoice::Other;
}

double DesignStrength(const StrengthForm& form) {
  const model::ThermalMesh& m = model::Model();
  const int table = form.material == kDirectInput ? m.ManualSetCount - 1 : 0;
  double s = BoxValue(form.strength);
  if (form.days28) {
    if (table != 0) return 0;
    const double a = m.DefaultStrengthCoefficient(1), b = m.DefaultStrengthCoefficient(2);
    s = (a + 28 * b) / 28 * s;
  }
  return s;
}

bool AcceptStrength(const StrengthForm& form) {
  return model::WithErrorNumberBox([&] {
    model::ThermalMesh& m = model::Model();
    EnsureCoefficientSlots();
    EnsureElementSlots(std::max<int>(m.ElementCount, 1));
    const int table = form.material == kDirectInput ? m.ManualSetCount - 1 : 0;
    const double strength = DesignStrength(form);
    // The surface file first: when it cannot be written, nothing has been stored yet.
    if (m.InputMode == "SurfaceStrength")
      WriteSurfaceStrengthParameters(ProjectFile(kSurfaceStrengthParametersExt),
                                     {strength, m.StrengthCoefficient(1, 1), m.StrengthCoefficient(1, 2),
                                      m.StrengthCoefficient(1, 3), m.StrengthCoefficient(1, 5)});
    m.SurfaceDesignStrength = static_cast<float>(strength);
    for (int e = 1; e <= m.ElementCount; ++e) {
      if (m.ElementSelected(e) != 1) continue;
      m.ElementMaterial(e) = static_cast<int16_t>(table);
      m.ElementProperty(e, 1) = strength;
      m.ElementProperty(e, 2) = 0;
    }
    MarkSelection();
  });
}

std::array<std::string, 6> CoefficientBoxTexts() {
  const model::ThermalMesh& m = model::Model();
  std::array<std::string, 6> boxes;
  const double a = m.DefaultStrengthCoefficient.UBound() >= 2 ? m.DefaultStrengthCoefficient(1) : 0;
  const double b = m.DefaultStrengthCoefficient.UBound() >= 2 ? m.DefaultStrengthCoefficient(2) : 0;
  if (a != 0) boxes[0] = platform::GeneralText(a);
  if (b != 0) boxes[1] = model::FormatField(b, "0.00", 4);
  for (std::size_t k = 0; k < kDefaultCoefficientTexts.size(); ++k) boxes[k + 2] = kDefaultCoefficientTexts[k];
  return boxes;
}

bool AcceptCoefficients(const std::array<std::string, 6>& boxes) {
  return model::WithErrorNumberBox([&] {
    model::ThermalMesh& m = model::Model();
    std::array<double, 7> k{};
    for (int i = 1; i <= 6; ++i) k[static_cast<std::size_t>(i)] = BoxValue(boxes[static_cast<std::size_t>(i - 1)]);
    EnsureCoefficientSlots();
    EnsureElementSlots(m.ElementCount);
    for (int e = 1; e <= m.ElementCount; ++e)
      if (m.ElementSelected(e) == 1)
        for (int i = 1; i <= 6; ++i) m.StrengthCoefficient(e, i) = k[static_cast<std::size_t>(i)];
    MarkSelection();
    for (int i = 1; i <= 6; ++i) m.DefaultStrengthCoefficient(i) = k[static_cast<std::size_t>(i)];
    m.SurfaceCoefficients[1] = static_cast<float>(k[1]);
    m.SurfaceCoefficients[2] = static_cast<float>(k[2]);
    m.SurfaceCoefficients[3] = static_cast<float>(k[3]);
    m.SurfaceCoefficients[4] = static_cast<float>(k[5]);
  });
}

StressMaterialResult AcceptStressMaterial(const StressMaterialForm& form) {
  StressMaterialResult result = StressMaterialResult::Refused;
  model::WithErrorNumberBox([&] {
    model::ThermalMesh& m = model::Model();
    const int kind = m.StressMaterialKind;
    if (kind < 0 || kind > 3) platform::Raise(platform::kErrSubscript);
    const int row = kind + 1;
    const int rows = std::max<int>(m.StrengthTableRows, 0);
    const float poisson = static_cast<float>(BoxValue(form.poisson));
    const float expansion = static_cast<float>(BoxValue(form.expansion));
    model::Array2<float>& young = m.StressMaterialYoung;
    const auto ensureYoung = [&] {
      if (young.UBound1() < 4 || young.UBound2() < rows)
        young.ReDimPreserve(std::max(young.UBound1(), 4), std::max(young.UBound2(), rows));
    };

    if (kind != 2) {
      const float value = static_cast<float>(BoxValue(form.young));
      ensureYoung();
      m.StressMaterialConstants(row, 1) = poisson;
      m.StressMaterialConstants(row, 2) = expansion;
      for (int i = 1; i <= rows; ++i) young(row, i) = value;
      result = StressMaterialResult::Stored;
      return;
    }

    // New concrete: every step computed into a copy of the table before anything is kept.
    EnsureElementSlots(1);
    EnsureCoefficientSlots();
    double k[7] = {};
    for (int i = 1; i <= 6; ++i) k[i] = m.StrengthCoefficient(1, i);
    const double a = k[1], b = k[2], c = k[3], d = k[4], e = k[5], f = k[6];
    const double s = BoxValue(form.strength);
    const double f91 = form.days28 ? (a + 28 * b) / 28 * s : s;
    EnsureStrengthTable(rows);
    model::Array2<double> table = m.StrengthTable;
    std::vector<float> moduli(static_cast<std::size_t>(rows) + 1, 0.0f);
    for (int i = 1; i <= rows; ++i) {
      const double t = static_cast<float>(NewConcreteAge(i));
      const double denominator = a + b * t;
      if (denominator == 0) {
        platform::UI().MessageBox(kNoStrengthCoefficientsMessage, platform::MsgButtons::OK,
                                  platform::MsgIcon::Exclamation);
        return;
      }
      const double fc = t / denominator * f91;
      if (fc < 0 && (d != static_cast<long long>(d) || f != static_cast<long long>(f)))
        platform::Raise(platform::kErrInvalidCall);
      const double E = std::pow(fc, f) * YoungFactor(t) * e;
      const double ft = std::pow(fc, d) * c;
      if (!std::isfinite(E) || !std::isfinite(ft)) platform::Raise(platform::kErrOverflow);
      moduli[static_cast<std::size_t>(i)] = static_cast<float>(E);
      table(i, 1) = E;
      table(i, 2) = ft;
    }
    WriteManualStrengthHistory(ProjectFile(kManualStrengthHistoryExt), rows, table);
    ensureYoung();
    m.StressMaterialConstants(row, 1) = poisson;
    m.StressMaterialConstants(row, 2) = expansion;
    for (int i = 1; i <= rows; ++i) young(row, i) = moduli[static_cast<std::size_t>(i)];
    m.StrengthTable = std::move(table);
    result = StressMaterialResult::TableWritten;
  });
  return result;
}

void LoadYoungCorrectionFactors() {
  EnsureCoefficientSlots();
  YoungAgeFactors f = kDefaultYoungAgeFactors;
  ReadYoungCorrection(ProjectFile(kYoungCorrectionExt), f);
  SetFactors(f);
}

std::string CorrectionDayText(int day) { return platform::StrText(day); }

std::string CorrectionFactorText(int day) {
  const double f = model::Model().YoungAgeFactor(day);
  return f != 0 ? model::FormatNumber(f, "0.000") : std::string();
}

CellCommit CommitCorrectionCell(int row, int col, std::string_view typed) {
  if (col != 1) {
    platform::UI().MessageBox(kReadOnlyCellMessage, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return {};
  }
  if (row < 1 || row > 7) return {};
  try {
    CellCommit c{true, model::FormatNumber(BoxValue(typed), "0.000")};
    model::Model().YoungAgeFactor(row) = platform::Val(c.cellText);
    return c;
  } catch (const platform::PlatformError& e) {
    return Overflowed(e);
  }
}

bool AcceptCorrection() {
  return model::WithErrorNumberBox([] { WriteYoungCorrection(ProjectFile(kYoungCorrectionExt), CurrentFactors()); });
}

int LoadManualTable() {
  model::ThermalMesh& m = model::Model();
  const int rows = std::max<int>(m.StrengthTableRows, 0);
  return ReadManualStrengthHistory(ProjectFile(kManualStrengthHistoryExt), rows, m.StrengthTable);
}

std::array<std::string, 8> ManualRowTexts(int row, bool showValues) {
  const model::ThermalMesh& m = model::Model();
  std::array<std::string, 8> cells;
  cells[0] = platform::StrText(row);
  // A step the tables do not hold leaves its cells empty rather than failing the list.
  const auto cell = [&](std::size_t c, auto&& text) {
    try {
      cells[c] = text();
    } catch (const platform::PlatformError&) {
    }
  };
  cell(1, [&] { return platform::StrText(m.StepHours(row)); });
  for (int k = 1; k <= 4; ++k)
    cell(static_cast<std::size_t>(k + 1), [&] { return platform::StrText(static_cast<int>(m.StepCalendar(row, k))); });
  if (showValues) {
    cell(6, [&] { return model::FormatField(m.StrengthTable(row, 1), "#####0.0", 10); });
    cell(7, [&] { return model::FormatField(m.StrengthTable(row, 2), "##0.00", 10); });
  }
  return cells;
}

CellCommit CommitManualCell(int row, int col, std::string_view typed) {
  if (col != 6 && col != 7) {
    platform::UI().MessageBox(kReadOnlyCellMessage, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return {};
  }
  model::ThermalMesh& m = model::Model();
  if (row < 1 || row > m.StrengthTableRows) return {};
  try {
    EnsureStrengthTable(row);
    CellCommit c{true, model::FormatNumber(BoxValue(typed), "0.0")};
    m.StrengthTable(row, col == 6 ? 1 : 2) = platform::Val(c.cellText);
    return c;
  } catch (const platform::PlatformError& e) {
    return Overflowed(e);
  }
}

bool AcceptManualTable() {
  return model::WithErrorNumberBox([] {
    model::ThermalMesh& m = model::Model();
    if (m.ManualSetCount == std::numeric_limits<int16_t>::max()) platform::Raise(platform::kErrOverflow);
    const int rows = std::max<int>(m.StrengthTableRows, 0);
    EnsureStrengthTable(rows);
    WriteManualStrengthHistory(ProjectFile(kManualStrengthHistoryExt), rows, m.StrengthTable);
    ++m.ManualSetCount;
  });
}

}  // namespace stressinput
