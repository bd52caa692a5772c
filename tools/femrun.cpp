// Runs the FEM crack-width analysis of a project without windows, for checks and timing:
//   femrun <project base path> [rebuild]
// With "rebuild" every pass eliminates its matrix afresh instead of keeping an unchanged
// one (the results are the same; only the time differs). Boxes go to standard error; the
// exit code is 0 when the run finished.
#include <cstdio>
#include <string>

#include "console_ui.h"
#include "femcrack/fem_run.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: femrun <project base path> [rebuild]\n");
    return 2;
  }
  femcrack::SetFEMFactorReuse(!(argc > 2 && std::string(argv[2]) == "rebuild"));
  tools::ConsoleUI ui;
  platform::SetUI(&ui);
  const femcrack::FEMRunOutcome outcome = femcrack::RunFEMCrackAnalysisHeadless(argv[1]);
  const femcrack::FEMRunStatistics& s = femcrack::LastFEMRunStatistics();
  std::fprintf(stderr,
               "%.3f s: %d steps, %d equations, half bandwidth %d, %d passes, %d eliminations %.3f s, solves %.3f s, "
               "%d nodes cracked\n",
               s.seconds, s.steps, s.equations, s.halfBandwidth, s.passes, s.eliminations, s.eliminationSeconds,
               s.solveSeconds, s.crackedNodes);
  platform::SetUI(nullptr);
  return outcome == femcrack::FEMRunOutcome::Finished ? 0 : 1;
}
