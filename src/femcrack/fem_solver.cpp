// Band storage, the band Gauss solver, its progress bar and the dense routines of the FEM
// crack-width run.
#include "femcrack/fem_solver.h"

#include <cmath>

#include "platform/errors.h"
#include "platform/ui.h"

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
// before the division go to w(2..NB)) and reduces the rows below it. Every entry takes one
// product and one difference per pivot row, each rounded, in the order of the pivot rows,
// so the wider vector units (chosen at load time; AVX2 brings no fused multiply-add) and
// the pairing of pivot rows below give the same numbers as one row at a time.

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

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define FEM_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FEM_VECTOR_CLONES
#endif

// One pivot row i < N.
FEM_VECTOR_CLONES void EliminateRow(int i, int NB, int N, BandMatrix& band, float* w) {
  float* const s = band.Row(i);
  DividePivotRow(s, NB, w);
  for (int k = 2; k <= NB; ++k) {
    const int L = i + k - 1;
    if (L > N) break;
    ReduceRow(band.Row(L), s, w[k], k, NB);
  }
}

// Two pivot rows i and i + 1 < N: row i + 1 is reduced by row i, its pivot checked and the
// row divided; then each row below is reduced by both in one sweep, row i's product first,
// which halves the traffic of the rows below.
FEM_VECTOR_CLONES void EliminateRowPair(int i, int NB, int N, BandMatrix& band, float* w0, float* w1) {
  float* const s0 = band.Row(i);
  float* const s1 = band.Row(i + 1);
  DividePivotRow(s0, NB, w0);
  ReduceRow(s1, s0, w0[2], 2, NB);
  CheckPivot(s1[1], i + 1);
  DividePivotRow(s1, NB, w1);
  for (int k0 = 3; k0 <= NB; ++k0) {
    const int L = i + k0 - 1;
    if (L > N) return;
    float* const __restrict r = band.Row(L);
    const float* const __restrict a = s0 + k0 - 1;  // a[t]: row i's entry for entry t of row L
    const float* const __restrict b = s1 + k0 - 2;  // b[t]: row i + 1's
    const float x0 = w0[k0], x1 = w1[k0 - 1];
    const int last = NB - k0 + 1;
    for (int t = 1; t <= last; ++t) {
      const float v = r[t] - x0 * a[t];
      r[t] = v - x1 * b[t];
    }
    r[last + 1] = r[last + 1] - x1 * b[last + 1];
  }
  const int L = i + NB;  // reached by row i + 1 only
  if (L <= N) ReduceRow(band.Row(L), s1, w1[NB], NB, NB);
}

// The rows of R below pivot row i, after R(i) has been divided.
inline void ReduceLoads(int i, int NB, int N, const float* w, float* R) {
  for (int k = 2; k <= NB; ++k) {
    const int L = i + k - 1;
    if (L > N) break;
    R[L] = R[L] - w[k] * R[i];
  }
}

// Runs the elimination of the matrix; loads(i, w) is called for each pivot row in order,
// once its entries before the division are in w, to repeat the same steps on the loads.
template <class RowMultipliers, class Loads>
void Eliminate(int NB, int N, BandMatrix& band, RowMultipliers&& multipliersOf, Loads&& loads) {
  ProgressBar2 bar;
  bar.SetMaximum(N);
  int i = 1;
  while (i <= N) {
    bar.SetValue(i - 1);
    CheckPivot(band.Row(i)[1], i);
    if (i == N) {
      loads(i, nullptr);
      break;
    }
    float* const w0 = multipliersOf(i);
    if (NB >= 3 && i + 1 < N) {
      float* const w1 = multipliersOf(i + 1);
      EliminateRowPair(i, NB, N, band, w0, w1);
      loads(i, w0);
      loads(i + 1, w1);
      i += 2;
    } else {
      EliminateRow(i, NB, N, band, w0);
      loads(i, w0);
      i += 1;
    }
  }
}

void BackSubstitute(int NB, int N, const BandMatrix& band, float* R) {
  for (int i = N - 1; i >= 1; --i) {
    const float* s = band.Row(i);
    float v = R[i];
    for (int j = 2; j <= NB; ++j) {
      const int L = i + j - 1;
      if (L > N) break;
      v = v - s[j] * R[L];
    }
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
  // Two rows of multipliers, used in turn (a pair of pivot rows needs both).
  const std::size_t width = static_cast<std::size_t>(NB) + 1;
  std::vector<float> w(2 * width, 0.0f);
  float* const R = rhs.data();
  Eliminate(
      NB, N, band, [&](int i) { return w.data() + (i % 2) * width; },
      [&](int i, const float* wi) {
        R[i] = R[i] / band.Row(i)[1];
        if (wi) ReduceLoads(i, NB, N, wi, R);
      });
  BackSubstitute(NB, N, band, R);
}

void EliminateBandEquations(int NB, int N, BandMatrix& band, BandMatrix& multipliers) {
  if (N >= 1 && (NB < 1 || NB > band.BandColumns() || N > band.Equations())) platform::Raise(platform::kErrSubscript);
  if (multipliers.BandColumns() < NB || multipliers.Equations() < N) multipliers.ReDim(NB, N);
  if (N < 1) {
    ProgressBar2().SetMaximum(N);
    return;
  }
  Eliminate(
      NB, N, band, [&](int i) { return multipliers.Row(i); }, [](int, const float*) {});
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
    const float* w = multipliers.Row(i);
    for (int k = 2; k <= NB; ++k) {
      const int L = i + k - 1;
      if (L > N) break;
      R[L] = R[L] - w[k] * R[i];
    }
  }
  BackSubstitute(NB, N, band, R);
}

// ---- dense routines

namespace {
void RequireDistinct(const void* out, const void* a, const void* b) {
  if (out == a || out == b) platform::Raise(platform::kErrInvalidCall);
}
}  // namespace

void AddMatrices(Matrix& P, const Matrix& A, const Matrix& B, int m, int n) {
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) P(i, j) = A(i, j) + B(i, j);
}

void AddVectors(Vector& p, const Vector& a, const Vector& b, int n) {
  for (int i = 1; i <= n; ++i) p(i) = a(i) + b(i);
}

void MultiplyMatrices(Matrix& P, const Matrix& A, const Matrix& B, int l, int m, int n) {
  RequireDistinct(&P, &A, &B);
  for (int i = 1; i <= l; ++i)
    for (int j = 1; j <= n; ++j) {
      float sum = 0.0f;
      for (int k = 1; k <= m; ++k) sum = sum + A(i, k) * B(k, j);
      P(i, j) = sum;
    }
}

void MultiplyTransposed(Matrix& P, const Matrix& A, const Matrix& B, int l, int m, int n) {
  RequireDistinct(&P, &A, &B);
  for (int i = 1; i <= l; ++i)
    for (int j = 1; j <= n; ++j) {
      float sum = 0.0f;
      for (int k = 1; k <= m; ++k) sum = sum + A(k, i) * B(k, j);
      P(i, j) = sum;
    }
}

void TransposedTimesVector(Vector& y, const Matrix& A, const Vector& x, int n, int m) {
  RequireDistinct(&y, &x, &x);
  for (int i = 1; i <= n; ++i) {
    y(i) = 0.0f;
    for (int j = 1; j <= m; ++j) y(i) = y(i) + A(j, i) * x(j);
  }
}

void MatrixTimesVector(Vector& y, const Matrix& A, const Vector& x, int n, int m) {
  RequireDistinct(&y, &x, &x);
  for (int i = 1; i <= n; ++i) {
    y(i) = 0.0f;
    for (int j = 1; j <= m; ++j) y(i) = y(i) + A(i, j) * x(j);
  }
}

void ScaleMatrix(Matrix& P, float s, const Matrix& A, int m, int n) {
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) P(i, j) = s * A(i, j);
}

void ScaleVector(Vector& y, float s, const Vector& x, int n) {
  for (int i = 1; i <= n; ++i) y(i) = s * x(i);
}

void ClearMatrix(Matrix& A, int m, int n) {
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) A(i, j) = 0.0f;
}

void ClearVector(Vector& x, int n) {
  for (int i = 1; i <= n; ++i) x(i) = 0.0f;
}

void ClearIntegerVector(model::Array1<int16_t>& x, int n) {
  for (int i = 1; i <= n; ++i) x(i) = 0;
}

void ClearIntegerMatrix(model::Array2<int16_t>& A, int m, int n) {
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) A(i, j) = 0;
}

}  // namespace femcrack
