// The band solver of the FEM crack-width run at the largest system its files allow
// (19998 equations, half bandwidth 750, about 5.6e9 multiply-adds per elimination): one
// elimination and solve in a single call, the same split into elimination and solve, the
// solve alone with a kept elimination (a pass whose matrix did not change), and beside
// them the bare multiply-subtract loop of the elimination's count on rows held in cache.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "femcrack/fem_solver.h"

namespace {

namespace fc = femcrack;

constexpr int kEquations = 19998;
constexpr int kHalfBand = 750;

// A positive definite band system of the run's shape: a diagonally dominant band.
const fc::BandMatrix& SystemMatrix() {
  static const fc::BandMatrix band = [] {
    fc::BandMatrix b(kHalfBand, kEquations);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> off(-1.0f, 1.0f);
    for (int i = 1; i <= kEquations; ++i) {
      b(1, i) = 2.0f * kHalfBand + off(rng);
      for (int j = 2; j <= kHalfBand && i + j - 1 <= kEquations; ++j) b(j, i) = off(rng);
    }
    return b;
  }();
  return band;
}

fc::RightHandSide Loads() {
  fc::RightHandSide r(kEquations);
  for (int i = 1; i <= kEquations; ++i) r(i) = static_cast<float>(i % 17) - 8.0f;
  return r;
}

// Multiply-subtracts of one elimination: row i reduces the rows below it over the band.
double MultiplyAddCount() {
  double count = 0;
  for (int i = 1; i < kEquations; ++i)
    for (int k = 2; k <= kHalfBand && i + k - 1 <= kEquations; ++k) count += kHalfBand - k + 1;
  return count;
}

void BM_FEMSolveSingleCall(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fc::BandMatrix band = SystemMatrix();
    fc::RightHandSide r = Loads();
    state.ResumeTiming();
    fc::SolveBandEquations(kHalfBand, kEquations, band, r);
    benchmark::DoNotOptimize(r.data());
  }
  state.counters["multiply_adds"] = MultiplyAddCount();
}
BENCHMARK(BM_FEMSolveSingleCall)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FEMEliminateThenSolve(benchmark::State& state) {
  fc::BandMatrix multipliers(kHalfBand, kEquations);
  for (auto _ : state) {
    state.PauseTiming();
    fc::BandMatrix band = SystemMatrix();
    fc::RightHandSide r = Loads();
    state.ResumeTiming();
    fc::EliminateBandEquations(kHalfBand, kEquations, band, multipliers);
    fc::SolveEliminatedBandEquations(kHalfBand, kEquations, band, multipliers, r);
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_FEMEliminateThenSolve)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FEMSolveWithKeptElimination(benchmark::State& state) {
  fc::BandMatrix band = SystemMatrix();
  fc::BandMatrix multipliers(kHalfBand, kEquations);
  fc::EliminateBandEquations(kHalfBand, kEquations, band, multipliers);
  const fc::RightHandSide loads = Loads();
  for (auto _ : state) {
    fc::RightHandSide r = loads;
    fc::SolveEliminatedBandEquations(kHalfBand, kEquations, band, multipliers, r);
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_FEMSolveWithKeptElimination)->Unit(benchmark::kMillisecond);

// The elimination's multiply-subtracts alone, on two band rows that stay in cache, with
// the same choice of vector unit as the solver.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void BareMultiplyAdd(float* target, const float* pivotRow) {
  for (int i = 1; i < kEquations; ++i) {
    for (int k = 2; k <= kHalfBand && i + k - 1 <= kEquations; ++k) {
      float* __restrict r = target + 1 - k;
      const float* __restrict s = pivotRow;
      const float w = 1e-3f * static_cast<float>(k);
      for (int m = k; m <= kHalfBand; ++m) r[m] = r[m] - w * s[m];
    }
    benchmark::ClobberMemory();
  }
}

void BM_FEMBareMultiplyAdd(benchmark::State& state) {
  std::vector<float> target(kHalfBand + 1, 1.0f), pivotRow(kHalfBand + 1, 1e-7f);
  for (auto _ : state) {
    BareMultiplyAdd(target.data(), pivotRow.data());
    benchmark::DoNotOptimize(target.data());
  }
  state.counters["multiply_adds"] = MultiplyAddCount();
}
BENCHMARK(BM_FEMBareMultiplyAdd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
