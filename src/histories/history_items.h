#pragma once
// The graph items of the main window's "解析結果" menu and the HistoryMode each writes.
#include <span>
#include <string_view>

namespace histories {

struct HistoryItem {
  std::string_view item;   // menu item (and file-prompt row)
  std::string_view value;  // HistoryMode
};
// The sixteen items in menu order.
std::span<const HistoryItem> HistoryItems();

}  // namespace histories
