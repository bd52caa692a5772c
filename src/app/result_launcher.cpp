#include "app/result_launcher.h"

#include "app/project_prompt.h"

namespace app {

bool ResultWindowLauncher(std::string_view item, std::string& modeString, std::string_view value,
                          const std::function<void()>& openWindow) {
  return RunWithFileErrorHandler([&] {
    ProjectFilePrompt(item);
    modeString = std::string(value);
    if (openWindow) openWindow();
  });
}

}  // namespace app
