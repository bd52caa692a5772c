#pragma once
// The picture of the current mesh in the mesh editors: block outlines, element outlines,
// optional element and node numbers, and the marks of the nodes and elements that already
// received an attribute in the current editing mode.
//
// Two variants: the full one of the attribute editor (marks by InputMode, group colours
// in the restraint and stress-material modes; it sets DrawingRange) and the plain one of
// the block picture window (white elements, no marks; DrawingRange untouched). Every
// statement of a drawing is passed over when it fails, so bad data never stops a drawing
// half-way.
#include <string>

#include "editors/drawing.h"

namespace editors {

struct MeshPictureOptions {
  bool plotElementNo = false;  // "要素番号表示" checked
  bool plotNodalNo = false;    // "節点番号表示" checked
  std::string title;           // the window's caption, title of the zero-extent messages
};

// Full variant. Returns false when the mesh has no width or height (the message has been
// shown and `out` holds only the cleared background). Marks are sized from the range of
// this drawing.
bool DrawElementMeshFull(DrawList& out, const MeshPictureOptions& options);

// Plain variant; `range` receives the drawing's own range when it is drawn.
bool DrawElementMeshPlain(DrawList& out, const MeshPictureOptions& options, double* range = nullptr);

// Lift variant of the heat-transfer edge editor, for the lift being edited: only elements of
// lifts up to `lift` are drawn (lift 0, the existing body, always), odd lifts cyan, even
// lifts and lift 0 white; the sides already handed to the coefficient dialog (EdgeMark) are
// drawn over in green with width 2; nodes with a NodeMark get a green disc. The extent takes
// every element whatever its lift, so the picture keeps its place from lift to lift. No block
// outlines. Sets DrawingRange like the full variant.
bool DrawElementMeshLift(DrawList& out, const MeshPictureOptions& options, int lift);

// Selection highlights drawn over the picture (yellow on the default palette): a filled
// circle of radius DrawingRange / 150 on a node; the four edges of an element with line
// width 4 (the width is 2 afterwards).
void DrawNodeHighlight(DrawList& out, int node);
void DrawElementHighlight(DrawList& out, int element);

}  // namespace editors
