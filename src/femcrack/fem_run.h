#pragma once
// The FEM crack-width run of a project (BasePath): reads the control header (".cns"), the
// restrained mesh (".nes"), the material and condition files (".po .ek .em .ten .djk") and
// the element temperature increments (".dt") or the nodal loads (".KAJ"), echoes what it
// read (".chk"), and solves the section step by step, opening crack-line nodes by priority,
// into the listing (".OUT") and the result files "1.WJ2" (element stresses), "2.WJ2"
// (crack widths) and "3.WJ2" (coordinates, then displacements).
//
// Every input is read and checked before any output file is created, so a missing or
// malformed input leaves the previous results as they were. The progress window
// ("ＦＥＭひび割れ幅解析") and the boxes go through platform::UI().
#include <string>

namespace femcrack {

inline constexpr const char* kFEMRunCaption = "ＦＥＭひび割れ幅解析";
inline constexpr const char* kFEMListingExt = ".OUT";
inline constexpr const char* kFEMElementStressesExt = "1.WJ2";
inline constexpr const char* kFEMCrackWidthsExt = "2.WJ2";
inline constexpr const char* kFEMDisplacementsExt = "3.WJ2";
inline constexpr const char* kFEMInputEchoExt = ".chk";
inline constexpr const char* kFEMNodalLoadsExt = ".KAJ";
inline constexpr const char* kFEMElementTemperaturesExt = ".dt";
inline constexpr const char* kFEMRestrainedMeshExt = ".nes";
inline constexpr const char* kFEMControlHeaderExt = ".cns";

inline constexpr const char* kFEMMissingFileText = "ファイルが見つかりません。";
inline constexpr const char* kFEMFileErrorTitle = "ファイルエラ－";
inline constexpr const char* kFEMCalcErrorTitle = "計算エラ－";

enum class FEMRunOutcome {
  Finished,     // every step computed, the four result files and ".chk" written
  MissingFile,  // an input file does not exist (or is no regular file): "ファイルが見つかりません。" and
                // the file's line shown, nothing written
  Failed,       // a malformed input or a numerical failure: "計算エラ－" box shown; files closed
  NotRun,       // a run is already under way (nothing shown, nothing touched)
};

// The run itself, on model::Model().BasePath. Shows and closes the progress window, reports
// every failure itself (the boxes above) and never raises. Shows no message at the end:
// the menu item says "計算終了" on Finished. A set wholly in place whose durability could
// not be made sure of is the run's result all the same: Finished, after a box naming the
// folder.
FEMRunOutcome RunFEMCrackAnalysis();

// True while a run is under way.
bool FEMRunActive();

// Headless run for tools, tests and the benchmark: sets BasePath to `basePath` and runs
// through the installed user interface (a fake one in tests).
FEMRunOutcome RunFEMCrackAnalysisHeadless(const std::string& basePath);

// Figures of the last run (for the benchmark and the tools).
struct FEMRunStatistics {
  int steps = 0;
  int passes = 0;         // systems solved
  int eliminations = 0;   // of them, those that needed a fresh elimination
  int crackedNodes = 0;   // nodes opened by the run
  int equations = 0;      // NEQ
  int halfBandwidth = 0;  // HB
  double seconds = 0, eliminationSeconds = 0, solveSeconds = 0;
};
const FEMRunStatistics& LastFEMRunStatistics();

// The elimination of the system is kept while the matrix stays the same (no crack opened
// and the step's moduli equal those it was made with). False eliminates afresh in every
// pass, as a full rebuild does; the results are the same either way (tests, benchmark).
void SetFEMFactorReuse(bool reuse);

// The text of the last failure box ("" after a finished run), for tools.
const std::string& LastFEMRunMessage();

}  // namespace femcrack
