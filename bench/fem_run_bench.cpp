// The FEM crack-width run on generated projects: the mesh at the files' number limit (NB 12,
// ND 30, LG 2, LC 3, 21 node rows in the new lift, one rebar row: 9999 computational nodes,
// 9960 elements, 19998 equations, HB 750) and a small one, with a new-concrete modulus
// growing by step and a cooling that opens the cracks by priority over several passes.
// Each whole run (its files included) is timed beside the bare work it cannot avoid: one
// elimination and one solve of a system of its size, measured in the same program, counted
// as often as the run eliminated and solved. The counter ratio_to_bare is the run's time
// over that bare work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "../tests/femcrack/fem_generated_project.h"
#include "femcrack/fem_run.h"
#include "femcrack/fem_solver.h"
#include "platform/fake_ui.h"

namespace {

namespace fc = femcrack;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct BareFigures {
  double elimination = 0, solve = 0;
};

// One elimination and one solve of a positive definite band system of n equations, half
// bandwidth nb.
BareFigures BareSolve(int nb, int n) {
  fc::BandMatrix band(nb, n), multipliers(nb, n);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> off(-1.0f, 1.0f);
  for (int i = 1; i <= n; ++i) {
    band(1, i) = 2.0f * nb + off(rng);
    for (int j = 2; j <= nb && i + j - 1 <= n; ++j) band(j, i) = off(rng);
  }
  fc::RightHandSide r(n);
  for (int i = 1; i <= n; ++i) r(i) = off(rng);
  BareFigures f;
  auto start = Clock::now();
  fc::EliminateBandEquations(nb, n, band, multipliers);
  f.elimination = Seconds(start);
  start = Clock::now();
  fc::SolveEliminatedBandEquations(nb, n, band, multipliers, r);
  f.solve = Seconds(start);
  return f;
}

class ProjectDir {
 public:
  explicit ProjectDir(const char* name) {
    path_ = std::filesystem::temp_directory_path() / ("vardelo_fem_run_bench_" + std::string(name));
    std::filesystem::create_directories(path_);
  }
  ~ProjectDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Base() const { return (path_ / "wall").string(); }

 private:
  std::filesystem::path path_;
};

void RunGenerated(benchmark::State& state, const femgenerated::GeneratedWall& wall, const char* name) {
  platform::ScopedFakeUI ui;
  ProjectDir dir(name);
  if (!femgenerated::WriteGeneratedProject(dir.Base(), wall)) {
    state.SkipWithError("the mesh could not be generated");
    return;
  }
  fc::SetFEMFactorReuse(true);
  double runSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const fc::FEMRunOutcome outcome = fc::RunFEMCrackAnalysisHeadless(dir.Base());
    runSeconds = Seconds(start);
    if (outcome != fc::FEMRunOutcome::Finished) {
      state.SkipWithError(fc::LastFEMRunMessage().c_str());
      return;
    }
  }
  const fc::FEMRunStatistics& s = fc::LastFEMRunStatistics();
  const BareFigures bare = BareSolve(s.halfBandwidth, s.equations);
  const double bareWork = s.eliminations * bare.elimination + s.passes * bare.solve;
  state.counters["equations"] = s.equations;
  state.counters["half_band"] = s.halfBandwidth;
  state.counters["steps"] = s.steps;
  state.counters["passes"] = s.passes;
  state.counters["eliminations"] = s.eliminations;
  state.counters["cracked_nodes"] = s.crackedNodes;
  state.counters["run_elim_s"] = s.eliminationSeconds;
  state.counters["run_solve_s"] = s.solveSeconds;
  state.counters["bare_elim_s"] = bare.elimination;
  state.counters["bare_solve_s"] = bare.solve;
  state.counters["ratio_to_bare"] = bareWork > 0 ? runSeconds / bareWork : 0;
}

void BM_FEMRunLargest(benchmark::State& state) {
  RunGenerated(state, femgenerated::GeneratedWall::Largest(), "largest");
}
BENCHMARK(BM_FEMRunLargest)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FEMRunSmall(benchmark::State& state) { RunGenerated(state, femgenerated::GeneratedWall::Small(), "small"); }
BENCHMARK(BM_FEMRunSmall)->Unit(benchmark::kMillisecond);

// The bare elimination and solve at the largest size, on their own.
void BM_FEMBareEliminationAndSolveLargest(benchmark::State& state) {
  BareFigures f;
  for (auto _ : state) f = BareSolve(750, 19998);
  state.counters["elim_s"] = f.elimination;
  state.counters["solve_s"] = f.solve;
}
BENCHMARK(BM_FEMBareEliminationAndSolveLargest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
