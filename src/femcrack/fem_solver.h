#pragma once
// The numerical kernel of the FEM crack-width run: the banded symmetric system and its
// Gauss solver, the small dense matrix routines, and the element routines of the
// quadrilateral (four constant-strain triangles), the rebar bar and the crack joint.
//
// Everything computes in single precision, operation by operation in a fixed order, so a
// run gives the same numbers every time (the build must not contract a*b+c into one
// rounding). Arrays are addressed from 1; index 0 exists and is never used.
//
// Numerical failures (a zero pivot, a zero-area triangle, a zero-length bar, a Poisson's
// ratio that zeroes a denominator, a result that overflows) raise FEMRunError naming the
// equation or the element; the run closes its files and shows it in a "計算エラ－" box.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/arrays.h"
#include "model/errorbox.h"

namespace femcrack {

inline constexpr const char* kFEMNumericErrorTitle = "計算エラ－";

// A failure that ends the FEM run in an orderly way: the run closes its files and the
// progress window, then shows what() in a box titled title().
class FEMRunError : public model::RunStop {
 public:
  explicit FEMRunError(const std::string& message, std::string title = kFEMNumericErrorTitle, int equation = 0,
                       int element = 0)
      : RunStop(message, std::move(title)), equation_(equation), element_(element) {}
  int equation() const noexcept { return equation_; }  // the failing equation, 0 if none
  int element() const noexcept { return element_; }    // the failing element, 0 if none

 private:
  int equation_;
  int element_;
};

// "方程式 7（計算節点 4 のＸ方向）": equation eq belongs to computational node (eq + 1) / 2,
// odd equations are x, even ones y.
std::string DescribeEquation(int equation);

// ---------------------------------------------------------------------------------------
// Band storage

// BandMatrix(j, i): band column j = 1..NB of equation i = 1..N, the entry of row i and
// column i + j - 1 of the symmetric matrix (column 1 is the diagonal). The band row of one
// equation is contiguous (Row(i)[j] == (j, i)), so the elimination streams whole rows.
class BandMatrix {
 public:
  BandMatrix() = default;
  BandMatrix(int bandColumns, int equations) { ReDim(bandColumns, equations); }
  // Room for band columns 1..bandColumns and equations 1..equations, all zero.
  void ReDim(int bandColumns, int equations);
  // Every entry to zero (the run clears the band before each assembly).
  void Clear();
  // The rows of equations from..Equations() to zero (those assembled again after a crack).
  void ClearFrom(int from);
  int BandColumns() const { return columns_; }
  int Equations() const { return equations_; }
  // Checked access; an index outside the allocation raises "index out of range" (9).
  float& operator()(int j, int i) { return data_[Check(j, i)]; }
  float operator()(int j, int i) const { return data_[Check(j, i)]; }
  // Unchecked: Row(i)[j] is (j, i) for j = 0..BandColumns().
  float* Row(int i) { return data_.data() + static_cast<std::size_t>(i) * stride_; }
  const float* Row(int i) const { return data_.data() + static_cast<std::size_t>(i) * stride_; }

 private:
  std::size_t Check(int j, int i) const;
  std::vector<float> data_;
  std::size_t stride_ = 0;  // BandColumns() + 1
  int columns_ = 0;
  int equations_ = 0;
};

// The load vector, indices 1..N; the solvers replace it by the solution.
using RightHandSide = model::Array1<float>;

// The equation bar of the progress window (third row, "Equation"). The value reaches the
// window at most about every 30 ms, and always when it is the first after SetMaximum.
class ProgressBar2 {
 public:
  void SetMaximum(int maximum);
  void SetValue(int value);

 private:
  std::chrono::steady_clock::time_point last_{};
  bool pending_first_ = true;
};

// Solves the band system K u = f in place: Gauss elimination without pivoting on the upper
// half band, rows 1..N in turn, then back substitution. On return rhs(1..N) holds u and
// band holds the elimination factors. NB is the widest band column in use (NB <= the
// band's allocation). Drives the equation bar. A zero (or non-finite) pivot and a
// non-finite solution raise FEMRunError naming the equation.
void SolveBandEquations(int NB, int N, BandMatrix& band, RightHandSide& rhs);

// The same solve split in two, for a matrix reused with new loads: EliminateBandEquations
// leaves band as SolveBandEquations leaves it and keeps each pivot row's entries as they
// were before the division in `multipliers` (same shape); SolveEliminatedBandEquations then
// repeats on rhs exactly the operations of SolveBandEquations, so one elimination followed
// by any number of solves gives, bit for bit, what the single call gives each time.
// Only the elimination drives the equation bar.
//
// firstChanged > 1 eliminates again a matrix whose rows above firstChanged are those of the
// matrix last eliminated in band and multipliers: those rows keep their factors, the rows
// from firstChanged on must hold the matrix afresh, and the result is, bit for bit, that of
// a whole elimination. firstChanged = N + 1 leaves everything as it is.
void EliminateBandEquations(int NB, int N, BandMatrix& band, BandMatrix& multipliers, int firstChanged = 1);
void SolveEliminatedBandEquations(int NB, int N, const BandMatrix& band, const BandMatrix& multipliers,
                                  RightHandSide& rhs);

// The elimination and the solve run the bodies of platform::ActiveVectorUnit(); each
// unit gives the same bits.

// ---------------------------------------------------------------------------------------
// Dense routines on 1-based arrays (index 0 untouched). A size below 1 does nothing.
// Sums of products run over k ascending, rounded to single precision after each addition.
// The products must not write into one of their operands (raises "invalid call", 5).

using Matrix = model::Array2<float>;
using Vector = model::Array1<float>;

void AddMatrices(Matrix& P, const Matrix& A, const Matrix& B, int m, int n);              // P = A + B
void AddVectors(Vector& p, const Vector& a, const Vector& b, int n);                      // p = a + b
void MultiplyMatrices(Matrix& P, const Matrix& A, const Matrix& B, int l, int m, int n);  // P(l×n) = A(l×m)·B(m×n)
void MultiplyTransposed(Matrix& P, const Matrix& A, const Matrix& B, int l, int m, int n);  // P(l×n) = Aᵀ·B, A m×l
void TransposedTimesVector(Vector& y, const Matrix& A, const Vector& x, int n, int m);      // y(n) = Aᵀ·x, A m×n
void MatrixTimesVector(Vector& y, const Matrix& A, const Vector& x, int n, int m);          // y(n) = A·x, A n×m
void ScaleMatrix(Matrix& P, float s, const Matrix& A, int m, int n);                        // P = s·A
void ScaleVector(Vector& y, float s, const Vector& x, int n);                               // y = s·x
void ClearMatrix(Matrix& A, int m, int n);
void ClearVector(Vector& x, int n);
void ClearIntegerVector(model::Array1<int16_t>& x, int n);
void ClearIntegerMatrix(model::Array2<int16_t>& A, int m, int n);

// ---------------------------------------------------------------------------------------
// Elements

// What an element routine fills: stiffness (8×8, symmetric), stress matrix (3×8: rows
// σx, σy, τxy), equivalent nodal load (8) and the stress of the free thermal strain (3).
// Element degree 2a - 1 is x and 2a is y of node slot a.
struct ElementWorkSet {
  ElementWorkSet();
  void Clear();                 // all four arrays to zero
  Matrix ElementStiffness;      // (1..8, 1..8)
  Matrix ElementWorkMatrix;     // (1..3, 1..8)
  Vector ElementLoad;           // (1..8)
  Vector ElementThermalStress;  // (1..3)
};

// The run's tables the element routines read; the run points these at its own arrays.
// Units: centimetres, N/mm², °C.
struct ElementInputs {
  const model::Array2<int16_t>* CrackElementTable = nullptr;  // (element, 1..10): kind, nodes 2..5, material 10
  const model::Array1<double>* NodeX = nullptr;               // (geometric node)
  const model::Array1<double>* NodeY = nullptr;
  const model::Array2<float>* StepYoungModulus = nullptr;    // (step, material)
  const model::Array1<float>* MaterialPoisson = nullptr;     // (material)
  const model::Array1<float>* MaterialExpansion = nullptr;   // (material), per °C
  const model::Array1<float>* MaterialSection = nullptr;     // (material): depth (cm) or bar area (cm²)
  const model::Array2<float>* CrackTempIncrement = nullptr;  // (element, step)
  const model::Array2<float>* InitialStress = nullptr;       // (element, 1..3)
  const model::Array1<int16_t>* JointCrackFlag = nullptr;    // (element): nonzero once cracked
};

inline constexpr float kJointIntactStiffness = 1.0e9f;
inline constexpr float kJointCrackedStiffness = 1.0f;

// Quadrilateral `element` at `step`: the mean of its two splits into triangles (1-2-3, 1-3-4
// and 4-1-2, 4-2-3) for stiffness and load, the plain mean of the four triangles' stress
// matrices and thermal stresses. planeStressFlag 1 is plane stress, any other value plane
// strain. Overwrites the whole work set.
void CalcQuadElement(const ElementInputs& in, int element, int step, int planeStressFlag, ElementWorkSet& w);

// One triangle (1..4 of the table above) of the quadrilateral, in the quadrilateral's
// degree numbering; overwrites `w`. The strain matrix is divided by the signed doubled area
// and the volume is |A|·t, so corners running clockwise give the same stresses and loads as
// counter-clockwise ones. A zero doubled area raises FEMRunError naming the element.
void CalcTriangleElement(const ElementInputs& in, int triangle, int element, int step, int planeStressFlag,
                         ElementWorkSet& w);

// Rebar bar: axial stiffness A·E/L along the bar in degrees 1..4, stress matrix row 1
// (E/L)(−λ, −μ, λ, μ), thermal stress E·α·ΔT, load A·(E·α·ΔT − σ₀)·(−λ, −μ, λ, μ). The
// plane flag is ignored. Overwrites the whole work set; a zero length raises FEMRunError.
void CalcBarElement(const ElementInputs& in, int element, int step, ElementWorkSet& w);

// Crack joint: an x and a y spring of 1e9 between its two nodes, 1.0 once JointCrackFlag
// is set. Overwrites stiffness and stress matrix only (rows 1, 2 = the spring forces).
void CalcJointElement(const ElementInputs& in, int element, ElementWorkSet& w);

}  // namespace femcrack
