#pragma once
// A 3000-element FEM result set for the benchmarks of the FEM stress pictures: 60 x 50
// elements of 100 x 100 mm (3111 nodes, the computational nodes numbered as the geometric
// ones), one lift, the displacements and the nine Gauss-point principal stresses of every
// element at step 1.
#include <cmath>
#include <cstdint>

#include "model/model.h"
#include "picture_grid_mesh.h"
#include "pictures/picture_data.h"

namespace fembench {

using benchmesh::kElements;
using benchmesh::kNodes;

inline pictures::PictureData Results() {
  pictures::PictureData d = benchmesh::GridMesh();
  d.LiftCount = 1;
  d.StepCount = 1;
  d.LiftStageTable.ReDim(2, 3);
  d.LiftStageTable(1, 2) = static_cast<int16_t>(kNodes);
  d.LiftStageTable(1, 3) = static_cast<int16_t>(kElements);
  d.LiftStageTable(2, 1) = 1;

  // Displacements of step 1.
  d.DisplacementNodeCount = static_cast<int16_t>(kNodes);
  d.NodeDisplacement.Reset(2 * (kNodes + 1), 1);
  float* u = d.NodeDisplacement.Block(1);
  for (int n = 1; n <= kNodes; ++n) {
    u[2 * n] = static_cast<float>(0.05 * std::sin(0.01 * n));
    u[2 * n + 1] = static_cast<float>(-0.03 * std::cos(0.013 * n));
    d.MaxAbsDisplacement =
        std::max({d.MaxAbsDisplacement, std::fabs(double(u[2 * n])), std::fabs(double(u[2 * n + 1]))});
  }

  // Gauss points at the three-point rule's abscissae, their stresses at step 1.
  d.GaussPointsPerAxis = 3;
  d.GaussPointCount = 9;
  d.PicGaussPointXY.ReDim(2, 9, kElements);
  d.PicPrincipalStress.Reset(kElements, 1);
  const double a[3] = {-0.774596669, 0, 0.774596669};
  for (int e = 1; e <= kElements; ++e) {
    float* p = d.PicPrincipalStress.Element(e, 1);
    const double cx = (d.PicCornerX(e, 1) + d.PicCornerX(e, 2)) / 2, cy = (d.PicCornerY(e, 1) + d.PicCornerY(e, 4)) / 2;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const int g = 3 * i + j + 1;
        d.PicGaussPointXY(1, g, e) = cx + 50 * a[i];
        d.PicGaussPointXY(2, g, e) = cy + 50 * a[j];
        p[(g - 1) * 3] = static_cast<float>(3 * std::sin(0.003 * e + g));
        p[(g - 1) * 3 + 1] = static_cast<float>(-4 * std::cos(0.002 * e + g));
        p[(g - 1) * 3 + 2] = static_cast<float>(std::fmod(7.0 * e + 11 * g, 180.0));
      }
  }
  d.PicMaxPrincipalStressAllSteps = 4;
  d.StressRangeBottom = -5;
  d.StressRangeTop = 3;
  return d;
}

inline void Setup() {
  model::ResetModel();
  model::InitConstants();
}

}  // namespace fembench
