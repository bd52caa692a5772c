#include "heat/band_solvers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/errors.h"
#include "platform/vector_units.h"

// Every sum and product rounds as written, whatever flags the file is built with: the
// solutions must not change with the processor or the build (no fused multiply-adds).
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace heat {

namespace {

void CheckPivot(double pivot) {
  if (pivot == 0.0) platform::Raise(platform::kErrDivisionByZero);
}

// The rows are taken from the last to the first. Row r finishes y(r)'s diagonal and upper
// part, which no row below it has touched, and then adds its entries right of the diagonal
// to the lower parts of y(r + 1 ..), each of which has its upper part already and receives
// its lower terms from the rows above it nearest first, as the sum is stated.
void MultiplyEveryTerm(const BandMatrix& band, const double* x, double* y, int n, int w) {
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

}  // namespace

// A term of a zero entry leaves its sum unchanged when x is finite: the product is a zero,
// and no partial sum is ever -0 (each starts from +0, and a sum is -0 only when both its
// operands are), so adding a zero of either sign gives the sum back to the bit.
const BandProductTerms& BandMatrix::ProductTerms(int n, int w) const {
  BandProductTerms& t = terms_;
  if (!termsStale_ && t.n == n && t.w == w) return t;
  t.n = n;
  t.w = w;
  t.start.assign(static_cast<std::size_t>(n) + 2, 0);
  t.column.clear();
  t.value.clear();
  const BandMatrix& band = *this;
  for (int i = 1; i <= n; ++i) {
    t.start[i] = static_cast<int>(t.column.size());
    const double* b = band.Row(i);
    const int upper = std::min(w, n - i + 1);
    for (int j = 0; j < upper; ++j)
      if (b[j] != 0.0) {
        t.column.push_back(i + j);
        t.value.push_back(b[j]);
      }
    for (int r = i - 1; r >= std::max(1, i - w + 1); --r) {
      const double a = band.Row(r)[i - r];
      if (a != 0.0) {
        t.column.push_back(r);
        t.value.push_back(a);
      }
    }
  }
  t.start[n + 1] = static_cast<int>(t.column.size());
  termsStale_ = false;
  return t;
}

const std::vector<double>& BandMatrix::Columns(int n, int w) const {
  if (!columnsStale_ && columnsN_ == n && columnsW_ == w) return columns_;
  columns_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(w), 0.0);
  for (int m = 1; m <= n; ++m) {
    double* column = columns_.data() + static_cast<std::size_t>(m - 1) * static_cast<std::size_t>(w);
    for (int l = std::max(1, m - w + 1); l <= m - 1; ++l) column[l - (m - w + 1)] = (*this)(l, m - l + 1);
  }
  columnsN_ = n;
  columnsW_ = w;
  columnsStale_ = false;
  return columns_;
}

const std::vector<int>& BandMatrix::Extents(int n, int w) const {
  if (!extentsStale_ && extentsN_ == n && extentsW_ == w) return extents_;
  extents_.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const double* row = Row(i);
    int j = std::min(w, n - i + 1);
    while (j > 0 && row[j - 1] == 0.0) --j;
    extents_[i] = j;
  }
  extentsN_ = n;
  extentsW_ = w;
  extentsStale_ = false;
  return extents_;
}

void MultiplySymmetricBand(const BandMatrix& band, const double* x, double* y, int n, int w) {
  bool finite = true;
  for (int i = 1; i <= n; ++i) finite = finite && std::isfinite(x[i]);
  if (finite && n >= 1) {
    const BandProductTerms& t = band.ProductTerms(n, w);
    const int* column = t.column.data();
    const double* value = t.value.data();
    for (int i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (int e = t.start[i]; e < t.start[i + 1]; ++e) sum = sum + value[e] * x[column[e]];
      y[i] = sum;
    }
    return;
  }
  // A term of a zero entry and an infinite or undefined x is not a zero: every term counts.
  MultiplyEveryTerm(band, x, y, n, w);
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

namespace {

// Compiled for each vector unit: the row updates of the forward pass take a vector of
// entries at a time, each entry's operations unchanged.
struct SolveEliminatedBandGaussBody {
  template <platform::VectorUnit>
  [[gnu::always_inline]] static bool Run(const BandMatrix& band, const BandMatrix& multiplier, std::vector<double>& b,
                                         int n, int w, const BandProductTerms* product, double* y) {
    if (n < 1) return false;
    for (int i = 1; i <= n - 1; ++i) {
      const int last = std::min(i + w - 1, n);
      const double* mult = multiplier.Row(i);
      const double bi = b[i];
      for (int k = i + 1; k <= last; ++k) b[k] = b[k] - mult[k - i] * bi;
    }
    // The back-substitution is one chain of dependent subtractions, so its time is the
    // number of terms: a row's terms past its last non-zero entry are left out while they
    // cannot change the sum. Such a term is a zero of either sign when every b(k) is finite,
    // and subtracting a zero gives any sum but -0 back to the bit (-0 - -0 is +0).
    const std::vector<int>& extents = band.Extents(n, w);
    // Row r of the product reads x(r - reach .. r + reach): it is formed once x(r - reach)
    // is solved, each sum in the order MultiplySymmetricBand takes it.
    const bool forming = product != nullptr && y != nullptr && product->n == n;
    const int reach = forming ? product->w - 1 : 0;
    const double* x = b.data();
    auto productRow = [&](int r) {
      double sum = 0.0;
      for (int e = product->start[r]; e < product->start[r + 1]; ++e)
        sum = sum + product->value[e] * x[product->column[e]];
      y[r] = sum;
    };
    b[n] = b[n] / band(n, 1);
    bool finite = std::isfinite(b[n]);
    if (forming && finite && reach == 0) productRow(n);
    for (int i = n - 1; i >= 1; --i) {
      const double* rowI = band.Row(i);
      const int last = std::min(n, i + w - 1);
      const int kept = std::min(last, i + extents[i] - 1);
      double bi = b[i];
      for (int k = i + 1; k <= kept; ++k) bi = bi - rowI[k - i] * b[k];
      if (kept < last && !(finite && bi != 0.0))
        for (int k = kept + 1; k <= last; ++k) bi = bi - rowI[k - i] * b[k];
      b[i] = bi / rowI[0];
      finite = finite && std::isfinite(b[i]);
      if (forming && finite && i + reach <= n) productRow(i + reach);
    }
    if (!forming || !finite) return false;
    for (int r = std::min(n, reach); r >= 1; --r) productRow(r);
    return true;
  }
};

}  // namespace

bool SolveEliminatedBandGauss(const BandMatrix& band, const BandMatrix& multiplier, std::vector<double>& b, int n,
                              int w, const BandProductTerms* product, double* y) {
  return platform::RunOnActiveUnit<SolveEliminatedBandGaussBody>(band, multiplier, b, n, w, product, y);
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

namespace {

struct SolveLDLBody {
  template <platform::VectorUnit>
  [[gnu::always_inline]] static void Run(const BandMatrix& band, std::vector<double>& b,
                                         const std::vector<double>& dinv, int n, int w) {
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
    // U x = z column by column from the last, each column read contiguously from the band's
    // column copy (made once per factorisation): the same subtractions in the same order.
    const std::vector<double>& columns = band.Columns(n, w);
    for (int m = n; m >= 2; --m) {
      const double bm = b[m];
      if (bm == 0.0) continue;
      const double* column = columns.data() + static_cast<std::size_t>(m - 1) * static_cast<std::size_t>(w);
      const int first = m - w + 1;
      for (int l = std::max(1, first); l <= m - 1; ++l) b[l] = b[l] - bm * column[l - first];
    }
  }
};

}  // namespace

void SolveLDL(const BandMatrix& band, std::vector<double>& b, const std::vector<double>& dinv, int n, int w) {
  platform::RunOnActiveUnit<SolveLDLBody>(band, b, dinv, n, w);
}

}  // namespace heat
