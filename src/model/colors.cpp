#include "model/colors.h"

#include <cmath>

#include "model/model.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace model {
namespace {
// Nearest integer, ties to even, as the platform's integer conversion.
int16_t Nearest(double x) { return static_cast<int16_t>(std::nearbyint(x)); }
}  // namespace

void ContourColor(const double& value, const double& minimum, const double& maximum, int16_t& red, int16_t& green,
                  int16_t& blue) {
  // The band width is a single-precision value, as the thresholds built from it.
  const float s = static_cast<float>((maximum - minimum) / 4.0);
  const double t1 = minimum;
  const double t2 = minimum + s;
  const double t3 = minimum + 2.0 * s;
  const double t4 = minimum + 3.0 * s;
  const double t5 = maximum;
  const double v = value;
  if (v < t1) {
    red = 0, green = 0, blue = 255;
  } else if (v >= t1 && v < t2) {
    red = 0, green = Nearest((v - t1) / s * 255.0), blue = 255;
  } else if (v >= t2 && v < t3) {
    red = 0, green = 255, blue = Nearest(255.0 - (v - t2) / s * 255.0);
  } else if (v >= t3 && v < t4) {
    red = Nearest((v - t3) / s * 255.0), green = 255, blue = 0;
  } else if (v >= t4 && v < t5) {
    red = 255, green = Nearest(255.0 - (v - t4) / s * 255.0), blue = 0;
  } else if (v >= t5) {
    red = 255, green = 0, blue = 0;
  }
}

Color PaletteColor(int16_t index) {
  const ThermalMesh& m = Model();
  int r = 0, g = 0, b = 0;
  if (index < 0) {
    r = g = b = 0;
  } else if (index == 0) {
    r = g = b = 255;
  } else {
    switch (index % 5) {
      case 1: r = 0, g = 255, b = 255; break;
      case 2: r = 255, g = 0, b = 0; break;
      case 3: r = 0, g = 255, b = 0; break;
      case 4: r = 255, g = 0, b = 255; break;
      default: r = 255, g = 255, b = 0; break;
    }
    if (m.Monochrome == -1) r = g = b = 255;
  }
  if (m.ReverseColours != 0) {
    r = 255 - r;
    g = 255 - g;
    b = 255 - b;
  }
  return RGB(r, g, b);
}

}  // namespace model
