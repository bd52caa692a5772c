// The CP run on a fuzzed project: the data set as for the reader's target (".-pj" the main
// file, "@@.-px" ... "@@.-pr") with the region mesh "@@.cm" and the threshold "@@.ci". The
// scripted user accepts every crack (Yes to every question, the proposed lift in every
// box), so the cracked stages run too. Whatever the input, the run ends through one of its
// ways out, reports a failure in one box, and leaves the progress window closed. Every
// history it puts in place, whole or partial, reads back value by value: each field a
// finite number standing apart from its neighbours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cp/cp_data.h"
#include "cp/cp_run.h"
#include "fuzz_support.h"
#include "model/model.h"
#include "platform/textfile.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void CheckReadsBack(const std::string& path) {
  if (!std::filesystem::exists(path)) return;
  const std::string text = platform::ReadTextFile(path);
  for (std::size_t p = text.find_first_not_of(" \r\n"); p != std::string::npos;
       p = text.find_first_not_of(" \r\n", p)) {
    const std::size_t end = std::min(text.find_first_of(" \r\n", p), text.size());
    const std::string token = text.substr(p, end - p);
    char* stop = nullptr;
    const double v = std::strtod(token.c_str(), &stop);
    if (*stop != '\0' || !std::isfinite(v)) {
      std::fprintf(stderr, "%s: \"%s\"\n", path.c_str(), token.c_str());
      Fault("a history that does not read back");
    }
    p = end;
  }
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
  for (const char* ext : {cp::kCPStressHistoryExt, cp::kCPCrackIndexHistoryExt, cp::kCPSteelStressHistoryExt,
                          cp::kCPCrackWidthHistoryExt})
    CheckReadsBack(project.base() + ext);
  return 0;
}
