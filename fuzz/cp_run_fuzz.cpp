// The CP run on a fuzzed project: the data set as for the reader's target (".-pj" the main
// file, "@@.-px" ... "@@.-pr") with the region mesh "@@.cm" and the threshold "@@.ci". The
// scripted user accepts every crack (Yes to every question, the proposed lift in every
// box), so the cracked stages run too. Whatever the input, the run ends through one of its
// ways out, reports a failure in one box, and leaves the progress window closed.
#include <cstdio>
#include <cstdlib>

#include "cp/cp_data.h"
#include "cp/cp_run.h"
#include "fuzz_support.h"
#include "model/model.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  cp::ResetEngine();
  project.WriteBundle(".-pj", data, size);
  const cp::CPRunOutcome outcome = cp::RunCPMAnalysis({2024, 1, 1, 0, 0});
  if (project.ui().progress.shown) Fault("the progress window left open");
  if (cp::CPRunActive()) Fault("the run still marked as running");
  if (outcome == cp::CPRunOutcome::NotRun && project.ui().messages.empty()) Fault("a data set refused silently");
  return 0;
}
