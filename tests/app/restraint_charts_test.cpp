#include "app/restraint_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

using app::LoadRestraintCharts;
using model::ThermalMesh;

namespace {

// The numbers 1, 2, 3 ... so every value says where in the file it stood.
std::string Numbers(int count, const std::string& separator) {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) s += separator;
    s += std::to_string(i);
  }
  return s;
}

void ReadFromText(const std::string& text, ThermalMesh& m) {
  app::PrepareRestraintCharts(m);
  platform::TextReader in = platform::TextReader::FromText(text);
  app::ReadRestraintCharts(in, m);
}

void ExpectSameTables(const ThermalMesh& a, const ThermalMesh& b) {
  for (int t = 0; t <= 2; ++t)
    for (int j = 0; j <= 2; ++j)
      for (int k = 0; k <= 27; ++k) {
        ASSERT_EQ(a.RestraintChartLH(k, t, j), b.RestraintChartLH(k, t, j));
        for (int r = 0; r <= 26; ++r) ASSERT_EQ(a.RestraintChartValue(r, k, t, j), b.RestraintChartValue(r, k, t, j));
      }
}

bool AllZero(const ThermalMesh& m) {
  for (int t = 0; t <= 2; ++t)
    for (int j = 0; j <= 2; ++j)
      for (int k = 0; k <= 27; ++k) {
        if (m.RestraintChartLH(k, t, j) != 0) return false;
        for (int r = 0; r <= 26; ++r)
          if (m.RestraintChartValue(r, k, t, j) != 0) return false;
      }
  return true;
}

}  // namespace

TEST(RestraintCharts, LineStructureDoesNotMatter) {
  ThermalMesh perLine, oneLine, commas;
  ReadFromText(Numbers(5130, "\r\n") + "\r\n", perLine);
  ReadFromText(Numbers(5130, " "), oneLine);
  ReadFromText(Numbers(5130, ","), commas);
  ExpectSameTables(perLine, oneLine);
  ExpectSameTables(perLine, commas);
  EXPECT_TRUE(perLine.RestraintChartsLoaded);
}

TEST(RestraintCharts, NumbersLandWhereTheLayoutSays) {
  ThermalMesh m;
  ReadFromText(Numbers(5130, " "), m);
  // Slab RN: 21 breakpoints, then Ec/Er = 0 (table row 26) first.
  EXPECT_EQ(m.RestraintChartLH(1, 0, 0), 1.0f);
  EXPECT_EQ(m.RestraintChartLH(21, 0, 0), 21.0f);
  EXPECT_EQ(m.RestraintChartValue(26, 1, 0, 0), 22.0f);
  EXPECT_EQ(m.RestraintChartValue(26, 21, 0, 0), 42.0f);
  EXPECT_EQ(m.RestraintChartValue(25, 1, 0, 0), 43.0f);   // Ec/Er = 2
  EXPECT_EQ(m.RestraintChartValue(1, 21, 0, 0), 567.0f);  // Ec/Er = 50, last of the chart
  EXPECT_EQ(m.RestraintChartLH(1, 0, 1), 568.0f);         // 27 x 21 + 1: slab RM1 starts
  // The first wall chart starts after the three slab charts: 27 x (21 + 20 + 20).
  EXPECT_EQ(m.RestraintChartLH(1, 1, 0), 1648.0f);
  EXPECT_EQ(m.RestraintChartValue(26, 1, 1, 0), 1648.0f + 27);
  // The last number is the later-lifts RM2 value at Ec/Er = 50 and the 16th breakpoint.
  EXPECT_EQ(m.RestraintChartValue(1, 16, 2, 2), 5130.0f);
  // Breakpoints above a chart's count and index 0 stay empty.
  EXPECT_EQ(m.RestraintChartLH(21, 0, 1), 0.0f);
  EXPECT_EQ(m.RestraintChartLH(0, 0, 0), 0.0f);
  EXPECT_EQ(m.RestraintChartValue(0, 1, 0, 0), 0.0f);
  EXPECT_EQ(m.RestraintChartValue(5, 17, 2, 0), 0.0f);
}

TEST(RestraintCharts, FixedPartsDoNotComeFromTheFile) {
  ThermalMesh m;
  ReadFromText(Numbers(5130, " "), m);
  EXPECT_EQ(m.RestraintChartRows, 26);
  EXPECT_EQ(m.RestraintChartEcEr(1), 50.0f);
  EXPECT_EQ(m.RestraintChartEcEr(2), 48.0f);
  EXPECT_EQ(m.RestraintChartEcEr(26), 0.0f);
  const int points[3][3] = {{21, 20, 20}, {27, 27, 27}, {16, 16, 16}};
  for (int t = 0; t <= 2; ++t)
    for (int j = 0; j <= 2; ++j) EXPECT_EQ(m.RestraintChartPoints(t, j), points[t][j]);
}

TEST(RestraintCharts, NumbersAfterTheLastAreIgnored) {
  ThermalMesh exact, longer;
  ReadFromText(Numbers(5130, " "), exact);
  ReadFromText(Numbers(5130, " ") + " 9999 8888\r\nanything at all\r\n", longer);
  ExpectSameTables(exact, longer);
}

TEST(RestraintCharts, BadFilesLeaveNoChartsAndAreReportedOnce) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    std::string content;  // empty: no file
    const char* problemContains;
  } cases[] = {
      {"missing", "", "ファイルが見つかりません"},
      {"short", Numbers(5129, " "), "5129"},
      {"not a number", Numbers(100, " ") + " abc " + Numbers(5029, " "), "101 番目の値が数値ではありません"},
      {"too large for a single", Numbers(7, " ") + " 1e39 " + Numbers(5122, " "), "8 番目の値が大きすぎます"},
      {"empty", " \r\n", "0 個"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".dat");
    if (!c.content.empty()) resultfiles::WriteTextFile(path, c.content);
    ThermalMesh m;
    m.RestraintChartsLoaded = true;
    const app::RestraintChartLoad load = LoadRestraintCharts(path, m);
    EXPECT_FALSE(load.loaded);
    EXPECT_FALSE(m.RestraintChartsLoaded);
    EXPECT_NE(load.problem.find(c.problemContains), std::string::npos) << load.problem;
    EXPECT_TRUE(AllZero(m));
    // The fixed parts are there, so the calculator can show empty charts and refuse.
    EXPECT_EQ(m.RestraintChartEcEr(1), 50.0f);

    platform::ScopedFakeUI ui;
    app::ReportRestraintChartProblem(load);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(path), std::string::npos);
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  }
}

TEST(RestraintCharts, GoodFileIsNotReported) {
  testsupport::TempDir dir;
  resultfiles::WriteTextFile(dir.file("rnrm.dat"), Numbers(5130, "\r\n"));
  ThermalMesh m;
  const app::RestraintChartLoad load = LoadRestraintCharts(dir.file("rnrm.dat"), m);
  EXPECT_TRUE(load.loaded);
  EXPECT_TRUE(m.RestraintChartsLoaded);
  platform::ScopedFakeUI ui;
  app::ReportRestraintChartProblem(load);
  EXPECT_TRUE(ui->messages.empty());
}

namespace {
// The restraint-degree profile a^(h/H) averaged over the lift height, by Simpson's rule.
double Average(double a, bool bending) {
  const int n = 4000;
  const double h = 1.0 / n;
  double sum = 0;
  for (int i = 0; i <= n; ++i) {
    const double eta = i * h;
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    const double f = std::pow(a, eta) * (bending ? 12 * (eta - 0.5) * (eta - 0.5) : 1.0);
    sum += w * f;
  }
  return sum * h / 3;
}
}  // namespace

TEST(RestraintCharts, ShippedFileHasTheLayoutAndTheModelsValues) {
  ThermalMesh m;
  const app::RestraintChartLoad load = LoadRestraintCharts(std::string(VARDELO_FIXTURES) + "/../../data/rnrm.dat", m);
  ASSERT_TRUE(load.loaded) << load.problem;
  for (int t = 0; t <= 2; ++t)
    for (int j = 0; j <= 2; ++j) {
      const int n = m.RestraintChartPoints(t, j);
      for (int k = 2; k <= n; ++k) EXPECT_LT(m.RestraintChartLH(k - 1, t, j), m.RestraintChartLH(k, t, j));
      for (int r = 1; r <= 26; ++r)
        for (int k = 1; k <= n; ++k) {
          EXPECT_GE(m.RestraintChartValue(r, k, t, j), -0.1f);
          EXPECT_LE(m.RestraintChartValue(r, k, t, j), 2.2f);
        }
    }
  // Wall, first lift, L/H = 5 (breakpoint 11: 0, 0.5 ... 5): a = (5 - 2) / (5 + 1) = 0.5.
  ASSERT_EQ(m.RestraintChartLH(11, 1, 0), 5.0f);
  // Rigid base (Ec/Er = 0, row 26): RN = (a - 1) / ln a = 0.72135.
  EXPECT_NEAR(m.RestraintChartValue(26, 11, 1, 0), 0.5 / std::log(2.0), 1e-4);
  EXPECT_NEAR(m.RestraintChartValue(26, 11, 1, 1), Average(0.5, true), 1e-4);
  EXPECT_EQ(m.RestraintChartValue(26, 11, 1, 1), m.RestraintChartValue(26, 11, 1, 2));
  // Ec/Er = 10 (row 21) with A_F = 2.5 A_g: multiplier 1 / (1 + 10 / 2.5) = 0.2.
  EXPECT_NEAR(m.RestraintChartValue(21, 11, 1, 0), 0.2 * Average(0.5, false), 1e-4);
  // Wall, later lifts, L/H = 10 (breakpoint 12), Ec/Er = 2 (row 25), A_F = A_g: a = 8/11, multiplier 1/3.
  ASSERT_EQ(m.RestraintChartLH(12, 2, 0), 10.0f);
  EXPECT_NEAR(m.RestraintChartValue(25, 12, 2, 0), Average(8.0 / 11.0, false) / 3.0, 1e-4);
  // Slab RN, L/H = 2 uses the short-member expression: a = 1 / 12; below L/H = 1 nothing is restrained.
  EXPECT_NEAR(m.RestraintChartValue(26, 3, 0, 0), Average(1.0 / 12.0, false), 1e-4);
  EXPECT_EQ(m.RestraintChartValue(26, 1, 0, 0), 0.0f);
}
