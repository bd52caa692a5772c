#pragma once
// A CP data set made by the program's own writers: a two-lift region in the shared model,
// the rebar and strength passes of the CP mesh window, and hand-written region files
// (".-pt", ".-po"), restraint coefficients (".-pr") and crack state (".-pa").
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cp/cp_data.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "stressinput/cp_dataset.h"
#include "support/test_support.h"

namespace cptest {

using model::int16;

inline model::ThermalMesh& M() { return model::Model(); }

// Temperature of node n at step s in the hand-written ".-po": 20 + s + n / 4 (quarters are
// exact in two decimals and in single precision).
inline float Temperature(int n, int s) { return 20.0f + static_cast<float>(s) + static_cast<float>(n) / 4.0f; }

class CPDataSetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    model::InitModelArrays();
    cp::ResetEngine();
    M().BasePath = dir.file(BaseName());
  }

  virtual std::string BaseName() const { return "wall"; }

  // Lift 1: 2000 wide, 800 high, columns 500 / 1000 / 500, rows 400 / 400 (elements 1..6).
  // Lift 2: the middle 1000 (X 500..1500), rows 300 / 300 (elements 7, 8) on nodes 10, 11.
  //
  //   15-----16          Y 1400
  //   |  e8   |
  //   13-----14          Y 1100
  //   |  e7   |
  //  9-10-----11-12      Y 800
  //  |e4|  e5  |e6|
  //  5--6------7--8      Y 400
  //  |e1|  e2  |e3|
  //  1--2------3--4      Y 0      X 0, 500, 1500, 2000
  //
  // Steps: lift 1 steps 1..3, lift 2 placed at step 4 (120 h); strength 100 (element 2: 40),
  // a = 3, b = 1, the usual c..f.
  static void SetTwoLiftRegion() {
    model::ThermalMesh& m = M();
    const double xy[16][2] = {{0, 0},      {500, 0},     {1500, 0},   {2000, 0},   {0, 400},    {500, 400},
                              {1500, 400}, {2000, 400},  {0, 800},    {500, 800},  {1500, 800}, {2000, 800},
                              {500, 1100}, {1500, 1100}, {500, 1400}, {1500, 1400}};
    m.NodeCount = 16;
    for (int n = 1; n <= 16; ++n) {
      m.NodeX(n) = xy[n - 1][0];
      m.NodeY(n) = xy[n - 1][1];
    }
    const int el[8][5] = {{1, 2, 6, 5, 1},   {2, 3, 7, 6, 1},   {3, 4, 8, 7, 1},     {5, 6, 10, 9, 1},
                          {6, 7, 11, 10, 1}, {7, 8, 12, 11, 1}, {10, 11, 14, 13, 2}, {13, 14, 16, 15, 2}};
    m.ElementCount = 8;
    for (int e = 1; e <= 8; ++e) {
      for (int k = 1; k <= 4; ++k) m.ElementNodes(e, k) = static_cast<int16>(el[e - 1][k - 1]);
      m.ElementLiftNo(e) = static_cast<int16>(el[e - 1][4]);
      m.ElementProperty(e, 1) = e == 2 ? 40 : 100;
      const double k[7] = {0, 3, 1, 0.44, 0.5, 4700, 0.5};
      for (int i = 1; i <= 6; ++i) m.StrengthCoefficient(e, i) = k[i];
    }
    m.LiftCount = 2;
    m.StressLiftSteps.ReDim(2);
    m.StressLiftSteps(1) = 3;
    m.StressLiftSteps(2) = 3;
    m.StressStepCount = 6;
    const double hours[7] = {0, 24, 48, 72, 120, 144, 192};
    for (int s = 0; s <= 6; ++s) m.StepHours(s) = hours[s];
    const double factors[8] = {0, 0.73, 0.73, 0.73, 0.865, 1, 1, 1};
    for (int j = 1; j <= 7; ++j) m.YoungAgeFactor(j) = factors[j];
    m.ExpansionCoefficient = 0.00001;
    m.StressReleaseLength = 2200;
    m.BondLossLength = 200;
    m.CrackWidthAnalysis = 1;
    m.SteelYoungModulus = 200000;
  }

  // Rows as the user registered them; the rebar pass numbers them lift by lift:
  // 1 (500, 400) 2 (1500, 200) 3 (1000, 600) 4 (250.125, 400) 5 (1000, 1250) 6 (700, 950).
  static void SetTwoLiftBars() {
    const double bars[6][3] = {{1000, 1250, 387.1}, {500, 400, 198.6},  {1500, 200, 286.5},
                               {700, 950, 642.4},   {1000, 600, 506.7}, {250.125, 400, 126.7}};
    M().BarCount = 6;
    for (int b = 1; b <= 6; ++b)
      for (int c = 1; c <= 3; ++c) M().BarTable(b, c) = bars[b - 1][c - 1];
  }

  std::string Path(const std::string& ext) const { return M().BasePath + ext; }
  // A file made anew rather than cut short: the file system then has no old blocks to flush.
  void Write(const std::string& ext, const std::string& bytes) const {
    std::error_code ec;
    std::filesystem::remove(Path(ext), ec);
    testsupport::WriteBytes(Path(ext), bytes);
  }
  std::vector<std::string> ReadLines(const std::string& ext) const {
    return testsupport::CrlfLines(testsupport::ReadBytes(Path(ext)));
  }
  void WriteLines(const std::string& ext, const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    Write(ext, bytes);
  }

  // The region files as the region export lays them out: ages "###0.00" in 10, one to a
  // line; temperatures "##0.00" in 8, ten to a line, every step on a new line.
  void WriteRegionFiles(int nodes, int steps) const {
    std::string ages, temps;
    char field[32];
    const double ageOf[7] = {0, 1, 2, 3, 5, 6, 8};
    for (int s = 1; s <= steps; ++s) {
      std::snprintf(field, sizeof field, "%10.2f\r\n", s <= 6 ? ageOf[s] : s + 2.0);
      ages += field;
      for (int n = 1; n <= nodes; ++n) {
        std::snprintf(field, sizeof field, "%8.2f", static_cast<double>(Temperature(n, s)));
        temps += field;
        if (n % 10 == 0 || n == nodes) temps += "\r\n";
      }
    }
    Write(".-pt", ages);
    Write(".-po", temps);
  }

  // RN, RM1, RM2 of two lifts.
  void WriteRestraint() const {
    WriteLines(".-pr", {"      0.50      0.30      0.20", "      1.00      0.00      0.60"});
  }

  // The whole data set of the two-lift region with its six bars.
  void MakeDataSet() {
    SetTwoLiftRegion();
    SetTwoLiftBars();
    M().InputMode = "ReinforcingBar";
    ASSERT_TRUE(stressinput::RunCPMeshEnd());
    M().InputMode = "Strength";
    ASSERT_TRUE(stressinput::RunCPMeshEnd());
    WriteRegionFiles(16, 6);
    WriteRestraint();
    Write(".-pa", " 0  0  0  0 \r\n");
    ASSERT_TRUE(ui->messages.empty());
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

}  // namespace cptest
