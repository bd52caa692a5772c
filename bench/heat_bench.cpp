// Heat engine on sections of about 3000 nodes: whole runs with each solver (result files
// included) of a wall on its foundation over 1000 steps and of a block on the ground at
// the engine's capacities (2989 nodes, 2880 elements, 10000 steps); beside each run the
// bare work of its steps (the right-hand-side products and the solves with the factored
// matrix, on every stage's band, as many as the run does) and the run's time as a
// multiple of it; and the bare factorisations, solves and products on the wall's largest
// stage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../tests/heat/heat_deck_writer.h"
#include "heat/heat_engine.h"
#include "heat/heat_run.h"
#include "model/model.h"
#include "platform/textfile.h"

namespace {

using heattest::DeckEdge;
using heattest::DeckModel;
using heattest::Grid;

constexpr int kSteps = 1000;
constexpr int kLiftSteps = 250;
constexpr int kFullSteps = 10000;  // the most steps a run may have
constexpr int kFullLiftSteps = 3333;

void Film(std::vector<DeckEdge>& edges, int element, int a, int b, int firstStep, double form, double bare) {
  edges.push_back({element, a, b, firstStep + 96, 9999, form, bare, 0});
}

// Lift j placed at step (j - 1) * liftSteps; steps of 1 h for two days after each placing,
// then 2 h, then 4 h; adiabatic rise of 40 K.
void Schedule(DeckModel& d, int steps, int liftSteps) {
  d.liftFirstStep.clear();
  for (int lift = 1; lift <= d.liftCount; ++lift) d.liftFirstStep.push_back((lift - 1) * liftSteps);
  d.hours = {0};
  for (int k = 1; k <= steps; ++k) {
    const int inLift = (k - 1) % liftSteps + 1;
    d.hours.push_back(d.hours.back() + (inLift <= 48 ? 1 : inLift <= 120 ? 2 : 4));
  }
  for (int k = 0; k <= steps; ++k) {
    d.ambient.push_back(15 + 6 * std::sin(d.hours[k] / 24 * 6.2832));
    std::vector<double> rise;
    for (int lift = 1; lift <= d.liftCount; ++lift) {
      const double age = (d.hours[k] - d.hours[d.liftFirstStep[lift - 1]]) / 24;
      rise.push_back(age > 0 ? 40 * (1 - std::exp(-0.9 * age)) : 0.0);
    }
    d.rise.push_back(rise);
  }
}

void SetMaterials(DeckModel& d) {
  for (auto& e : d.elements) {
    e.heat = e.lift >= 1;
    e.conductivity = e.lift == 0 ? 1.8 : 2.43;
    e.density = e.lift == 0 ? 2000 : 2350;
    e.specificHeat = e.lift == 0 ? 0.8 : 1.05;
  }
}

// Ground (lift 0) 15 m x 3 m, foundation (lift 1) 15 m x 2 m, wall 6 m wide in three lifts
// of 4.4 m; 0.25 m x 0.25 m elements below, 0.25 m x 0.2 m in the wall.
DeckModel WallOnFoundation() {
  DeckModel d;
  d.liftCount = 4;
  Schedule(d, kSteps, kLiftSteps);
  const Grid ground = heattest::AddGrid(d, 0, 0, 250, 250, 60, 12, 0, 15);
  for (int i = 0; i <= 60; ++i) {
    d.fixed[ground.Node(i, 0) - 1] = 1;  // the far ground keeps its temperature
  }
  std::vector<int> top;
  for (int i = 0; i <= 60; ++i) top.push_back(ground.Node(i, 12));
  const Grid footing = heattest::AddGrid(d, 0, 3000, 250, 250, 60, 8, 1, 20, &top);
  std::vector<Grid> wall;
  top.clear();
  for (int i = 24; i <= 48; ++i) top.push_back(footing.Node(i, 8));
  for (int j = 0; j < 3; ++j) {
    wall.push_back(heattest::AddGrid(d, 6000, 5000 + j * 4400, 250, 200, 24, 22, 2 + j, 20, &top));
    top.clear();
    for (int i = 0; i <= 24; ++i) top.push_back(wall.back().Node(i, 22));
  }
  SetMaterials(d);
  for (int lift = 1; lift <= 4; ++lift) {
    std::vector<DeckEdge> edges;
    const int first = d.liftFirstStep[lift - 1];
    for (int i = 0; i < 60; ++i) {
      if (lift > 1 && i >= 24 && i < 48) continue;  // under the wall
      Film(edges, footing.Element(i, 7), footing.Node(i + 1, 8), footing.Node(i, 8), first, 12, 12);
    }
    for (int j = 0; j < 8; ++j) {
      Film(edges, footing.Element(0, j), footing.Node(0, j + 1), footing.Node(0, j), 0, 8, 12);
      Film(edges, footing.Element(59, j), footing.Node(60, j), footing.Node(60, j + 1), 0, 8, 12);
    }
    for (int w = 0; w + 2 <= lift; ++w) {
      const Grid& g = wall[w];
      const int placed = d.liftFirstStep[w + 1];
      for (int j = 0; j < 22; ++j) {
        Film(edges, g.Element(0, j), g.Node(0, j + 1), g.Node(0, j), placed, 8, 12);
        Film(edges, g.Element(23, j), g.Node(24, j), g.Node(24, j + 1), placed, 8, 12);
      }
      if (w + 2 == lift)
        for (int i = 0; i < 24; ++i) Film(edges, g.Element(i, 21), g.Node(i + 1, 22), g.Node(i, 22), placed, 12, 12);
    }
    d.edges.push_back(edges);
  }
  return d;
}

// Ground (lift 0) 15 m x 3 m under a block 15 m wide in three lifts of 3 m, all of
// 0.25 m x 0.25 m elements: 61 x 49 nodes. The top of the newest lift and the block's
// sides lose heat, the sides through the forms for the first six days (96 steps).
DeckModel BlockOnGround() {
  DeckModel d;
  d.liftCount = 3;
  Schedule(d, kFullSteps, kFullLiftSteps);
  const Grid ground = heattest::AddGrid(d, 0, 0, 250, 250, 60, 12, 0, 15);
  for (int i = 0; i <= 60; ++i) d.fixed[ground.Node(i, 0) - 1] = 1;
  std::vector<Grid> lifts;
  std::vector<int> top;
  for (int i = 0; i <= 60; ++i) top.push_back(ground.Node(i, 12));
  for (int j = 0; j < 3; ++j) {
    lifts.push_back(heattest::AddGrid(d, 0, 3000 + j * 3000, 250, 250, 60, 12, 1 + j, 20, &top));
    top.clear();
    for (int i = 0; i <= 60; ++i) top.push_back(lifts.back().Node(i, 12));
  }
  SetMaterials(d);
  for (int lift = 1; lift <= 3; ++lift) {
    std::vector<DeckEdge> edges;
    for (int l = 0; l < lift; ++l) {
      const Grid& g = lifts[l];
      const int placed = d.liftFirstStep[l];
      for (int j = 0; j < 12; ++j) {
        Film(edges, g.Element(0, j), g.Node(0, j + 1), g.Node(0, j), placed, 8, 12);
        Film(edges, g.Element(59, j), g.Node(60, j), g.Node(60, j + 1), placed, 8, 12);
      }
    }
    const Grid& g = lifts[lift - 1];
    for (int i = 0; i < 60; ++i)
      Film(edges, g.Element(i, 11), g.Node(i + 1, 12), g.Node(i, 12), d.liftFirstStep[lift - 1], 12, 12);
    d.edges.push_back(edges);
  }
  return d;
}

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
  platform::TextWriter listing(base + ".bare.out");  // never closed: nothing is left behind
  BareWork bare;
  const int stages = deck.ReadInt16();
  for (int k = 1; k <= stages && k <= lifts; ++k) {
    heat::ReadStageHeader(deck, listing);
    heat::SizeStageArrays();
    heat::ReadStageBody(deck);
    heat::SizeBandArrays();
    const int n = m.StageNodeCount;
    const int w = E.HalfBandwidth;
    m.ElementDofCount = 4;
    heat::SetGaussPoints();
    E.TimeIncrement = 1.0;
    heat::AssembleMatrices();
    heat::CalcEffectiveMatrices();
    heat::EliminateFixedTemperatureColumns();
    switch (solver) {
      case 1: heat::DecomposeLDL(E.EffectiveMatrix, E.InverseDiagonal, n, w); break;
      case 2:
        heat::ConvertBandToCSR(E.EffectiveMatrix, E.SparseValue, E.SparseRowStart, E.SparseColumn, n, E.SparseCount, w);
        heat::PrepareICCG(E.SparseValue, E.SparseRowStart, E.SparseColumn, n, w, E.Factor);
        break;
      default: heat::EliminateBandGauss(E.EffectiveMatrix, E.GaussMultiplier, n, w); break;
    }
    const int count = firstStep[k + 1] - firstStep[k];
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
    E.PreviousStageNodeCount = n;
  }
  return bare;
}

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
    platform::TextWriter listing(DeckBase() + ".bench.out");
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

// The right-hand side's product, one pass over the band (the effective matrix stands in for
// the step-start matrix: the same band).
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

}  // namespace
