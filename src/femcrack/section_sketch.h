#pragma once
// The schematic sketch of the three mesh dialogs of the FEM crack-width chain (vertical
// division, horizontal division, crack priorities). Each dialog draws in a fixed frame of
// sketch units that covers its whole picture; the drawings below are drawing commands in
// those units, so the picture's scale is the frame itself.
#include <string>

#include "editors/drawing.h"
#include "model/colors.h"

namespace femcrack {

// A sketch frame: sketch x from x0 to x0 + width maps onto the picture's width and sketch
// y from y0 to y0 + height onto its height (y downwards), stretched independently.
struct SketchFrame {
  float x0 = 0, y0 = 0, width = 1, height = 1;
};
inline constexpr SketchFrame kDivisionSketch{350, 10, 230, 360};  // frmFEM03_Mesh1, frmFEM04_Mesh2
inline constexpr SketchFrame kPrioritySketch{0, 0, 640, 280};     // frmFEM05_Priority

struct SketchPoint {
  float x = 0, y = 0;
};
// A sketch point in the picture's coordinates, for a picture scaled scaleWidth by
// scaleHeight from its top left corner (single precision, as the pictures compute it).
SketchPoint SketchToPicture(const SketchFrame& frame, float scaleWidth, float scaleHeight, float x, float y);
// The picture scale that makes the drawing commands' sketch units land where
// SketchToPicture puts them.
editors::UserScale SketchScale(const SketchFrame& frame);

// Colours of the sketches: the 16-colour palette's 9 (light blue), 12 (light red) and
// 14 (yellow); the pictures draw on the window colour with the window-text colour.
inline constexpr model::Color kSketchLightBlue = model::RGB(0, 0, 255);
inline constexpr model::Color kSketchLightRed = model::RGB(255, 0, 0);
inline constexpr model::Color kSketchYellow = model::RGB(255, 255, 0);
inline constexpr model::Color kSketchForeground = model::RGB(0, 0, 0);
inline constexpr model::Color kSketchBackground = model::RGB(255, 255, 255);

// A list that clears the picture to its background and sets the frame's scale.
editors::DrawList NewSketch(const SketchFrame& frame, bool clear);

// ---- the vertical and horizontal division dialogs (frame kDivisionSketch)

// The fixed part: the section's outline (the placing joint at y 240 drawn 4 wide), the
// dimension line with its ticks and the labels HH1, HH2 x L2, HH1 of its left margin.
// Leaves the line width at 1.
void DrawSectionFrame(editors::DrawList& list);

// How the division lines of the vertical division are drawn: the vertical dialog draws the
// new-concrete lines light red at their exact heights, the horizontal dialog light blue
// (the lines that can carry a rebar row) at heights rounded to whole units.
enum class DivisionStyle { Vertical, Horizontal };

// The n - 1 lines between the lower rows (n = LowerLayerCount, equal bands over y 240 ...
// 320), the inner edges of the two cover rows and the m - 1 inner new-concrete lines
// (m = NewLayerCount, equal bands over y 32 ... 224), then the labels HX, ・, H1.
void DrawVerticalDivision(editors::DrawList& list, int lowerLayerCount, int newLayerCount, DivisionStyle style);

// The height rows the vertical dialog shows for n = LowerLayerCount (0 ... 15).
int HeightRowsShown(int lowerLayerCount);

// The ND equal bands of a section over x 420 ... 570, the crack line (i = ND / 2) yellow
// over the new concrete, the ticks and the width dimension line with its labels W1, WX.
// An ND below 1 or above 30 draws only the dimension line and its labels.
void DrawHorizontalDivision(editors::DrawList& list, int halfWidthDivisions);

// m, the width rows in use for ND: the count of ND / 2 - 1, plus 1 (ND / 2 for an even
// ND), limited to the 15 rows the dialog has; 0 below 1.
int WidthRowsShown(int halfWidthDivisions);

// ---- the crack-priority dialog (frame kPrioritySketch)

// The outline of the NB sections, the band line at y 176 above which the cracks run, and
// the NB - 1 section dividers at 608 / NB * i + 16, rounded to whole units.
void DrawPrioritySections(editors::DrawList& list, int sectionCount);

// The centre of section k (1-based) of NB: 608 / (2 NB) + 608 / NB * (k - 1) + 16.
double CrackMarkX(int sectionCount, int section);

// The crack mark of section k: a light blue line down the upper band at its centre and the
// priority text at (x, 50). Nothing is drawn for NB below 1.
void DrawCrackMark(editors::DrawList& list, int sectionCount, int section, const std::string& text);

}  // namespace femcrack
