// The FEM crack-width run: the step loop with its passes, crack propagation by priority,
// and the result files.
#include "femcrack/fem_run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "femcrack/fem_run_input.h"
#include "femcrack/fem_solver.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/recovery.h"
#include "resultfiles/text_writer.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace femcrack {
namespace {

using Clock = std::chrono::steady_clock;

bool g_active = false;
bool g_reuse = true;
FEMRunStatistics g_statistics;
std::string g_message;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What is left of the stiffness of concrete not yet placed: it only keeps the system
// regular, far below what would move the section that stands.
constexpr float kUnplacedStiffness = 1.0e-6f;

constexpr int kStepBarRow = 1;     // "Time Step", prgCalcTime
constexpr int kElementBarRow = 2;  // "Element No.", ProgressBar1

// The run's result files: one set, put in place together when the run ends.
struct RunFiles {
  resultfiles::FileSet set;
  resultfiles::TextWriter *listing = nullptr, *displacements = nullptr, *stresses = nullptr, *widths = nullptr,
                          *echo = nullptr;
  std::string base;
  // Every file of the set, in the order it is put in place.
  static std::vector<std::string> Paths(const std::string& basePath) {
    return {basePath + kFEMListingExt, basePath + kFEMDisplacementsExt, basePath + kFEMElementStressesExt,
            basePath + kFEMCrackWidthsExt, basePath + kFEMInputEchoExt};
  }
  void Open(const std::string& basePath) {
    base = basePath;
    const std::vector<std::string> paths = Paths(base);
    listing = &set.Add(paths[0]);
    displacements = &set.Add(paths[1]);
    stresses = &set.Add(paths[2]);
    widths = &set.Add(paths[3]);
    echo = &set.Add(paths[4]);
  }
  bool opened() const { return listing != nullptr; }
};

// Lets the event loop run and moves the element bar at most about every 30 ms.
class Pacer {
 public:
  explicit Pacer(platform::UserInterface& ui) : ui_(ui) {}
  void Element(int e) {
    const auto now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(30)) return;
    last_ = now;
    ui_.Progress().SetBarValue(kElementBarRow, e);
    ui_.DoEvents();
  }

 private:
  platform::UserInterface& ui_;
  Clock::time_point last_{};
};

class Run {
 public:
  Run(const FEMRunModel& m, RunFiles& files, platform::UserInterface& ui) : m_(m), files_(files), ui_(ui), pacer_(ui) {}

  void Steps();

 private:
  void Setup();
  void CallElement(int e);
  void Assemble(int fromRow);
  void Restrain(int fromRow);
  void SolvePass();
  void StressPass();
  void AccumulateWidths();
  bool CrackPass();
  void WriteCrackingNodes();
  void WriteStepResults();
  int FirstChangedEquation() const;
  // Whether element e, or every quadrilateral at node n, stands at the current step.
  bool Placed(int e) const { return placed_ || !newConcrete_[e]; }
  bool NodePlaced(const FEMRunNode& node) const;

  const FEMRunModel& m_;
  RunFiles& files_;
  platform::UserInterface& ui_;
  Pacer pacer_;

  // The tables the element routines read. They hold the current step only (as step 1), so
  // that the temperature table is one element column, not elements × steps.
  model::Array2<int16_t> elementTable_;
  model::Array1<double> nodeX_, nodeY_;
  model::Array2<float> stepYoung_;
  model::Array1<float> poisson_, expansion_, section_;
  model::Array2<float> temperature_;
  model::Array2<float> initialStress_;
  model::Array1<int16_t> jointCracked_;
  ElementInputs inputs_;
  ElementWorkSet work_;
  // Each element's stress matrix and thermal stress as the assembly of the pass formed them
  // ([24 e + 8 (t - 1) + j - 1] and [3 e + t - 1]): the stress pass would form the same again
  // from the same inputs.
  std::vector<float> stressMatrix_, thermalStress_;
  float displacement_[9] = {};

  BandMatrix band_, multipliers_;
  RightHandSide rhs_;
  int usedBand_ = 0;  // B, the widest band column assembled
  bool factored_ = false;
  bool cracksSinceFactoring_ = false;
  std::array<float, 6> factoredYoung_{};
  std::vector<int16_t> factoredJoints_;  // the joints' crack flags the elimination was made with

  std::vector<float> totalDisplacement_;
  std::vector<float> totalStress_;  // [3 e + t - 1]
  std::vector<float> nodeWidth_;
  std::vector<uint8_t> cracked_;
  std::vector<uint8_t> nextToCrack_;
  std::vector<int> crackingNodes_;
  int step_ = 0;
  // Elements of the new concrete (only with a later placing) and whether it stands.
  std::vector<uint8_t> newConcrete_;
  bool placed_ = true;
  bool factoredPlaced_ = true;
};

void Run::Setup() {
  const int E = m_.elementCount;
  elementTable_.ReDim(E, 10);
  for (int e = 1; e <= E; ++e) {
    const FEMRunElement& el = m_.elements[e];
    elementTable_(e, 1) = static_cast<int16_t>(el.kind);
    for (int a = 1; a <= 4; ++a) {
      elementTable_(e, 1 + a) = static_cast<int16_t>(el.geo[a]);
      elementTable_(e, 5 + a) = static_cast<int16_t>(el.comp[a]);
    }
    elementTable_(e, 10) = static_cast<int16_t>(el.material);
  }
  nodeX_.ReDim(m_.nodeCount);
  nodeY_.ReDim(m_.nodeCount);
  for (int n = 1; n <= m_.nodeCount; ++n) {
    nodeX_(n) = m_.nodes[n].x;
    nodeY_(n) = m_.nodes[n].y;
  }
  stepYoung_.ReDim(1, kFEMMaxMaterials);
  poisson_.ReDim(kFEMMaxMaterials);
  expansion_.ReDim(kFEMMaxMaterials);
  section_.ReDim(kFEMMaxMaterials);
  for (int k = 1; k <= kFEMMaxMaterials; ++k) {
    poisson_(k) = m_.poisson[k];
    expansion_(k) = m_.expansion[k];
    section_(k) = m_.section[k];
  }
  temperature_.ReDim(E, 1);
  initialStress_.ReDim(E, 3);
  jointCracked_.ReDim(E);
  factoredJoints_.assign(static_cast<std::size_t>(E) + 1, 0);
  inputs_.CrackElementTable = &elementTable_;
  inputs_.NodeX = &nodeX_;
  inputs_.NodeY = &nodeY_;
  inputs_.StepYoungModulus = &stepYoung_;
  inputs_.MaterialPoisson = &poisson_;
  inputs_.MaterialExpansion = &expansion_;
  inputs_.MaterialSection = &section_;
  inputs_.CrackTempIncrement = &temperature_;
  inputs_.InitialStress = &initialStress_;
  inputs_.JointCrackFlag = &jointCracked_;

  const int neq = m_.equationCount;
  band_.ReDim(m_.halfBandwidth, neq);
  multipliers_.ReDim(m_.halfBandwidth, neq);
  rhs_.ReDim(neq);
  totalDisplacement_.assign(static_cast<std::size_t>(neq) + 1, 0.0f);
  totalStress_.assign(3 * (static_cast<std::size_t>(E) + 1), 0.0f);
  nodeWidth_.assign(static_cast<std::size_t>(m_.nodeCount) + 1, 0.0f);
  cracked_.assign(static_cast<std::size_t>(m_.nodeCount) + 1, 0);
  for (int n = 1; n <= m_.nodeCount; ++n) cracked_[n] = m_.nodes[n].cracked != 0;
  nextToCrack_.assign(static_cast<std::size_t>(E) + 1, 0);
  stressMatrix_.assign(24 * (static_cast<std::size_t>(E) + 1), 0.0f);
  thermalStress_.assign(3 * (static_cast<std::size_t>(E) + 1), 0.0f);
  if (m_.placingStep > 0) {
    newConcrete_.assign(static_cast<std::size_t>(E) + 1, 0);
    for (int e = 1; e <= E; ++e) newConcrete_[e] = m_.elements[e].material >= 3;
  }
}

bool Run::NodePlaced(const FEMRunNode& node) const {
  if (placed_) return true;
  for (int i = 0; i < node.quadCount; ++i)
    if (!Placed(node.quads[i])) return false;
  return true;
}

void Run::CallElement(int e) {
  work_.Clear();
  switch (m_.elements[e].kind) {
    case 0: CalcQuadElement(inputs_, e, 1, m_.planeFlag, work_); break;
    case 1: CalcBarElement(inputs_, e, 1, work_); break;
    case 2: CalcJointElement(inputs_, e, work_); break;
    default: break;  // no stiffness, load or stress
  }
  if (Placed(e)) return;
  // Not placed yet: no load, no stress, and next to no stiffness, so that its nodes stay in
  // the system without holding the section that stands.
  for (int i = 1; i <= 8; ++i) {
    for (int j = 1; j <= 8; ++j) work_.ElementStiffness(i, j) = work_.ElementStiffness(i, j) * kUnplacedStiffness;
    work_.ElementLoad(i) = 0.0f;
  }
  for (int t = 1; t <= 3; ++t) {
    for (int j = 1; j <= 8; ++j) work_.ElementWorkMatrix(t, j) = 0.0f;
    work_.ElementThermalStress(t) = 0.0f;
  }
}

// The pass's system: the loads always, and the matrix rows from fromRow on (none when
// fromRow is past the last equation); the rows above keep the factors of the elimination.
// The loads are added in the same order either way.
void Run::Assemble(int fromRow) {
  const int neq = m_.equationCount;
  for (int i = 1; i <= neq; ++i) rhs_(i) = 0.0f;
  // The nodal loads act in every pass of an external-load run.
  if (m_.loadFlag == 1)
    for (int i = 1; i <= neq; ++i) rhs_(i) = m_.nodalLoads[i];
  const bool withMatrix = fromRow <= neq;
  if (withMatrix) {
    band_.ClearFrom(fromRow);
    // The widest band column depends on the numbering alone: it stays while rows are kept.
    if (fromRow == 1) usedBand_ = 0;
  }
  ui_.Progress().SetBarMaximum(kElementBarRow, m_.elementCount);
  float* const R = &rhs_(0);
  for (int e = 1; e <= m_.elementCount; ++e) {
    pacer_.Element(e);
    CallElement(e);
    float* const W = &stressMatrix_[24 * static_cast<std::size_t>(e)];
    for (int t = 1; t <= 3; ++t) {
      for (int j = 1; j <= 8; ++j) W[8 * (t - 1) + j - 1] = work_.ElementWorkMatrix(t, j);
      thermalStress_[3 * static_cast<std::size_t>(e) + t - 1] = work_.ElementThermalStress(t);
    }
    const FEMRunElement& el = m_.elements[e];
    const int p = el.Slots();
    for (int a = 1; a <= p; ++a) {
      for (int i = 1; i <= 2; ++i) {
        const int r = 2 * el.comp[a] - 2 + i;
        const int row = 2 * a - 2 + i;
        R[r] = R[r] + work_.ElementLoad(row);
        if (r < fromRow) continue;
        float* const S = band_.Row(r);
        for (int b = 1; b <= p; ++b) {
          for (int j = 1; j <= 2; ++j) {
            const int q = 2 * el.comp[b] - 2 + j;
            const int k = q - r + 1;
            if (k < 1) continue;
            S[k] = S[k] + work_.ElementStiffness(row, 2 * b - 2 + j);
            if (k > usedBand_) usedBand_ = k;
          }
        }
      }
    }
  }
}

// A restrained degree of freedom: its row and column cleared, a unit diagonal, no load
// (in the matrix rows from fromRow on).
void Run::Restrain(int fromRow) {
  const int neq = m_.equationCount;
  const int B = usedBand_;
  for (int h = 1; h <= neq; ++h) {
    if (!m_.dofRestraint[h]) continue;
    for (int j = 2; j <= std::min(B, h); ++j)
      if (h - j + 1 >= fromRow) band_.Row(h - j + 1)[j] = 0.0f;
    if (h >= fromRow) {
      for (int j = 2; j <= std::min(B, neq - h + 1); ++j) band_.Row(h)[j] = 0.0f;
      band_.Row(h)[1] = 1.0f;
    }
    rhs_(h) = 0.0f;
  }
}

// The first equation whose matrix row differs from the one last eliminated: 1 for a new
// matrix, past the last equation for the same one. The matrix depends only on the step's
// moduli and the joints' crack flags; a joint changes the rows of its own degrees of
// freedom, and the factors of the rows above the first of them stay as they are.
int Run::FirstChangedEquation() const {
  const int neq = m_.equationCount;
  if (!g_reuse || !factored_) return 1;
  // The new concrete's placing changes its elements' stiffness whatever the moduli.
  if (placed_ != factoredPlaced_) return 1;
  for (int k = 1; k <= kFEMMaxMaterials; ++k) {
    const float now = stepYoung_(1, k);
    if (std::memcmp(&now, &factoredYoung_[k], sizeof now) != 0) return 1;
  }
  if (!cracksSinceFactoring_) return neq + 1;
  int first = neq + 1;
  for (int e = 1; e <= m_.elementCount; ++e) {
    if (jointCracked_(e) == factoredJoints_[e]) continue;
    const FEMRunElement& el = m_.elements[e];
    for (int a = 1; a <= el.Slots(); ++a) {
      if (el.comp[a] < 1) return 1;
      first = std::min(first, 2 * el.comp[a] - 1);
    }
  }
  return first;  // cracks without a joint leave the matrix as it was
}

// One pass: assemble, restrain, solve. The elimination is kept while the matrix stays the
// same, and after a crack redone from the first changed row; the solve with the kept
// factors repeats the operations of a full solve exactly.
void Run::SolvePass() {
  const int neq = m_.equationCount;
  const int first = FirstChangedEquation();
  const bool fresh = first <= neq;
  Assemble(first);
  Restrain(first);
  if (fresh) {
    const auto start = Clock::now();
    factored_ = false;
    EliminateBandEquations(usedBand_, neq, band_, multipliers_, first);
    factored_ = true;
    cracksSinceFactoring_ = false;
    factoredPlaced_ = placed_;
    for (int k = 1; k <= kFEMMaxMaterials; ++k) factoredYoung_[k] = stepYoung_(1, k);
    for (int e = 1; e <= m_.elementCount; ++e) factoredJoints_[e] = jointCracked_(e);
    ++g_statistics.eliminations;
    g_statistics.eliminationSeconds += SecondsSince(start);
  }
  const auto start = Clock::now();
  SolveEliminatedBandEquations(usedBand_, neq, band_, multipliers_, rhs_);
  g_statistics.solveSeconds += SecondsSince(start);
  ++g_statistics.passes;
  for (int i = 1; i <= neq; ++i) totalDisplacement_[i] = totalDisplacement_[i] + rhs_(i);
}

void Run::StressPass() {
  const int E = m_.elementCount;
  for (int e = 1; e <= E; ++e) {
    pacer_.Element(e);
    // Concrete not yet placed carries nothing: it starts unstressed at its placing.
    if (!Placed(e)) continue;
    const FEMRunElement& el = m_.elements[e];
    for (int a = 1; a <= 4; ++a) {
      const int k = el.comp[a];
      displacement_[2 * a - 1] = k >= 1 ? rhs_(2 * k - 1) : 0.0f;
      displacement_[2 * a] = k >= 1 ? rhs_(2 * k) : 0.0f;
    }
    const float* const W = &stressMatrix_[24 * static_cast<std::size_t>(e)];
    for (int t = 1; t <= 3; ++t) {
      // (stress matrix × displacements)(t), summed over the degrees in order.
      float response = 0.0f;
      for (int j = 1; j <= 8; ++j) response = response + W[8 * (t - 1) + j - 1] * displacement_[j];
      const float increment = response - thermalStress_[3 * static_cast<std::size_t>(e) + t - 1] + initialStress_(e, t);
      float& total = totalStress_[3 * static_cast<std::size_t>(e) + t - 1];
      total = total + increment;
      if (!std::isfinite(total))
        throw FEMRunError("要素 " + std::to_string(e) + " の応力が発散しました。計算を中止しました。",
                          kFEMNumericErrorTitle, 0, e);
    }
  }
}

void Run::AccumulateWidths() {
  for (int n = 1; n <= m_.nodeCount; ++n) {
    const FEMRunNode& node = m_.nodes[n];
    if (node.marker == 0 || !cracked_[n] || !NodePlaced(node)) continue;
    const int k1 = node.links[1], k2 = node.links[2];
    const float increment = node.direction == 1 ? rhs_(2 * k2 - 1) - rhs_(2 * k1 - 1) : rhs_(2 * k2) - rhs_(2 * k1);
    nodeWidth_[n] = nodeWidth_[n] + increment;
  }
}

// The crack test of the pass and the opening of the candidates of the smallest positive
// priority. Returns true when a node cracked.
bool Run::CrackPass() {
  const float strength = m_.strength[step_];
  std::vector<int> candidates;
  for (int n = 1; n <= m_.nodeCount; ++n) {
    const FEMRunNode& node = m_.nodes[n];
    if (node.marker == 0 || cracked_[n] || !NodePlaced(node)) continue;
    int taken[4];
    int count = 0;
    for (int i = 0; i < node.quadCount; ++i)
      if (!nextToCrack_[node.quads[i]]) taken[count++] = node.quads[i];
    if (count == 0)
      for (int i = 0; i < node.quadCount; ++i) taken[count++] = node.quads[i];
    const int component = node.direction != 0 ? 0 : 1;
    float stressSum = 0.0f, strengthSum = 0.0f;
    for (int i = 0; i < count; ++i) {
      stressSum = stressSum + totalStress_[3 * static_cast<std::size_t>(taken[i]) + component];
      strengthSum = strengthSum + strength;
    }
    const float meanStress = stressSum / static_cast<float>(count);
    const float meanStrength = strengthSum / static_cast<float>(count);
    if (meanStress >= meanStrength) candidates.push_back(n);
  }
  // The smallest positive priority opens; a priority of 0 or below neither opens nor
  // holds the others back.
  int smallest = 0;
  for (const int n : candidates) {
    const int p = m_.nodes[n].priority;
    if (p > 0 && (smallest == 0 || p < smallest)) smallest = p;
  }
  crackingNodes_.clear();
  if (smallest == 0) return false;
  for (const int n : candidates) {
    const FEMRunNode& node = m_.nodes[n];
    if (node.priority != smallest) continue;
    crackingNodes_.push_back(n);
    cracked_[n] = 1;
    for (int i = 0; i < node.quadCount; ++i) nextToCrack_[node.quads[i]] = 1;
    nodeWidth_[n] = 0.0f;
    for (int e = 1; e <= m_.elementCount; ++e)
      if (m_.elements[e].kind == 2 && m_.elements[e].geo[1] == n) jointCracked_(e) = 1;
  }
  g_statistics.crackedNodes += static_cast<int>(crackingNodes_.size());
  cracksSinceFactoring_ = true;
  return true;
}

void Run::WriteCrackingNodes() {
  std::string& out = files_.listing->AsciiBuffer();
  out += "** CRACKING NODE **\r\n";
  for (const int n : crackingNodes_) model::AppendField(out, n, "0", 6);
  out += "\r\n";
  files_.listing->MaybeFlush();
}

// The step's values go out whole or not at all: a value that is not a number, or a stress
// too wide for its field (which would run into the field before it), is no result that
// can be read back. The step's values are then taken out again and the run ends as a
// failure of the computation, the steps before it being its partial result.
void Run::WriteStepResults() {
  resultfiles::TextWriter& listing = *files_.listing;
  resultfiles::TextWriter& stresses = *files_.stresses;
  resultfiles::TextWriter* const writers[] = {&listing, &stresses, files_.widths, files_.displacements};
  std::size_t marks[std::size(writers)];
  for (std::size_t k = 0; k < std::size(writers); ++k) marks[k] = writers[k]->AsciiBuffer().size();
  std::string fault;
  auto found = [&](const std::string& what, const char* ext) {
    if (fault.empty())
      fault =
          "ステップ " + std::to_string(step_) + " の" + what + "（" + files_.base + ext + "）。計算を中止しました。";
  };

  std::string& out = listing.AsciiBuffer();
  out += "\r\nELEMENT STRESS\r\n ELEM    TYPE       SIG-X        SIG-Y        TAU-XY\r\n";
  std::string& st = stresses.AsciiBuffer();
  for (int e = 1; e <= m_.elementCount; ++e) {
    const float* s = &totalStress_[3 * static_cast<std::size_t>(e)];
    model::AppendField(out, e, "0", 5);
    model::AppendField(out, m_.elements[e].kind, "0", 7);
    model::AppendField(st, e, "0", 5);
    for (int t = 0; t < 3; ++t) {
      model::AppendField(out, s[t], "0.00", 13);
      const std::size_t before = st.size();
      model::AppendField(st, s[t], "0.00", 13);
      // The stress pass lets no stress be other than a number. The field is padded to its
      // width: a text as wide or wider starts without a blank.
      if (st[before] != ' ') [[unlikely]]
        found("要素 " + std::to_string(e) + " の応力（" + platform::GeneralText(s[t]) + "）が欄の幅に収まりません",
              kFEMElementStressesExt);
    }
    out += "\r\n";
    st += "\r\n";
  }
  out +=
      "\r\n***** CRACK DATA *****\r\n\r\n     CRACKING NODE    NODE1        NODE2        NODE3     CRACK WIDTH\r\n\r\n";
  for (int n = 1; n <= m_.nodeCount; ++n) {
    if (!cracked_[n]) continue;
    const FEMRunNode& node = m_.nodes[n];
    model::AppendField(out, n, "0", 13);
    for (int c = 1; c <= 3; ++c) model::AppendField(out, node.links[c], "0", 13);
    model::AppendField(out, nodeWidth_[n], "0.0000E+00", 17);
    out += "\r\n";
  }

  // Widths and displacements of a single always fit their exponent fields.
  std::string& wd = files_.widths->AsciiBuffer();
  for (int n = 1; n <= m_.nodeCount; ++n) {
    if (m_.nodes[n].marker == 0) continue;
    model::AppendField(wd, n, "0", 5);
    model::AppendField(wd, nodeWidth_[n], "0.0000E+00", 13);
    wd += "\r\n";
    if (!std::isfinite(nodeWidth_[n])) [[unlikely]]
      found("節点 " + std::to_string(n) + " のひび割れ幅が数値になりません", kFEMCrackWidthsExt);
  }

  std::string& dp = files_.displacements->AsciiBuffer();
  for (int k = 1; k <= m_.compNodeCount; ++k) {
    const float dx = totalDisplacement_[2 * static_cast<std::size_t>(k) - 1];
    const float dy = totalDisplacement_[2 * static_cast<std::size_t>(k)];
    model::AppendField(dp, dx, "0.0000E+00", 12);
    model::AppendField(dp, dy, "0.0000E+00", 12);
    dp += "\r\n";
    if (!std::isfinite(dx) || !std::isfinite(dy)) [[unlikely]]
      found("計算節点 " + std::to_string(k) + " の変位が数値になりません", kFEMDisplacementsExt);
  }

  if (!fault.empty()) {
    for (std::size_t k = 0; k < std::size(writers); ++k) writers[k]->AsciiBuffer().resize(marks[k]);
    throw FEMRunError(fault);
  }
  for (resultfiles::TextWriter* w : writers) w->MaybeFlush();
}

void Run::Steps() {
  Setup();
  platform::ProgressWindow& progress = ui_.Progress();
  progress.SetBarMaximum(kStepBarRow, m_.steps);
  const int E = m_.elementCount;
  for (step_ = 1; step_ <= m_.steps; ++step_) {
    progress.SetBarValue(kStepBarRow, step_);
    placed_ = step_ > m_.placingStep;
    {
      std::string& out = files_.listing->AsciiBuffer();
      out += "\r\n";
      model::AppendField(out, step_, "0", 5);
      out += " STEP\r\n";
    }
    for (int k = 1; k <= kFEMMaxMaterials; ++k) stepYoung_(1, k) = m_.Young(step_, k);
    for (int e = 1; e <= E; ++e) {
      temperature_(e, 1) = m_.Temperature(e, step_);
      for (int t = 1; t <= 3; ++t) initialStress_(e, t) = 0.0f;
    }
    for (;;) {
      SolvePass();
      StressPass();
      AccumulateWidths();
      if (!CrackPass()) break;
      WriteCrackingNodes();
      // The stress reached is carried into a re-solution without the step's temperatures.
      for (int e = 1; e <= E; ++e) {
        for (int t = 1; t <= 3; ++t) {
          float& total = totalStress_[3 * static_cast<std::size_t>(e) + t - 1];
          initialStress_(e, t) = total;
          total = 0.0f;
        }
        temperature_(e, 1) = 0.0f;
      }
    }
    WriteStepResults();
    ++g_statistics.steps;
  }
}

void WriteEcho(resultfiles::TextWriter& echo, const FEMRunModel& m) {
  echo.AsciiBuffer() += m.echo;
  AppendTemperatureEcho(echo.AsciiBuffer(), m);
  echo.MaybeFlush();
}

void WriteCoordinates(resultfiles::TextWriter& out, const FEMRunModel& m) {
  std::string& b = out.AsciiBuffer();
  for (int k = 1; k <= m.compNodeCount; ++k) {
    model::AppendField(b, m.compX[k], "0.0000E+00", 12);
    model::AppendField(b, m.compY[k], "0.0000E+00", 12);
    b += "\r\n";
  }
  out.MaybeFlush();
}

FEMRunOutcome RunProject(const std::string& base) {
  // One use of the folder, from the settling at the start to the commit at the end: what the
  // settlings find is told once, before the run's own box.
  const resultfiles::FolderUse use;
  platform::UserInterface& ui = platform::UI();
  platform::ProgressWindow& progress = ui.Progress();
  ui.DoEvents();
  progress.Show();
  progress.SetCaption(kFEMRunCaption);
  const auto start = Clock::now();
  // The project is this run's until its files are in place; the lock goes with the process.
  std::optional<resultfiles::ProjectLock> lock;
  RunFiles files;
  // The results are in place but could not be made sure of on the disk.
  std::optional<resultfiles::CommitError> notMadeSure;
  // Whether the box of a run that wrote nothing may say that the earlier results stay.
  bool earlierResults = model::EarlierResultsExist(RunFiles::Paths(base));
  // The box of the failure that ended the run; a missing input has a box of its own.
  auto report = [&](const std::exception& failure, bool partial) {
    model::RunEnd end;
    end.heading = "ＦＥＭひび割れ幅解析を中止しました。";
    end.failure = &failure;
    end.partial = partial;
    end.notMadeSure = notMadeSure ? &*notMadeSure : nullptr;
    end.missingFileBox = true;
    end.earlierResults = earlierResults;
    const model::RunBox box = model::ShowRunFailure(end);
    g_message = box.text;
    return box.missingFile ? FEMRunOutcome::MissingFile : FEMRunOutcome::Failed;
  };
  // After a failure in the computation, what this run wrote is put in place as one set and
  // the failure reported; a commit that fails is the failure reported instead.
  auto reportKeepingPartial = [&](const std::exception& failure) {
    try {
      if (files.opened()) notMadeSure = model::CommitRunResults([&] { files.set.Commit(); });
    } catch (const platform::PlatformError& f) {
      progress.Close();
      return report(f, false);
    }
    progress.Close();
    return report(failure, files.opened());
  };
  try {
    lock.emplace(base);
    // A commit in the project's folder that a killed process left unfinished is settled
    // before this run writes there, and what no live process holds goes; one that cannot be
    // settled refuses the run when it names the run's files.
    resultfiles::RecoverFolderBeside(base, RunFiles::Paths(base));
    earlierResults = model::EarlierResultsExist(RunFiles::Paths(base));  // as the recovery left them
    {
      auto model = std::make_unique<FEMRunModel>();
      ReadFEMRunModel(base, *model);
      g_statistics.equations = model->equationCount;
      g_statistics.halfBandwidth = model->halfBandwidth;
      // Every input has been read: the results may now be made.
      files.Open(base);
      WriteEcho(*files.echo, *model);
      WriteCoordinates(*files.displacements, *model);
      Run run(*model, files, ui);
      run.Steps();
    }
    notMadeSure = model::CommitRunResults([&] { files.set.Commit(); });
    progress.Close();
    g_statistics.seconds = SecondsSince(start);
    // The run has its results, though the disk could not be made sure of.
    if (notMadeSure) model::ShowResultsNotMadeSure(*notMadeSure);
    return FEMRunOutcome::Finished;
  } catch (const FEMRunError& e) {
    return reportKeepingPartial(e);
  } catch (const platform::PlatformError& e) {
    // A failure of the computation itself (not of a file, nor of memory) keeps this run's
    // results so far, as the run's own stops do.
    if (files.opened() && platform::HandlingComputationFailure()) return reportKeepingPartial(e);
    files.set.Discard();
    progress.Close();
    return report(e, false);
  } catch (const std::bad_alloc& e) {
    files.set.Discard();
    progress.Close();
    return report(e, false);
  }
}

}  // namespace

FEMRunOutcome RunFEMCrackAnalysis() {
  if (g_active) return FEMRunOutcome::NotRun;
  g_active = true;
  struct Reset {
    ~Reset() { g_active = false; }
  } reset;
  g_statistics = FEMRunStatistics{};
  g_message.clear();
  return RunProject(model::Model().BasePath);
}

bool FEMRunActive() { return g_active; }

FEMRunOutcome RunFEMCrackAnalysisHeadless(const std::string& basePath) {
  if (g_active) return FEMRunOutcome::NotRun;
  model::Model().BasePath = basePath;
  return RunFEMCrackAnalysis();
}

void SetFEMFactorReuse(bool reuse) { g_reuse = reuse; }

const FEMRunStatistics& LastFEMRunStatistics() { return g_statistics; }
const std::string& LastFEMRunMessage() { return g_message; }

}  // namespace femcrack
