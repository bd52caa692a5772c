// The heat run: stage and step loops, the solve of each pass and the result files.
#include "heat/heat_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "heat/composite_heat_source.h"
#include "heat/heat_engine.h"
#include "heat/result_files.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "model/thermal_deck.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/project_lock.h"
#include "resultfiles/recovery.h"
#include "resultfiles/text_writer.h"

namespace heat {

namespace {

std::unique_ptr<HeatEngine>& EngineInstance() {
  static std::unique_ptr<HeatEngine> instance = std::make_unique<HeatEngine>();
  return instance;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

int SolverOf(const model::ThermalMesh& m) { return m.SolverChoice == 1 || m.SolverChoice == 2 ? m.SolverChoice : 0; }

// What the run was doing, for the error box of a failure.
struct RunContext {
  std::string file;  // input file being read, empty while computing
  int lift = 0;
  bool partial = false;         // the run failed in computation and its results so far were put in place
  bool earlierResults = false;  // some of the run's result files were there when it started
  // Those results, or a finished run's, are in place but could not be made sure of on the disk.
  std::optional<resultfiles::CommitError> notMadeSure;
};
RunContext g_context;

// The run's result files: one set, put in place together at the end of the run. The
// maxima are made lift by lift and read back at the next lift from the text itself.
struct RunFiles {
  resultfiles::FileSet set;
  resultfiles::TextWriter *listing = nullptr, *history = nullptr, *increments = nullptr, *placeholder = nullptr;
  std::string maxima;  // the latest maxima file's text; empty until a lift is done
  std::string maximaPath;

  // Every file of the set: the four written as the run goes, then the maxima.
  static std::vector<std::string> Paths(const std::string& base) {
    return {base + kListingExt, base + kTemperatureHistoryExt, base + kTemperatureIncrementsExt,
            base + kPlaceholderOutputExt, base + kMaximumTemperaturesExt};
  }
  void Open(const std::string& base) {
    const std::vector<std::string> paths = Paths(base);
    listing = &set.Add(paths[0]);
    history = &set.Add(paths[1]);
    increments = &set.Add(paths[2]);
    placeholder = &set.Add(paths[3]);
    maximaPath = paths[4];
  }
  // Puts the whole set in place. A run that ends before its first maxima leaves no earlier
  // run's maxima beside its own files.
  void Commit() {
    if (maxima.empty())
      set.Remove(maximaPath);
    else
      set.AddText(maximaPath, maxima);
    set.Commit();
  }
};

// Whether the failure being handled arose in the computation (the engine's own stop, an
// overflow) rather than from a file or from memory.
bool ComputationFailure() {
  try {
    throw;
  } catch (const HeatRunError&) {
    return true;
  } catch (...) {
    return platform::HandlingComputationFailure();
  }
}

// Goes on with the failure being handled. One met while an input file was being read is a
// failure of that input, whatever its number: it goes on as a FileError naming the file.
[[noreturn]] void RethrowNamingInput() {
  try {
    throw;
  } catch (const platform::FileError&) {
    throw;
  } catch (const platform::PlatformError& e) {
    if (g_context.file.empty()) throw;
    throw platform::FileError(e.number(), g_context.file, e.description());
  }
}

void CheckFinite(const std::vector<double>& t, int n) {
  for (int i = 1; i <= n; ++i) {
    if (!std::isfinite(t[i])) {
      platform::Raise(platform::kErrOverflow, platform::ErrorDescription(platform::kErrOverflow) + "（節点 " +
                                                  std::to_string(i) + " の温度が数値になりません）");
    }
  }
}

void FactorSystem(HeatEngine& E, int solver, int n, int w) {
  const auto start = Clock::now();
  switch (solver) {
    case 1: DecomposeLDL(E.EffectiveMatrix, E.InverseDiagonal, n, w); break;
    case 2:
      ConvertBandToCSR(E.EffectiveMatrix, E.SparseValue, E.SparseRowStart, E.SparseColumn, n, E.SparseCount, w);
      PrepareICCG(E.SparseValue, E.SparseRowStart, E.SparseColumn, n, w, E.Factor);
      if (E.Factor.zeroPivot) AbortZeroPivot();
      break;
    default: EliminateBandGauss(E.EffectiveMatrix, E.GaussMultiplier, n, w); break;
  }
  E.Statistics.factorisations++;
  E.Statistics.factorSeconds += SecondsSince(start);
}

void SolveFactored(HeatEngine& E, int solver, int n, int w) {
  const auto start = Clock::now();
  switch (solver) {
    case 1: SolveLDL(E.EffectiveMatrix, E.SolutionTemperature, E.InverseDiagonal, n, w); break;
    case 2:
      if (!SolvePreparedICCG(E.SparseValue, E.SparseRowStart, E.SparseColumn, n, E.Factor, E.SolutionTemperature))
        AbortNotConverged();
      break;
    default: {
      const BandProductTerms& terms = E.StepStartMatrix.ProductTerms(n, w);
      E.FormedProduct.resize(static_cast<std::size_t>(n) + 1);
      E.FormedProductReady = SolveEliminatedBandGauss(E.EffectiveMatrix, E.GaussMultiplier, E.SolutionTemperature, n, w,
                                                      &terms, E.FormedProduct.data());
      if (E.FormedProductReady) {
        E.FormedProductOf.assign(E.SolutionTemperature.begin(), E.SolutionTemperature.begin() + n + 1);
        E.FormedProductMatrix = E.StepStartMatrix.changes();
      }
      break;
    }
  }
  E.Statistics.solves++;
  E.Statistics.solveSeconds += SecondsSince(start);
}

// One pass as the algorithm states it: everything assembled, loaded and factored afresh.
void ComputePassAfresh(HeatEngine& E, const model::ThermalMesh& m) {
  const int n = m.StageNodeCount;
  const int w = E.HalfBandwidth;
  AssembleMatrices();
  BuildLoadVector();
  CalcEffectiveMatrices();
  BuildRightHandSide();
  ApplyFixedTemperature();
  for (int i = 1; i <= n; ++i) E.SolutionTemperature[i] = E.RightHandSide[i];
  const auto start = Clock::now();
  switch (SolverOf(m)) {
    case 1:
      DecomposeLDL(E.EffectiveMatrix, E.InverseDiagonal, n, w);
      SolveLDL(E.EffectiveMatrix, E.SolutionTemperature, E.InverseDiagonal, n, w);
      break;
    case 2:
      ConvertBandToCSR(E.EffectiveMatrix, E.SparseValue, E.SparseRowStart, E.SparseColumn, n, E.SparseCount, w);
      SolveICCG(E.SparseValue, E.SolutionTemperature, E.SparseRowStart, E.SparseColumn, n, E.SparseCount, w, E.Factor);
      break;
    default: SolveBandGauss(E.EffectiveMatrix, E.SolutionTemperature, n, w); break;
  }
  E.Statistics.factorisations++;
  E.Statistics.solves++;
  E.Statistics.solveSeconds += SecondsSince(start);
}

// One pass with the element matrices of the stage and the factored effective matrix kept
// while the step length and the film coefficients stay the same. The arithmetic is that
// of ComputePassAfresh, operation for operation, so the results are identical.
void ComputePass(HeatEngine& E, const model::ThermalMesh& m) {
  if (!E.ReuseFactorisation) {
    ComputePassAfresh(E, m);
    return;
  }
  const int n = m.StageNodeCount;
  const int w = E.HalfBandwidth;
  const int solver = SolverOf(m);
  if (!E.StageMatricesReady) {
    AssembleMatrices();
    E.StageConductivity = E.ConductivityMatrix;
    StoreHeatLoadShape();
    if (m.StageBoundaryCount[3] != 0) StoreEdgeIntegrals();
    E.StageMatricesReady = true;
    E.SystemReady = false;
  }
  for (int k = 1; k <= m.StageBoundaryCount[3]; ++k) E.StepFilm[k] = EdgeFilmCoefficient(k);
  const bool unchanged = E.SystemReady && SameBits(E.SystemTimeIncrement, E.TimeIncrement) &&
                         E.SystemSolver == solver && SameBits(E.SystemFilm, E.StepFilm);
  if (!unchanged) {
    E.SystemReady = false;
    E.ConductivityMatrix.values() = E.StageConductivity.values();
    if (m.StageBoundaryCount[3] != 0) AddHeatTransferMatrices();
    CalcEffectiveMatrices();
    EliminateFixedTemperatureColumns();
    FactorSystem(E, solver, n, w);
    E.SystemTimeIncrement = E.TimeIncrement;
    E.SystemSolver = solver;
    E.SystemFilm = E.StepFilm;
    E.SystemReady = true;
  }
  for (int i = 1; i <= n; ++i) E.LoadVector[i] = 0.0;
  if (m.StageBoundaryCount[2] != 0) AddStoredHeatGeneration();
  if (m.StageBoundaryCount[3] != 0) AddHeatTransferLoads();
  BuildRightHandSide();
  ReplayFixedTemperature();
  for (int i = 1; i <= n; ++i) E.SolutionTemperature[i] = E.RightHandSide[i];
  SolveFactored(E, solver, n, w);
}

void SizeStepTable(model::ThermalMesh& m) {
  m.LiftStageTable.ReDim(m.LiftCount + 1, 3);
  m.StepHours.ReDim(m.StepCount);
  m.StepAmbientTemperature.ReDim(m.StepCount);
  m.AdiabaticRise.ReDim(m.StepCount, m.LiftCount);
}

std::string Ext(const model::ThermalMesh& m, const char* ext) { return m.BasePath + ext; }

}  // namespace

HeatEngine& Engine() { return *EngineInstance(); }
void ResetEngine() { EngineInstance() = std::make_unique<HeatEngine>(); }

void SizeBandArrays() {
  HeatEngine& E = Engine();
  model::ThermalMesh& m = model::Model();
  const int n = m.StageNodeCount;
  const int w = E.HalfBandwidth;
  // Stages grow lift by lift. The band matrices take the room of the step table's largest
  // stage at once, so that later stages reuse their memory instead of taking fresh pages.
  int rows = n;
  // (The step table's counts are a hint only: the reservation stays within the capacity.)
  for (int lift = 1; lift <= m.LiftStageTable.UBound1(); ++lift)
    rows = std::max(rows, std::min<int>(m.LiftStageTable(lift, 2), m.MaxNodes));
  for (BandMatrix* band : {&E.ConductivityMatrix, &E.CapacityMatrix, &E.EffectiveMatrix, &E.StepStartMatrix,
                           &E.StageConductivity, &E.GaussMultiplier})
    band->Reserve(rows, w);
  E.ConductivityMatrix.Resize(n, w);
  E.CapacityMatrix.Resize(n, w);
  E.EffectiveMatrix.Resize(n, w);
  E.StepStartMatrix.Resize(n, w);
  const std::size_t size = static_cast<std::size_t>(n) + 1;
  E.LoadVector.assign(size, 0.0);
  E.RightHandSide.assign(size, 0.0);
  E.InverseDiagonal.assign(size, 0.0);
  m.NodeMaxTemperature.ReDim(n, 2);
  E.StepFilm.assign(static_cast<std::size_t>(m.StageBoundaryCount[3]) + 1, 0.0);
  E.StageMatricesReady = false;
  E.SystemReady = false;
}

void BuildLoadVector() {
  const model::ThermalMesh& m = model::Model();
  if (m.StageBoundaryCount[2] != 0) AddHeatGeneration();
  if (m.StageBoundaryCount[3] != 0) AddHeatTransfer();
}

void RunThermalAnalysis() {
  // One use of the folder, from the settling at the start to the commit at the end: what the
  // settlings find is told once, before the run's own box.
  const resultfiles::FolderUse use;
  model::ThermalMesh& m = model::Model();
  {
    // A fresh engine for every run; the options set by tests and tools stay.
    HeatEngine& old = Engine();
    const bool reuse = old.ReuseFactorisation;
    std::function<void()> observer = std::move(old.StepObserver);
    ResetEngine();
    Engine().ReuseFactorisation = reuse;
    Engine().StepObserver = std::move(observer);
  }
  HeatEngine& E = Engine();
  g_context = {};
  g_context.earlierResults = model::EarlierResultsExist(RunFiles::Paths(m.BasePath));
  // The project is this run's until its files are in place; the lock goes with the process.
  std::optional<resultfiles::ProjectLock> lock;
  RunFiles files;
  platform::ProgressWindow& progress = platform::UI().Progress();
  CompositeHeatSource* source = nullptr;
  bool progressShown = false;

  try {
    lock.emplace(m.BasePath);
    // A commit in the project's folder that a killed process left unfinished is settled
    // before this run writes there, and what no live process holds goes; one that cannot be
    // settled refuses the run when it names the run's files.
    resultfiles::RecoverFolderBeside(m.BasePath, RunFiles::Paths(m.BasePath));
    g_context.earlierResults = model::EarlierResultsExist(RunFiles::Paths(m.BasePath));  // as the recovery left them
    model::CheckCompositeHeat(m.CompositeHeatModel);
    SelectLiftHeatModels();
    const bool composite = m.CompositeHeatModel == 1;

    g_context.file = Ext(m, model::kThermalDeckExt);
    platform::TextReader deck(g_context.file);
    g_context.file = Ext(m, composite ? model::kFineThermalStepsExt : model::kThermalStepsExt);
    platform::TextReader steps(g_context.file);
    files.Open(m.BasePath);
    E.Listing = files.listing;
    // Both files hold numbers only: they go out without the search for text to convert.
    std::string& history = files.history->AsciiBuffer();
    std::string& increments = files.increments->AsciiBuffer();

    if (composite) {
      source = GetCompositeHeatSource();
      g_context.file = "set.dat";
      E.MeanTemperatureWeight = source->BeginRun();
    }

    // The step table.
    g_context.file = steps.path();
    m.LiftCount = steps.ReadInt16();
    m.StepCount = steps.ReadInt16();
    (void)steps.ReadDouble();
    (void)steps.ReadDouble();
    // The counts size the step tables: no more lifts and steps than the model holds.
    if (m.LiftCount < 0 || m.LiftCount > m.MaxLifts)
      RefuseCount(steps.path(), 0, "リフト数", m.LiftCount, 0, m.MaxLifts);
    if (m.StepCount < 0 || m.StepCount > m.MaxSteps)
      RefuseCount(steps.path(), 1, "ステップ数", m.StepCount, 0, m.MaxSteps);
    model::AppendField(history, m.LiftCount, "###0", 5);
    history.append("\r\n");
    model::AppendField(history, composite ? m.StepCount / 5 : m.StepCount, "###0", 5);
    history.append("\r\n");
    SizeStepTable(m);
    for (int lift = 1; lift <= m.LiftCount; ++lift) {
      for (int c = 1; c <= 3; ++c) m.LiftStageTable(lift, c) = steps.ReadInt16();
      const int first = m.LiftStageTable(lift, 1);
      // Lifts are placed in order within the steps: a lift before the one below it would
      // run backwards, computing nothing.
      const int earliest = lift > 1 ? m.LiftStageTable(lift - 1, 1) : 0;
      if (first < earliest || first > m.StepCount)
        RefuseCount(steps.path(), 4 + 3LL * (lift - 1), "リフト " + std::to_string(lift) + " の開始ステップ", first,
                    earliest, m.StepCount);
      model::AppendField(history, composite ? first / 5 : first, "###0", 5);
      model::AppendField(history, m.LiftStageTable(lift, 2), "###0", 5);
      model::AppendField(history, m.LiftStageTable(lift, 3), "###0", 5);
      history.append("\r\n");
    }
    m.LiftStageTable(m.LiftCount + 1, 1) = m.StepCount;
    for (int step = 0; step <= m.StepCount; ++step) {
      (void)steps.ReadDouble();
      m.StepHours(step) = steps.ReadDouble();
      for (int skip = 0; skip < 4; ++skip) (void)steps.ReadDouble();
      m.StepAmbientTemperature(step) = steps.ReadDouble();
      for (int lift = 1; lift <= m.LiftCount; ++lift) m.AdiabaticRise(step, lift) = steps.ReadDouble();
    }

    // From here on the deck's lift count governs the run: at least one lift, each with its
    // row in the step table.
    g_context.file = deck.path();
    const int tableLifts = m.LiftCount;
    m.LiftCount = deck.ReadInt16();
    E.DeckValuesRead = 1;
    if (m.LiftCount < 1 || m.LiftCount > tableLifts)
      RefuseCount(deck.path(), 0, "リフト数", m.LiftCount, 1, tableLifts);

    progress.Show();
    progressShown = true;
    progress.SetBarMaximum(1, m.StepCount);
    m.StepCounter = 0;
    E.OutputCounter = 0;
    E.PreviousStageNodeCount = 0;
    E.CurrentHours = 0;
    std::vector<double> increment;

    for (int k = 1; k <= m.LiftCount; ++k) {
      g_context.lift = k;
      g_context.file = deck.path();
      E.StepsInLift = m.LiftStageTable(k + 1, 1) - m.LiftStageTable(k, 1);
      ReadStageHeader(deck, *files.listing);
      SizeStageArrays();
      if (source) source->BeginStage(m.StageElementCount);
      ReadStageBody(deck);
      SizeBandArrays();
      const int n = m.StageNodeCount;
      // The nodes carried over start the first pass from their temperatures, not from 0.
      for (int node = 1; node <= std::min(E.PreviousStageNodeCount, n); ++node)
        E.SolutionTemperature[node] = E.StepStartTemperature[node];
      const int carried = std::min(E.PreviousStageNodeCount, n);
      if (k > 1) {
        g_context.file = Ext(m, kMaximumTemperaturesExt);
        platform::TextReader maxima = platform::TextReader::FromText(files.maxima);
        ReadMaximumTemperatures(maxima, carried, m.NodeMaxTemperature);
      }
      g_context.file.clear();
      // New nodes start their maxima from their initial temperature, whatever its sign.
      for (int node = carried + 1; node <= n; ++node) {
        m.NodeMaxTemperature(node, 1) = E.StepStartTemperature[node];
        m.NodeMaxTemperature(node, 2) = E.CurrentHours / 24;
      }
      for (int node = 1; node <= n; ++node) {
        if (m.NodeMaxTemperature(node, 1) < E.StepStartTemperature[node]) {
          m.NodeMaxTemperature(node, 1) = E.StepStartTemperature[node];
          m.NodeMaxTemperature(node, 2) = E.CurrentHours / 24;
        }
      }
      m.ElementDofCount = static_cast<int16_t>(m.DofPerNode * m.NodesPerElement);
      PrintStageData(*files.listing);
      SetGaussPoints();

      AppendTemperatureRecord(history, composite ? E.OutputCounter : m.StepCounter, 5, E.CurrentHours / 24,
                              E.StepStartTemperature.data(), n);
      E.OutputCounter++;
      increment.assign(static_cast<std::size_t>(n) + 1, 0.0);

      for (int stepInLift = 1; stepInLift <= E.StepsInLift; ++stepInLift) {
        m.LiftStepIndex = static_cast<int16_t>(stepInLift);
        m.StepCounter++;
        progress.SetBarValue(1, m.StepCounter);
        E.CurrentHours = m.StepHours(m.StepCounter);
        E.TimeIncrement = m.StepHours(m.StepCounter) - m.StepHours(m.StepCounter - 1);
        if (E.TimeIncrement == 0) {
          for (int node = 1; node <= n; ++node) E.SolutionTemperature[node] = E.StepStartTemperature[node];
        } else {
          const int passes = composite ? 2 : 1;
          for (E.PassIndex = 1; E.PassIndex <= passes; ++E.PassIndex) {
            ComputePass(E, m);
            CheckFinite(E.SolutionTemperature, n);
          }
        }
        if (E.StepObserver) E.StepObserver();

        const bool outputStep = !composite || m.StepCounter % 5 == 0;
        if (outputStep) {
          const auto outputStart = Clock::now();
          const int record = composite ? E.OutputCounter : m.StepCounter;
          const bool lastOfLift = stepInLift == E.StepsInLift;
          const double age = E.CurrentHours / 24;
          if (!(lastOfLift && m.StepCounter < m.StepCount))
            AppendTemperatureRecord(history, record, 5, age, E.SolutionTemperature.data(), n);
          for (int node = 1; node <= n; ++node)
            increment[node] = E.SolutionTemperature[node] - E.StepStartTemperature[node];
          AppendTemperatureRecord(increments, record, 10, age, increment.data(), n);
          if (composite && !lastOfLift) E.OutputCounter++;
          files.history->MaybeFlush();
          files.increments->MaybeFlush();
          E.Statistics.outputSeconds += SecondsSince(outputStart);
        }
        for (int node = 1; node <= n; ++node) {
          const double t = E.SolutionTemperature[node];
          if (m.NodeMaxTemperature(node, 1) < t) {
            m.NodeMaxTemperature(node, 1) = t;
            m.NodeMaxTemperature(node, 2) = E.CurrentHours / 24;
          }
          E.StepStartTemperature[node] = t;
        }
      }

      E.PreviousStageNodeCount = n;
      files.maxima = MaximumTemperaturesText(n, m.StageElementCount, m.NodeMaxTemperature);
    }
    E.Listing = nullptr;
    // Nothing is read or computed now; what the run found at its start still holds.
    g_context.file.clear();
    g_context.lift = 0;
    const auto closeStart = Clock::now();
    g_context.notMadeSure = model::CommitRunResults([&] { files.Commit(); });
    E.Statistics.commitSeconds = SecondsSince(closeStart);
    E.Statistics.outputSeconds += E.Statistics.commitSeconds;
  } catch (...) {
    // Whatever ended the run, its files and the progress window are closed before the
    // caller shows the failure. A failure in the computation keeps what this run wrote, as
    // one set; a file that cannot be written, or input that cannot be read (whenever it is
    // read: a lift's cement composition is read at its first step), replaces none of the
    // earlier results.
    E.Listing = nullptr;
    if (!files.set.committed() && !files.set.failed() && g_context.file.empty() && ComputationFailure()) {
      try {
        g_context.notMadeSure = model::CommitRunResults([&] { files.Commit(); });
        g_context.partial = true;
      } catch (...) {
        // The set could not be put in place: that failure is the one to report.
        if (progressShown) progress.Close();
        if (source) source->EndRun();
        throw;
      }
    }
    files.set.Discard();
    if (progressShown) progress.Close();
    if (source) source->EndRun();
    RethrowNamingInput();
  }
  progress.Close();
  if (source) source->EndRun();
  // The run has its results, though the disk could not be made sure of: the user is told so
  // before the run's end.
  if (g_context.notMadeSure) model::ShowResultsNotMadeSure(*g_context.notMadeSure);
  platform::UI().MessageBox("計算終了", platform::MsgButtons::OK, platform::MsgIcon::None, {});
}

void ShowHeatRunFailure(const std::exception& failure, bool missingFileBox) {
  model::RunEnd end;
  end.heading = "温度解析を中止しました。";
  end.failure = &failure;
  end.partial = g_context.partial;
  end.earlierResults = g_context.earlierResults;
  end.notMadeSure = g_context.notMadeSure ? &*g_context.notMadeSure : nullptr;
  end.missingFileBox = missingFileBox;
  if (!g_context.file.empty())
    end.where = "ファイル：" + g_context.file;
  else if (g_context.lift > 0)
    end.where = "リフト " + std::to_string(g_context.lift) + "、ステップ " + std::to_string(model::Model().StepCounter);
  model::ShowRunFailure(end);
}

bool RunThermalAnalysisWithErrorBox() {
  try {
    RunThermalAnalysis();
    return true;
  } catch (const std::exception& e) {
    ShowHeatRunFailure(e, false);
  }
  return false;
}

bool RunThermalAnalysisHeadless(const std::string& basePath, int solverChoice) {
  model::ThermalMesh& m = model::Model();
  if (m.MaterialConstantCount == 0) model::InitConstants();
  m.BasePath = basePath;
  m.SolverChoice = static_cast<int16_t>(solverChoice);
  return RunThermalAnalysisWithErrorBox();
}

}  // namespace heat
