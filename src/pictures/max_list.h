#pragma once
// The maxima list: for the picture mode shown, its caption, the headings and values of its
// columns (one row per node of the all-period maxima) and the node with the most critical
// value, where the list puts its current cell.
#include <string>
#include <string_view>
#include <vector>

#include "pictures/picture_data.h"

namespace pictures {

struct MaxListTable {
  bool known = false;                          // the mode has a list; otherwise no caption and no value column
  std::string caption;                         // the window's caption
  int valueColumns = 0;                        // 2 or 4
  std::vector<std::string> headings;           // columns 0..valueColumns
  std::vector<std::vector<std::string>> rows;  // node i at index i - 1: columns 0..valueColumns
  int extremeColumn = 1;                       // column 1, or 3 in the crack-index modes
  int extremeNode = 0;                         // 0 when no node beats the start value
};

// The table of `pictureMode` from the maxima in `data` (ResultNodeCount rows). Values are
// written with two decimals ("0.35", "-1.20"). The extreme is tracked in single precision:
// the largest column 1 above 0, or in the crack-index modes the smallest column 3 below 10;
// on a tie the lower node stays. A value that cannot be read (a table shorter than its
// count) leaves its cell empty and takes no part.
MaxListTable BuildMaxList(std::string_view pictureMode, const PictureData& data);

}  // namespace pictures
