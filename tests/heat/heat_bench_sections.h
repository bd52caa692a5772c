#pragma once
// The two sections of the heat benchmark, shared with the test that keeps its files
// unchanged: a wall on its foundation (2931 nodes in four lifts) and a block on the ground
// (2989 nodes in three lifts, the engine's node capacity). The step count is a parameter
// so that a test can run the same sections over fewer steps.
#include <cmath>
#include <vector>

#include "heat_deck_writer.h"

namespace heattest {

inline void BenchFilm(std::vector<DeckEdge>& edges, int element, int a, int b, int firstStep, double form,
                      double bare) {
  edges.push_back({element, a, b, firstStep + 96, 9999, form, bare, 0});
}

// Lift j placed at step (j - 1) * liftSteps; steps of 1 h for two days after each placing,
// then 2 h, then 4 h; adiabatic rise of 40 K.
inline void BenchSchedule(DeckModel& d, int steps, int liftSteps) {
  d.liftFirstStep.clear();
  for (int lift = 1; lift <= d.liftCount; ++lift) d.liftFirstStep.push_back((lift - 1) * liftSteps);
  d.hours = {0};
  for (int k = 1; k <= steps; ++k) {
    const int inLift = (k - 1) % liftSteps + 1;
    d.hours.push_back(d.hours.back() + (inLift <= 48 ? 1 : inLift <= 120 ? 2 : 4));
  }
  for (int k = 0; k <= steps; ++k) {
    d.ambient.push_back(15 + 6 * std::sin(d.hours[k] / 24 * 6.2832));
    std::vector<double> rise;
    for (int lift = 1; lift <= d.liftCount; ++lift) {
      const double age = (d.hours[k] - d.hours[d.liftFirstStep[lift - 1]]) / 24;
      rise.push_back(age > 0 ? 40 * (1 - std::exp(-0.9 * age)) : 0.0);
    }
    d.rise.push_back(rise);
  }
}

inline void BenchMaterials(DeckModel& d) {
  for (auto& e : d.elements) {
    e.heat = e.lift >= 1;
    e.conductivity = e.lift == 0 ? 1.8 : 2.43;
    e.density = e.lift == 0 ? 2000 : 2350;
    e.specificHeat = e.lift == 0 ? 0.8 : 1.05;
  }
}

// Ground (lift 0) 15 m x 3 m, foundation (lift 1) 15 m x 2 m, wall 6 m wide in three lifts
// of 4.4 m; 0.25 m x 0.25 m elements below, 0.25 m x 0.2 m in the wall.
inline DeckModel WallOnFoundation(int steps, int liftSteps) {
  DeckModel d;
  d.liftCount = 4;
  BenchSchedule(d, steps, liftSteps);
  const Grid ground = AddGrid(d, 0, 0, 250, 250, 60, 12, 0, 15);
  for (int i = 0; i <= 60; ++i) {
    d.fixed[ground.Node(i, 0) - 1] = 1;  // the far ground keeps its temperature
  }
  std::vector<int> top;
  for (int i = 0; i <= 60; ++i) top.push_back(ground.Node(i, 12));
  const Grid footing = AddGrid(d, 0, 3000, 250, 250, 60, 8, 1, 20, &top);
  std::vector<Grid> wall;
  top.clear();
  for (int i = 24; i <= 48; ++i) top.push_back(footing.Node(i, 8));
  for (int j = 0; j < 3; ++j) {
    wall.push_back(AddGrid(d, 6000, 5000 + j * 4400, 250, 200, 24, 22, 2 + j, 20, &top));
    top.clear();
    for (int i = 0; i <= 24; ++i) top.push_back(wall.back().Node(i, 22));
  }
  BenchMaterials(d);
  for (int lift = 1; lift <= 4; ++lift) {
    std::vector<DeckEdge> edges;
    const int first = d.liftFirstStep[lift - 1];
    for (int i = 0; i < 60; ++i) {
      if (lift > 1 && i >= 24 && i < 48) continue;  // under the wall
      BenchFilm(edges, footing.Element(i, 7), footing.Node(i + 1, 8), footing.Node(i, 8), first, 12, 12);
    }
    for (int j = 0; j < 8; ++j) {
      BenchFilm(edges, footing.Element(0, j), footing.Node(0, j + 1), footing.Node(0, j), 0, 8, 12);
      BenchFilm(edges, footing.Element(59, j), footing.Node(60, j), footing.Node(60, j + 1), 0, 8, 12);
    }
    for (int w = 0; w + 2 <= lift; ++w) {
      const Grid& g = wall[w];
      const int placed = d.liftFirstStep[w + 1];
      for (int j = 0; j < 22; ++j) {
        BenchFilm(edges, g.Element(0, j), g.Node(0, j + 1), g.Node(0, j), placed, 8, 12);
        BenchFilm(edges, g.Element(23, j), g.Node(24, j), g.Node(24, j + 1), placed, 8, 12);
      }
      if (w + 2 == lift)
        for (int i = 0; i < 24; ++i)
          BenchFilm(edges, g.Element(i, 21), g.Node(i + 1, 22), g.Node(i, 22), placed, 12, 12);
    }
    d.edges.push_back(edges);
  }
  return d;
}

// Ground (lift 0) 15 m x 3 m under a block 15 m wide in three lifts of 3 m, all of
// 0.25 m x 0.25 m elements: 61 x 49 nodes. The top of the newest lift and the block's
// sides lose heat, the sides through the forms for the first six days (96 steps).
inline DeckModel BlockOnGround(int steps, int liftSteps) {
  DeckModel d;
  d.liftCount = 3;
  BenchSchedule(d, steps, liftSteps);
  const Grid ground = AddGrid(d, 0, 0, 250, 250, 60, 12, 0, 15);
  for (int i = 0; i <= 60; ++i) d.fixed[ground.Node(i, 0) - 1] = 1;
  std::vector<Grid> lifts;
  std::vector<int> top;
  for (int i = 0; i <= 60; ++i) top.push_back(ground.Node(i, 12));
  for (int j = 0; j < 3; ++j) {
    lifts.push_back(AddGrid(d, 0, 3000 + j * 3000, 250, 250, 60, 12, 1 + j, 20, &top));
    top.clear();
    for (int i = 0; i <= 60; ++i) top.push_back(lifts.back().Node(i, 12));
  }
  BenchMaterials(d);
  for (int lift = 1; lift <= 3; ++lift) {
    std::vector<DeckEdge> edges;
    for (int l = 0; l < lift; ++l) {
      const Grid& g = lifts[l];
      const int placed = d.liftFirstStep[l];
      for (int j = 0; j < 12; ++j) {
        BenchFilm(edges, g.Element(0, j), g.Node(0, j + 1), g.Node(0, j), placed, 8, 12);
        BenchFilm(edges, g.Element(59, j), g.Node(60, j), g.Node(60, j + 1), placed, 8, 12);
      }
    }
    const Grid& g = lifts[lift - 1];
    for (int i = 0; i < 60; ++i)
      BenchFilm(edges, g.Element(i, 11), g.Node(i + 1, 12), g.Node(i, 12), d.liftFirstStep[lift - 1], 12, 12);
    d.edges.push_back(edges);
  }
  return d;
}

}  // namespace heattest
