#pragma once
// A complete FEM crack-width project made the way the program makes one: the division and
// priority data as the chain's dialogs leave them, the mesh generator (".cns", ".f15"),
// the restrained copy (".nes") with the ends held in x and the bottom in y, and the
// material, condition and temperature files. The new concrete stiffens step by step and
// is cooled, so its sections crack by priority over the steps.
//
// Uses the shared model (reset first). For the benchmark and the run's tests.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "femcrack/crack_mesh.h"
#include "femcrack/fem_files.h"
#include "model/fem_crack_mesh.h"
#include "model/model.h"

namespace femgenerated {

struct GeneratedWall {
  int sections = 12;    // NB
  int halfWidth = 30;   // ND (even)
  int rock = 2;         // LG
  int oldConcrete = 3;  // LC
  int newLayers = 19;   // NLC: with its two cover rows, 21 node rows in the new lift
  int rebarRows = 1;
  int steps = 10;
  double divisionWidth = 0.1;  // m
  double coolingPerStep = -3;  // °C of the new concrete and its bars
  int planeStress = 1;
  int direction = 1;                     // 1: "Ｙ方向", cracks tested on σx
  std::vector<int> priorities{1, 2, 3};  // repeated over the sections
  double youngNew(int step) const { return std::min(4000.0 + 3000.0 * step, 22000.0); }  // steady from step 6
  double strength(int step) const { return 0.8 + 0.12 * step; }

  // The files' number limit: 9999 computational nodes, 9960 elements, HB 750.
  static GeneratedWall Largest() { return GeneratedWall{}; }
  static GeneratedWall Small() {
    GeneratedWall w;
    w.sections = 3;
    w.halfWidth = 10;
    w.newLayers = 5;
    w.steps = 8;
    w.divisionWidth = 0.3;
    return w;
  }
};

// Writes the project under `base`; false (with the generator's box shown) when the mesh
// could not be made.
inline bool WriteGeneratedProject(const std::string& base, const GeneratedWall& w) {
  model::ResetModel();
  model::InitConstants();
  model::ThermalMesh& m = model::Model();
  m.BasePath = base;
  m.SectionCount = static_cast<int16_t>(w.sections);
  m.HalfWidthDivisions = static_cast<int16_t>(w.halfWidth);
  m.RockLayerCount = static_cast<int16_t>(w.rock);
  m.OldConcreteLayerCount = static_cast<int16_t>(w.oldConcrete);
  m.LowerLayerCount = static_cast<int16_t>(w.rock + w.oldConcrete);
  m.NewLayerCount = static_cast<int16_t>(w.newLayers);
  m.LowerLayerHeights.ReDim(w.rock + w.oldConcrete);
  for (int k = 1; k <= w.rock + w.oldConcrete; ++k) m.LowerLayerHeights(k) = k <= w.rock ? 1.0f : 0.5f;
  m.CoverHeight = 0.1f;
  m.NewLayerHeight = 0.2f;
  m.DivisionWidths.ReDim(w.halfWidth);
  for (int k = 1; k <= w.halfWidth; ++k) m.DivisionWidths(k) = static_cast<float>(w.divisionWidth);
  m.RebarRowCount = static_cast<int16_t>(w.rebarRows);
  m.RebarRows.ReDim(w.rebarRows);
  for (int k = 1; k <= w.rebarRows; ++k) m.RebarRows(k) = static_cast<float>(k);
  m.CrackCount = static_cast<int16_t>(w.sections);
  m.CrackSection.ReDim(w.sections);
  m.CrackPriority.ReDim(w.sections);
  for (int k = 1; k <= w.sections; ++k) {
    m.CrackSection(k) = static_cast<int16_t>(k);
    m.CrackPriority(k) = static_cast<int16_t>(w.priorities[static_cast<std::size_t>(k - 1) % w.priorities.size()]);
  }
  m.CrackDirectionFlag = static_cast<int16_t>(w.direction);
  m.CrackStepCount = static_cast<int16_t>(w.steps);
  m.VerticalDivisionLoaded = true;
  m.HorizontalDivisionLoaded = true;
  if (!femcrack::GenerateCrackMesh()) return false;
  if (!model::ReadFEMCrackMesh()) return false;

  // Ends held in x, the bottom in y, every computational copy of a node alike.
  float left = m.CrackNodeX(1), right = left, bottom = m.CrackNodeY(1);
  for (int n = 1; n <= m.CrackNodeCount; ++n) {
    left = std::min(left, m.CrackNodeX(n));
    right = std::max(right, m.CrackNodeX(n));
    bottom = std::min(bottom, m.CrackNodeY(n));
  }
  for (int n = 1; n <= m.CrackNodeCount; ++n)
    for (int k = 1; k <= 3; ++k) {
      m.CrackNodeFixX(n, k) = (m.CrackNodeX(n) == left || m.CrackNodeX(n) == right) ? 1 : 0;
      m.CrackNodeFixY(n, k) = m.CrackNodeY(n) == bottom ? 1 : 0;
    }
  m.CrackStepCount = static_cast<int16_t>(w.steps);
  model::WriteRestrainedMesh();

  const float poisson[5] = {0.2f, 0.2f, 0.2f, 0.3f, 0.2f};
  const float expansion[5] = {1e-5f, 1e-5f, 1e-5f, 1e-5f, 1e-5f};
  femcrack::WriteFEMPoissonExpansion(base + ".po", poisson, expansion);
  femcrack::WriteFEMCrossSection(base + ".ek", {100, 100, 100, 5, 1});
  femcrack::WriteFEMYoungModuli(base + ".em", w.steps, [&](int material, int step) {
    switch (material) {
      case 1: return 20000.0;
      case 2: return 25000.0;
      case 3: return w.youngNew(step);
      case 4: return 200000.0;
      default: return 0.0;
    }
  });
  femcrack::WriteFEMTensileStrengths(base + ".ten", w.steps, [&](int step) { return w.strength(step); });
  femcrack::WriteFEMConditions(base + ".djk", static_cast<int16_t>(w.planeStress), 0);

  // Temperature increments of the loaded elements (quadrilaterals and bars, numbered
  // first), ten to a line.
  std::vector<float> cooled;
  for (int e = 1; e <= m.CrackElementTable.UBound1(); ++e) {
    const int kind = m.CrackElementTable(e, 1);
    if (kind != 0 && kind != 1) break;
    const int material = m.CrackElementTable(e, 10);
    cooled.push_back(material == 3 || material == 4 ? static_cast<float>(w.coolingPerStep) : 0.0f);
  }
  std::FILE* dt = std::fopen((base + ".dt").c_str(), "wb");
  if (!dt) return false;
  for (int s = 1; s <= w.steps; ++s)
    for (std::size_t e = 0; e < cooled.size(); ++e)
      std::fprintf(dt, "%8.2f%s", cooled[e], (e + 1) % 10 == 0 || e + 1 == cooled.size() ? "\r\n" : "");
  std::fclose(dt);
  return true;
}

}  // namespace femgenerated
