#pragma once
// The files of the FEM chain's division and priority dialogs: the vertical division
// (".f03"), the horizontal division (".f04") and the crack priorities (".f05"), one value
// to a line, and the step count the horizontal dialog takes from the thermal steps
// (".stp"). The dialogs alone read their files back, to fill their boxes again; the mesh
// generator works from the shared model.
//
// A reader keeps each value as the text it read, as the dialog shows it. A value that
// cannot be read (past the end of a short file) repeats the last one read, so the boxes
// that follow take it; `complete` then is false. A count that announces more rows than the
// dialog has ends the reading after that count.
#include <cstdint>
#include <string>
#include <vector>

#include "femcrack/crack_mesh_checks.h"

namespace platform {
class StreamReader;
class TextReader;
}  // namespace platform

namespace femcrack {

inline constexpr const char* kVerticalDivisionExt = ".f03";
inline constexpr const char* kHorizontalDivisionExt = ".f04";
inline constexpr const char* kCrackPriorityExt = ".f05";

// The numeric value of a box's text: the number it begins with (blanks ignored), 0 when
// it begins with none; a number beyond a double's range gives an infinity of its sign.
double ValueOfText(const std::string& text);
// Its count: that value rounded to the nearest whole number, halves to the even one,
// limited to the range of an int.
int CountOfText(const std::string& text);

// ---- ".f03": LG, LC, L ("0", width 5), H1 ... Hn, HH1, HH2 ("0.000", width 10)

// Raises the write's failure; the old file then stays as it was.
void WriteVerticalDivision(const std::string& path, const VerticalDivision& v);

struct VerticalDivisionText {
  bool exists = false;    // the file was there
  bool complete = false;  // every value its counts announce was read
  std::string lg, lc, l;
  std::vector<std::string> heights;  // the height rows shown, H1 first (at most 15)
  std::string hh1, hh2;
};
VerticalDivisionText ReadVerticalDivision(const std::string& path);
VerticalDivisionText ReadVerticalDivision(platform::TextReader& in);

// ---- ".f04": ND ("0", 5), W1 ... Wm ("0.000", 10), NR ("0", 5), the NR rebar rows ("0", 5)

// m = ND / 2 widths are written.
void WriteHorizontalDivision(const std::string& path, const HorizontalDivision& h);

struct HorizontalDivisionText {
  bool exists = false;
  bool complete = false;
  std::string nd;                   // as read
  std::vector<std::string> widths;  // the width rows shown, W1 first (at most 15)
  std::string nr;
  std::vector<std::string> rebarRows;  // at most 10
};
HorizontalDivisionText ReadHorizontalDivision(const std::string& path);
HorizontalDivisionText ReadHorizontalDivision(platform::TextReader& in);

// ---- ".f05": NB, CN, the NB priorities, the direction flag (all "0", width 5)

struct CrackPriorityFile {
  CrackPriorities priorities;  // NB, CN and the NB priorities
  bool yDirection = true;
};
void WriteCrackPriorities(const std::string& path, const CrackPriorityFile& f);

struct CrackPriorityText {
  bool exists = false;
  bool complete = false;
  std::string nb, cn;
  std::vector<std::string> priorities;  // the section rows shown, section 1 first (at most 12)
  std::string direction;
};
CrackPriorityText ReadCrackPriorities(const std::string& path);
CrackPriorityText ReadCrackPriorities(platform::TextReader& in);

// ---- the step count of ".stp": the second of its four header values.

// Reads the four header values; `steps` takes the second as soon as it is read. Raises the
// reading's failure (53 without the file, 62 when short, 13 for a text, 6 beyond 16 bits).
void ReadStepCount(platform::StreamReader& in, int16_t& steps);

}  // namespace femcrack
