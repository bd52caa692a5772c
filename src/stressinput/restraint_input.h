#pragma once
// What the restraint dialog does with its boxes: the check of every lift's RN, RM1 and RM2
// and the files written from them — the CP restraint file (.-pr), or in the surface chain
// the surface restraint file (.s03) and the whole input of the surface program (.inp).
#include <string>
#include <vector>

#include "model/model.h"

namespace stressinput {

inline constexpr int kMaxRestraintLifts = 10;
inline constexpr double kRestraintLowest = -0.1;
inline constexpr double kRestraintHighest = 2.2;

inline constexpr const char* kCPRestraintExt = ".-pr";
inline constexpr const char* kSurfaceRestraintExt = ".s03";
inline constexpr const char* kSurfaceInputExt = ".inp";
inline constexpr const char* kRestraintBarExt = ".bar";
inline constexpr const char* kSurfaceRestraintMode = "SurfaceRNRM";

inline constexpr const char* kRestraintEmptyMessage =
    "外部拘束係数が入力されていないリフトがあります。\r\r"
    "表の上のタブをクリックし、全てのリフトに外部拘束係数を入力してください。";
inline constexpr const char* kRestraintRangeMessage =
    "外部拘束係数の値が適切な範囲を越えています。\r\r入力した値の確認を行ってください。";

// The three box texts of one lift page, as typed.
struct RestraintTexts {
  std::string rn, rm1, rm2;
};

// 0 all fine, 1 a box is empty, 2 a value outside −0.1 … 2.2. Lifts and boxes are checked
// in order and the last problem found decides.
enum RestraintProblem { kRestraintFine = 0, kRestraintEmptyBox = 1, kRestraintOutOfRange = 2 };
RestraintProblem CheckRestraint(const std::vector<RestraintTexts>& lifts);
const char* RestraintProblemMessage(RestraintProblem problem);  // empty for kRestraintFine

// The dialog has a page for ten lifts: a region of more (an edited file) cannot be given
// its coefficients here. Empty when `liftCount` fits.
std::string RestraintLiftCountProblem(int liftCount);

// One line per lift, RN RM1 RM2 each "#0.00" in 10 columns (also the layout of .s03).
std::string RestraintFileText(const std::vector<RestraintTexts>& lifts);

// One bar record of the project's .bar as the surface input copies it.
struct SurfaceBar {
  int16_t number = 0;
  float x = 0, y = 0, area = 0;
};
// Reads every record of a .bar in file order (a number and three singles). Raises 53 when
// the file is missing, 62 for a record cut short, 13 for a value that is not a number and
// 6 for a bar number beyond 16 bits.
std::vector<SurfaceBar> ReadSurfaceBars(const std::string& path);
std::vector<SurfaceBar> ReadSurfaceBarsFromText(const std::string& text);

// The surface program's input: the conditions of `m`, the last lift's three values and
// the bars.
std::string SurfaceInputText(const model::ThermalMesh& m, const RestraintTexts& lastLift,
                             const std::vector<SurfaceBar>& bars);

// The OK of the restraint dialog after its check: writes .-pr (CP and hybrid chains) or
// .s03 and .inp (InputMode "SurfaceRNRM") for the project `m.BasePath`. Everything is
// read and formatted before any file is replaced; a missing or unreadable .bar or a file
// that cannot be written is shown to the user, the earlier files stay whole and the result
// is false (the dialog stays open).
bool SaveRestraint(const model::ThermalMesh& m, const std::vector<RestraintTexts>& lifts);

}  // namespace stressinput
