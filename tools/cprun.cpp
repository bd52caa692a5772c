// Runs the CP analysis of a project without windows, for checks and timing:
//   cprun <project base path> [answers ...]
// answers, in order, each argument either
//   letters y (yes) or n (no), one per question, e.g. nny
//   =text, the text typed into the next input box (the lift of a crack), e.g. =2
// Questions beyond the letters are answered No; an input box beyond the typed answers takes
// the proposed lift. When an input box refuses its answer and no typed answer is left, or
// refuses the same answer twice, the run is given up and cprun fails. Boxes go to standard
// error; the exit code is 0 when the run finished, 1 when it did not, 2 for bad arguments.
#include <chrono>
#include <cstdio>
#include <string>

#include "cp/cp_run.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: cprun <project base path> [answers ...]\n"
               "  answers: letters y/n, one per question (e.g. nny), or =text typed into the next\n"
               "  input box (e.g. =2); e.g. cprun wall nnyy =2 n\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  cp::CPRunScript script;
  for (int i = 2; i < argc; ++i)
    if (!cp::AddCPRunAnswers(argv[i], script)) {
      std::fprintf(stderr, "cprun: not an answer: \"%s\"\n", argv[i]);
      return Usage();
    }
  const auto start = std::chrono::steady_clock::now();
  const cp::CPRunOutcome outcome = cp::RunCPMAnalysisHeadless(argv[1], script);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (std::string m : script.messages) {
    for (char& c : m)
      if (c == '\r') c = '\n';
    std::fprintf(stderr, "%s\n\n", m.c_str());
  }
  std::fprintf(stderr, "%.3f s\n", seconds);
  if (!script.failure.empty()) {
    std::fprintf(stderr, "cprun: gave up: %s\n", script.failure.c_str());
    return 1;
  }
  return outcome == cp::CPRunOutcome::Finished ? 0 : 1;
}
