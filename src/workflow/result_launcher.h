#pragma once
// The result handlers of the main window: each names what its result window is to show
// in a mode string and opens that window, after asking for the project when none is
// chosen yet.
#include <functional>
#include <string>
#include <string_view>

namespace workflow {

// ResultWindowLauncher: with no base path, the file prompt of `item` (its filter from the
// prompt table); then `modeString` takes `value` and `openWindow` loads the window (when it
// is not loaded for that value) and shows it. Runs under the file-error trap: a failure of
// the prompt leaves the mode string as it was and opens nothing. Returns false when a
// failure ended it.
bool ResultWindowLauncher(std::string_view item, std::string& modeString, std::string_view value,
                          const std::function<void()>& openWindow);

}  // namespace workflow
