// Band storage, the band Gauss solver, its progress bar and the dense routines of the FEM
// crack-width run.
#include "femcrack/fem_solver.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/errors.h"
#include "platform/ui.h"
#include "platform/vector_units.h"

#if VARDELO_X86_UNITS
#include <immintrin.h>
#endif

// Every sum and product rounds as written, whatever flags the file is built with: the
// crack decisions hang on the last bits of the solutions (no fused multiply-adds).
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace femcrack {

namespace {

constexpr int kEquationBarRow = 3;  // Label3 "Equation" and ProgressBar2
constexpr auto kBarInterval = std::chrono::milliseconds(30);

[[noreturn]] void ZeroPivot(int equation) {
  throw FEMRunError("連立方程式の対角要素が０になりました（" + DescribeEquation(equation) + "）。計算を中止しました。",
                    kFEMNumericErrorTitle, equation);
}

[[noreturn]] void Overflow(int equation) {
  throw FEMRunError("連立方程式の解が発散しました（" + DescribeEquation(equation) + "）。計算を中止しました。",
                    kFEMNumericErrorTitle, equation);
}

void CheckPivot(float pivot, int equation) {
  if (pivot == 0.0f || !std::isfinite(pivot)) ZeroPivot(equation);
}

void CheckSolveArguments(int NB, int N, const BandMatrix& band, const RightHandSide& rhs) {
  if (N < 1) return;
  if (NB < 1 || NB > band.BandColumns() || N > band.Equations() || N > rhs.UBound())
    platform::Raise(platform::kErrSubscript);
}

// The forward elimination on the matrix. Pivot row i is divided by its pivot (its entries
// before the division go to w(2..NB)) and reduces the rows below it: entry t of row L takes
// away w(L - i + 1) times entry t + L - i of row i, one rounded product and one rounded
// difference. Every entry receives these reductions in the order of the pivot rows; which
// entries are reduced together, and on which vector unit, then changes no bit (the build
// forbids fused multiply-adds).
//
// The pivot rows are taken in panels of kPanel. A panel is first eliminated within itself,
// row by row; then each row below takes the whole panel in one sweep, each stretch of its
// entries held in registers while the panel's rows pass over it. The rows below (the
// 750-row window, megabytes) thus stream through the caches once per panel rather than once
// per pivot row, while the panel's own rows stay in the nearest cache.

constexpr int kPanel = 16;
static_assert(kPanel <= 16, "the ragged ends of the rows are swept in two vectors of 16");

inline void DividePivotRow(float* __restrict s, int NB, float* __restrict w) {
  const float pivot = s[1];
  for (int j = 2; j <= NB; ++j) {
    w[j] = s[j];
    s[j] = s[j] / pivot;
  }
}

// Row L less wk times pivot row s of equation L - k + 1: entry t of row L is column
// L + t - 1, which is entry t + k - 1 of the pivot row.
inline void ReduceRow(float* row, const float* s, float wk, int k, int NB) {
  float* const __restrict r = row + 1 - k;
  const float* const __restrict p = s;
  for (int m = k; m <= NB; ++m) r[m] = r[m] - wk * p[m];
}

using platform::VectorUnit;

// Pivot row q of the panel ending at row last: divided, then the panel's rows below it
// reduced by it. Compiled for each vector unit.
struct EliminatePanelRowBody {
  template <VectorUnit>
  [[gnu::always_inline]] static void Run(int q, int last, int NB, BandMatrix& band, float* w) {
    float* const s = band.Row(q);
    DividePivotRow(s, NB, w);
    for (int L = q + 1; L <= last && L <= q + NB - 1; ++L) ReduceRow(band.Row(L), s, w[L - q + 1], L - q + 1, NB);
  }
};

void EliminatePanelRow(int q, int last, int NB, BandMatrix& band, float* w) {
  platform::RunOnActiveUnit<EliminatePanelRowBody>(q, last, NB, band, w);
}

// Rows first..last, all below the divided pivot rows p0..p0 + count - 1, reduced by them.
struct PanelSweep {
  BandMatrix* band;
  int NB, p0, count;
  const float* const* w;  // w[j]: the multipliers of pivot row p0 + j
  int first, last;
};

// The pivot rows of a panel as one row L below sees them. Pivot j (0 = the first that
// reaches row L) has the multiplier x[j]; its entry above entry t of row L is
// (s0 + j·step)[t] (consecutive band rows lie a stride apart, and each is one column further
// right); it reaches entries 1..end0 + j of row L.
struct RowPlan {
  int count = 0, end0 = 0;
  const float* s0 = nullptr;
  float x[kPanel];
};

inline void PlanRow(const PanelSweep& a, int L, RowPlan& plan) {
  const int lo = std::max(a.p0, L - a.NB + 1);
  plan.count = a.p0 + a.count - lo;
  plan.end0 = a.NB - (L - lo);
  plan.s0 = a.band->Row(lo) + (L - lo);
  for (int j = 0; j < plan.count; ++j) plan.x[j] = a.w[lo + j - a.p0][L - lo - j + 1];
}

// Entries t..tEnd - 1 of row r (a whole number of vectors of V), which every pivot of the
// plan reaches. kCount is the plan's count when known at compile time, 0 otherwise.
template <class V, int kCount>
[[gnu::always_inline]] inline void SweepVectors(float* r, const RowPlan& plan, std::ptrdiff_t step, int t, int tEnd) {
  constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(float));
  const int count = kCount > 0 ? kCount : plan.count;
  V x[kPanel];
  for (int j = 0; j < count; ++j)
    for (int l = 0; l < kLanes; ++l) x[j][l] = plan.x[j];
  for (; t + 4 * kLanes <= tEnd; t += 4 * kLanes) {
    V a0, a1, a2, a3;
    __builtin_memcpy(&a0, r + t, sizeof(V));
    __builtin_memcpy(&a1, r + t + kLanes, sizeof(V));
    __builtin_memcpy(&a2, r + t + 2 * kLanes, sizeof(V));
    __builtin_memcpy(&a3, r + t + 3 * kLanes, sizeof(V));
    const float* s = plan.s0 + t;
    for (int j = 0; j < count; ++j, s += step) {
      V s0, s1, s2, s3;
      __builtin_memcpy(&s0, s, sizeof(V));
      __builtin_memcpy(&s1, s + kLanes, sizeof(V));
      __builtin_memcpy(&s2, s + 2 * kLanes, sizeof(V));
      __builtin_memcpy(&s3, s + 3 * kLanes, sizeof(V));
      a0 = a0 - x[j] * s0;
      a1 = a1 - x[j] * s1;
      a2 = a2 - x[j] * s2;
      a3 = a3 - x[j] * s3;
    }
    __builtin_memcpy(r + t, &a0, sizeof(V));
    __builtin_memcpy(r + t + kLanes, &a1, sizeof(V));
    __builtin_memcpy(r + t + 2 * kLanes, &a2, sizeof(V));
    __builtin_memcpy(r + t + 3 * kLanes, &a3, sizeof(V));
  }
  for (; t < tEnd; t += kLanes) {
    V a;
    __builtin_memcpy(&a, r + t, sizeof(V));
    const float* s = plan.s0 + t;
    for (int j = 0; j < count; ++j, s += step) {
      V sj;
      __builtin_memcpy(&sj, s, sizeof(V));
      a = a - x[j] * sj;
    }
    __builtin_memcpy(r + t, &a, sizeof(V));
  }
}

// Entries from..end0 + count - 1 of row r one at a time: up to end0 every pivot reaches
// them, beyond it pivot j only up to end0 + j.
void SweepRest(float* r, const RowPlan& plan, std::ptrdiff_t step, int from) {
  for (int t = from; t <= plan.end0; ++t) {
    float e = r[t];
    const float* s = plan.s0 + t;
    for (int j = 0; j < plan.count; ++j, s += step) e = e - plan.x[j] * *s;
    r[t] = e;
  }
  for (int t = std::max(from, plan.end0 + 1); t < plan.end0 + plan.count; ++t) {
    float e = r[t];
    const int j0 = t - plan.end0;
    const float* s = plan.s0 + t + j0 * step;
    for (int j = j0; j < plan.count; ++j, s += step) e = e - plan.x[j] * *s;
    r[t] = e;
  }
}

using RestSweeper = void (*)(float*, const RowPlan&, std::ptrdiff_t, int);

// The panel over the rows in column tiles of kTile: a tile's stretch of the panel's rows
// stays in the first-level cache while every row below passes under it. What does not
// fill whole vectors at the end of each row goes to `rest` afterwards.
template <class V, int kTile>
[[gnu::always_inline]] inline void SweepPanelTiled(const PanelSweep& a, RowPlan* plans, RestSweeper rest) {
  constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(float));
  const std::ptrdiff_t step = a.band->Row(1) - a.band->Row(0) - 1;
  for (int L = a.first; L <= a.last; ++L) PlanRow(a, L, plans[L - a.first]);
  const int lastColumn = a.last + a.NB;
  for (int c0 = a.first; c0 <= lastColumn; c0 += kTile) {
    const int c1 = c0 + kTile;
    for (int L = a.first; L <= a.last && L < c1; ++L) {
      const RowPlan& plan = plans[L - a.first];
      // Vector m covers entries 1 + kLanes·m.., columns L + kLanes·m..; it belongs to the
      // tile holding its first column. The ragged end follows at once, while the row is
      // still in the cache.
      const int whole = plan.end0 / kLanes;
      const int m0 = c0 > L ? (c0 - L + kLanes - 1) / kLanes : 0;
      const int m1 = std::min((c1 - L + kLanes - 1) / kLanes, whole);
      float* const r = a.band->Row(L);
      if (m0 < m1) {
        if (plan.count == kPanel)
          SweepVectors<V, kPanel>(r, plan, step, 1 + kLanes * m0, 1 + kLanes * m1);
        else
          SweepVectors<V, 0>(r, plan, step, 1 + kLanes * m0, 1 + kLanes * m1);
      }
      const int restColumn = L + kLanes * whole;
      if (restColumn >= c0 && restColumn < c1) rest(r, plan, step, 1 + kLanes * whole);
    }
  }
}

using Vec4 = float __attribute__((vector_size(16)));

void SweepPanelBaseline(const PanelSweep& a, RowPlan* plans) { SweepPanelTiled<Vec4, 256>(a, plans, SweepRest); }

#if VARDELO_X86_UNITS
using Vec8 = float __attribute__((vector_size(32)));
using Vec16 = float __attribute__((vector_size(64)));

VARDELO_TARGET_AVX2 void SweepPanelAvx2(const PanelSweep& a, RowPlan* plans) {
  SweepPanelTiled<Vec8, 256>(a, plans, SweepRest);
}

// The ragged end of a row with lane masks: a lane a pivot does not reach keeps its value.
// It starts where the whole vectors end and spans less than two vectors (a panel is at most
// 16 rows): the first n0 lanes are reached by every pivot, and pivot j reaches j lanes
// further.
VARDELO_TARGET_AVX512 void SweepRestAvx512(float* r, const RowPlan& plan, std::ptrdiff_t step, int from) {
  const auto lanes = [](int n) { return static_cast<__mmask16>(0xffffu >> (16 - std::clamp(n, 0, 16))); };
  const int n0 = plan.end0 - from + 1;
  const int width = n0 + plan.count - 1;
  const __mmask16 live0 = lanes(width), live1 = lanes(width - 16);
  __m512 e0 = _mm512_maskz_loadu_ps(live0, r + from);
  __m512 e1 = _mm512_maskz_loadu_ps(live1, r + from + 16);
  const float* s = plan.s0 + from;
  for (int j = 0; j < plan.count; ++j, s += step) {
    const __mmask16 m0 = lanes(n0 + j), m1 = lanes(n0 + j - 16);
    const __m512 x = _mm512_set1_ps(plan.x[j]);
    e0 = _mm512_mask_sub_ps(e0, m0, e0, _mm512_mul_ps(x, _mm512_maskz_loadu_ps(m0, s)));
    e1 = _mm512_mask_sub_ps(e1, m1, e1, _mm512_mul_ps(x, _mm512_maskz_loadu_ps(m1, s + 16)));
  }
  _mm512_mask_storeu_ps(r + from, live0, e0);
  _mm512_mask_storeu_ps(r + from + 16, live1, e1);
}

VARDELO_TARGET_AVX512 void SweepPanelAvx512(const PanelSweep& a, RowPlan* plans) {
  SweepPanelTiled<Vec16, 256>(a, plans, SweepRestAvx512);
}
#endif

using PanelSweeper = void (*)(const PanelSweep&, RowPlan*);

PanelSweeper Sweeper() {
  switch (platform::ActiveVectorUnit()) {
#if VARDELO_X86_UNITS
    case VectorUnit::Avx512: return SweepPanelAvx512;
    case VectorUnit::Avx2: return SweepPanelAvx2;
#endif
    default: return SweepPanelBaseline;
  }
}

// The rows of R below pivot row i, after R(i) has been divided. Compiled for each vector unit.
struct ReduceLoadsBody {
  template <VectorUnit>
  [[gnu::always_inline]] static void Run(int i, int NB, int N, const float* __restrict w, float* R) {
    const int end = std::min(NB, N - i + 1);
    const float ri = R[i];
    float* const __restrict r = R + i - 1;  // r[k] is R(i + k - 1)
    for (int k = 2; k <= end; ++k) r[k] = r[k] - w[k] * ri;
  }
};

void ReduceLoads(int i, int NB, int N, const float* w, float* R) {
  platform::RunOnActiveUnit<ReduceLoadsBody>(i, NB, N, w, R);
}

// Runs the elimination of the matrix from row `first` on; loads(i, w) is called for each
// pivot row in order, once its entries before the division are in w, to repeat the same
// steps on the loads. Rows above `first` hold their factors already (multipliersOf gives
// theirs); the rows from `first` on, assembled afresh, first take the reductions of those
// kept pivot rows that reach them, as a whole elimination would have given them.
template <class RowMultipliers, class Loads>
void Eliminate(int NB, int N, int first, BandMatrix& band, RowMultipliers&& multipliersOf, Loads&& loads) {
  ProgressBar2 bar;
  bar.SetMaximum(N);
  const PanelSweeper sweep = Sweeper();
  std::vector<RowPlan> plans(static_cast<std::size_t>(NB) + kPanel);
  const float* w[kPanel];
  if (first <= N) {
    for (int p0 = std::max(1, first - NB + 1); p0 < first; p0 += kPanel) {
      const int count = std::min(kPanel, first - p0);
      for (int j = 0; j < count; ++j) w[j] = multipliersOf(p0 + j);
      sweep({&band, NB, p0, count, w, first, std::min(N, p0 + count - 1 + NB - 1)}, plans.data());
    }
  }
  for (int i = first; i <= N; i += kPanel) {
    bar.SetValue(i - 1);
    const int last = std::min(N, i + kPanel - 1);
    int count = 0;  // pivot rows divided (the last equation has nothing to divide)
    for (int q = i; q <= last; ++q) {
      CheckPivot(band.Row(q)[1], q);
      if (q == N) {
        loads(q, nullptr);
        break;
      }
      float* const wq = multipliersOf(q);
      w[count++] = wq;
      EliminatePanelRow(q, last, NB, band, wq);
      loads(q, wq);
    }
    const int below = std::min(N, i + count - 1 + NB - 1);
    if (count > 0 && last < below) sweep({&band, NB, i, count, w, last + 1, below}, plans.data());
  }
}

// Each unknown is one chain of subtractions in the order of the band columns.
void BackSubstitute(int NB, int N, const BandMatrix& band, float* R) {
  for (int i = N - 1; i >= 1; --i) {
    const float* const s = band.Row(i);
    const float* const r = R + i - 1;  // r[j] is R(i + j - 1)
    const int end = std::min(NB, N - i + 1);
    float v = R[i];
    for (int j = 2; j <= end; ++j) v = v - s[j] * r[j];
    R[i] = v;
  }
  for (int i = 1; i <= N; ++i)
    if (!std::isfinite(R[i])) Overflow(i);
}

}  // namespace

std::string DescribeEquation(int equation) {
  const int node = (equation + 1) / 2;
  return "方程式 " + std::to_string(equation) + "：計算節点 " + std::to_string(node) + " の" +
         (equation % 2 != 0 ? "Ｘ" : "Ｙ") + "方向";
}

// ---- BandMatrix

void BandMatrix::ReDim(int bandColumns, int equations) {
  if (bandColumns < 0 || equations < 0) platform::Raise(platform::kErrSubscript);
  const std::size_t stride = static_cast<std::size_t>(bandColumns) + 1;
  const std::size_t rows = static_cast<std::size_t>(equations) + 1;
  try {
    std::vector<float> fresh(stride * rows, 0.0f);
    data_.swap(fresh);
  } catch (const std::bad_alloc&) {
    platform::Raise(platform::kErrOutOfMemory);
  }
  stride_ = stride;
  columns_ = bandColumns;
  equations_ = equations;
}

void BandMatrix::Clear() { std::fill(data_.begin(), data_.end(), 0.0f); }

void BandMatrix::ClearFrom(int from) {
  if (from < 0 || from > equations_ + 1) platform::Raise(platform::kErrSubscript);
  std::fill(data_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(from) * stride_), data_.end(), 0.0f);
}

std::size_t BandMatrix::Check(int j, int i) const {
  if (j < 0 || j > columns_ || i < 0 || i > equations_) platform::Raise(platform::kErrSubscript);
  return static_cast<std::size_t>(i) * stride_ + static_cast<std::size_t>(j);
}

// ---- ProgressBar2

void ProgressBar2::SetMaximum(int maximum) {
  platform::UI().Progress().SetBarMaximum(kEquationBarRow, maximum);
  pending_first_ = true;
}

void ProgressBar2::SetValue(int value) {
  const auto now = std::chrono::steady_clock::now();
  if (!pending_first_ && now - last_ < kBarInterval) return;
  pending_first_ = false;
  last_ = now;
  platform::UI().Progress().SetBarValue(kEquationBarRow, value);
}

// ---- the solver

void SolveBandEquations(int NB, int N, BandMatrix& band, RightHandSide& rhs) {
  CheckSolveArguments(NB, N, band, rhs);
  if (N < 1) {
    ProgressBar2().SetMaximum(N);
    return;
  }
  // One row of multipliers per pivot row of a panel, used in turn.
  const std::size_t width = static_cast<std::size_t>(NB) + 1;
  std::vector<float> w(kPanel * width, 0.0f);
  float* const R = rhs.data();
  Eliminate(
      NB, N, 1, band, [&](int i) { return w.data() + static_cast<std::size_t>(i % kPanel) * width; },
      [&](int i, const float* wi) {
        R[i] = R[i] / band.Row(i)[1];
        if (wi) ReduceLoads(i, NB, N, wi, R);
      });
  BackSubstitute(NB, N, band, R);
}

void EliminateBandEquations(int NB, int N, BandMatrix& band, BandMatrix& multipliers, int firstChanged) {
  if (N >= 1 && (NB < 1 || NB > band.BandColumns() || N > band.Equations())) platform::Raise(platform::kErrSubscript);
  if (firstChanged < 1 || firstChanged > std::max(N, 0) + 1) platform::Raise(platform::kErrSubscript);
  if (multipliers.BandColumns() < NB || multipliers.Equations() < N) {
    // Kept factors need the multipliers they were made with.
    if (firstChanged > 1) platform::Raise(platform::kErrSubscript);
    multipliers.ReDim(NB, N);
  }
  if (N < 1) {
    ProgressBar2().SetMaximum(N);
    return;
  }
  Eliminate(
      NB, N, firstChanged, band, [&](int i) { return multipliers.Row(i); }, [](int, const float*) {});
}

void SolveEliminatedBandEquations(int NB, int N, const BandMatrix& band, const BandMatrix& multipliers,
                                  RightHandSide& rhs) {
  CheckSolveArguments(NB, N, band, rhs);
  if (N < 1) return;
  if (multipliers.BandColumns() < NB || multipliers.Equations() < N) platform::Raise(platform::kErrSubscript);
  float* const R = rhs.data();
  for (int i = 1; i <= N; ++i) {
    R[i] = R[i] / band.Row(i)[1];
    if (i == N) break;
    ReduceLoads(i, NB, N, multipliers.Row(i), R);
  }
  BackSubstitute(NB, N, band, R);
}

// ---- dense routines
// The element routines call these millions of times on 8 × 8 matrices: the range is checked
// once per call, then the entries are read directly (rows are contiguous, UBound2 + 1 long).

namespace {
void RequireDistinct(const void* out, const void* a, const void* b) {
  if (out == a || out == b) platform::Raise(platform::kErrInvalidCall);
}

template <class T>
struct Entries {
  T* p;
  std::size_t stride;
  T& operator()(int i, int j) const { return p[static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j)]; }
};

// Entries (1..rows, 1..cols) of A; an array too small raises "index out of range" (9).
template <class M>
auto EntriesOf(M& A, int rows, int cols) {
  if (rows > A.UBound1() || cols > A.UBound2()) platform::Raise(platform::kErrSubscript);
  return Entries<std::remove_reference_t<decltype(A(0, 0))>>{&A(0, 0), static_cast<std::size_t>(A.UBound2()) + 1};
}

template <class V>
auto* EntriesOf(V& x, int n) {
  if (n > x.UBound()) platform::Raise(platform::kErrSubscript);
  return x.data();
}
}  // namespace

void AddMatrices(Matrix& P, const Matrix& A, const Matrix& B, int m, int n) {
  if (m < 1 || n < 1) return;
  const auto p = EntriesOf(P, m, n);
  const auto a = EntriesOf(A, m, n);
  const auto b = EntriesOf(B, m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) p(i, j) = a(i, j) + b(i, j);
}

void AddVectors(Vector& p, const Vector& a, const Vector& b, int n) {
  if (n < 1) return;
  float* const pv = EntriesOf(p, n);
  const float* const av = EntriesOf(a, n);
  const float* const bv = EntriesOf(b, n);
  for (int i = 1; i <= n; ++i) pv[i] = av[i] + bv[i];
}

void MultiplyMatrices(Matrix& P, const Matrix& A, const Matrix& B, int l, int m, int n) {
  RequireDistinct(&P, &A, &B);
  if (l < 1 || n < 1) return;
  const auto p = EntriesOf(P, l, n);
  if (m < 1) {
    for (int i = 1; i <= l; ++i)
      for (int j = 1; j <= n; ++j) p(i, j) = 0.0f;
    return;
  }
  const auto a = EntriesOf(A, l, m);
  const auto b = EntriesOf(B, m, n);
  for (int i = 1; i <= l; ++i)
    for (int j = 1; j <= n; ++j) {
      float sum = 0.0f;
      for (int k = 1; k <= m; ++k) sum = sum + a(i, k) * b(k, j);
      p(i, j) = sum;
    }
}

void MultiplyTransposed(Matrix& P, const Matrix& A, const Matrix& B, int l, int m, int n) {
  RequireDistinct(&P, &A, &B);
  if (l < 1 || n < 1) return;
  const auto p = EntriesOf(P, l, n);
  if (m < 1) {
    for (int i = 1; i <= l; ++i)
      for (int j = 1; j <= n; ++j) p(i, j) = 0.0f;
    return;
  }
  const auto a = EntriesOf(A, m, l);
  const auto b = EntriesOf(B, m, n);
  for (int i = 1; i <= l; ++i)
    for (int j = 1; j <= n; ++j) {
      float sum = 0.0f;
      for (int k = 1; k <= m; ++k) sum = sum + a(k, i) * b(k, j);
      p(i, j) = sum;
    }
}

void TransposedTimesVector(Vector& y, const Matrix& A, const Vector& x, int n, int m) {
  RequireDistinct(&y, &x, &x);
  if (n < 1) return;
  float* const yv = EntriesOf(y, n);
  if (m < 1) {
    for (int i = 1; i <= n; ++i) yv[i] = 0.0f;
    return;
  }
  const auto a = EntriesOf(A, m, n);
  const float* const xv = EntriesOf(x, m);
  for (int i = 1; i <= n; ++i) {
    float sum = 0.0f;
    for (int j = 1; j <= m; ++j) sum = sum + a(j, i) * xv[j];
    yv[i] = sum;
  }
}

void MatrixTimesVector(Vector& y, const Matrix& A, const Vector& x, int n, int m) {
  RequireDistinct(&y, &x, &x);
  if (n < 1) return;
  float* const yv = EntriesOf(y, n);
  if (m < 1) {
    for (int i = 1; i <= n; ++i) yv[i] = 0.0f;
    return;
  }
  const auto a = EntriesOf(A, n, m);
  const float* const xv = EntriesOf(x, m);
  for (int i = 1; i <= n; ++i) {
    float sum = 0.0f;
    for (int j = 1; j <= m; ++j) sum = sum + a(i, j) * xv[j];
    yv[i] = sum;
  }
}

void ScaleMatrix(Matrix& P, float s, const Matrix& A, int m, int n) {
  if (m < 1 || n < 1) return;
  const auto p = EntriesOf(P, m, n);
  const auto a = EntriesOf(A, m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) p(i, j) = s * a(i, j);
}

void ScaleVector(Vector& y, float s, const Vector& x, int n) {
  if (n < 1) return;
  float* const yv = EntriesOf(y, n);
  const float* const xv = EntriesOf(x, n);
  for (int i = 1; i <= n; ++i) yv[i] = s * xv[i];
}

void ClearMatrix(Matrix& A, int m, int n) {
  if (m < 1 || n < 1) return;
  const auto a = EntriesOf(A, m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) a(i, j) = 0.0f;
}

void ClearVector(Vector& x, int n) {
  if (n < 1) return;
  float* const xv = EntriesOf(x, n);
  for (int i = 1; i <= n; ++i) xv[i] = 0.0f;
}

void ClearIntegerVector(model::Array1<int16_t>& x, int n) {
  for (int i = 1; i <= n; ++i) x(i) = 0;
}

void ClearIntegerMatrix(model::Array2<int16_t>& A, int m, int n) {
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) A(i, j) = 0;
}

}  // namespace femcrack
