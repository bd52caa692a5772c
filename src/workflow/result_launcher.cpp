#include "workflow/result_launcher.h"

#include "workflow/project_prompt.h"

namespace workflow {

bool ResultWindowLauncher(std::string_view item, std::string& modeString, std::string_view value,
                          const std::function<void()>& openWindow) {
  return RunWithFileErrorHandler([&] {
    ProjectFilePrompt(item);
    modeString = std::string(value);
    if (openWindow) openWindow();
  });
}

}  // namespace workflow
