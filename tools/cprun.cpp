// Runs the CP analysis of a project without windows, for checks and timing:
//   cprun <project base path> [answers]
// answers: one letter per question in order, y (yes) or n (no); questions beyond them are
// answered No and input boxes take the proposed lift. Boxes go to standard error; the exit
// code is 0 when the run finished.
#include <chrono>
#include <cstdio>
#include <string>

#include "cp/cp_run.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cprun <project base path> [answers, e.g. nny]\n");
    return 2;
  }
  cp::CPRunScript script;
  if (argc > 2)
    for (const char* c = argv[2]; *c; ++c)
      script.messageAnswers.push_back(*c == 'y' || *c == 'Y' ? platform::MsgResult::Yes : platform::MsgResult::No);
  const auto start = std::chrono::steady_clock::now();
  const cp::CPRunOutcome outcome = cp::RunCPMAnalysisHeadless(argv[1], script);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (std::string m : script.messages) {
    for (char& c : m)
      if (c == '\r') c = '\n';
    std::fprintf(stderr, "%s\n\n", m.c_str());
  }
  std::fprintf(stderr, "%.3f s\n", seconds);
  return outcome == cp::CPRunOutcome::Finished ? 0 : 1;
}
