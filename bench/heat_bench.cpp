// Heat engine on sections of about 3000 nodes: whole runs with each solver (result files
// included) of a wall on its foundation over 1000 steps and of a block on the ground at
// the engine's capacities (2989 nodes, 2880 elements, 10000 steps); beside each run the
// bare work of its steps (the right-hand-side products and the solves with the factored
// matrix, on every stage's band, as many as the run does) and the run's time as a
// multiple of it; LAPACK's band factorisation, product and solve over the same stages and
// steps as the yardstick of the full-capacity run; and the bare factorisations, solves and
// products on the wall's largest stage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../tests/heat/heat_bench_sections.h"
#include "earlier_results.h"
#include "heat/heat_engine.h"
#include "heat/heat_run.h"
#include "heat/result_files.h"
#include "model/model.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

#ifdef VARDELO_LAPACK
// LAPACK and BLAS (Fortran calling convention; the trailing lengths are those of the
// character arguments) and OpenBLAS's thread count (weak: absent from another LAPACK).
extern "C" {
void dpbtrf_(const char* uplo, const int* n, const int* kd, double* ab, const int* ldab, int* info, std::size_t);
void dpbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const double* ab, const int* ldab,
             double* b, const int* ldb, int* info, std::size_t);
void dsbmv_(const char* uplo, const int* n, const int* k, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy, std::size_t);
__attribute__((weak)) void openblas_set_num_threads(int threads);
}
#endif

namespace {

using heattest::DeckModel;

constexpr int kSteps = 1000;
constexpr int kLiftSteps = 250;
constexpr int kFullSteps = 10000;  // the most steps a run may have
constexpr int kFullLiftSteps = 3333;

DeckModel WallOnFoundation() { return heattest::WallOnFoundation(kSteps, kLiftSteps); }
DeckModel BlockOnGround() { return heattest::BlockOnGround(kFullSteps, kFullLiftSteps); }

// The deck and step table of a section, written once into the temporary folder.
std::string WriteOnce(const char* name, DeckModel (*section)()) {
  const auto dir = std::filesystem::temp_directory_path() / "vardelo-heat-bench";
  std::filesystem::create_directories(dir);
  const std::string b = (dir / name).string();
  heattest::WriteDeck(section(), b);
  return b;
}

const std::string& DeckBase() {
  static const std::string base = WriteOnce("wall", WallOnFoundation);
  return base;
}

const std::string& FullScaleBase() {
  static const std::string base = WriteOnce("block", BlockOnGround);
  return base;
}

// Stage by stage, the effective and step-start matrices at a 1-hour step with the
// prescribed rows eliminated, as the run forms them, then stage(n, w, steps) with the
// number of steps the run takes in that stage.
template <class Stage>
void ForEachStage(const std::string& base, Stage&& stage) {
  model::ResetModel();
  model::InitConstants();
  heat::ResetEngine();
  model::ThermalMesh& m = model::Model();
  heat::HeatEngine& E = heat::Engine();
  platform::TextReader steps(base + ".stp");
  const int lifts = steps.ReadInt16();
  const int stepCount = steps.ReadInt16();
  (void)steps.ReadDouble();
  (void)steps.ReadDouble();
  std::vector<int> firstStep(static_cast<std::size_t>(lifts) + 2, stepCount);
  for (int lift = 1; lift <= lifts; ++lift) {
    firstStep[lift] = steps.ReadInt16();
    (void)steps.ReadInt16();
    (void)steps.ReadInt16();
  }
  platform::TextReader deck(base + ".dat");
  resultfiles::TextWriter listing(base + ".bare.out");  // never closed: nothing is left behind
  const int stages = deck.ReadInt16();
  for (int k = 1; k <= stages && k <= lifts; ++k) {
    heat::ReadStageHeader(deck, listing);
    heat::SizeStageArrays();
    heat::ReadStageBody(deck);
    heat::SizeBandArrays();
    m.ElementDofCount = 4;
    heat::SetGaussPoints();
    E.TimeIncrement = 1.0;
    heat::AssembleMatrices();
    heat::CalcEffectiveMatrices();
    heat::EliminateFixedTemperatureColumns();
    stage(m.StageNodeCount, E.HalfBandwidth, firstStep[k + 1] - firstStep[k]);
    E.PreviousStageNodeCount = m.StageNodeCount;
  }
}

// The bare work of a run, in seconds: stage by stage, the effective matrix factored once
// with the solver (not timed), then per step of the stage the right-hand-side product
// from the stage's start temperatures and the solve, the operations the run repeats in
// every step. No assembly, loads, prescribed temperatures or files.
struct BareWork {
  double seconds = 0;
  int solves = 0;
  int iccgIterations = 0;
};

BareWork MeasureBareWork(const std::string& base, int solver) {
  BareWork bare;
  ForEachStage(base, [&](int n, int w, int count) {
    heat::HeatEngine& E = heat::Engine();
    switch (solver) {
      case 1: heat::DecomposeLDL(E.EffectiveMatrix, E.InverseDiagonal, n, w); break;
      case 2:
        heat::ConvertBandToCSR(E.EffectiveMatrix, E.SparseValue, E.SparseRowStart, E.SparseColumn, n, E.SparseCount, w);
        heat::PrepareICCG(E.SparseValue, E.SparseRowStart, E.SparseColumn, n, w, E.Factor);
        break;
      default: heat::EliminateBandGauss(E.EffectiveMatrix, E.GaussMultiplier, n, w); break;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int step = 1; step <= count; ++step) {
      heat::BuildRightHandSide();
      std::copy(E.RightHandSide.begin(), E.RightHandSide.begin() + n + 1, E.SolutionTemperature.begin());
      switch (solver) {
        case 1: heat::SolveLDL(E.EffectiveMatrix, E.SolutionTemperature, E.InverseDiagonal, n, w); break;
        case 2:
          (void)heat::SolvePreparedICCG(E.SparseValue, E.SparseRowStart, E.SparseColumn, n, E.Factor,
                                        E.SolutionTemperature);
          bare.iccgIterations += E.Factor.iterations;
          break;
        default:
          heat::SolveEliminatedBandGauss(E.EffectiveMatrix, E.GaussMultiplier, E.SolutionTemperature, n, w);
          break;
      }
      benchmark::DoNotOptimize(E.SolutionTemperature.data());
    }
    bare.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bare.solves += count;
  });
  return bare;
}

#ifdef VARDELO_LAPACK
// The yardstick of a run from LAPACK (OpenBLAS, one thread), in seconds: stage by stage
// one band Cholesky factorisation of the effective matrix, then per step of the stage the
// band product with the step-start matrix and the solve with the factor. The band rows
// (diagonal, then the entries to its right) are LAPACK's lower band storage as they stand.
double MeasureLapackAnchor(const std::string& base) {
  if (openblas_set_num_threads) openblas_set_num_threads(1);
  double seconds = 0;
  std::vector<double> factor, y;
  ForEachStage(base, [&](int n, int w, int count) {
    heat::HeatEngine& E = heat::Engine();
    const int kd = w - 1, one = 1;
    const double alpha = 1.0, beta = 0.0;
    const double* x = E.StepStartTemperature.data() + 1;
    y.assign(static_cast<std::size_t>(n), 0.0);
    const auto start = std::chrono::steady_clock::now();
    factor = E.EffectiveMatrix.values();
    int info = 0;
    dpbtrf_("L", &n, &kd, factor.data(), &w, &info, 1);
    for (int step = 1; step <= count && info == 0; ++step) {
      dsbmv_("L", &n, &kd, &alpha, E.StepStartMatrix.values().data(), &w, x, &one, &beta, y.data(), &one, 1);
      dpbtrs_("L", &n, &kd, &one, factor.data(), &w, y.data(), &n, &info, 1);
      benchmark::DoNotOptimize(y.data());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (info != 0) seconds = -1;
  });
  return seconds;
}
#endif

// One whole run per iteration; with dropResults the temperature files (about 275 MB each
// at the full capacities) are removed afterwards. run_per_bare is the run's time over the
// bare work of its steps, measured right after the run.
void HeatRun(benchmark::State& state, const std::string& base, bool dropResults) {
  const int solver = static_cast<int>(state.range(0));
  for (auto _ : state) {
    model::ResetModel();
    model::InitConstants();
    const auto start = std::chrono::steady_clock::now();
    if (!heat::RunThermalAnalysisHeadless(base, solver)) state.SkipWithError("run failed");
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const heat::SolverStatistics& s = heat::Engine().Statistics;
    state.counters["nodes"] = model::Model().StageNodeCount;
    state.counters["elements"] = model::Model().StageElementCount;
    state.counters["halfBandwidth"] = heat::Engine().HalfBandwidth;
    state.counters["factorisations"] = s.factorisations;
    state.counters["factor_s"] = s.factorSeconds;
    state.counters["solve_s"] = s.solveSeconds;
    state.counters["output_s"] = s.outputSeconds;
    state.counters["commit_s"] = s.commitSeconds;
    state.counters["rest_s"] = total - s.factorSeconds - s.solveSeconds - s.outputSeconds;
    state.counters["run_per_solving"] = total / (s.factorSeconds + s.solveSeconds);
    state.counters["steps"] = model::Model().StepCounter;
    state.PauseTiming();
    if (dropResults) {
      std::error_code ignored;
      for (const char* ext : {".tmp", ".del"}) std::filesystem::remove(base + ext, ignored);
    }
    const BareWork bare = MeasureBareWork(base, solver);
    state.counters["bare_s"] = bare.seconds;
    state.counters["run_per_bare"] = total / bare.seconds;
    state.ResumeTiming();
  }
}

// The bare work of the run beside it (BM_HeatRun... / BM_BareWork... of the same solver).
void BareWorkOf(benchmark::State& state, const std::string& base) {
  const int solver = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const BareWork bare = MeasureBareWork(base, solver);
    state.SetIterationTime(bare.seconds);
    state.counters["solves"] = bare.solves;
    if (solver == 2) state.counters["iccg_iterations"] = bare.iccgIterations;
  }
}

void BM_HeatRun(benchmark::State& state) { HeatRun(state, DeckBase(), false); }
BENCHMARK(BM_HeatRun)->Arg(0)->Arg(1)->Arg(2)->ArgName("solver")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BareWork(benchmark::State& state) { BareWorkOf(state, DeckBase()); }

// The largest run over the earlier results of a run before it (its commit reads each of them
// once for its digest), and beside it that reading alone.
const std::vector<std::string>& EarlierFullScaleResults() {
  (void)FullScaleBase();  // made before: its own files are no results
  static const std::vector<std::string> files = benchsupport::EarlierResultsOf(FullScaleBase(), [] {
    model::ResetModel();
    model::InitConstants();
    (void)heat::RunThermalAnalysisHeadless(FullScaleBase(), 0);
  });
  return files;
}
void BM_HeatRunFullScaleOverEarlierResults(benchmark::State& state) {
  (void)EarlierFullScaleResults();
  HeatRun(state, FullScaleBase(), false);
}
BENCHMARK(BM_HeatRunFullScaleOverEarlierResults)
    ->Arg(0)
    ->ArgName("solver")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
void BM_DigestOfEarlierFullScaleResults(benchmark::State& state) {
  benchsupport::DigestFiles(state, EarlierFullScaleResults());
}
BENCHMARK(BM_DigestOfEarlierFullScaleResults)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWork)->Arg(0)->Arg(1)->Arg(2)->ArgName("solver")->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_HeatRunFullScale(benchmark::State& state) { HeatRun(state, FullScaleBase(), true); }
BENCHMARK(BM_HeatRunFullScale)->Arg(0)->Arg(1)->Arg(2)->ArgName("solver")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BareWorkFullScale(benchmark::State& state) { BareWorkOf(state, FullScaleBase()); }
BENCHMARK(BM_BareWorkFullScale)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("solver")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

#ifdef VARDELO_LAPACK
// The run's yardstick: BM_HeatRunFullScale/solver:k over BM_LapackAnchorFullScale is the
// run's time as a multiple of LAPACK's for the same stages and steps.
void BM_LapackAnchorFullScale(benchmark::State& state) {
  for (auto _ : state) {
    const double seconds = MeasureLapackAnchor(FullScaleBase());
    if (seconds < 0) state.SkipWithError("LAPACK factorisation failed");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_LapackAnchorFullScale)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
#endif

// The effective matrix of the largest stage at a 1-hour step, prescribed rows eliminated.
struct LargestStage {
  heat::BandMatrix matrix;
  std::vector<double> rhs;
  int n = 0, w = 0;
};

const LargestStage& Largest() {
  static const LargestStage stage = [] {
    model::ResetModel();
    model::InitConstants();
    heat::ResetEngine();
    platform::TextReader deck(DeckBase() + ".dat");
    resultfiles::TextWriter listing(DeckBase() + ".bench.out");
    const int lifts = deck.ReadInt16();
    for (int k = 1; k <= lifts; ++k) {
      heat::ReadStageHeader(deck, listing);
      heat::SizeStageArrays();
      heat::ReadStageBody(deck);
      heat::SizeBandArrays();
      heat::Engine().PreviousStageNodeCount = model::Model().StageNodeCount;
    }
    model::Model().ElementDofCount = 4;
    heat::SetGaussPoints();
    heat::HeatEngine& E = heat::Engine();
    E.TimeIncrement = 1.0;
    heat::AssembleMatrices();
    heat::CalcEffectiveMatrices();
    heat::BuildRightHandSide();
    heat::ApplyFixedTemperature();
    LargestStage s;
    s.matrix = E.EffectiveMatrix;
    s.rhs = E.RightHandSide;
    s.n = model::Model().StageNodeCount;
    s.w = E.HalfBandwidth;
    return s;
  }();
  return stage;
}

void BM_BandGaussFactorisation(benchmark::State& state) {
  const LargestStage& s = Largest();
  heat::BandMatrix a, mult;
  for (auto _ : state) {
    state.PauseTiming();
    a = s.matrix;
    state.ResumeTiming();
    heat::EliminateBandGauss(a, mult, s.n, s.w);
    benchmark::DoNotOptimize(a.values().data());
  }
  state.counters["n"] = s.n;
  state.counters["w"] = s.w;
}
BENCHMARK(BM_BandGaussFactorisation)->Unit(benchmark::kMillisecond);

void BM_BandGaussSolve(benchmark::State& state) {
  const LargestStage& s = Largest();
  heat::BandMatrix a = s.matrix, mult;
  heat::EliminateBandGauss(a, mult, s.n, s.w);
  std::vector<double> b;
  for (auto _ : state) {
    b = s.rhs;
    heat::SolveEliminatedBandGauss(a, mult, b, s.n, s.w);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_BandGaussSolve)->Unit(benchmark::kMicrosecond);

// The right-hand side's product over the band's non-zero entries, gathered before the first
// iteration as a run gathers them once per factorisation (the effective matrix stands in
// for the step-start matrix: the same pattern).
void BM_SymmetricBandProduct(benchmark::State& state) {
  const LargestStage& s = Largest();
  std::vector<double> y(s.rhs.size());
  for (auto _ : state) {
    heat::MultiplySymmetricBand(s.matrix, s.rhs.data(), y.data(), s.n, s.w);
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_SymmetricBandProduct)->Unit(benchmark::kMicrosecond);

void BM_CholeskyFactorisation(benchmark::State& state) {
  const LargestStage& s = Largest();
  heat::BandMatrix a;
  std::vector<double> dinv(s.n + 1);
  for (auto _ : state) {
    state.PauseTiming();
    a = s.matrix;
    state.ResumeTiming();
    heat::DecomposeLDL(a, dinv, s.n, s.w);
    benchmark::DoNotOptimize(a.values().data());
  }
}
BENCHMARK(BM_CholeskyFactorisation)->Unit(benchmark::kMillisecond);

void BM_CholeskySolve(benchmark::State& state) {
  const LargestStage& s = Largest();
  heat::BandMatrix a = s.matrix;
  std::vector<double> dinv(s.n + 1), b;
  heat::DecomposeLDL(a, dinv, s.n, s.w);
  for (auto _ : state) {
    b = s.rhs;
    heat::SolveLDL(a, b, dinv, s.n, s.w);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_CholeskySolve)->Unit(benchmark::kMicrosecond);

void BM_IccgPreparation(benchmark::State& state) {
  const LargestStage& s = Largest();
  std::vector<double> values;
  std::vector<int> rowStart, columns;
  heat::IcFactor f;
  for (auto _ : state) {
    int count = 0;
    heat::ConvertBandToCSR(s.matrix, values, rowStart, columns, s.n, count, s.w);
    heat::PrepareICCG(values, rowStart, columns, s.n, s.w, f);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_IccgPreparation)->Unit(benchmark::kMillisecond);

void BM_IccgSolve(benchmark::State& state) {
  const LargestStage& s = Largest();
  std::vector<double> values, b;
  std::vector<int> rowStart, columns;
  heat::IcFactor f;
  int count = 0;
  heat::ConvertBandToCSR(s.matrix, values, rowStart, columns, s.n, count, s.w);
  heat::PrepareICCG(values, rowStart, columns, s.n, s.w, f);
  for (auto _ : state) {
    b = s.rhs;
    if (!heat::SolvePreparedICCG(values, rowStart, columns, s.n, f, b)) state.SkipWithError("no convergence");
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["iterations"] = f.iterations;
}
BENCHMARK(BM_IccgSolve)->Unit(benchmark::kMicrosecond);

// The two records a step writes at the full capacity (temperatures, then increments of
// both signs and several decades), formatted into a text that is emptied as the run's
// writer empties it; beside them the copy of the same bytes.
struct StepRecords {
  std::vector<double> temperature, increment;
  std::string text;
  StepRecords() : temperature(2990), increment(2990) {
    for (int j = 1; j <= 2989; ++j) {
      temperature[j] = 15 + 40 * std::sin(0.0021 * j) * std::exp(-0.0003 * j);
      increment[j] = 0.8 * std::sin(0.013 * j) * std::exp(-0.002 * j);
    }
    Write();
  }
  void Write() {
    text.clear();
    heat::AppendTemperatureRecord(text, 1234, 5, 51.5, temperature.data(), 2989);
    heat::AppendTemperatureRecord(text, 1234, 10, 51.5, increment.data(), 2989);
  }
};

void BM_StepRecords(benchmark::State& state) {
  StepRecords r;
  for (auto _ : state) {
    r.Write();
    benchmark::DoNotOptimize(r.text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * r.text.size()));
}
BENCHMARK(BM_StepRecords)->Unit(benchmark::kMicrosecond);

void BM_StepRecordsCopy(benchmark::State& state) {
  StepRecords r;
  std::string copy;
  for (auto _ : state) {
    copy.clear();
    copy.append(r.text);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * r.text.size()));
}
BENCHMARK(BM_StepRecordsCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
