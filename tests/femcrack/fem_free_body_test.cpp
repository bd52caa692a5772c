// A generated crack-analysis wall (rock, old and new concrete, a bar row, crack joints)
// warmed uniformly on supports that let it expand: every material has the same expansion
// coefficient, so its concrete and bars stay unstressed and every point moves by αΔT times
// its distance from the held corner.
//
// Up to noise: the single-precision band solve with crack-joint springs of 1e9 against
// concrete stiffnesses near 1e6 loses about three digits, and more on supports that hold
// the body only statically determinately (the whole wall then hangs on the joints). On this
// mesh that is up to about 1 % of the largest displacement and 0.05 N/mm² in the concrete
// (0.25 in the bars); with springs of 1e7 instead it falls to about 0.1 %, so it is the
// precision the run works in, not a fault of the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fem_generated_project.h"
#include "femcrack/fem_run.h"
#include "model/fem_crack_mesh.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

double Field(const std::string& line, std::size_t start, std::size_t width) {
  return std::strtod(line.substr(start, width).c_str(), nullptr);
}

struct Supports {
  const char* name;
  bool determinate;      // the corner in x and y, the other bottom corner in y; else the bottom in y, the left end in x
  double relativeNoise;  // of the largest displacement
};

class FEMFreeBody : public ::testing::TestWithParam<Supports> {};

TEST_P(FEMFreeBody, GeneratedWallExpandsFreelyUnderUniformWarming) {
  const Supports& c = GetParam();
  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  const std::string base = dir.file("free");
  femgenerated::GeneratedWall w = femgenerated::GeneratedWall::Small();
  w.steps = 2;
  ASSERT_TRUE(femgenerated::WriteGeneratedProject(base, w));

  model::ThermalMesh& m = model::Model();
  int corner = 1, right = 1;
  for (int n = 1; n <= m.CrackNodeCount; ++n) {
    if (m.CrackNodeY(n) < m.CrackNodeY(corner) ||
        (m.CrackNodeY(n) == m.CrackNodeY(corner) && m.CrackNodeX(n) < m.CrackNodeX(corner)))
      corner = n;
    if (m.CrackNodeY(n) < m.CrackNodeY(right) ||
        (m.CrackNodeY(n) == m.CrackNodeY(right) && m.CrackNodeX(n) > m.CrackNodeX(right)))
      right = n;
  }
  for (int n = 1; n <= m.CrackNodeCount; ++n)
    for (int k = 1; k <= 3; ++k) {
      const bool bottom = m.CrackNodeY(n) == m.CrackNodeY(corner), left = m.CrackNodeX(n) == m.CrackNodeX(corner);
      m.CrackNodeFixX(n, k) = c.determinate ? n == corner : left;
      m.CrackNodeFixY(n, k) = c.determinate ? n == corner || n == right : bottom;
    }
  model::WriteRestrainedMesh();

  // +10 °C a step on every loaded element (quadrilaterals and bars).
  int loaded = 0;
  for (int e = 1; e <= m.CrackElementTable.UBound1(); ++e) {
    const int kind = m.CrackElementTable(e, 1);
    if (kind != 0 && kind != 1) break;
    ++loaded;
  }
  std::string dt;
  for (int s = 1; s <= w.steps; ++s)
    for (int e = 0; e < loaded; ++e) dt += (e + 1) % 10 == 0 || e + 1 == loaded ? "   10.00\r\n" : "   10.00";
  testsupport::WriteBytes(base + ".dt", dt);
  std::vector<int> kinds;
  for (int e = 1; e <= m.CrackElementTable.UBound1(); ++e) kinds.push_back(m.CrackElementTable(e, 1));

  ASSERT_EQ(femcrack::RunFEMCrackAnalysisHeadless(base), femcrack::FEMRunOutcome::Finished);

  // Stresses, after two steps of warming.
  const std::vector<std::string> stresses = testsupport::CrlfLines(testsupport::ReadBytes(base + "1.WJ2"));
  ASSERT_EQ(stresses.size() % static_cast<std::size_t>(w.steps), 0u);
  const std::size_t elements = stresses.size() / static_cast<std::size_t>(w.steps);
  ASSERT_LE(elements, kinds.size());
  for (std::size_t i = 0; i < stresses.size(); ++i) {
    const int kind = kinds[i % elements];
    if (kind != 0 && kind != 1) continue;  // joint spring values and empty slots
    // Held fast, a quadrilateral would carry 1 to 6 N/mm² and a bar 40.
    const double noise = kind == 0 ? 0.1 : 0.5;
    for (std::size_t f = 0; f < 3; ++f) EXPECT_NEAR(Field(stresses[i], 5 + 13 * f, 13), 0.0, noise) << stresses[i];
  }

  // Displacements: u = s·αΔT·(x − x0), v = s·αΔT·(y − y0) with αΔT = 1e-4 a step.
  const std::vector<std::string> d = testsupport::CrlfLines(testsupport::ReadBytes(base + "3.WJ2"));
  ASSERT_EQ(d.size() % static_cast<std::size_t>(w.steps + 1), 0u);
  const std::size_t ncn = d.size() / static_cast<std::size_t>(w.steps + 1);
  // The held corner: the lowest of the leftmost coordinates.
  double x0 = Field(d[0], 0, 12), y0 = Field(d[0], 12, 12);
  for (std::size_t k = 0; k < ncn; ++k) {
    const double x = Field(d[k], 0, 12), y = Field(d[k], 12, 12);
    if (y < y0 || (y == y0 && x < x0)) x0 = x, y0 = y;
  }
  double largest = 0;
  for (std::size_t k = 0; k < ncn; ++k)
    largest = std::max({largest, std::abs(Field(d[k], 0, 12) - x0), std::abs(Field(d[k], 12, 12) - y0)});
  const double tolerance = c.relativeNoise * w.steps * 1e-4 * largest;
  for (int s = 1; s <= w.steps; ++s)
    for (std::size_t k = 0; k < ncn; ++k) {
      const std::string& line = d[static_cast<std::size_t>(s) * ncn + k];
      EXPECT_NEAR(Field(line, 0, 12), s * 1e-4 * (Field(d[k], 0, 12) - x0), tolerance)
          << "step " << s << " node " << k + 1;
      EXPECT_NEAR(Field(line, 12, 12), s * 1e-4 * (Field(d[k], 12, 12) - y0), tolerance)
          << "step " << s << " node " << k + 1;
    }
  // The held degrees of freedom stay exactly 0.
  int held = 0;
  for (std::size_t k = 0; k < ncn; ++k)
    if (Field(d[k], 0, 12) == x0 && Field(d[k], 12, 12) == y0) {
      ++held;
      for (int s = 1; s <= w.steps; ++s)
        EXPECT_EQ(d[static_cast<std::size_t>(s) * ncn + k], "  0.0000E+00  0.0000E+00");
    }
  EXPECT_GE(held, 1);
}

INSTANTIATE_TEST_SUITE_P(Supports, FEMFreeBody,
                         ::testing::Values(Supports{"StaticallyDeterminate", true, 0.02},
                                           Supports{"BottomAndLeftEnd", false, 0.008}),
                         [](const ::testing::TestParamInfo<Supports>& i) { return std::string(i.param.name); });

}  // namespace
