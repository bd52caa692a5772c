#pragma once
// Levels and column positions of the crack-analysis mesh, shared by the generator and by
// the checks, so that the coordinate limit is tested on exactly the values written.
// Single precision and metres, as the division data are kept.
#include <cstdint>
#include <string>

#include "model/format.h"

namespace femcrack::grid {

// Level (m) of the lower cover line, row LLC + 2: the lower rows' heights added from the
// bottom (heights(k) for k = 1 ... llc), then one cover row.
template <class Heights>
float LowerCoverLevel(const Heights& heights, int llc, float coverHeight) {
  float y = 0;
  for (int k = 1; k <= llc; ++k) y += heights(k);
  return y + coverHeight;
}

// Level (m) of the inner line j (j = 0 is the lower cover line) above the lower cover line.
inline float InnerLevel(float lowerCover, int j, float innerHeight) {
  return lowerCover + static_cast<float>(j) * innerHeight;
}

// Level (m) of the top surface, row R = LLC + NLC + 3.
inline float TopLevel(float lowerCover, int nlc, float coverHeight, float innerHeight) {
  return InnerLevel(lowerCover, nlc, innerHeight) + coverHeight;
}

// A coordinate (cm) fits its field of nine when its "0.000" text leaves a blank before it.
inline bool CoordinateFits(float cm) { return model::FormatNumber(cm, "0.000").size() <= 8; }

}  // namespace femcrack::grid
