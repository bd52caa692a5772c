#include "cp/cp_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cp/cp_data.h"
#include "cp/cp_dataset_reader.h"
#include "cp/cp_fields.h"
#include "cp/cp_listing.h"
#include "cp/cp_section.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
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

namespace cp {

namespace {

using model::AppendField;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

bool g_active = false;

// dT(n) = CPTemperature(n, s) - CPTemperature(n, s - 1), n = 1..CPNodeCount. The table is
// stored node by node, so one step's temperatures lie a row of steps apart: they are copied
// step by step for a block of steps at a time, which reads each node's row in one sweep.
class TemperatureWindow {
 public:
  void Increments(int s, float* dT) {
    const CPEngine& E = Engine();
    const int nodes = E.CPNodeCount;
    if (nodes < 1) return;
    if (s - 1 < first_ || s > first_ + kSteps - 1 || nodes_ != nodes) Load(s - 1, nodes);
    const float* before = &window_[static_cast<std::size_t>(s - 1 - first_) * static_cast<std::size_t>(nodes + 1)];
    const float* now = before + nodes + 1;
    for (int n = 1; n <= nodes; ++n) dT[n] = now[n] - before[n];
  }

 private:
  static constexpr int kSteps = 64;
  void Load(int from, int nodes) {
    const CPEngine& E = Engine();
    const int last = std::min(from + kSteps - 1, static_cast<int>(E.CPTemperature.UBound2()));
    const std::size_t row = static_cast<std::size_t>(nodes) + 1;
    window_.assign(static_cast<std::size_t>(kSteps) * row, 0.0f);
    for (int n = 1; n <= nodes; ++n) {
      const float* t = &E.CPTemperature(n, from);
      for (int k = 0; k <= last - from; ++k)
        window_[static_cast<std::size_t>(k) * row + static_cast<std::size_t>(n)] = t[k];
    }
    first_ = from;
    nodes_ = nodes;
  }
  std::vector<float> window_;
  int first_ = -kSteps;
  int nodes_ = -1;
};

// The run's result files and its step; WriteStepReport and WriteCrackRecord write to them.
// The files are one set, put in place together when the run ends; the crack state (".-pa")
// is kept as text until then.
//
// A step's values go out between BeginOutput() and EndOutput(): a value that is not a
// number is no result at all, and in a history file, which the graphs read back, neither is
// one too wide for its field (it runs into the field before it). EndOutput() then takes the
// step's values out again and ends the run as a failure of the computation; the steps
// before it are the partial result. Nothing reads the report back: a value that fills its
// field there stays as written, run into the one before, and the run goes on.
struct RunFiles {
  resultfiles::FileSet set;
  resultfiles::TextWriter *pst = nullptr, *pci = nullptr, *pss = nullptr, *pwd = nullptr, *report = nullptr;
  std::string crackState;
  std::string base;
  int step = 0;
  TemperatureWindow temperatures;  // the steps' temperatures, a block at a time

  // The files of the steps, in the order a fault is named in: the histories before the report.
  enum File { kStress, kCrackIndex, kSteelStress, kCrackWidth, kReport, kFiles };
  static constexpr const char* kExtensions[kFiles] = {kCPStressHistoryExt, kCPCrackIndexHistoryExt,
                                                      kCPSteelStressHistoryExt, kCPCrackWidthHistoryExt,
                                                      kCPResultReportExt};
  resultfiles::TextWriter* Writer(int k) const {
    resultfiles::TextWriter* const writers[kFiles] = {pst, pci, pss, pwd, report};
    return writers[k];
  }
  std::size_t marks[kFiles] = {};
  bool notFinite[kFiles] = {};
  bool crowded[kFiles] = {};

  void BeginOutput() {
    for (int k = 0; k < kFiles; ++k) {
      // Nothing is flushed until EndOutput(), so the marks hold.
      marks[k] = Writer(k)->AsciiBuffer().size();
      notFinite[k] = crowded[k] = false;
    }
  }
  // What one field writer wrote to file k.
  void Note(File k, const FieldWriter& f) {
    notFinite[k] = notFinite[k] || f.NotFinite();
    crowded[k] = crowded[k] || f.Crowded();
  }
  void EndOutput(int s) {
    for (const bool* fault : {notFinite, crowded})
      for (int k = 0; k < kFiles; ++k) {
        if (!fault[k] || (fault == crowded && k == kReport)) continue;
        for (int j = 0; j < kFiles; ++j) Writer(j)->AsciiBuffer().resize(marks[j]);
        const std::string what = fault == notFinite ? "が数値になりません" : "が欄の幅に収まりません";
        platform::Raise(platform::kErrOverflow,
                        "ステップ " + std::to_string(s) + " の結果" + what + "（" + base + kExtensions[k] + "）。");
      }
    for (int k = 0; k < kFiles; ++k) Writer(k)->MaybeFlush();
  }

  void Open(const std::string& basePath) {
    base = basePath;
    pst = &set.Add(base + kCPStressHistoryExt);
    pci = &set.Add(base + kCPCrackIndexHistoryExt);
    pss = &set.Add(base + kCPSteelStressHistoryExt);
    pwd = &set.Add(base + kCPCrackWidthHistoryExt);
    report = &set.Add(base + kCPResultReportExt);
  }
  bool opened() const { return report != nullptr; }
  // Puts every file in place, or none.
  void Commit() {
    if (!opened()) return;
    if (!crackState.empty()) set.AddText(base + kCPCrackStateExt, crackState);
    set.Commit();
  }
};

RunFiles* g_files = nullptr;

// Every file the run puts in place: the histories and the report, then the crack state.
std::vector<std::string> ResultPaths(const std::string& base) {
  std::vector<std::string> paths;
  for (const char* ext : RunFiles::kExtensions) paths.push_back(base + ext);
  paths.push_back(base + kCPCrackStateExt);
  return paths;
}

// Early end of the run without an error: the exit path, no box.
struct StopRun {};

void Progress(const std::string& text) {
  platform::UI().Progress().SetLabelText(1, text);
  platform::UI().DoEvents();
}

// The region mesh: its lift count and element table go to the shared model.
std::optional<CPFileFault> ReadRegionMeshForRun() {
  model::ThermalMesh& m = model::Model();
  return ReadCPRunFile(m.BasePath + model::kRegionMeshExt, [&](CPFileReader& in) {
    const int lifts = in.Whole("リフト数", 0, 10000);
    in.Item("ステップ数");
    (void)in.Double();
    in.Item("リフトのステップ");
    for (int j = 1; j <= lifts; ++j) (void)in.Double();
    const int nodes = in.Whole("節点数", 0, INT16_MAX);
    const int elements = in.Whole("要素数", 0, INT16_MAX);
    for (int n = 1; n <= nodes; ++n) {
      in.Item("節点" + std::to_string(n));
      for (int k = 0; k < 3; ++k) (void)in.Double();
    }
    // Read whole before anything in the model changes, so a short file changes nothing.
    std::vector<int16> corners(static_cast<std::size_t>(elements) * 5);
    for (int e = 1; e <= elements; ++e) {
      const std::string element = "要素" + std::to_string(e);
      in.Item(element);
      (void)in.Double();
      for (int k = 1; k <= 4; ++k)
        corners[static_cast<std::size_t>(e - 1) * 5 + k - 1] =
            static_cast<int16>(in.Whole(element + " の節点番号", INT16_MIN, INT16_MAX));
      corners[static_cast<std::size_t>(e - 1) * 5 + 4] =
          static_cast<int16>(in.Whole(element + " のリフト番号", INT16_MIN, INT16_MAX));
    }
    m.LiftCount = static_cast<int16>(lifts);
    // The shared tables keep at least their capacity, which the editors index by.
    if (elements > m.ElementNodes.UBound1()) m.ElementNodes.ReDimPreserve(elements, 4);
    if (elements > m.ElementMaterial.UBound()) m.ElementMaterial.ReDimPreserve(elements);
    for (int e = 1; e <= elements; ++e) {
      for (int k = 1; k <= 4; ++k) m.ElementNodes(e, k) = corners[static_cast<std::size_t>(e - 1) * 5 + k - 1];
      m.ElementMaterial(e) = corners[static_cast<std::size_t>(e - 1) * 5 + 4];
    }
  });
}

std::optional<CPFileFault> ReadThreshold() {
  model::ThermalMesh& m = model::Model();
  if (m.CrackIndexLimit != 0) return std::nullopt;
  const std::string path = m.BasePath + kCrackIndexThresholdExt;
  if (!PathExists(path)) {
    m.CrackIndexLimit = 1.0;
    return std::nullopt;
  }
  return ReadCPRunFile(path, [&](CPFileReader& in) {
    in.Item("ひび割れの発生条件（ひび割れ指数）");
    m.CrackIndexLimit = in.Double();
  });
}

// The crack flags and steps, as the run's ".-pa" will hold them.
void WriteCrackState() {
  const CPEngine& E = Engine();
  std::string line;
  for (int v : {E.FirstCrackFlag, E.FirstCrackStep, E.SecondCrackFlag, E.SecondCrackStep}) {
    line += v < 0 ? "-" : " ";
    line += std::to_string(v < 0 ? -v : v);
    line += ' ';
  }
  line += "\r\n";
  if (g_files) g_files->crackState = std::move(line);
}

// The report is written in CP932 as it goes out: its texts beyond ASCII are the fixed
// headings (and the data name), each converted once, and the rest is numbers.
Cp932Text& ReportText() {
  static Cp932Text text;
  return text;
}

// The step's heading of a report block.
void AppendBlockHead(std::string& out, int s) {
  std::string head = "\r\nステップ番号：";
  AppendField(head, s, "###", 3);
  AppendField(head, Engine().TIM(s), "  （材齢：#0.0日）", 5);
  head += "\r\n\r\n コンクリート応力\r\n";
  ReportText().Append(out, head);
}

void AppendNodeRows(FieldWriter& f, int lastNode, const CPEngine& E) {
  for (int n = 1; n <= lastNode; ++n) {
    f.Whole(n, 5);
    f.Fixed(E.NodeX(n), "0.0", 1, 10);
    f.Fixed(E.StressHistory(1, n), "0.000", 3, 10);
    const double ci = E.CrackIndexHistory(1, n);
    if (ci < 0)
      f.Text("          ******");
    else
      f.Fixed(ci, "0.00", 2, 15);
    f.Text("\r\n");
  }
}

void WriteUncrackedBlock(RunFiles& files, int s, const CPRunState& st) {
  const CPEngine& E = Engine();
  std::string& out = files.report->Cp932Buffer();
  AppendBlockHead(out, s);
  out += " NODE     X         Stress        Crack Index\r\n         (mm)      (N/mm^2)\r\n";
  {
    FieldWriter f(out);
    AppendNodeRows(f, st.LastNode, E);
    files.Note(RunFiles::kReport, f);
  }
  ReportText().Append(out, "\r\n 鉄筋応力\r\n NODE       X       Stress\r\n           (mm)    (N/mm^2)\r\n");
  {
    FieldWriter f(out);
    for (int b = 1; b <= st.LastBar; ++b) {
      f.Whole(b, 5);
      f.Fixed(E.XS(b), "0.0", 1, 10);  // single: its own 7-digit text
      f.Fixed(E.SteelStressHistory(1, b), "0.000", 3, 10);
      f.Text("\r\n");
    }
    files.Note(RunFiles::kReport, f);
  }
}

// One row of each history file for step s.
void WriteRows(RunFiles& files, int s, const CPRunState& st) {
  const CPEngine& E = Engine();
  const float age = E.TIM(s);
  {
    FieldWriter pst(files.pst->AsciiBuffer()), pci(files.pci->AsciiBuffer());
    pst.Fixed(age, "##0.00", 2, 7);
    pci.Fixed(age, "##0.00", 2, 7);
    for (int n = 1; n <= st.LastNode; ++n) {
      pst.Fixed(E.StressHistory(1, n), "##0.000", 3, 10);
      pci.Scientific(E.CrackIndexHistory(1, n), 10);
    }
    pst.Text("\r\n");
    pci.Text("\r\n");
    files.Note(RunFiles::kStress, pst);
    files.Note(RunFiles::kCrackIndex, pci);
  }
  {
    FieldWriter pss(files.pss->AsciiBuffer()), pwd(files.pwd->AsciiBuffer());
    pss.Fixed(age, "##0.00", 2, 7);
    pwd.Fixed(age, "##0.00", 2, 7);
    for (int b = 1; b <= st.LastBar; ++b) {
      pss.Fixed(E.SteelStressHistory(1, b), "##0.000", 3, 10);
      pwd.Fixed(E.CrackWidthHistory(1, b), "##0.000", 3, 10);
    }
    pss.Text("\r\n");
    pwd.Text("\r\n");
    files.Note(RunFiles::kSteelStress, pss);
    files.Note(RunFiles::kCrackWidth, pwd);
  }
}

std::string CrackQuestion(int s, int n) {
  return model::FormatNumber(Engine().TIM(s), "材齢 0日、") + model::FormatNumber(n, "節点 0で") +
         "ひび割れが発生しました\rひび割れ幅解析に進みますか";
}

int LiftOfNode(int n, int P);

// One uncracked step (2..CPStepCount). Returns the node of an accepted crack, or 0.
int UncrackedStep(int s, CPRunState& st, RunFiles& files, bool ask = true) {
  CPEngine& E = Engine();
  const int lifts = E.CPLiftCount, nodes = E.CPNodeCount, bars = E.BarCount;
  const double alpha = E.CPExpansionCoefficient;

  Progress("解析ステップ -------- " + std::to_string(s) + "\r\r温度応力の計算をしています ");

  for (int j = 1; j <= lifts; ++j) {
    if (s > E.MK(j)) st.LastPlacedLift = j;
    if (s >= E.MK(j)) {
      st.LastNode = E.LiftMaxNode(j);
      st.LastBar = E.LiftMaxBar(j);
    }
  }

  float* dT = st.NodeTempIncrement.data();
  files.temperatures.Increments(s, dT);
  double* dTb = st.BarTempIncrement.data();
  for (int b = 1; b <= bars; ++b) dTb[b] = st.BarTemperature(b, s) - st.BarTemperature(b, s - 1);

  // Each step's section sums start from zero.
  double axial = 0, stiffMoment = 0, thermalForce = 0;
  for (int j = 1; j <= lifts; ++j) {
    const double ec = E.EC(j, s), es = st.LiftSteelModulus(j, s);
    if (ec == 0 && es == 0) continue;
    axial += ec * st.LiftArea(j) + st.BarArea(j) * es;
    stiffMoment +=
        st.LiftArea(j) * st.LiftCentroidY(j) * ec + static_cast<double>(st.BarArea(j)) * st.BarCentroidY(j) * es;
    double fc = 0, fs = 0;
    for (const LiftNode& p : st.LiftNodes[static_cast<std::size_t>(j)]) fc += alpha * dT[p.n] * p.a;
    for (const LiftBar& q : st.LiftBars[static_cast<std::size_t>(j)]) fs += alpha * dTb[q.b] * q.as;
    thermalForce += ec * fc + es * fs;
  }
  // No lift taking part: no strain and no curvature, rather than a division by zero.
  const double e0 = axial != 0 ? thermalForce / axial : 0.0;
  const double y0 = axial != 0 ? stiffMoment / axial : 0.0;
  st.AxialStiffness = axial;
  st.StiffnessMoment = stiffMoment;
  st.ThermalForce = thermalForce;
  st.AxialStrain = e0;
  st.NeutralAxisY = y0;

  double thermalMoment = 0, bending = 0;
  for (int j = 1; j <= lifts; ++j) {
    const double ec = E.EC(j, s), es = st.LiftSteelModulus(j, s);
    if (ec == 0 && es == 0) continue;
    double mc = 0, kc = 0, ms = 0, ks = 0;
    for (const LiftNode& p : st.LiftNodes[static_cast<std::size_t>(j)]) {
      const double d = p.y - y0;
      mc += (alpha * dT[p.n] - e0) * d * p.a;
      kc += d * d * p.a;
    }
    for (const LiftBar& q : st.LiftBars[static_cast<std::size_t>(j)]) {
      const double d = q.ys - y0;
      ms += (alpha * dTb[q.b] - e0) * d * q.as;
      ks += d * d * q.as;
    }
    thermalMoment += ec * mc + es * ms;
    bending += ec * kc + es * ks;
  }
  st.ThermalMoment = thermalMoment;
  st.BendingStiffness = bending;

  const int previousTop = st.TopLift;
  for (int j = lifts; j >= 1; --j)
    if (E.EC(j, s) > 0) {
      st.TopLift = j;
      break;
    }
  const bool topChanged = st.TopLift != previousTop;
  if (topChanged) {
    st.RM2Active = 0;
    st.RefStep = s - 1;
  }
  const bool hasTop = st.TopLift >= 1 && st.TopLift <= lifts;
  st.RNuse = hasTop ? E.RN(st.TopLift) : 0.0;
  if (st.RM2Active != 1) st.RMuse = hasTop ? E.RM1(st.TopLift) : 0.0;
  const double kappa = bending != 0 ? thermalMoment / bending : 0.0;
  st.Curvature(s) = kappa;
  const float days = E.TIM(s) - E.TIM(st.RefStep);
  if (hasTop && days > 1 && !topChanged && st.Curvature(s) * st.Curvature(s - 1) < 0) {
    st.RMuse = E.RM2(st.TopLift);
    st.RM2Active = 1;
  }

  // Increments of this step only: a lift that stops taking part adds nothing.
  double* inc = st.IntStressInc.data();
  double* ext = st.ExtStressInc.data();
  std::fill(inc, inc + nodes + 1, 0.0);
  std::fill(ext, ext + nodes + 1, 0.0);
  double* bext = st.BarExtStressInc.data();
  std::fill(bext, bext + bars + 1, 0.0);
  double* steel = &E.SteelStressHistory(1, 0);
  const double rn = st.RNuse, rm = st.RMuse;
  for (int j = 1; j <= lifts; ++j) {
    const double ec = E.EC(j, s);
    if (!(ec > 0)) continue;
    const double es = st.LiftSteelModulus(j, s);
    for (const LiftNode& p : st.LiftNodes[static_cast<std::size_t>(j)]) {
      const double d = p.y - y0;
      const double i = ec * ((e0 + kappa * d) - alpha * dT[p.n]);
      const double x = ec * ((-rn) * e0 - rm * kappa * d);
      if (!p.shared) {
        inc[p.n] = i;
        ext[p.n] = x;
      } else {
        inc[p.n] = (i + inc[p.n]) / 2;
        ext[p.n] = (x + ext[p.n]) / 2;
      }
    }
    for (const LiftBar& q : st.LiftBars[static_cast<std::size_t>(j)]) {
      const double d = q.ys - y0;
      bext[q.b] = es * ((-rn) * e0 - rm * kappa * d);
      st.BarTotalStrain(q.b) += (1 - rn) * e0 + (1 - rm) * kappa * d;
      st.BarStressStrain(q.b) =
          st.BarTotalStrain(q.b) - alpha * (st.BarTemperature(q.b, s) - st.BarTemperature(q.b, 1));
      steel[q.b] = st.BarStressStrain(q.b) * es;
    }
  }

  for (int j = 1; j <= lifts; ++j) {
    if (!(E.EC(j, s) > 0)) continue;
    double force = 0, moment = 0;
    for (const LiftNode& p : st.LiftNodes[static_cast<std::size_t>(j)]) {
      force += ext[p.n] * p.a;
      moment += ext[p.n] * (p.y - y0) * p.a;
    }
    for (const LiftBar& q : st.LiftBars[static_cast<std::size_t>(j)]) {
      force += bext[q.b] * q.as;
      moment += bext[q.b] * (q.ys - y0) * q.as;
    }
    st.LiftRestraintForce(j, s) = force;
    st.LiftRestraintMoment(j, s) = moment;
  }

  float* stress = st.NodeStress.data();
  double* history = &E.StressHistory(1, 0);
  for (int n = 1; n <= nodes; ++n) {
    stress[n] = static_cast<float>(stress[n] + inc[n] + ext[n]);
    history[n] = stress[n];
  }

  double* index = &E.CrackIndexHistory(1, 0);
  for (int j = 1; j <= lifts; ++j) {
    if (!(E.EC(j, s) > 0)) continue;
    const double ft = E.FT(j, s);
    for (const LiftNode& p : st.LiftNodes[static_cast<std::size_t>(j)]) {
      const double sigma = history[p.n];
      if (sigma == 0) continue;
      index[p.n] = p.shared ? (ft / sigma + index[p.n]) / 2 : ft / sigma;
    }
  }

  platform::UI().DoEvents();
  if (files.report) {
    files.BeginOutput();
    WriteUncrackedBlock(files, s, st);
    WriteRows(files, s, st);
    files.EndOutput(s);
  }

  if (ask && E.CrackWidthAnalysis == 1) {
    const double limit = model::Model().CrackIndexLimit;
    for (int n = 1; n <= st.LastNode; ++n) {
      const double ci = index[n];
      // A node only of a lift placed at this very step has no lift to crack yet.
      if (ci > 0 && ci < limit && LiftOfNode(n, st.LastPlacedLift) != 0 &&
          platform::UI().MessageBox(CrackQuestion(s, n), MsgButtons::YesNo, MsgIcon::None, kCrackQuestionTitle) ==
              MsgResult::Yes)
        return n;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- the cracked lift

bool InFirstGroupOf(int lift, int n) {
  const CPEngine& E = Engine();
  if (lift < 1 || lift > E.CPLiftCount || E.NL(lift) < 1) return false;
  for (int k = 1; k <= E.NX(lift, 1); ++k)
    if (E.IX(lift, 1, k) == n) return true;
  return false;
}

// The nodes of the cracked lift whose stress the lift's own pass does not store: those it
// shares with the lift below and, with more than one group, those its last group shares
// with a placed lift above.
bool SkippedInCrackedLift(int L, int P, const LiftNode& p) {
  const CPEngine& E = Engine();
  if (L + 1 <= P && E.NL(L) >= 2 && p.g >= 2) {
    if (p.g != E.NL(L)) return false;
    for (int j = L + 1; j <= P; ++j)
      if (InFirstGroupOf(j, p.n)) return true;
    return false;
  }
  return L > 1 && p.n <= E.LiftMaxNode(L - 1);
}

// Whether a node of an uncracked lift j takes the mean of two increments: a node it shares
// with the lift below, or (below every cracked lift) a node of a cracked lift's first group.
bool TakesMean(int j, const std::vector<int>& cracked, const LiftNode& p) {
  const CPEngine& E = Engine();
  const bool sharedBelow = j > 1 && p.n <= E.LiftMaxNode(j - 1);
  bool below = E.NL(j) > 1;
  for (int L : cracked) below = below && j < L;
  if (!below) return sharedBelow;
  for (int L : cracked)
    if (InFirstGroupOf(L, p.n)) return true;
  return sharedBelow;
}

bool IsCracked(int j, const std::vector<int>& cracked) {
  for (int L : cracked)
    if (j == L) return true;
  return false;
}

[[noreturn]] void RaiseDegenerate() {
  platform::Raise(platform::kErrDivisionByZero, "ひび割れた断面の剛性が 0 です。");
}

double Divide(double a, double b) {
  if (b == 0) RaiseDegenerate();
  return a / b;
}

// A failure of the computation whose cause the run can name: the box leads with the
// platform's text and gives the cause on the next line.
class ExplainedFailure : public platform::PlatformError {
 public:
  ExplainedFailure(int number, std::string cause) : PlatformError(number), cause_(std::move(cause)) {}
  const std::string& cause() const noexcept { return cause_; }

 private:
  std::string cause_;
};

// A division by the stiffness of the section left after a crack. A cracked lift takes part
// with its bars only, so a lift without bars alone in the section (a plain slab cracked
// before the wall on it is placed) leaves none: the user is told which lift it is.
double DivideBySectionAfterCrack(double a, double b, std::span<const int> cracked, const CPRunState& st) {
  if (b != 0) return a / b;
  for (int L : cracked)
    if (st.LiftBars[static_cast<std::size_t>(L)].empty() || st.BarArea(L) == 0)
      throw ExplainedFailure(platform::kErrDivisionByZero,
                             "ひび割れたリフト " + std::to_string(L) +
                                 " には鉄筋がありません。ひび割れた後の断面に剛性がないため、計算を続けられません。");
  RaiseDegenerate();
}

// The crack index of the step for the placed lifts; a node without stress keeps its index.
void StoreStressAndIndex(int P, int s, CPRunState& st) {
  CPEngine& E = Engine();
  double* history = &E.StressHistory(1, 0);
  double* index = &E.CrackIndexHistory(1, 0);
  const float* stress = st.NodeStress.data();
  for (int j = 1; j <= P; ++j) {
    const double ft = E.FT(j, s);
    for (const LiftNode& p : st.LiftNodes[static_cast<std::size_t>(j)]) {
      history[p.n] = stress[p.n];
      if (history[p.n] == 0) continue;
      const bool shared = j > 1 && p.n <= E.LiftMaxNode(j - 1);
      index[p.n] = shared ? (ft / history[p.n] + index[p.n]) / 2 : ft / history[p.n];
    }
  }
}

// The cracked state of step s with lift L newly cracked; `earlier` is the lift of a first
// crack (0 for none), whose bars keep their crack strain as the base of their stress.
void ComputeCrackStep(int L, int s, CPRunState& st, int earlier) {
  CPEngine& E = Engine();
  const int P = st.LastPlacedLift;
  const double LS = E.BondLossLength;
  const double ratio = Divide(LS, st.ReleaseExcessLength);
  const double ecL = E.EC(L, s), esL = st.LiftSteelModulus(L, s);
  const double kc = ecL * ratio;
  const double yc = st.LiftCentroidY(L), ysb = st.BarCentroidY(L);
  double* sigma = &E.StressHistory(1, 0);
  double* steel = &E.SteelStressHistory(1, 0);
  const auto& nodesL = st.LiftNodes[static_cast<std::size_t>(L)];
  const auto& barsL = st.LiftBars[static_cast<std::size_t>(L)];

  double Fc = 0, Mc = 0, Ac = 0, Sc = 0, Ic = 0;
  for (const LiftNode& p : nodesL) {
    const double d = p.y - yc;
    Fc += sigma[p.n] * p.a;
    Mc += sigma[p.n] * d * p.a;
    Ac += kc * p.a;
    Sc += kc * d * p.a;
    Ic += kc * d * d * p.a;
  }
  double Fs = 0, Ms = 0, As = 0, Ss = 0, Is = 0;
  for (const LiftBar& q : barsL) {
    const double d = q.ys - ysb;
    Fs += q.as * steel[q.b];
    Ms += steel[q.b] * d * q.as;
    As += esL * q.as;
    Ss += esL * d * q.as;
    Is += esL * d * d * q.as;
  }
  const double force = Fc - Fs, moment = Mc - Ms;
  const double A = Ac + As, S = Sc + Ss, I = Ic + Is;
  const double det = A * I - S * S;
  if (det == 0) RaiseDegenerate();
  st.CrackStrain = (1 / det) * (I * force - S * moment);
  st.CrackCurvature = (1 / det) * (-S * force + A * moment);

  for (const LiftBar& q : barsL)
    st.ReleasedBarStrain(q.b) = st.BarStressStrain(q.b) + st.CrackStrain + st.CrackCurvature * (q.ys - ysb);
  float* stress = st.NodeStress.data();
  for (const LiftNode& p : nodesL) {
    stress[p.n] = static_cast<float>(stress[p.n] - ratio * ecL * (st.CrackStrain + st.CrackCurvature * (p.y - yc)));
    if (!SkippedInCrackedLift(L, P, p)) sigma[p.n] = stress[p.n];
  }

  double stiffness = 0, first = 0;
  for (int j = 1; j <= P; ++j) {
    const double es = st.LiftSteelModulus(j, s);
    stiffness += es * st.BarArea(j);
    first += es * st.BarArea(j) * st.BarCentroidY(j);
    if (j != L) {
      stiffness += E.EC(j, s) * st.LiftArea(j);
      first += E.EC(j, s) * st.LiftArea(j) * st.LiftCentroidY(j);
    }
  }
  const double yG = DivideBySectionAfterCrack(first, stiffness, std::span<const int>(&L, 1), st);
  st.SectionCentroidY = yG;

  double F1 = 0, M1 = 0, I1 = 0, F2 = 0, M2 = 0, I2 = 0, F3 = 0, M3 = 0, I3 = 0;
  for (int j = 1; j <= P; ++j) {
    const double es = st.LiftSteelModulus(j, s);
    if (j != L) {
      const double ec = E.EC(j, s);
      for (const LiftNode& p : st.LiftNodes[static_cast<std::size_t>(j)]) {
        F1 += sigma[p.n] * p.a;
        M1 += sigma[p.n] * (p.y - yG) * p.a;
        I1 += (p.y - yG) * (p.y - yG) * p.a * ec;
      }
      for (const LiftBar& q : st.LiftBars[static_cast<std::size_t>(j)]) {
        F2 += q.as * steel[q.b];
        M2 += q.as * steel[q.b] * (q.ys - yG);
        I2 += (q.ys - yG) * (q.ys - yG) * es * q.as;
      }
    } else {
      for (const LiftBar& q : barsL) {
        F3 += st.ReleasedBarStrain(q.b) * esL * q.as;
        M3 += st.ReleasedBarStrain(q.b) * esL * q.as * (q.ys - yG);
        I3 += (q.ys - yG) * (q.ys - yG) * esL * q.as;
      }
    }
  }
  double restraintForce = 0, restraintMoment = 0;
  for (int t = std::max(1, static_cast<int>(E.MK(L))); t <= s; ++t)
    for (int j = 1; j <= P; ++j) {
      restraintForce += st.LiftRestraintForce(j, t);
      restraintMoment += st.LiftRestraintMoment(j, t);
    }
  const double unbalancedForce = restraintForce - ((F1 + F3) + F2);
  const double unbalancedMoment = (restraintMoment - ((M1 + M3) + M2)) + restraintForce * (st.NeutralAxisY - yG);
  const double strain = DivideBySectionAfterCrack(unbalancedForce, stiffness, std::span<const int>(&L, 1), st);
  const double curvature = DivideBySectionAfterCrack(unbalancedMoment, (I1 + I3) + I2, std::span<const int>(&L, 1), st);

  for (int j = 1; j <= P; ++j) {
    if (j == L) continue;
    const double ec = E.EC(j, s);
    for (const LiftNode& p : st.LiftNodes[static_cast<std::size_t>(j)]) {
      const double d = ec * (strain + curvature * (p.y - yG));
      stress[p.n] = TakesMean(j, {L}, p) ? static_cast<float>((stress[p.n] + sigma[p.n] + d) / 2)
                                         : static_cast<float>(stress[p.n] + d);
    }
  }
  StoreStressAndIndex(P, s, st);
  double* width = &E.CrackWidthHistory(1, 0);
  for (int j = 1; j <= P; ++j) {
    if (j == L) continue;
    const double es = st.LiftSteelModulus(j, s);
    for (const LiftBar& q : st.LiftBars[static_cast<std::size_t>(j)]) {
      const double inc = strain + curvature * (q.ys - yG);
      steel[q.b] += inc * es;
      // The earlier crack's bars rebuild their stress from their crack strain each step:
      // the redistribution goes into it, and into their widths.
      if (j == earlier) {
        st.BarCrackStrain(q.b) += inc;
        width[q.b] = 2 * LS * st.BarCrackStrain(q.b);
        if (static_cast<float>(width[q.b]) < 0) width[q.b] = 0;
      }
    }
  }
  for (const LiftBar& q : barsL) {
    st.BarCrackStrain(q.b) = st.ReleasedBarStrain(q.b) + strain + curvature * (q.ys - yG);
    steel[q.b] = st.BarCrackStrain(q.b) * esL;
    width[q.b] = (2 * LS) * st.BarCrackStrain(q.b);
    if (static_cast<float>(width[q.b]) < 0) width[q.b] = 0;
  }
}

// The lift of a crack at node n: the first placed lift holding it, 0 for none.
int LiftOfNode(int n, int P) {
  const CPEngine& E = Engine();
  for (int j = 1; j <= P; ++j)
    if (n <= E.LiftMaxNode(j)) return j;
  return 0;
}

// A 16-bit whole number from the input box's text; 0 when it is none.
int LiftNumberOf(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin) return 0;
  while (*end == ' ') ++end;
  if (*end != '\0' || !(std::fabs(v) < 32767.5)) return 0;
  return static_cast<int>(std::nearbyint(v));
}

// On a lift boundary the user says which of the two lifts cracks (never `refused`, the lift
// of the first crack); 0 when the box is left empty or cancelled.
int AskCrackLift(int n, int lower, int upper, const char* between, int refused) {
  std::string prompt = "ひび割れがリフトの境界（節点" + model::FormatNumber(n, "0") + "）で生じました" + between +
                       "ひび割れの生じる方向のリフト番号を入力して下さい";
  for (;;) {
    const std::string answer = platform::UI().InputBox(prompt, kCrackQuestionTitle, std::to_string(upper));
    if (answer.empty()) return 0;
    const int lift = LiftNumberOf(answer);
    // Only the two lifts that meet at the node can hold the crack.
    if ((lift == lower || lift == upper) && lift != refused) return lift;
    prompt = "リフト番号が不正です\r再入力して下さい";
  }
}

// The lifts a second crack at node n can lie in: the lift holding it and, on a boundary,
// the lift above, less the lift of the first crack.
bool OffersSecondCrack(int n, int P, int first) {
  const int lower = LiftOfNode(n, P);
  if (lower == 0) return false;
  if (lower != first) return true;
  return lower + 1 <= P && InFirstGroupOf(lower + 1, n);
}

void WriteCrackedOutput(RunFiles& files, int s, const CPRunState& st) {
  files.BeginOutput();
  WriteStepReport();
  WriteRows(files, s, st);
  files.EndOutput(s);
}

// The first crack at step s, node n (the step's uncracked block and rows are written).
void FirstCrack(int s, int n, CPRunState& st, RunFiles& files) {
  CPEngine& E = Engine();
  const double excess = std::nearbyint(E.StressReleaseLength - E.BondLossLength);
  if (excess <= 0) {
    platform::UI().MessageBox(
        "応力解放領域の長さが付着喪失等価領域の長さより長くないため、ひび割れ幅を計算できません。\r解析を終了します。",
        MsgButtons::OK, MsgIcon::Exclamation, kCrackQuestionTitle);
    throw StopRun{};
  }
  st.ReleaseExcessLength = static_cast<int>(excess);
  st.SingleWall =
      platform::UI().MessageBox(
          "壁の数は１つですか？\r２連のボックスカスバ－トの場合は、壁は２つです。\rCPひび割れ幅法では、壁２つまで"
          "計算できます。\r\r　　　「はい」－－－－＞１つ\r　　　「いいえ」－－－＞２つ\r\r　　　※通常の壁の"
          "場合は、「はい」を選択してください。\r　　　※２連ボックスカルバ－トのように壁が２つある場合は、「いい"
          "え」を選択してください。",
          MsgButtons::YesNo, MsgIcon::Question, "") == MsgResult::Yes
          ? 1
          : 0;
  Progress("解析ステップ -------- " + std::to_string(s) + "\r\rひび割れ発生時の計算をしています ");
  E.FirstCrackStep = static_cast<int16>(s);
  E.FirstCrackFlag = 1;
  st.FirstCrackNode = n;
  WriteCrackState();
  const int P = st.LastPlacedLift;
  int L = LiftOfNode(n, P);
  if (L + 1 <= P && InFirstGroupOf(L + 1, n)) {
    L = AskCrackLift(n, L, L + 1, "", 0);
    if (L == 0) throw StopRun{};
  }
  st.FirstCrackLift = L;
  WriteCrackRecord(s, n, L);
  ComputeCrackStep(L, s, st, 0);
  platform::UI().DoEvents();
  WriteCrackedOutput(files, s, st);
}

// The second crack at step s, node n (the step's first cracked rows are written).
void SecondCrack(int s, int n, CPRunState& st, RunFiles& files) {
  CPEngine& E = Engine();
  Progress("解析ステップ -------- " + std::to_string(s) + "\r\rひび割れ発生時の計算をしています ");
  E.SecondCrackStep = static_cast<int16>(s);
  E.SecondCrackFlag = 1;
  st.SecondCrackNode = n;
  WriteCrackState();
  const int P = st.LastPlacedLift;
  int L = LiftOfNode(n, P);
  if (L + 1 <= P && InFirstGroupOf(L + 1, n)) {
    L = AskCrackLift(n, L, L + 1, "\r", st.FirstCrackLift);
    if (L == 0) throw StopRun{};
  }
  st.SecondCrackLift = L;
  WriteCrackRecord(s, n, L);
  ComputeCrackStep(L, s, st, st.FirstCrackLift);
  platform::UI().DoEvents();
  WriteCrackedOutput(files, s, st);
}

// One step after the first crack (cracked = {L1}) or after the second ({L1, L2}). Returns the
// node of a second crack the user accepted, or 0.
int CrackedStep(int s, const std::vector<int>& cracked, CPRunState& st, RunFiles& files) {
  CPEngine& E = Engine();
  const int lifts = E.CPLiftCount, bars = E.BarCount;
  const float alpha = E.CPExpansionCoefficient;
  const double LS = E.BondLossLength;
  Progress("解析ステップ -------- " + std::to_string(s) + "\r\r温度応力とひび割れ幅の計算をしています ");
  for (int j = 1; j <= lifts; ++j) {
    if (s > E.MK(j)) st.LastPlacedLift = j;
    if (s >= E.MK(j)) {
      st.LastNode = E.LiftMaxNode(j);
      st.LastBar = E.LiftMaxBar(j);
    }
  }
  const int P = st.LastPlacedLift;
  const double ratio = Divide(LS, st.ReleaseExcessLength);
  auto nodesOf = [&](int j) -> const std::vector<LiftNode>& { return st.LiftNodes[static_cast<std::size_t>(j)]; };
  auto barsOf = [&](int j) -> const std::vector<LiftBar>& { return st.LiftBars[static_cast<std::size_t>(j)]; };

  // The cracked section: concrete of the cracked lifts at Kc, then their bars, each about
  // its own lift's centroids.
  double Ac = 0, Sc = 0, Ic = 0, As = 0, Ss = 0, Is = 0;
  for (int L : cracked) {
    const double kc = E.EC(L, s) * ratio;
    const double yc = st.LiftCentroidY(L);
    for (const LiftNode& p : nodesOf(L)) {
      const double d = p.y - yc;
      Ac += kc * p.a;
      Sc += kc * d * p.a;
      Ic += kc * d * d * p.a;
    }
  }
  for (int L : cracked) {
    const double es = st.LiftSteelModulus(L, s);
    const double ysb = st.BarCentroidY(L);
    for (const LiftBar& q : barsOf(L)) {
      const double d = q.ys - ysb;
      As += es * q.as;
      Ss += es * d * q.as;
      Is += es * d * d * q.as;
    }
  }
  const double A = Ac + As, S = Sc + Ss, I = Ic + Is;
  const double det = A * I - S * S;

  float* dT = st.NodeTempIncrement.data();
  files.temperatures.Increments(s, dT);
  double* dTb = st.BarTempIncrement.data();
  for (int b = 1; b <= bars; ++b) dTb[b] = st.BarTemperature(b, s) - st.BarTemperature(b, s - 1);

  double Nc = 0, Mc = 0, Ns = 0, Ms = 0;
  for (int L : cracked) {
    const float f = alpha * E.EC(L, s);
    const double yc = st.LiftCentroidY(L);
    for (const LiftNode& p : nodesOf(L)) {
      const double load = static_cast<double>(f * dT[p.n]) * p.a;
      Nc += load;
      Mc += load * (p.y - yc);
    }
  }
  for (int L : cracked) {
    const double es = st.LiftSteelModulus(L, s);
    const double ysb = st.BarCentroidY(L);
    for (const LiftBar& q : barsOf(L)) {
      Ns += es * alpha * dTb[q.b] * q.as;
      Ms += es * alpha * dTb[q.b] * (q.ys - ysb) * q.as;
    }
  }
  const double force = Ns - Nc, moment = Ms - Mc;
  if (det == 0) RaiseDegenerate();
  st.CrackStrain = (1 / det) * (I * force - S * moment);
  st.CrackCurvature = (1 / det) * (A * moment - S * force);
  for (int L : cracked)
    for (const LiftBar& q : barsOf(L))
      st.CrackSectionBarStrain(q.b) = st.CrackStrain + (q.ys - st.BarCentroidY(L)) * st.CrackCurvature;
  float* stress = st.NodeStress.data();
  for (int L : cracked) {
    const double ec = E.EC(L, s), yc = st.LiftCentroidY(L);
    for (const LiftNode& p : nodesOf(L))
      stress[p.n] = static_cast<float>(stress[p.n] - ec * (ratio * (st.CrackStrain + st.CrackCurvature * (p.y - yc)) -
                                                           static_cast<double>(alpha * dT[p.n])));
  }

  double stiffness = 0, first = 0;
  for (int j = 1; j <= P; ++j) {
    const double es = st.LiftSteelModulus(j, s);
    stiffness += es * st.BarArea(j);
    first += es * st.BarArea(j) * st.BarCentroidY(j);
    if (!IsCracked(j, cracked)) {
      stiffness += E.EC(j, s) * st.LiftArea(j);
      first += E.EC(j, s) * st.LiftArea(j) * st.LiftCentroidY(j);
    }
  }
  const double yG = DivideBySectionAfterCrack(first, stiffness, cracked, st);
  st.SectionCentroidY = yG;
  double F = 0, M = 0, K = 0;
  for (int j = 1; j <= P; ++j) {
    const double es = st.LiftSteelModulus(j, s);
    if (!IsCracked(j, cracked)) {
      const double ec = E.EC(j, s);
      for (const LiftNode& p : nodesOf(j)) {
        const double t = static_cast<double>(alpha * dT[p.n]);
        F += t * p.a * ec;
        M += t * (p.y - yG) * p.a * ec;
        K += (p.y - yG) * (p.y - yG) * p.a * ec;
      }
    }
    for (const LiftBar& q : barsOf(j)) {
      F += alpha * dTb[q.b] * es * q.as;
      M += alpha * dTb[q.b] * (q.ys - yG) * es * q.as;
      K += (q.ys - yG) * (q.ys - yG) * es * q.as;
    }
  }
  const double strain = (1 - st.RNuse) * DivideBySectionAfterCrack(F, stiffness, cracked, st);
  const double curvature = (1 - st.RMuse) * DivideBySectionAfterCrack(M, K, cracked, st);
  st.AxialStrain = strain;
  st.Curvature(s) = curvature;

  double* steel = &E.SteelStressHistory(1, 0);
  double* width = &E.CrackWidthHistory(1, 0);
  for (int j = 1; j <= P; ++j) {
    const double es = st.LiftSteelModulus(j, s);
    const bool isCracked = IsCracked(j, cracked);
    for (const LiftBar& q : barsOf(j)) {
      const double e = strain + curvature * (q.ys - yG);
      if (!isCracked) {
        steel[q.b] += (e - alpha * dTb[q.b]) * es;
      } else {
        st.BarCrackStrain(q.b) += st.CrackSectionBarStrain(q.b) + e - alpha * dTb[q.b];
        steel[q.b] = st.BarCrackStrain(q.b) * es;
        width[q.b] = 2 * LS * st.BarCrackStrain(q.b);
        if (static_cast<float>(width[q.b]) < 0) width[q.b] = 0;
      }
    }
  }
  const double* previous = &E.StressHistory(1, 0);
  for (int j = 1; j <= P; ++j) {
    if (IsCracked(j, cracked)) continue;
    const double ec = E.EC(j, s);
    for (const LiftNode& p : nodesOf(j)) {
      const double d = ec * ((strain + curvature * (p.y - yG)) - static_cast<double>(alpha * dT[p.n]));
      stress[p.n] = TakesMean(j, cracked, p) ? static_cast<float>((stress[p.n] + previous[p.n] + d) / 2)
                                             : static_cast<float>(stress[p.n] + d);
    }
  }
  StoreStressAndIndex(P, s, st);
  platform::UI().DoEvents();
  WriteCrackedOutput(files, s, st);

  if (cracked.size() == 1 && st.SingleWall != 1) {
    const double limit = model::Model().CrackIndexLimit;
    const double* index = &E.CrackIndexHistory(1, 0);
    for (int n = 1; n <= st.LastNode; ++n) {
      if (!(index[n] > 0 && index[n] < limit) || !OffersSecondCrack(n, P, st.FirstCrackLift)) continue;
      const std::string text =
          model::FormatNumber(E.TIM(s), "材齢 0日、") + model::FormatNumber(n, "節点 0で") +
          "ひび割れが発生しました　異なる壁でのひび割れのみ解析可能です\rひび割れ幅解析に進みますか";
      if (platform::UI().MessageBox(text, MsgButtons::YesNo, MsgIcon::None, kCrackQuestionTitle) == MsgResult::Yes ||
          platform::UI().MessageBox(text, MsgButtons::YesNo, MsgIcon::Exclamation, kCrackQuestionTitle) ==
              MsgResult::Yes)
        return n;
    }
  }
  return 0;
}

// The box of a run refused before it starts leads with the platform's text of the failure
// that the run itself would have met first (a missing file, a division by zero), as a run
// ended by that failure would show it; the files and what is wrong with them follow.
std::string CPRunFaultText(const std::vector<CPFileFault>& faults) {
  if (faults.empty()) return CPDataSetFaultText(faults);
  return model::ErrorMessageText(faults.front().number) + "\r" + CPDataSetFaultText(faults);
}

// Puts the results in place and reads the crack state back. Returns the set's failure when
// it is in place but could not be made sure of on the disk.
std::optional<resultfiles::CommitError> FinishCPRun(RunFiles& files) {
  std::optional<resultfiles::CommitError> notMadeSure = model::CommitRunResults([&] { files.Commit(); });
  ReadCPDataFile(kCPCrackStateIndex);
  platform::UI().Progress().Close();
  return notMadeSure;
}

CPRunOutcome Run(const ListingTime& when) {
  // One use of the folder, from the settling at the start to the commit at the end: what the
  // settlings find is told once, before the run's own box.
  const resultfiles::FolderUse use;
  model::ThermalMesh& m = model::Model();
  platform::ProgressWindow& progress = platform::UI().Progress();
  // The project is this run's until its files are in place; the lock goes with the process.
  std::optional<resultfiles::ProjectLock> lock;
  RunFiles files;
  g_files = &files;
  struct Detach {
    ~Detach() { g_files = nullptr; }
  } detach;
  // The failure to report (the commit's own when the commit failed), and whether the
  // results so far were to be kept.
  std::exception_ptr failure;
  bool partial = false;
  // The results are in place but could not be made sure of on the disk.
  std::optional<resultfiles::CommitError> notMadeSure;
  // Whether the box of a run that wrote nothing may say that the earlier results stay.
  bool earlierResults = model::EarlierResultsExist(ResultPaths(m.BasePath));
  try {
    lock.emplace(m.BasePath);
  } catch (const platform::FileError& e) {
    // Another run of the project is going on, or its lock cannot be taken: nothing is
    // written, and the box says why.
    progress.Close();
    model::RunEnd end;
    end.failure = &e;
    end.earlierResults = earlierResults;
    model::ShowRunFailure(end);
    return CPRunOutcome::NotRun;
  }
  try {
    // A commit in the project's folder that a killed process left unfinished is settled
    // before this run writes there, and what no live process holds goes; one that cannot be
    // settled refuses the run when it names the run's files.
    // Every file the run writes is named, its input listing too, so that another user's twins of
    // all of them are refused at once.
    std::vector<std::string> written = ResultPaths(m.BasePath);
    written.push_back(m.BasePath + kCPInputListingExt);
    resultfiles::RecoverFolderBeside(m.BasePath, written);
    earlierResults = model::EarlierResultsExist(ResultPaths(m.BasePath));  // as the recovery left them
    for (int row = 2; row <= 3; ++row) progress.SetLabelVisible(row, false);
    for (int row = 1; row <= 3; ++row) progress.SetBarVisible(row, false);
    // Inputs that cannot be read whole, or that the run cannot compute, are named file by
    // file, line by line, and nothing is written.
    std::vector<CPFileFault> faults;
    auto refuse = [&] {
      progress.Close();
      platform::UI().MessageBox(CPRunFaultText(faults), MsgButtons::OK, MsgIcon::Exclamation, kDataSetErrorTitle);
      return CPRunOutcome::NotRun;
    };
    if (auto fault = ReadRegionMeshForRun()) {
      faults.push_back(std::move(*fault));
      return refuse();
    }
    InitCPFileTable();
    progress.Show();
    Progress("これからＣＰ法による温度応力の計算を始めます");
    if (!ReadCPDataSet(faults)) return refuse();
    // Every value the run cannot compute with is told at once.
    const bool levels = CheckCPRebarLevels(faults);
    const bool moduli = CheckCPModuli(faults);
    if (!levels || !moduli) return refuse();
    if (auto fault = ReadThreshold()) {
      faults.push_back(std::move(*fault));
      return refuse();
    }
    WriteCPInputListing(when);
    platform::UI().DoEvents();

    CPRunState& st = RunState();
    AllocRunState(st);
    // The sections come from the data set alone: a fault there is one of its files, found
    // before the results are begun.
    PrepareLiftSections(st);
    files.Open(m.BasePath);
    {
      files.report->Cp932Buffer() +=
          platform::Utf8ToCp932("ＣＰ法温度応力、ひび割れ幅解析　解析結果" + ReportDateText(when) + "\r\n" +
                                "　データ名：" + m.BasePath + "\r\n");
    }
    CPEngine& E = Engine();
    E.FirstCrackFlag = E.FirstCrackStep = E.SecondCrackFlag = E.SecondCrackStep = 0;
    WriteCrackState();

    for (int s = 2; s <= E.CPStepCount; ++s) {
      files.step = s;
      const int crackNode = UncrackedStep(s, st, files);
      if (crackNode == 0) continue;
      FirstCrack(s, crackNode, st, files);
      std::vector<int> cracked = {st.FirstCrackLift};
      for (int t = s + 1; t <= E.CPStepCount; ++t) {
        files.step = t;
        const int second = CrackedStep(t, cracked, st, files);
        if (second == 0) continue;
        SecondCrack(t, second, st, files);
        cracked.push_back(st.SecondCrackLift);
      }
      break;
    }
    notMadeSure = FinishCPRun(files);
    if (notMadeSure) model::ShowResultsNotMadeSure(*notMadeSure);
    return CPRunOutcome::Finished;
  } catch (const StopRun&) {
    // The user ended the run: what it wrote is its result.
  } catch (const platform::PlatformError&) {
    failure = std::current_exception();
    // After a failure of the computation the results so far are kept.
    partial = platform::HandlingComputationFailure() && !files.set.failed();
  } catch (const std::bad_alloc&) {
    failure = std::current_exception();
  } catch (const std::exception&) {
    // Nothing of the run may take the program down: reported as an invalid call.
    failure = std::make_exception_ptr(platform::PlatformError(platform::kErrInvalidCall));
  }
  if (!failure || partial) {
    try {
      notMadeSure = model::CommitRunResults([&] { files.Commit(); });
    } catch (const platform::PlatformError&) {
      // The set could not be put in place: that failure is the one to report.
      failure = std::current_exception();
      partial = false;
    }
  }
  files.set.Discard();
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      model::RunEnd end;
      end.failure = &e;
      end.partial = partial && files.opened();
      end.notMadeSure = notMadeSure ? &*notMadeSure : nullptr;
      end.earlierResults = earlierResults;
      if (const auto* explained = dynamic_cast<const ExplainedFailure*>(&e)) end.cause = explained->cause();
      model::ShowRunFailure(end);
    }
  } else if (notMadeSure) {
    model::ShowResultsNotMadeSure(*notMadeSure);
  }
  progress.Close();
  return CPRunOutcome::Stopped;
}

// Answers from the script's queues; records what was shown.
class ScriptedUI : public platform::UserInterface {
 public:
  explicit ScriptedUI(CPRunScript& script) : script_(script) {}
  MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon, const std::string&) override {
    script_.messages.push_back(text);
    askedInput_ = false;
    if (!script_.messageAnswers.empty()) {
      const MsgResult r = script_.messageAnswers.front();
      script_.messageAnswers.pop_front();
      return r;
    }
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::OK;
  }
  std::string InputBox(const std::string& prompt, const std::string&, const std::string& proposed) override {
    script_.prompts.push_back(prompt);
    if (!script_.failure.empty()) platform::Raise(platform::kErrFileDialogCancelled);
    // Asked again at once: the last answer was refused.
    if (askedInput_) {
      const int refused = ++refusals_[lastAnswer_];
      if (refused >= 2) return GiveUp("the answer \"" + lastAnswer_ + "\" was refused twice: " + prompt);
      if (script_.inputAnswers.empty())
        return GiveUp("no answer left after \"" + lastAnswer_ + "\" was refused: " + prompt);
    }
    askedInput_ = true;
    if (script_.inputAnswers.empty()) {
      lastAnswer_ = proposed;
    } else {
      lastAnswer_ = script_.inputAnswers.front();
      script_.inputAnswers.pop_front();
    }
    return lastAnswer_;
  }
  std::string FileDialog(platform::FileDialogRequest&) override { platform::Raise(platform::kErrFileDialogCancelled); }
  platform::ProgressWindow& Progress() override { return progress_; }
  void DoEvents() override {}
  void SetBusyCursor(bool) override {}
  bool OpenDocument(const std::string&) override { return false; }
  bool StartProgram(const std::string&, const std::string&) override { return false; }
  void ReviewInWorksheet(const std::string&) override {}

 private:
  // An empty answer cancels the box.
  std::string GiveUp(std::string why) {
    for (char& c : why)
      if (c == '\r') c = ' ';
    script_.failure = std::move(why);
    return {};
  }

  CPRunScript& script_;
  platform::FakeProgress progress_;
  bool askedInput_ = false;  // the last box shown was an input box
  std::string lastAnswer_;
  std::map<std::string, int> refusals_;
};

}  // namespace

std::string ReportDateText(const ListingTime& when) {
  char text[96];
  std::snprintf(text, sizeof text, "    %d年%d月%d日 %d時%d分", when.year, when.month, when.day, when.hour,
                when.minute);
  return text;
}

CPRunOutcome RunCPMAnalysis() { return RunCPMAnalysis(CurrentListingTime()); }

CPRunOutcome RunCPMAnalysis(const ListingTime& when) {
  if (g_active) return CPRunOutcome::NotRun;
  g_active = true;
  struct Release {
    ~Release() { g_active = false; }
  } release;
  return Run(when);
}

bool CPRunActive() { return g_active; }

void WriteStepReport() {
  if (!g_files || !g_files->report) return;
  const CPEngine& E = Engine();
  const CPRunState& st = RunState();
  std::string& out = g_files->report->Cp932Buffer();
  AppendBlockHead(out, g_files->step);
  out += " NODE       X      Stress        Crack Index\r\n           (mm)   (N/mm^2)\r\n";
  {
    FieldWriter f(out);
    AppendNodeRows(f, st.LastNode, E);
    g_files->Note(RunFiles::kReport, f);
  }
  ReportText().Append(
      out,
      "\r\n 鉄筋応力\r\n NODE       X       Stress       Crack Width\r\n           (mm)    (N/mm^2)         (mm)\r\n");
  {
    FieldWriter f(out);
    for (int b = 1; b <= st.LastBar; ++b) {
      f.Whole(b, 5);
      f.Fixed(E.XS(b), "0.0", 1, 10);  // single: its own 7-digit text
      f.Fixed(E.SteelStressHistory(1, b), "0.000", 3, 10);
      f.Fixed(E.CrackWidthHistory(1, b), "0.000", 3, 15);
      f.Text("\r\n");
    }
    g_files->Note(RunFiles::kReport, f);
  }
}

void WriteCrackRecord(int crackStep, int crackNode, int crackLift) {
  if (!g_files || !g_files->report) return;
  std::string record = "\r\nクラック発生　ステップ番号：";
  AppendField(record, crackStep, "##0", 3);
  AppendField(record, Engine().TIM(crackStep), "  （材齢：#0.0日）", 5);
  record += "\r\n　　　　　　　    節点番号：";
  AppendField(record, crackNode, "##0", 5);
  record += "  リフト番号：";
  AppendField(record, crackLift, "#0", 3);
  record += "\r\n";
  ReportText().Append(g_files->report->Cp932Buffer(), record);
}

void RunUncrackedStepsForTiming(bool writeFiles) {
  RunFiles files;
  if (writeFiles) files.Open(model::Model().BasePath);
  CPRunState& st = RunState();
  AllocRunState(st);
  PrepareLiftSections(st);
  for (int s = 2; s <= Engine().CPStepCount; ++s) {
    files.step = s;
    (void)UncrackedStep(s, st, files, false);
  }
  files.Commit();
}

bool AddCPRunAnswers(const std::string& argument, CPRunScript& script) {
  if (argument.empty()) return false;
  if (argument[0] == '=') {
    script.inputAnswers.push_back(argument.substr(1));
    return true;
  }
  std::deque<MsgResult> answers;
  for (const char c : argument) {
    if (c == 'y' || c == 'Y') {
      answers.push_back(MsgResult::Yes);
    } else if (c == 'n' || c == 'N') {
      answers.push_back(MsgResult::No);
    } else {
      return false;
    }
  }
  script.messageAnswers.insert(script.messageAnswers.end(), answers.begin(), answers.end());
  return true;
}

CPRunOutcome RunCPMAnalysisHeadless(const std::string& basePath, CPRunScript& script) {
  return RunCPMAnalysisHeadless(basePath, script, CurrentListingTime());
}

CPRunOutcome RunCPMAnalysisHeadless(const std::string& basePath, CPRunScript& script, const ListingTime& when) {
  model::Model().BasePath = basePath;
  ScriptedUI ui(script);
  platform::UserInterface& previous = platform::UI();
  platform::SetUI(&ui);
  const CPRunOutcome outcome = RunCPMAnalysis(when);
  platform::SetUI(&previous);
  return outcome;
}

}  // namespace cp
