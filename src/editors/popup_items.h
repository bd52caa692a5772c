#pragma once
// A window's pop-up menu as a table in design order: the core says from it which items a
// mode hides, and the window builds its menu from the same table.
#include <string_view>

namespace editors {

enum class PopupKind { Item, Separator, Submenu };
struct PopupItem {
  std::string_view name;
  std::string_view caption;
  PopupKind kind = PopupKind::Item;
  std::string_view parent;  // the submenu holding it; empty for the pop-up itself
};

// The shared zoom and pan submenu; it comes last, and the separator before it in a table
// names the one the submenu brings.
inline constexpr const char* kPopupZoomMenu = "mnuZoom";

constexpr PopupItem PopupCommand(std::string_view name, std::string_view caption, std::string_view parent = {}) {
  return {name, caption, PopupKind::Item, parent};
}
constexpr PopupItem PopupSeparator(std::string_view name) { return {name, {}, PopupKind::Separator, {}}; }
constexpr PopupItem PopupSubmenu(std::string_view name, std::string_view caption) {
  return {name, caption, PopupKind::Submenu, {}};
}

}  // namespace editors
