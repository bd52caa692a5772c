#pragma once
// Writes heat-analysis decks (".dat") and step tables (".stp" / ".kis") in the deck
// builder's layout from a whole-mesh description, for the heat-engine tests and the
// benchmark. Stages are cut by numbering as the deck builder cuts them: stage j holds
// elements 1..Ej (Ej the highest element of lifts 0..j) and nodes 1..Nj.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "model/format.h"
#include "resultfiles/text_writer.h"

namespace heattest {

struct DeckEdge {
  int element = 0, a = 0, b = 0;
  int s1 = 9999, s2 = 9999;
  double h1 = 0, h2 = 0, h3 = 0;
};

struct DeckElement {
  std::array<int, 4> nodes{};
  int lift = 1;
  double conductivity = 2.7, density = 2400, specificHeat = 1.0, thickness = 1.0;
  bool heat = false;
};

struct DeckModel {
  std::vector<std::array<double, 2>> nodes;  // node 1.. at index 0.., millimetres
  std::vector<double> initial;               // per node, °C
  std::vector<int> fixed;                    // per node, 1 = fixed at its initial temperature
  std::vector<DeckElement> elements;
  int liftCount = 1;
  std::vector<std::vector<DeckEdge>> edges;  // per lift 1..liftCount at index 0..
  int gaussPoints = 3;
  // Step table: steps 0..S.
  std::vector<double> hours;
  std::vector<double> ambient;
  std::vector<std::vector<double>> rise;  // [step][lift - 1]
  std::vector<int> liftFirstStep;         // per lift

  int AddNode(double xmm, double ymm, double t0) {
    nodes.push_back({xmm, ymm});
    initial.push_back(t0);
    fixed.push_back(0);
    return static_cast<int>(nodes.size());
  }
  int AddElement(int n1, int n2, int n3, int n4, int lift) {
    DeckElement e;
    e.nodes = {n1, n2, n3, n4};
    e.lift = lift;
    elements.push_back(e);
    return static_cast<int>(elements.size());
  }
  int StepCount() const { return static_cast<int>(hours.size()) - 1; }
};

inline void Field(std::string& s, double v, const char* pattern, int width) {
  model::AppendField(s, v, pattern, width);
}

// Stage sizes (Nj, Ej) of lift j.
inline std::pair<int, int> StageSize(const DeckModel& d, int j) {
  int ne = 0, nn = 0;
  for (int e = 1; e <= static_cast<int>(d.elements.size()); ++e) {
    const DeckElement& el = d.elements[e - 1];
    if (el.lift > j) continue;
    ne = std::max(ne, e);
    for (int n : el.nodes) nn = std::max(nn, n);
  }
  return {nn, ne};
}

inline std::string DeckText(const DeckModel& d) {
  std::string s;
  Field(s, d.liftCount, "###", 5);
  s += "\r\n";
  for (int j = 1; j <= d.liftCount; ++j) {
    const auto [nn, ne] = StageSize(d, j);
    int f = 0, h = 0;
    for (int v = 1; v <= nn; ++v) f += d.fixed[v - 1] == 1;
    for (int e = 1; e <= ne; ++e) h += d.elements[e - 1].heat;
    const std::vector<DeckEdge> none;
    const std::vector<DeckEdge>& edges = j <= static_cast<int>(d.edges.size()) ? d.edges[j - 1] : none;
    for (int v : {nn, ne, 4, 1, d.gaussPoints, d.gaussPoints * d.gaussPoints, 2}) Field(s, v, "##0", 5);
    s += "\r\n";
    for (int v : {f, h, static_cast<int>(edges.size())}) Field(s, v, "##0", 5);
    s += "\r\n";
    for (int u = 1; u <= nn; ++u) {
      Field(s, u, "###0", 10);
      Field(s, d.nodes[u - 1][0], "0.0##", 10);
      Field(s, d.nodes[u - 1][1], "0.0##", 10);
      s += "\r\n";
    }
    for (int e = 1; e <= ne; ++e) {
      const DeckElement& el = d.elements[e - 1];
      Field(s, e, "###0", 10);
      for (int n : el.nodes) Field(s, n, "###0", 6);
      Field(s, el.lift, "###0", 8);
      for (double c : {el.conductivity, el.density, el.specificHeat, el.thickness}) Field(s, c, "0.000E+00", 16);
      s += "\r\n";
    }
    for (int v = 1; v <= nn; ++v) {
      if (d.fixed[v - 1] != 1) continue;
      Field(s, v, "###0", 5);
      Field(s, d.initial[v - 1], "##0.0##", 15);
      s += "\r\n";
    }
    for (int e = 1; e <= ne; ++e) {
      if (!d.elements[e - 1].heat) continue;
      Field(s, e, "##0", 10);
      s += "\r\n";
    }
    for (const DeckEdge& r : edges) {
      for (int v : {r.element, r.a, r.b, r.s1, r.s2}) Field(s, v, "##0", 6);
      for (double c : {r.h1, r.h2, r.h3}) Field(s, c, "0.0000", 15);
      s += "\r\n";
    }
    for (int u = 1; u <= nn; ++u) {
      Field(s, d.initial[u - 1], "#0.0##", 10);
      s += "\r\n";
    }
  }
  return s;
}

inline std::string StepTableText(const DeckModel& d) {
  std::string s;
  int maxN = 0, maxE = 0;
  for (int j = 1; j <= d.liftCount; ++j) {
    const auto [nn, ne] = StageSize(d, j);
    maxN = std::max(maxN, nn);
    maxE = std::max(maxE, ne);
  }
  for (int v : {d.liftCount, d.StepCount(), maxN, maxE}) {
    Field(s, v, "###0", 5);
    s += "\r\n";
  }
  for (int j = 1; j <= d.liftCount; ++j) {
    const auto [nn, ne] = StageSize(d, j);
    for (int v : {d.liftFirstStep[j - 1], nn, ne}) Field(s, v, "###0", 5);
    s += "\r\n";
  }
  for (int k = 0; k <= d.StepCount(); ++k) {
    Field(s, k, "##0", 5);
    Field(s, d.hours[k], "###0.00", 10);
    Field(s, 2024, "###0", 6);
    Field(s, 4, "#0", 4);
    Field(s, 1, "#0", 4);
    Field(s, 0.0, "00.00", 10);
    Field(s, d.ambient[k], "#0.00", 8);
    for (int j = 1; j <= d.liftCount; ++j) Field(s, d.rise[k][j - 1], "#0.0000", 10);
    s += "\r\n";
  }
  return s;
}

// Writes basePath + ".dat" and the step table as ".stp" (or ".kis" when fine).
inline void WriteDeck(const DeckModel& d, const std::string& basePath, bool fine = false) {
  resultfiles::WriteTextFile(basePath + ".dat", DeckText(d));
  resultfiles::WriteTextFile(basePath + (fine ? ".kis" : ".stp"), StepTableText(d));
}

// A rectangular grid of nx x ny elements from (x0, y0), numbered row by row from the
// bottom; rows of nodes listed in `sharedBottom` (when given) replace the grid's first row.
struct Grid {
  std::vector<int> node;     // (ny + 1) x (nx + 1)
  std::vector<int> element;  // ny x nx
  int nx = 0, ny = 0;
  int Node(int i, int j) const { return node[static_cast<std::size_t>(j) * (nx + 1) + i]; }
  int Element(int i, int j) const { return element[static_cast<std::size_t>(j) * nx + i]; }
};

inline Grid AddGrid(DeckModel& d, double x0, double y0, double dx, double dy, int nx, int ny, int lift, double t0,
                    const std::vector<int>* sharedBottom = nullptr) {
  Grid g;
  g.nx = nx;
  g.ny = ny;
  g.node.resize(static_cast<std::size_t>(nx + 1) * (ny + 1));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      g.node[static_cast<std::size_t>(j) * (nx + 1) + i] =
          (j == 0 && sharedBottom) ? (*sharedBottom)[i] : d.AddNode(x0 + i * dx, y0 + j * dy, t0);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      g.element.push_back(d.AddElement(g.Node(i, j), g.Node(i + 1, j), g.Node(i + 1, j + 1), g.Node(i, j + 1), lift));
  return g;
}

// A wall of `lifts` lifts stacked on each other, each an nx x ny grid of dx x dy elements
// at 20 °C, every element heat-generating (K 35, alpha 0.8 from its lift's first step);
// the top of each lift meets the air (and the right side when `rightSideExposed`).
inline DeckModel StackedWall(int lifts, int nx, int ny, double dx, double dy, std::vector<double> hours,
                             std::vector<int> liftFirstStep, bool rightSideExposed) {
  DeckModel d;
  d.liftCount = lifts;
  std::vector<int> top;
  for (int j = 1; j <= lifts; ++j) {
    const Grid g = AddGrid(d, 0, (j - 1) * ny * dy, dx, dy, nx, ny, j, 20, j == 1 ? nullptr : &top);
    top.clear();
    for (int i = 0; i <= nx; ++i) top.push_back(g.Node(i, ny));
    for (int e : g.element) d.elements[e - 1].heat = true;
    std::vector<DeckEdge> edges;
    for (int i = 0; i < nx; ++i)
      edges.push_back({g.Element(i, ny - 1), g.Node(i + 1, ny), g.Node(i, ny), 3, 9999, 8, 14, 0});
    if (rightSideExposed)
      for (int jj = 0; jj < ny; ++jj)
        edges.push_back({g.Element(nx - 1, jj), g.Node(nx, jj), g.Node(nx, jj + 1), 9999, 9999, 6, 0, 0});
    d.edges.push_back(edges);
  }
  d.hours = std::move(hours);
  d.liftFirstStep = std::move(liftFirstStep);
  d.ambient.assign(d.hours.size(), 15);
  d.rise.assign(d.hours.size(), std::vector<double>(static_cast<std::size_t>(lifts), 0.0));
  for (std::size_t k = 0; k < d.hours.size(); ++k)
    for (int j = 1; j <= lifts; ++j) {
      const double age = (d.hours[k] - d.hours[static_cast<std::size_t>(d.liftFirstStep[j - 1])]) / 24;
      d.rise[k][static_cast<std::size_t>(j - 1)] = age > 0 ? 35 * (1 - std::exp(-0.8 * age)) : 0.0;
    }
  return d;
}

}  // namespace heattest
