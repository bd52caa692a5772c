#pragma once
// The table of every way a run's result set can fail, run from the menu and by the tools
// alike: each case prepares a fresh project folder, fails the chosen file-system calls of the
// run, and checks the boxes shown, the run's outcome, and what each result file holds
// afterwards (and after the folder's next recovery). The heat, CP and FEM runs each give
// their entry points, their result files and their project.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/commit_journal.h"
#include "support/file_faults.h"
#include "support/test_support.h"

namespace testsupport {

// A box as a case expects it; {dir}, {keep} (the one keep file left) and {lock} in its text
// stand for their paths.
struct ExpectedBox {
  std::string text, title;
};

// A box as the run showed it; its title only where the way the run was started shows one
// (the tools' own user of the CP run records the text alone).
struct ShownBox {
  std::string text;
  std::optional<std::string> title;
};

// A fault of every run: a folder where the project's lock file would be.
inline void PutAFolderInTheLocksPlace(const std::string& base) {
  std::filesystem::create_directory(platform::ProjectLock::LockFileOf(base));
}

template <class Outcome>
struct ResultSetFault {
  const char* name;
  std::function<void(const std::string& base)> arrange;  // before the run
  FileFaults::Rule rule;                                 // the calls that fail during the run
  Outcome outcome;
  std::vector<ExpectedBox> boxes;
  // What each result file holds afterwards, in the order of the run's extensions: e earlier,
  // n this run's, u the unsettled commit's, - none; and after the folder's next recovery
  // (empty: not looked at).
  std::string files, recovered = {};
  // Every result file has an earlier one before the run; else there is none.
  bool earlier = true;
};

template <class Outcome>
struct ResultSetRun {
  std::string name;               // the project's name in its folder
  std::vector<std::string> exts;  // the result files' extensions; the first one's earlier file is the one kept
  // Writes the project's inputs for base, in a fresh folder.
  std::function<void(const std::string& base)> makeProject;
  // Runs the project from the menu (menu) or by the tools, and adds the boxes it showed.
  std::function<Outcome(const std::string& base, bool menu, std::vector<ShownBox>& shown)> run;
  // What the run's own checks are after each case (optional).
  std::function<void(Outcome outcome, const std::vector<ShownBox>& shown)> after;
};

template <class Outcome>
void CheckResultSetFaults(const ResultSetRun<Outcome>& run, const std::vector<ResultSetFault<Outcome>>& cases) {
  for (const ResultSetFault<Outcome>& c : cases) {
    for (const bool menu : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (menu ? ", from the menu" : ", by the tools"));
      TempDir folder;
      const std::string base = folder.file(run.name);
      run.makeProject(base);
      if (c.earlier)
        for (const std::string& ext : run.exts) WriteBytes(base + ext, "earlier" + ext);
      if (c.arrange) c.arrange(base);
      if (::testing::Test::HasFatalFailure()) return;
      std::vector<ShownBox> shown;
      std::optional<Outcome> outcome;
      {
        std::optional<FileFaults> faults;
        if (c.rule) faults.emplace(c.rule);
        outcome = run.run(base, menu, shown);
        if (faults) {
          EXPECT_GT(faults->failed(), 0);
        }
      }
      EXPECT_EQ(*outcome, c.outcome);
      const std::vector<std::string> keeps = KeepFilesIn(folder.path());
      ASSERT_EQ(shown.size(), c.boxes.size());
      for (std::size_t k = 0; k < c.boxes.size(); ++k) {
        std::string expected = Replaced(c.boxes[k].text, "{dir}", folder.path().string());
        expected = Replaced(expected, "{lock}", platform::ProjectLock::LockFileOf(base));
        if (expected.find("{keep}") != std::string::npos) {
          ASSERT_EQ(keeps.size(), 1u);
          expected = Replaced(expected, "{keep}", keeps[0]);
          // The earlier file the box names is there under that name.
          EXPECT_EQ(ReadBytes(folder.file(keeps[0])), "earlier" + run.exts.front());
        }
        EXPECT_EQ(shown[k].text, expected);
        if (shown[k].title) {
          EXPECT_EQ(*shown[k].title, c.boxes[k].title);
        }
      }
      auto holds = [&] {
        std::string held;
        for (const std::string& ext : run.exts) {
          if (!std::filesystem::exists(base + ext)) {
            held += '-';
            continue;
          }
          const std::string bytes = ReadBytes(base + ext);
          held += bytes == "earlier" + ext ? 'e' : bytes == "unsettled\r\n" ? 'u' : 'n';
        }
        return held;
      };
      EXPECT_EQ(holds(), c.files);
      if (!c.recovered.empty()) {
        (void)platform::RecoverFolder(folder.path().string());
        EXPECT_EQ(holds(), c.recovered);
      }
      if (run.after) run.after(*outcome, shown);
    }
  }
}

}  // namespace testsupport
