// The maxima list: its columns by picture mode, the values' text and the critical node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/max_list.h"

namespace {

using Row = std::vector<std::string>;

pictures::PictureData Maxima(const std::vector<double>& temperature, const std::vector<double>& stress = {},
                             const std::vector<double>& crack = {}) {
  pictures::PictureData d;
  d.ResultNodeCount = static_cast<int16_t>(std::max({temperature.size(), stress.size(), crack.size()}));
  d.NodeMaxTemperature.ReDim(d.ResultNodeCount, 2);
  d.NodeMaxStress.ReDim(d.ResultNodeCount, 2);
  d.NodeMinCrackIndex.ReDim(d.ResultNodeCount, 2);
  for (std::size_t i = 0; i < temperature.size(); ++i) {
    d.NodeMaxTemperature(static_cast<int>(i) + 1, 1) = temperature[i];
    d.NodeMaxTemperature(static_cast<int>(i) + 1, 2) = 1.5 * static_cast<double>(i);
  }
  for (std::size_t i = 0; i < stress.size(); ++i) d.NodeMaxStress(static_cast<int>(i) + 1, 1) = stress[i];
  for (std::size_t i = 0; i < crack.size(); ++i) d.NodeMinCrackIndex(static_cast<int>(i) + 1, 1) = crack[i];
  return d;
}

TEST(MaxList, TemperatureListWithItsHottestNode) {
  const pictures::MaxListTable t = pictures::BuildMaxList("FEMThermalColor", Maxima({23.4, 57.8, 0.5, -0.5}));
  ASSERT_TRUE(t.known);
  EXPECT_EQ(t.caption, "全期間を通じての最高温度");
  EXPECT_EQ(t.headings, (Row{"節点番号", "最高温度(℃)", "時間 (day)"}));
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0], (Row{"1", "23.40", "0.00"}));
  EXPECT_EQ(t.rows[2], (Row{"3", "0.50", "3.00"}));
  EXPECT_EQ(t.rows[3], (Row{"4", "-0.50", "4.50"}));
  EXPECT_EQ(t.extremeColumn, 1);
  EXPECT_EQ(t.extremeNode, 2);
}

TEST(MaxList, TiesAndValuesEqualInSinglePrecisionKeepTheLowerNode) {
  EXPECT_EQ(pictures::BuildMaxList("FEMThermalColor", Maxima({40, 57.8, 57.8})).extremeNode, 2);
  EXPECT_EQ(pictures::BuildMaxList("FEMThermalColor", Maxima({40, 57.8, 57.8 + 1e-9})).extremeNode, 2);
  // Nothing above 0: no node, the current cell stays in the heading row.
  EXPECT_EQ(pictures::BuildMaxList("FEMThermalColor", Maxima({0, -3})).extremeNode, 0);
  EXPECT_EQ(pictures::BuildMaxList("FEMThermalColor", Maxima({})).rows.size(), 0u);
}

TEST(MaxList, StressAndCrackIndexModesListTheSameColumns) {
  const pictures::PictureData d = Maxima({}, {1.2, 3.4, 2.0}, {20.0, 1.1, 0.9});
  const pictures::MaxListTable stress = pictures::BuildMaxList("CPMStressColor", d);
  const pictures::MaxListTable crack = pictures::BuildMaxList("FEMCrackIndex", d);
  EXPECT_EQ(stress.caption, "全期間を通じての最大応力");
  EXPECT_EQ(crack.caption, "全期間を通じての最小ひび割れ指数");
  EXPECT_EQ(stress.headings[2], "時間 (day)");
  EXPECT_EQ(crack.headings[2], "時間(day)");
  EXPECT_EQ(stress.rows, crack.rows);
  EXPECT_EQ(stress.rows[2], (Row{"3", "2.00", "0.00", "0.90", "0.00"}));
  EXPECT_EQ(stress.extremeColumn, 1);
  EXPECT_EQ(stress.extremeNode, 2);
  EXPECT_EQ(crack.extremeColumn, 3);
  EXPECT_EQ(crack.extremeNode, 3);
  // No crack index below 10: no node.
  EXPECT_EQ(pictures::BuildMaxList("CPMCrackIndex", Maxima({}, {1, 1}, {20, 10})).extremeNode, 0);
}

TEST(MaxList, HybridModesAndModesWithoutAList) {
  const pictures::PictureData d = Maxima({}, {0.35, 0.1});
  const pictures::MaxListTable width = pictures::BuildMaxList("HyCPCrackColor", d);
  EXPECT_EQ(width.caption, "全期間を通じての最大ひび割れ幅");
  EXPECT_EQ(width.valueColumns, 2);
  EXPECT_EQ(width.headings[1], "最大ひび割れ幅");
  EXPECT_EQ(width.rows[0][1], "0.35");
  EXPECT_EQ(pictures::BuildMaxList("HyCPStressColor", d).headings[1], "最大応力(N/mm2)");
  for (const char* mode : {"FEMThermalMesh", "SurfaceCrackIndex", "nonsense"}) {
    const pictures::MaxListTable t = pictures::BuildMaxList(mode, d);
    EXPECT_FALSE(t.known);
    EXPECT_EQ(t.valueColumns, 0);
    EXPECT_TRUE(t.rows.empty());
  }
}

TEST(MaxList, AShortTableLeavesItsMissingCellsEmpty) {
  pictures::PictureData d = Maxima({30, 45});
  d.ResultNodeCount = 3;  // the reader stopped before the third record's table grew
  const pictures::MaxListTable t = pictures::BuildMaxList("FEMThermalColor", d);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[2], (Row{"3", "", ""}));
  EXPECT_EQ(t.extremeNode, 2);
}

}  // namespace
