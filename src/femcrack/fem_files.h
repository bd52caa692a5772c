#pragma once
// The small input files of the FEM crack-width run that the chain's dialogs write: the
// analysis conditions (".djk"), the cross-section values (".ek"), Poisson's ratios and
// expansion coefficients (".po"), Young's moduli per step (".em"), tensile strengths per
// step (".ten") and the ages of the steps (".ti"). Every number goes through FormatField;
// each file is written whole (atomically) and read free-format.
//
// Materials are numbered 1 rock, 2 old concrete, 3 new concrete, 4 bar, 5 crack joint.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class StreamReader;
}

namespace femcrack {

inline constexpr const char* kConditionsExt = ".djk";
inline constexpr const char* kCrossSectionExt = ".ek";
inline constexpr const char* kPoissonExpansionExt = ".po";
inline constexpr const char* kYoungModuliExt = ".em";
inline constexpr const char* kTensileStrengthsExt = ".ten";
inline constexpr const char* kStepAgesExt = ".ti";
inline constexpr const char* kNewConcretePlacingExt = ".plc";

inline constexpr int kMaterialCount = 5;
// How the material step names each material (index = material number; 0 unused).
inline constexpr const char* kMaterialNumberTexts[kMaterialCount + 1] = {"",           "材料番号１", "材料番号２",
                                                                         "材料番号３", "材料番号４", "材料番号５"};
inline constexpr const char* kMaterialKindTexts[kMaterialCount + 1] = {"",
                                                                       "（地盤・岩盤要素）",
                                                                       "（旧コンクリ－ト要素）",
                                                                       "（新コンクリ－ト要素）",
                                                                       "（鉄筋要素）",
                                                                       "（クラック結合要素）"};

// ---- ".djk": one line, "    1    0" (plane stress flag, external load flag)

std::string ConditionsText(int16_t planeStress, int16_t externalLoad);
void WriteFEMConditions(const std::string& path, int16_t planeStress, int16_t externalLoad);
// The dialog's prefill: each flag is taken when its value can be read and is kept as it
// was otherwise (a missing file keeps both, a file of one value keeps the second).
void ReadFEMConditionsPrefill(const std::string& path, int16_t& planeStress, int16_t& externalLoad);

// ---- ".ek": the count, then that many values ("0.000" in 10)

void WriteFEMCrossSection(const std::string& path, const std::vector<double>& values);
// What the dialog's prefill takes: the count and the values read before the first value
// that could not be read. A count outside 0..5 is not taken (no count, no values).
struct CrossSectionPrefill {
  int16_t count = -1;         // -1: no count read
  std::vector<float> values;  // values 1.. in order, as many as could be read
};
CrossSectionPrefill ReadFEMCrossSectionPrefill(const std::string& path);
// The run's reading: the count (0..5, else failure 9) and the values; failures raised.
std::vector<float> ReadFEMCrossSection(const std::string& path);

// ---- ".po": 5, Poisson's ratios of materials 1..5 ("0.000" in 10), expansion
// coefficients of materials 1..5 ("0.000000" in 10)

struct PoissonExpansion {
  std::vector<float> poisson;    // materials 1..M at [0..M-1]
  std::vector<float> expansion;  // the same
};
void WriteFEMPoissonExpansion(const std::string& path, const float (&poisson)[kMaterialCount],
                              const float (&expansion)[kMaterialCount]);
// The count (0..5, else failure 9), then that many ratios and as many coefficients.
PoissonExpansion ReadFEMPoissonExpansion(const std::string& path);

// ---- ".em": 5, then per material 1..5 its moduli of steps 1..R ("0.00" in 15)

// young(m, s) for m = 1..5, s = 1..steps.
void WriteFEMYoungModuli(const std::string& path, int steps, const std::function<double(int, int)>& young);
// The count (0..5, else 9) and, per material, `steps` moduli: result[m - 1][s - 1].
std::vector<std::vector<float>> ReadFEMYoungModuli(const std::string& path, int steps);

// ---- ".ten": the tensile strength of steps 1..R ("0.000" in 10), no count

void WriteFEMTensileStrengths(const std::string& path, int steps, const std::function<double(int)>& strength);
std::vector<float> ReadFEMTensileStrengths(const std::string& path, int steps);

// ---- ".plc": one line, the step of the step table at which the new concrete's lift is
// placed ("0" in 5): 0 when the new concrete is there from the start (lift 1). Its
// elements, bars and joints take load from the next step on.

void WriteFEMNewConcretePlacing(const std::string& path, int step);

// ---- ".ti": the age in days of steps 0..StepCount ("0.000" in 7), no count

// days[s] for s = 0..StepCount.
void WriteFEMStepAges(const std::string& path, const std::vector<double>& days);
// The ages of result steps 1..steps: step j stands on line j + 1 (line 1 is step 0).
std::vector<float> ReadFEMStepAges(const std::string& path, int steps);

// ---- the step table (".stp") as the material dialog reads it

struct ThermalStepTable {
  int16_t LiftCount = 0;
  int16_t StepCount = 0;
  std::vector<int16_t> LiftStage;     // 3 per lift: lift l at [3(l-1) .. 3(l-1)+2]
  std::vector<double> StepHours;      // steps 0..StepCount
  std::vector<int16_t> StepCalendar;  // 4 per step: year, month, day, hour
  std::vector<double> StepAmbient;    // steps 0..StepCount
};
// The lift and step counts (checked against maxLifts and maxSteps, failure 9 naming the
// count), two skipped values, three integers per lift, then per step 0..StepCount a skipped
// value, the hours, four integers, the ambient temperature and one skipped value per lift.
// Failures name the file, the line and the part being read.
ThermalStepTable ReadThermalStepTable(platform::StreamReader& in, int maxLifts, int maxSteps);

}  // namespace femcrack
