#include "heat/iccg.h"

#include <algorithm>
#include <cmath>

#include "heat/heat_engine.h"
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

void ConvertBandToCSR(const BandMatrix& band, std::vector<double>& values, std::vector<int>& rowStart,
                      std::vector<int>& columns, int n, int& count, int w) {
  int total = 0;
  for (int i = 1; i <= n; ++i) {
    const double* row = band.Row(i);
    for (int j = 0; j < w; ++j) total += row[j] != 0.0;
  }
  count = total;
  values.assign(static_cast<std::size_t>(count) + 1, 0.0);
  columns.assign(static_cast<std::size_t>(count) + 1, 0);
  rowStart.assign(static_cast<std::size_t>(n) + 2, 0);
  int t = 0;
  for (int i = 1; i <= n; ++i) {
    rowStart[i] = t + 1;
    for (int k = 1; k <= w; ++k) {
      const int m = i - w + k;
      if (m < 1) continue;
      const double a = band(m, w - k + 1);  // a(m, i) = a(i, m)
      if (a != 0.0) {
        ++t;
        values[t] = a;
        columns[t] = m;
      }
    }
  }
  rowStart[n + 1] = t + 1;
}

int FindCSREntry(const std::vector<int>& rowStart, const std::vector<int>& columns, int row, int column) {
  for (int pos = rowStart[row]; pos < rowStart[row + 1]; ++pos) {
    if (columns[pos] == column) return pos;
    if (columns[pos] > column) return 0;
  }
  return 0;
}

void PrepareICCG(std::vector<double>& values, const std::vector<int>& rowStart, const std::vector<int>& columns, int n,
                 int w, IcFactor& factor) {
  factor.Scale.assign(static_cast<std::size_t>(n) + 1, 0.0);
  factor.FactorValue.assign(values.size(), 0.0);
  factor.FactorInversePivot.assign(static_cast<std::size_t>(n) + 1, 0.0);
  factor.zeroPivot = false;
  std::vector<double>& s = factor.Scale;
  for (int i = 1; i <= n; ++i) {
    const int diag = rowStart[i + 1] - 1;
    const double d = values[diag];
    if (!(d > 0.0)) platform::Raise(d == 0.0 ? platform::kErrDivisionByZero : platform::kErrInvalidCall);
    s[i] = 1.0 / std::sqrt(d);
    values[diag] = 1.0;
  }
  for (int i = 1; i <= n; ++i) {
    const int diag = rowStart[i + 1] - 1;
    for (int pos = rowStart[i]; pos < diag; ++pos) values[pos] = s[i] * values[pos] * s[columns[pos]];
  }

  std::vector<double>& L = factor.FactorValue;
  std::vector<double>& inv = factor.FactorInversePivot;
  for (int i = 1; i <= n; ++i) {
    const int startI = rowStart[i];
    const int diagI = rowStart[i + 1] - 1;
    double sigma = 0.0;
    for (int pos = startI; pos < diagI; ++pos) sigma = sigma + L[pos] * L[pos] * inv[columns[pos]];
    L[diagI] = values[diagI] - sigma;
    if (L[diagI] != 0.0) {
      inv[i] = 1.0 / L[diagI];
    } else {
      factor.zeroPivot = true;
    }
    const int lastRow = std::min(i + w - 1, n);
    for (int j = i + 1; j <= lastRow; ++j) {
      const int position = FindCSREntry(rowStart, columns, j, i);
      if (position < 1 || values[position] == 0.0) continue;
      double l = values[position];
      // Merge of the columns m < i stored in both rows.
      int a = startI, b = rowStart[j];
      while (a < diagI && b < position) {
        const int ca = columns[a], cb = columns[b];
        if (ca == cb) {
          l = l - inv[ca] * L[a] * L[b];
          ++a;
          ++b;
        } else if (ca < cb) {
          ++a;
        } else {
          ++b;
        }
      }
      L[position] = l;
    }
  }
}

namespace {

// The bodies of the preconditioner and the iteration, compiled for each vector unit; each
// entry's operations and every sum's order are those of the plain code.
struct ApplyICPreconditionerBody {
  template <platform::VectorUnit>
  [[gnu::always_inline]] static void Run(int n, const std::vector<int>& rowStart, const std::vector<int>& columns,
                                         const IcFactor& factor, const std::vector<double>& r, std::vector<double>& z) {
    const std::vector<double>& L = factor.FactorValue;
    const std::vector<double>& inv = factor.FactorInversePivot;
    // Both passes are chains from row to row through the neighbouring entry: its term, last
    // in the row's order, takes the neighbour's value from a register instead of memory.
    auto neighbourLast = [&](int row, int diag) { return diag > rowStart[row] && columns[diag - 1] == row - 1; };
    double previous = 0.0;  // z(j - 1) once its row is done
    for (int j = 1; j <= n; ++j) {
      const int diag = rowStart[j + 1] - 1;
      const bool neighbour = neighbourLast(j, diag);
      const int end = neighbour ? diag - 1 : diag;
      double zj = r[j];
      for (int pos = rowStart[j]; pos < end; ++pos) zj = zj - L[pos] * z[columns[pos]];
      if (neighbour) zj = zj - L[end] * previous;
      previous = zj / L[diag];
      z[j] = previous;
    }
    for (int j = 1; j <= n; ++j) z[j] = z[j] / inv[j];
    double carried = 0.0;  // z(l) with every row below it applied, when the row below has it last
    bool haveCarried = false;
    for (int l = n; l >= 1; --l) {
      const int diag = rowStart[l + 1] - 1;
      const double zl = (haveCarried ? carried : z[l]) / L[diag];
      z[l] = zl;
      const bool neighbour = neighbourLast(l, diag);
      const int end = neighbour ? diag - 1 : diag;
      for (int pos = rowStart[l]; pos < end; ++pos) z[columns[pos]] = z[columns[pos]] - L[pos] * zl;
      haveCarried = neighbour;
      if (neighbour) carried = z[l - 1] - L[end] * zl;
    }
  }
};

double Dot(const std::vector<double>& a, const std::vector<double>& b, int n) {
  double s = 0.0;
  for (int i = 1; i <= n; ++i) s = s + a[i] * b[i];
  return s;
}

struct SolvePreparedICCGBody {
  template <platform::VectorUnit unit>
  [[gnu::always_inline]] static bool Run(const std::vector<double>& values, const std::vector<int>& rowStart,
                                         const std::vector<int>& columns, int n, IcFactor& factor,
                                         std::vector<double>& x) {
    const std::vector<double>& s = factor.Scale;
    factor.iterations = 0;
    if (n < 1) return true;
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    std::vector<double>& r = factor.r;
    std::vector<double>& p = factor.p;
    std::vector<double>& q = factor.q;
    std::vector<double>& z = factor.z;
    r.assign(size, 0.0);
    p.assign(size, 0.0);
    q.assign(size, 0.0);
    z.assign(size, 0.0);

    for (int i = 1; i <= n; ++i) x[i] = s[i] * x[i];
    const double norm = std::sqrt(Dot(x, x, n));
    if (norm == 0.0) {
      for (int i = 1; i <= n; ++i) x[i] = 0.0;
      return true;
    }
    const double tolerance = 1e-6 * norm;
    for (int i = 1; i <= n; ++i) {
      r[i] = x[i];
      x[i] = 0.0;
    }
    platform::RunBody<unit, ApplyICPreconditionerBody>(n, rowStart, columns, factor, r, z);
    // Each dot product is summed in index order as before; the ones that can ride along a
    // loop that produces their operands are formed there, so that their chains of additions
    // overlap other work: (p, r) for the next iteration with p, (r, r) with r.
    double rho = 0.0;
    for (int i = 1; i <= n; ++i) {
      p[i] = z[i];
      rho = rho + p[i] * r[i];
    }

    const int kmax = std::max(n, 100);
    bool converged = false;
    for (int k = 1; k <= kmax; ++k) {
      factor.iterations = k;
      for (int i = 1; i <= n; ++i) q[i] = 0.0;
      for (int j = 1; j <= n; ++j) {
        const int diag = rowStart[j + 1] - 1;
        const double pj = p[j];
        double qj = q[j];
        for (int pos = rowStart[j]; pos < diag; ++pos) {
          const int m = columns[pos];
          qj = qj + values[pos] * p[m];
          q[m] = q[m] + values[pos] * pj;
        }
        q[j] = qj + values[diag] * pj;
      }
      const double pq = Dot(p, q, n);
      const double alpha = rho / pq;
      double rr = 0.0;
      for (int i = 1; i <= n; ++i) {
        x[i] = x[i] + alpha * p[i];
        r[i] = r[i] - alpha * q[i];
        rr = rr + r[i] * r[i];
      }
      platform::RunBody<unit, ApplyICPreconditionerBody>(n, rowStart, columns, factor, r, z);
      const double beta = -Dot(q, z, n) / pq;
      rho = 0.0;
      for (int i = 1; i <= n; ++i) {
        p[i] = z[i] + beta * p[i];
        rho = rho + p[i] * r[i];
      }
      const double residual = std::sqrt(rr);
      if (!std::isfinite(residual)) break;
      if (residual <= tolerance) {
        converged = true;
        break;
      }
    }
    if (!converged) return false;
    for (int i = 1; i <= n; ++i) x[i] = s[i] * x[i];
    return true;
  }
};

}  // namespace

void ApplyICPreconditioner(int n, const std::vector<int>& rowStart, const std::vector<int>& columns,
                           const IcFactor& factor, const std::vector<double>& r, std::vector<double>& z) {
  platform::RunOnActiveUnit<ApplyICPreconditionerBody>(n, rowStart, columns, factor, r, z);
}

bool SolvePreparedICCG(const std::vector<double>& values, const std::vector<int>& rowStart,
                       const std::vector<int>& columns, int n, IcFactor& factor, std::vector<double>& x) {
  return platform::RunOnActiveUnit<SolvePreparedICCGBody>(values, rowStart, columns, n, factor, x);
}

// The message travels with the failure: the run closes its files and its progress window
// first, and the handler that started it shows the box.
void AbortZeroPivot() { throw HeatRunError(kZeroPivotMessage, kCalcErrorTitle); }

void AbortNotConverged() { throw HeatRunError(kNotConvergedMessage, kCalcErrorTitle); }

void SolveICCG(std::vector<double>& values, std::vector<double>& x, const std::vector<int>& rowStart,
               const std::vector<int>& columns, int n, int /*count*/, int w, IcFactor& factor) {
  PrepareICCG(values, rowStart, columns, n, w, factor);
  if (factor.zeroPivot) AbortZeroPivot();
  if (!SolvePreparedICCG(values, rowStart, columns, n, factor, x)) AbortNotConverged();
}

}  // namespace heat
