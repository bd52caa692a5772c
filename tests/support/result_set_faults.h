#pragma once
// The table of every way a run's result set can fail, run from the menu and by the tools
// alike: each case prepares a fresh project folder, fails the chosen file-system calls of the
// run, and checks the boxes shown, the run's outcome, and what each result file holds
// afterwards (and after the folder's next recovery). The faults every result set has are
// written here once; the heat, CP and FEM runs each give their entry points, their result
// files, their project and how they tell a failure, and add the cases that are theirs alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "resultfiles/project_lock.h"
#include "resultfiles/recovery.h"
#include "resultfiles/texts.h"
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
  std::filesystem::create_directory(resultfiles::ProjectLock::LockFileOf(base));
}

template <class Outcome>
struct ResultSetFault {
  std::string name;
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
  std::string name;  // the project's name in its folder
  // The result files' extensions, in the order the run puts them in place: a commit stopped
  // by a fault stops at the second one's rename, and the first one's earlier file is the one
  // kept when it cannot be put back.
  std::vector<std::string> exts;
  // Writes the project's inputs for base, in a fresh folder.
  std::function<void(const std::string& base)> makeProject;
  // Runs the project from the menu (menu) or by the tools, and adds the boxes it showed.
  std::function<Outcome(const std::string& base, bool menu, std::vector<ShownBox>& shown)> run;
  // What the run's own checks are after each case (optional).
  std::function<void(Outcome outcome, const std::vector<ShownBox>& shown)> after;

  // How the run tells a failure: its error box opens with stoppedLine (with its "\r"; empty
  // for none), then, where errorNumber, "Error Number =  " and the failure's number on a
  // line of their own, then the failure's text and what the run adds; it is titled
  // errorTitle.
  std::string stoppedLine;
  bool errorNumber = false;
  std::string errorTitle;
  // The run's outcome when a fault stops it, when it finishes, and when it is refused before
  // it begins.
  Outcome stopped{}, finished{}, notRun{};
  // The boxes a finished run shows after a warning of its result set (none for some runs).
  std::vector<ExpectedBox> finishedBoxes;
  // The result file whose earlier file is read-only in the first case (its extension), and
  // what it is, for the case's name.
  std::string readOnly, readOnlyWhat;
};

// A failed call as a run's error box tells it: its number and the platform's text.
struct Failure {
  int number;
  std::string text;
};
inline const Failure kWriteRefused{70, "書き込みできません。"};
inline const Failure kDeviceIOError{57, "デバイス I/O エラーです。"};
inline const Failure kPathNotValid{75, "パス名が無効です。"};

// What the boxes say of the result set; {dir}, {keep} and {lock} as in ExpectedBox.
inline const std::string kEarlierResultsKept = "前回の結果ファイルはそのまま残っています。";
inline const std::string kNotConfirmedOnDisk =
    "結果ファイルはすべて書き込みましたが、ディスクへの書き込みを確かめられませんでした。\rフォルダ：{dir}";
inline const std::string kEarlierPartNotPutBack =
    "前のファイルの一部を元に戻せませんでした。前の内容は「←」の右のファイルに残っています。";
inline const std::string kStoppedHalfWay =
    "書き込みが途中で止まりました。次にこのフォルダを使うときに、次のファイルをすべて新しい内容にそろえます。";
inline const std::string kLockUnusable = std::string(resultfiles::kLockUnusableText) + "\rファイル：{lock}";
inline const std::string kEarlierCommitNotPutBack =
    "前回、ファイルの書き込みが途中で止まっていました。\r次のファイルを前の内容に戻せませんでした。"
    "前の内容は「←」の右のファイルに残っています。次にこのフォルダを使うときに、もう一度戻します。\rフォルダ：{dir}";
// The refusal after the settling's box, which said what to do: only that nothing was written.
inline const std::string kEarlierCommitUnsettled =
    "前回の書き込みが途中のままのファイルがあるため、次のファイルを書き換えられません。\r"
    "この解析では、ファイルを何も書き込んでいません。次のファイルは、前回の書き込みがまだ仕上がっていません。"
    "\rフォルダ：{dir}";

// The run's error box for a failure, with the lines the run adds after the failure's text.
template <class Outcome>
ExpectedBox ErrorBox(const ResultSetRun<Outcome>& run, const Failure& failure, const std::string& lines) {
  const std::string number = run.errorNumber ? "Error Number =  " + std::to_string(failure.number) + "\r" : "";
  return {run.stoppedLine + number + failure.text + "\r" + lines, run.errorTitle};
}

// The faults every run's result set has, told as the run tells them. Every result file has an
// earlier one, but in the last case.
template <class Outcome>
std::vector<ResultSetFault<Outcome>> FaultsOfEveryResultSet(const ResultSetRun<Outcome>& run) {
  const std::string first = run.name + run.exts[0], second = run.name + run.exts[1];
  std::string everyFile;
  for (const std::string& ext : run.exts) everyFile += "\r" + run.name + ext;
  // What the result files hold: each the same, or the first one apart.
  const std::size_t count = run.exts.size();
  const auto all = [count](char held) { return std::string(count, held); };
  const auto firstApart = [count](char held) { return held + std::string(count - 1, 'e'); };
  // A finished run that could not make sure of its files warns, then ends as it always does.
  std::vector<ExpectedBox> warnedAndFinished = {{kNotConfirmedOnDisk, ""}};
  warnedAndFinished.insert(warnedAndFinished.end(), run.finishedBoxes.begin(), run.finishedBoxes.end());
  return {
      {"a read-only earlier " + run.readOnlyWhat,
       [ext = run.readOnly](const std::string& base) { ::chmod((base + ext).c_str(), 0444); },
       nullptr,
       run.stopped,
       {ErrorBox(run, kWriteRefused, "ファイル：{dir}/" + run.name + run.readOnly + "\r" + kEarlierResultsKept)},
       all('e')},
      {"the folder's sync after every file is in place", nullptr, FileFaults::FolderSyncAfterTheRenames(), run.finished,
       warnedAndFinished, all('n')},
      {"an earlier file that cannot be put back",
       nullptr,
       FileFaults::PutBackFails(),
       run.stopped,
       {ErrorBox(run, kDeviceIOError,
                 "ファイル：{dir}/" + second + "\r" + kEarlierPartNotPutBack + "\r" + first + " ← {keep}")},
       firstApart('n')},
      {"an undo mark that cannot be written",
       nullptr,
       FileFaults::UndoMarkFails(),
       run.stopped,
       {ErrorBox(run, kDeviceIOError, "ファイル：{dir}/" + second + "\r" + kStoppedHalfWay + everyFile)},
       firstApart('n'),
       all('n')},
      {"a lock file that is a folder",
       PutAFolderInTheLocksPlace,
       nullptr,
       run.notRun,
       {ErrorBox(run, kPathNotValid, kLockUnusable + "\r" + kEarlierResultsKept)},
       all('e')},
      {"an earlier commit of its files that cannot be settled",
       [exts = run.exts](const std::string& base) {
         ASSERT_TRUE(LeaveUnsettledCommit({base + exts[0], base + exts[1]}));
       },
       FileFaults::EveryRename(),
       run.stopped,
       {{kEarlierCommitNotPutBack + "\r" + first + " ← {keep}", ""},
        ErrorBox(run, kWriteRefused, kEarlierCommitUnsettled + "\r" + first + "\r" + second)},
       firstApart('u')},
      // A project never run has no earlier results to keep.
      {"a lock file that is a folder, on a project never run",
       PutAFolderInTheLocksPlace,
       nullptr,
       run.notRun,
       {ErrorBox(run, kPathNotValid, kLockUnusable)},
       all('-'),
       "",
       false},
  };
}

// Checks the run's own cases (own), then the faults every result set has.
template <class Outcome>
void CheckResultSetFaults(const ResultSetRun<Outcome>& run, std::vector<ResultSetFault<Outcome>> own = {}) {
  std::vector<ResultSetFault<Outcome>> cases = std::move(own);
  for (ResultSetFault<Outcome>& c : FaultsOfEveryResultSet(run)) cases.push_back(std::move(c));
  for (const ResultSetFault<Outcome>& c : cases) {
    for (const bool menu : {true, false}) {
      SCOPED_TRACE(c.name + (menu ? ", from the menu" : ", by the tools"));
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
        expected = Replaced(expected, "{lock}", resultfiles::ProjectLock::LockFileOf(base));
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
        (void)resultfiles::RecoverFolder(folder.path().string());
        EXPECT_EQ(holds(), c.recovered);
      }
      if (run.after) run.after(*outcome, shown);
    }
  }
}

}  // namespace testsupport
