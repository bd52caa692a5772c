#pragma once
// The FEM stress pictures of the picture window: the deformed crack-width mesh, the
// principal stresses as crossing segments at the Gauss points, and the first principal
// stress as a colour contour of nine Gauss-point cells per element. Each draws the whole
// picture into a DrawList from the window's result set, as the contour pictures do.
#include <array>

#include "editors/drawing.h"
#include "pictures/picture_data.h"
#include "pictures/picture_drawing.h"

namespace pictures {

// ---- deformed mesh ("FEMStressDeformation")

// The factor a displacement is multiplied by: the largest displacement magnitude becomes a
// twentieth of the picture size, times the magnification. 0 when there is no displacement
// (or no size), so that the deformed mesh lies on the undeformed one.
double DeformationFactor(double picSize, double maxAbsDisplacement, double magnification);

// Draws the undeformed mesh (colour 0), over it the mesh displaced at `pictureStep` (colour
// 5; dotted while モノクロ表示 (Monochrome) is on), the title "Step No.=" and the step, the
// element numbers at the undeformed centroids and each corner's node number at that
// corner. The scale is taken from the size of this drawing, so the first picture shows the
// deformation too. A step the displacements do not hold draws the undeformed mesh only.
// Returns false on a zero extent (the message has been shown).
bool DrawDeformation(editors::DrawList& out, const PictureData& data, PictureView& view,
                     const PictureDrawOptions& options, int pictureStep);

// ---- principal-stress segments ("FEMStressArrow")

// The length of a segment for a principal stress equal to the largest of the run: a fifth
// of the picture size divided by |StressRangeTop|, times the magnification. 0 when the
// range top is 0.
double ArrowFactor(double picSize, double stressRangeTop, double magnification);

// Draws the element outlines (colour 0), the title, the numbers and, at Gauss points
// 1..GaussPointCount of every element, two segments centred on the point along the
// principal directions, each as long as |sigma| / (largest principal stress of every step)
// x ArrowFactor: red (colour 2) for tension, cyan (colour 1) for compression. No segments
// when the largest principal stress is 0. Returns false on a zero extent.
bool DrawStressArrow(editors::DrawList& out, const PictureData& data, PictureView& view,
                     const PictureDrawOptions& options, int pictureStep);

// The eight shape functions of the 8-node serendipity quadrilateral at (s, t), nodes
// counter-clockwise from the lower-left corner, corners and mid-side nodes alternating:
// index 1..8 (index 0 is 0).
std::array<double, 9> ShapeFunction(double s, double t);
// The same written to PicShapeValue(1..8), which is sized 0..8 when it is too short.
void ShapeFunction(double s, double t, Array1<double>& PicShapeValue);

// ---- first principal stress at the Gauss points ("FEMStressColor")

// The FEM stage rule: the element count of the first lift m whose next lift's first step
// is at or after `step`; 0 when the step lies beyond every lift or no table was read.
int FEMDrawnElements(const PictureData& data, int step);

// The cuts of one side of an element from `a` to `b`: a, a + 5/18, a + 13/18 of the side, b
// (the three-point Gauss weights 5/9, 8/9, 5/9 over the side). Index 1..4 (0 unused).
std::array<double, 5> GaussCuts(double a, double b);

// The kernel's frame (title, legend of StressRangeBottom..StressRangeTop over the
// magnification), then for elements 1..FEMDrawnElements nine cells on the rectangle of
// nodes 1, 2 and 4, Gauss point g = 3 (i - 1) + j in column i from node 1 toward node 2
// and row j from node 1 toward node 4, each in the contour colour of its first principal
// stress; black (colour -1) outlines on the true corners; numbers as the contours print
// them. Returns false on a zero extent.
bool DrawStressColor(editors::DrawList& out, const PictureData& data, PictureView& view,
                     const PictureDrawOptions& options, int pictureStep);

}  // namespace pictures
