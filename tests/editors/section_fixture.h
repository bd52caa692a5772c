#pragma once
// Small meshes and block sections for the editor tests.
#include <array>
#include <vector>

#include "model/model.h"

namespace editorstest {

struct XY {
  double x, y;
};

// A fresh model with its capacities and arrays.
inline void FreshModel() {
  model::ResetModel();
  model::InitConstants();
  model::InitModelArrays();
}

// Nodes 1..n and elements 1..e (four corners counter-clockwise from the lower left).
inline void SetMesh(const std::vector<XY>& nodes, const std::vector<std::array<int, 4>>& elements) {
  model::ThermalMesh& m = model::Model();
  m.NodeCount = static_cast<int16_t>(nodes.size());
  m.ElementCount = static_cast<int16_t>(elements.size());
  m.NodeX.ReDim(m.MaxNodes);
  m.NodeY.ReDim(m.MaxNodes);
  m.ElementNodes.ReDim(m.MaxElements, 4);
  m.NodeMark.ReDim(m.MaxNodes);
  m.ElementMark.ReDim(m.MaxElements);
  m.NodeSupport.ReDim(m.MaxNodes);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    m.NodeX(static_cast<int>(i) + 1) = nodes[i].x;
    m.NodeY(static_cast<int>(i) + 1) = nodes[i].y;
  }
  for (std::size_t e = 0; e < elements.size(); ++e)
    for (int k = 0; k < 4; ++k) m.ElementNodes(static_cast<int>(e) + 1, k + 1) = static_cast<int16_t>(elements[e][k]);
}

// nx by ny rectangles of sx by sy from (ox, oy); nodes row by row from the bottom.
inline void SetGridMesh(int nx, int ny, double sx, double sy, double ox = 0, double oy = 0) {
  std::vector<XY> nodes;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) nodes.push_back({ox + i * sx, oy + j * sy});
  std::vector<std::array<int, 4>> elements;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int n = j * (nx + 1) + i + 1;
      elements.push_back({n, n + 1, n + nx + 2, n + nx + 1});
    }
  SetMesh(nodes, elements);
}

// Blocks given by their corners A, B, C, D.
inline void SetBlocks(const std::vector<std::array<XY, 4>>& blocks) {
  model::ThermalMesh& m = model::Model();
  m.MeshBlockCount = static_cast<int16_t>(blocks.size());
  m.BlockCornerPoint.ReDim(m.MeshBlockCount, 4, 2);
  m.DivisionCount.ReDim(m.MeshBlockCount, 2);
  m.DivisionPointA.ReDim(m.MeshBlockCount, 100, 2);
  m.DivisionPointB.ReDim(m.MeshBlockCount, 100, 2);
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (int c = 0; c < 4; ++c) {
      m.BlockCornerPoint(static_cast<int>(b) + 1, c + 1, 1) = blocks[b][c].x;
      m.BlockCornerPoint(static_cast<int>(b) + 1, c + 1, 2) = blocks[b][c].y;
    }
}

inline std::array<XY, 4> Rect(double x0, double y0, double x1, double y1) {
  return {XY{x0, y0}, XY{x1, y0}, XY{x1, y1}, XY{x0, y1}};
}

// The elements with a side picked by the heat-transfer edge test.
inline std::vector<int> PickedEdgeElements() {
  const model::ThermalMesh& m = model::Model();
  std::vector<int> out;
  for (int e = 1; e <= m.ElementCount; ++e)
    if (m.EdgeSelected(e, 0) == 2) out.push_back(e);
  return out;
}

// The two-block wall of the editor tests, divided as the section editors leave it: a
// foundation of 4000 x 1000 cut at 1500, 2000 and 2500 across and at 500 up, and a wall of
// 1000 x 2000 on it from 1500 to 2500, cut at 2000 across and at 2000 up.
inline void WallSections() {
  model::ThermalMesh& m = model::Model();
  m.MeshBlockCount = 2;
  m.BlockCornerPoint.ReDim(2, 4, 2);
  m.DivisionCount.ReDim(2, 2);
  m.DivisionPointA.ReDim(2, 100, 2);
  m.DivisionPointB.ReDim(2, 100, 2);
  const double corners[2][4][2] = {{{0, 0}, {4000, 0}, {4000, 1000}, {0, 1000}},
                                   {{1500, 1000}, {2500, 1000}, {2500, 3000}, {1500, 3000}}};
  const std::vector<double> points[2][2] = {{{0, 1500, 2000, 2500, 4000}, {0, 500, 1000}},
                                            {{1500, 2000, 2500}, {1000, 2000, 3000}}};
  for (int b = 1; b <= 2; ++b) {
    for (int c = 1; c <= 4; ++c)
      for (int a = 1; a <= 2; ++a) m.BlockCornerPoint(b, c, a) = corners[b - 1][c - 1][a - 1];
    for (int d = 1; d <= 2; ++d) {
      const std::vector<double>& p = points[b - 1][d - 1];
      m.DivisionCount(b, d) = static_cast<int16_t>(p.size() - 1);
      for (std::size_t k = 0; k < p.size(); ++k) {
        m.DivisionPointA(b, static_cast<int>(k) + 1, d) = p[k];
        m.DivisionPointB(b, static_cast<int>(k) + 1, d) = p[k];
      }
    }
  }
}

}  // namespace editorstest
