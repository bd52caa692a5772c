#pragma once
// Small CP data sets written by hand (not by the program's writers) for the run's tests:
// lifts on a grid of node levels, every level with the same node X positions.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "model/model.h"
#include "support/test_support.h"

namespace cptest {

inline std::string RunPath(const std::string& ext) { return model::Model().BasePath + ext; }
inline void Write(const std::string& ext, const std::string& text) {
  std::error_code ec;
  std::filesystem::remove(RunPath(ext), ec);
  testsupport::WriteBytes(RunPath(ext), text);
}

// A data set of one or more lifts on a grid of node levels, every level with the same
// node X positions. Lifts share their boundary level.
struct DataSet {
  std::vector<double> xs{0, 1000};         // node X of every level
  std::vector<std::vector<double>> lifts;  // per lift: its levels' Y, lowest first
  struct Bar {
    double x, y, area;
    int n1, n2, n3, n4;
  };
  std::vector<std::vector<Bar>> bars;  // per lift, lowest level first; one rebar group per level
  int steps = 2;
  double alpha = 1e-5;
  int crackWidths = 1;
  double es = 200000;
  double ec = 20000;
  double ft = 1.5;
  double rn = 1, rm1 = 0, rm2 = 0;
  double release = 2200, bondLoss = 200;  // LC, LS (mm)
  std::vector<int> mk;                    // placing step per lift (default 1)
  // temperature of node n at step s
  std::function<double(int n, int s)> temp = [](int, int s) { return s == 1 ? 20.0 : 10.0; };
};

inline std::string Num(double v) {
  char t[40];
  std::snprintf(t, sizeof t, "%.10g", v);
  return t;
}

// Node numbers: level by level over the whole section, xs.size() nodes a level.
inline void WriteDataSet(const DataSet& d) {
  std::vector<double> levels;
  for (const auto& l : d.lifts)
    for (double y : l)
      if (levels.empty() || y > levels.back()) levels.push_back(y);
  const int perLevel = static_cast<int>(d.xs.size());
  const int nodes = perLevel * static_cast<int>(levels.size());
  const int liftCount = static_cast<int>(d.lifts.size());
  // The rebar groups of each lift: its bars split by level.
  std::vector<std::vector<std::vector<DataSet::Bar>>> groups(static_cast<std::size_t>(liftCount));
  int barCount = 0, barLevels = 0, maxBars = 0, maxGroups = 0;
  for (std::size_t L = 0; L < d.bars.size() && L < groups.size(); ++L)
    for (const auto& b : d.bars[L]) {
      ++barCount;
      if (groups[L].empty() || groups[L].back().front().y != b.y) {
        groups[L].push_back({});
        ++barLevels;
      }
      groups[L].back().push_back(b);
      maxBars = std::max(maxBars, static_cast<int>(groups[L].back().size()));
    }
  for (const auto& l : d.lifts) maxGroups = std::max(maxGroups, static_cast<int>(l.size()));
  std::string pj = "\"" + model::Model().BasePath + "\"\r\n";
  for (int v :
       {nodes, static_cast<int>(levels.size()), barCount, barLevels, maxBars, liftCount, maxGroups, perLevel, d.steps})
    pj += std::to_string(v) + "\r\n";
  pj += Num(d.alpha) + "\r\n" + Num(d.release) + "\r\n" + Num(d.bondLoss) + "\r\n" + std::to_string(d.crackWidths) +
        "\r\n" + Num(d.es) + "\r\n";
  Write(".-pj", pj);
  std::string px, py;
  for (std::size_t l = 0; l < levels.size(); ++l) {
    for (double x : d.xs) px += Num(x) + "\r\n";
    py += Num(levels[l]) + "\r\n";
  }
  Write(".-px", px);
  Write(".-py", py);
  auto levelOf = [&](double y) {
    for (std::size_t l = 0; l < levels.size(); ++l)
      if (levels[l] == y) return static_cast<int>(l) + 1;
    return 0;
  };
  std::string pz, pn, ps1, ps2, pl, ph1, ph2;
  int bar = 0, barLevel = 0;
  for (int L = 0; L < liftCount; ++L) {
    const auto& l = d.lifts[static_cast<std::size_t>(L)];
    const auto& liftGroups = groups[static_cast<std::size_t>(L)];
    const int mk = L < static_cast<int>(d.mk.size()) ? d.mk[static_cast<std::size_t>(L)] : 1;
    pn += Num(l.back() - l.front()) + " 1000 30 " + std::to_string(l.size()) + " " + std::to_string(mk) + " " +
          std::to_string(liftGroups.size()) + "\r\n";
    for (double y : l) {
      ps1 += std::to_string(levelOf(y)) + " " + std::to_string(perLevel) + "\r\n";
      for (int k = 1; k <= perLevel; ++k) ps2 += std::to_string((levelOf(y) - 1) * perLevel + k) + " ";
      ps2 += "\r\n";
    }
    for (const auto& bs : liftGroups) {
      ++barLevel;
      pl += Num(bs.front().y) + "\r\n";
      ph1 += std::to_string(barLevel) + " " + std::to_string(bs.size()) + "\r\n";
      for (const auto& b : bs) {
        pz += Num(b.x) + " " + Num(b.area) + " " + std::to_string(b.n1) + " " + std::to_string(b.n2) + " " +
              std::to_string(b.n3) + " " + std::to_string(b.n4) + "\r\n";
        ph2 += std::to_string(++bar) + " ";
      }
      ph2 += "\r\n";
    }
  }
  Write(".-pz", pz);
  Write(".-pn", pn);
  Write(".-ps", ps1 + ps2);
  Write(".-pl", pl);
  Write(".-ph", ph1 + ph2);
  std::string pt, po, pf, pe, pr;
  for (int s = 1; s <= d.steps; ++s) {
    pt += std::to_string(s) + "\r\n";
    for (int n = 1; n <= nodes; ++n) po += Num(d.temp(n, s)) + " ";
    po += "\r\n";
  }
  for (int L = 0; L < liftCount; ++L) {
    for (int s = 1; s <= d.steps; ++s) {
      pf += "30 " + Num(d.ft) + "\r\n";
      pe += Num(d.ec) + "\r\n";
    }
    pr += Num(d.rn) + " " + Num(d.rm1) + " " + Num(d.rm2) + "\r\n";
  }
  Write(".-pt", pt);
  Write(".-po", po);
  Write(".-pf", pf);
  Write(".-pe", pe);
  Write(".-pr", pr);
  // The region mesh: only its lift count and element table matter to the run.
  std::string cm = std::to_string(liftCount) + "\r\n0\r\n";
  for (int L = 0; L < liftCount; ++L) cm += "1\r\n";
  Write(".cm", cm + "1 1\r\n1 0 0\r\n1 1 1 1 1 1\r\n");
}

// One lift 1000 x 1000, levels Y 0 and 1000 (nodes 1, 2 below, 3, 4 above), two bars of
// 100 mm² at mid-height.
inline DataSet OneLiftWithBars() {
  DataSet d;
  d.lifts = {{0, 1000}};
  d.bars = {{{250, 500, 100, 1, 2, 3, 4}, {750, 500, 100, 1, 2, 3, 4}}};
  return d;
}

}  // namespace cptest
