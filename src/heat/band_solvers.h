#pragma once
// Band storage of a symmetric matrix and the two direct solvers that work on it in place.
//
// Band(i, j), i = 1..n, j = 1..w, holds a(i, i + j - 1): the diagonal and w - 1 entries to
// its right. Only the upper triangle is stored; a(k, i) for k > i is a(i, k).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace heat {

// The terms of a symmetric band product that can change it: row i's non-zero entries in
// the order its sum takes them (see MultiplySymmetricBand), as column and value.
struct BandProductTerms {
  std::vector<int> start;  // row i's terms at start(i) .. start(i + 1) - 1 (i = 1..n)
  std::vector<int> column;
  std::vector<double> value;
  int n = -1, w = -1;
};

class BandMatrix {
 public:
  // Counts the changes: equal counts of one matrix mean unchanged entries (taking another
  // matrix's entries counts as a change too).
  std::uint64_t changes() const { return changes_.count; }

  // Rows 1..n, offsets 1..w, all zero.
  void Resize(int n, int w) {
    Touch();
    n_ = n < 0 ? 0 : n;
    w_ = w < 1 ? 1 : w;
    data_.assign(static_cast<std::size_t>(n_) * static_cast<std::size_t>(w_), 0.0);
  }
  // Room for `rows` rows of width w, so that growing to them later keeps the storage.
  void Reserve(int rows, int w) {
    data_.reserve(static_cast<std::size_t>(rows < 0 ? 0 : rows) * static_cast<std::size_t>(w < 1 ? 1 : w));
  }
  void Clear() {
    Touch();
    std::fill(data_.begin(), data_.end(), 0.0);
  }
  int rows() const { return n_; }
  int width() const { return w_; }
  // The non-const accessors count as changes: a reference or pointer they give must not be
  // written through once the matrix has been read by a product.
  double& operator()(int i, int j) {
    Touch();
    return data_[Index(i, j)];
  }
  double operator()(int i, int j) const { return data_[Index(i, j)]; }
  // Row i as a pointer to its offset 1 (Row(i)[j - 1] = Band(i, j)).
  double* Row(int i) {
    Touch();
    return data_.data() + Index(i, 1);
  }
  const double* Row(int i) const { return data_.data() + Index(i, 1); }
  std::vector<double>& values() {
    Touch();
    return data_;
  }
  const std::vector<double>& values() const { return data_; }

  // The product's terms of rows 1..n with offsets 1..w, gathered again after any change
  // (kept inside the matrix, like Columns: one thread at a time may use them).
  const BandProductTerms& ProductTerms(int n, int w) const;
  // The band by columns: Columns(n, w)[(m - 1) * w + k] = Band(m - w + 1 + k, w - k), the
  // entry of row m - w + 1 + k in column m (k = 0..w - 2; 0 above row 1), gathered again
  // after any change, for solves that go through the matrix column by column.
  const std::vector<double>& Columns(int n, int w) const;
  // Extents(n, w)[i] = the offset of row i's last non-zero entry among offsets 1..w (0 for
  // a row of zeros), gathered again after any change.
  const std::vector<int>& Extents(int n, int w) const;

 private:
  std::size_t Index(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(j - 1);
  }
  std::vector<double> data_;
  int n_ = 0;
  int w_ = 1;
  void Touch() {
    termsStale_ = columnsStale_ = extentsStale_ = true;
    ++changes_.count;
  }
  struct ChangeCount {
    std::uint64_t count = 0;
    ChangeCount() = default;
    ChangeCount(const ChangeCount&) = default;
    ChangeCount& operator=(const ChangeCount&) {
      ++count;
      return *this;
    }
  };
  ChangeCount changes_;
  mutable BandProductTerms terms_;
  mutable std::vector<double> columns_;
  mutable int columnsN_ = -1, columnsW_ = -1;
  mutable std::vector<int> extents_;
  mutable int extentsN_ = -1, extentsW_ = -1;
  mutable bool termsStale_ = true, columnsStale_ = true, extentsStale_ = true;
};

// y(i) = sum over j of a(i, j) x(j), i = 1..n (x and y indexed 1..n, apart). Each y(i) is
// summed in the order the row reads in full: the diagonal and the upper part from left to
// right, then the lower part from the nearest row above up to the farthest. While x is
// finite the terms of zero entries are left out, which changes no sum (see
// BandMatrix::ProductTerms); with an infinite or undefined x every term counts.
void MultiplySymmetricBand(const BandMatrix& band, const double* x, double* y, int n, int w);

// Vectors are indexed 1..n (index 0 unused). A zero pivot raises platform error 11
// (division by zero) instead of dividing by it.

// Gaussian elimination without pivoting; b holds the right-hand side on entry and the
// solution on return; band is left eliminated.
void SolveBandGauss(BandMatrix& band, std::vector<double>& b, int n, int w);

// The same elimination split in two, for a matrix solved with many right-hand sides: the
// band is eliminated once, keeping the multipliers; each solve repeats on b exactly the
// operations SolveBandGauss does.
void EliminateBandGauss(BandMatrix& band, BandMatrix& multiplier, int n, int w);
//
// Given product terms (BandMatrix::ProductTerms of n rows), the solve also forms y = B x of
// MultiplySymmetricBand for the solution x, row by row as the rows it reads are solved:
// the chain of the back-substitution leaves the processor room for that work. Returns
// whether y was formed, which it is when every x(i) is finite (y is then exactly the
// product of those terms).
bool SolveEliminatedBandGauss(const BandMatrix& band, const BandMatrix& multiplier, std::vector<double>& b, int n,
                              int w, const BandProductTerms* product = nullptr, double* y = nullptr);

// Root-free Cholesky a = U^T D U: band receives U above the diagonal and D on it,
// dinv(i) = 1 / d(i).
void DecomposeLDL(BandMatrix& band, std::vector<double>& dinv, int n, int w);
void SolveLDL(const BandMatrix& band, std::vector<double>& b, const std::vector<double>& dinv, int n, int w);

}  // namespace heat
