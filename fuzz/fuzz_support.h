#pragma once
// What the fuzz targets share: a scratch project folder that each input is written into
// under the program's own file names, a fresh shared model and scripted user for every
// input, and the check that no reader sized a table beyond the model's capacities.
//
// A target receives arbitrary bytes. A single-file target writes them whole to one project
// file. A project target takes them apart at lines "@@NAME": the bytes after such a line,
// up to the next one, become the file NAME when NAME starts with "." (BasePath & NAME, as
// "@@.wk5") and the file NAME in the project folder otherwise (as "@@set.dat"); bytes
// before the first such line go to the target's main file.
//
// A platform::PlatformError (or the heat run's own failure) is a valid answer to bad input;
// a crash, undefined behaviour, an uncaught exception of another kind, a hang, a huge
// allocation or a table beyond the capacities is a fault.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/fake_ui.h"

namespace fuzz {

class Project {
 public:
  // Empties the scratch folder, starts a fresh model with its capacities set (and, with
  // arrays, its tables allocated as InitModelArrays does at the program's loaders) and
  // installs a scripted user whose file dialogs are cancelled.
  explicit Project(bool arrays = true);
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  const std::string& folder() const;
  const std::string& base() const;  // folder & "/p", the project's BasePath
  // Writes bytes to BasePath & suffix (suffix "." something) or to folder/suffix; returns the path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  std::string Write(std::string_view name, const std::uint8_t* data, std::size_t size) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(data), size));
  }
  // Splits the input into files as described above; the leading part goes to mainName.
  void WriteBundle(std::string_view mainName, const std::uint8_t* data, std::size_t size) const;

  platform::FakeUI& ui() { return *ui_; }

 private:
  platform::ScopedFakeUI ui_;
};

// Runs a reader; a platform failure is a valid outcome and is swallowed. Anything else
// escapes and fails the run.
void Tolerate(const std::function<void()>& read);

// Aborts with the table's name when a table of the shared model or of the heat engine is
// larger than the model's capacities allow (nodes, elements, lifts, steps, blocks).
void CheckCapacities();

}  // namespace fuzz
