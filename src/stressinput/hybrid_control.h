#pragma once
// The hybrid method's own input file ".par": section A (six control values and a Poisson's
// ratio per pair of lift numbers) from the control dialog, section B (six steel and bond
// parameters per pair of bar numbers) from the rebar dialog. Each dialog rewrites the whole
// file and carries the other's section over.
//
// The file carries no counts. Section A ends at the lift pair whose last number reaches the
// lift count. The reader here also looks at the shape of each pair — a lift pair's second
// line holds one value, a bar pair's six — so that a file written for another lift count
// is still taken apart where its sections really meet: its bar pairs are never read as lift
// pairs, and lift pairs left over from a larger lift count are not read as bar pairs.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stressinput {

inline constexpr const char* kHybridControlExt = ".par";

// Rows the dialogs' tables offer, and so the most pairs each keeps.
inline constexpr int kHybridLiftPairRows = 50;
inline constexpr int kHybridBarPairRows = 150;
// Lift pairs a reader takes at most (the rebar dialog's copy of section A).
inline constexpr int kHybridMaxLiftPairs = 150;

inline constexpr const char* kHybridCellReadOnlyMessage = "この欄は、デ－タの入力や変更はできません。";
inline constexpr const char* kHybridMeshMissingMessage = "cmファイルが見つかりません。";
inline constexpr const char* kHybridBarsMissingMessage = "鉄筋ファイルが見つかりません。";
inline constexpr const char* kHybridFileErrorTitle = "ファイルエラ－";
// A pair whose last number is 0 would be written as nothing at all ("###"), and the file
// could not be read back in step.
inline constexpr const char* kHybridZeroLastLiftMessage =
    "終了ﾘﾌﾄNOに 0 は保存できません。データを正しく設定して下さい";
inline constexpr const char* kHybridZeroLastBarMessage =
    "終了鉄筋NOに 0 は保存できません。鉄筋データを正しく設定して下さい";
// The rebar dialog has no section A of its own to write.
inline constexpr const char* kHybridSectionAMissingMessage =
    "ﾊｲﾌﾞﾘｯﾄﾞ法用ﾃﾞｰﾀ(リフトNOペア毎のポアソン比)が最終ﾘﾌﾄNOまで読み込めません。"
    "先にﾊｲﾌﾞﾘｯﾄﾞ法用ﾃﾞｰﾀ設定で保存して下さい";

struct HybridLiftPair {
  int16_t first = 0, last = 0;
  double poisson = 0;
};

// σy (N/mm²), S1 (mm), τmax (N/mm²), Co, Coe1, Coe2.
struct HybridBarPair {
  int16_t first = 0, last = 0;
  std::array<double, 6> value{};
};

struct HybridSectionA {
  double halfLength = 5000.0;    // HybridHalfLength, mm
  int16_t divisions = 5;         // HybridDivisionCount
  int16_t maxIterations = 200;   // HybridMaxIterations
  double jointModulus = 1000.0;  // HybridJointModulus, N/mm²
  double alpha2 = 2.0;           // HybridAlpha2
  double alpha3 = 10.0;          // HybridAlpha3
  std::vector<HybridLiftPair> liftPairs;
};

// The control dialog's defaults: one pair 1..liftCount at 0.2.
HybridSectionA DefaultHybridSectionA(int liftCount);
// The rebar dialog's default pair 1..barCount: 345, 0.005, 5, 1, 1.5, 2.
HybridBarPair DefaultHybridBarPair(int barCount);

// ---- the file

std::string HybridControlText(const HybridSectionA& a, const std::vector<HybridBarPair>& bars);
// Written whole through a temporary file: a failure (70, 75, 76, 57) leaves the old file.
void WriteHybridControl(const std::string& path, const HybridSectionA& a, const std::vector<HybridBarPair>& bars);

struct HybridControlRead {
  bool opened = false;
  int valuesRead = 0;  // of the six control values, in file order; a.* beyond keep defaults
  HybridSectionA a;    // liftPairs: the pairs read (without the defaults)
  // The six values were read and the lift pairs end where the lift count says: at a lift
  // pair reaching it, or (with a lift count below 1, unknown) at the last lift pair before
  // the bar pairs or the end of the file. Lift pairs ended by a first number below 1 do not
  // reach the last lift: such a section A is not complete.
  bool sectionAComplete = false;
  std::vector<HybridBarPair> bars;  // up to kHybridBarPairRows; a first number below 1 ends them
};
// Reads ".par" against `liftCount`. Reading stops quietly at the end of the file or at the
// first line that does not fit (text that is not a number, a line of the wrong number of
// values, a pair number beyond 16 bits), keeping what was read. A missing file: opened false.
HybridControlRead ReadHybridControl(const std::string& path, int liftCount);
HybridControlRead ParseHybridControl(std::string_view utf8, int liftCount);

// The rebar dialog keeps the bar pairs up to the one whose last number reaches barCount.
std::vector<HybridBarPair> BarPairsUpToCount(std::vector<HybridBarPair> bars, int barCount);

// ---- what the dialogs show and take

// The blank-led form (" 3", " 5000", " .005").
std::string HybridBlankLed(double value);
// "##0.000" in a field of 10.
std::string HybridValueCell(double value);

// Column 0 refused with the read-only message (not accepted); columns 1 and 2 whole numbers,
// every column from 3 on three decimals. A number too large is shown in the error box.
struct HybridCellCommit {
  bool accepted = false;
  std::string cellText;
};
HybridCellCommit CommitHybridCell(int col, std::string_view typed);

// The control dialog.
struct HybridControlForm {
  std::array<std::string, 6> boxes;  // txtNagate, txtBunkatu, txtMaxIter, txtEjoint, txtAlpha2, txtAlpha3
  std::string label5;
  std::vector<HybridLiftPair> pairs;  // rows 1..n of the grid, at most kHybridLiftPairRows
};
// Form_Load: LiftCount from ".cm" when below 1 (a missing file reported), then ".par"'s
// section A into the shared values and the boxes.
HybridControlForm LoadHybridControlForm();
std::string HybridControlLabel5(int liftCount);
std::string HybridLiftCheckMessage(int liftCount);
// SaveHybridControl: `rows` are the grid's columns 1..3 as shown, row 1 first. Refusals are
// shown (check message, a last number of 0) and write nothing; a failure of the writing is
// shown in the error-number box and leaves the old file. The shared values change only
// with a written file. Returns false when refused or failed (SaveFailed).
bool SaveHybridControl(const std::array<std::string, 6>& boxes, const std::vector<std::array<std::string, 3>>& rows);

// The rebar dialog.
struct HyBarPropForm {
  std::string label5;
  std::vector<HybridBarPair> pairs;  // at most kHybridBarPairRows
};
// Form_Load: the bars from ".bar" when BarCount is below 1 (a missing file reported), then
// ".par"'s bar pairs (or the default pair).
HyBarPropForm LoadHyBarPropForm();
std::string HyBarPropLabel5(int barCount);
std::string HybridBarCheckMessage(int barCount);
// cmdOK_Click: `rows` are the grid's columns 1..8. Section A is read from ".par" as it is
// now (the control dialog may have saved since this dialog loaded); with no ".par" the
// control dialog's defaults are written. Refusals and failures as for SaveHybridControl.
bool SaveHyBarProp(const std::vector<std::array<std::string, 8>>& rows);

}  // namespace stressinput
