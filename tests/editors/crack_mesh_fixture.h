#pragma once
// A crack-analysis mesh written as the generator's files (".cns" and ".f15") for the tests
// of the restraint mode and of the element temperatures, and the thermal-run files (".stp"
// and ".del") those read. The mesh is a plain grid: R = LLC + NLC + 3 rows of P = NB x ND + 1
// nodes, numbered row by row from the bottom (node (h - 1) P + c at x = dx (c - 1) cm,
// y = dy (h - 1) cm); quadrilateral q of row h and column c has the corners n, n + 1,
// n + P + 1, n + P; the bars lie along row 2 from its first node on; each crack joint sits
// on a node of column 2. Node n has the computational node n, and nodes 2 and 5 carry
// generated restraint codes (X and Y of their first slot, 1), so a test can see them kept.
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace editorstest {

struct CrackGrid {
  int sections = 1, lowerLayers = 1, newLayers = 1, halfWidth = 2, rebarRows = 1, steps = 3;
  double dx = 50, dy = 40;  // node spacing, cm

  int Rows() const { return lowerLayers + newLayers + 3; }
  int PerRow() const { return sections * halfWidth + 1; }
  int Nodes() const { return Rows() * PerRow(); }
  int Quads() const { return (Rows() - 1) * (PerRow() - 1); }
  int Bars() const { return (halfWidth - 1) * sections * rebarRows; }
  int Joints() const { return (newLayers + 2) * sections; }
  int Elements() const { return Quads() + Bars() + Joints(); }

  // Element e's kind and nodes (unused slots 0).
  struct Element {
    int kind = 0;
    int node[4] = {0, 0, 0, 0};
    int material = 0;
  };
  std::vector<Element> ElementTable() const {
    std::vector<Element> out;
    const int p = PerRow();
    for (int h = 1; h < Rows(); ++h)
      for (int c = 1; c < p; ++c) {
        const int n = (h - 1) * p + c;
        out.push_back({0, {n, n + 1, n + p + 1, n + p}, h == 1 ? 1 : 3});
      }
    for (int b = 0; b < Bars(); ++b) out.push_back({1, {p + 1 + b % (p - 1), p + 2 + b % (p - 1), 0, 0}, 4});
    for (int j = 0; j < Joints(); ++j) out.push_back({2, {(j % Rows()) * p + 2, 0, 0, 0}, 5});
    return out;
  }

  static void Field(std::string& out, long v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%*ld", width, v);
    out += buf;
  }

  std::string ControlHeader() const {
    std::string s;
    for (int v : {sections, lowerLayers, newLayers, halfWidth, steps, rebarRows, Nodes(), Elements(), 0, lowerLayers, 0,
                  Nodes() + Joints()})
      Field(s, v, 5);
    s += "\r\n";
    for (int r = 1; r <= rebarRows; ++r) {
      Field(s, r, 3);
      s += "\r\n";
    }
    return s;
  }

  std::string MeshFile() const {
    std::string s;
    const int p = PerRow();
    for (int n = 1; n <= Nodes(); ++n) {
      Field(s, n, 5);
      char xy[40];
      std::snprintf(xy, sizeof xy, "%9.3f%9.3f", dx * ((n - 1) % p), dy * ((n - 1) / p));
      s += xy;
      const int fixed = (n == 2 || n == 5) ? 1 : 0;
      for (int v : {fixed, 0, 0, fixed, 0, 0, 1, 0}) Field(s, v, 3);
      for (int v : {n, 0, 0}) Field(s, v, 5);
      for (int v : {0, 0, 0}) Field(s, v, 3);
      s += "\r\n";
    }
    const std::vector<Element> table = ElementTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
      const Element& e = table[i];
      Field(s, static_cast<long>(i) + 1, 5);
      Field(s, e.kind, 5);
      for (int n : e.node) Field(s, n, 5);
      for (int n : e.node) Field(s, n, 5);
      Field(s, e.material, 5);
    }
    s += "\r\n";
    Field(s, steps, 5);
    s += "\r\n";
    return s;
  }

  void Write(const std::string& base) const {
    testsupport::WriteBytes(base + ".cns", ControlHeader());
    testsupport::WriteBytes(base + ".f15", MeshFile());
  }
};

// The head of a ".stp" step table: lifts, steps, the two largest counts, then per lift its
// first step, node count and element count; the step lines are not read by the export.
inline std::string StepTableHead(int steps, const std::vector<std::pair<int, int>>& liftFirstAndNodes) {
  std::string s;
  for (int v : {static_cast<int>(liftFirstAndNodes.size()), steps, liftFirstAndNodes.back().second, 0}) {
    CrackGrid::Field(s, v, 5);
    s += "\r\n";
  }
  for (const auto& [first, nodes] : liftFirstAndNodes) {
    CrackGrid::Field(s, first, 5);
    CrackGrid::Field(s, nodes, 5);
    CrackGrid::Field(s, 0, 5);
    s += "\r\n";
  }
  return s;
}

// One ".del" record as the heat run writes it: number, age, then the values ten to a line.
inline std::string IncrementRecord(int number, const std::vector<double>& values) {
  std::string s;
  CrackGrid::Field(s, number, 10);
  s += "     0.125\r\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%12.3E", values[i]);
    s += buf;
    if (i % 10 == 9 || i + 1 == values.size()) s += "\r\n";
  }
  return s;
}

}  // namespace editorstest
