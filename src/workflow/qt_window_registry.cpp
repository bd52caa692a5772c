#include "workflow/qt_window_registry.h"

#include <map>

namespace workflow {
namespace {
std::map<std::string, std::function<void(QWidget*)>, std::less<>>& Openers() {
  static std::map<std::string, std::function<void(QWidget*)>, std::less<>> openers;
  return openers;
}
}  // namespace

void RegisterWindowOpener(std::string name, std::function<void(QWidget* owner)> open) {
  Openers()[std::move(name)] = std::move(open);
}

bool OpenRegisteredWindow(std::string_view name, QWidget* owner) {
  const auto it = Openers().find(name);
  if (it == Openers().end() || !it->second) return false;
  it->second(owner);
  return true;
}

}  // namespace workflow
