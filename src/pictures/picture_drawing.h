#pragma once
// The drawing side of the picture window shared by its drawers: the options a drawing
// takes from the window (number switches, caption, how tall a line of text is on its
// surface), the extent and scale every drawer sets, and the contour kernel behind every
// nodal colour picture and maxima map.
#include <functional>
#include <optional>
#include <string>

#include "editors/drawing.h"
#include "pictures/picture_data.h"

namespace pictures {

// How tall one line of the window's font is on the surface, so that texts placed by line
// heights measured in picture units land where the window shows them.
struct SurfaceText {
  int clientWidth = 0;  // pixels of the drawing surface
  int clientHeight = 0;
  double lineHeightPixels = 0;  // height of one line of text
  // The height of a line in picture units for a scale: negative when Y grows upwards, as
  // the surface measures it. Without a surface size one line is a thirtieth of the height.
  double LineHeight(const editors::UserScale& scale) const;
};

struct PictureDrawOptions {
  bool plotElementNo = false;  // "要素番号表示" checked
  bool plotNodalNo = false;    // "節点番号表示" checked
  std::string caption;         // the window's caption: title of the zero-extent messages
  SurfaceText text;
};

// Widens the view's running extent over corners 1..NodesPerElement of the elements
// PicFirstElement..PicLastElement (a corner outside the tables is passed over), then, when
// the extent has a width and a height, sets PicWidth, PicHeight and PicSize and returns
// the scale. On a zero extent the pointer is restored, the X (tested first) or Y message
// is shown with the caption as title, and nothing comes back.
std::optional<editors::UserScale> PictureViewport(const PictureData& data, PictureView& view,
                                                  const std::string& caption);

// One nodal colour picture.
struct ContourSpec {
  // The value shown at a node; false when the node has none (a node outside the value
  // table, a table never read): that corner keeps its value from the previous element.
  std::function<bool(int node, double& value)> NodeValue;
  double RangeBottom = 0;  // colour range before magnification
  double RangeTop = 0;
  int DrawnElements = 0;  // elements 1..DrawnElements are filled and outlined
  std::string TitleText;
  double TitleXFraction = 0.95;  // title's left edge: PicXMin + this x PicSize
  bool FloorAtZero = false;      // a cell value below 0 is coloured as 0
  bool SwapRedBlue = false;      // red and blue of the contour colour exchanged
};

// The cells of one element: 4 x 4 values sampling the bilinear field of the four nodal
// values at thirds, cell(i, j) with i the column from node 1 toward node 2 and j the row
// from node 1 toward node 4 (both 1..4; index 0 unused).
struct ElementCells {
  double value[5][5] = {};
};
ElementCells ContourCells(double f1, double f2, double f3, double f4);

// The contour colour of a value for a drawing's range, red and blue exchanged on request.
model::Color ContourCellColor(double value, double bottom, double top, bool swapRedBlue);

// Clears the picture and draws title, eleven-box legend with labels and frame, and the
// 4 x 4 coloured cells, outline and numbers of elements 1..DrawnElements. Returns false
// when the extent had no width or height (the message has been shown; `out` holds only
// the cleared picture). The range is divided by PicMagnification; a magnification that
// is 0 or not a number leaves the range as it is.
bool DrawContour(editors::DrawList& out, const ContourSpec& contour, const PictureData& data, PictureView& view,
                 const PictureDrawOptions& options);

}  // namespace pictures
