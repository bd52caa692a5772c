#include "pictures/max_list.h"

#include <optional>
#include <string>

#include "model/format.h"

namespace pictures {
namespace {

enum class Source { Temperature, Stress, Crack };
struct Column {
  std::string_view heading;
  Source source;
  int col;  // column of the maxima array: 1 value, 2 age
};
struct Layout {
  std::string_view modes[3];
  std::string_view caption;
  Column columns[4];
  int valueColumns;
  bool smallestCrackIndex;
};

// The age headings of the crack-index modes have no blank before "(day)".
constexpr Layout kLayouts[] = {
    {{"FEMThermalColor"},
     "全期間を通じての最高温度",
     {{"最高温度(℃)", Source::Temperature, 1}, {"時間 (day)", Source::Temperature, 2}},
     2,
     false},
    {{"FEMStressColor", "CPMStressColor"},
     "全期間を通じての最大応力",
     {{"最大応力(N/mm2)", Source::Stress, 1},
      {"時間 (day)", Source::Stress, 2},
      {"ひび割れ指数", Source::Crack, 1},
      {"時間 (day)", Source::Crack, 2}},
     4,
     false},
    {{"FEMCrackIndex", "CPMCrackIndex"},
     "全期間を通じての最小ひび割れ指数",
     {{"最大応力(N/mm2)", Source::Stress, 1},
      {"時間(day)", Source::Stress, 2},
      {"ひび割れ指数", Source::Crack, 1},
      {"時間(day)", Source::Crack, 2}},
     4,
     true},
    {{"HyCPStressColor"},
     "全期間を通じての最大応力",
     {{"最大応力(N/mm2)", Source::Stress, 1}, {"時間 (day)", Source::Stress, 2}},
     2,
     false},
    {{"HyCPCrackColor"},
     "全期間を通じての最大ひび割れ幅",
     {{"最大ひび割れ幅", Source::Stress, 1}, {"時間 (day)", Source::Stress, 2}},
     2,
     false},
};

const Layout* FindLayout(std::string_view mode) {
  for (const Layout& l : kLayouts)
    for (std::string_view m : l.modes)
      if (!m.empty() && m == mode) return &l;
  return nullptr;
}

std::optional<double> Value(const PictureData& data, const Column& c, int node) {
  const Array2<double>& a = c.source == Source::Temperature ? data.NodeMaxTemperature
                            : c.source == Source::Stress    ? data.NodeMaxStress
                                                            : data.NodeMinCrackIndex;
  try {
    return a(node, c.col);
  } catch (const platform::PlatformError&) {
    return std::nullopt;
  }
}

}  // namespace

MaxListTable BuildMaxList(std::string_view pictureMode, const PictureData& data) {
  MaxListTable t;
  const Layout* layout = FindLayout(pictureMode);
  if (!layout) return t;
  t.known = true;
  t.caption = std::string(layout->caption);
  t.valueColumns = layout->valueColumns;
  t.extremeColumn = layout->smallestCrackIndex ? 3 : 1;
  t.headings.push_back("節点番号");
  for (int c = 0; c < t.valueColumns; ++c) t.headings.emplace_back(layout->columns[c].heading);

  float extreme = layout->smallestCrackIndex ? 10.0f : 0.0f;
  t.extremeNode = 0;
  const int rows = data.ResultNodeCount < 0 ? 0 : data.ResultNodeCount;
  t.rows.reserve(static_cast<std::size_t>(rows));
  for (int i = 1; i <= rows; ++i) {
    std::vector<std::string> row;
    row.push_back(std::to_string(i));
    for (int c = 0; c < t.valueColumns; ++c) {
      const std::optional<double> v = Value(data, layout->columns[c], i);
      row.push_back(v ? model::FormatNumber(*v, "0.00") : std::string());
      if (c + 1 != t.extremeColumn || !v) continue;
      const float f = static_cast<float>(*v);
      if (layout->smallestCrackIndex ? f < extreme : f > extreme) {
        extreme = f;
        t.extremeNode = i;
      }
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

}  // namespace pictures
