// Element kernel: Gauss table, 4-node shape functions, Jacobians and the element
// conductivity and capacity matrices.
#include <cmath>
#include <string>

#include "heat/heat_engine.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/numtext.h"
#include "resultfiles/text_writer.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace heat {

void SetGaussPoints() {
  HeatEngine& E = Engine();
  const int n = model::Model().GaussPointsPerAxis;
  for (int i = 0; i < 4; ++i) E.GaussPoint[i] = E.GaussWeight[i] = 0.0;
  switch (n) {
    case 1:
      E.GaussPoint[1] = 0.0;
      E.GaussWeight[1] = 2.0;
      break;
    case 2:
      E.GaussPoint[1] = -0.577350269189626;
      E.GaussPoint[2] = 0.577350269189626;
      E.GaussWeight[1] = 1.0;
      E.GaussWeight[2] = 1.0;
      break;
    case 3:
      E.GaussPoint[1] = -0.774596669241483;
      E.GaussPoint[2] = 0.0;
      E.GaussPoint[3] = 0.774596669241483;
      E.GaussWeight[1] = 0.555555555555556;
      E.GaussWeight[2] = 0.888888888888889;
      E.GaussWeight[3] = 0.555555555555556;
      break;
    default: break;
  }
}

void QuadShapeFunction(double xi, double eta) {
  HeatEngine& E = Engine();
  E.ShapeValue[1] = (1.0 - xi) * (1.0 - eta) / 4.0;
  E.ShapeValue[2] = (1.0 + xi) * (1.0 - eta) / 4.0;
  E.ShapeValue[3] = (1.0 + xi) * (1.0 + eta) / 4.0;
  E.ShapeValue[4] = (1.0 - xi) * (1.0 + eta) / 4.0;
  E.LocalShapeDerivative[1][1] = (eta - 1.0) / 4.0;
  E.LocalShapeDerivative[1][2] = (1.0 - eta) / 4.0;
  E.LocalShapeDerivative[1][3] = (1.0 + eta) / 4.0;
  E.LocalShapeDerivative[1][4] = (-eta - 1.0) / 4.0;
  E.LocalShapeDerivative[2][1] = (xi - 1.0) / 4.0;
  E.LocalShapeDerivative[2][2] = (-xi - 1.0) / 4.0;
  E.LocalShapeDerivative[2][3] = (xi + 1.0) / 4.0;
  E.LocalShapeDerivative[2][4] = (1.0 - xi) / 4.0;
}

namespace {

// The halt lines go to the open listing; the run then ends.
[[noreturn]] void HaltInJacobian(double detJ, int edgeGaussPoint) {
  HeatEngine& E = Engine();
  if (E.Listing) {
    E.Listing->PutLine("Program halted in JACOB");
    E.Listing->PutLine(edgeGaussPoint > 0 ? "zero or negativ area " : "zero or negativ area)");
    E.Listing->PutLine(platform::PlainNumber(detJ));
    if (edgeGaussPoint > 0) E.Listing->PutLine("Kgasp " + model::FormatField(edgeGaussPoint, "###", 5));
  }
  if (edgeGaussPoint > 0)
    throw HeatRunError(
        "熱伝達境界の辺の長さが０です（要素番号 " + std::to_string(E.CurrentElement) + "）。計算を中止しました。",
        kCalcErrorTitle);
  throw HeatRunError(
      "要素の面積が０または負です（要素番号 " + std::to_string(E.CurrentElement) + "）。計算を中止しました。",
      kCalcErrorTitle);
}

}  // namespace

void CalcJacobian(double& detJ) {
  HeatEngine& E = Engine();
  const int nodes = model::Model().NodesPerElement;
  for (int a = 1; a <= 2; ++a) {
    for (int b = 1; b <= 2; ++b) {
      double s = 0.0;
      for (int l = 1; l <= nodes; ++l) s = s + E.LocalShapeDerivative[a][l] * E.ElementNodeCoordinate[b][l];
      E.Jacobian[a][b] = s;
    }
  }
  const double det = E.Jacobian[1][1] * E.Jacobian[2][2] - E.Jacobian[2][1] * E.Jacobian[1][2];
  detJ = std::fabs(det);
  if (!(detJ > 0.0)) {
    HaltInJacobian(detJ, 0);
  }
  E.InverseJacobian[1][1] = E.Jacobian[2][2] / detJ;
  E.InverseJacobian[2][2] = E.Jacobian[1][1] / detJ;
  E.InverseJacobian[1][2] = -E.Jacobian[1][2] / detJ;
  E.InverseJacobian[2][1] = -E.Jacobian[2][1] / detJ;
  for (int k = 1; k <= 2; ++k) {
    for (int l = 1; l <= nodes; ++l) {
      double s = 0.0;
      for (int m = 1; m <= 2; ++m) s = s + E.InverseJacobian[k][m] * E.LocalShapeDerivative[m][l];
      E.ShapeDerivative[k][l] = s;
    }
  }
}

void CalcElementMatrices(int element) {
  HeatEngine& E = Engine();
  const model::ThermalMesh& m = model::Model();
  const int nodes = m.NodesPerElement;
  const int n = m.GaussPointsPerAxis;
  const double k = E.ElementProperty(element, 1) * 4.0;
  const double rho = E.ElementProperty(element, 2);
  const double cp = E.ElementProperty(element, 3);
  const double t = E.ElementProperty(element, 4);
  E.CurrentElement = element;
  for (int i = 1; i <= nodes; ++i) {
    const int node = E.ElementNodes(element, i);
    for (int a = 1; a <= 2; ++a) E.ElementNodeCoordinate[a][i] = E.NodeCoordinate(node, a);
  }
  for (int i = 1; i <= nodes; ++i)
    for (int j = 1; j <= nodes; ++j) E.ElementConductivity[i][j] = E.ElementCapacity[i][j] = 0.0;
  for (int ig = 1; ig <= n; ++ig) {
    for (int jg = 1; jg <= n; ++jg) {
      QuadShapeFunction(E.GaussPoint[ig], E.GaussPoint[jg]);
      double detJ = 0;
      CalcJacobian(detJ);
      double w = detJ * E.GaussWeight[ig] * E.GaussWeight[jg];
      if (t != 0.0) w = w * t;
      for (int i = 1; i <= nodes; ++i) {
        for (int j = 1; j <= nodes; ++j) {
          E.ElementConductivity[i][j] +=
              (E.ShapeDerivative[2][i] * E.ShapeDerivative[2][j] + E.ShapeDerivative[1][i] * E.ShapeDerivative[1][j]) *
              w * k;
          E.ElementCapacity[i][j] += E.ShapeValue[i] * E.ShapeValue[j] * w * rho * cp;
        }
      }
    }
  }
}

void EdgeShapeFunction(double xi) {
  HeatEngine& E = Engine();
  E.EdgeShapeValue[1] = (1.0 - xi) / 2.0;
  E.EdgeShapeValue[2] = (1.0 + xi) / 2.0;
  E.EdgeShapeDerivative[1] = -0.5;
  E.EdgeShapeDerivative[2] = 0.5;
}

void CalcEdgeJacobian(int gaussPointNumber, double& detJ) {
  HeatEngine& E = Engine();
  double s = 0.0;
  for (int j = 1; j <= 2; ++j) s = s + E.ElementNodeCoordinate[1][j] * E.EdgeShapeDerivative[j];
  detJ = s;
  if (!(detJ > 0.0)) HaltInJacobian(detJ, gaussPointNumber);
}

}  // namespace heat
