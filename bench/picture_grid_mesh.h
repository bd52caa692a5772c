#pragma once
// The mesh of the picture benchmarks: 60 x 50 elements of 100 x 100 mm (3000 elements,
// 3111 nodes), numbered row by row from the bottom left, with the corner tables the
// drawers read.
#include <cstdint>

#include "pictures/picture_data.h"

namespace benchmesh {

constexpr int kNx = 60, kNy = 50, kElements = kNx * kNy, kNodes = (kNx + 1) * (kNy + 1);

inline pictures::PictureData GridMesh() {
  pictures::PictureData d;
  d.NodeCount = static_cast<int16_t>(kNodes);
  d.ElementCount = static_cast<int16_t>(kElements);
  d.NodeCoordinate.ReDim(kNodes, 2);
  for (int j = 0; j <= kNy; ++j)
    for (int i = 0; i <= kNx; ++i) {
      const int n = j * (kNx + 1) + i + 1;
      d.NodeCoordinate(n, 1) = 100.0 * i;
      d.NodeCoordinate(n, 2) = 100.0 * j;
    }
  d.ElementNodes.ReDim(kElements, 4);
  d.PicCornerX.ReDim(kElements, 5);
  d.PicCornerY.ReDim(kElements, 5);
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < kNx; ++i) {
      const int e = j * kNx + i + 1, n = j * (kNx + 1) + i + 1;
      const int corners[4] = {n, n + 1, n + kNx + 2, n + kNx + 1};
      for (int k = 0; k < 4; ++k) {
        d.ElementNodes(e, k + 1) = static_cast<int16_t>(corners[k]);
        d.PicCornerX(e, k + 1) = d.NodeCoordinate(corners[k], 1);
        d.PicCornerY(e, k + 1) = d.NodeCoordinate(corners[k], 2);
      }
      d.PicCornerX(e, 5) = d.PicCornerX(e, 1);
      d.PicCornerY(e, 5) = d.PicCornerY(e, 1);
    }
  return d;
}

}  // namespace benchmesh
