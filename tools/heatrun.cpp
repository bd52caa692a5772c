// Runs the heat analysis of a project without windows, for checks and timing:
//   heatrun <project base path> [solver: 0 band Gauss, 1 band Cholesky, 2 ICCG]
// Messages go to standard error; the exit code is 0 when the run completed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console_ui.h"
#include "heat/heat_engine.h"
#include "heat/heat_run.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: heatrun <project base path> [solver 0|1|2]\n");
    return 2;
  }
  const int solver = argc > 2 ? std::atoi(argv[2]) : 0;
  tools::ConsoleUI ui;
  platform::SetUI(&ui);
  const auto start = std::chrono::steady_clock::now();
  const bool ok = heat::RunThermalAnalysisHeadless(argv[1], solver);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const heat::SolverStatistics& s = heat::Engine().Statistics;
  std::fprintf(stderr, "%.3f s: %d factorisations %.3f s, %d solves %.3f s, output %.3f s\n", seconds, s.factorisations,
               s.factorSeconds, s.solves, s.solveSeconds, s.outputSeconds);
  platform::SetUI(nullptr);
  return ok ? 0 : 1;
}
