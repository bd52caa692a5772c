#include "editors/drawing.h"

#include <cmath>
#include <utility>

namespace editors {

bool UserScale::Valid() const {
  return std::isfinite(left) && std::isfinite(top) && std::isfinite(width) && std::isfinite(height) && width != 0 &&
         height != 0;
}

PixelPoint FromPixels(const UserScale& s, int clientWidth, int clientHeight, double px, double py) {
  const double w = clientWidth > 0 ? clientWidth : 1;
  const double h = clientHeight > 0 ? clientHeight : 1;
  return {static_cast<double>(s.left) + px * static_cast<double>(s.width) / w,
          static_cast<double>(s.top) + py * static_cast<double>(s.height) / h};
}

double PixelsPerUnitX(const UserScale& s, int clientWidth) {
  return std::fabs(clientWidth / static_cast<double>(s.width));
}

void DrawList::Clear(Color background) {
  commands_.clear();
  texts_.clear();
  scale_.reset();
  background_ = background;
  clears_ = true;
  lineWidth_ = 1;
}

DrawCommand& DrawList::Add(DrawCommand::Kind kind) {
  DrawCommand& c = commands_.emplace_back();
  c.kind = kind;
  c.lineWidth = lineWidth_;
  return c;
}

void DrawList::Line(double x1, double y1, double x2, double y2, Color color) {
  DrawCommand& c = Add(DrawCommand::Kind::Line);
  c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
  c.color = color;
}

void DrawList::Box(double x1, double y1, double x2, double y2, Color color) {
  DrawCommand& c = Add(DrawCommand::Kind::Box);
  c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
  c.color = color;
}

void DrawList::FilledBox(double x1, double y1, double x2, double y2, Color color) {
  DrawCommand& c = Add(DrawCommand::Kind::FilledBox);
  c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
  c.color = color;
  c.fill = color;
}

void DrawList::FilledCell(double x1, double y1, double x2, double y2, Color color) {
  FilledBox(x1, y1, x2, y2, color);
  commands_.back().cell = true;
}

void DrawList::Circle(double x, double y, double radius, Color color) {
  DrawCommand& c = Add(DrawCommand::Kind::Circle);
  c.x1 = x, c.y1 = y;
  c.radius = radius;
  c.color = color;
}

void DrawList::FilledCircle(double x, double y, double radius, Color outline, Color fill) {
  DrawCommand& c = Add(DrawCommand::Kind::Circle);
  c.x1 = x, c.y1 = y;
  c.radius = radius;
  c.color = outline;
  c.fill = fill;
  c.filled = true;
}

DrawCommand& DrawList::Text(double x, double y, std::string text, Color color, TextAnchor anchor, bool opaque,
                            Color background) {
  texts_.push_back(commands_.size());
  DrawCommand& c = Add(DrawCommand::Kind::Text);
  c.x1 = x, c.y1 = y;
  c.text = std::move(text);
  c.color = color;
  c.anchor = anchor;
  c.opaque = opaque;
  c.fill = background;
  return c;
}

}  // namespace editors
