// The FEM crack-width run on generated projects: the mesh at the files' number limit (NB 12,
// ND 30, LG 2, LC 3, 21 node rows in the new lift, one rebar row: 9999 computational nodes,
// 9960 elements, 19998 equations, HB 750) and a small one, with a new-concrete modulus
// growing by step and a cooling that opens the cracks by priority over several passes.
// Each whole run (its files included) is timed beside the bare work it cannot avoid: one
// elimination and one solve of a system of its size, measured in the same program, counted
// as often as the run eliminated and solved. The counter ratio_to_bare is the run's time
// over that bare work.
//
// The yardstick of the largest run is LAPACK's band Cholesky on one thread (OpenBLAS):
// as many spbtrf of a band system of the same size as the run eliminates, and as many
// spbtrs as it solves. The run's time over it is the figure to watch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "../tests/femcrack/fem_generated_project.h"
#include "femcrack/fem_run.h"
#include "femcrack/fem_solver.h"
#include "platform/fake_ui.h"

#ifdef VARDELO_LAPACK
extern "C" {
// LAPACK (Fortran calling convention, with the hidden length of the character argument)
// and OpenBLAS's thread count (weak: absent from another LAPACK).
void spbtrf_(const char* uplo, const int* n, const int* kd, float* ab, const int* ldab, int* info,
             std::size_t uploLength);
void spbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const float* ab, const int* ldab, float* b,
             const int* ldb, int* info, std::size_t uploLength);
__attribute__((weak)) void openblas_set_num_threads(int threads);
}
#endif

namespace {

namespace fc = femcrack;

// What the largest run does (checked by its benchmark), for the LAPACK yardstick.
constexpr int kLargestEquations = 19998;
constexpr int kLargestHalfBand = 750;
constexpr int kLargestEliminations = 57;
constexpr int kLargestSolves = 61;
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
  const fc::FEMRunStatistics& s = fc::LastFEMRunStatistics();
  if (s.equations != kLargestEquations || s.halfBandwidth != kLargestHalfBand ||
      s.eliminations != kLargestEliminations || s.passes != kLargestSolves)
    state.SkipWithError("the largest run no longer matches its LAPACK yardstick's counts");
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

#ifdef VARDELO_LAPACK
// The yardstick of the largest run: its eliminations as spbtrf and its solves as spbtrs on a
// positive definite band system of its size, one thread. Only the LAPACK calls are timed
// (not the copies that give each factorisation a fresh matrix).
void BM_LapackBandCholeskyLargest(benchmark::State& state) {
  if (openblas_set_num_threads) openblas_set_num_threads(1);
  const int n = kLargestEquations, kd = kLargestHalfBand - 1, ldab = kd + 1, nrhs = 1;
  // Lower band storage: column j holds A(j..j+kd, j), which is equation j's band row.
  std::vector<float> original(static_cast<std::size_t>(ldab) * n, 0.0f);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> off(-1.0f, 1.0f);
  for (int j = 0; j < n; ++j) {
    float* column = &original[static_cast<std::size_t>(j) * ldab];
    column[0] = 2.0f * kLargestHalfBand + off(rng);
    for (int k = 1; k <= kd && j + k < n; ++k) column[k] = off(rng);
  }
  std::vector<float> ab(original.size()), b(static_cast<std::size_t>(n));
  int info = 0;
  double factorSeconds = 0, solveSeconds = 0;
  for (auto _ : state) {
    factorSeconds = solveSeconds = 0;
    for (int e = 0; e < kLargestEliminations; ++e) {
      std::memcpy(ab.data(), original.data(), sizeof(float) * original.size());
      const auto start = Clock::now();
      spbtrf_("L", &n, &kd, ab.data(), &ldab, &info, 1);
      factorSeconds += Seconds(start);
      if (info != 0) {
        state.SkipWithError("spbtrf failed");
        return;
      }
    }
    for (int s = 0; s < kLargestSolves; ++s) {
      for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = static_cast<float>(i % 17) - 8.0f;
      const auto start = Clock::now();
      spbtrs_("L", &n, &kd, &nrhs, ab.data(), &ldab, b.data(), &n, &info, 1);
      solveSeconds += Seconds(start);
    }
    benchmark::DoNotOptimize(b.data());
    state.SetIterationTime(factorSeconds + solveSeconds);
  }
  state.counters["spbtrf_s"] = factorSeconds;
  state.counters["spbtrs_s"] = solveSeconds;
}
BENCHMARK(BM_LapackBandCholeskyLargest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
#endif

}  // namespace
