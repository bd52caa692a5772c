#pragma once
// The transient heat-conduction run of a project (BasePath): reads the heat-analysis deck
// and the step table, solves lift stage by lift stage and step by step, and writes the
// listing (".out"), the temperature history (".tmp"), the increments (".del"), the
// all-period maxima (".mtp") and the empty ".qdt".
#include <exception>
#include <string>

namespace heat {

// The run itself. Ends with the message "計算終了". The result files (".out", ".tmp",
// ".del", ".qdt", ".mtp") are one set, put in place together when the run ends. A failure
// ends the run in an orderly way: a failure in the computation puts this run's files so far
// in place (all of them, never beside an earlier run's), a file that cannot be written or
// input that cannot be read, whenever it is read, replaces none of the earlier files; the
// progress window is closed, and the failure propagates as heat::HeatRunError or
// platform::PlatformError, a platform::FileError naming the file for a file of either kind.
// A set wholly in place whose durability could not be made sure of is the run's result all
// the same: a box naming the folder says so before "計算終了".
void RunThermalAnalysis();

// The step load of a pass: AddHeatGeneration when the stage has heat-generating elements,
// then AddHeatTransfer when it has heat-transfer edges.
void BuildLoadVector();

// The run with any failure shown in an error box (titled "計算エラ－", or the stop's own)
// instead of reaching the caller, as the tools show it. Returns true when the run completed.
bool RunThermalAnalysisWithErrorBox();

// Shows the box of a failure that ended the run, as every path that starts the run shows
// it: the engine's own message, or what failed and where (the file, or the input being
// read, or the lift and step), and what became of the result files. A missing input is told
// in the file-error box when missingFileBox (the menu's way), else in the run's error box.
void ShowHeatRunFailure(const std::exception& failure, bool missingFileBox);

// Headless run for tools, tests and the benchmark: sets the base path and solver choice
// (0 band Gauss, 1 band Cholesky, 2 ICCG), makes sure the capacities are set, and runs
// RunThermalAnalysisWithErrorBox through the installed user interface.
bool RunThermalAnalysisHeadless(const std::string& basePath, int solverChoice);

}  // namespace heat
