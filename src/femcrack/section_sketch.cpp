#include "femcrack/section_sketch.h"

#include <algorithm>
#include <cmath>

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace femcrack {

using editors::DrawList;

SketchPoint SketchToPicture(const SketchFrame& f, float scaleWidth, float scaleHeight, float x, float y) {
  return {scaleWidth / f.width * x - scaleWidth * f.x0 / f.width,
          scaleHeight / f.height * y - scaleHeight * f.y0 / f.height};
}

editors::UserScale SketchScale(const SketchFrame& f) { return {f.x0, f.y0, f.width, f.height}; }

DrawList NewSketch(const SketchFrame& frame, bool clear) {
  DrawList list;
  if (clear) list.Clear(kSketchBackground);
  list.SetScale(SketchScale(frame));
  return list;
}

namespace {

constexpr double kLeft = 420, kRight = 570;  // the section's sides
constexpr double kTop = 16, kBottom = 320;   // top of the new lift, bottom of the lower block
constexpr double kJoint = 240;               // the placing joint
constexpr double kTopCover = 32, kBottomCover = 224;
constexpr double kTickLeft = 384, kTickRight = 416;
constexpr double kLabelX = 355;

void Label(DrawList& list, double x, double y, const char* text) {
  list.Text(x, y, text, kSketchForeground, editors::TextAnchor::TopLeft);
}

// Whole units, halves to the even one.
double RoundEven(double v) { return std::nearbyint(v); }

}  // namespace

void DrawSectionFrame(DrawList& list) {
  const model::Color fg = kSketchForeground;
  list.SetLineWidth(2);
  list.Line(kLeft, kTop, kRight, kTop, fg);
  list.Line(kRight, kTop, kRight, kBottom, fg);
  list.SetLineWidth(4);
  list.Line(kLeft, kJoint, kRight, kJoint, fg);
  list.SetLineWidth(2);
  list.Line(kRight, kBottom, kLeft, kBottom, fg);
  list.Line(kLeft, kBottom, kLeft, kTop, fg);
  list.SetLineWidth(1);
  list.Line(kTickLeft, kBottom, kTickRight, kBottom, fg);
  list.Line(388, kTop, 388, kBottom, fg);
  list.Line(kTickLeft, kTop, kTickRight, kTop, fg);
  list.Line(kTickLeft, kTopCover, kTickRight, kTopCover, fg);
  list.Line(kTickLeft, kBottomCover, kTickRight, kBottomCover, fg);
  list.Line(kTickLeft, kJoint, kTickRight, kJoint, fg);
  Label(list, kLabelX, 17, "HH1");
  Label(list, kLabelX, 225, "HH1");
  Label(list, kLabelX, 95, "HH2");
  Label(list, kLabelX, 110, " × ");
  Label(list, kLabelX, 125, " L2");
}

void DrawVerticalDivision(DrawList& list, int n, int m, DivisionStyle style) {
  const model::Color fg = kSketchForeground;
  const bool horizontal = style == DivisionStyle::Horizontal;
  const model::Color inner = horizontal ? kSketchLightBlue : kSketchLightRed;
  // The levels are single-precision values, as the pictures compute them.
  for (int j = 1; j <= n - 1; ++j) {
    double y = static_cast<float>(240.0f + 80.0f * static_cast<float>(j) / static_cast<float>(n));
    if (horizontal) y = RoundEven(y);
    list.Line(kLeft, y, kRight, y, fg);
    list.Line(kTickLeft, y, kTickRight, y, fg);
  }
  list.Line(kLeft, kTopCover, kRight, kTopCover, inner);
  list.Line(kLeft, kBottomCover, kRight, kBottomCover, inner);
  for (int j = 1; j <= m - 1; ++j) {
    double y = static_cast<float>(32.0f + 192.0f * static_cast<float>(j) / static_cast<float>(m));
    if (horizontal) y = RoundEven(y);
    list.Line(kLeft, y, kRight, y, inner);
  }
  Label(list, kLabelX, 242, " HX");
  Label(list, kLabelX, 270, " ・");
  Label(list, kLabelX, 305, " H1");
}

int HeightRowsShown(int n) { return std::clamp(n, 0, 15); }

int WidthRowsShown(int nd) {
  if (nd < 1) return 0;
  // CInt(ND / 2 - 1) + 1, halves to even.
  const int m = static_cast<int>(std::nearbyint(nd / 2.0 - 1.0)) + 1;
  return std::clamp(m, 0, 15);
}

void DrawHorizontalDivision(DrawList& list, int nd) {
  const model::Color fg = kSketchForeground;
  if (nd >= 1 && nd <= 30) {
    const float step = 150.0f / static_cast<float>(nd);
    auto xAt = [&](int i) { return static_cast<double>(static_cast<float>(420.0f + static_cast<float>(i) * step)); };
    for (int i = 1; i <= nd - 1; ++i) {
      const double x = xAt(i);
      if (2 * i == nd) {
        // The crack line: yellow over the new concrete only.
        list.Line(x, kTop, x, kJoint, kSketchYellow);
        list.Line(x, kJoint, x, kBottom, fg);
      } else {
        list.Line(x, kTop, x, kBottom, fg);
      }
    }
    for (int i = 0; i <= nd; ++i) {
      const double x = xAt(i);
      list.Line(x, 324, x, 358, fg);
    }
  }
  list.Line(kLeft, 354, kRight, 354, fg);
  Label(list, kLeft, 335, " W1");
  Label(list, 470, 335, " WX");
}

void DrawPrioritySections(DrawList& list, int nb) {
  const model::Color fg = kSketchForeground;
  list.Line(16, 16, 624, 16, fg);
  list.Line(624, 16, 624, 256, fg);
  list.Line(624, 256, 16, 256, fg);
  list.Line(16, 256, 16, 16, fg);
  list.Line(16, 176, 624, 176, fg);
  for (int i = 1; i <= nb - 1; ++i) {
    const double x = RoundEven(608.0 / nb * i + 16.0);
    list.Line(x, 16, x, 256, fg);
  }
}

double CrackMarkX(int nb, int k) { return 608.0 / (2.0 * nb) + 608.0 / nb * (k - 1) + 16.0; }

void DrawCrackMark(DrawList& list, int nb, int k, const std::string& text) {
  if (nb < 1) return;
  const double x = CrackMarkX(nb, k);
  list.Line(x, 16, x, 176, kSketchLightBlue);
  list.Text(x, 50, text, kSketchForeground, editors::TextAnchor::TopLeft);
}

}  // namespace femcrack
