#include "heat/band_solvers.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/errors.h"

namespace heat {

namespace {
void CheckPivot(double pivot) {
  if (pivot == 0.0) platform::Raise(platform::kErrDivisionByZero);
}
}  // namespace

namespace {

// The rows are taken from the last to the first. Row r finishes y(r)'s diagonal and upper
// part, which no row below it has touched, and then adds its entries right of the diagonal
// to the lower parts of y(r + 1 ..), each of which has its upper part already and receives
// its lower terms from the rows above it nearest first, as the sum is stated.
void MultiplySymmetricBandBaseline(const BandMatrix& band, const double* x, double* y, int n, int w) {
  auto row = [&](int r) {
    const double* b = band.Row(r);
    const int upper = std::min(w, n - r + 1);
    double sum = 0.0;
    for (int j = 0; j < upper; ++j) sum = sum + b[j] * x[r + j];
    y[r] = sum;
    const double xr = x[r];
    double* lower = y + r;
    for (int j = 1; j < upper; ++j) lower[j] = lower[j] + b[j] * xr;
  };
  // Rows whose band lies wholly inside the matrix go eight at a time: their eight upper
  // sums advance side by side, then each row adds its lower terms, the highest row first.
  const int full = n - w + 1;
  int r = n;
  for (; r > full && r >= 1; --r) row(r);
  for (; r >= 8; r -= 8) {
    const int r0 = r - 7;
    const double *b0 = band.Row(r0), *b1 = band.Row(r0 + 1), *b2 = band.Row(r0 + 2), *b3 = band.Row(r0 + 3);
    const double *b4 = band.Row(r0 + 4), *b5 = band.Row(r0 + 5), *b6 = band.Row(r0 + 6), *b7 = band.Row(r0 + 7);
    const double* t = x + r0;
    double y0 = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0, y4 = 0.0, y5 = 0.0, y6 = 0.0, y7 = 0.0;
    for (int j = 0; j < w; ++j) {
      y0 = y0 + b0[j] * t[j];
      y1 = y1 + b1[j] * t[j + 1];
      y2 = y2 + b2[j] * t[j + 2];
      y3 = y3 + b3[j] * t[j + 3];
      y4 = y4 + b4[j] * t[j + 4];
      y5 = y5 + b5[j] * t[j + 5];
      y6 = y6 + b6[j] * t[j + 6];
      y7 = y7 + b7[j] * t[j + 7];
    }
    double* out = y + r0;
    out[0] = y0;
    out[1] = y1;
    out[2] = y2;
    out[3] = y3;
    out[4] = y4;
    out[5] = y5;
    out[6] = y6;
    out[7] = y7;
    for (int m = 7; m >= 0; --m) {
      const double* b = band.Row(r0 + m);
      const double xm = t[m];
      double* lower = out + m;
      for (int j = 1; j < w; ++j) lower[j] = lower[j] + b[j] * xm;
    }
  }
  for (; r >= 1; --r) row(r);
}

// ---- the product with wide vectors, for processors that have them
//
// The same rows in the same order as above, L rows (a vector's lanes) at a time. The
// upper sums of the L rows advance side by side, a lane per row, term by term as the
// scalar sum: the rows' entries are transposed tile by tile to give each term's vector.
// Then each row, the highest first, adds its entries to the lower parts of the rows below
// it, reading y in vectors fixed to the block's grid, so that a vector written by one row
// is read back whole by the next; lanes outside the row's entries keep their value.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the vector helpers are always inlined

using V8 = double __attribute__((vector_size(64)));
using M8 = long long __attribute__((vector_size(64)));
using V4 = double __attribute__((vector_size(32)));
using M4 = long long __attribute__((vector_size(32)));

template <class V, class T>
[[gnu::always_inline]] inline V Load(const T* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

template <class V>
[[gnu::always_inline]] inline void Store(double* p, V v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// r[m][k] becomes r[k][m].
[[gnu::always_inline]] inline void Transpose(V8* r) {
  V8 t[8], u[8];
  for (int m = 0; m < 8; m += 2) {
    t[m] = __builtin_shuffle(r[m], r[m + 1], M8{0, 8, 2, 10, 4, 12, 6, 14});
    t[m + 1] = __builtin_shuffle(r[m], r[m + 1], M8{1, 9, 3, 11, 5, 13, 7, 15});
  }
  for (int m = 0; m < 8; m += 4) {
    u[m] = __builtin_shuffle(t[m], t[m + 2], M8{0, 1, 8, 9, 4, 5, 12, 13});
    u[m + 1] = __builtin_shuffle(t[m], t[m + 2], M8{2, 3, 10, 11, 6, 7, 14, 15});
    u[m + 2] = __builtin_shuffle(t[m + 1], t[m + 3], M8{0, 1, 8, 9, 4, 5, 12, 13});
    u[m + 3] = __builtin_shuffle(t[m + 1], t[m + 3], M8{2, 3, 10, 11, 6, 7, 14, 15});
  }
  // u[q] holds columns kColumn[q] of rows 0-3, u[q + 4] the same of rows 4-7.
  constexpr int kColumn[4][2] = {{0, 4}, {2, 6}, {1, 5}, {3, 7}};
  for (int q = 0; q < 4; ++q) {
    r[kColumn[q][0]] = __builtin_shuffle(u[q], u[q + 4], M8{0, 1, 2, 3, 8, 9, 10, 11});
    r[kColumn[q][1]] = __builtin_shuffle(u[q], u[q + 4], M8{4, 5, 6, 7, 12, 13, 14, 15});
  }
}

[[gnu::always_inline]] inline void Transpose(V4* r) {
  const V4 t0 = __builtin_shuffle(r[0], r[1], M4{0, 4, 2, 6});
  const V4 t1 = __builtin_shuffle(r[0], r[1], M4{1, 5, 3, 7});
  const V4 t2 = __builtin_shuffle(r[2], r[3], M4{0, 4, 2, 6});
  const V4 t3 = __builtin_shuffle(r[2], r[3], M4{1, 5, 3, 7});
  r[0] = __builtin_shuffle(t0, t2, M4{0, 1, 4, 5});
  r[1] = __builtin_shuffle(t1, t3, M4{0, 1, 4, 5});
  r[2] = __builtin_shuffle(t0, t2, M4{2, 3, 6, 7});
  r[3] = __builtin_shuffle(t1, t3, M4{2, 3, 6, 7});
}

// Lane masks of the wide product (all bits set where a lane takes the term).
thread_local std::vector<long long> g_laneMasks;

template <class V, class M>
[[gnu::always_inline]] inline void MultiplyWide(const BandMatrix& band, const double* x, double* y, int n, int w) {
  constexpr int L = sizeof(V) / sizeof(double);
  // Row r0 + m of a block adds to y(r0 + m + 1 .. r0 + m + w - 1): `span` vectors from y(r0).
  const int span = (L + w - 2) / L + 1;
  // The highest block whose rows are whole (no entry beyond row n) and whose vectors and
  // tiles stay within y and the band; the block starting at row 1 is left to the scalar
  // rows, its first row having no row before it to read into.
  const int highest = std::min(n - L * span + 1, n - w + 2 - L);
  if (highest < 2) {
    MultiplySymmetricBandBaseline(band, x, y, n, w);
    return;
  }
  // From masks[(m * span + k) * L]: the lanes of vector k that row r0 + m adds to.
  std::vector<long long>& masks = g_laneMasks;
  masks.resize(static_cast<std::size_t>(L) * span * L);
  for (int m = 0; m < L; ++m)
    for (int k = 0; k < span; ++k)
      for (int lane = 0; lane < L; ++lane) {
        const int offset = L * k + lane - m;
        masks[(m * span + k) * L + lane] = offset >= 1 && offset <= w - 1 ? -1 : 0;
      }
  auto scalarRow = [&](int r) {
    const double* b = band.Row(r);
    const int upper = std::min(w, n - r + 1);
    double sum = 0.0;
    for (int j = 0; j < upper; ++j) sum = sum + b[j] * x[r + j];
    y[r] = sum;
    const double xr = x[r];
    double* lower = y + r;
    for (int j = 1; j < upper; ++j) lower[j] = lower[j] + b[j] * xr;
  };
  int r = n;
  for (; r > highest + L - 1; --r) scalarRow(r);
  for (int r0 = highest; r0 >= 2; r0 -= L, r -= L) {
    const double* rows[L];
    for (int m = 0; m < L; ++m) rows[m] = band.Row(r0 + m);
    V acc = {};
    for (int c = 0; c < w; c += L) {
      V t[L];
      for (int m = 0; m < L; ++m) t[m] = Load<V>(rows[m] + c);
      Transpose(t);
      const int terms = std::min(L, w - c);
      for (int k = 0; k < terms; ++k) acc = acc + t[k] * Load<V>(x + r0 + c + k);
    }
    Store(y + r0, acc);
    for (int m = L - 1; m >= 0; --m) {
      const double* b = rows[m] - m;
      const double xr = x[r0 + m];
      const long long* mask = masks.data() + m * span * L;
      for (int k = 0; k < span; ++k) {
        const V old = Load<V>(y + r0 + L * k);
        const V sum = old + Load<V>(b + L * k) * xr;
        Store(y + r0 + L * k, Load<M>(mask + L * k) ? sum : old);
      }
    }
  }
  for (; r >= 1; --r) scalarRow(r);
}

__attribute__((target("avx512f"))) void MultiplySymmetricBandAvx512(const BandMatrix& band, const double* x, double* y,
                                                                    int n, int w) {
  MultiplyWide<V8, M8>(band, x, y, n, w);
}

__attribute__((target("avx2"))) void MultiplySymmetricBandAvx2(const BandMatrix& band, const double* x, double* y,
                                                               int n, int w) {
  MultiplyWide<V4, M4>(band, x, y, n, w);
}

#pragma GCC diagnostic pop

bool HasAvx512() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
  }();
  return has;
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

int g_vectorBitsLimit = 512;

}  // namespace

void LimitVectorWidth(int bits) { g_vectorBitsLimit = bits; }

void MultiplySymmetricBand(const BandMatrix& band, const double* x, double* y, int n, int w) {
  // Bands narrower than a vector gain nothing from it.
  if (n >= 1 && w >= 8 && g_vectorBitsLimit >= 512 && HasAvx512())
    MultiplySymmetricBandAvx512(band, x, y, n, w);
  else if (n >= 1 && w >= 8 && g_vectorBitsLimit >= 256 && HasAvx2())
    MultiplySymmetricBandAvx2(band, x, y, n, w);
  else
    MultiplySymmetricBandBaseline(band, x, y, n, w);
}

void SolveBandGauss(BandMatrix& band, std::vector<double>& b, int n, int w) {
  if (n < 1) return;
  for (int i = 1; i <= n - 1; ++i) {
    const int last = std::min(i + w - 1, n);
    const double* rowI = band.Row(i);
    CheckPivot(rowI[0]);
    for (int k = i + 1; k <= last; ++k) {
      const double t = rowI[k - i] / rowI[0];
      b[k] = b[k] - t * b[i];
      double* rowK = band.Row(k);
      // Band(k, l - k + 1) -= Band(i, l - i + 1) * t for l = k..last
      const double* src = rowI + (k - i);
      const int count = last - k + 1;
      for (int l = 0; l < count; ++l) rowK[l] = rowK[l] - src[l] * t;
    }
  }
  CheckPivot(band(n, 1));
  b[n] = b[n] / band(n, 1);
  for (int i = n - 1; i >= 1; --i) {
    const double* rowI = band.Row(i);
    const int last = std::min(n, i + w - 1);
    for (int k = i + 1; k <= last; ++k) b[i] = b[i] - rowI[k - i] * b[k];
    b[i] = b[i] / rowI[0];
  }
}

void EliminateBandGauss(BandMatrix& band, BandMatrix& multiplier, int n, int w) {
  if (multiplier.rows() != n || multiplier.width() != std::max(w, 1)) multiplier.Resize(n, w);
  if (n < 1) return;
  for (int i = 1; i <= n - 1; ++i) {
    const int last = std::min(i + w - 1, n);
    const double* rowI = band.Row(i);
    double* mult = multiplier.Row(i);
    CheckPivot(rowI[0]);
    for (int k = i + 1; k <= last; ++k) {
      const double t = rowI[k - i] / rowI[0];
      mult[k - i] = t;
      double* rowK = band.Row(k);
      const double* src = rowI + (k - i);
      const int count = last - k + 1;
      for (int l = 0; l < count; ++l) rowK[l] = rowK[l] - src[l] * t;
    }
  }
  CheckPivot(band(n, 1));
}

// Clones for wider vectors, chosen when the program starts: the row updates of the
// forward pass take a vector of entries at a time, each entry's operations unchanged.
#define VARDELO_WIDE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

VARDELO_WIDE_CLONES void SolveEliminatedBandGauss(const BandMatrix& band, const BandMatrix& multiplier,
                                                  std::vector<double>& b, int n, int w) {
  if (n < 1) return;
  for (int i = 1; i <= n - 1; ++i) {
    const int last = std::min(i + w - 1, n);
    const double* mult = multiplier.Row(i);
    const double bi = b[i];
    for (int k = i + 1; k <= last; ++k) b[k] = b[k] - mult[k - i] * bi;
  }
  b[n] = b[n] / band(n, 1);
  for (int i = n - 1; i >= 1; --i) {
    const double* rowI = band.Row(i);
    const int last = std::min(n, i + w - 1);
    double bi = b[i];
    for (int k = i + 1; k <= last; ++k) bi = bi - rowI[k - i] * b[k];
    b[i] = bi / rowI[0];
  }
}

void DecomposeLDL(BandMatrix& band, std::vector<double>& dinv, int n, int w) {
  if (n < 1) return;
  CheckPivot(band(1, 1));
  dinv[1] = 1.0 / band(1, 1);
  // Column i of U, gathered: col[k] = Band(k, i - k + 1) for k in i - w + 1 .. i - 1.
  std::vector<double> col(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 2; i <= n; ++i) {
    const int first = std::max(1, i - w + 1);
    for (int k = first; k <= i - 1; ++k) col[k] = band(k, i - k + 1);
    // Reduce: column j of U is finished for every j < i.
    for (int j = std::max(2, first); j <= i - 1; ++j) {
      double g = col[j];
      for (int k = first; k <= j - 1; ++k) g = g - col[k] * band(k, j - k + 1);
      col[j] = g;
    }
    double s = 0.0;
    for (int j = first; j <= i - 1; ++j) {
      const double g = col[j];
      const double u = g * dinv[j];
      band(j, i - j + 1) = u;
      s = s + g * u;
    }
    const double d = band(i, 1) - s;
    CheckPivot(d);
    dinv[i] = 1.0 / d;
    band(i, 1) = d;
  }
}

VARDELO_WIDE_CLONES void SolveLDL(const BandMatrix& band, std::vector<double>& b, const std::vector<double>& dinv,
                                  int n, int w) {
  if (n < 1) return;
  // U^T y = b, row by row of U: b(j) is final once the rows above it have been taken, and
  // each b(i) receives its terms from the rows j < i in their order, as the sum over j states.
  for (int j = 1; j <= n - 1; ++j) {
    const double* rowJ = band.Row(j);
    const double bj = b[j];
    const int last = std::min(n, j + w - 1);
    for (int i = j + 1; i <= last; ++i) b[i] = b[i] - rowJ[i - j] * bj;
  }
  for (int i = 1; i <= n; ++i) b[i] = dinv[i] * b[i];
  for (int m = n; m >= 2; --m) {
    const double bm = b[m];
    if (bm == 0.0) continue;
    for (int l = std::max(1, m - w + 1); l <= m - 1; ++l) b[l] = b[l] - bm * band(l, m - l + 1);
  }
}

}  // namespace heat
