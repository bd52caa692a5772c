#pragma once
// Hand-made projects for the FEM crack-width run: a mesh of nodes and elements as the
// restrained-mesh file holds them, the material and condition files, and the loads,
// written under a base path in the files' own layouts.
//
// AddWall builds a rectangular wall of quadrilaterals (nx columns, ny rows) whose centre
// column of nodes may be doubled into crack-line nodes tied by crack joints.
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace femfixture {

struct Node {
  int n = 0;
  double x = 0, y = 0;
  std::array<int, 3> fixX{}, fixY{};
  int split = 1, marker = 0;
  std::array<int, 3> links{};  // computational nodes (links columns 2..4)
  int cracked = 0, direction = 0, priority = 0;
};

struct Element {
  int kind = 0;
  std::array<int, 4> geo{}, comp{};
  int material = 3;
};

// v right-aligned in a field (printf format "%W.Df"); a value as wide as its field gets a
// blank before it, so that the fixtures stay readable number by number.
inline std::string Num(double v, const char* fmt = "%.6g") {
  char b[64];
  std::snprintf(b, sizeof b, fmt, v);
  std::string s = b;
  if (s[0] != ' ') s = " " + s;
  return s;
}

struct Project {
  std::vector<Node> nodes;           // numbered by their n
  std::vector<Element> quads, bars;  // numbered quads first, then bars, then joints
  std::vector<Element> joints;
  int compNodes = 0;
  int steps = 1;
  int stepTable = -1;  // header field 5; -1: the step count
  std::array<float, 6> poisson{0, 0.2f, 0.2f, 0.2f, 0.3f, 0.2f};
  std::array<float, 6> expansion{0, 1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f};
  std::array<float, 6> section{0, 10, 10, 10, 2, 1};
  std::function<float(int step, int material)> young = [](int, int m) { return m == 4 ? 200000.0f : 20000.0f; };
  std::function<float(int step)> strength = [](int) { return 2.5f; };
  int plane = 1, load = 0;
  // Temperature increment of loaded element e (1-based) at step s.
  std::function<float(int e, int s)> temperature = [](int, int) { return 0.0f; };
  std::string nodalLoads;  // ".KAJ" text; written when not empty

  int NewNode(double x, double y) {
    Node nd;
    nd.n = static_cast<int>(nodes.size()) + 1;
    nd.x = x;
    nd.y = y;
    nd.links[0] = ++compNodes;
    nodes.push_back(nd);
    return nd.n;
  }
  void Double(int n) {
    Node& nd = nodes[n - 1];
    nd.split = 2;
    nd.marker = 1;
    nd.links[1] = ++compNodes;
  }
  void Fix(int n, bool x, bool y) {
    Node& nd = nodes[n - 1];
    for (int c = 0; c < nd.split; ++c) {
      if (x) nd.fixX[c] = 1;
      if (y) nd.fixY[c] = 1;
    }
  }
  void Joint(int n) {
    Element j;
    j.kind = 2;
    j.geo = {n, 0, 0, 0};
    j.comp = {nodes[n - 1].links[1], nodes[n - 1].links[0], 0, 0};  // right copy, left copy
    j.material = 5;
    joints.push_back(j);
  }
  int ElementCount() const { return static_cast<int>(quads.size() + bars.size() + joints.size()); }
  int LoadedCount() const { return static_cast<int>(quads.size() + bars.size()); }
  int CrackLineNodes() const {
    int k = 0;
    for (const Node& n : nodes) k += n.marker != 0;
    return k;
  }

  // A wall from x0 along x: nx columns of width dx (nx even), ny rows of height dy. With
  // crack, the centre column's nodes of rows cutFrom..ny+1 (1 = bottom) are doubled, with
  // the given priority (by node row) and direction, and tied by joints. The end columns
  // are held in x, the bottom row in y. Returns the geometric node numbers by (row, col).
  std::vector<std::vector<int>> AddWall(
      double x0, int nx, int ny, double dx, double dy, bool crack,
      std::function<int(int row)> priority = [](int) { return 1; }, int direction = 1, int cutFrom = 1) {
    std::vector<std::vector<int>> g(ny + 2, std::vector<int>(nx + 2, 0));
    const int centre = nx / 2 + 1;
    std::vector<int> doubled;
    for (int r = 1; r <= ny + 1; ++r)
      for (int c = 1; c <= nx + 1; ++c) {
        g[r][c] = NewNode(x0 + (c - 1) * dx, (r - 1) * dy);
        if (crack && c == centre && r >= cutFrom) {
          Double(g[r][c]);
          Node& nd = nodes[g[r][c] - 1];
          nd.priority = priority(r);
          nd.direction = direction;
          doubled.push_back(g[r][c]);
        }
      }
    for (int r = 1; r <= ny + 1; ++r)
      for (int c = 1; c <= nx + 1; ++c) Fix(g[r][c], c == 1 || c == nx + 1, r == 1);
    for (int r = 1; r <= ny; ++r)
      for (int c = 1; c <= nx; ++c) {
        Element q;
        q.geo = {g[r][c], g[r][c + 1], g[r + 1][c + 1], g[r + 1][c]};
        for (int a = 0; a < 4; ++a) {
          const Node& nd = nodes[q.geo[a] - 1];
          // Elements right of the crack line take the right copies.
          q.comp[a] = nd.marker != 0 && c >= centre ? nd.links[1] : nd.links[0];
        }
        q.material = 3;
        quads.push_back(q);
      }
    for (const int n : doubled) Joint(n);
    return g;
  }

  std::string HeaderText() const {
    std::string s;
    const int fields[12] = {1,
                            0,
                            0,
                            2,
                            stepTable < 0 ? steps : stepTable,
                            0,
                            static_cast<int>(nodes.size()),
                            ElementCount(),
                            CrackLineNodes(),
                            0,
                            0,
                            compNodes};
    for (const int f : fields) s += Num(f, "%5.0f");
    return s + "\r\n";
  }
  std::string MeshText() const {
    std::string s;
    for (const Node& n : nodes) {
      s += Num(n.n, "%5.0f") + Num(n.x, "%9.3f") + Num(n.y, "%9.3f");
      for (int v : n.fixX) s += Num(v, "%3.0f");
      for (int v : n.fixY) s += Num(v, "%3.0f");
      s += Num(n.split, "%3.0f") + Num(n.marker, "%3.0f");
      for (int v : n.links) s += Num(v, "%5.0f");
      s += Num(n.cracked, "%3.0f") + Num(n.direction, "%3.0f") + Num(n.priority, "%3.0f") + "\r\n";
    }
    int e = 0;
    for (const auto* list : {&quads, &bars, &joints})
      for (const Element& el : *list) {
        s += Num(++e, "%5.0f") + Num(el.kind, "%5.0f");
        for (int v : el.geo) s += Num(v, "%5.0f");
        for (int v : el.comp) s += Num(v, "%5.0f");
        s += Num(el.material, "%5.0f");
      }
    s += "\r\n" + Num(steps, "%5.0f") + "\r\n";
    return s;
  }

  // Writes every input of the run under base (".KAJ" only when nodalLoads is set).
  void Write(const std::string& base) const {
    auto put = [&](const char* ext, const std::string& text) {
      std::FILE* f = std::fopen((base + ext).c_str(), "wb");
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    };
    put(".cns", HeaderText());
    put(".nes", MeshText());
    std::string po = "    5\r\n";
    for (int m = 1; m <= 5; ++m) po += Num(poisson[m], "%10.3f") + "\r\n";
    for (int m = 1; m <= 5; ++m) po += Num(expansion[m], "%10.6f") + "\r\n";
    put(".po", po);
    std::string ek = "    5\r\n";
    for (int m = 1; m <= 5; ++m) ek += Num(section[m], "%10.3f") + "\r\n";
    put(".ek", ek);
    std::string em = "    5\r\n";
    for (int m = 1; m <= 5; ++m)
      for (int s = 1; s <= steps; ++s) em += Num(young(s, m), "%15.2f") + "\r\n";
    put(".em", em);
    std::string ten;
    for (int s = 1; s <= steps; ++s) ten += Num(strength(s), "%10.3f") + "\r\n";
    put(".ten", ten);
    put(".djk", Num(plane, "%5.0f") + Num(load, "%5.0f") + "\r\n");
    std::string dt;
    for (int s = 1; s <= steps; ++s) {
      for (int e = 1; e <= LoadedCount(); ++e) {
        dt += Num(temperature(e, s), "%8.2f");
        if (e % 10 == 0 && e < LoadedCount()) dt += "\r\n";
      }
      dt += "\r\n";
    }
    put(".dt", dt);
    if (!nodalLoads.empty()) put(".KAJ", nodalLoads);
  }
};

}  // namespace femfixture
