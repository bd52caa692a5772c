#pragma once
// What the division and crack-priority dialogs of the FEM chain do with the shared model:
// their prefill from their own files, the values they take at Enter or at a choice from a
// list, their sketches, and their OK.
//
// An OK commits what the boxes show (also values typed without Enter and typed combo-box
// text): it checks every value first and refuses, naming the value and its range, what the
// mesh cannot be built from; it then writes the dialog's file and only after that stores
// the values in the shared model and enables the next step. A file that cannot be written
// is shown in the error-number box and nothing is stored or enabled. An OK returns true
// when the dialog is to close.
//
// A count taken at Enter or at a choice is checked the same way (a refused one changes
// nothing), so the tables the counts size never outgrow the dialog's rows.
#include <array>
#include <cstdint>
#include <string>

#include "editors/drawing.h"
#include "femcrack/division_files.h"

namespace femcrack {

inline constexpr int kHeightRowCount = 15;
inline constexpr int kWidthRowCount = 15;
inline constexpr int kRebarRowCount = 10;
inline constexpr int kSectionRowCount = 12;

// The division dialogs' own state, beside the shared model: L of the vertical division,
// which the generator does not read (it uses NewLayerCount = L - 2).
struct DivisionDialogState {
  int16_t NewConcreteLayerCount = 0;
};
DivisionDialogState& DivisionDialog();
void ResetDivisionDialog();

// The dialogs' captions, which also title their refusals.
inline constexpr const char* kVerticalDivisionTitle = "要素分割（縦方向）";
inline constexpr const char* kHorizontalDivisionTitle = "要素分割（横方向）";
inline constexpr const char* kCrackPriorityTitle = "ひび割れ発生の優先順位";

// Shows a refusal (exclamation icon) and returns false.
bool RefuseValue(const std::string& message, const char* title);

// ---------------------------------------------------------------- frmFEM03_Mesh1

struct VerticalDivisionBoxes {
  std::string lg, lc, l;                               // Text1(0..2)
  std::array<std::string, kHeightRowCount> heights{};  // Text2(0..14), H1 first
  std::string hh1, hh2;                                // Text3, Text4
};

// The division the boxes show: the counts of the count boxes and, for n = LG + LC (at
// most 15), the first n height boxes.
VerticalDivision VerticalDivisionOf(const VerticalDivisionBoxes& boxes);
// The checks of OK: the division, and the counts against the smallest mesh (one section,
// two divisions) so that no count can overrun the mesh's numbering.
std::string CheckVerticalDivisionBoxes(const VerticalDivision& v);

// Form_Load: the file's texts for the boxes. When the file's counts fit the dialog's rows,
// the shared division takes its values (no file: counts 0, NewLayerCount -2); otherwise it
// is left alone. VerticalDivisionLoaded is set when the whole file was read and passes the
// checks of OK, and cleared otherwise.
VerticalDivisionText PrefillVerticalDivision();

// Enter in the L box: the three counts are taken (after the checks of OK on the counts
// alone), the heights table is created anew, all 0. False when refused (shown).
bool TakeNewConcreteCount(const std::string& lg, const std::string& lc, const std::string& l);
// Enter in the row of Hk, in HH1, in HH2.
void TakeLowerLayerHeight(int k, const std::string& text);
void TakeCoverHeight(const std::string& text);
void TakeNewLayerHeight(const std::string& text);

// OK: checks, ".f03", the shared division, VerticalDivisionLoaded, "要素分割（横方向）".
bool AcceptVerticalDivision(const VerticalDivisionBoxes& boxes);

// The sketch of the dialog: the frame, and the division of the shared counts when asked.
editors::DrawList VerticalDialogSketch(bool clear, bool division);

// ---------------------------------------------------------------- frmFEM04_Mesh2

// The lists of the two combo boxes.
inline constexpr std::array<const char*, 15> kDivisionList = {" 2", " 4", " 6", " 8", "10", "12", "14", "16",
                                                              "18", "20", "22", "24", "26", "28", "30"};
inline constexpr std::array<const char*, 10> kRebarList = {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10"};

struct HorizontalDivisionBoxes {
  std::string nd;                                       // cboDivide
  std::array<std::string, kWidthRowCount> widths{};     // Text2(0..14), W1 first
  std::string nr;                                       // cboRebar
  std::array<std::string, kRebarRowCount> rebarRows{};  // Text4(0..9)
};

HorizontalDivision HorizontalDivisionOf(const HorizontalDivisionBoxes& boxes);
// The checks of OK; the rebar rows are checked against NewLayerCount when the vertical
// division has been loaded in this run, and one section of the division against the
// mesh's limits.
std::string CheckHorizontalDivisionBoxes(const HorizontalDivision& h);

// A count read from the file or picked from a list, as the combo box shows it: a blank
// before a number that is not negative (" 8", " 12"); an empty text stays empty.
std::string ComboText(const std::string& value);

// Form_Load: as PrefillVerticalDivision, for ND, the widths (mirrored) and the rebar rows.
HorizontalDivisionText PrefillHorizontalDivision();

// A choice of ND (from the list, or typed and Enter): ND taken and the widths table
// created anew, all 0. False when refused (shown).
bool ChooseHalfWidthDivisions(const std::string& text);
// Enter in the row of Wk: Wk and its mirror W(ND + 1 - k).
void TakeDivisionWidth(int k, const std::string& text);
// A choice of NR. Returns the rebar rows to show (0: none, the focus stays), or -1 when
// refused (shown). A count of 0 or less sets RebarRowCount to 0 and leaves the table.
int ChooseRebarRowCount(const std::string& text);
// Enter in the row of rebar row k.
void TakeRebarRow(int k, const std::string& text);

// The step count of BasePath & ".stp" into CrackStepCount; a failure is shown in the
// error-number box (CrackStepCount then holds the second value if it was read) and false
// returned.
bool ReadStepCount();

// OK: checks, ".f04", the shared division, HorizontalDivisionLoaded, the step count, then
// "クラック優先度" (also after a failed step-count read: the generator checks it again).
bool AcceptHorizontalDivision(const HorizontalDivisionBoxes& boxes);

// The sketch: the frame with the shared vertical division (light blue, whole units) and,
// when asked, the horizontal division of HalfWidthDivisions.
editors::DrawList HorizontalDialogSketch(bool clear, bool division);

// ---------------------------------------------------------------- frmFEM05_Priority

inline constexpr std::array<const char*, 12> kSectionList = {" 1", " 2", " 3", " 4", " 5", " 6",
                                                             " 7", " 8", " 9", "10", "11", "12"};

struct CrackPriorityBoxes {
  std::string nb, cn;                                      // cboBlock, cboCrack
  std::array<std::string, kSectionRowCount> priorities{};  // Text2(0..11), section 1 first
  bool yDirection = true;                                  // optY
};

CrackPriorityFile CrackPrioritiesOf(const CrackPriorityBoxes& boxes);

// The three sets of rows the dialog shows.
enum class PriorityState {
  SectionCount,  // only the section count
  CrackCount,    // also the crack count
  Priorities,    // also the section rows and the direction
};

struct CrackPriorityPrefill {
  CrackPriorityText text;
  std::string blockText;  // cboBlock as shown (" 3")
  PriorityState state = PriorityState::SectionCount;
};
// Form_Load: the texts, and SectionCount, CrackCount, both tables and CrackDirectionFlag
// from the file (a section count that does not fit the dialog's rows leaves them alone).
CrackPriorityPrefill PrefillCrackPriorities();

// The section rows ShowSectionRows shows: SectionCount, at most 12.
int SectionRowsShown();
// The caption of section k's row: " 1セクション".
std::string SectionCaption(int section);
// The entries of cboCrack after a choice of NB: " 1" ... NB.
std::vector<std::string> CrackCountList();

// A choice of NB (from the list, or typed and Enter): SectionCount taken (1 ... 12); the
// tables keep what fits. False when refused (shown).
bool ChooseSectionCount(const std::string& text);
// A choice of CN (0 ... NB): CrackCount taken; the priorities confirmed for cracks 1 ... CN
// stay, the others are emptied. False when refused (shown).
bool ChooseCrackCount(const std::string& text);
// Enter in the priority box of section k: CrackSection(k) = k, CrackPriority(k) = its value.
void TakeCrackPriority(int k, const std::string& text);

// OK: checks, ".f05", the shared priorities and direction, the crack-analysis mesh
// (GenerateCrackMesh), then "拘束条件" when both succeeded. False (the dialog stays) when a
// value was refused, the file could not be written or the mesh was not generated.
bool AcceptCrackPriorities(const CrackPriorityBoxes& boxes);

// The sketch: the outline and the dividers of SectionCount sections.
editors::DrawList PrioritySketch(bool clear);
// The crack mark of section k with its text, over what the picture shows.
editors::DrawList CrackMarkSketch(int section, const std::string& text);

}  // namespace femcrack
