#pragma once
// Drawing commands in user coordinates. A drawing procedure turns the model into a
// DrawList (lines, boxes, filled boxes, circles, texts with their anchor, colours, line
// widths) and one renderer paints any list onto a surface through the surface's user
// coordinate system. Keeping the two apart lets the tests read what a picture holds
// without painting it, and lets every mesh, picture and graph window share the painter.
#include <optional>
#include <string>
#include <vector>

#include "model/colors.h"
#include "platform/errors.h"

namespace editors {

using model::Color;

// The user coordinate system of a drawing surface: the model coordinates of the client
// area's upper-left corner (left, top) and the extent of the client area in model units.
// A negative height makes Y grow upwards. Set in single precision, as the platform does.
struct UserScale {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  // A scale the surface can use: both extents finite and non-zero.
  bool Valid() const;
};

struct PixelPoint {
  double x = 0;
  double y = 0;
};

// Client-area pixels of a user point (not rounded), and back. Defined here so that painting
// loops over tens of thousands of lines map their ends without a call.
inline PixelPoint ToPixels(const UserScale& s, int clientWidth, int clientHeight, double x, double y) {
  return {(x - static_cast<double>(s.left)) * clientWidth / static_cast<double>(s.width),
          (y - static_cast<double>(s.top)) * clientHeight / static_cast<double>(s.height)};
}
PixelPoint FromPixels(const UserScale& scale, int clientWidth, int clientHeight, double px, double py);
// Pixels per user unit along X (used for circle radii, which are measured along X).
double PixelsPerUnitX(const UserScale& scale, int clientWidth);

// Where a text's anchor point lies on the text's measured box.
enum class TextAnchor {
  TopLeft,
  TopCenter,
  TopRight,
  CenterLeft,
  Center,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};

struct DrawCommand {
  enum class Kind { Line, Box, FilledBox, Circle, Text };
  Kind kind = Kind::Line;
  // Line: from (x1, y1) to (x2, y2). Box / FilledBox: opposite corners. Circle and
  // Text: the point (x1, y1).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double radius = 0;    // Circle: user units measured along X
  Color color = 0;      // line, outline or text colour
  Color fill = 0;       // FilledBox, filled Circle; the box behind an opaque text
  bool filled = false;  // Circle
  int lineWidth = 1;    // pixels
  std::string text;     // UTF-8
  TextAnchor anchor = TextAnchor::TopLeft;
  bool opaque = false;  // Text drawn on a box of `fill`
  double fontSize = 0;  // points; 0 = the surface's font
  bool bold = false;
  bool cell = false;  // FilledBox of a contour: painted as one fill of what box and border cover
};

// One picture, or an overlay on the picture already on the surface.
class DrawList {
 public:
  // Starts the picture anew: the surface is cleared to the background colour first.
  void Clear(Color background);
  // The user coordinate system this picture sets on the surface. A list without one is
  // painted through the scale the surface already has.
  void SetScale(const UserScale& scale) { scale_ = scale; }

  // Room for this many commands in all, so that a large picture drawn into a fresh list is
  // not copied as it grows.
  void Reserve(std::size_t commands) { commands_.reserve(commands); }

  // Line width in pixels for the commands added after it (the platform's DrawWidth).
  void SetLineWidth(int pixels) { lineWidth_ = pixels < 1 ? 1 : pixels; }
  int LineWidth() const { return lineWidth_; }

  void Line(double x1, double y1, double x2, double y2, Color color);
  void Box(double x1, double y1, double x2, double y2, Color color);
  void FilledBox(double x1, double y1, double x2, double y2, Color color);
  // A FilledBox that is one cell of a colour contour. It looks the same, but is painted as a
  // single fill of the pixels that the box and its one-pixel border cover, so that the tens
  // of thousands of cells of a large mesh paint within a frame.
  void FilledCell(double x1, double y1, double x2, double y2, Color color);
  void Circle(double x, double y, double radius, Color color);
  void FilledCircle(double x, double y, double radius, Color outline, Color fill);
  // A text whose anchor lies on (x, y). An opaque text hides what lies under its box
  // with the `background` colour.
  DrawCommand& Text(double x, double y, std::string text, Color color, TextAnchor anchor = TextAnchor::TopLeft,
                    bool opaque = false, Color background = 0);

  bool Clears() const { return clears_; }
  Color Background() const { return background_; }
  const std::optional<UserScale>& Scale() const { return scale_; }
  const std::vector<DrawCommand>& Commands() const { return commands_; }
  // Where the texts stand among the commands, in order: the painter lays texts out ahead of
  // painting without a pass over every command.
  const std::vector<std::size_t>& TextIndexes() const { return texts_; }
  bool Empty() const { return commands_.empty() && !clears_; }

 private:
  DrawCommand& Add(DrawCommand::Kind kind);
  std::vector<DrawCommand> commands_;
  std::vector<std::size_t> texts_;
  std::optional<UserScale> scale_;
  Color background_ = 0;
  bool clears_ = false;
  int lineWidth_ = 1;
};

// Runs one statement of a drawing; a failure (an index outside a table, an overflow) skips
// it, so the rest of the picture is still drawn.
template <class F>
void SkipOnFailure(F&& statement) {
  try {
    statement();
  } catch (const platform::PlatformError&) {
  }
}

}  // namespace editors
